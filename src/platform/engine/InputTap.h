// Where a recorder listens to what the player's hands did, as it reaches the game: the front end
// (or a script acting as a player) presses a button, moves a slider, starts a press on the view,
// closes or clicks an ad, drives the car, changes the window's focus; the host ticks the game.
// Anything the game itself does while it runs (inside a frame, or inside a press's bindings) is
// the game's own doing and is not reported: `Quiet` marks those stretches.
#pragma once
#include "platform/engine/Handle.h"

#include <string>
#include <vector>

namespace tg {
class Button;
class Slider;
class GameObject;

namespace input {

struct Drive {
    float throttle = 0, brake = 0, steer = 0;
    bool handbrake = false, nitro = false;
    bool operator==(const Drive&) const = default;
};

class Listener {
   public:
    virtual ~Listener() = default;
    virtual void Pressed(const Button& button) = 0;
    virtual void Slid(const Slider& slider, float value) = 0;
    virtual void PressReported(const std::vector<Ref<GameObject>>& areas) = 0;
    virtual void AdClosed() = 0;
    virtual void AdClicked(const std::string& adUnitId) = 0;
    virtual void AppPaused(bool paused) = 0;
    virtual void Focused(bool focused) = 0;
    virtual void Drove(const Drive& drive) = 0;
    // Before the host's tick of `dt` seconds: the device facts read by the game are sampled here.
    virtual void Ticking(double dt) = 0;
    // The run loads a scene as it starts or as a script asks (empty: the long-lived managers are
    // created, as "Splash" would).
    virtual void SceneStarted(const std::string& scene) = 0;
};

// One listener at a time (null: none). The caller keeps it alive while set.
void SetListener(Listener* listener);
// The listener, unless none is set or the game itself is acting.
Listener* Active();

// While one lives, nothing is reported (the game is running its own code).
class Quiet {
   public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

}  // namespace input
}  // namespace tg
