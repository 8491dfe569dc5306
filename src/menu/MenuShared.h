// Small helpers of the menu's components: activation through references that may be empty, the ad
// facade and analytics calls, the shared reward message, counted navigation.
#pragma once
#include "ads/Mediation_AdsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RefHelpers.h"
#include "platform/engine/UI.h"

#include <functional>
#include <string>


namespace tg::menu {

using ::tg::SetActive;
using ::tg::SetInteractable;
using ::tg::SetText;
using ::tg::ShowButton;

using ::tg::ads::Ad;  // an operation of the live ad facade; nothing when there is none
// A parameterless analytics event through the analytics manager; nothing without one.
void LogEvent(const std::string& name);
// Asks the facade for a rewarded video; `reward` runs at most once, only when the video pays.
void ShowRewarded(Component* owner, std::function<void()> reward);
// The menu's shared message panel (MainMenu_Monetize.RewardedPanel) with `text`; hidden again by
// the caller's own scheduled "Hide_RewardedDialog".
void ShowRewardMessage(const std::string& text);
void HideRewardMessage();
// Activates the menu's ad-break overlay (MenuController.loading_for_ads).
void ShowAdBreak();
// Adds 1 to ADCOUNTER; on a multiple of 3 shows the ad break (the panel tracker opens the recorded
// destination when it ends), otherwise navigates at once.
void CountedNavigation(const std::function<void()>& navigate);
void SetMultiTouch(bool on);

}  // namespace tg::menu
