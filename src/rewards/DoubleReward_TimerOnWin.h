// On the double-reward panel of the win screen and the respawn offer of the fail screen: a 3 s
// countdown that starts the panel's rewarded video by itself when it runs out.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class DoubleReward_TimerOnWin : public Component {
    TG_COMPONENT(DoubleReward_TimerOnWin)
   public:
    static void Describe(ClassBuilder<DoubleReward_TimerOnWin>& c);

    Ref<Text> TimerText;         // seconds left
    float timerDuration = 0.0f;  // seconds of scaled time left; 3 when the panel opens
    bool Timer_Active = false;   // the countdown runs

    // OnEnable: each time the panel opens: the play-time interstitial countdown stops and this
    // one starts again at 3 s.
    void OnEnable() override;
    // Update: counts down; at 0 starts the win screen's or the fail screen's video, once.
    void Update() override;
    // Bound after the panel's own video button: a video the player asked for is this opening's
    // one, so the countdown must not ask for a second (the offer would pay twice).
    void Stop_Timer();
};

}  // namespace tg::rewards

using tg::rewards::DoubleReward_TimerOnWin;
