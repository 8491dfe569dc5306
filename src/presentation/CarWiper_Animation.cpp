/*
 * Steps the wipers through their settings by writing the animators' `Speed` parameter. Off is a
 * request, not an immediate stop: a shared flag is raised, and Update sets the speed to 0 once the
 * left wiper's sweep has ended.
 */
#include "presentation/CarWiper_Animation.h"

namespace tg::presentation {

void CarWiper_Animation::Describe(ClassBuilder<CarWiper_Animation>& c) {
    c.Field("wiperAnimator_left", &CarWiper_Animation::wiperAnimator_left);
    c.Field("wiperAnimator_right", &CarWiper_Animation::wiperAnimator_right);
    c.Field("_Speed", &CarWiper_Animation::_Speed);
    c.Static("stopAfterComplete", &CarWiper_Animation::stopAfterComplete);
    c.Op("_PlayAnimation", &CarWiper_Animation::_PlayAnimation);
}

void CarWiper_Animation::SetSpeed(float v) {
    if (Animator* a = wiperAnimator_left.get()) a->SetFloat("Speed", v);
    if (Animator* a = wiperAnimator_right.get()) a->SetFloat("Speed", v);
}

void CarWiper_Animation::_PlayAnimation() {
    // Kept in 0..3 even after a script wrote something else into the setting.
    _Speed = ((_Speed + 1) % 4 + 4) % 4;
    switch (_Speed) {
        case 1: SetSpeed(0.5f); break;
        case 2: SetSpeed(1.0f); break;
        case 3: SetSpeed(1.5f); break;
        default:
            // Both animations restart at 0 so that a normalized time of 1 marks the end of this
            // last sweep. `Speed` keeps its former value until Update zeroes it.
            stopAfterComplete = true;
            if (Animator* a = wiperAnimator_left.get()) a->Play("Left Anim", -1, 0.0f);
            if (Animator* a = wiperAnimator_right.get()) a->Play("Right Anim", -1, 0.0f);
            break;
    }
}

void CarWiper_Animation::Update() {
    if (!stopAfterComplete) return;
    Animator* left = wiperAnimator_left.get();
    if (!left) return;
    // The left wiper is the clock for both. During a transition the state info may still describe
    // the state being left, so that reading is not used.
    if (left->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f && !left->IsInTransition(0)) {
        SetSpeed(0.0f);
        stopAfterComplete = false;
    }
}

void CarWiper_AnimationStop::Describe(ClassBuilder<CarWiper_AnimationStop>& c) {
    c.Op("Stop_Animation", &CarWiper_AnimationStop::Stop_Animation);
}

void CarWiper_AnimationStop::Stop_Animation() { CarWiper_Animation::stopAfterComplete = true; }

}  // namespace tg::presentation
