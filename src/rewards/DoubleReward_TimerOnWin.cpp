/*
 * Counts scaled time down while Timer_Active is set and then asks for one rewarded video, chosen
 * by which result panel is showing. OnEnable refills and starts the countdown; Stop_Timer or
 * running out ends it until the next OnEnable.
 */
#include "rewards/DoubleReward_TimerOnWin.h"

#include "gameplay/GameController.h"
#include "gameplay/Player_Extras.h"
#include "platform/engine/World.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/Shared.h"
#include "rewards/Show_GamePlayInterstitialAD.h"

namespace tg::rewards {

namespace {
bool Showing(const Ref<GameObject>& o) { return o && o->activeSelf(); }
}  // namespace

void DoubleReward_TimerOnWin::Describe(ClassBuilder<DoubleReward_TimerOnWin>& c) {
    c.Field("TimerText", &DoubleReward_TimerOnWin::TimerText);
    c.Field("timerDuration", &DoubleReward_TimerOnWin::timerDuration);
    c.Field("Timer_Active", &DoubleReward_TimerOnWin::Timer_Active);
    c.Op("Stop_Timer", &DoubleReward_TimerOnWin::Stop_Timer);
}

void DoubleReward_TimerOnWin::Stop_Timer() { Timer_Active = false; }

void DoubleReward_TimerOnWin::OnEnable() {
    if (Show_GamePlayInterstitialAD* p = Show_GamePlayInterstitialAD::instance.get()) {
        p->Timer_Active = false;
        // Refilled as well as stopped, so the play time already counted is dropped, not resumed.
        p->timerDuration = Show_GamePlayInterstitialAD::kPlaySeconds;
    }
    timerDuration = 3.0f;
    Timer_Active = true;
}

void DoubleReward_TimerOnWin::Update() {
    if (!Timer_Active) return;
    timerDuration -= Time::deltaTime();
    SetText(TimerText, RoundHalfEven(timerDuration));
    if (timerDuration > 0) return;
    // A long frame can overshoot zero, say to -0.8, which would round to -1 on the label.
    SetText(TimerText, "0");
    // Cleared first: the video request may come back at once, and the countdown fires only once.
    Timer_Active = false;
    gameplay::Player_Extras* x = gameplay::Player_Extras::Instance.get();
    // The win panel is checked first, so at most one video is requested; with neither panel
    // showing, the countdown ends without one.
    if (x && Showing(x->levelComplete)) {
        if (gameplay::GameController* gc = gameplay::GameController::instance.get()) gc->double_reward_video();
    } else if (x && Showing(x->LevelFail)) {
        if (GamePlay_Monetize* m = GamePlay_Monetize::instance.get()) m->Reward_RespawnGame();
    }
}

}  // namespace tg::rewards
