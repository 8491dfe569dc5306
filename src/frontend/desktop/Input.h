// What the player's hands do to the game: keyboard (remappable), gamepad and on-screen touch
// buttons become the taxi's drive inputs; Esc (or the gamepad's Start) presses the level's pause
// button, as the on-screen one would.
#pragma once
#include "frontend/desktop/UiLayout.h"

#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tg {
class World;
class VehicleController;
}

namespace tg::desktop {

enum class Action { Throttle, Brake, Left, Right, Handbrake, Nitro, Pause, Horn };
inline constexpr int kActionCount = 8;
std::string_view ActionName(Action a);  // "throttle", "brake", "left", "right", "handbrake", "nitro", "pause", "horn"

// Scancodes per action. Defaults: arrows and WASD, space handbrake, either shift nitro, Esc pause,
// H horn.
struct KeyBindings {
    std::array<std::vector<SDL_Scancode>, kActionCount> keys;
    static KeyBindings Defaults();
    // Lines "action = Key Key ..." (SDL key names, e.g. "Up", "W", "Left Shift"; names with a space
    // in quotes); '#' comments. An action named in the text replaces its default keys. Problems are
    // appended to `errors` (one sentence each) and that line is skipped.
    static KeyBindings Parse(std::string_view text, std::vector<std::string>* errors);
    bool Matches(Action a, SDL_Scancode sc) const;
};

struct DriveInput {
    bool any() const { return throttle > 0 || brake > 0 || steer != 0 || handbrake || nitro; }
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1..1
    bool handbrake = false;
    bool nitro = false;
};

// Everything held right now, merged.
class Controls {
   public:
    explicit Controls(KeyBindings bindings = KeyBindings::Defaults()) : bindings_(std::move(bindings)) {}
    // Keyboard and gamepad events. True when the event was a one-shot action the caller must act
    // on (pause, horn): then `*fired` says which.
    bool OnEvent(const SDL_Event& e, Action* fired);
    void SetTouch(const DriveInput& touch) { touch_ = touch; }
    // Keys pressed while the window was in the background are dropped when it loses focus.
    void ReleaseAll();
    DriveInput Current(bool autoAccelerate) const;
    bool hornHeld() const { return held_[static_cast<size_t>(Action::Horn)]; }

   private:
    KeyBindings bindings_;
    std::array<bool, kActionCount> held_{};
    float padSteer_ = 0, padThrottle_ = 0, padBrake_ = 0;
    bool padHandbrake_ = false, padNitro_ = false;
    DriveInput touch_;
};

// The car the player drives: the selected taxi's VehicleController (null outside a level).
VehicleController* DrivenCar(World& world);
// Hands the inputs to the car.
void ApplyDrive(VehicleController& car, const DriveInput& in);

// The level's pause as the player's Esc: presses the first usable button bound to "PuseMethod"; when
// the game is already paused, the one bound to "ResumeButton"; in the settings panel, the one bound
// to "CloseSettingMethod". False when none is on screen.
bool PressPauseOrResume(const UiFrame& ui);
// The level's pause button only (the window lost focus): false when none is usable on screen (not
// in a level, or already paused).
bool PressPause(const UiFrame& ui);

// On-screen driving buttons, two each side: steer left and right bottom-left, brake and throttle
// bottom-right. Shown in a level once a touch was seen (or when asked for).
class TouchControls {
   public:
    enum Button { SteerLeft, SteerRight, Brake, Throttle, kCount };
    // `pedals`: the level's place for them (brake and throttle share it); `avoid`: a box the
    // steering buttons keep clear of (the minimap). Either may be null.
    void Layout(float windowW, float windowH, const Rect* pedals = nullptr, const Rect* avoid = nullptr);
    const Rect& rect(Button b) const { return rects_[b]; }
    // Finger events in window points. True when the finger belongs to a touch button.
    bool FingerDown(int64_t finger, float x, float y);
    bool FingerMove(int64_t finger, float x, float y);
    bool FingerUp(int64_t finger);
    bool Held(Button b) const;
    DriveInput Input() const;
    void Clear() { fingers_.clear(); }

   private:
    int At(float x, float y) const;
    std::array<Rect, kCount> rects_{};
    std::map<int64_t, int> fingers_;  // finger -> button
};

}  // namespace tg::desktop
