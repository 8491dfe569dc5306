// Keys, pads and touch buttons becoming drive inputs; Esc as the level's pause.
#include "frontend/desktop/Input.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg::desktop {
namespace {

// Feeds hand-built SDL events, finger positions and a small UI world into the input code and
// checks the drive inputs and one-shot actions that come out. Controls remembers held keys and
// axes between events, and Current merges them into one DriveInput. TouchControls does the same
// for fingers, but its buttons have to be placed by Layout first. The pause test works on a
// UiFrame, which LayoutUi must refill after a button changes.
SDL_Event Key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(KeyBindings, ParseReplacesNamedActionsAndReportsBadLines) {
    std::vector<std::string> errors;
    KeyBindings k = KeyBindings::Parse("# my keys\nthrottle = I \"Keypad 8\"\nfly = Q\nbrake = NoSuchKey\nleft =\nright J\n", &errors);
    EXPECT_TRUE(k.Matches(Action::Throttle, SDL_SCANCODE_I));
    EXPECT_TRUE(k.Matches(Action::Throttle, SDL_SCANCODE_KP_8));
    // Binding an action replaces its default keys instead of adding to them.
    EXPECT_FALSE(k.Matches(Action::Throttle, SDL_SCANCODE_W));
    // Lines that failed keep the defaults.
    EXPECT_TRUE(k.Matches(Action::Brake, SDL_SCANCODE_S));
    EXPECT_TRUE(k.Matches(Action::Left, SDL_SCANCODE_A));
    EXPECT_TRUE(k.Matches(Action::Right, SDL_SCANCODE_D));
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("line 3"), std::string::npos);
    EXPECT_NE(errors[0].find("fly"), std::string::npos);
    EXPECT_NE(errors[1].find("NoSuchKey"), std::string::npos);
}

TEST(Controls, KeysPadsAndTouchMerge) {
    Controls c;
    c.OnEvent(Key(SDL_SCANCODE_W, true), nullptr);
    c.OnEvent(Key(SDL_SCANCODE_LEFT, true), nullptr);
    c.OnEvent(Key(SDL_SCANCODE_SPACE, true), nullptr);
    DriveInput d = c.Current(false);
    EXPECT_EQ(d.throttle, 1);
    EXPECT_EQ(d.steer, -1);
    EXPECT_TRUE(d.handbrake);
    EXPECT_FALSE(d.nitro);
    // Both steering keys cancel; the pad's trigger adds brake.
    c.OnEvent(Key(SDL_SCANCODE_D, true), nullptr);
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERAXISMOTION;
    pad.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    // The largest value a signed 16-bit axis can hold, which maps to a full brake of 1.
    pad.caxis.value = 32767;
    c.OnEvent(pad, nullptr);
    d = c.Current(false);
    EXPECT_EQ(d.steer, 0);
    EXPECT_EQ(d.brake, 1);
    c.ReleaseAll();
    EXPECT_EQ(c.Current(false).throttle, 0);
    // Auto-accelerate drives on until the player brakes.
    EXPECT_EQ(c.Current(true).throttle, 1);
    c.OnEvent(Key(SDL_SCANCODE_DOWN, true), nullptr);
    // The brake suppresses the automatic throttle even though no throttle key was touched.
    EXPECT_EQ(c.Current(true).throttle, 0);
}

TEST(Controls, PauseAndHornFireOncePerPress) {
    Controls c;
    Action fired{};
    EXPECT_TRUE(c.OnEvent(Key(SDL_SCANCODE_ESCAPE, true), &fired));
    EXPECT_EQ(fired, Action::Pause);
    // Key repeat must not fire again, or holding Esc would flip between pause and resume.
    EXPECT_FALSE(c.OnEvent(Key(SDL_SCANCODE_ESCAPE, true, /*repeat=*/true), &fired));
    EXPECT_FALSE(c.OnEvent(Key(SDL_SCANCODE_ESCAPE, false), &fired));
    EXPECT_TRUE(c.OnEvent(Key(SDL_SCANCODE_H, true), &fired));
    EXPECT_EQ(fired, Action::Horn);
    // The horn reports both ways: one action for the press, and a held state that lasts while the
    // key is down.
    EXPECT_TRUE(c.hornHeld());
}

// The level's pause button, and the resume button of the pause panel.
class Op : public Component {
    TG_COMPONENT(Op)
    static void Describe(ClassBuilder<Op>& c) {
        // A button's onClick entry refers to the method by this string, so the spelling here and
        // in the entry must agree.
        c.Op("PuseMethod", &Op::Pause);
        c.Op("ResumeButton", &Op::Resume);
    }
    int pauses = 0, resumes = 0;
    void Pause() { ++pauses; }
    void Resume() { ++resumes; }
};

TEST(PauseKey, PressesThePauseButtonOnScreenElseResume) {
    World w;
    Op* op = w.CreateObject("GameController")->AddComponent<Op>();
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto button = [&](const char* name, const char* opName) {
        GameObject* o = w.CreateObject(name, canvas);
        auto* b = o->AddComponent<Button>();
        b->onClick.push_back({op, opName, Arg::None(), false});
        return b;
    };
    Button* pause = button("Pause", "PuseMethod");
    Button* resume = button("Resume", "ResumeButton");
    // With the resume button inactive, the first press can reach the pause button alone.
    resume->gameObject()->SetActive(false);
    UiFrame f;
    LayoutUi(w, 1280, 720, f);
    EXPECT_TRUE(PressPauseOrResume(f));
    EXPECT_EQ(op->pauses, 1);
    pause->gameObject()->SetActive(false);
    resume->gameObject()->SetActive(true);
    // The frame holds the earlier layout, so the swap of active buttons counts after this call.
    LayoutUi(w, 1280, 720, f);
    EXPECT_TRUE(PressPauseOrResume(f));
    EXPECT_EQ(op->resumes, 1);
    resume->interactable = false;
    LayoutUi(w, 1280, 720, f);
    EXPECT_FALSE(PressPauseOrResume(f));
    // One pause and one resume so far: the refused press ran neither method.
    EXPECT_EQ(op->pauses + op->resumes, 2);
}

TEST(TouchControls, FingersHoldTheirButtons) {
    TouchControls t;
    t.Layout(1280, 720);
    const Rect gas = t.rect(TouchControls::Throttle), left = t.rect(TouchControls::SteerLeft);
    EXPECT_GT(gas.x, 640);
    EXPECT_LT(left.x, 640);
    EXPECT_TRUE(t.FingerDown(1, gas.cx(), gas.cy()));
    EXPECT_TRUE(t.FingerDown(2, left.cx(), left.cy()));
    // This point is on no button, so the finger is not taken and the caller may use the press
    // elsewhere.
    EXPECT_FALSE(t.FingerDown(3, 640, 100));
    DriveInput d = t.Input();
    EXPECT_EQ(d.throttle, 1);
    EXPECT_EQ(d.steer, -1);
    // Sliding onto the neighbour switches to it.
    const Rect right = t.rect(TouchControls::SteerRight);
    // Finger 2 keeps its id while it slides, so steering goes from -1 to 1 without a new press.
    EXPECT_TRUE(t.FingerMove(2, right.cx(), right.cy()));
    EXPECT_EQ(t.Input().steer, 1);
    EXPECT_TRUE(t.FingerUp(1));
    // The first lift already let go of finger 1, so a second one finds nothing to release.
    EXPECT_FALSE(t.FingerUp(1));
    EXPECT_EQ(t.Input().throttle, 0);
    // Beside the minimap, not over it.
    Rect map{20, 480, 220, 220};
    t.Layout(1280, 720, nullptr, &map);
    // The map covers x 20 to 240, so the left button has to start at 240 or further right.
    EXPECT_GE(t.rect(TouchControls::SteerLeft).x, map.x + map.w);
}

}  // namespace
}  // namespace tg::desktop
