// The menu's shared reward message panel, its menu-transition pacing steps and the try-a-car
// offer. The menu panels reach the menu offers only through this component's names; the coin
// wheels, timed rewards and the pending-reward dispatcher live with the other offers.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

namespace tg::menu {

class MainMenu_Monetize : public Component {
    TG_COMPONENT(MainMenu_Monetize)
   public:
    static void Describe(ClassBuilder<MainMenu_Monetize>& c);

    static inline Ref<MainMenu_Monetize> instance;

    Ref<GameObject> RewardedPanel;  // the menu's message panel
    Ref<Text> RewardedPanelText;    // its text

    // Awake ("when created"): publishes the instance.
    void Awake() override;
    // Start: before the first frame; a new menu visit starts with no car offer or level try.
    void Start() override;
    void OnDestroy() override;

    void Reward_TryCar();
    void Rewarded_TryCar();
    void Loading_Delay();
    void Hide_RewardedDialog();
    void Reset_RewardedVideoCheck();
    void AdCounter_();
    void AdCounter_ShowAd();
    void BackButtonAd_AllPanels();
    void HomeScreen_CountedStep();
    void AdBreak_Show();
};

}  // namespace tg::menu

using tg::menu::MainMenu_Monetize;
