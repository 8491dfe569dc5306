/*
 * Turns pointer movement into camera and turntable motion. My_Drag decides at the moment of a
 * press whether it counts and publishes that as `isdrag`; the two camera drags read the flag, the
 * turntable does not. Each frame a drag behaviour gathers its input with Pointer, lets DragStep
 * update its own speed, hold timer and touch count, and then applies the speed to its target. A
 * halted frame ends the Update before anything is moved. The camera drags also report to MyCamera
 * through static flags, while the turntable adds its turn to a stored preference.
 */
#include "presentation/CameraDrag.h"

#include "menu/CarSelection.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/PointerPress.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/TransformOps.h"
#include "platform/engine/World.h"
#include "presentation/ShowCamera.h"
#include "state/Keys.h"

#include <algorithm>
#include <cmath>

namespace tg::presentation {

// =============================================================================================
// the shared rule
// =============================================================================================

float EaseFraction(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }

float ClampFloat(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// fmod keeps the sign, so 725 becomes 5 and -725 becomes -5, while exactly 360 stays as it is. NaN
// and infinity become 0: the tilt is fed back in on later frames, and a NaN would pass through
// both comparisons in ClampFloat and stay.
float WrapTurn(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    if (degrees < -360.0f || degrees > 360.0f) return std::fmod(degrees, 360.0f);
    return degrees;
}

float NextTilt(float rotationY, float y, float speed, float rotationSpeed, const TiltLimits& l) {
    const bool top = y >= l.thresholdTop;
    const bool bottom = y <= l.thresholdBottom;
    if (!top && !bottom) return rotationY;
    // The factor is negative, so upward speed lowers the angle: speed 2 with rotationSpeed 1 takes
    // 0 to -1.6 at the top. With the default limits the bottom range starts at 1, so an angle of 0
    // becomes 1 there even at speed 0. A height that meets both thresholds is treated as the top.
    rotationY = WrapTurn(rotationY + speed * rotationSpeed * -0.8f);
    return top ? ClampFloat(rotationY, -l.maximumTilt, 1.0f) : ClampFloat(rotationY, 1.0f, -l.minimumTilt);
}

DragPhase DragStep(DragState s, const DragInput& in, float lerpSpeed, bool doubleCount) {
    // A second finger, or the frame it is lifted: the fingers' mid-point jumps, so no turn.
    if (in.touches > 1 || s.lastTouch >= 2) {
        s.speed = 0.0f;
        // Storing the current count lets the halt end one frame after the extra finger lifts:
        // going from 2 to 1 halts once and stores 1, so the next frame runs normally.
        s.lastTouch = in.touches;
        return DragPhase::Halted;
    }
    if (in.touches == 0) s.lastTouch = 0;
    // Counted before the test below: the timer reads 1, 2 and 3 on the first three held frames, so
    // the fourth is the first that can drag.
    if (in.held) s.holdTimer += 1.0f;
    DragPhase phase = DragPhase::Glided;
    // More than three frames: a tap that moves a little is still a tap.
    if (in.held && s.holdTimer > 3.0f && in.mayDrag) {
        s.speed = in.movement;
        if (doubleCount) s.holdTimer += 1.0f;
        phase = DragPhase::Dragged;
    } else {
        // Each frame removes a share of the speed: lerpSpeed 5 and dt 0.02 give 0.1, so 10 becomes
        // 9. The share is capped at 1, so a long frame stops the glide instead of reversing it. A
        // held press that may not drag ends up here too.
        s.speed += (0.0f - s.speed) * EaseFraction(lerpSpeed, in.dt);
    }
    if (!in.held) s.holdTimer = 0.0f;
    return phase;
}

namespace {

DragInput Pointer(std::string_view axis, bool mayDrag, bool negate) {
    DragInput in;
    in.touches = Device::touchCount();
    in.held = Device::State().pointerDown;
    in.mayDrag = mayDrag;
    const float a = Device::GetAxis(axis);
    in.movement = negate ? -a : a;
    in.dt = Time::deltaTime();
    return in;
}

}  // namespace

// =============================================================================================
// My_Cam_Hori_Movement
// =============================================================================================

void My_Cam_Hori_Movement::Describe(ClassBuilder<My_Cam_Hori_Movement>& c) {
    c.Field("target", &My_Cam_Hori_Movement::target);
    c.Field("rotationSpeed", &My_Cam_Hori_Movement::rotationSpeed);
    c.Field("lerpSpeed", &My_Cam_Hori_Movement::lerpSpeed);
    c.Field("speed", &My_Cam_Hori_Movement::speed);
    c.Field("holdTimer", &My_Cam_Hori_Movement::holdTimer);
    c.Field("xAxis", &My_Cam_Hori_Movement::xAxis);
    c.Field("lastTouch", &My_Cam_Hori_Movement::lastTouch);
}

void My_Cam_Hori_Movement::Update() {
    // Taken from the last dragged frame before this one, as xAxis is updated further down, so the
    // direction is kept through a glide.
    MyCamera::inverse = xAxis < 0.0f;
    const DragInput in = Pointer("Mouse X", My_Drag::isdrag, false);
    const DragPhase phase = DragStep({speed, holdTimer, lastTouch}, in, lerpSpeed, true);
    if (phase == DragPhase::Halted) return;
    if (phase == DragPhase::Dragged) {
        xAxis = in.movement;
        MyCamera::isDrag = true;
    } else {
        MyCamera::isDrag = false;
    }
    if (GameObject* t = target.get()) RotateWorld(t->transform(), Vec3(0, 1, 0), rotationSpeed * speed);
}

// =============================================================================================
// My_Cam_Vert_Movement
// =============================================================================================

void My_Cam_Vert_Movement::Describe(ClassBuilder<My_Cam_Vert_Movement>& c) {
    c.Field("target", &My_Cam_Vert_Movement::target);
    c.Field("cameraTopLimit", &My_Cam_Vert_Movement::cameraTopLimit);
    c.Field("cameraBottomLimit", &My_Cam_Vert_Movement::cameraBottomLimit);
    c.Field("thresholdTop", &My_Cam_Vert_Movement::thresholdTop);
    c.Field("thresholdBottom", &My_Cam_Vert_Movement::thresholdBottom);
    c.Field("moveSpeed", &My_Cam_Vert_Movement::moveSpeed);
    c.Field("rotationSpeed", &My_Cam_Vert_Movement::rotationSpeed);
    c.Field("lerpSpeed", &My_Cam_Vert_Movement::lerpSpeed);
    c.Field("minimumTilt", &My_Cam_Vert_Movement::minimumTilt);
    c.Field("maximumTilt", &My_Cam_Vert_Movement::maximumTilt);
    c.Field("speed", &My_Cam_Vert_Movement::speed);
    c.Field("holdTimer", &My_Cam_Vert_Movement::holdTimer);
    c.Field("yaxis", &My_Cam_Vert_Movement::yaxis);
    c.Field("rotationY", &My_Cam_Vert_Movement::rotationY);
    c.Field("lastTouch", &My_Cam_Vert_Movement::lastTouch);
}

void My_Cam_Vert_Movement::Update() {
    // Finger up lowers the view, as if the scene were pulled up with it.
    const DragInput in = Pointer("Mouse Y", My_Drag::isdrag, true);
    const DragPhase phase = DragStep({speed, holdTimer, lastTouch}, in, lerpSpeed, false);
    if (phase == DragPhase::Halted) return;
    if (phase == DragPhase::Dragged) {
        // Pointer negated the movement, so this restores the raw axis value.
        yaxis = -in.movement;
        MyCamera::isDrag = true;
    } else {
        MyCamera::isDrag = false;
    }
    GameObject* t = target.get();
    if (!t) return;
    Vec3 p = t->transform().position();
    // The height is clamped but the speed is not: from 4.9 with speed 10 and moveSpeed 0.05 the
    // sum is 5.4, and the target stops at a top limit of 5. NextTilt gets the clamped height, so
    // the tilt can go on changing while the target rests at its limit.
    p.y = ClampFloat(p.y + speed * moveSpeed, cameraBottomLimit, cameraTopLimit);
    t->transform().SetPosition(p);
    rotationY = NextTilt(rotationY, p.y, speed, rotationSpeed, {thresholdTop, thresholdBottom, minimumTilt, maximumTilt});
}

// =============================================================================================
// camhorizantal
// =============================================================================================

void camhorizantal::Describe(ClassBuilder<camhorizantal>& c) {
    c.Field("target", &camhorizantal::target);
    c.Field("rotationSpeed", &camhorizantal::rotationSpeed);
    c.Field("lerpSpeed", &camhorizantal::lerpSpeed);
    c.Field("speed", &camhorizantal::speed);
    c.Field("holdTimer", &camhorizantal::holdTimer);
    c.Field("xAxis", &camhorizantal::xAxis);
    c.Field("lastTouch", &camhorizantal::lastTouch);
}

void camhorizantal::Update() {
    const DragInput in = Pointer("Mouse X", true, false);
    const DragPhase phase = DragStep({speed, holdTimer, lastTouch}, in, lerpSpeed, true);
    if (phase == DragPhase::Halted) return;
    if (phase == DragPhase::Dragged) {
        xAxis = in.movement;
        if (Prefs::GetInt(keys::Touch) != 1) Prefs::SetInt(keys::Touch, 1);
    }
    const float turn = rotationSpeed * speed;
    // The garage's displayed taxi picks the turntable; its arrows can step one past either end.
    const menu::gerage* g = menu::gerage::instance.get();
    const int index = g ? g->taxi : 0;
    GameObject* table = index >= 0 && static_cast<size_t>(index) < target.size() ? target[static_cast<size_t>(index)].get() : nullptr;
    if (table) {
        RotateWorld(table->transform(), Vec3(0, 1, 0), -turn);
        warnedIndex_ = false;
    } else if (!warnedIndex_ && index >= 0 && static_cast<size_t>(index) >= target.size()) {
        log::Warn("camhorizantal: garage taxi {} has no turntable (there are {})", index, target.size());
        warnedIndex_ = true;
    }
    // Only a real change is stored: a glide ends in steps too small to move the sum.
    if (turn != 0.0f) {
        // The table turns by -turn while the stored angle changes by +turn, so the two run in
        // opposite directions. The sum is kept even when no table was found.
        const float before = Prefs::GetFloat(keys::XAngle);
        const float after = before + turn;
        if (after != before) Prefs::SetFloat(keys::XAngle, after);
    }
}

// =============================================================================================
// My_Drag
// =============================================================================================

void My_Drag::Describe(ClassBuilder<My_Drag>& c) {
    c.Instance("instance", &My_Drag::instance);
    c.Static("isdrag", &My_Drag::isdrag);
}

void My_Drag::Awake() { instance = this; }

void My_Drag::OnEnable() {
    wasDown_ = Device::State().pointerDown;
    seenPress_ = Device::LastPress().serial;
}

void My_Drag::Update() {
    const bool down = Device::State().pointerDown;
    // Only the frame in which the button goes down decides, so sliding onto the area later does
    // not start a drag. The serial seen up to the previous frame is passed in, which is why
    // seenPress_ is refreshed only afterwards.
    if (down && !wasDown_) isdrag = Device::PressBeganOn(gameObject(), seenPress_);
    if (!down) isdrag = false;
    seenPress_ = Device::LastPress().serial;
    wasDown_ = down;
}

void My_Drag::OnDisable() {
    // Only the published instance may clear the shared flag, so hiding a replaced one does not end
    // a drag on the current area.
    if (instance.get() == this) isdrag = false;
}

void My_Drag::OnDestroy() {
    if (instance.get() == this) {
        instance.reset();
        isdrag = false;
    }
}

}  // namespace tg::presentation
