/*
 * Runs the menu's try-a-car reward and the counted steps between panels. Reward_TryCar hands
 * Rewarded_TryCar over as a callback, which raises a static flag, selects the car and schedules
 * two delayed calls by the names registered in Describe: one starts level loading, the other hides
 * the message. Other components are looked up through their static instance at the moment of use
 * and skipped when absent.
 */
#include "menu/MainMenu_Monetize.h"

#include "ads/All_AdsManager.h"
#include "menu/CarSelection.h"
#include "menu/LevelSelection.h"
#include "menu/MenuController.h"
#include "menu/MenuShared.h"
#include "state/Coins.h"

namespace tg::menu {

void MainMenu_Monetize::Describe(ClassBuilder<MainMenu_Monetize>& c) {
    c.Instance("instance", &MainMenu_Monetize::instance);
    c.Field("RewardedPanel", &MainMenu_Monetize::RewardedPanel);
    c.Field("RewardedPanelText", &MainMenu_Monetize::RewardedPanelText);
    c.Op("Reward_TryCar", &MainMenu_Monetize::Reward_TryCar);
    c.Op("Rewarded_TryCar", &MainMenu_Monetize::Rewarded_TryCar);
    c.Op("Loading_Delay", &MainMenu_Monetize::Loading_Delay);
    c.Op("Hide_RewardedDialog", &MainMenu_Monetize::Hide_RewardedDialog);
    c.Op("Reset_RewardedVideoCheck", &MainMenu_Monetize::Reset_RewardedVideoCheck);
    c.Op("AdCounter_", &MainMenu_Monetize::AdCounter_);
    c.Op("AdCounter_ShowAd", &MainMenu_Monetize::AdCounter_ShowAd);
    c.Op("BackButtonAd_AllPanels", &MainMenu_Monetize::BackButtonAd_AllPanels);
    c.Op("HomeScreen_CountedStep", &MainMenu_Monetize::HomeScreen_CountedStep);
    c.Op("AdBreak_Show", &MainMenu_Monetize::AdBreak_Show);
}

void MainMenu_Monetize::Awake() { instance = this; }

void MainMenu_Monetize::Start() {
    All_AdsManager::CarOffer_Reward = false;
    All_AdsManager::TryLevel_Reward = false;
}

// Clears the pointer only while it still refers to this object, so a newer component that
// published itself in Awake stays reachable.
void MainMenu_Monetize::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void MainMenu_Monetize::Reward_TryCar() {
    ShowRewarded(this, [this] { Rewarded_TryCar(); });
}

void MainMenu_Monetize::Rewarded_TryCar() {
    // Raised first, so it is already true while SelectedCar runs.
    All_AdsManager::TryCar_Reward = true;
    if (CarSelection* cs = CarSelection::instance.get()) cs->SelectedCar();
    Invoke("Loading_Delay", 2.0f);
    ShowRewardMessage("YOU CAN TRY THIS VEHICLE NOW");
    Invoke("Hide_RewardedDialog", 2.0f);
}

void MainMenu_Monetize::Loading_Delay() {
    if (LevelSelection* ls = LevelSelection::instance.get()) ls->Loading_GamePlay();
}

void MainMenu_Monetize::Hide_RewardedDialog() { SetActive(RewardedPanel, false); }

void MainMenu_Monetize::Reset_RewardedVideoCheck() {
    All_AdsManager::CarOffer_Reward = false;
    All_AdsManager::TryLevel_Reward = false;
}

void MainMenu_Monetize::AdCounter_() { state::CappedIncrement(All_AdsManager::ADCOUNTER); }

void MainMenu_Monetize::AdCounter_ShowAd() { CountedNavigation({}); }

void MainMenu_Monetize::BackButtonAd_AllPanels() { AdCounter_ShowAd(); }

void MainMenu_Monetize::HomeScreen_CountedStep() {
    // The lambda looks the controller up when the step runs, not when it is queued. It switches
    // panel 0 on and closes nothing, so callers hide the other panels beforehand.
    CountedNavigation([] {
        MenuController* mc = MenuController::instance.get();
        if (mc && !mc->allScreens.empty()) SetActive(mc->allScreens[0], true);
    });
}

void MainMenu_Monetize::AdBreak_Show() { ShowAdBreak(); }

}  // namespace tg::menu
