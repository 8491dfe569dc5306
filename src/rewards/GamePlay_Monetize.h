// Stand-in until the gameplay offers are built: the panel switching of the win and fail screens
// and the shared reward message panel, which the level controller uses.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class GamePlay_Monetize : public Component {
    TG_COMPONENT(GamePlay_Monetize)
   public:
    static void Describe(ClassBuilder<GamePlay_Monetize>& c);
    static inline Ref<GamePlay_Monetize> instance;

    Ref<GameObject> WinPanel_2XReward;
    Ref<GameObject> WinPanel_RewardSlider;
    Ref<GameObject> WinPanel_CarOffer;
    Ref<GameObject> WinPanel_LastPanel;
    Ref<GameObject> WinPanel_LastFreeMode;
    Ref<GameObject> LosePanel_VehicleSpawn;
    Ref<GameObject> LosePanel_SkipLevelReward;
    Ref<Button> FailPanel_SkipLevelRewardedButton;
    Ref<Button> PremiumOfferPanel_RewardedButton;
    Ref<Button> NoThanks_OnLevelWin;
    Ref<Button> NoThanks_OnXMultiPanel;
    Ref<GameObject> gamePlayReward_txt;
    Ref<GameObject> RewardedPanel;
    Ref<Text> RewardedPanelText;

    // Awake: when the level is built; published as `instance` from then on.
    void Awake() override;
    void OnDestroy() override;

    void TryLevelCheckOnWin_GamePlay();
    void AfterDoubleRewarded_OnTimerPanel();
    void TryLevelCheckOnFailSkip_GamePlay();
    void Hide_RewardedDialog();

    // The current mode's unlock key is at its last level.
    static bool ModeFullyUnlocked();
};

}  // namespace tg::rewards

using tg::rewards::GamePlay_Monetize;
