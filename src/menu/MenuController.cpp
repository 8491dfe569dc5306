// Index
//   1. Registration and lifecycle
//   2. Panels, coins and the day/night routing
//   3. Scene controls
//   4. PanelsTracker
#include "menu/MenuController.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "menu/LevelSelection.h"
#include "menu/MainMenu_Monetize.h"
#include "menu/MenuShared.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "state/Coins.h"
#include "state/Keys.h"
#include "state/PanelsTrackerHook.h"

#include <fmt/format.h>

namespace tg::menu {

using ads::Mediation_AdsManager;

// =============================================================================================
// 1. Registration and lifecycle
// =============================================================================================

void MenuController::Describe(ClassBuilder<MenuController>& c) {
    c.Instance("instance", &MenuController::instance);
    c.Field("allScreens", &MenuController::allScreens);
    c.Field("allMainmenuobjects", &MenuController::allMainmenuobjects);
    c.Field("loading_for_ads", &MenuController::loading_for_ads);
    c.Field("settings_panel", &MenuController::settings_panel);
    c.Field("privacy_policy", &MenuController::privacy_policy);
    c.Field("achievement_panel", &MenuController::achievement_panel);
    c.Field("volume", &MenuController::volume);
    c.Field("all_cash", &MenuController::all_cash);
    c.Field("_ModeSelection", &MenuController::_ModeSelection);
    c.Field("_DaySelect", &MenuController::_DaySelect);
    c.Field("_dailyRewardPanel", &MenuController::_dailyRewardPanel);
    c.Field("looakat", &MenuController::looakat);
    c.Field("ModeInt", &MenuController::ModeInt);
    c.Op("SetScreens", &MenuController::SetScreens);
    c.Op("Hide_AllPanels", &MenuController::Hide_AllPanels);
    c.Op("update_earnings", &MenuController::update_earnings);
    c.Op("after_select_mode", &MenuController::after_select_mode);
    c.Op("SelectDayNight", &MenuController::SelectDayNight);
    c.Op("Back_DayNightWork", &MenuController::Back_DayNightWork);
    c.Op("ModesPanel_Check", &MenuController::ModesPanel_Check);
    c.Op("After_WatchVideo", &MenuController::After_WatchVideo);
    c.Op("playbtn", &MenuController::playbtn);
    c.Op("select_mode_new", &MenuController::select_mode_new);
    c.Op("ModeSelect_Button", &MenuController::ModeSelect_Button);
    c.Op("back_newmodes", &MenuController::back_newmodes);
    c.Op("back_modes", &MenuController::back_modes);
    c.Op("select_day_night", &MenuController::select_day_night);
    c.Op("choose_sky", &MenuController::choose_sky);
    c.Op("Select_DayButton", &MenuController::Select_DayButton);
    c.Op("back_day_night", &MenuController::back_day_night);
    c.Op("levels_back_btn", &MenuController::levels_back_btn);
    c.Op("settings_method", &MenuController::settings_method);
    c.Op("close_settings", &MenuController::close_settings);
    c.Op("open_privacypolicy", &MenuController::open_privacypolicy);
    c.Op("cross_privacy_policy", &MenuController::cross_privacy_policy);
    c.Op("achievement_open", &MenuController::achievement_open);
    c.Op("close_achievements", &MenuController::close_achievements);
    c.Op("exit_btn", &MenuController::exit_btn);
    c.Op("no", &MenuController::no);
    c.Op("EixtGame", &MenuController::EixtGame);
    c.Op("ad_loading_show", &MenuController::ad_loading_show);
    c.Op("openlink", &MenuController::openlink);
    c.Op("alllinks", &MenuController::alllinks);
    c.Op("Set_controls", &MenuController::Set_controls);
    c.Op("Set_volume", &MenuController::Set_volume);
    c.Op("WatchVideo_Call", &MenuController::WatchVideo_Call);
    c.Op("Hide_RewardedDialog", &MenuController::Hide_RewardedDialog);
}

void MenuController::Awake() { instance = this; }

// A controller that took over the pointer before this one is destroyed keeps it; only the current
// holder resets it.
void MenuController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void MenuController::Start() {
    Device::State().screenAwake = true;
    Prefs::SetInt(keys::FirstTimePosition, 0);
    Prefs::SetInt(keys::FreeRandomLevel, Random::Range(0, 3));
    // Puts the clock back to normal speed, whatever scale was in force before the menu opened.
    Time::SetTimeScale(1);
    instance = this;

    if (Prefs::GetInt(keys::FromNext) != 0) {
        // Back from a level through Next: straight to the free-or-modes panel.
        SetMultiTouch(false);
        // The flag is used up here, so the next menu visit opens on the main page unless it is set
        // again. This branch also leaves the daily reward flag alone, so that panel can still open
        // on a later visit.
        Prefs::SetInt(keys::FromNext, 0);
        ShowScenery(false);
        if (allScreens.size() > kMainPage) SetActive(allScreens[kMainPage], false);
        ShowPanel(kFreeOrModes);
    } else {
        SetMultiTouch(true);
        ShowScenery(true);
        ShowPanel(kMainPage);
        if (allScreens.size() > kFreeOrModes) SetActive(allScreens[kFreeOrModes], false);
        // The static flag outlives this component: once it is set, later visits skip the daily
        // reward panel until something clears it.
        if (!All_AdsManager::DailyRewardCheck) {
            SetActive(_dailyRewardPanel, true);
            All_AdsManager::DailyRewardCheck = true;
        }
    }

    // Reading with a default and writing the result back makes both keys exist after the first
    // visit, without changing a choice already stored.
    Prefs::SetInt(keys::Controls, Prefs::GetInt(keys::Controls, 0));
    Prefs::SetFloat(keys::GameVolume, Prefs::GetFloat(keys::GameVolume, 1.0f));
    // The slider must take the stored volume before Set_volume runs, because Set_volume saves
    // whatever the slider shows. With 0.4 stored, the slider moves to 0.4 and 0.4 is applied and
    // saved again; in the reverse order the slider's scene position would overwrite the player's
    // setting.
    if (Slider* s = volume.get()) s->SetValueWithoutNotify(Prefs::GetFloat(keys::GameVolume, 1.0f));
    Set_volume();

    // Both locked modes are open from the first menu visit on.
    Prefs::SetInt(keys::TimeTrialModeOpen, 1);
    Prefs::SetInt(keys::CareerModeOpen, 1);

    update_earnings();
    Ad(&Mediation_AdsManager::hide_Rect_ad);
    Ad(&Mediation_AdsManager::show_banner1_ad);
    Ad(&Mediation_AdsManager::show_banner_ad);
}

// =============================================================================================
// 2. Panels, coins and the day/night routing
// =============================================================================================

void MenuController::SetScreens(int index) {
    // Visits the whole list, so the chosen panel opens and the others close in one pass. With
    // index 2, entry 2 is switched on and the rest off; an index outside the list closes them all.
    for (size_t i = 0; i < allScreens.size(); ++i) SetActive(allScreens[i], static_cast<int>(i) == index);
}

// Unlike SetScreens, this opens one panel and leaves the others as they are, so a caller that
// wants a single panel must hide the rest first. An index outside the list is ignored.
void MenuController::ShowPanel(int index) {
    if (index >= 0 && static_cast<size_t>(index) < allScreens.size()) SetActive(allScreens[static_cast<size_t>(index)], true);
}

void MenuController::ShowScenery(bool on) { SetActive(allMainmenuobjects, on); }

void MenuController::Hide_AllPanels() {
    for (auto& p : allScreens) SetActive(p, false);
}

// The labels hold a copy of the stored total and do not follow it, so this has to be called after
// each change to TotalCash, as After_WatchVideo does.
void MenuController::update_earnings() {
    const std::string cash = fmt::format("{}", Prefs::GetInt(keys::TotalCash));
    for (auto& t : all_cash) SetText(t, cash);
}

void MenuController::after_select_mode() { SetScreens(kDayNight); }

void MenuController::SelectDayNight() {
    // The stored FreeMode decides before Mode is looked at, so a mode left over from an earlier
    // choice has no effect in free play.
    if (Prefs::GetInt(keys::FreeMode) != 0) {
        // Free mode has no level to choose.
        SetMultiTouch(true);
        SetScreens(kCarSelection);
        ShowScenery(true);
        return;
    }
    // Each mode has its own level panel. A value outside 1 to 3 leaves the current panel open
    // instead of closing everything.
    switch (Prefs::GetInt(keys::Mode)) {
        case 1: SetScreens(kTrainingLevels); break;
        case 2: SetScreens(kCareerLevels); break;
        case 3: SetScreens(kTimeTrialLevels); break;
        default: break;
    }
}

// Free play goes straight from the first choice to day/night, so its way back skips mode selection
// too.
void MenuController::Back_DayNightWork() { SetScreens(Prefs::GetInt(keys::FreeMode) != 0 ? kFreeOrModes : kModeSelection); }

// Goes by the ModeInt member, while SelectDayNight and Back_DayNightWork read the stored FreeMode;
// select_mode_new sets both together so that the routes agree.
void MenuController::ModesPanel_Check() { SetScreens(ModeInt == 1 ? kDayNight : kModeSelection); }

void MenuController::After_WatchVideo() {
    // The new total is stored before the labels are refreshed, since update_earnings reads it back
    // from storage. A total of 500 becomes 700, and the label shows 700; CappedAdd is used instead
    // of a plain sum so the total stays within its cap.
    Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), 200));
    update_earnings();
    ShowRewardMessage("200 COINS HAVE REWARDED");
    Invoke("Hide_RewardedDialog", 2.0f);
}

// =============================================================================================
// 3. Scene controls
// =============================================================================================

void MenuController::playbtn() {
    SetMultiTouch(false);
    ShowScenery(false);
    CountedNavigation([this] { SetScreens(kFreeOrModes); });
}

// Expects 0 for the modes or 1 for free play. Another non-zero value would split the routing: with
// 2, ModesPanel_Check would open mode selection while SelectDayNight would treat the choice as
// free play.
void MenuController::select_mode_new(int md) {
    Prefs::SetInt(keys::FreeMode, md);
    ModeInt = md;
    SetActive(_ModeSelection, true);
}

// Only closes the current panel and raises the loading one; it does not pick the panel that
// follows.
void MenuController::ModeSelect_Button() {
    if (allScreens.size() > kFreeOrModes) SetActive(allScreens[kFreeOrModes], false);
    SetActive(loading_for_ads, true);
}

void MenuController::back_newmodes() {
    // Has to come before the counted step, because both branches below only switch the main page
    // on and close nothing themselves.
    Hide_AllPanels();
    SetMultiTouch(true);
    ShowScenery(true);
    if (MainMenu_Monetize* m = MainMenu_Monetize::instance.get()) m->HomeScreen_CountedStep();
    else CountedNavigation([this] { ShowPanel(kMainPage); });
}

void MenuController::back_modes() {
    Hide_AllPanels();
    // The name is recorded before the counted step starts, so it is in place if Panels_Handling
    // runs during it. Both the tracker's entry for this name and the lambda lead to the
    // free-or-modes panel.
    if (PanelsTracker* p = PanelsTracker::instance.get()) p->Panels_Name("modeselectionbackbtn");
    CountedNavigation([this] { SetScreens(kFreeOrModes); });
}

void MenuController::select_day_night() { SetActive(_DaySelect, true); }

void MenuController::choose_sky(int sky) {
    // Other values are dropped, so the stored choice stays as it was.
    if (sky == 1 || sky == 2) Prefs::SetInt(keys::SkyChoice, sky);
}

void MenuController::Select_DayButton() { SetActive(loading_for_ads, true); }

void MenuController::back_day_night() {
    // No Hide_AllPanels is needed here: the tracker's entry and the lambda both end in
    // Back_DayNightWork, whose SetScreens closes the other panels.
    if (PanelsTracker* p = PanelsTracker::instance.get()) p->Panels_Name("daynightpanelbackbtn");
    CountedNavigation([this] { Back_DayNightWork(); });
}

void MenuController::levels_back_btn() {
    if (PanelsTracker* p = PanelsTracker::instance.get()) p->Panels_Name("levels_backbtn");
    // Needed for the tracker's route, which opens day/night with ShowPanel and would otherwise
    // leave the level panel open beneath it.
    Hide_AllPanels();
    CountedNavigation([this] { SetScreens(kDayNight); });
}

void MenuController::settings_method() {
    ShowScenery(false);
    SetActive(settings_panel, true);
    if (!allScreens.empty()) SetActive(allScreens[kMainPage], false);
    // The first banner gives way to the rectangle ad while settings are open; Start makes the
    // opposite swap.
    Ad(&Mediation_AdsManager::hide_banner1_ad);
    Ad(&Mediation_AdsManager::show_Rect_ad);
    Ad(&Mediation_AdsManager::show_banner_ad);
}

void MenuController::close_settings() {
    ShowScenery(true);
    // The main page that settings_method closed is not reopened here. The tracker's "settings"
    // entry is what shows it again.
    SetActive(settings_panel, false);
    SetActive(loading_for_ads, true);
}

void MenuController::open_privacypolicy() {
    ShowScenery(false);
    SetActive(privacy_policy, true);
    SetActive(settings_panel, false);
}

void MenuController::cross_privacy_policy() {
    ShowScenery(true);
    SetActive(privacy_policy, false);
    SetActive(settings_panel, true);
}

void MenuController::achievement_open() {
    if (!allScreens.empty()) SetActive(allScreens[kMainPage], false);
    ShowScenery(false);
    SetActive(achievement_panel, true);
}

void MenuController::close_achievements() {
    ShowScenery(true);
    SetActive(achievement_panel, false);
    SetActive(loading_for_ads, true);
}

void MenuController::exit_btn() {
    SetScreens(kExitPanel);
    if (!allScreens.empty()) SetActive(allScreens[kMainPage], false);
    ShowScenery(false);
}

void MenuController::no() {
    // SetScreens closes the exit panel in the same pass that opens the main page, so only the
    // scenery needs restoring separately.
    SetScreens(kMainPage);
    ShowScenery(true);
}

void MenuController::EixtGame() { Device::Quit(); }

void MenuController::ad_loading_show() { SetActive(loading_for_ads, true); }

// The device refuses anything but http and https, so a scene link cannot start other programs.
void MenuController::openlink(const std::string& url) { Device::OpenURL(url); }
void MenuController::alllinks(const std::string& url) { Device::OpenURL(url); }

void MenuController::Set_controls(int cont) { Prefs::SetInt(keys::Controls, cont); }

void MenuController::Set_volume() {
    Slider* s = volume.get();
    // Without a slider the stored value is used, or full volume if none is stored, so the call
    // still applies a volume and writes the same value back.
    const float v = s ? s->value() : Prefs::GetFloat(keys::GameVolume, 1.0f);
    AudioListener::volume = v;
    Prefs::SetFloat(keys::GameVolume, v);
}

void MenuController::WatchVideo_Call() {
    // The coins are added only inside the callback; asking for the video changes nothing by
    // itself.
    ShowRewarded(this, [this] { After_WatchVideo(); });
}

// Also reached by name from the 2 second Invoke in After_WatchVideo, so the registered string and
// that call must be renamed together.
void MenuController::Hide_RewardedDialog() { HideRewardMessage(); }

// =============================================================================================
// 4. PanelsTracker
// =============================================================================================

void PanelsTracker::Describe(ClassBuilder<PanelsTracker>& c) {
    c.Instance("instance", &PanelsTracker::instance);
    c.Field("Panel_Name", &PanelsTracker::Panel_Name);
    c.Op("Panels_Name", &PanelsTracker::Panels_Name);
    c.Op("Panels_Handling", &PanelsTracker::Panels_Handling);
}

void PanelsTracker::Awake() {
    instance = this;
    // The hook captures no pointer and looks the tracker up on each call. It may therefore outlive
    // this object: once OnDestroy has cleared the instance, a call does nothing.
    PanelsTrackerHook::Set([] {
        if (PanelsTracker* p = PanelsTracker::instance.get()) p->Panels_Handling();
    });
}

void PanelsTracker::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

// Holds one name at a time, so a second press before Panels_Handling runs replaces the first.
void PanelsTracker::Panels_Name(const std::string& name) { Panel_Name = name; }

void PanelsTracker::Panels_Handling() {
    MenuController* mc = MenuController::instance.get();
    LevelSelection* ls = LevelSelection::instance.get();
    // This is a reference to the member, not a copy, so Panel_Name must keep its value until the
    // chain below has finished comparing.
    const std::string& n = Panel_Name;
    if (mc) {
        // Entries that end in SetScreens close the other panels themselves. Those using ShowPanel
        // only add one, and rely on the button that recorded the name having hidden its own panel.
        if (n == "playbtn_mainmen") mc->SetScreens(kFreeOrModes);
        else if (n == "modepanelcheck") mc->ModesPanel_Check();
        else if (n == "modepanel_backbutton") mc->ShowPanel(kMainPage);
        else if (n == "modeselectionbackbtn") mc->ShowPanel(kFreeOrModes);
        else if (n == "modedetailsbtn") mc->ShowPanel(kDayNight);
        else if (n == "daymodeselectbtn") mc->SelectDayNight();
        else if (n == "daynightpanelbackbtn") mc->Back_DayNightWork();
        else if (n == "levels_backbtn") mc->ShowPanel(kDayNight);
        else if (n == "levelselectpanel_btns") mc->ShowPanel(kCarSelection);
        else if (n == "vehicleselection_backbtn") {
            // The way back from the car panel belongs to LevelSelection; without one no panel
            // opens, yet the name is still used up below.
            if (ls) ls->StoreBackPanel();
        } else if (n == "settings") mc->ShowPanel(kMainPage);
        else if (n == "exit") mc->ShowPanel(kMainPage);
    }
    log::Debug("string check last : {}", Panel_Name);
    // Each name is acted on once. After "levels_backbtn" has opened day/night, a second call finds
    // "NONE", matches no entry and changes no panel. The reset also happens for an unknown name or
    // when there is no controller.
    Panel_Name = "NONE";
}

}  // namespace tg::menu
