/*
 * Turns keyboard, gamepad and touch events into one set of driving inputs and hands them to the
 * car. Controls keeps what is held on each device between events, and Current merges that state
 * into a DriveInput, which ApplyDrive writes to the vehicle. TouchControls places the on-screen
 * buttons and remembers which finger is on which. Pausing goes another way, by pressing the game's
 * own UI buttons found in the drawn frame.
 */
#include "frontend/desktop/Input.h"

#include "frontend/headless/Replay.h"
#include "platform/engine/InputTap.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tg::desktop {
namespace {

// The order has to be that of the Action enum: ActionName indexes this table by action, and Parse
// turns a position found here back into an index into keys.
constexpr std::array<std::string_view, kActionCount> kActionNames{"throttle", "brake",     "left",  "right",
                                                                  "handbrake", "nitro", "pause", "horn"};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Maps a raw axis value to -1 to 1 with a dead zone, stretching the rest so that the output starts
// from 0 at its edge instead of jumping. With a dead zone of 0.15, a half-pushed stick (0.5) gives
// 0.35 / 0.85, about 0.41. The clamp is for -32768, which would land just below -1.
float Axis(Sint16 v, float deadzone) {
    float f = std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(f) < deadzone) return 0;
    return (f - std::copysign(deadzone, f)) / (1 - deadzone);
}

// A binding without a target does not count, since there is nothing for it to act on.
bool BoundTo(const Button& b, std::string_view op) {
    return std::any_of(b.onClick.begin(), b.onClick.end(), [&](const UIBinding& x) { return x.op == op && x.target; });
}

}  // namespace

std::string_view ActionName(Action a) { return kActionNames[static_cast<size_t>(a)]; }

KeyBindings KeyBindings::Defaults() {
    KeyBindings k;
    auto set = [&](Action a, std::initializer_list<SDL_Scancode> codes) { k.keys[static_cast<size_t>(a)] = codes; };
    set(Action::Throttle, {SDL_SCANCODE_UP, SDL_SCANCODE_W});
    set(Action::Brake, {SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
    set(Action::Left, {SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
    set(Action::Right, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
    set(Action::Handbrake, {SDL_SCANCODE_SPACE});
    set(Action::Nitro, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT});
    set(Action::Pause, {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P});
    set(Action::Horn, {SDL_SCANCODE_H});
    return k;
}

// Starts from the defaults, so a file needs to name only the actions it changes. A faulty line is
// reported with its number and skipped, leaving that action's earlier keys; the other lines still
// apply. The errors pointer may be null.
KeyBindings KeyBindings::Parse(std::string_view text, std::vector<std::string>* errors) {
    KeyBindings k = Defaults();
    int lineNo = 0;
    auto report = [&](std::string msg) {
        if (errors) errors->push_back(fmt::format("line {}: {}", lineNo, msg));
    };
    while (!text.empty()) {
        size_t nl = text.find('\n');
        // On a last line without a newline, nl is npos; substr then takes all that remains, and
        // the next line empties text to end the loop.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            report("expected `action = Key ...`");
            continue;
        }
        std::string_view name = Trim(line.substr(0, eq));
        auto it = std::find(kActionNames.begin(), kActionNames.end(), name);
        if (it == kActionNames.end()) {
            report(fmt::format("unknown action \"{}\"", name));
            continue;
        }
        std::vector<SDL_Scancode> codes;
        std::string_view rest = Trim(line.substr(eq + 1));
        bool ok = true;
        while (!rest.empty() && ok) {
            std::string_view key;
            // Keys are separated by blanks, but some SDL key names contain one, such as "Left
            // Shift", so those must be quoted.
            if (rest.front() == '"') {
                size_t close = rest.find('"', 1);
                if (close == std::string_view::npos) {
                    report("a key name has no closing quote");
                    ok = false;
                    break;
                }
                key = rest.substr(1, close - 1);
                rest = Trim(rest.substr(close + 1));
            } else {
                size_t sp = rest.find_first_of(" \t");
                key = rest.substr(0, sp);
                rest = sp == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp));
            }
            SDL_Scancode sc = SDL_GetScancodeFromName(std::string(key).c_str());
            if (sc == SDL_SCANCODE_UNKNOWN) {
                report(fmt::format("unknown key \"{}\"", key));
                ok = false;
            } else {
                codes.push_back(sc);
            }
        }
        // One unknown key drops the whole line, including the good keys before it, so an action is
        // never left with half of its list.
        if (!ok) continue;
        if (codes.empty()) {
            report(fmt::format("{} has no keys", name));
            continue;
        }
        // The list replaces the action's keys rather than adding to them: after `horn = J`, H no
        // longer sounds the horn. If an action is named twice, the later valid line wins.
        k.keys[static_cast<size_t>(it - kActionNames.begin())] = std::move(codes);
    }
    return k;
}

// Compares scancodes, which stand for the key's place on the keyboard, so WASD stays in the same
// spot on other layouts.
bool KeyBindings::Matches(Action a, SDL_Scancode sc) const {
    const auto& v = keys[static_cast<size_t>(a)];
    return std::find(v.begin(), v.end(), sc) != v.end();
}

// Updates the held state and returns true only when the event is a fresh press of Pause or Horn,
// which is then put in fired. Driving inputs return false, since they are read later through
// Current. The caller may pass null for fired.
bool Controls::OnEvent(const SDL_Event& e, Action* fired) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            bool oneShot = false;
            for (int i = 0; i < kActionCount; ++i) {
                auto a = static_cast<Action>(i);
                if (!bindings_.Matches(a, e.key.keysym.scancode)) continue;
                held_[static_cast<size_t>(i)] = down;
                // Key repeat must not pause and resume over and over while Esc is held, so only
                // the first press counts. A key bound to several actions holds all of them, but
                // reports just the first one-shot action in enum order.
                if (down && !e.key.repeat && (a == Action::Pause || a == Action::Horn) && !oneShot) {
                    oneShot = true;
                    if (fired) *fired = a;
                }
            }
            return oneShot;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto v = e.caxis.value;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: padSteer_ = Axis(v, 0.15f); break;
                // SDL's triggers rest at 0 and go up to 32767, so the result stays within 0 to 1.
                // They get a smaller dead zone than the stick.
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: padThrottle_ = Axis(v, 0.05f); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: padBrake_ = Axis(v, 0.05f); break;
                default: break;
            }
            return false;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_X: padHandbrake_ = down; break;
                case SDL_CONTROLLER_BUTTON_A: padNitro_ = down; break;
                // The D-pad writes the same value as the left stick, so whichever moved last
                // decides the steering.
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: padSteer_ = down ? -1.0f : 0.0f; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: padSteer_ = down ? 1.0f : 0.0f; break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down && fired) *fired = Action::Pause;
                    return down;
                case SDL_CONTROLLER_BUTTON_B:
                    held_[static_cast<size_t>(Action::Horn)] = down;
                    if (down && fired) *fired = Action::Horn;
                    return down;
                default: break;
            }
            return false;
        }
        default: return false;
    }
}

// Forgets everything held on all devices. A key let go while the window does not get events sends
// no key-up here, and without this call its action would stay on.
void Controls::ReleaseAll() {
    held_ = {};
    padSteer_ = padThrottle_ = padBrake_ = 0;
    padHandbrake_ = padNitro_ = false;
    touch_ = {};
}

// Merges the devices without changing their state. For the pedals the strongest source wins, so a
// resting trigger does not weaken a held key. Steering is added up and clamped: left and right
// together cancel, and the right key with the stick half left gives 0.5.
DriveInput Controls::Current(bool autoAccelerate) const {
    auto held = [&](Action a) { return held_[static_cast<size_t>(a)]; };
    DriveInput d;
    d.throttle = std::max({held(Action::Throttle) ? 1.0f : 0.0f, padThrottle_, touch_.throttle});
    d.brake = std::max({held(Action::Brake) ? 1.0f : 0.0f, padBrake_, touch_.brake});
    float keySteer = (held(Action::Right) ? 1.0f : 0.0f) - (held(Action::Left) ? 1.0f : 0.0f);
    d.steer = std::clamp(keySteer + padSteer_ + touch_.steer, -1.0f, 1.0f);
    d.handbrake = held(Action::Handbrake) || padHandbrake_ || touch_.handbrake;
    d.nitro = held(Action::Nitro) || padNitro_ || touch_.nitro;
    // Auto-accelerate drives on by itself; braking still wins.
    if (autoAccelerate && d.brake <= 0) d.throttle = 1;
    return d;
}

VehicleController* DrivenCar(World& world) { return sim::PlayerCar(world); }

void ApplyDrive(VehicleController& vc, const DriveInput& in) {
    // The listener, if there is one, is told the same values that the car is about to get, so both
    // see identical input.
    if (input::Listener* l = input::Active()) l->Drove({in.throttle, in.brake, in.steer, in.handbrake, in.nitro});
    vc.throttle = in.throttle;
    vc.brake = in.brake;
    vc.steer = in.steer;
    vc.handbrake = in.handbrake;
    vc.nitro = in.nitro;
}

// Presses at most one button and returns whether it found one. The operations are the outer loop,
// so their order decides, not the order of the items on screen: a usable pause button is taken
// before any resume or close button.
bool PressPauseOrResume(const UiFrame& ui) {
    // Esc backs out one step: pause while driving, resume when paused, close the settings.
    for (std::string_view op : {std::string_view("PuseMethod"), std::string_view("ResumeButton"), std::string_view("CloseSettingMethod")}) {
        for (const UiItem& it : ui.items) {
            if (it.kind != UiItem::Kind::Button || !Usable(it) || !BoundTo(*it.button, op)) continue;
            it.button->Press();
            // Returns at once because a press may change the screen, and the items in ui describe
            // it as it was before.
            return true;
        }
    }
    return false;
}

// Only ever presses a pause button, unlike PressPauseOrResume, so calling it on a screen that is
// already paused cannot resume the game.
bool PressPause(const UiFrame& ui) {
    for (const UiItem& it : ui.items) {
        if (it.kind != UiItem::Kind::Button || !Usable(it) || !BoundTo(*it.button, "PuseMethod")) continue;
        it.button->Press();
        return true;
    }
    return false;
}

// Places four square buttons in window points. Without pedals to cover, at 1280x720 and a scale of
// 1, all have y 576 and size 120: throttle at x 1136, brake at 992, steering at 24 and 168.
void TouchControls::Layout(float w, float h, const Rect* pedals, const Rect* avoid) {
    float s = UiScale(w, h);
    float size = 120 * s, gap = 24 * s, margin = 24 * s;
    if (pedals && pedals->w > 0 && pedals->h > 0) {
        // The pair is fitted into the game's own pedal area, with the gap around its centre. An
        // area of 300 by 150 gives min(150, 138), so two buttons of 138.
        size = std::min(pedals->h, (pedals->w - gap) / 2);
        float y = pedals->cy() - size / 2;
        rects_[Brake] = {pedals->cx() - gap / 2 - size, y, size, size};
        rects_[Throttle] = {pedals->cx() + gap / 2, y, size, size};
    } else {
        float y = h - margin - size;
        rects_[Throttle] = {w - margin - size, y, size, size};
        rects_[Brake] = {w - margin - 2 * size - gap, y, size, size};
    }
    // Steering shares the pedals' row and size, so the brake's rectangle must be set before this
    // point.
    float y = rects_[Brake].y;
    float x = margin;
    // Beside the minimap rather than over it.
    if (avoid && avoid->w > 0 && avoid->y < y + size && avoid->y + avoid->h > y && avoid->x < x + 2 * size + gap)
        x = avoid->x + avoid->w + gap;
    rects_[SteerLeft] = {x, y, size, size};
    rects_[SteerRight] = {x + size + gap, y, size, size};
}

int TouchControls::At(float x, float y) const {
    for (int i = 0; i < kCount; ++i)
        if (rects_[static_cast<size_t>(i)].Contains(x, y)) return i;
    return -1;
}

// False means that the touch hit no button and was not taken, so the caller can use it for
// something else.
bool TouchControls::FingerDown(int64_t finger, float x, float y) {
    int b = At(x, y);
    if (b < 0) return false;
    fingers_[finger] = b;
    return true;
}

// A finger that began outside the buttons is not picked up when it slides onto one. A finger
// already tracked keeps its last button while it is off all of them, so a thumb drifting over the
// edge does not let go of the throttle.
bool TouchControls::FingerMove(int64_t finger, float x, float y) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return false;
    // Sliding a thumb from one button to its neighbour switches to it, as on a phone.
    if (int b = At(x, y); b >= 0) it->second = b;
    return true;
}

// True only if the finger was on a driving button, which tells the caller whose touch has ended.
bool TouchControls::FingerUp(int64_t finger) { return fingers_.erase(finger) > 0; }

// Looks through the fingers instead of keeping a flag per button, so with two fingers on one
// button, lifting one leaves it held.
bool TouchControls::Held(Button b) const {
    return std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == b; });
}

// Both steering buttons together cancel to 0. There are no touch buttons for handbrake and nitro,
// so those fields keep their defaults.
DriveInput TouchControls::Input() const {
    DriveInput d;
    d.steer = (Held(SteerRight) ? 1.0f : 0.0f) - (Held(SteerLeft) ? 1.0f : 0.0f);
    d.throttle = Held(Throttle) ? 1.0f : 0.0f;
    d.brake = Held(Brake) ? 1.0f : 0.0f;
    return d;
}

}  // namespace tg::desktop
