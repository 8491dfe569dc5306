// The simulated ads on screen: where placeholders sit, and what a click on them does.
#include "frontend/desktop/AdsOverlay.h"
#include "platform/adsdk/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

namespace tg::desktop {
namespace {

using adsdk::Anchor;
using adsdk::SimulatedAdNetwork;

// Steps a simulated ad network on a hand-driven clock and checks how the overlay mirrors it. SetUp
// gives the slots fill before initialising the network, and Run moves time in 0.05 s ticks,
// delivering events after each tick. The tests load a unit, run the clock, show the unit and then
// call Layout. HitTest takes no network, so it answers from what the last Layout saw.
struct Network : ::testing::Test {
    SimulatedAdNetwork net;
    double now = 0;
    void Run(double seconds) {
        // The end is fixed once on entry, while `now` carries over between calls, so the network
        // never sees time go back. The last step may overshoot the end by up to 0.05 s.
        for (double end = now + seconds; now < end;) {
            now += 0.05;
            net.Tick(now);
            net.DeliverEvents();
        }
    }
    void SetUp() override {
        for (adsdk::Slot s : adsdk::kAllSlots) net.SetFill(s, true);
        net.Initialize("app", "key");
        Run(1);
    }
};

TEST_F(Network, BannersSitAtTheirAnchorsWhileVisible) {
    net.CreateBanner("banner-unit", Anchor::BottomCentre);
    net.LoadBanner("banner-unit");
    net.CreateMRec("mrec-unit", Anchor::TopRight);
    net.LoadMRec("mrec-unit");
    Run(1);
    AdsOverlay o;
    o.Layout(net, 1280, 720);
    EXPECT_TRUE(o.placeholders().empty());  // loaded but not asked to show
    net.ShowBanner("banner-unit");
    net.ShowMRec("mrec-unit");
    o.Layout(net, 1280, 720);
    ASSERT_EQ(o.placeholders().size(), 2u);
    for (const auto& p : o.placeholders()) {
        if (p.adUnitId == "banner-unit") {
            EXPECT_FLOAT_EQ(p.rect.y + p.rect.h, 720);
            EXPECT_FLOAT_EQ(p.rect.cx(), 640);
        } else {
            EXPECT_FLOAT_EQ(p.rect.x + p.rect.w, 1280);
            EXPECT_FLOAT_EQ(p.rect.y, 0);
            EXPECT_FLOAT_EQ(p.rect.w, 300);
        }
    }
    auto hit = o.HitTest(640, 700);
    EXPECT_EQ(hit.kind, AdsOverlay::HitKind::Click);
    EXPECT_EQ(hit.adUnitId, "banner-unit");
    // The middle of the window lies outside both ads, so the click is left for the game.
    EXPECT_EQ(o.HitTest(640, 360).kind, AdsOverlay::HitKind::None);
    net.HideBanner("banner-unit");
    o.Layout(net, 1280, 720);
    EXPECT_EQ(o.placeholders().size(), 1u);
}

TEST_F(Network, AFullScreenAdTakesEveryClickAndItsCloseButtonClosesIt) {
    net.LoadRewarded("rv-unit");
    Run(1);
    net.ShowRewarded("rv-unit");
    ASSERT_TRUE(net.FullscreenUp());
    AdsOverlay o;
    o.Layout(net, 1280, 720);
    ASSERT_TRUE(o.fullscreen());
    EXPECT_TRUE(o.fullscreen()->rewarded);
    EXPECT_GT(o.fullscreen()->secondsLeft, 0);
    EXPECT_EQ(o.HitTest(5, 5).kind, AdsOverlay::HitKind::Blocked);
    const Rect close = o.fullscreen()->close;
    auto hit = o.HitTest(close.cx(), close.cy());
    ASSERT_EQ(hit.kind, AdsOverlay::HitKind::Close);
    // Apply gets the network but not the overlay, so `o` needs another Layout before it shows the
    // ad as gone.
    AdsOverlay::Apply(net, hit);
    EXPECT_FALSE(net.FullscreenUp());
    o.Layout(net, 1280, 720);
    EXPECT_FALSE(o.fullscreen());
}

}  // namespace
}  // namespace tg::desktop
