// Tween animations: a component that eases its object's local rotation, position or scale from
// where it stands by a relative amount over a duration, found and restarted by its id.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <string>

namespace tg {

class TweenAnimation : public Component {
    TG_COMPONENT(TweenAnimation)
    static void Describe(ClassBuilder<TweenAnimation>& c);

    enum class Property { Rotation = 0, Position = 1, Scale = 2 };
    enum class Ease { Linear = 0, InOutQuad = 1, OutQuad = 2 };

    std::string id;                       // what DORestartById and DOPlayById match
    Property property = Property::Rotation;
    Vec3 by{0, 360, 0};                   // relative end: Euler degrees, metres or scale added
    float duration = 1.0f;                // s
    int loops = 1;                        // runs before it stops; -1: without end
    Ease ease = Ease::InOutQuad;
    bool autoPlay = false;                // starts by itself when the object starts
    bool ignoreTimeScale = false;         // runs on real time (menus under a paused game)
    // Each restart starts from where the object stands then, not from the pose of its first start:
    // for objects that move between runs (a driven car). A restart in the middle of a run starts
    // from where that run would have ended.
    bool fromCurrentPose = false;

    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }  // s into the current run

    // Start: plays when `autoPlay`.
    void Start() override;
    // Update: advances a playing tween; each finished loop starts again from the same start pose.
    void Update() override;

    // From the start pose again (with `fromCurrentPose`, from where the object stands), playing.
    void DORestart();
    void DORestartById(std::string tweenId);
    void DOPlay();
    void DOPlayById(std::string tweenId);
    void DOPause();
    // Stops and puts the object at the end of the current run.
    void DOComplete();

   private:
    void Capture();
    void Apply(float t);  // t: 0..1 of one run, before easing
    bool captured_ = false;
    bool playing_ = false;
    float elapsed_ = 0;
    int loopsDone_ = 0;
    Vec3 startPosition_{0, 0, 0};
    Quat startRotation_ = QuatIdentity();
    Vec3 startScale_{1, 1, 1};
};

}  // namespace tg
