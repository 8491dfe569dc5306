/*
 * Eases a transform from a captured start pose by a relative amount. Capture stores the pose,
 * Update advances the clock and counts runs, and Apply writes the pose for a fraction of a run.
 * Apply works from the start pose rather than the previous frame, so errors do not build up over
 * loops.
 */
#include "platform/packages/Tween.h"

#include "platform/engine/World.h"

#include <algorithm>

namespace tg {

void TweenAnimation::Describe(ClassBuilder<TweenAnimation>& c) {
    c.Field("id", &TweenAnimation::id);
    c.Field("duration", &TweenAnimation::duration);
    c.Field("loops", &TweenAnimation::loops);
    c.Field("autoPlay", &TweenAnimation::autoPlay);
    c.Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale);
    c.Field("fromCurrentPose", &TweenAnimation::fromCurrentPose);
    c.Computed("isPlaying", [](TweenAnimation& t) { return std::string(t.isPlaying() ? "true" : "false"); });
    c.Op("DORestart", &TweenAnimation::DORestart);
    c.Op("DORestartById", &TweenAnimation::DORestartById);
    c.Op("DOPlay", &TweenAnimation::DOPlay);
    c.Op("DOPlayById", &TweenAnimation::DOPlayById);
    c.Op("DOPause", &TweenAnimation::DOPause);
    c.Op("DOComplete", &TweenAnimation::DOComplete);
}

void TweenAnimation::Start() {
    if (autoPlay) DORestart();
}

void TweenAnimation::Capture() {
    Transform& t = gameObject()->transform();
    startPosition_ = t.localPosition;
    startRotation_ = t.localRotation;
    startScale_ = t.localScale;
    captured_ = true;
}

void TweenAnimation::Apply(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float e = t;
    switch (ease) {
        case Ease::Linear: break;
        // Each curve keeps 0 and 1 fixed: halfway, OutQuad gives 0.75; at 0.25, InOutQuad gives
        // 0.125.
        case Ease::OutQuad: e = 1 - (1 - t) * (1 - t); break;
        case Ease::InOutQuad: e = t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); break;
    }
    Transform& tr = gameObject()->transform();
    switch (property) {
        // Scales the angles before building the rotation, so a 360 degree turn really goes round
        // although its ends coincide.
        case Property::Rotation: tr.localRotation = glm::normalize(startRotation_ * FromEulerDeg(by * e)); break;
        case Property::Position: tr.localPosition = startPosition_ + by * e; break;
        case Property::Scale: tr.localScale = startScale_ + by * e; break;
    }
}

void TweenAnimation::Update() {
    if (!playing_) return;
    const TimeState& time = World::Current().time();
    elapsed_ += static_cast<float>(ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
    if (!(duration > 0)) {  // no length: straight to the end
        Apply(1);
        playing_ = false;
        return;
    }
    // A long frame can finish several runs: with a duration of 1 and 3 loops, 2.3 s counts two and
    // leaves 0.3.
    while (elapsed_ >= duration) {
        ++loopsDone_;
        // Zero loops still play once; a negative count never stops here.
        if (loops >= 0 && loopsDone_ >= std::max(loops, 1)) {
            Apply(1);
            playing_ = false;
            elapsed_ = duration;
            return;
        }
        elapsed_ -= duration;
    }
    Apply(elapsed_ / duration);
}

void TweenAnimation::DORestart() {
    if (fromCurrentPose) {
        // Jumps to the running tween's end first; capturing mid-run would make the next end pose
        // fall short.
        if (playing_ && captured_) Apply(1);
        Capture();
    } else if (!captured_) {
        Capture();
    }
    Apply(0);
    elapsed_ = 0;
    loopsDone_ = 0;
    playing_ = true;
}

void TweenAnimation::DORestartById(std::string tweenId) {
    if (tweenId == id) DORestart();
}

void TweenAnimation::DOPlay() {
    if (!captured_) Capture();
    playing_ = true;
}

void TweenAnimation::DOPlayById(std::string tweenId) {
    if (tweenId == id) DOPlay();
}

void TweenAnimation::DOPause() { playing_ = false; }

void TweenAnimation::DOComplete() {
    // Without a captured start there is no end pose to work out.
    if (!captured_) return;
    Apply(1);
    playing_ = false;
}

}  // namespace tg
