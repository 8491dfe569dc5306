// Where presses go: ads first, then the driving buttons, the game's controls, and the view.
#include "frontend/desktop/Pointer.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/engine/Device.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg::desktop {
namespace {

// Two buttons side by side and a slider below them, on a 1280 x 720 window.
class Pointers : public ::testing::Test {
   protected:
    World world;
    adsdk::SimulatedAdNetwork net;
    Button* left = nullptr;
    Button* right = nullptr;
    Slider* slider = nullptr;
    UiFrame ui;
    AdsOverlay ads;
    PointerRouter router;

    GameObject* Widget(const char* name, GameObject* parent, Vec3 offset, Vec3 size) {
        GameObject* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<UIRect>();
        r->offset = offset;
        r->size = size;
        return o;
    }
    void SetUp() override {
        Device::Reset();
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        left = Widget("Left", canvas, Vec3(-150, 0, 0), Vec3(200, 80, 0))->AddComponent<Button>();
        right = Widget("Right", canvas, Vec3(150, 0, 0), Vec3(200, 80, 0))->AddComponent<Button>();
        slider = Widget("Slider", canvas, Vec3(0, -150, 0), Vec3(400, 40, 0))->AddComponent<Slider>();
        Relayout();
    }
    void Relayout() {
        LayoutUi(world, 1280, 720, ui);
        ads.Layout(net, 1280, 720);
    }
    PointerRouter::Context Ctx(TouchControls* touch = nullptr) { return {ui, ads, net, touch}; }
};

TEST_F(Pointers, AClickIsAPressAndAReleaseOnTheSameUsableButton) {
    // The left button spans x 390..590, y 320..400.
    router.Down(Ctx(), 490, 360, kMouse);
    EXPECT_EQ(router.held(), left);
    EXPECT_TRUE(router.Up(Ctx(), 495, 365, kMouse));
    EXPECT_EQ(left->pressCount, 1);
    // Released over the other button: nothing.
    router.Down(Ctx(), 490, 360, kMouse);
    EXPECT_FALSE(router.Up(Ctx(), 790, 360, kMouse));
    // The button stopped being usable while held: nothing.
    router.Down(Ctx(), 490, 360, kMouse);
    left->interactable = false;
    Relayout();
    EXPECT_FALSE(router.Up(Ctx(), 490, 360, kMouse));
    // Destroyed while held: the reference empties, the release does nothing.
    router.Down(Ctx(), 790, 360, kMouse);
    world.Destroy(right->gameObject());
    world.Frame(1.0 / 60);
    Relayout();
    EXPECT_FALSE(router.Up(Ctx(), 790, 360, kMouse));
    EXPECT_EQ(left->pressCount, 1);
}

TEST_F(Pointers, SlidersFollowAndEmptySpaceDragsTheView) {
    // The slider spans x 440..840 at y 490..530; its knob travels 458..822.
    router.Down(Ctx(), 458, 510, kMouse);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    router.Move(Ctx(), 640, 600, 182, 90, kMouse);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-3);
    router.Up(Ctx(), 640, 600, kMouse);
    EXPECT_TRUE(Device::GetAxis("Mouse X") == 0.0f);

    router.Down(Ctx(), 100, 100, kMouse);
    EXPECT_TRUE(router.dragging());
    EXPECT_TRUE(Device::State().pointerDown);
    router.Move(Ctx(), 130, 90, 30, -10, kMouse);
    EXPECT_FLOAT_EQ(Device::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Device::GetAxis("Mouse Y"), 1.0f);  // up is positive
    router.Up(Ctx(), 130, 90, kMouse);
    EXPECT_FALSE(Device::State().pointerDown);
}

TEST_F(Pointers, TouchButtonsTakeTheirFingersAndAFullScreenAdTakesEverything) {
    TouchControls touch;
    touch.Layout(1280, 720);
    const Rect gas = touch.rect(TouchControls::Throttle);
    router.Down(Ctx(&touch), gas.cx(), gas.cy(), 7);
    // A second finger on a game button while the first holds the pedal.
    router.Down(Ctx(&touch), 490, 360, 8);
    EXPECT_TRUE(touch.Held(TouchControls::Throttle));
    EXPECT_TRUE(router.Up(Ctx(&touch), 490, 360, 8));
    EXPECT_EQ(left->pressCount, 1);
    router.Up(Ctx(&touch), gas.cx(), gas.cy(), 7);
    EXPECT_FALSE(touch.Held(TouchControls::Throttle));

    for (adsdk::Slot s : adsdk::kAllSlots) net.SetFill(s, true);
    net.Initialize("app", "key");
    net.LoadInterstitial("inter");
    for (double t = 0.1; t < 2; t += 0.1) net.Tick(t);
    net.ShowInterstitial("inter");
    ASSERT_TRUE(net.FullscreenUp());
    Relayout();
    router.Down(Ctx(), 490, 360, kMouse);  // the button is under the ad
    EXPECT_FALSE(router.Up(Ctx(), 490, 360, kMouse));
    EXPECT_EQ(left->pressCount, 1);
    const Rect close = ads.fullscreen()->close;
    router.Down(Ctx(), close.cx(), close.cy(), kMouse);
    router.Up(Ctx(), close.cx(), close.cy(), kMouse);
    EXPECT_FALSE(net.FullscreenUp());
}

}  // namespace
}  // namespace tg::desktop
