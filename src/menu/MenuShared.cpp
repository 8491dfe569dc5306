/*
 * Free functions that reach the live menu, message panel and ad managers through their static
 * instances, each tested first so that a call made while its target is absent does nothing.
 */
#include "menu/MenuShared.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "menu/MainMenu_Monetize.h"
#include "menu/MenuController.h"
#include "platform/engine/Device.h"
#include "state/Coins.h"

namespace tg::menu {

void LogEvent(const std::string& name) {
    if (auto* m = ads::All_AdsManager::Instance.get()) m->LogEvent(name);
}

void ShowRewarded(Component* owner, std::function<void()> reward) {
    if (auto* a = ads::Mediation_AdsManager::Instance.get()) a->show_rewarded_ad(Callback(owner, std::move(reward)));
}

void ShowRewardMessage(const std::string& text) {
    MainMenu_Monetize* m = MainMenu_Monetize::instance.get();
    if (!m) return;
    SetText(m->RewardedPanelText, text);
    SetActive(m->RewardedPanel, true);
}

void HideRewardMessage() {
    if (MainMenu_Monetize* m = MainMenu_Monetize::instance.get()) SetActive(m->RewardedPanel, false);
}

void ShowAdBreak() {
    if (MenuController* mc = MenuController::instance.get()) SetActive(mc->loading_for_ads, true);
}

void CountedNavigation(const std::function<void()>& navigate) {
    // The count goes up before the test: from 1 to 2 the caller navigates at once, from 2 to 3 the
    // overlay appears instead. On that branch navigate is neither run nor kept, so the destination
    // must already be recorded with the panel tracker.
    state::CappedIncrement(ads::All_AdsManager::ADCOUNTER);
    if (ads::All_AdsManager::ADCOUNTER % 3 == 0) ShowAdBreak();
    else if (navigate) navigate();
}

void SetMultiTouch(bool on) { Device::State().multiTouch = on; }

}  // namespace tg::menu
