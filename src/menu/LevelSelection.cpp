// Index
//   1. Disable_SelectButton
//   2. Registration and lifecycle
//   3. Panel refresh and level choice
//   4. Level tries and permanent unlocks
//   5. Back from car selection and the hand-over to the level
#include "menu/LevelSelection.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "menu/CarSelection.h"
#include "menu/MainMenu_Monetize.h"
#include "menu/MenuController.h"
#include "menu/MenuShared.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "state/Keys.h"

#include <fmt/format.h>

#include <algorithm>

namespace tg::menu {

using ads::Mediation_AdsManager;

// =============================================================================================
// 1. Disable_SelectButton
// =============================================================================================

void Disable_SelectButton::Describe(ClassBuilder<Disable_SelectButton>& c) {
    // These strings are how outside callers find the members, so a C++ rename must leave the
    // registered name alone or change every user of that name too.
    c.Field("_SelectButton", &Disable_SelectButton::_SelectButton);
    c.Field("_Buttons", &Disable_SelectButton::_Buttons);
    c.Op("Level_Click", &Disable_SelectButton::Level_Click);
}

// Shared reset for opening, closing and choosing, so that no entry of _Buttons stays visible from
// an earlier choice.
void Disable_SelectButton::HideAll() {
    for (auto& b : _Buttons) SetActive(b, false);
}

// Each opening starts with nothing chosen. Level_Click never shows _SelectButton itself;
// LevelSelection::ChooseLevel activates a select button after an accepted choice.
void Disable_SelectButton::OnEnable() {
    SetActive(_SelectButton, false);
    HideAll();
}

// Repeats the reset on closing, so a choice left on the panel is not carried into its next
// opening.
void Disable_SelectButton::OnDisable() {
    SetActive(_SelectButton, false);
    HideAll();
}

// _lvl counts from 0, as levelNo does in ChooseLevel. Hiding everything first leaves at most one
// entry visible; an index outside _Buttons leaves them all hidden.
void Disable_SelectButton::Level_Click(int _lvl) {
    HideAll();
    // The sign test has to come before the cast, because -1 as size_t would become a huge number.
    if (_lvl >= 0 && static_cast<size_t>(_lvl) < _Buttons.size()) SetActive(_Buttons[static_cast<size_t>(_lvl)], true);
}

// =============================================================================================
// 2. Registration and lifecycle
// =============================================================================================

namespace {

// What differs between the three panels, by the stored mode number.
struct ModePanel {
    // Gives the mode's store keys and lastIndex, the highest level index counted from 0.
    const keys::ModeKeys* keys;
    int panel;                  // index in MenuController.allScreens
    const char* selectPrefix;   // + n + "_selectbtn"
    // Logged when a locked level is tapped. The spelling differs from mode to mode and is sent
    // exactly as written in the table.
    const char* warningEvent;
};

// Modes count from 1 and the table from 0, so mode 2 gives kPanels[1], the career row. Any other
// number, including the 0 that the reward handlers use for "no flag set", gives null. The table is
// static, so the returned pointer stays valid.
const ModePanel* PanelOf(int mode) {
    static const ModePanel kPanels[] = {
        {&keys::kTraining, kTrainingLevels, "training_lvlselectpanel_lvl_", "training_lvlselectpanel_warningpopup"},
        {&keys::kCareer, kCareerLevels, "career_lvlselectpanel_lvl_", "career_lvlselectionpanel_warning_popup"},
        {&keys::kTimeTrial, kTimeTrialLevels, "timetrail_lvlselectpanel_lvl_", "timetrail_lvlselectpanel_warningpopup"},
    };
    return mode >= 1 && mode <= 3 ? &kPanels[mode - 1] : nullptr;
}

// The stored unlock index as the panels show it: the first level is always open, and no index
// goes past the mode's last level, whatever the store holds.
int UnlockedIndex(const ModePanel& p) { return std::clamp(Prefs::GetInt(p.keys->unlockLevel), 0, p.keys->lastIndex); }

}  // namespace

// The names given to Invoke and CancelInvoke further down, such as "Hide_RewardedDialog", are
// spelled as they are registered here; keep both spellings in step.
void LevelSelection::Describe(ClassBuilder<LevelSelection>& c) {
    c.Instance("instance", &LevelSelection::instance);
    c.Static("unlock_this_lvlM1", &LevelSelection::unlock_this_lvlM1);
    c.Static("unlock_this_lvlM2", &LevelSelection::unlock_this_lvlM2);
    c.Static("unlock_this_lvlM3", &LevelSelection::unlock_this_lvlM3);
    c.Field("trainigMode", &LevelSelection::trainigMode);
    c.Field("carrierMode", &LevelSelection::carrierMode);
    c.Field("timeTrail", &LevelSelection::timeTrail);
    c.Field("warning1", &LevelSelection::warning1);
    c.Field("warning2", &LevelSelection::warning2);
    c.Field("warning3", &LevelSelection::warning3);
    c.Field("select_btn_training", &LevelSelection::select_btn_training);
    c.Field("select_btn_career", &LevelSelection::select_btn_career);
    c.Field("select_btn_timetrail", &LevelSelection::select_btn_timetrail);
    c.Field("_levelclick", &LevelSelection::_levelclick);
    c.Field("_levelclickCareer", &LevelSelection::_levelclickCareer);
    c.Field("_levelclickTimer", &LevelSelection::_levelclickTimer);
    c.Field("loadingBar", &LevelSelection::loadingBar);
    c.Field("tryLevel", &LevelSelection::tryLevel);
    c.Op("SetCurrentLevel_TrainingMode", &LevelSelection::SetCurrentLevel_TrainingMode);
    c.Op("SetCurrentLevel_CarrierMode", &LevelSelection::SetCurrentLevel_CarrierMode);
    c.Op("SetCurrentLevel_TimeTrail", &LevelSelection::SetCurrentLevel_TimeTrail);
    c.Op("TryLevel_Int", &LevelSelection::TryLevel_Int);
    c.Op("close_warnings", &LevelSelection::close_warnings);
    c.Op("watch_video_for_unlock_lvl", &LevelSelection::watch_video_for_unlock_lvl);
    c.Op("Try_AnyLevelRewarded", &LevelSelection::Try_AnyLevelRewarded);
    c.Op("selectbutton_mode1", &LevelSelection::selectbutton_mode1);
    c.Op("selectbutton_mode2", &LevelSelection::selectbutton_mode2);
    c.Op("selectbutton_mode3", &LevelSelection::selectbutton_mode3);
    c.Op("_StoreBackPanel", &LevelSelection::_StoreBackPanel);
    c.Op("StoreBackPanel", &LevelSelection::StoreBackPanel);
    c.Op("VehicleSelection_Backbtn", &LevelSelection::VehicleSelection_Backbtn);
    c.Op("Loading_GamePlay", &LevelSelection::Loading_GamePlay);
    c.Op("Intersetial_Ad_DelayOnLoading", &LevelSelection::Intersetial_Ad_DelayOnLoading);
    c.Op("loadlvl", &LevelSelection::loadlvl);
    c.Op("Hide_RewardedDialog", &LevelSelection::Hide_RewardedDialog);
    c.Op("unlocklevelaftervideo", &LevelSelection::unlocklevelaftervideo);
    c.Op("after_unlock_lvlM1", &LevelSelection::after_unlock_lvlM1);
    c.Op("after_unlock_lvlM2", &LevelSelection::after_unlock_lvlM2);
    c.Op("after_unlock_lvlM3", &LevelSelection::after_unlock_lvlM3);
    c.Op("Unlock_TrainigMode", &LevelSelection::Unlock_TrainigMode);
    c.Op("Unlock_CarrierMode", &LevelSelection::Unlock_CarrierMode);
    c.Op("Unlock_TimeTrail", &LevelSelection::Unlock_TimeTrail);
}

// The three unlock flags are static and outlive this component, so a request left from an earlier
// visit is dropped before the panels are drawn from the stored progress.
void LevelSelection::Start() {
    instance = this;
    unlock_this_lvlM1 = false;
    unlock_this_lvlM2 = false;
    unlock_this_lvlM3 = false;
    Unlock_CarrierMode();
    Unlock_TrainigMode();
    Unlock_TimeTrail();
}

// Clears the shared reference only while it still points here, so a newer component that has
// already published itself is kept.
void LevelSelection::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

// =============================================================================================
// 3. Panel refresh and level choice
// =============================================================================================

void LevelSelection::Refresh(std::vector<Ref<GameObject>>& buttons, int mode) {
    // With no buttons, last would be -1 and std::clamp would get an upper bound below its lower
    // one, which is undefined.
    if (buttons.empty()) return;
    // The result is used without a null test, so mode must be 1, 2 or 3; the three Unlock_
    // wrappers pass exactly those.
    const keys::ModeKeys* k = PanelOf(mode)->keys;
    const int stored = Prefs::GetInt(k->unlockLevel);
    // The limit here is the number of buttons in the scene, not the mode's lastIndex. With 10
    // buttons and a stored 12, last is 9 and levels 0 to 9 open.
    const int last = static_cast<int>(buttons.size()) - 1;
    // The stored index picks buttons: one outside the panel opens what exists, never past it.
    const int unlocked = std::clamp(stored, 0, last);
    // Only the display is limited: the stored value is reported but left as it was.
    if (unlocked != stored) log::Warn("\"{}\" = {} is outside the panel's levels 0..{}; using {}", k->unlockLevel, stored, last, unlocked);

    // An empty slot yields null, which show ignores, so the calls below need no tests of their
    // own.
    auto child = [](const Ref<GameObject>& b, size_t i) -> GameObject* { return b ? b->Child(i) : nullptr; };
    auto show = [](GameObject* o, bool on) {
        if (o) o->SetActive(on);
    };
    // First pass: lock every button, whatever an earlier refresh left behind. The lock object sits
    // one level deeper, as the first child of child 0.
    for (auto& b : buttons) {
        if (!b) continue;
        if (Button* btn = b->GetComponent<Button>()) btn->interactable = false;
        if (GameObject* lock = child(b, 0)) show(lock->Child(0), true);
    }
    // Second pass: open 0 up to and including unlocked. Each step shows child 2 on its own button
    // and switches the one before it to child 1. With unlocked = 2, buttons 0 and 1 end on child 1
    // and button 2 on child 2. The loop must run upwards, since a button's own step hides the
    // child 1 that the next step shows.
    for (int i = 0; i <= unlocked; ++i) {
        const Ref<GameObject>& b = buttons[static_cast<size_t>(i)];
        if (!b) continue;
        if (Button* btn = b->GetComponent<Button>()) btn->interactable = true;
        show(child(b, 0), false);
        show(child(b, 1), false);
        show(child(b, 2), true);
        if (i > 0) {
            const Ref<GameObject>& prev = buttons[static_cast<size_t>(i - 1)];
            show(child(prev, 0), false);
            show(child(prev, 2), false);
            show(child(prev, 1), true);
        }
    }
}

// Each wrapper ties a button list to its mode number; a mismatched pair would draw one mode's
// progress on another mode's panel.
void LevelSelection::Unlock_TrainigMode() { Refresh(trainigMode, 1); }
void LevelSelection::Unlock_CarrierMode() { Refresh(carrierMode, 2); }
void LevelSelection::Unlock_TimeTrail() { Refresh(timeTrail, 3); }

// Shared by the three level buttons' handlers. A locked level only brings up the warning; an open
// one is stored, marked on the panel and given its select button. Play does not start here: that
// step waits for the select button.
void LevelSelection::ChooseLevel(int mode, int levelNo) {
    const ModePanel* p = PanelOf(mode);
    // levelNo counts from 0, so with a stored index of 3, levels 0 to 3 pass and 4 is refused.
    // UnlockedIndex never exceeds lastIndex, so a number past the mode's end is refused here too.
    if (levelNo > UnlockedIndex(*p)) {
        SetActive(mode == 1 ? warning1 : mode == 2 ? warning2 : warning3, true);
        // The rectangle ad takes the place of banner1 while the warning is up; close_warnings
        // swaps them back.
        Ad(&Mediation_AdsManager::hide_banner1_ad);
        Ad(&Mediation_AdsManager::show_Rect_ad);
        Ad(&Mediation_AdsManager::show_banner_ad);
        LogEvent(p->warningEvent);
        return;
    }
    // The level indexes its tables with this value: none below the first level.
    if (levelNo < 0) {
        log::Warn("level {} is not a level of mode {}; nothing chosen", levelNo, mode);
        return;
    }
    // Level and mode are stored together because each mode has its own current-level key: the
    // level means nothing without the mode. VehicleSelection_Backbtn later reads the mode to find
    // the way back.
    Prefs::SetInt(p->keys->currentLevel, levelNo);
    Prefs::SetInt(keys::Mode, mode);
    Disable_SelectButton* click = (mode == 1 ? _levelclick : mode == 2 ? _levelclickCareer : _levelclickTimer).get();
    if (click) click->Level_Click(levelNo);
    SetActive(mode == 1 ? select_btn_training : mode == 2 ? select_btn_career : select_btn_timetrail, true);
    // Event names count levels from 1: level 0 of mode 1 logs
    // "training_lvlselectpanel_lvl_1_selectbtn".
    LogEvent(fmt::format("{}{}_selectbtn", p->selectPrefix, levelNo + 1));
}

void LevelSelection::SetCurrentLevel_TrainingMode(int levelNo) { ChooseLevel(1, levelNo); }
void LevelSelection::SetCurrentLevel_CarrierMode(int levelNo) { ChooseLevel(2, levelNo); }
void LevelSelection::SetCurrentLevel_TimeTrail(int levelNo) { ChooseLevel(3, levelNo); }

// Any number is accepted here; Try_AnyLevelRewarded checks the range once the mode is known. It
// has to be set before the video's reward arrives.
void LevelSelection::TryLevel_Int(int _val) { tryLevel = _val; }

// Closes all three, since nothing records which warning is open, and reverses the ad swap made in
// ChooseLevel.
void LevelSelection::close_warnings() {
    SetActive(warning1, false);
    SetActive(warning2, false);
    SetActive(warning3, false);
    Ad(&Mediation_AdsManager::hide_Rect_ad);
    Ad(&Mediation_AdsManager::show_banner1_ad);
    Ad(&Mediation_AdsManager::show_banner_ad);
}

// Common step from a level panel towards the car choice, reached from the select buttons and from
// a rewarded try. The multi-touch and scenery switched on here are switched off again by
// _StoreBackPanel.
void LevelSelection::SelectButtonStep(int mode) {
    if (PanelsTracker* t = PanelsTracker::instance.get()) t->Panels_Name("levelselectpanel_btns");
    SetMultiTouch(true);
    MenuController* mc = MenuController::instance.get();
    if (mc) {
        mc->ShowScenery(true);
        const int panel = PanelOf(mode)->panel;
        if (static_cast<size_t>(panel) < mc->allScreens.size()) SetActive(mc->allScreens[static_cast<size_t>(panel)], false);
    }
    // Exactly one of the two paths runs, so the ad break is still requested when the monetize
    // component is absent.
    if (MainMenu_Monetize* m = MainMenu_Monetize::instance.get()) m->AdBreak_Show();
    else ShowAdBreak();
}

void LevelSelection::selectbutton_mode1() { SelectButtonStep(1); }
void LevelSelection::selectbutton_mode2() { SelectButtonStep(2); }
void LevelSelection::selectbutton_mode3() { SelectButtonStep(3); }

// =============================================================================================
// 4. Level tries and permanent unlocks
// =============================================================================================

void LevelSelection::watch_video_for_unlock_lvl(int ModeNo) {
    // ModeNo counts from 0 here, unlike the mode numbers elsewhere: 0 sets the M1 flag, which
    // later becomes mode 1. A valid number leaves exactly one flag set; any other number leaves
    // the flags untouched.
    if (ModeNo >= 0 && ModeNo <= 2) {
        unlock_this_lvlM1 = ModeNo == 0;
        unlock_this_lvlM2 = ModeNo == 1;
        unlock_this_lvlM3 = ModeNo == 2;
    }
    // Drops a pending car unlock, so that this video counts for the level request alone.
    CarSelection::for_car_unlock = false;
    ShowRewarded(this, [this] { Try_AnyLevelRewarded(); });
}

// Lets the player into tryLevel without raising the stored unlock index, so the level is still
// locked on the panel afterwards.
void LevelSelection::Try_AnyLevelRewarded() {
    int mode = 0;
    // The comma joins both assignments under the one condition: the flag is used up as it is read,
    // so one request cannot be served twice.
    if (unlock_this_lvlM1) mode = 1, unlock_this_lvlM1 = false;
    else if (unlock_this_lvlM2) mode = 2, unlock_this_lvlM2 = false;
    else if (unlock_this_lvlM3) mode = 3, unlock_this_lvlM3 = false;
    if (const ModePanel* p = PanelOf(mode)) {
        // The limit is lastIndex rather than UnlockedIndex, because a try is meant for levels that
        // are still locked.
        if (tryLevel >= 0 && tryLevel <= p->keys->lastIndex) {
            Prefs::SetInt(p->keys->currentLevel, tryLevel);
            Prefs::SetInt(keys::Mode, mode);
            SelectButtonStep(mode);
        } else {
            log::Warn("level {} is not a level of mode {}; nothing to try", tryLevel, mode);
        }
    }
    // Marks the running try; _StoreBackPanel cancels it when the player backs out.
    All_AdsManager::TryLevel_Reward = true;
    ShowRewardMessage("YOU CAN TRY THIS LEVEL NOW");
    Invoke("Hide_RewardedDialog", 2.0f);
}

// The permanent counterpart of Try_AnyLevelRewarded. It uses up the same flags, so whichever of
// the two runs first takes the request. It opens the next level in order and ignores tryLevel.
void LevelSelection::unlocklevelaftervideo() {
    int mode = 0;
    if (unlock_this_lvlM1) mode = 1, unlock_this_lvlM1 = false;
    else if (unlock_this_lvlM2) mode = 2, unlock_this_lvlM2 = false;
    else if (unlock_this_lvlM3) mode = 3, unlock_this_lvlM3 = false;
    const ModePanel* p = PanelOf(mode);
    if (!p) return;
    // A stored 3 becomes 4, and a stored lastIndex stays put. UnlockedIndex limits the old value
    // first, so a stored -2 counts as 0 and becomes 1.
    Prefs::SetInt(p->keys->unlockLevel, std::min(UnlockedIndex(*p) + 1, p->keys->lastIndex));
    if (mode == 1) after_unlock_lvlM1();
    else if (mode == 2) after_unlock_lvlM2();
    else after_unlock_lvlM3();
}

// Redraws the panel from the new index, then opens career mode once the last training level is
// reached. The equality test relies on the index having been capped at lastIndex.
void LevelSelection::after_unlock_lvlM1() {
    Unlock_TrainigMode();
    if (Prefs::GetInt(keys::UnlockLevelTraining) == keys::kTraining.lastIndex) Prefs::SetInt(keys::CareerModeOpen, 1);
}

// Same pattern one mode further: reaching the last career level opens time trial.
void LevelSelection::after_unlock_lvlM2() {
    Unlock_CarrierMode();
    if (Prefs::GetInt(keys::UnlockLevelCareer) == keys::kCareer.lastIndex) Prefs::SetInt(keys::TimeTrialModeOpen, 1);
}

// Time trial is the last of the three modes, so there is no further mode to open.
void LevelSelection::after_unlock_lvlM3() { Unlock_TimeTrail(); }

void LevelSelection::Hide_RewardedDialog() { HideRewardMessage(); }

// =============================================================================================
// 5. Back from car selection and the hand-over to the level
// =============================================================================================

void LevelSelection::_StoreBackPanel() {
    // Backing out cancels a level try.
    if (MainMenu_Monetize* m = MainMenu_Monetize::instance.get()) {
        m->Reset_RewardedVideoCheck();
    } else {
        // Without the monetize component the flags are cleared directly; otherwise the
        // TryLevel_Reward set by a rewarded try would outlast the player's return.
        All_AdsManager::CarOffer_Reward = false;
        All_AdsManager::TryLevel_Reward = false;
    }
    SetMultiTouch(false);
    if (MenuController* mc = MenuController::instance.get()) {
        mc->ShowScenery(false);
        mc->Hide_AllPanels();
    }
    // The screen change is handed over as a callback, while StoreBackPanel makes the same change
    // directly and leaves the reward flags alone.
    CountedNavigation([this] { VehicleSelection_Backbtn(); });
}

void LevelSelection::StoreBackPanel() { VehicleSelection_Backbtn(); }

// Free mode is tested first because the stored mode may still name an earlier level choice.
// Otherwise the stored mode picks its own level panel, and a number outside 1 to 3 changes no
// screen.
void LevelSelection::VehicleSelection_Backbtn() {
    MenuController* mc = MenuController::instance.get();
    if (!mc) return;
    if (Prefs::GetInt(keys::FreeMode) != 0) {
        mc->SetScreens(kDayNight);
        return;
    }
    if (const ModePanel* p = PanelOf(Prefs::GetInt(keys::Mode))) mc->SetScreens(p->panel);
}

// Clears the menu away and shows the loading bar. It does not load the scene itself; loadlvl does
// that.
void LevelSelection::Loading_GamePlay() {
    if (MenuController* mc = MenuController::instance.get()) {
        Object::Destroy(mc->allMainmenuobjects.get());
        if (mc->allScreens.size() > kCarSelection) SetActive(mc->allScreens[kCarSelection], false);
    }
    SetActive(loadingBar, true);
    // The ad is held back for 3 seconds after the bar appears, and is not scheduled at all during
    // a rewarded car try.
    if (!All_AdsManager::TryCar_Reward) Invoke("Intersetial_Ad_DelayOnLoading", 3.0f);
}

void LevelSelection::Intersetial_Ad_DelayOnLoading() {
    Ad(&Mediation_AdsManager::show_intersetial_ad);
    // Drops any further call still queued under this name, for instance after Loading_GamePlay ran
    // twice.
    CancelInvoke("Intersetial_Ad_DelayOnLoading");
}

// Takes no level argument: the mode and level chosen earlier are already in Prefs, so they must be
// stored before this runs.
void LevelSelection::loadlvl() { SceneManager::LoadScene(2); }

}  // namespace tg::menu
