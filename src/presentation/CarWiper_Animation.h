// The taxi's windscreen wipers: a button steps them through off, slow, normal and fast; "off"
// lets them finish one full sweep and park.
#pragma once
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

namespace tg::presentation {

class CarWiper_Animation : public Component {
    TG_COMPONENT(CarWiper_Animation)
   public:
    static void Describe(ClassBuilder<CarWiper_Animation>& c);

    Ref<Animator> wiperAnimator_left;
    Ref<Animator> wiperAnimator_right;
    int _Speed = 0;  // 0 off, 1 slow, 2 normal, 3 fast
    // Park the wipers once the current sweep has completed; shared by every wiper component.
    static inline bool stopAfterComplete = false;

    // Steps the wiper setting and applies it to both wipers.
    void _PlayAnimation();

    // Update: every frame: parks the wipers when asked to and the left one's sweep is complete.
    void Update() override;

   private:
    void SetSpeed(float v);
};

// A control that parks the wipers after their current sweep.
class CarWiper_AnimationStop : public Component {
    TG_COMPONENT(CarWiper_AnimationStop)
   public:
    static void Describe(ClassBuilder<CarWiper_AnimationStop>& c);
    void Stop_Animation();
};

}  // namespace tg::presentation

using tg::presentation::CarWiper_Animation;
using tg::presentation::CarWiper_AnimationStop;
