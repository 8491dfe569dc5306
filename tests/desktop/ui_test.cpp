// The game's UI on the window: placement by anchor, draw order, and where a click lands.
#include "frontend/desktop/UiLayout.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg::desktop {
namespace {

TEST(UiPlacement, AnchorsPutTheWidgetCentreAtTheAnchorPlusOffset) {
    const Rect screen{0, 0, 1280, 720};
    struct Case {
        const char* anchor;
        Vec3 offset;
        Rect expected;
    } cases[] = {
        {"top-left", {90, -30, 0}, {20, 15, 140, 30}},
        {"top-centre", {-40, -40, 0}, {530, 25, 140, 30}},
        {"top-right", {-90, -30, 0}, {1120, 15, 140, 30}},
        {"middle-left", {90, 0, 0}, {20, 345, 140, 30}},
        {"centre", {0, 0, 0}, {570, 345, 140, 30}},
        {"middle-right", {-90, 20, 0}, {1120, 325, 140, 30}},
        {"bottom-left", {90, 30, 0}, {20, 675, 140, 30}},
        {"bottom-centre", {0, 30, 0}, {570, 675, 140, 30}},
        {"bottom-right", {-90, 30, 0}, {1120, 675, 140, 30}},
        {"no-such-anchor", {0, 0, 0}, {570, 345, 140, 30}},
    };
    for (const auto& c : cases) {
        Rect r = PlaceRect(screen, c.anchor, c.offset, Vec3(140, 30, 0), 1.0f);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.anchor;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.anchor;
        EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.anchor;
        EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.anchor;
    }
}

TEST(UiPlacement, StretchKeepsMarginsAndScaleFollowsTheWindow) {
    Rect r = PlaceRect(Rect{0, 0, 1280, 720}, "stretch", Vec3(0), Vec3(10, 20, 0), 1.0f);
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.w, 1260);
    EXPECT_FLOAT_EQ(r.h, 680);
    EXPECT_FLOAT_EQ(UiScale(1280, 720), 1.0f);
    EXPECT_FLOAT_EQ(UiScale(2560, 1440), 2.0f);
    // A wide window meets a tall one half way.
    EXPECT_NEAR(UiScale(2560, 720), std::sqrt(2.0f), 1e-5);
    // Flush placement for ads: a banner sits on the bottom edge.
    Rect b = PlaceInside(Rect{0, 0, 1280, 720}, "bottom-centre", Vec3(320, 50, 0), 1.0f);
    EXPECT_FLOAT_EQ(b.x, 480);
    EXPECT_FLOAT_EQ(b.y, 670);
}

// A canvas with a panel, a button on it, a caption inside the button and a slider.
class UiWorld : public ::testing::Test {
   protected:
    World world;
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;

    GameObject* Widget(const char* name, GameObject* parent, const char* anchor, Vec3 offset, Vec3 size) {
        GameObject* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<UIRect>();
        r->anchor = anchor;
        r->offset = offset;
        r->size = size;
        return o;
    }
    void SetUp() override {
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        panel = Widget("Panel", canvas, "centre", Vec3(0), Vec3(600, 400, 0));
        panel->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.9f};
        GameObject* b = Widget("OK", panel, "bottom-centre", Vec3(0, 50, 0), Vec3(200, 60, 0));
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        GameObject* caption = Widget("Caption", b, "centre", Vec3(0), Vec3(180, 40, 0));
        caption->AddComponent<Text>()->text = "OK";
        GameObject* s = Widget("Volume", panel, "centre", Vec3(0, 60, 0), Vec3(300, 40, 0));
        slider = s->AddComponent<Slider>();
    }
    UiFrame Layout() {
        UiFrame f;
        LayoutUi(world, 1280, 720, f);
        return f;
    }
    const UiItem* At(float x, float y) {
        frame_ = Layout();
        return HitTest(frame_, x, y);
    }
    UiFrame frame_;
};

TEST_F(UiWorld, ClicksReachTheTopmostUsableControl) {
    // The button spans x 540..740, y 480..540 (its panel, 600 x 400, is centred).
    const UiItem* hit = At(640, 510);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->button, button);
    // Its caption sits on top of it and passes the click on.
    hit = At(560, 500);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->button, button);
    hit = At(640, 300);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->slider, slider);
    // The panel's picture stops clicks from reaching what is behind it; outside, nothing.
    EXPECT_EQ(At(400, 200), nullptr);
    EXPECT_EQ(At(100, 100), nullptr);
}

TEST_F(UiWorld, UnusableControlsTakeNoClicks) {
    button->interactable = false;
    EXPECT_EQ(At(640, 510), nullptr);
    button->interactable = true;
    button->gameObject()->SetActive(false);
    EXPECT_EQ(At(640, 510), nullptr);
    button->gameObject()->SetActive(true);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_EQ(At(640, 510), nullptr);
    group->interactable = true;
    group->alpha = 0.5f;
    const UiItem* hit = At(640, 510);
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->alpha, 0.5f);
    panel->SetActive(false);
    EXPECT_TRUE(Layout().items.empty());
}

TEST_F(UiWorld, CanvasesDrawBySortingOrder) {
    GameObject* top = world.CreateObject("Overlay");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* cover = Widget("Cover", top, "stretch", Vec3(0), Vec3(0));
    cover->AddComponent<Image>()->color = {0, 0, 0, 1};
    // Created first but sorted above the main canvas: it covers the button.
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    top->GetComponent<Canvas>()->sortingOrder = 2;
    EXPECT_EQ(At(640, 510), nullptr);
    top->GetComponent<Canvas>()->sortingOrder = 0;
    ASSERT_NE(At(640, 510), nullptr);
    // A clear full-screen picture lets clicks through.
    top->GetComponent<Canvas>()->sortingOrder = 2;
    cover->GetComponent<Image>()->color = {0, 0, 0, 0};
    EXPECT_NE(At(640, 510), nullptr);
}

}  // namespace
}  // namespace tg::desktop
