/*
 * Counts play time down, and at zero freezes the game behind a warning screen until an ad request
 * or a restart lets it go on. Timer_Active gates the countdown in Update, and timerDuration
 * carries the remaining seconds between frames. Starting keeps the time that is left, while
 * pausing and restarting both refill it.
 */
#include "rewards/Show_GamePlayInterstitialAD.h"

#include "ads/Mediation_AdsManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "rewards/Shared.h"

namespace tg::rewards {

void Show_GamePlayInterstitialAD::Describe(ClassBuilder<Show_GamePlayInterstitialAD>& c) {
    c.Instance("instance", &Show_GamePlayInterstitialAD::instance);
    c.Field("GamePlay_InterstitialScreen", &Show_GamePlayInterstitialAD::GamePlay_InterstitialScreen);
    c.Field("TimerText", &Show_GamePlayInterstitialAD::TimerText);
    c.Field("timerDuration", &Show_GamePlayInterstitialAD::timerDuration);
    c.Field("Timer_Active", &Show_GamePlayInterstitialAD::Timer_Active);
    c.Op("_Start_Timer", &Show_GamePlayInterstitialAD::_Start_Timer);
    c.Op("_Pause_Timer", &Show_GamePlayInterstitialAD::_Pause_Timer);
    c.Op("_Restart_Timer", &Show_GamePlayInterstitialAD::_Restart_Timer);
    c.Op("ShowInterstitialAd_GamePlay", &Show_GamePlayInterstitialAD::ShowInterstitialAd_GamePlay);
}

void Show_GamePlayInterstitialAD::Awake() { instance = this; }
void Show_GamePlayInterstitialAD::Start() { Timer_Active = false; }
void Show_GamePlayInterstitialAD::OnDestroy() {
    // Clears the published reference only while it still names this object, so a newer instance
    // that has replaced it in Awake stays published.
    if (instance.get() == this) instance.reset();
}

void Show_GamePlayInterstitialAD::Update() {
    if (!Timer_Active) return;
    timerDuration -= Time::deltaTime();
    SetText(TimerText, RoundHalfEven(timerDuration));
    if (timerDuration > 0) return;
    // The last frame usually overshoots: -0.6 s left would be shown as "-1", so the text is set to
    // zero outright.
    SetText(TimerText, "0");
    if (Online()) {
        Time::SetTimeScale(0);
        SetActive(GamePlay_InterstitialScreen, true);
    }
    // Cleared online and offline alike, so one expiry is handled once and not again on the next
    // frame.
    Timer_Active = false;
}

void Show_GamePlayInterstitialAD::_Start_Timer() {
    if (Online()) Timer_Active = true;
}

void Show_GamePlayInterstitialAD::_Pause_Timer() {
    // Pausing also drops the progress made: with 12 s left, the next _Start_Timer counts a full 50
    // s again.
    Timer_Active = false;
    timerDuration = kPlaySeconds;
}

void Show_GamePlayInterstitialAD::_Restart_Timer() {
    Time::SetTimeScale(1);
    SetActive(GamePlay_InterstitialScreen, false);
    timerDuration = kPlaySeconds;
    Timer_Active = true;
}

void Show_GamePlayInterstitialAD::ShowInterstitialAd_GamePlay() {
    // Offline this does nothing, screen or not: the warning screen itself resumes play when its
    // request could not show anything (see the GamePlay scene's ad warning).
    if (!Online()) return;
    Ad(&ads::Mediation_AdsManager::show_intersetial_ad);
    // Closes the screen, returns the time scale to 1 and begins the next countdown.
    _Restart_Timer();
}

}  // namespace tg::rewards
