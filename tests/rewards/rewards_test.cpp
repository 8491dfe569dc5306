// The level-end rewards' arithmetic and timing, on a bare world with fake time: the count-up, the
// multiplier needle and its bands, the seconds shown by the countdowns, the panel fade, the spin
// of the player's car.
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "Fixture.h"
#include "platform/packages/Tween.h"
#include "rewards/GamePlay_AdButtons.h"
#include "rewards/LevelCompleteReward.h"
#include "rewards/PanelFadeinOut.h"
#include "rewards/Shared.h"
#include "rewards/XmultiScript.h"
#include "state/Keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tg::rewards {
namespace {

class RewardsTest : public WorldTest {
   protected:
    Text* NewText(const std::string& name) { return w.CreateObject(name)->AddComponent<Text>(); }
};

TEST(RoundHalfEven, ShowsWholeSecondsWithHalvesToEven) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {{50.0f, "50"}, {49.5f, "50"}, {48.5f, "48"}, {2.5f, "2"}, {1.5f, "2"}, {2.4f, "2"},
                 {0.5f, "0"},   {0.2f, "0"},   {-0.3f, "0"},  {-0.6f, "-1"}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.shown) << c.value;
}

// ---- the cash panel's count ---------------------------------------------------------------------

// Opens a cash panel in career paying `amount` on a total of `previous`, and records every text
// the two counters show, frame by frame, until the routine is done.
struct Count {
    std::vector<int> level;
    std::vector<int> total;
};
Count RunCount(World& w, int amount, int previous) {
    Prefs::SetInt(keys::Mode, 2);
    Prefs::SetInt(keys::CurrentLevelCareer, 0);
    Prefs::SetInt(keys::TotalCash, previous);
    GameObject* panel = w.CreateObject("cashPanel");
    panel->SetActive(false);
    auto* r = panel->AddComponent<LevelCompleteReward>();
    r->CarrierModeCoins = {amount};
    r->earndCoins = w.CreateObject("Earned")->AddComponent<Text>();
    r->totalCoinsText = w.CreateObject("Total")->AddComponent<Text>();
    panel->SetActive(true);
    Count seen;
    for (int f = 0; f < 60 * 10; ++f) {
        w.Frame(kDt);
        const int l = std::stoi(r->earndCoins->text.empty() ? "-1" : r->earndCoins->text);
        const int t = std::stoi(r->totalCoinsText->text.empty() ? "-1" : r->totalCoinsText->text);
        if (l >= 0 && (seen.level.empty() || seen.level.back() != l)) seen.level.push_back(l);
        if (t >= 0 && (seen.total.empty() || seen.total.back() != t)) seen.total.push_back(t);
    }
    return seen;
}

TEST_F(RewardsTest, CountNeverShowsMoreThanTheAmountAndEndsOnIt) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Random::Seed(seed);
        Count c = RunCount(w, 5, 40);
        ASSERT_FALSE(c.level.empty());
        EXPECT_EQ(c.level.front(), 0) << seed;
        EXPECT_EQ(c.level.back(), 5) << seed;
        EXPECT_LE(c.level.size(), 3u) << seed;  // 0, then 4 or 5, then 5
        for (int v : c.level) EXPECT_LE(v, 5) << seed;
        EXPECT_EQ(c.total.front(), 40) << seed;
        EXPECT_EQ(c.total.back(), 45) << seed;
        for (int v : c.total) EXPECT_LE(v, 45) << seed;
        EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 45);
    }
}

TEST_F(RewardsTest, CountOfNothingShowsZeroAndThePreviousTotal) {
    Count c = RunCount(w, 0, 300);
    EXPECT_EQ(c.level, std::vector<int>{0});
    EXPECT_EQ(c.total, std::vector<int>{300});
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 300);
    EXPECT_EQ(Prefs::GetInt(keys::ThisLevelCash), 0);
}

TEST_F(RewardsTest, CountStoresTheCoinsBeforeItStartsAndWaitsTwoSeconds) {
    Prefs::SetInt(keys::Mode, 2);
    Prefs::SetInt(keys::TotalCash, 10);
    GameObject* panel = w.CreateObject("cashPanel");
    panel->SetActive(false);
    auto* r = panel->AddComponent<LevelCompleteReward>();
    r->CarrierModeCoins = {250};
    r->earndCoins = w.CreateObject("Earned")->AddComponent<Text>();
    panel->SetActive(true);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 260);
    EXPECT_EQ(Prefs::GetInt(keys::ThisLevelCash), 250);
    for (int f = 0; f < 118; ++f) w.Frame(kDt);
    EXPECT_EQ(r->earndCoins->text, "");
    for (int f = 0; f < 3; ++f) w.Frame(kDt);
    EXPECT_NE(r->earndCoins->text, "");
}

// ---- the multiplier needle ------------------------------------------------------------------

class NeedleTest : public RewardsTest {
   protected:
    void SetUp() override {
        RewardsTest::SetUp();
        GameObject* panel = w.CreateObject("WinPanel_RewardSlider");
        x = panel->AddComponent<XmultiScript>();
        x->X_slider = w.CreateObject("Needle", panel)->AddComponent<Slider>();
        x->X_slider->minValue = 0;
        x->X_slider->maxValue = 70;
        x->X_slider->wholeNumbers = true;
        x->multy_text = w.CreateObject("Amount", panel)->AddComponent<Text>();
        for (int i = 0; i < 7; ++i) {
            GameObject* band = w.CreateObject("X" + std::to_string(i + 2), panel);
            w.CreateObject("Label", band);
            w.CreateObject("Highlight", band)->SetActive(false);
            x->X_values.emplace_back(band);
        }
    }
    // One step up from `from` (the step the needle takes on its way up).
    void StepUpFrom(float from) {
        x->X_slider->SetValueWithoutNotify(from);
        x->loadingnum_increament();
    }
    XmultiScript* x = nullptr;
};

TEST_F(NeedleTest, BandsOfTenStepsPayBaseTimesTwoToEight) {
    const struct {
        float needle;
        int band;
    } cases[] = {{1, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {30, 2}, {31, 3}, {40, 3},
                 {41, 4}, {50, 4}, {51, 5}, {60, 5}, {61, 6}, {70, 6}};
    x->level_reward = 120;
    for (const auto& c : cases) {
        StepUpFrom(c.needle - 1);
        EXPECT_EQ(x->X_slider->value(), c.needle);
        EXPECT_EQ(x->X_multy, c.band) << c.needle;
        EXPECT_EQ(x->rewarded_cash, 120 * (c.band + 2)) << c.needle;
        EXPECT_EQ(x->multy_text->text, std::to_string(120 * (c.band + 2)));
        for (int i = 0; i < 7; ++i) EXPECT_EQ(x->X_values[i]->Child(1)->activeSelf(), i == c.band) << c.needle << " band " << i;
    }
}

TEST_F(NeedleTest, PaymentsRangeFromTwoHundredToTwelveHundred) {
    x->level_reward = 100;
    StepUpFrom(0);
    EXPECT_EQ(x->rewarded_cash, 200);
    x->level_reward = 150;
    StepUpFrom(69);
    EXPECT_EQ(x->rewarded_cash, 1200);
}

TEST_F(NeedleTest, BaseAmountIsDrawnFromOneHundredToOneHundredFifty) {
    int lo = 1000, hi = 0;
    for (int i = 0; i < 400; ++i) {
        x->show_xmulti_panel();
        lo = std::min(lo, x->level_reward);
        hi = std::max(hi, x->level_reward);
        x->CancelInvoke();
    }
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 150);
}

TEST_F(NeedleTest, SweepsUpAndDownOneStepPerHundredthPausingAtEachEnd) {
    x->show_xmulti_panel();
    std::vector<float> values;
    // Frames of exactly one step each, so every step is seen.
    for (int f = 0; f < 160; ++f) {
        w.Frame(0.01);
        values.push_back(x->X_slider->value());
    }
    ASSERT_EQ(values.size(), 160u);
    // Up: 1 .. 70 in the first 70 steps; one step held at 70; down to 0; one step held at 0; up.
    for (int i = 0; i < 70; ++i) EXPECT_EQ(values[i], static_cast<float>(i + 1)) << i;
    EXPECT_EQ(values[70], 70.0f);
    for (int i = 71; i < 141; ++i) EXPECT_EQ(values[i], static_cast<float>(140 - i)) << i;
    EXPECT_EQ(values[141], 0.0f);
    EXPECT_EQ(values[142], 1.0f);
}

TEST_F(NeedleTest, PaysTheWholeNewLevelAmountAndStopsTheNeedle) {
    Prefs::SetInt(keys::ThisLevelCash, 600);  // a 300-coin level, doubled
    Prefs::SetInt(keys::TotalCash, 1900);
    x->show_xmulti_panel();
    x->level_reward = 110;
    for (int f = 0; f < 3; ++f) w.Frame(0.01);
    ASSERT_EQ(x->X_multy, 0);
    x->Rewarded_XMultiVideo();
    EXPECT_FALSE(x->IsInvoking("loadingnum_increament"));
    EXPECT_FALSE(x->IsInvoking("loadingnum_decreament"));
    for (int f = 0; f < 12; ++f) w.Frame(0.01);
    EXPECT_EQ(Prefs::GetInt(keys::ThisLevelCash), 600 + 220);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 1900 + 820);
    EXPECT_TRUE(x->IsInvoking("hide_xmult_popup"));
    EXPECT_FALSE(x->IsInvoking("showvideo"));
}

// ---- the panel fade -------------------------------------------------------------------------

TEST_F(RewardsTest, FadeInFromPointFourReachesPointSevenHalfwayAndOneAtTheEnd) {
    GameObject* panel = w.CreateObject("Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0.4f;
    auto* fade = w.CreateObject("Fade")->AddComponent<PanelFadeinOut>();
    fade->panel = panel;
    for (int f = 0; f < 5; ++f) w.Frame(0.1);  // Start runs in the first frame, at t = 0.1
    EXPECT_NEAR(group->alpha, 0.4f + 0.6f * 0.4f, 1e-4);
    w.Frame(0.1);
    EXPECT_NEAR(group->alpha, 0.7f, 1e-4);
    for (int f = 0; f < 6; ++f) w.Frame(0.1);
    EXPECT_EQ(group->alpha, 1.0f);
    bool placeholder = false;
    for (const LogLine& l : log::Lines()) placeholder |= l.text == "Interstitial ad is not ready.";
    EXPECT_TRUE(placeholder);
    for (int f = 0; f < 12; ++f) w.Frame(0.1);
    EXPECT_EQ(group->alpha, 0.0f);
}

// ---- the spin of the player's car ---------------------------------------------------------------

// The spin control restarts the car's "rotate_y" turn from the heading the car has when it is
// pressed (it may have driven since the last spin); pressed in the middle of a turn, the new turn
// starts from where the old one would have ended.
TEST_F(RewardsTest, SpinTurnsOnceFromTheCurrentHeading) {
    GameObject* car = w.CreateObject("Taxi");
    car->tag = "Player";
    auto* spin = car->AddComponent<TweenAnimation>();
    spin->id = GamePlay_AdButtons::kSpinTween;
    spin->ease = TweenAnimation::Ease::Linear;
    spin->fromCurrentPose = true;
    auto* buttons = w.CreateObject("Buttons")->AddComponent<GamePlay_AdButtons>();
    // The car's heading is `degrees`, whole turns apart.
    auto heading = [&](float degrees) {
        return std::fabs(std::fmod(car->transform().eulerAngles().y - degrees + 540.0f, 360.0f) - 180.0f) < 0.05f;
    };
    w.Frame(0.05);

    const struct {
        float startYaw;    // where the car stands when the control is pressed
        float halfwayYaw;  // half a second later
    } presses[] = {{0, 180}, {40, 220}, {300, 120}};
    for (const auto& p : presses) {
        car->transform().SetEulerAngles({0, p.startYaw, 0});
        buttons->Vehicle_Rotation();
        for (int f = 0; f < 10; ++f) w.Frame(0.05);
        EXPECT_TRUE(heading(p.halfwayYaw)) << p.startYaw;
        for (int f = 0; f < 12; ++f) w.Frame(0.05);
        EXPECT_FALSE(spin->isPlaying());
        EXPECT_TRUE(heading(p.startYaw)) << p.startYaw;
    }

    car->transform().SetEulerAngles({0, 40, 0});
    buttons->Vehicle_Rotation();
    for (int f = 0; f < 5; ++f) w.Frame(0.05);
    buttons->Vehicle_Rotation();  // a quarter turn in: starts again from 40
    EXPECT_TRUE(heading(40));
    for (int f = 0; f < 10; ++f) w.Frame(0.05);
    EXPECT_TRUE(heading(220));

    spin->id = "rotate_x";
    log::Clear();
    buttons->Vehicle_Rotation();
    ASSERT_EQ(log::Lines().size(), 1u);
    EXPECT_NE(log::Lines()[0].text.find("carries no tween with the id \"rotate_y\""), std::string::npos);
}

TEST_F(RewardsTest, FadeWithoutAnAlphaControlDoesNothing) {
    auto* fade = w.CreateObject("Fade")->AddComponent<PanelFadeinOut>();
    fade->panel = w.CreateObject("Panel");
    w.Frame(0.1);
    EXPECT_EQ(fade->canvasGroup.get(), nullptr);
    EXPECT_EQ(w.routineCount(), 0u);
}

}  // namespace
}  // namespace tg::rewards
