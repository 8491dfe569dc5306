/*
 * Looks at the active scene's name and hands out one reward whose flag is still set. The flags are
 * static members of the menu and level classes, so they can be read even when no instance is
 * alive. Each is cleared before its payment runs, so that a repeated dispatch cannot pay it again.
 * Level unlocks are written to Prefs here, while the other rewards are carried out by the live
 * instance that owns them.
 */
#include "rewards/grantreward.h"

#include "gameplay/GameController.h"
#include "menu/CarSelection.h"
#include "menu/LevelSelection.h"
#include "menu/ModeSelection.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "state/Keys.h"

namespace tg::rewards {

using menu::CarSelection;
using menu::LevelSelection;
using menu::ModeSelection;

namespace {

// One more level of a mode, never past its last one (a value already past it is left alone).
void UnlockOneMore(const keys::ModeKeys& k) {
    // With a lastIndex of 9, a stored 8 becomes 9 and a stored 9 stays.
    const int unlocked = Prefs::GetInt(k.unlockLevel);
    if (unlocked < k.lastIndex) Prefs::SetInt(k.unlockLevel, unlocked + 1);
}

}  // namespace

void grantreward::Describe(ClassBuilder<grantreward>& c) { c.Op("GrantPendingReward", &grantreward::GrantPendingReward); }

void grantreward::Start() { GrantPendingReward(); }

void grantreward::GrantPendingReward() {
    // The names are compared exactly; in a scene with another name nothing is granted and the
    // flags stay as they are.
    const std::string& scene = SceneManager::ActiveSceneName();
    if (scene == "Main Menu") GrantMenuReward();
    if (scene == "GamePlay") GrantLevelReward();
}

void grantreward::GrantMenuReward() {
    LevelSelection* levels = LevelSelection::instance.get();
    struct LevelUnlock {
        bool* pending;
        const keys::ModeKeys* keys;
        void (LevelSelection::*after)();
        const char* mode;
    };
    // The order is the priority: when several flags are set, the first row wins, and levels come
    // before the car and the mode.
    const LevelUnlock unlocks[] = {
        {&LevelSelection::unlock_this_lvlM1, &keys::kTraining, &LevelSelection::after_unlock_lvlM1, "training"},
        {&LevelSelection::unlock_this_lvlM2, &keys::kCareer, &LevelSelection::after_unlock_lvlM2, "career"},
        {&LevelSelection::unlock_this_lvlM3, &keys::kTimeTrial, &LevelSelection::after_unlock_lvlM3, "time trial"},
    };
    for (const LevelUnlock& u : unlocks) {
        if (!*u.pending) continue;
        *u.pending = false;
        // The unlock is stored even without a live LevelSelection; only the follow-up call below
        // needs the instance.
        UnlockOneMore(*u.keys);
        log::Info("pending reward granted: one more {} level", u.mode);
        if (levels) (levels->*u.after)();
        // Stops after one grant; other flags that are set stay pending for a later dispatch.
        return;
    }
    // The car and mode unlocks are paid by their panels; without a live panel the flag is spent and
    // nothing is paid, and the log says so rather than claiming a grant.
    if (CarSelection::for_car_unlock) {
        CarSelection::for_car_unlock = false;
        if (CarSelection* cars = CarSelection::instance.get()) {
            log::Info("pending reward granted: a car-unlock video");
            cars->after_watch_video_to_unlock_car();
        } else {
            log::Info("pending car-unlock video dropped: no car selection to pay it");
        }
        return;
    }
    if (ModeSelection::for_mode_unlock) {
        ModeSelection::for_mode_unlock = false;
        if (ModeSelection* modes = ModeSelection::instance.get()) {
            log::Info("pending reward granted: a mode-unlock video");
            modes->after_watch_video_to_unlock_mode();
        } else {
            log::Info("pending mode-unlock video dropped: the mode panel has not been shown");
        }
    }
}

void grantreward::GrantLevelReward() {
    GameController* gc = GameController::instance.get();
    // The doubled reward goes before the skip; with both flags set, the skip waits for another
    // call.
    if (GameController::doube_reward) {
        GameController::doube_reward = false;
        log::Info("pending reward granted: the doubled level reward");
        if (gc) gc->after_double_reward();
    } else if (GameController::skip_this_level) {
        GameController::skip_this_level = false;
        log::Info("pending reward granted: the level skip");
        if (gc) gc->after_skip_level();
    }
}

}  // namespace tg::rewards
