// The level's offers and the panel chain of its win and fail screens: respawn after a failure, a
// new car for the next level after a win, 200 coins during play, and the no-thanks paths that lead
// from one offer to the next. Its RewardedPanel is the message panel every reward of the level uses.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

#include <string>

namespace tg::rewards {

class GamePlay_Monetize : public Component {
    TG_COMPONENT(GamePlay_Monetize)
   public:
    static void Describe(ClassBuilder<GamePlay_Monetize>& c);
    static inline Ref<GamePlay_Monetize> instance;

    // Win screen panels (children of the win screen), in the order they follow each other.
    Ref<GameObject> WinPanel_2XReward;      // double reward, with its 3 s countdown
    Ref<GameObject> WinPanel_RewardSlider;  // multiplier needle
    Ref<GameObject> WinPanel_CarOffer;      // a new car for the next level
    Ref<GameObject> WinPanel_LastPanel;     // level-end buttons
    Ref<GameObject> WinPanel_LastFreeMode;  // used instead of the last panel in free mode
    // Fail screen panels (children of the fail screen).
    Ref<GameObject> LosePanel_VehicleSpawn;     // respawn offer, with its 3 s countdown
    Ref<GameObject> LosePanel_SkipLevelReward;  // skip-level offer
    Ref<Button> FailPanel_SkipLevelRewardedButton;
    Ref<Button> PremiumOfferPanel_RewardedButton;
    Ref<Button> NoThanks_OnLevelWin;
    Ref<Button> NoThanks_OnXMultiPanel;
    Ref<GameObject> gamePlayReward_txt;
    Ref<GameObject> RewardedPanel;  // the level's shared reward message
    Ref<Text> RewardedPanelText;

    // Awake: when the level is built; published as `instance` from then on.
    void Awake() override;
    void OnDestroy() override;

    // ---- win screen -----------------------------------------------------------------------
    void TryLevelCheckOnWin_GamePlay();
    void NoThanks_OnDoubleRewarded();
    void AfterDoubleRewarded_OnTimerPanel();
    void Invoke_NoThanksMultiXRewardedButton();
    void RewardedOn_MultiXPanel();
    void NoThanksBtnOnWin_Delay();
    void Reward_CarOffer();
    void Rewarded_CarOffer();
    void CompletePanel_NoThanks();
    void NextLevelLoading();
    void NextLevelLoading_FreeMode();

    // ---- fail screen ----------------------------------------------------------------------
    void TryLevelCheckOnFailSkip_GamePlay();
    void FailPanel_NoThanks();
    void Reward_RespawnGame();
    void Rewarded_RespawnGame();
    void Spawn_VehicleOnFail();

    // ---- during play ----------------------------------------------------------------------
    void Reward_GamePlay();
    void Rewarded_GamePlay();
    void GamePlayRewarded_Txt();
    void Hide_RewardedDialog();
    void Spawn_VehicleGamePlayBtn();
    void Spawn_VehicleGamePlayAD();
    void Spawn_VehicleGamePlayAdDelay();
    void LoadingScene();

    // Shows `text` on the shared message panel (the payer schedules its own hiding).
    void ShowRewardMessage(const std::string& text);
    // The current mode's unlock key is at its last level.
    static bool ModeFullyUnlocked();

   private:
    void ShowLastPanel();
    // The new-car offer has paid since its panel last opened. Its panel stays up 2 s after the
    // payment; a second payment would go on to the next level twice and skip one.
    bool carOfferPaid_ = false;
};

}  // namespace tg::rewards

using tg::rewards::GamePlay_Monetize;
