// The layout check on made-up screens: what covers a control's centre, captions, texts running
// out of their box or into each other, controls off the window; and the window's UI described for it.
#include "frontend/desktop/AdsOverlay.h"
#include "frontend/desktop/LayoutCheck.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tg::desktop {
namespace {

Drawn Control(const char* path, Rect r, bool captioned = true) {
    Drawn d;
    d.kind = Drawn::Kind::Control;
    d.path = path;
    d.what = "Button";
    d.rect = r;
    d.usable = true;
    d.button = true;
    d.captioned = captioned;
    return d;
}
Drawn Picture(const char* path, Rect r, int control = -1, bool opaque = true) {
    Drawn d;
    d.kind = Drawn::Kind::Picture;
    d.path = path;
    d.what = "Image";
    d.rect = r;
    d.control = control;
    d.visible = opaque;
    return d;
}
Drawn Label(const char* path, Rect box, Rect ink) {
    Drawn d;
    d.kind = Drawn::Kind::Text;
    d.path = path;
    d.what = "Text";
    d.rect = box;
    d.blocks = false;
    d.ink = ink;
    return d;
}
Drawn Ad(Rect r) {
    Drawn d;
    d.kind = Drawn::Kind::Ad;
    d.path = "the ad mrec";
    d.what = "AD 300 x 250";
    d.rect = r;
    return d;
}

LayoutScene Screen(std::vector<Drawn> items) {
    LayoutScene s;
    s.screen = "screen \"Test\"";
    s.width = 1280;
    s.height = 720;
    s.items = std::move(items);
    for (size_t i = 0; i < s.items.size(); ++i)
        if (s.items[i].kind == Drawn::Kind::Control) s.items[i].control = static_cast<int>(i);
    return s;
}

std::vector<std::string> Keys(const LayoutScene& s) {
    std::vector<std::string> keys;
    for (const Finding& f : CheckLayout(s)) keys.push_back(f.key);
    return keys;
}

const Rect kButton{500, 300, 200, 60};  // centre (600, 330)

TEST(LayoutCheck, WhatLiesOnAControlsCentreDecidesWhetherItIsCovered) {
    struct Case {
        const char* name;
        std::vector<Drawn> above;  // drawn after the button
        const char* coveredBy;     // nullptr: reachable
    } cases[] = {
        {"alone", {}, nullptr},
        {"its own picture", {Picture("/C/Hud/OK/Face", kButton, 0)}, nullptr},
        {"a caption that lets the pointer through", {Label("/C/Hud/Coins", {550, 310, 100, 40}, {560, 315, 80, 30})}, nullptr},
        {"a panel over it", {Picture("/C/Reward", {300, 200, 700, 400})}, "/C/Reward"},
        {"a panel beside the centre", {Picture("/C/Side", {0, 0, 590, 720})}, nullptr},
        {"another button", {Control("/C/Hud/Next", {580, 320, 40, 40})}, "/C/Hud/Next"},
        {"an ad", {Ad({560, 0, 300, 400})}, "the ad mrec"},
    };
    for (const Case& c : cases) {
        std::vector<Drawn> items{Control("/C/Hud/OK", kButton)};
        for (const Drawn& d : c.above) items.push_back(d);
        LayoutScene s = Screen(items);
        std::string why;
        const bool reached = Reaches(s, 0, kButton.cx(), kButton.cy(), &why);
        EXPECT_EQ(reached, c.coveredBy == nullptr) << c.name << ": " << why;
        auto found = CheckLayout(s);
        auto covered = std::find_if(found.begin(), found.end(), [](const Finding& f) { return f.key.rfind("covered|", 0) == 0; });
        if (c.coveredBy) {
            ASSERT_NE(covered, found.end()) << c.name;
            EXPECT_EQ(covered->key, std::string("covered|/C/Hud/OK|") + c.coveredBy) << c.name;
            // The message names both and their rectangles, and the screen.
            EXPECT_NE(covered->message.find("/C/Hud/OK (Button, 500,300 200x60)"), std::string::npos) << covered->message;
            EXPECT_NE(covered->message.find(c.coveredBy), std::string::npos) << covered->message;
            EXPECT_NE(covered->message.find("screen \"Test\" at 1280x720"), std::string::npos) << covered->message;
        } else {
            EXPECT_EQ(covered, found.end()) << c.name << ": " << covered->message;
        }
    }
}

TEST(LayoutCheck, DisabledControlsModalScreensOpenDialogsAndFullScreenAdsAreNotCoverFaults) {
    // A panel over a button that cannot be used now is not in a player's way.
    LayoutScene s = Screen({Control("/C/OK", kButton), Picture("/C/Reward", {0, 0, 1280, 720})});
    s.items[0].usable = false;
    EXPECT_TRUE(Keys(s).empty());
    // A screen that fills the window (loading, a dimmed backdrop) puts what is below out of play;
    // a press there still does not reach the button.
    LayoutScene modal = Screen({Control("/C/OK", kButton), Picture("/C/Loading", {0, 0, 1280, 720}), Picture("/C/Loading/Bar", {240, 320, 800, 24})});
    EXPECT_TRUE(Keys(modal).empty());
    std::string why;
    EXPECT_FALSE(Reaches(modal, 0, kButton.cx(), kButton.cy(), &why));
    EXPECT_NE(why.find("/C/Loading/Bar"), std::string::npos) << why;
    // An open dialog with controls of its own (pause, a daily reward) over the screen behind it:
    // not in play until it closes. A panel that only shows something is in the way.
    LayoutScene dialog = Screen({Control("/C/Level/OK", kButton), Picture("/C/Pause", {300, 200, 700, 400}),
                                 Control("/C/Pause/Resume", {400, 450, 200, 60})});
    EXPECT_TRUE(Keys(dialog).empty());
    EXPECT_FALSE(Reaches(dialog, 0, kButton.cx(), kButton.cy(), &why));
    dialog.items[2].usable = false;
    EXPECT_EQ(Keys(dialog), std::vector<std::string>{"covered|/C/Level/OK|/C/Pause"});
    // The same for a popup inside the control's own panel (a locked level's warning over the
    // tiles), as long as it is an opaque card with its own controls; a see-through group is in the way.
    LayoutScene popup = Screen({Control("/C/Levels/Grid/Level_2", kButton), Picture("/C/Levels/Warning", {300, 200, 700, 400}),
                                Control("/C/Levels/Warning/Close", {400, 450, 200, 60})});
    EXPECT_TRUE(Keys(popup).empty());
    EXPECT_FALSE(Reaches(popup, 0, kButton.cx(), kButton.cy(), &why));
    popup.items[1].visible = false;
    EXPECT_EQ(Keys(popup), std::vector<std::string>{"covered|/C/Levels/Grid/Level_2|/C/Levels/Warning"});
    popup.items[1].visible = true;
    popup.items[2].usable = false;
    EXPECT_EQ(Keys(popup), std::vector<std::string>{"covered|/C/Levels/Grid/Level_2|/C/Levels/Warning"});
    // A full-screen ad covers everything by design; a click then goes nowhere in the game.
    LayoutScene ad = Screen({Control("/C/OK", kButton)});
    ad.fullscreenAd = true;
    EXPECT_TRUE(Keys(ad).empty());
    EXPECT_FALSE(Reaches(ad, 0, kButton.cx(), kButton.cy(), &why));
    EXPECT_NE(why.find("full-screen ad"), std::string::npos);
    // Nothing under the pointer, and outside the window.
    EXPECT_FALSE(Reaches(ad = Screen({}), -1, 10, 10, &why));
    EXPECT_NE(why.find("nothing at (10, 10)"), std::string::npos);
    EXPECT_FALSE(Reaches(ad, -1, 1300, 10, &why));
    EXPECT_NE(why.find("outside the window"), std::string::npos);
}

TEST(LayoutCheck, ButtonsNeedACaptionOrAnIconAndControlsTheWindow) {
    struct Case {
        const char* name;
        Drawn control;
        std::vector<std::string> keys;
    } cases[] = {
        {"captioned, inside", Control("/C/OK", kButton), {}},
        {"blank", Control("/C/Buy", kButton, false), {"caption|/C/Buy"}},
        {"a rounding point over the edge", Control("/C/Edge", {-1, 700, 100, 21}), {}},
        {"half off the right", Control("/C/Next", {1200, 300, 160, 60}), {"off-screen|/C/Next"}},
        {"below the window, blank", Control("/C/Low", {100, 700, 100, 60}, false), {"off-screen|/C/Low", "caption|/C/Low"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Keys(Screen({c.control})), c.keys) << c.name;
    // An unseen button (faded out, an invisible hit area) is not looked at.
    Drawn hidden = Control("/C/Hidden", {1200, 300, 160, 60}, false);
    hidden.visible = false;
    EXPECT_TRUE(Keys(Screen({hidden})).empty());
    // Sliders carry no caption.
    Drawn slider = Control("/C/Volume", kButton, false);
    slider.button = false;
    EXPECT_TRUE(Keys(Screen({slider})).empty());
}

TEST(LayoutCheck, TextsStayInTheirBoxAndTheWindowAndApart) {
    const Rect box{100, 100, 200, 40};
    struct Case {
        const char* name;
        std::vector<Drawn> texts;
        std::vector<std::string> keys;
    } cases[] = {
        {"inside", {Label("/C/A", box, {120, 105, 160, 30})}, {}},
        {"a little taller, as the writer allows", {Label("/C/A", box, {120, 96, 160, 48})}, {}},
        {"wider than its box", {Label("/C/A", box, {80, 105, 240, 30})}, {"overflow|/C/A"}},
        {"far taller", {Label("/C/A", box, {120, 70, 160, 100})}, {"overflow|/C/A"}},
        {"its box out of the window", {Label("/C/A", {1200, 10, 200, 40}, {1210, 15, 180, 30})}, {"off-window|/C/A"}},
        {"apart", {Label("/C/A", box, {120, 105, 160, 30}), Label("/C/B", {100, 140, 200, 40}, {120, 145, 160, 30})}, {}},
        {"touching edges only", {Label("/C/A", box, {120, 105, 160, 30}), Label("/C/B", {100, 140, 200, 40}, {120, 135, 160, 30})}, {}},
        {"running into each other",
         {Label("/C/Clock", box, {120, 105, 160, 30}), Label("/C/Waiting", {150, 110, 300, 40}, {160, 115, 280, 30})},
         {"overlap|/C/Clock|/C/Waiting"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Keys(Screen(c.texts)), c.keys) << c.name;

    // A panel drawn between them hides the lower text: not an overlap. A see-through one does not.
    std::vector<Drawn> hidden{Label("/C/Hud", box, {120, 105, 160, 30}), Picture("/C/Panel", {0, 0, 1280, 720}),
                              Label("/C/Panel/Title", box, {130, 110, 150, 25})};
    EXPECT_TRUE(Keys(Screen(hidden)).empty());
    hidden[1].visible = false;
    EXPECT_EQ(Keys(Screen(hidden)), std::vector<std::string>{"overlap|/C/Hud|/C/Panel/Title"});
    // A panel that hides only part of the overlap leaves the rest to be seen.
    hidden[1] = Picture("/C/Strip", {0, 0, 1280, 112});
    EXPECT_EQ(Keys(Screen(hidden)), std::vector<std::string>{"overlap|/C/Hud|/C/Panel/Title"});
}

TEST(LayoutCheck, NothingUnderAFullScreenAdIsChecked) {
    // Each screen has a fault of its own; under the ad a player sees none of them.
    struct Case {
        const char* name;
        std::vector<Drawn> items;
        std::string key;
    } cases[] = {
        {"texts running into each other",
         {Label("/C/Clock", {100, 100, 200, 40}, {120, 105, 160, 30}), Label("/C/Title", {150, 110, 300, 40}, {160, 115, 280, 30})},
         "overlap|/C/Clock|/C/Title"},
        {"a text wider than its box", {Label("/C/A", {100, 100, 200, 40}, {80, 105, 240, 30})}, "overflow|/C/A"},
        {"a text out of the window", {Label("/C/A", {1200, 10, 200, 40}, {1210, 15, 180, 30})}, "off-window|/C/A"},
        {"a blank button", {Control("/C/Buy", kButton, false)}, "caption|/C/Buy"},
        {"a button off the window", {Control("/C/Next", {1200, 300, 160, 60})}, "off-screen|/C/Next"},
        {"a panel over a button", {Control("/C/OK", kButton), Picture("/C/Counts", {400, 250, 600, 300})}, "covered|/C/OK|/C/Counts"},
    };
    for (const Case& c : cases) {
        LayoutScene s = Screen(c.items);
        EXPECT_EQ(Keys(s), std::vector<std::string>{c.key}) << c.name;
        s.fullscreenAd = true;
        EXPECT_TRUE(Keys(s).empty()) << c.name;
    }
}

TEST(LayoutCheck, EachDistinctFindingIsReportedOncePerRun) {
    LayoutReport report;
    LayoutScene s = Screen({Control("/C/Buy", kButton, false), Picture("/C/Panel", {400, 250, 600, 300})});
    EXPECT_EQ(report.Add(CheckLayout(s)).size(), 2u);
    s.items[0].rect.x += 3;  // the next frame: it moved a little
    EXPECT_TRUE(report.Add(CheckLayout(s)).empty());
    s.items.push_back(Control("/C/Other", {0, 0, 10, 10}, false));
    s.items.back().control = 2;
    EXPECT_EQ(report.Add(CheckLayout(s)).size(), 1u);
    EXPECT_EQ(report.distinct(), 3u);
}

// The window's laid-out UI as the check sees it: ownership of pictures and texts, icons, ads.
class DescribedWorld : public ::testing::Test {
   protected:
    World world;
    GameObject* canvas = nullptr;
    GameObject* Widget(const char* name, GameObject* parent, Vec3 offset, Vec3 size) {
        GameObject* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<UIRect>();
        r->anchor = "centre";
        r->offset = offset;
        r->size = size;
        return o;
    }
    void SetUp() override {
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    LayoutScene Describe(const AdsOverlay& ads = AdsOverlay()) {
        UiFrame ui;
        LayoutUi(world, 1280, 720, ui);
        return DescribeFrame(ui, ads, nullptr, nullptr, "screen");
    }
};

TEST_F(DescribedWorld, ChildrenBelongToTheirButtonAndAnIconCountsAsACaption) {
    GameObject* pause = Widget("Pause", canvas, Vec3(0), Vec3(80, 80, 0));
    pause->AddComponent<Image>();
    pause->AddComponent<Button>();
    GameObject* glyph = Widget("Glyph", pause, Vec3(0), Vec3(40, 40, 0));
    glyph->AddComponent<Image>()->sprite = "icon:coin";  // drawn in shapes: no icon font needed
    GameObject* blank = Widget("Blank", canvas, Vec3(300, 0, 0), Vec3(80, 80, 0));
    blank->AddComponent<Image>();
    blank->AddComponent<Button>();
    // A plain picture over the blank button's centre that belongs to no button.
    Widget("Sticker", canvas, Vec3(300, 0, 0), Vec3(20, 20, 0))->AddComponent<Image>();

    LayoutScene s = Describe();
    auto keys = Keys(s);
    EXPECT_EQ(keys, (std::vector<std::string>{"covered|/Canvas/Blank|/Canvas/Sticker", "caption|/Canvas/Blank"}));
    // The glyph is the pause button's: a press on it goes to the button.
    std::string why;
    int pauseIndex = -1;
    for (size_t i = 0; i < s.items.size(); ++i)
        if (s.items[i].path == "/Canvas/Pause" && s.items[i].kind == Drawn::Kind::Control) pauseIndex = static_cast<int>(i);
    ASSERT_GE(pauseIndex, 0);
    EXPECT_TRUE(Reaches(s, pauseIndex, 640, 360, &why)) << why;
}

TEST_F(DescribedWorld, AnInvisibleHitAreaIsNotABlankButton) {
    GameObject* tap = Widget("TapAnywhere", canvas, Vec3(0), Vec3(1280, 720, 0));
    tap->AddComponent<Image>()->color = {1, 1, 1, 0};
    tap->AddComponent<Button>();
    EXPECT_TRUE(Keys(Describe()).empty());
}

}  // namespace
}  // namespace tg::desktop
