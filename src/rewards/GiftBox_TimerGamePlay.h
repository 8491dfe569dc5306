// A gift button that comes and goes during play: 30 s visible and counting, then 2 s hidden.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class GiftBox_TimerGamePlay : public Component {
    TG_COMPONENT(GiftBox_TimerGamePlay)
   public:
    static void Describe(ClassBuilder<GiftBox_TimerGamePlay>& c);

    static constexpr float kCycleSeconds = 30.0f;
    static constexpr float kHiddenSeconds = 2.0f;

    Ref<Text> timerText;             // "mm:ss" left
    Ref<Button> timerButton;         // the gift button; its Animator plays the in and out clips
    Ref<Button> rewardedVideoButton;  // wired in the scene
    float timerDuration = kCycleSeconds;  // = 30 // seconds of scaled time left in this cycle
    bool timerActive = true;

    void Start_Timer();
    void StartTimerAnimationIn();
    void StartTimerAnimationOut();

   private:
    Routine Cycle();
    void PlayClip(const char* clip);
};

}  // namespace tg::rewards

using tg::rewards::GiftBox_TimerGamePlay;
