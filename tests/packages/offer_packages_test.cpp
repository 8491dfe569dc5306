// The packages the menu offers stand on: the scroll-snap row's selection and colours, the picker
// wheel's weighted choice and where it stops, the timed rewards' schedule and claim event.
#include "platform/engine/Random.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/packages/PickerWheel.h"
#include "platform/packages/ScrollSnap.h"
#include "platform/packages/TimedRewards.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tg {
namespace {

// Frame counts in these tests follow from this step: 60 frames make one second, so a 2 s spin
// takes 120.
constexpr double kDt = 1.0 / 60.0;

struct PackageFixture : ::testing::Test {
    // A fixed seed makes the random draws the same on each run. Fixtures that override SetUp have
    // to call this one themselves, or their draws depend on what ran before.
    void SetUp() override { Random::Seed(1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Frame(kDt);
    }
    World w;
};

// ---- scroll-snap row -------------------------------------------------------------------------------

struct ScrollSnapTest : PackageFixture {
    void SetUp() override {
        PackageFixture::SetUp();
        GameObject* row = w.CreateObject("Row");
        strip = w.CreateObject("Strip", row);
        strip->AddComponent<UIRect>();
        snap = row->AddComponent<ScrollSnap>();
        snap->content = strip;
        for (int i = 0; i < 4; ++i) {
            GameObject* p = w.CreateObject("Panel_" + std::to_string(i), strip);
            p->AddComponent<Image>();
            snap->panels.emplace_back(p);
        }
        Frames(1);
    }
    // Lists the panels whose image is not in the unselected colour. Testing against that colour,
    // not the selected one, also catches a panel left in some third tint.
    std::vector<int> Lit() const {
        std::vector<int> lit;
        for (int i = 0; i < snap->panelCount(); ++i)
            if (snap->panels[static_cast<size_t>(i)]->GetComponent<Image>()->color != snap->unselectedColor) lit.push_back(i);
        return lit;
    }
    GameObject* strip = nullptr;
    ScrollSnap* snap = nullptr;
};

TEST_F(ScrollSnapTest, OnlyTheSelectedPanelIsColouredAndTheSelectionWrapsBothWays) {
    EXPECT_EQ(Lit(), std::vector<int>{0});
    const struct {
        bool next;  // else previous
        int selected;
    } steps[] = {{true, 1}, {true, 2}, {true, 3}, {true, 0}, {false, 3}, {false, 2}};
    // From panel 0 the steps visit 1, 2, 3, wrap to 0, then wrap back to 3 and end on 2, the panel
    // whose exact colour is checked last.
    for (const auto& step : steps) {
        if (step.next) snap->NextPanel();
        else snap->PreviousPanel();
        EXPECT_EQ(snap->selected(), step.selected);
        EXPECT_EQ(Lit(), std::vector<int>{step.selected});
    }
    EXPECT_EQ(snap->panels[2]->GetComponent<Image>()->color, snap->selectedColor);
}

TEST_F(ScrollSnapTest, GoingToAnIndexWrapsOrClampsAndAnEmptyRowDoesNothing) {
    const struct {
        bool wrap;
        int index, selected;
    } cases[] = {{true, 6, 2}, {true, -1, 3}, {true, -9, 3}, {false, 6, 3}, {false, -2, 0}, {false, 1, 1}};
    for (const auto& c : cases) {
        snap->wrap = c.wrap;
        snap->GoToPanel(c.index);
        EXPECT_EQ(snap->selected(), c.selected) << c.index;
    }
    // The last case left panel 1 selected, and with no panels to move to that index has to stay as
    // it is.
    snap->panels.clear();
    snap->NextPanel();
    EXPECT_EQ(snap->selected(), 1);
}

TEST_F(ScrollSnapTest, TheStripEasesToCentreTheSelectedPanelOnRealTime) {
    snap->GoToPanel(2);
    w.SetTimeScale(0);  // a paused game does not hold the menu still
    Frames(2);
    // Two frames in, the strip must lie strictly between its start and its target, which shows
    // that it eases and does not jump.
    const float partway = strip->GetComponent<UIRect>()->offset.x;
    EXPECT_LT(partway, 0.0f);
    EXPECT_GT(partway, -2 * snap->spacing);
    Frames(120);
    // The float comparison allows only a few rounding steps, so the easing has to arrive at its
    // target and not just come close.
    EXPECT_FLOAT_EQ(strip->GetComponent<UIRect>()->offset.x, -2 * snap->spacing);
}

// ---- picker wheel ------------------------------------------------------------------------------------

struct PickerTest : PackageFixture {
    void SetUp() override {
        PackageFixture::SetUp();
        wheel = w.CreateObject("Wheel")->AddComponent<PickerWheel>();
        // Each piece is a label, an amount and a chance. The chances sum to 4, so A has a quarter,
        // C three quarters, and B and D can never be drawn.
        wheel->pieces = {{"A", 10, 1}, {"B", 20, 0}, {"C", 30, 3}, {"D", 40, 0}};
        wheel->spinDuration = 2;
        owner = w.CreateObject("Owner")->AddComponent<Text>();
        // The amounts are all different, so a recorded amount tells which piece the spin ended on.
        wheel->SetSpinEndHandler(owner, [this](const WheelPiece& p) { ended.push_back(p.amount); });
        Frames(1);
    }
    PickerWheel* wheel = nullptr;
    Text* owner = nullptr;
    std::vector<int> ended;
};

TEST_F(PickerTest, TheDrawFollowsTheChancesAndSkipsPiecesWithout) {
    const struct {
        float u;
        int piece;
    } cases[] = {{0.0f, 0}, {0.24f, 0}, {0.25f, 2}, {0.99f, 2}, {1.0f, 2}};
    for (const auto& c : cases) EXPECT_EQ(wheel->PieceFor(c.u), c.piece) << c.u;
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[wheel->PieceFor(Random::Value())];
    EXPECT_EQ(counts.count(1) + counts.count(3), 0u);
    // The share of C is 3 in 4. Over 4000 draws its standard deviation is about 0.007, so 0.03 is
    // a margin of more than four of them.
    EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.03);
    // Zero, negative and NaN chances all count as none, and -1 reports that no piece can be drawn.
    wheel->pieces = {{"X", 1, 0}, {"Y", 2, -1}, {"Z", 3, NAN}};
    EXPECT_EQ(wheel->PieceFor(0.5f), -1);
}

TEST_F(PickerTest, ASpinStopsAfterItsDurationWithTheChosenPieceUnderThePointer) {
    // The spins follow one another on one wheel, so each later one starts from the angle where the
    // previous one stopped.
    for (int spin = 0; spin < 6; ++spin) {
        wheel->Spin();
        ASSERT_TRUE(wheel->isSpinning());
        const int chosen = wheel->chosenPiece();
        wheel->Spin();  // a second spin while turning changes nothing
        EXPECT_EQ(wheel->chosenPiece(), chosen);
        // 119 frames are about 1.98 s of the 2 s spin, so the wheel still turns and the handler
        // has not been called. The next frame ends the spin and calls it once.
        Frames(119);
        EXPECT_TRUE(wheel->isSpinning());
        EXPECT_EQ(ended.size(), static_cast<size_t>(spin));
        Frames(1);
        EXPECT_FALSE(wheel->isSpinning());
        ASSERT_EQ(ended.size(), static_cast<size_t>(spin + 1));
        EXPECT_EQ(ended.back(), wheel->pieces[static_cast<size_t>(chosen)].amount);
        // The draw and the final angle are separate results. This holds them together, so the
        // piece that is paid out is the one the player sees.
        EXPECT_EQ(wheel->PieceUnderPointer(), chosen);
    }
}

TEST_F(PickerTest, EachPieceHasItsLabelRoundTheWheelAndALabelWithoutAPieceIsHidden) {
    std::vector<Text*> labels;
    // Five labels for four pieces, so the last one has nothing to show.
    for (int i = 0; i < 5; ++i) {
        GameObject* o = w.CreateObject("Label" + std::to_string(i), wheel->gameObject());
        o->AddComponent<UIRect>();
        labels.push_back(o->AddComponent<Text>());
        wheel->pieceLabels.emplace_back(labels.back());
    }
    auto offset = [&](int i) { return labels[static_cast<size_t>(i)]->gameObject()->GetComponent<UIRect>()->offset; };
    wheel->Spin();
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(labels[static_cast<size_t>(i)]->gameObject()->activeSelf()) << i;
        EXPECT_EQ(labels[static_cast<size_t>(i)]->text, wheel->pieces[static_cast<size_t>(i)].label);
        EXPECT_NEAR(glm::length(offset(i)), wheel->labelRadius, 0.01f);
    }
    // The radius check alone would pass with all labels stacked on one spot, so two neighbours
    // must also lie well apart.
    EXPECT_GT(glm::length(offset(0) - offset(1)), 100.0f);
    EXPECT_FALSE(labels[4]->gameObject()->activeSelf());
    // Given one piece, the other labels go rather than pile up where they were built.
    Frames(200);
    wheel->pieces = {{"ONLY", 5, 1}};
    wheel->Spin();
    Frames(1);
    EXPECT_TRUE(labels[0]->gameObject()->activeSelf());
    EXPECT_EQ(labels[0]->text, "ONLY");
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(labels[static_cast<size_t>(i)]->gameObject()->activeSelf()) << i;
}

TEST_F(PickerTest, NoHandlerIsToldOnceItsOwnerIsGoneAndAWheelWithoutChancesDoesNotSpin) {
    Object::Destroy(owner->gameObject());
    // A frame passes so that the destruction has taken effect before the wheel is spun.
    Frames(1);
    wheel->Spin();
    // The spin still runs to its end without a listener; only the call to the handler is left out.
    Frames(200);
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_TRUE(ended.empty());
    wheel->pieces = {{"X", 5, 0}};
    wheel->Spin();
    EXPECT_FALSE(wheel->isSpinning());
}

TEST(PickerPieces, ReadAndWriteAsText) {
    auto parsed = ParsePieces("50 50 25, big 2000 2.5");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[1].label, "big");
    EXPECT_EQ((*parsed)[1].amount, 2000);
    EXPECT_FLOAT_EQ((*parsed)[1].chance, 2.5f);
    // Writing gives back the same text, with 2.5 kept short, so a list can be read and written
    // repeatedly without drifting.
    EXPECT_EQ(PiecesText(*parsed), "50 50 25, big 2000 2.5");
    // In turn: a missing chance, an amount that is no number, a chance that is no number, a
    // trailing comma with no piece after it, and a fourth word.
    for (const char* bad : {"50 50", "a b 1", "a 1 x", "a 1 1,", "a 1 1 extra"}) EXPECT_FALSE(ParsePieces(bad)) << bad;
    EXPECT_TRUE(ParsePieces("")->empty());
}

// ---- timed rewards ---------------------------------------------------------------------------------------

struct TimedTest : PackageFixture {
    void SetUp() override {
        PackageFixture::SetUp();
        GameObject* o = w.CreateObject("TimedRewards");
        timed = o->AddComponent<TimedRewards>();
        timed->prizes = {{"points", 50}, {"stars", 3}, {"points", 120}};
        timed->claimInterval = 1;
        timed->claimButton = w.CreateObject("Claim", o)->AddComponent<Button>();
        owner = w.CreateObject("Owner")->AddComponent<Text>();
        timed->Subscribe(owner, [this](int i) { claims.push_back(i); });
        Frames(1);
    }
    TimedRewards* timed = nullptr;
    Text* owner = nullptr;
    std::vector<int> claims;
};

TEST_F(TimedTest, PrizesComeInOrderEachAfterTheWaitAndTheRowStartsOver) {
    EXPECT_TRUE(timed->ready());
    EXPECT_TRUE(timed->claimButton->interactable);
    timed->Claim();
    timed->Claim();  // not ready yet
    // The first prize needs no wait. The second Claim in the same frame falls inside the wait, so
    // it neither calls the listener nor moves the row on.
    EXPECT_EQ(claims, std::vector<int>{0});
    Frames(1);
    EXPECT_FALSE(timed->claimButton->interactable);
    Frames(60);
    EXPECT_TRUE(timed->claimButton->interactable);
    for (int i = 0; i < 3; ++i) {
        timed->Claim();
        // One frame more than the 1 s wait, so that rounding in the summed frame times cannot
        // leave the next claim a hair too early.
        Frames(61);
    }
    EXPECT_EQ(claims, (std::vector<int>{0, 1, 2, 0}));
    // Three more claims gave prizes 1, 2 and, after the wrap, 0 again, so 1 is next.
    EXPECT_EQ(timed->nextPrize, 1);
}

TEST_F(TimedTest, ThePrizeLookupAnswersOnlyForItsRowAndAnOutOfRangeNextPrizeStartsOver) {
    ASSERT_NE(timed->GetPrize(1), nullptr);
    EXPECT_EQ(timed->GetPrize(1)->unitName, "stars");
    EXPECT_EQ(timed->GetPrize(1)->amount, 3);
    EXPECT_EQ(timed->GetPrize(3), nullptr);
    EXPECT_EQ(timed->GetPrize(-1), nullptr);
    // 17 lies outside the row of three. The claim falls back to prize 0 and does not index past
    // the end.
    timed->nextPrize = 17;
    timed->Claim();
    EXPECT_EQ(claims, std::vector<int>{0});
}

TEST_F(TimedTest, UnsubscribedAndDestroyedListenersHearNothing) {
    std::vector<int> other;
    // Two listeners share one owner and leave by different ways: this one by its id, the fixture's
    // when the owner is destroyed.
    const int id = timed->Subscribe(owner, [&](int i) { other.push_back(i); });
    timed->Unsubscribe(id);
    Object::Destroy(owner->gameObject());
    Frames(1);
    timed->Claim();
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(other.empty());
    // The count is read after a Claim, so it shows that the dead owner's listener is gone by then,
    // not at which moment it was dropped.
    EXPECT_EQ(timed->subscriberCount(), 0u);
}

}  // namespace
}  // namespace tg
