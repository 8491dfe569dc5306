// The level controller's rules as tables: progress on a win, the skip's progress and route, the
// call's random wait, and the countdowns' start rules and counting.
#include "gameplay/Countdown.h"
#include "gameplay/GameController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "state/Keys.h"

#include <gtest/gtest.h>

#include <set>

namespace tg {
namespace {

// A controller on its own, disabled so that its scene set-up never runs: only the operations
// under test touch the store.
class ControllerTest : public ::testing::Test {
   protected:
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
        Prefs::Use(nullptr);
        Prefs::DeleteAll();
        GameObject* o = world_.CreateObject("GameController");
        gc_ = o->AddComponent<GameController>();
        gc_->SetEnabled(false);
        call_ = world_.CreateObject("callHandler");
        call_->SetActive(false);
        gc_->callHandler = call_;
    }
    void TearDown() override { Prefs::DeleteAll(); }
    void Stored(int mode, int current, int unlocked) {
        Prefs::SetInt(keys::Mode, mode);
        if (const keys::ModeKeys* k = keys::ForMode(mode)) {
            Prefs::SetInt(k->currentLevel, current);
            Prefs::SetInt(k->unlockLevel, unlocked);
        }
    }
    World world_;
    GameController* gc_ = nullptr;
    GameObject* call_ = nullptr;
};

struct WinCase {
    int mode, current, unlocked;
    int unlockedAfter;
    int careerOpen, timeTrialOpen;  // "CarriermMode", "TimeTraimMode" after
};

TEST_F(ControllerTest, ProgressOnAWin) {
    const WinCase cases[] = {
        {1, 0, 0, 1, 0, 0},  // the first training level unlocks the second
        {1, 1, 3, 3, 0, 0},  // a level below the highest unlocked changes nothing
        {1, 3, 3, 4, 1, 0},  // training level 4 unlocks the last one and opens career
        {1, 3, 1, 4, 1, 0},  // training unlocks the level after the one won
        {1, 4, 4, 4, 1, 0},  // the last training level: nothing more to unlock, career stays open
        {2, 8, 8, 9, 0, 1},  // career level 9 unlocks the last one and opens time trial
        {2, 9, 9, 9, 0, 1},
        {2, 6, 3, 4, 0, 0},  // career adds one to the unlock key, whatever the level won
        {3, 5, 5, 6, 0, 0},
        {3, 9, 9, 9, 0, 0},  // time-trial level 10 leaves the key at 9
        {0, 0, 0, 0, 0, 0},  // no mode: nothing
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current " << c.current << " unlocked " << c.unlocked);
        Prefs::DeleteAll();
        Stored(c.mode, c.current, c.unlocked);
        gc_->LevelCompleteMethod();
        if (const keys::ModeKeys* k = keys::ForMode(c.mode)) {
            EXPECT_EQ(Prefs::GetInt(k->unlockLevel), c.unlockedAfter);
            EXPECT_EQ(Prefs::GetInt(k->currentLevel), c.current);
        }
        EXPECT_EQ(Prefs::GetInt(keys::CareerModeOpen), c.careerOpen);
        EXPECT_EQ(Prefs::GetInt(keys::TimeTrialModeOpen), c.timeTrialOpen);
    }
}

struct SkipCase {
    int mode, current, unlocked;
    int currentAfter, unlockedAfter;
    bool next;  // true: loads the next level; false: goes to the menu
    int careerOpen, timeTrialOpen;
};

TEST_F(ControllerTest, SkipRecordsProgressAndChoosesTheRoute) {
    const SkipCase cases[] = {
        {1, 0, 0, 1, 1, true, 0, 0},
        {1, 1, 4, 2, 4, true, 1, 0},   // unlock key at its cap: unchanged, career is open
        {1, 2, 3, 3, 4, true, 1, 0},
        {1, 4, 4, 4, 4, false, 1, 0},  // the last training level goes to the menu
        {2, 0, 5, 1, 6, true, 0, 0},   // a skip below the highest unlocked still unlocks one more
        {2, 8, 8, 9, 9, true, 0, 1},
        {2, 9, 9, 9, 9, false, 0, 1},
        {3, 3, 3, 4, 4, true, 0, 0},
        {3, 9, 9, 9, 9, false, 0, 0},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current " << c.current << " unlocked " << c.unlocked);
        Prefs::DeleteAll();
        Stored(c.mode, c.current, c.unlocked);
        GameController::loadingHome = GameController::loadingnext = false;
        gc_->after_skip_level();
        const keys::ModeKeys* k = keys::ForMode(c.mode);
        EXPECT_EQ(Prefs::GetInt(k->currentLevel), c.currentAfter);
        EXPECT_EQ(Prefs::GetInt(k->unlockLevel), c.unlockedAfter);
        EXPECT_EQ(GameController::loadingnext, c.next);
        EXPECT_EQ(GameController::loadingHome, !c.next);
        EXPECT_EQ(Prefs::GetInt(keys::CareerModeOpen), c.careerOpen);
        EXPECT_EQ(Prefs::GetInt(keys::TimeTrialModeOpen), c.timeTrialOpen);
        EXPECT_EQ(Prefs::GetInt(keys::FromNext), 0);
        EXPECT_TRUE(gc_->IsInvoking("Hide_RewardedDialog"));
    }
}

// The call rings a whole number of seconds after it was scheduled: 25 to 39, or 25 to 49 in free
// mode, every value of the range possible.
TEST_F(ControllerTest, CallWaitIsAWholeNumberOfSecondsInItsRange) {
    for (int free : {0, 1}) {
        Prefs::SetInt(keys::FreeMode, free);
        std::set<int> waits;
        for (uint64_t seed = 1; seed <= 600; ++seed) {
            World w;
            GameObject* o = w.CreateObject("GameController");
            auto* gc = o->AddComponent<GameController>();
            gc->SetEnabled(false);
            GameObject* call = w.CreateObject("callHandler");
            call->SetActive(false);
            gc->callHandler = call;
            Random::Seed(seed);
            gc->Time_Handler();
            int rang = -1;
            for (int t = 1; t <= 60 && rang < 0; ++t) {
                w.Frame(1.0);  // one frame per second: a call due at a whole second rings exactly then
                if (call->activeSelf()) rang = t;
            }
            waits.insert(rang);
        }
        const int last = free ? 49 : 39;
        EXPECT_EQ(*waits.begin(), 25) << "free " << free;
        EXPECT_EQ(*waits.rbegin(), last) << "free " << free;
        EXPECT_EQ(waits.size(), static_cast<size_t>(last - 25 + 1)) << "free " << free;
    }
}

TEST_F(ControllerTest, NoCallIsScheduledAfterAFailure) {
    Prefs::SetInt(keys::Mode, 2);
    Prefs::SetInt(keys::Fail, 1);
    gc_->Time_Handler();
    gc_->Call_Handler_();
    gc_->Call_NO();
    EXPECT_FALSE(gc_->IsInvoking("Call_Handler"));
}

// ---- countdowns --------------------------------------------------------------------------------

class CountdownTest : public ::testing::Test {
   protected:
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
        Prefs::Use(nullptr);
        Prefs::DeleteAll();
    }
    void TearDown() override { Prefs::DeleteAll(); }
    template <class T>
    T* Make() {
        GameObject* o = world_.CreateObject("Timer");
        o->SetActive(false);
        T* t = o->AddComponent<T>();
        t->trainigMode_Time = {30, 40, 50, 60, 70};
        t->timeTrail__Time = {100, 110, 120};
        return t;
    }
    World world_;
};

struct StartCase {
    int mode, training, timeTrial;
    bool timer1Starts, timerStarts;
    float limit;
};

TEST_F(CountdownTest, WhichLevelsAreTimedAndWithWhichLimit) {
    const StartCase cases[] = {
        {1, 1, 0, false, false, 0},
        {1, 2, 0, false, true, 50},  // `timer` times training from index 2, `Timer1` from 3
        {1, 3, 0, true, true, 60},
        {1, 4, 2, true, true, 70},
        {3, 4, 2, true, true, 120},  // time trial: its own level index, whatever training holds
        {2, 4, 2, false, false, 0},  // career has no countdown
        {0, 4, 2, false, false, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " training " << c.training << " time trial " << c.timeTrial);
        Prefs::SetInt(keys::Mode, c.mode);
        Prefs::SetInt(keys::CurrentLevelTraining, c.training);
        Prefs::SetInt(keys::CurrentLevelTimeTrial, c.timeTrial);
        auto* t1 = Make<Timer1>();
        auto* t = Make<timer>();
        t1->gameObject()->SetActive(true);
        t->gameObject()->SetActive(true);
        EXPECT_EQ(t1->isGameStarted, c.timer1Starts);
        EXPECT_EQ(t->isGameStarted, c.timerStarts);
        if (c.timer1Starts) {
            EXPECT_FLOAT_EQ(t1->time, c.limit);
        }
        if (c.timerStarts) {
            EXPECT_FLOAT_EQ(t->time, c.limit);
        }
    }
}

TEST_F(CountdownTest, CountsOnlyAtTimeScaleOneAndShowsTwoDigits) {
    Prefs::SetInt(keys::Mode, 3);
    Prefs::SetInt(keys::CurrentLevelTimeTrial, 0);
    auto* t = Make<Timer1>();
    GameObject* m = world_.CreateObject("Minutes");
    GameObject* s = world_.CreateObject("Seconds");
    t->minutes = m->AddComponent<Text>();
    t->seconds = s->AddComponent<Text>();
    t->gameObject()->SetActive(true);
    world_.Frame(0.5);  // 99.5 s left
    EXPECT_EQ(t->minutes->text, "01");
    EXPECT_EQ(t->seconds->text, "39");
    for (double scale : {0.0, 0.0001, 0.5}) {
        world_.SetTimeScale(scale);
        for (int i = 0; i < 10; ++i) world_.Frame(1.0);
        EXPECT_FLOAT_EQ(t->time, 99.5f) << "time scale " << scale;
    }
    world_.SetTimeScale(1);
    world_.Frame(95.0);  // 4.5 s left: whole seconds are cut, not rounded
    EXPECT_EQ(t->minutes->text, "00");
    EXPECT_EQ(t->seconds->text, "04");
    EXPECT_FLOAT_EQ(Timer1::mint, 0);
    EXPECT_FLOAT_EQ(Timer1::sec, 4);
    world_.Frame(5.0);  // past zero: the display keeps its last values
    EXPECT_EQ(t->seconds->text, "04");
}

TEST_F(CountdownTest, AStoredLevelOutsideTheLimitTableUsesTheFirstLimit) {
    Prefs::SetInt(keys::Mode, 3);
    Prefs::SetInt(keys::CurrentLevelTimeTrial, 7);
    auto* t = Make<Timer1>();
    t->gameObject()->SetActive(true);
    EXPECT_TRUE(t->isGameStarted);
    EXPECT_FLOAT_EQ(t->time, 100);
    int lines = 0;
    for (const LogLine& l : log::Lines()) lines += l.text.find("outside its 3 time limits") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace tg
