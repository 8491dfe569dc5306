/*
 * Stores the player's choice of game mode for the panels that follow and counts rewarded videos
 * towards opening a locked one. Opening the panel refreshes the counters and locks from the store,
 * and a paid video does so again. A choice writes the Mode key and reveals the next button, which
 * hands over to MenuController, where SelectDayNight later turns Mode into a level panel. An
 * unlock video carries its target through the stored UnlockMd, so that key has to be written
 * before the video starts.
 */
#include "menu/ModeSelection.h"

#include "menu/CarSelection.h"
#include "menu/LevelSelection.h"
#include "menu/MenuController.h"
#include "menu/MenuShared.h"
#include "platform/engine/Prefs.h"
#include "state/Coins.h"
#include "state/Keys.h"

#include <fmt/format.h>

namespace tg::menu {

void ModeSelection::Describe(ClassBuilder<ModeSelection>& c) {
    c.Instance("instance", &ModeSelection::instance);
    c.Static("for_mode_unlock", &ModeSelection::for_mode_unlock);
    c.Field("lockCarrierMode", &ModeSelection::lockCarrierMode);
    c.Field("LockTimeTrai", &ModeSelection::LockTimeTrai);
    c.Field("nextbtn", &ModeSelection::nextbtn);
    c.Field("modewarning", &ModeSelection::modewarning);
    c.Field("watch_videos_For_this_mode1", &ModeSelection::watch_videos_For_this_mode1);
    c.Field("watch_videos_For_this_mode2", &ModeSelection::watch_videos_For_this_mode2);
    c.Op("Select_mode", &ModeSelection::Select_mode);
    c.Op("close_mode_warning", &ModeSelection::close_mode_warning);
    c.Op("watch_video_for_unlock_mode", &ModeSelection::watch_video_for_unlock_mode);
    c.Op("after_watch_video_to_unlock_mode", &ModeSelection::after_watch_video_to_unlock_mode);
    c.Op("next_btn", &ModeSelection::next_btn);
    c.Op("Hide_RewardedDialog", &ModeSelection::Hide_RewardedDialog);
}

void ModeSelection::OnEnable() {
    // Published on each opening of the panel, so the instance is the one last enabled.
    instance = this;
    for_mode_unlock = false;
    Refresh();
}

void ModeSelection::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

// Open is final: a lock is only ever hidden here.
void ModeSelection::Refresh() {
    SetText(watch_videos_For_this_mode1, fmt::format("{}", Prefs::GetInt(keys::VideosForMode1)));
    SetText(watch_videos_For_this_mode2, fmt::format("{}", Prefs::GetInt(keys::VideosForMode2)));
    if (Prefs::GetInt(keys::TimeTrialModeOpen) == 1) SetActive(LockTimeTrai, false);
    if (Prefs::GetInt(keys::CareerModeOpen) == 1) SetActive(lockCarrierMode, false);
}

// Button numbers run from 0 to 2 and the stored Mode from 1 to 3, so time trial, button 2, is
// stored as 3. Training has no lock to test. A locked mode shows the warning and leaves the stored
// Mode as it was.
void ModeSelection::Select_mode(int md) {
    switch (md) {
        case 0:
            SetActive(nextbtn, true);
            Prefs::SetInt(keys::Mode, 1);
            LogEvent("modeselectionpanel_trainingmode_btn");
            break;
        case 1:
            if (Prefs::GetInt(keys::CareerModeOpen) == 1) {
                SetActive(nextbtn, true);
                Prefs::SetInt(keys::Mode, 2);
                LogEvent("modeselectionpanel_careermode_btn");
            } else {
                SetActive(modewarning, true);
                LogEvent("modeselectionpanel_warning_popup");
            }
            break;
        case 2:
            if (Prefs::GetInt(keys::TimeTrialModeOpen) == 1) {
                SetActive(nextbtn, true);
                Prefs::SetInt(keys::Mode, 3);
                LogEvent("modeselectionpanel_timetrailmode_btn");
            } else {
                SetActive(modewarning, true);
                LogEvent("modeselectionpanel_warning_popup");
            }
            break;
        default: break;
    }
}

void ModeSelection::close_mode_warning() { SetActive(modewarning, false); }

void ModeSelection::watch_video_for_unlock_mode(int md) {
    Prefs::SetInt(keys::UnlockMd, md);
    // These marks are static and say what a pending reward is for. The others are cleared before
    // this one is set, so that a level or car request left from earlier is not taken for this
    // video's purpose.
    LevelSelection::unlock_this_lvlM1 = false;
    LevelSelection::unlock_this_lvlM2 = false;
    LevelSelection::unlock_this_lvlM3 = false;
    CarSelection::for_car_unlock = false;
    for_mode_unlock = true;
    ShowRewarded(this, [this] { after_watch_video_to_unlock_mode(); });
}

void ModeSelection::after_watch_video_to_unlock_mode() {
    // This video is paid now: the pending-reward path must not count it again.
    for_mode_unlock = false;
    // Only 1 means career; any other stored value counts for time trial. The counter and the open
    // key are both picked by this one test, so they stay in step.
    const bool career = Prefs::GetInt(keys::UnlockMd) == 1;
    const std::string_view counter = career ? keys::VideosForMode1 : keys::VideosForMode2;
    // An edited store at the largest int stays there rather than wrapping below zero.
    const int videos = state::CappedAdd(Prefs::GetInt(counter), 1);
    Prefs::SetInt(counter, videos);
    // Testing for exactly 3 opens the mode and logs the event once: 2 becomes 3 and opens it,
    // while a fourth video makes the count 4 and skips this block.
    if (videos == 3) {
        Prefs::SetInt(career ? keys::CareerModeOpen : keys::TimeTrialModeOpen, 1);
        LogEvent(career ? "modeselectionpanel_careermodeunlock_onrewardedvideo"
                        : "modeselectionpanel_timetrailmodeunlock_onrewardedvideo");
    }
    // Runs after the writes above, since it reads the new count and open key back from the store.
    Refresh();
    ShowRewardMessage("THIS MODE HAS BEEN UNLOCKED");
    Invoke("Hide_RewardedDialog", 2.0f);
}

void ModeSelection::next_btn() {
    if (MenuController* mc = MenuController::instance.get()) mc->after_select_mode();
}

void ModeSelection::Hide_RewardedDialog() { HideRewardMessage(); }

}  // namespace tg::menu
