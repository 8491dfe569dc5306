// The play-time interstitial pacer: after every 50 s of uninterrupted play it freezes the game and
// opens the ad warning screen, whose request shows the interstitial and resumes play.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class Show_GamePlayInterstitialAD : public Component {
    TG_COMPONENT(Show_GamePlayInterstitialAD)
   public:
    static void Describe(ClassBuilder<Show_GamePlayInterstitialAD>& c);
    static inline Ref<Show_GamePlayInterstitialAD> instance;

    static constexpr float kPlaySeconds = 50.0f;

    Ref<GameObject> GamePlay_InterstitialScreen;  // the ad warning screen (its animation runs in real time)
    Ref<Text> TimerText;                          // whole seconds left
    float timerDuration = kPlaySeconds;           // = 50 // seconds of scaled play time left
    bool Timer_Active = false;

    // Awake: when the level is built; published as `instance` from then on.
    void Awake() override;
    // Start: before the first frame: the countdown waits for its first start or restart.
    void Start() override;
    // Update: counts scaled time while active, so a paused game (time scale 0) holds it.
    void Update() override;
    void OnDestroy() override;

    void _Start_Timer();
    void _Pause_Timer();
    void _Restart_Timer();
    void ShowInterstitialAd_GamePlay();
};

}  // namespace tg::rewards

using tg::rewards::Show_GamePlayInterstitialAD;
