/*
 * Loads a level's time limit when the countdown is enabled, then counts it down each frame, writes
 * the two labels and fails the level when nothing is left. OnEnable picks the table by the stored
 * mode, and Update does nothing until it has set isGameStarted. The code is a template compiled
 * here for both countdown classes.
 */
#include "gameplay/Countdown.h"

#include "gameplay/PlayerController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "state/Keys.h"

#include <fmt/format.h>

#include <cmath>

namespace tg::gameplay {

template <class Self>
void Countdown<Self>::DescribeCountdown(ClassBuilder<Self>& c) {
    c.template Field<std::vector<float>>("trainigMode_Time", &Self::trainigMode_Time);
    c.template Field<std::vector<float>>("timeTrail__Time", &Self::timeTrail__Time);
    c.template Field<float>("time", &Self::time);
    // A second name for the same member, so a write to either "time" or "Timer" changes the one
    // clock.
    c.template Field<float>("Timer", &Self::time);
    c.template Field<bool>("isGameStarted", &Self::isGameStarted);
    c.template Field<Ref<Text>>("minutes", &Self::minutes);
    c.template Field<Ref<Text>>("seconds", &Self::seconds);
    c.template Field<Ref<PlayerController>>("playerController", &Self::playerController);
    c.Static("mint", &Countdown<Self>::mint);
    c.Static("sec", &Countdown<Self>::sec);
}

namespace {
// The limit at a stored level index; an index outside the table falls back to the first entry.
bool LimitAt(const std::vector<float>& table, std::string_view key, const char* className, float& out) {
    // With no table the time is left alone and the caller does not start the count.
    if (table.empty()) return false;
    int index = Prefs::GetInt(key);
    if (index < 0 || static_cast<size_t>(index) >= table.size()) {
        log::Warn("{}: stored \"{}\" = {} is outside its {} time limits: using level 1's", className, key, index,
                  table.size());
        index = 0;
    }
    out = table[static_cast<size_t>(index)];
    return true;
}
}  // namespace

// Enabling the object again reloads the full limit. Career mode matches neither branch, so it
// starts no count.
template <class Self>
void Countdown<Self>::OnEnable() {
    const int mode = Prefs::GetInt(keys::Mode);
    const char* name = Self::StaticClass().name().c_str();
    if (mode == 1) {
        if (Prefs::GetInt(keys::CurrentLevelTraining) < FirstTimedTrainingLevel()) return;
        if (LimitAt(trainigMode_Time, keys::CurrentLevelTraining, name, time)) isGameStarted = true;
    } else if (mode == 3) {
        if (LimitAt(timeTrail__Time, keys::CurrentLevelTimeTrial, name, time)) isGameStarted = true;
    }
}

// Looks the controller up once and keeps it. The result can still be null, so callers test it.
template <class Self>
PlayerController* Countdown<Self>::Player() {
    if (!playerController) {
        playerController = PlayerController::instance.get();
        if (!playerController) playerController = World::Current().FindObjectOfType<PlayerController>();
    }
    return playerController.get();
}

template <class Self>
void Countdown<Self>::Start() {
    Player();
}

template <class Self>
void Countdown<Self>::Update() {
    if (!isGameStarted || Time::timeScale() != 1.0f) return;
    PlayerController* pc = Player();
    if (pc && pc->isLevelComplete) return;
    time -= Time::deltaTime();
    if (time > 0) {
        // With 125.4 seconds left, m is 2 and s is 5, shown as "02" and "05". In the last second
        // both labels read "00" while the level still runs.
        const float m = std::floor(time / 60.0f);
        const float s = std::floor(std::fmod(time, 60.0f));
        if (Text* t = minutes.get()) t->text = fmt::format("{:02d}", static_cast<int>(m));
        if (Text* t = seconds.get()) t->text = fmt::format("{:02d}", static_cast<int>(s));
        mint = m;
        sec = s;
        return;
    }
    // Failing hides this object, so the count stops after the first call.
    if (pc) pc->LevelFailMethod();
}

// The header declares these instantiations extern, so another countdown class needs its own line
// here.
template class Countdown<Timer1>;
template class Countdown<timer>;

}  // namespace tg::gameplay
