/*
 * Runs the show-and-hide cycle of the gift button as one endless routine. Start_Timer brings the
 * button in and starts Cycle, which takes frame time off timerDuration and writes what is left to
 * the label. At zero the cycle refills the time, hides the button, waits, and brings it back.
 * timerDuration and timerActive are the state that carries over from frame to frame.
 */
#include "rewards/GiftBox_TimerGamePlay.h"

#include "platform/engine/Animator.h"
#include "platform/engine/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tg::rewards {

void GiftBox_TimerGamePlay::Describe(ClassBuilder<GiftBox_TimerGamePlay>& c) {
    c.Field("timerText", &GiftBox_TimerGamePlay::timerText);
    c.Field("timerButton", &GiftBox_TimerGamePlay::timerButton);
    c.Field("rewardedVideoButton", &GiftBox_TimerGamePlay::rewardedVideoButton);
    c.Field("timerDuration", &GiftBox_TimerGamePlay::timerDuration);
    c.Field("timerActive", &GiftBox_TimerGamePlay::timerActive);
    c.Op("Start_Timer", &GiftBox_TimerGamePlay::Start_Timer);
    c.Op("StartTimerAnimationIn", &GiftBox_TimerGamePlay::StartTimerAnimationIn);
    c.Op("StartTimerAnimationOut", &GiftBox_TimerGamePlay::StartTimerAnimationOut);
}

void GiftBox_TimerGamePlay::Start_Timer() {
    StartTimerAnimationIn();
    // Call this once: each call starts another Cycle, and two of them would both take time off the
    // same timerDuration.
    StartRoutine(Cycle());
}

void GiftBox_TimerGamePlay::PlayClip(const char* clip) {
    if (Button* b = timerButton.get())
        if (Animator* a = b->gameObject()->GetComponent<Animator>()) a->Play(clip);
}

void GiftBox_TimerGamePlay::StartTimerAnimationIn() {
    if (Button* b = timerButton.get()) b->gameObject()->SetActive(true);
    PlayClip("TimerButtonAnimationIn");
}

void GiftBox_TimerGamePlay::StartTimerAnimationOut() { PlayClip("TimerButtonAnimationOut"); }

Routine GiftBox_TimerGamePlay::Cycle() {
    for (;;) {
        if (timerActive) {
            // With timerActive false and time remaining, the loop merely passes from frame to
            // frame and the countdown stands still.
            timerDuration -= Time::deltaTime();
            // Minutes and seconds left, both whole and never negative.
            const int left = static_cast<int>(std::floor(std::max(0.0f, timerDuration)));
            if (Text* t = timerText.get()) t->text = fmt::format("{:02}:{:02}", left / 60, left % 60);
        }
        if (timerDuration <= 0) {
            // Refilled before the button is hidden, so the next visible period starts from the
            // full 30 s.
            timerDuration = kCycleSeconds;
            StartTimerAnimationOut();
            timerActive = false;
            if (Button* b = timerButton.get()) b->gameObject()->SetActive(false);
            co_await WaitSeconds(kHiddenSeconds);
            StartTimerAnimationIn();
            timerActive = true;
        }
        co_await NextFrame();
    }
}

}  // namespace tg::rewards
