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

TEST_F(UiWorld, AButtonDrawsItsOwnCaptionWhateverTextsLieBelowIt) {
    // A tile with a number caption, a status line along its bottom and a nested button with its
    // own text (the shapes of the level tiles and the buy button with its unlock offer).
    button->label = "BUY";
    button->gameObject()->GetComponent<UIRect>()->size = Vec3(200, 100, 0);
    GameObject* status = Widget("Status", button->gameObject(), "bottom-centre", Vec3(0, 15, 0), Vec3(180, 30, 0));
    status->AddComponent<Text>()->text = "DONE";
    GameObject* unlock = Widget("Unlock", button->gameObject(), "top-centre", Vec3(0, 40, 0), Vec3(160, 40, 0));
    unlock->AddComponent<Image>();
    unlock->AddComponent<Button>()->label = "3 VIDEOS";
    Widget("Count", unlock, "middle-right", Vec3(-20, 0, 0), Vec3(40, 40, 0))->AddComponent<Text>()->text = "0";
    UiFrame f = Layout();
    const UiItem* buy = nullptr;
    const UiItem* video = nullptr;
    for (const UiItem& it : f.items)
        if (it.kind == UiItem::Kind::Button) (it.button == button ? buy : video) = &it;
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(buy->ownCaption);
    EXPECT_TRUE(video->ownCaption);
    // The status line takes the bottom of the tile (the fixture's centred text takes nothing); the
    // count takes the right of the offer.
    EXPECT_FLOAT_EQ(buy->captionRect.y, buy->rect.y);
    EXPECT_FLOAT_EQ(buy->captionRect.y + buy->captionRect.h, buy->rect.y + buy->rect.h - 30);
    EXPECT_FLOAT_EQ(video->captionRect.x + video->captionRect.w, video->rect.x + video->rect.w - 40);
    // A button without a label shows no caption of its own.
    button->label.clear();
    f = Layout();
    for (const UiItem& it : f.items)
        if (it.kind == UiItem::Kind::Button && it.button == button) {
            EXPECT_FALSE(it.ownCaption);
        }
}

TEST_F(UiWorld, APanelThatSortsOnItsOwnDrawsUnderTheScreensAfterIt) {
    // The game keeps a panel shown under a later screen: it draws first and takes no clicks meant
    // for the screen on top, wherever it sits in the tree.
    GameObject* later = Widget("Later", canvas, "centre", Vec3(0), Vec3(700, 500, 0));
    later->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    GameObject* next = Widget("Next", later, "centre", Vec3(0, 40, 0), Vec3(200, 60, 0));
    next->AddComponent<Image>();
    Button* nextButton = next->AddComponent<Button>();
    GameObject* kept = Widget("Kept", canvas, "centre", Vec3(0), Vec3(600, 400, 0));
    kept->AddComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    const UiItem* hit = At(640, 320);
    EXPECT_EQ(hit, nullptr);  // drawn last, the kept panel covers the button
    auto* layer = kept->AddComponent<Canvas>();
    layer->overrideSorting = true;
    layer->sortingOrder = -1;
    hit = At(640, 320);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->button, nextButton);
    EXPECT_EQ(frame_.items.front().object, kept);
    // Without its own sorting, a canvas inside a tree draws with the tree.
    layer->overrideSorting = false;
    EXPECT_EQ(At(640, 320), nullptr);
}

TEST(UiAdSlots, CentredPanelsMoveClearOfEveryAdSlotAtEveryWindowShape) {
    struct Case {
        float w, h;
    } sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}};
    for (const Case& c : sizes) {
        World world;
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto* r = canvas->AddComponent<UIRect>();
        r->anchor = "stretch";
        r->size = Vec3(0);
        GameObject* panel = world.CreateObject("Panel", canvas);
        auto* pr = panel->AddComponent<UIRect>();
        pr->size = Vec3(720, 420, 0);
        panel->AddComponent<Image>();
        GameObject* ok = world.CreateObject("OK", panel);
        auto* okr = ok->AddComponent<UIRect>();
        okr->anchor = "bottom-centre";
        okr->offset = Vec3(0, 50, 0);
        okr->size = Vec3(200, 60, 0);
        ok->AddComponent<Button>();
        UiFrame f;
        LayoutUi(world, c.w, c.h, f);
        const UiNode* p = FindNode(f, "Panel");
        const UiNode* b = FindNode(f, "OK");
        ASSERT_NE(p, nullptr);
        ASSERT_NE(b, nullptr);
        for (const Rect& a : AdSafeAreas(c.w, c.h)) {
            EXPECT_FALSE(Overlaps(p->rect, a)) << c.w << "x" << c.h;
            EXPECT_FALSE(Overlaps(b->rect, a)) << c.w << "x" << c.h;
        }
        EXPECT_GE(p->rect.x, 0) << c.w << "x" << c.h;
        EXPECT_LE(p->rect.x + p->rect.w, c.w) << c.w << "x" << c.h;
        // Its children follow it.
        EXPECT_FLOAT_EQ(b->rect.cx(), p->rect.cx());
    }
    // A panel too large to clear the slots stays centred rather than leaving the window.
    World world;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* huge = world.CreateObject("Huge", canvas);
    huge->AddComponent<UIRect>()->size = Vec3(1200, 700, 0);
    UiFrame f;
    LayoutUi(world, 1280, 720, f);
    EXPECT_FLOAT_EQ(FindNode(f, "Huge")->rect.x, 40);
}

}  // namespace
}  // namespace tg::desktop
