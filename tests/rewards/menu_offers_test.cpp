// The menu's coin wheels, lottery, timed-reward hook and pending-reward dispatcher on a bare world
// with fake time: the free wheel's motion model in single precision, its sectors and prizes, a run
// cut off by hiding the wheel, the lottery's reading of its panels, the hook's subscription and the
// dispatcher's order and caps.
#include "gameplay/GameController.h"
#include "menu/CarSelection.h"
#include "menu/LevelSelection.h"
#include "menu/ModeSelection.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/packages/PickerWheel.h"
#include "platform/packages/TimedRewards.h"
#include "Fixture.h"
#include "rewards/Demo.h"
#include "rewards/SlideSpinManager.h"
#include "rewards/SpinWheel.h"
#include "rewards/TimedPrizeHook.h"
#include "rewards/WheelManager.h"
#include "rewards/grantreward.h"
#include "state/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tg::rewards {
namespace {

// Searches the whole log since it was last cleared, so a match may come from an earlier step of
// the same test.
bool Logged(const std::string& part) {
    for (const LogLine& l : log::Lines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

using OffersTest = WorldTest;

// ---- the free wheel's motion model --------------------------------------------------------------

struct RunStats {
    int steps = 0;
    int slowing = 0;
    float total = 0;
    float first = 0, peak = 0, at200 = 0, last = 0;
    // This and at200 stay 0 when a run ends before its 200th step.
    float leftAfter200 = 0;
};

// Plays a run of r seconds without a world or frames. Step changes left and passed through its
// parameters, and the loop ends once no time is left, after at least one step.
RunStats Simulate(const SpinWheel& wheel, float r) {
    RunStats run;
    float left = r, passed = 0;
    do {
        const float a = wheel.Step(r, left, passed);
        ++run.steps;
        // Read after Step has taken its share off, so this tests the time left at the end of the
        // step.
        if (left <= wheel.timeToSlow) ++run.slowing;
        if (run.steps == 1) run.first = a;
        if (run.steps == 200) run.leftAfter200 = left, run.at200 = a;
        run.peak = std::max(run.peak, a);
        run.last = a;
        run.total += a;
    } while (left > 0.0f);
    return run;
}

TEST(SpinWheelMotion, ATwoSecondRunTakes201StepsBecauseTheTimeLeftIsCountedInSinglePrecision) {
    const SpinWheel wheel(8);
    const RunStats run = Simulate(wheel, 2.0f);
    EXPECT_GT(run.leftAfter200, 0.0f);  // 200 x 0.01 off 2.0f leaves a little in single precision
    EXPECT_LT(run.leftAfter200, 1e-4f);
    EXPECT_EQ(run.steps, 201);
    // The time left after step 100 is still a hair above 1, so slowing covers steps 101 to 201,
    // the extra step included.
    EXPECT_EQ(run.slowing, 101);
    EXPECT_NEAR(run.first, 0.2f, 1e-4f);   // 20 x 0.01 / (2 - 1)
    // The turn grows by 0.2 a step and reaches the full speed of 20 at step 100.
    EXPECT_NEAR(run.peak, 20.0f, 0.05f);
    EXPECT_NEAR(run.at200, 0.0f, 1e-3f);
    EXPECT_NEAR(run.last, -0.2f, 1e-3f);  // the extra step counts the time left below 0: a hair back
    // The rise adds 0.2 x (1 + ... + 100) = 1010 degrees, the fall 0.2 x (99 + ... + 0) = 990, and
    // the extra step takes 0.2 off again.
    EXPECT_NEAR(run.total, 2000.0f, 2.0f);
}

TEST(SpinWheelMotion, ARunTurnsAboutAThousandDegreesPerSecondOfItsLength) {
    const SpinWheel wheel(8);
    for (float r : {2.5f, 3.0f, 3.7f, 4.0f}) {
        const RunStats run = Simulate(wheel, r);
        // Rising to 20 and falling back averages 10 degrees a step, and 100 steps a second make
        // 1000 degrees. The tolerance is one percent, 25 degrees for a run of 2.5 s.
        EXPECT_NEAR(run.total, 1000.0f * r, 0.01f * 1000.0f * r) << r;
        // The quotient is rounded because neither r nor the step is exact in single precision; the
        // run may then take one step more for the remainder.
        EXPECT_GE(run.steps, static_cast<int>(std::lround(r / SpinWheel::kStep))) << r;
        EXPECT_LE(run.steps, static_cast<int>(std::lround(r / SpinWheel::kStep)) + 1) << r;
        EXPECT_NEAR(run.peak, 20.0f, 0.2f) << r;
    }
}

TEST(SpinWheelMotion, SlowingWithoutASlowingPhaseTurnsNoFurther) {
    SpinWheel wheel(8);
    // A slowing phase of length zero must not lead to a division by zero: the total stays finite
    // and the last step turns by nothing.
    wheel.timeToSlow = 0;
    const RunStats run = Simulate(wheel, 2.0f);
    EXPECT_TRUE(std::isfinite(run.total));
    EXPECT_EQ(run.last, 0.0f);
}

TEST(SpinWheelSectors, EachSectorCoversItsFortyFiveDegreesFromItsLowerBound) {
    const struct {
        float z;
        int sector;
    } cases[] = {{0, 1}, {44.9f, 1}, {45, 2}, {89.99f, 2}, {90, 3}, {180, 5}, {315, 8}, {359.99f, 8}};
    // Sectors are 360 / 8 = 45 degrees wide and counted from 1, so 44.9 is still sector 1, 45
    // opens sector 2 and 315 opens sector 8. Counting from 1 leaves 0 free to mean none.
    for (const auto& c : cases) EXPECT_EQ(SpinWheel::SectorAt(c.z, 8), c.sector) << c.z;
    EXPECT_EQ(SpinWheel::SectorAt(NAN, 8), 0);  // no sector at all
}

TEST_F(OffersTest, TheAngleReadFromTheTurnedObjectKeepsExactBoundaries) {
    GameObject* o = w.CreateObject("Wheel");
    // A turn stored as a quaternion and read back can come out slightly under the angle set.
    // Without care 45 would fall into sector 1 instead of 2 and pay the wrong prize.
    for (float z : {45.0f, 90.0f, 135.0f, 270.0f, 315.0f}) {
        o->transform().localRotation = FromEulerDeg(Vec3(0, 0, z));
        EXPECT_EQ(SpinWheel::SectorAt(SpinWheel::AngleOf(*o), 8), static_cast<int>(z / 45) + 1) << z;
    }
    // The opposite check: an angle that is really below the boundary must not be pulled up to it.
    o->transform().localRotation = FromEulerDeg(Vec3(0, 0, 44.9f));
    EXPECT_EQ(SpinWheel::SectorAt(SpinWheel::AngleOf(*o), 8), 1);
    // Single precision has no value this close to 360, so the literal is 360 itself. Read back as
    // 360 it would count as sector 9 of 8, so the angle must come out below it.
    o->transform().localRotation = FromEulerDeg(Vec3(0, 0, 359.99999f));
    EXPECT_LT(SpinWheel::AngleOf(*o), 360.0f);
}

TEST(SpinWheelSetters, KeepTheShortestRunAtMostTheLongestAndTheSlowingPhaseShorterThanTheSpread) {
    // The wheel starts with runs of 2 to 4 s and a slowing time of 1. A refused value leaves the
    // old one in place; it is not clamped to the limit.
    SpinWheel wheel(8);
    wheel.setMinTime(5);  // above maxTime 4: refused
    EXPECT_EQ(wheel.minTime, 2);
    wheel.setMinTime(4);
    EXPECT_EQ(wheel.minTime, 4);
    wheel.setMaxTime(3);  // below minTime: refused
    EXPECT_EQ(wheel.maxTime, 4);
    wheel.setMaxTime(6);
    wheel.setSlowingTime(2);  // not below 6 - 4
    EXPECT_EQ(wheel.timeToSlow, 1);
    // The spread is now 6 - 4 = 2, so 1.5 is accepted where 2 was refused.
    wheel.setSlowingTime(1.5f);
    EXPECT_EQ(wheel.timeToSlow, 1.5f);
    wheel.setVelocity(35);
    EXPECT_EQ(wheel.speed, 35);
}

TEST_F(OffersTest, SubscribersAreToldTheSectorAndADestroyedOneIsSkipped) {
    SpinWheel wheel(8);
    auto* a = w.CreateObject("A")->AddComponent<Text>();
    auto* b = w.CreateObject("B")->AddComponent<Text>();
    int toldA = 0, toldB = 0;
    // The component passed first owns the subscription; the two texts serve here just as owners
    // whose lifetime can end.
    wheel.AddCallback(a, [&](int s) { toldA = s; });
    const int idB = wheel.AddCallback(b, [&](int s) { toldB = s; });
    wheel.Notify(3);
    EXPECT_EQ(toldA, 3);
    EXPECT_EQ(toldB, 3);
    // The two subscriptions end in different ways, B by its id and A by the loss of its owner, and
    // neither may be told about sector 5.
    wheel.RemoveCallback(idB);
    Object::Destroy(a->gameObject());
    Frames(1);
    wheel.Notify(5);
    EXPECT_EQ(toldA, 3);
    EXPECT_EQ(toldB, 3);
}

// ---- the free wheel's manager ---------------------------------------------------------------------

class FreeWheelTest : public OffersTest {
   protected:
    void SetUp() override {
        OffersTest::SetUp();
        panel = w.CreateObject("FreeWheelPanel");
        GameObject* o = w.CreateObject("Wheel", panel);
        m = o->AddComponent<WheelManager>();
        m->text = w.CreateObject("Money", panel)->AddComponent<Text>();
        m->winT = w.CreateObject("WinText", panel)->AddComponent<Text>();
        m->win = w.CreateObject("WinPopup", panel);
        // Hidden at first, so that finding it active later shows that the popup was opened by a
        // win.
        m->win->SetActive(false);
        m->spin = w.CreateObject("Spin", panel)->AddComponent<Button>();
        m->totalcashStr = std::string(keys::TotalCash);
        // The references are set before this first frame, so the manager finds them when it
        // starts. The times and speed are changed after it.
        Frames(1);
        // Runs of exactly two seconds that do not turn: the wheel stays where a test puts it.
        m->setMinTime(2);
        // The longest run may equal the shortest, which fixes the length at 2 s whatever the
        // random draw.
        m->setMaxTime(2);
        m->setVelocity(0);
    }
    // One run standing at `z` degrees, through to the popup.
    void WinAt(float z) {
        m->gameObject()->transform().localRotation = FromEulerDeg(Vec3(0, 0, z));
        m->Spin();
        EXPECT_FALSE(m->spin->interactable);
        // A run advances one step per frame, and a run of 2 s takes 201 steps. The prize is handed
        // out by its end, with the popup still pending.
        Frames(201);
        EXPECT_FALSE(m->wheel.running());
        EXPECT_TRUE(m->IsInvoking("show_popup"));
        Frames(43);  // 0.7 s
        EXPECT_TRUE(m->win->activeSelf());
        // The spin button stays off from Spin until the win is confirmed, so WinAt must end here
        // for the next call to find the wheel ready.
        m->OkWin();
        EXPECT_TRUE(m->spin->interactable);
        EXPECT_FALSE(m->win->activeSelf());
    }
    GameObject* panel = nullptr;
    WheelManager* m = nullptr;
};

TEST_F(FreeWheelTest, StartsAVisitWithNothingWonAndTurnsItsOwnObject) {
    EXPECT_EQ(m->money, 0);
    EXPECT_EQ(m->text->text, "0");
    EXPECT_EQ(m->wheel.go.get(), m->gameObject());
    // One subscription means one payment per run; a second would pay the same win twice.
    EXPECT_EQ(m->wheel.callbackCount(), 1u);
}

TEST_F(FreeWheelTest, TwoWinsInOneVisitAddUpInTheLabelAndInTheStoredTotal) {
    // A starting balance of 40 keeps the two sums apart: the visit ends at 100 + 500 = 600, the
    // store at 640.
    Prefs::SetInt(keys::TotalCash, 40);
    WinAt(10);  // sector 1
    EXPECT_EQ(m->winT->text, "100");
    WinAt(45);  // sector 2
    EXPECT_EQ(m->winT->text, "500");
    EXPECT_EQ(m->money, 600);
    EXPECT_EQ(m->text->text, "600");
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 640);
}

TEST_F(FreeWheelTest, EverySectorPaysItsPrizeAndOneOutsideTheTablePaysNothingButShowsThePopup) {
    for (int sector = 1; sector <= 8; ++sector) {
        const int before = Prefs::GetInt(keys::TotalCash);
        // Calls the wheel's callback directly, without a run. Sectors count from 1 and the prize
        // table from 0, hence the sector - 1 below.
        m->OnWheelReward(sector);
        EXPECT_EQ(Prefs::GetInt(keys::TotalCash) - before, WheelManager::kPrizes[static_cast<size_t>(sector - 1)]) << sector;
    }
    EXPECT_EQ(m->money, 1600);
    for (int sector : {0, 9, -3}) {
        // A sector without a prize adds 0 and still asks for the popup, which is where the player
        // confirms and gets the spin button back.
        m->OnWheelReward(sector);
        EXPECT_EQ(m->winT->text, "0");
        EXPECT_TRUE(m->IsInvoking("show_popup"));
    }
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 1600);
}

TEST_F(FreeWheelTest, HidingTheWheelDuringARunGivesTheSpinButtonBackWhenItIsShownAgain) {
    m->Spin();
    // 50 of 201 steps are done, so hiding the panel now cuts the run off in the middle.
    Frames(50);
    panel->SetActive(false);
    // Far longer than the rest of the run would take: it does not go on while hidden, and the
    // button is not given back before the wheel is shown.
    Frames(300);
    EXPECT_FALSE(m->wheel.running());
    EXPECT_FALSE(m->spin->interactable);
    panel->SetActive(true);
    EXPECT_TRUE(m->spin->interactable);
    // A run that was cut off pays nothing.
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 0);
    // A panel hidden and shown while idle changes nothing.
    m->spin->interactable = false;
    // No run was cut off this time, so a button disabled for another reason must stay disabled.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FALSE(m->spin->interactable);
}

TEST_F(FreeWheelTest, ARunStartedWhileTheWheelIsHiddenShowsItAndASecondRunIsRefusedUntilItEnds) {
    panel->SetActive(false);
    Prefs::SetInt(keys::TotalCash, 0);
    m->Spin();
    // This holds only if the parent panel is active too, so Spin has to show the panel and not
    // just the wheel.
    EXPECT_TRUE(m->gameObject()->activeInHierarchy());
    Frames(100);
    m->StartNewRun();  // a scene binding or script asking again mid-run
    m->Spin();
    // Together with the 100 frames before, this is exactly one run of 201 steps. A request that
    // restarted the run would leave it still turning here.
    Frames(101);
    EXPECT_FALSE(m->wheel.running());
    EXPECT_EQ(m->wheel.lastRunSteps, 201);
    // Five more seconds, enough for a second run to finish and pay if one of the refused requests
    // had been kept for later.
    Frames(300);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 100);  // one run, one prize (sector 1 at 0 degrees)
    EXPECT_EQ(m->money, 100);
}

TEST_F(FreeWheelTest, TheWheelsTimesAndSpeedWrittenAsTextRefuseWhatAFloatCannotHold) {
    for (const char* field : {"minTime", "maxTime", "timeToSlow", "speed"}) {
        // Reaches the field by name through the class description, the way a value written as text
        // is stored, and not through the setters.
        auto handle = WheelManager::StaticClass().FindField(field)->bind(m);
        const std::string before = handle->Get();
        // 1e300 and -1e39 are valid numbers for a double but lie beyond the largest float, about
        // 3.4e38, so they would turn into infinity when stored.
        for (const char* bad : {"1e300", "-1e39", "inf", "nan", "fast"}) {
            EXPECT_FALSE(handle->Set(bad)) << field << " = " << bad;
            EXPECT_EQ(handle->Get(), before) << field;
        }
        EXPECT_TRUE(handle->Set("2.5")) << field;
        // 2.5 is exact in binary, so comparing without a tolerance is sound.
        EXPECT_EQ(handle->Number(), 2.5) << field;
    }
}

// ---- the lottery ------------------------------------------------------------------------------------

TEST(LotteryReading, APanelCountsAsLitUnlessItIsOpaqueBlack) {
    EXPECT_FALSE(SlideSpinManager::IsLit({0, 0, 0, 1}));
    // The tolerance on black lies between 0.00001 and 0.001 per channel. Alpha counts as well:
    // black at half alpha is lit.
    EXPECT_FALSE(SlideSpinManager::IsLit({0.00001f, 0, 0, 1}));  // within the tolerance
    EXPECT_TRUE(SlideSpinManager::IsLit({0.001f, 0, 0, 1}));
    EXPECT_TRUE(SlideSpinManager::IsLit({0, 0, 0, 0.5f}));
    EXPECT_TRUE(SlideSpinManager::IsLit({1, 0.8f, 0.1f, 1}));
}

// Blanks around the number and a leading sign are accepted; anything left over after the digits is
// not. 99999999999 exceeds the int range and gives no value instead of a wrapped one, and no value
// is distinct from a prize of 0.
TEST(LotteryReading, PrizeTextsAreWholeNumbersOnly) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"500", 500}, {" 250 ", 250}, {"+75", 75}, {"-20", -20}, {"0", 0}, {"", std::nullopt},
                 {"5x", std::nullopt}, {"1.5", std::nullopt}, {"abc", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(SlideSpinManager::ParsePrize(c.text), c.value) << c.text;
}

class LotteryTest : public OffersTest {
   protected:
    void SetUp() override {
        OffersTest::SetUp();
        GameObject* p = w.CreateObject("LotteryPanel");
        s = p->AddComponent<SlideSpinManager>();
        s->start = w.CreateObject("Start", p)->AddComponent<Button>();
        s->_cross = w.CreateObject("Cross", p)->AddComponent<Button>();
        for (int i = 0; i < 4; ++i) {
            GameObject* cell = w.CreateObject("Panel_" + std::to_string(i + 1), p);
            // Opaque black is the unlit state, so the row starts with nothing lit.
            cell->AddComponent<Image>()->color = {0, 0, 0, 1};
            // The order of creation matters: Coin becomes child 0 and Prize child 1, and Light
            // reaches the amount as the first child of child 1.
            w.CreateObject("Coin", cell);
            GameObject* box = w.CreateObject("Prize", cell);
            w.CreateObject("Amount", box)->AddComponent<Text>()->text = std::to_string(100 * (i + 1));
            s->scrollbuttons.emplace_back(cell);
        }
    }
    // Takes an index from 0, so Light(1) lights the second panel, worth 200. An empty prize keeps
    // the amount from the set-up.
    void Light(int i, const std::string& prize = {}) {
        GameObject* cell = s->scrollbuttons[static_cast<size_t>(i)].get();
        cell->GetComponent<Image>()->color = {1, 0.8f, 0.1f, 1};
        if (!prize.empty()) cell->Child(1)->Child(0)->GetComponent<Text>()->text = prize;
    }
    SlideSpinManager* s = nullptr;
};

TEST_F(LotteryTest, TheLastLitPanelPaysAndAnUnlitRowPaysNothing) {
    Light(1);
    Light(3);
    s->runthiscode();
    // Panels are read in order and a later lit one replaces the earlier: 200 is logged, but 400 is
    // what pays, and not the sum of 600.
    EXPECT_EQ(s->SlideSpincoins, 400);
    EXPECT_TRUE(Logged("coins appeared200"));
    EXPECT_TRUE(Logged("coins appeared400"));
    EXPECT_TRUE(s->IsInvoking("showDialog"));
    // Just over half a second, by which time the pending showDialog has run and stored the coins.
    Frames(31);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 400);

    for (auto& cell : s->scrollbuttons) cell->GetComponent<Image>()->color = {0, 0, 0, 1};
    s->runthiscode();
    // The coins of the previous reading must not linger, or an unlit row would pay 400 again.
    EXPECT_EQ(s->SlideSpincoins, 0);
    EXPECT_TRUE(s->IsInvoking("showDialog"));
}

TEST_F(LotteryTest, APrizeThatIsNotANumberStopsTheReadingWithoutPaying) {
    // Puts the buttons in the state a running lottery leaves them in; the reading that stops does
    // not switch Start back on.
    s->start->interactable = s->_cross->interactable = false;
    Light(0, "lots");
    Light(2);
    s->runthiscode();
    EXPECT_FALSE(s->IsInvoking("showDialog"));
    EXPECT_TRUE(Logged("\"lots\", which is not a whole number"));
    // The third panel is lit and has a proper prize of 300, but the reading ends at the first bad
    // text and never gets to it.
    EXPECT_FALSE(Logged("coins appeared300"));
    Frames(200);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 0);
    EXPECT_FALSE(s->start->interactable);
}

TEST_F(LotteryTest, ARunSlidesBetween60And79TimesAndPaysTheLitPanel) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Random::Seed(seed);
        // The slides are counted from the log, so the lines of the previous seed have to go first.
        log::Clear();
        s->Rewarded_Lottery();
        EXPECT_FALSE(s->start->interactable);
        EXPECT_GE(s->tempNo, 60);
        EXPECT_LE(s->tempNo, 79);
        // Eight seconds leave room for the longest run of 79 slides and for the buttons to come
        // back.
        Frames(60 * 8);
        int slides = 0;
        // A match at position 0 means the line starts with the text, and each such line adds 1.
        for (const LogLine& l : log::Lines()) slides += l.text.rfind("Iteration: ", 0) == 0;
        EXPECT_EQ(slides, s->tempNo) << seed;
        EXPECT_TRUE(s->start->interactable) << seed;
        EXPECT_TRUE(s->_cross->interactable) << seed;
    }
}

// ---- the picker wheel -------------------------------------------------------------------------------

TEST_F(OffersTest, APickerWheelPrizeIsStoredAsTheSpinRewardAndAddedToTheCoins) {
    Prefs::SetInt(keys::TotalCash, 100);
    GameObject* p = w.CreateObject("PickerWheelPanel");
    auto* d = p->AddComponent<Demo>();
    d->uiSpinButton = w.CreateObject("Spin", p)->AddComponent<Button>();
    d->uiCrossButton = w.CreateObject("Cross", p)->AddComponent<Button>();
    d->pickerWheel = w.CreateObject("Wheel", p)->AddComponent<PickerWheel>();
    // The last number is the weight in the draw. Only the middle piece has one above 0, so the
    // result is 250 whatever the seed.
    d->pickerWheel->pieces = {{"10", 10, 0}, {"250", 250, 1}, {"20", 20, 0}};
    d->pickerWheel->spinDuration = 1;
    Frames(1);
    d->Rewarded_SpinWheel();
    EXPECT_FALSE(d->uiSpinButton->interactable);
    EXPECT_FALSE(d->uiCrossButton->interactable);
    // One frame more than the spin of 1 s, so the wheel has stopped and the prize has been handed
    // out.
    Frames(61);
    EXPECT_EQ(Prefs::GetInt(keys::SpinReward), 250);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 350);
    EXPECT_TRUE(d->uiSpinButton->interactable);
    EXPECT_TRUE(d->uiCrossButton->interactable);
    EXPECT_TRUE(d->IsInvoking("Hide_RewardedDialog"));

    // A wheel without a piece to choose leaves the buttons usable.
    d->pickerWheel->pieces = {{"10", 10, 0}};
    d->Rewarded_SpinWheel();
    EXPECT_TRUE(d->uiSpinButton->interactable);
}

// ---- the timed-reward hook -------------------------------------------------------------------------

TEST_F(OffersTest, TheHookIsSubscribedExactlyWhileActiveAndPaysOnlyIntoTheTimedTotal) {
    Prefs::SetInt(keys::TotalCash, 70);
    auto* timed = w.CreateObject("TimedRewards")->AddComponent<TimedRewards>();
    timed->prizes = {{"points", 50}, {"points", 80}};
    // No waiting time between claims, so the test can claim several times in a row.
    timed->claimInterval = 0;
    GameObject* h = w.CreateObject("Hook");
    auto* hook = h->AddComponent<TimedPrizeHook>();
    hook->timedRewards = timed;
    // The hook was added before it knew its TimedRewards. Switching it off and on runs its
    // activation with the reference set, and the count of 1 shows that it subscribed just once.
    h->SetActive(false);
    h->SetActive(true);
    EXPECT_TRUE(hook->subscribed());
    EXPECT_EQ(timed->subscriberCount(), 1u);

    timed->Claim();
    EXPECT_EQ(Prefs::GetInt(keys::MyRewardKey), 50);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 70);
    EXPECT_TRUE(Logged("50 points"));
    // The second claim gives the next prize in the list, 50 + 80 = 130.
    timed->Claim();
    EXPECT_EQ(Prefs::GetInt(keys::MyRewardKey), 130);

    h->SetActive(false);
    EXPECT_FALSE(hook->subscribed());
    EXPECT_EQ(timed->subscriberCount(), 0u);
    // The package still takes the claim, but with no subscriber left nothing is added to the
    // stored reward.
    timed->Claim();
    EXPECT_EQ(Prefs::GetInt(keys::MyRewardKey), 130);

    // An index the package does not have adds nothing.
    hook->OnClaimTimedPrize(7);
    hook->OnClaimTimedPrize(-1);
    EXPECT_EQ(Prefs::GetInt(keys::MyRewardKey), 130);
    EXPECT_TRUE(Logged("timed prize 7 is not one of the package's 2 prizes"));
}

// ---- the pending-reward dispatcher -----------------------------------------------------------------

struct Pending {
    // In the menu cases below, the leftmost flag that is set is the one granted.
    bool m1 = false, m2 = false, m3 = false, car = false, mode = false;
};

// The flags are static and outlive a world, so all five are written each time and none carries
// over from an earlier case.
void SetPending(const Pending& p) {
    menu::LevelSelection::unlock_this_lvlM1 = p.m1;
    menu::LevelSelection::unlock_this_lvlM2 = p.m2;
    menu::LevelSelection::unlock_this_lvlM3 = p.m3;
    menu::CarSelection::for_car_unlock = p.car;
    menu::ModeSelection::for_mode_unlock = p.mode;
}

class DispatcherTest : public OffersTest {
   protected:
    void TearDown() override {
        SetPending({});
        // These two are static as well and would otherwise leak into the next test.
        GameController::doube_reward = GameController::skip_this_level = false;
        OffersTest::TearDown();
    }
    // Loads a scene of that name holding only the dispatcher and runs its start.
    void Enter(const char* scene) {
        w.RegisterScene({scene, 1, [](World& world) { world.CreateObject("grantreward")->AddComponent<grantreward>(); }});
        w.LoadSceneNow(scene);
        // The dispatcher acts when it starts, which happens in this frame, so each Enter gives it
        // one chance to grant.
        Frames(1);
    }
};

TEST_F(DispatcherTest, InTheMenuOnlyTheFirstPendingRewardIsGrantedAndItsFlagCleared) {
    const struct {
        Pending pending;
        int training, career, timeTrial;
        bool carLeft, modeLeft;  // flags still set afterwards
    } cases[] = {
        {{true, true, true, true, true}, 1, 0, 0, true, true},
        {{false, true, false, true, false}, 0, 1, 0, true, false},
        {{false, false, true, false, true}, 0, 0, 1, false, true},
        {{true, false, false, true, false}, 1, 0, 0, true, false},
        {{false, false, false, true, true}, 0, 0, 0, false, true},
        {{false, false, false, false, true}, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        // Empties the store so that an unlock shows up as a count of exactly 1 in its mode and 0
        // in the others.
        Prefs::DeleteAll();
        SetPending(c.pending);
        Enter("Main Menu");
        EXPECT_EQ(Prefs::GetInt(keys::UnlockLevelTraining), c.training);
        EXPECT_EQ(Prefs::GetInt(keys::UnlockLevelCareer), c.career);
        EXPECT_EQ(Prefs::GetInt(keys::UnlockLevelTimeTrial), c.timeTrial);
        EXPECT_EQ(menu::CarSelection::for_car_unlock, c.carLeft);
        EXPECT_EQ(menu::ModeSelection::for_mode_unlock, c.modeLeft);
        // Flags set before minus flags still set after gives the number cleared. This also covers
        // the three level flags, which have no column of their own in the table.
        const int granted = (c.pending.m1 + c.pending.m2 + c.pending.m3 + c.pending.car + c.pending.mode) -
                            (menu::LevelSelection::unlock_this_lvlM1 + menu::LevelSelection::unlock_this_lvlM2 +
                             menu::LevelSelection::unlock_this_lvlM3 + c.carLeft + c.modeLeft);
        EXPECT_EQ(granted, 1);
    }
}

TEST_F(DispatcherTest, ALevelUnlockStopsAtTheLastLevelOfItsMode) {
    const struct {
        // Flags left out of the braces stay false, so {false, true} means a pending unlock for m2
        // alone.
        Pending pending;
        std::string_view key;
        int before, after;
    } cases[] = {
        {{true}, keys::UnlockLevelTraining, 4, 4},   {{true}, keys::UnlockLevelTraining, 3, 4},
        {{false, true}, keys::UnlockLevelCareer, 9, 9}, {{false, true}, keys::UnlockLevelCareer, 8, 9},
        {{false, false, true}, keys::UnlockLevelTimeTrial, 9, 9},
    };
    for (const auto& c : cases) {
        // The caps are 4 for training and 9 for career and time trial: 3 goes up to 4, while 4
        // stays at 4.
        Prefs::SetInt(c.key, c.before);
        SetPending(c.pending);
        Enter("Main Menu");
        EXPECT_EQ(Prefs::GetInt(c.key), c.after) << c.key << " " << c.before;
    }
}

TEST_F(DispatcherTest, InALevelTheDoubledRewardGoesBeforeTheSkipAndMenuFlagsWait) {
    // A menu reward is left pending on purpose, to show that entering a level neither grants nor
    // clears it.
    SetPending({true});
    GameController::doube_reward = GameController::skip_this_level = true;
    Enter("GamePlay");
    EXPECT_FALSE(GameController::doube_reward);
    EXPECT_TRUE(GameController::skip_this_level);
    EXPECT_TRUE(menu::LevelSelection::unlock_this_lvlM1);
    EXPECT_EQ(Prefs::GetInt(keys::UnlockLevelTraining), 0);
    // Entering again runs a new dispatcher, which now finds the skip as the first pending reward
    // of the level.
    Enter("GamePlay");
    EXPECT_FALSE(GameController::skip_this_level);
    // Any other scene grants nothing.
    GameController::doube_reward = true;
    Enter("Splash");
    EXPECT_TRUE(GameController::doube_reward);
    EXPECT_TRUE(menu::LevelSelection::unlock_this_lvlM1);
}

}  // namespace
}  // namespace tg::rewards
