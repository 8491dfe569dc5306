/*
 * Drives the animator on an offer button and flips the visibility of a rewarded button. Both
 * working operations raise Timer_Active, and nothing here lowers it or counts time down. A missing
 * reference or animator skips only its own step.
 */
#include "gameplay/GamePlay_Timer.h"

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace tg::gameplay {

void GamePlay_Timer::Describe(ClassBuilder<GamePlay_Timer>& c) {
    c.Field("TimerButton", &GamePlay_Timer::TimerButton);
    c.Field("RewardedButton", &GamePlay_Timer::RewardedButton);
    c.Field("anim_SpeedF", &GamePlay_Timer::anim_SpeedF);
    c.Field("Timer_Active", &GamePlay_Timer::Timer_Active);
    c.Field("CarOffer_Panel", &GamePlay_Timer::CarOffer_Panel);
    c.Field("TimerText", &GamePlay_Timer::TimerText);
    c.Field("timerDuration", &GamePlay_Timer::timerDuration);
    c.Field("Delay_Time", &GamePlay_Timer::Delay_Time);
    c.Field("anim_SpeedR", &GamePlay_Timer::anim_SpeedR);
    c.Op("Start_Timer", &GamePlay_Timer::Start_Timer);
    c.Op("Delay_Add", &GamePlay_Timer::Delay_Add);
    c.Op("Animator_Activation", &GamePlay_Timer::Animator_Activation);
}

void GamePlay_Timer::Start_Timer() {}

void GamePlay_Timer::Delay_Add() {
    if (GameObject* b = TimerButton.get())
        if (Animator* a = b->GetComponent<Animator>()) {
            a->SetFloat("Speed", anim_SpeedF);
            a->SetBool("animation_in", false);
        }
    if (Button* r = RewardedButton.get()) {
        GameObject* o = r->gameObject();
        // Toggles instead of showing: a hidden button appears on the first call and disappears on
        // the second, so the number of calls matters.
        o->SetActive(!o->activeSelf());
    }
    Timer_Active = true;
}

void GamePlay_Timer::Animator_Activation() {
    Timer_Active = true;
    if (GameObject* b = TimerButton.get())
        if (Animator* a = b->GetComponent<Animator>()) {
            // Enabled before the speed is set. Unlike Delay_Add, this path leaves "animation_in"
            // and the rewarded button as they were.
            a->SetEnabled(true);
            a->SetFloat("Speed", anim_SpeedF);
        }
}

}  // namespace tg::gameplay
