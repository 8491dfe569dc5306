// Stand-in until the play-time interstitial pacing is built: the 50 s countdown of uninterrupted
// play, its pause and restart, and the warning screen when it runs out.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class Show_GamePlayInterstitialAD : public Component {
    TG_COMPONENT(Show_GamePlayInterstitialAD)
   public:
    static void Describe(ClassBuilder<Show_GamePlayInterstitialAD>& c);
    static inline Ref<Show_GamePlayInterstitialAD> instance;

    Ref<GameObject> GamePlay_InterstitialScreen;
    Ref<Text> TimerText;
    float timerDuration = 50.0f;  // seconds of scaled play time left
    bool Timer_Active = false;

    // Awake: when the level is built; published as `instance` from then on.
    void Awake() override;
    // Start: before the first frame: the countdown waits for its first start or restart.
    void Start() override;
    // Update: counts scaled time while active.
    void Update() override;
    void OnDestroy() override;

    void _Start_Timer();
    void _Pause_Timer();
    void _Restart_Timer();
    void ShowInterstitialAd_GamePlay();
};

}  // namespace tg::rewards

using tg::rewards::Show_GamePlayInterstitialAD;
