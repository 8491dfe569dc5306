// The engine models the visual behaviours stand on: gradient evaluation, animator playback with
// its events and swings, the particle clock, materials, and the share intent stand-in.
#include "platform/engine/AndroidIntent.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Log.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tg {
namespace {

// The checks are not fatal, so one failure reports each channel that is off. Alpha defaults to 1,
// which makes a call with three numbers also a check that the colour is opaque.
void ExpectColor(const Color& c, float r, float g, float b, float a = 1.0f) {
    EXPECT_NEAR(c.r, r, 1e-5f);
    EXPECT_NEAR(c.g, g, 1e-5f);
    EXPECT_NEAR(c.b, b, 1e-5f);
    EXPECT_NEAR(c.a, a, 1e-5f);
}

// ---- gradient -----------------------------------------------------------------------------------

TEST(GradientTest, BlendsBetweenKeysAndHoldsBeyondTheEnds) {
    Gradient g;
    // Unsorted on purpose: keys are evaluated in time order.
    g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.25f}, {{0, 1, 0, 1}, 0.5f}};
    // Also out of order: sorted by time, alpha falls from 1 at 0 to 0 at 1, so the expected alpha
    // inside the range is 1 - t, whatever alpha the colour keys carry.
    g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    struct Case {
        float t;
        Color want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.375 lies halfway between red at 0.25 and green at 0.5, giving (0.5, 0.5, 0) with alpha
    // 0.625. Times outside the range read as the nearest end, and NaN reads as the start.
    const Case cases[] = {
        {0.0f, {1, 0, 0, 1}},       {0.25f, {1, 0, 0, 0.75f}}, {0.375f, {0.5f, 0.5f, 0, 0.625f}},
        {0.5f, {0, 1, 0, 0.5f}},    {0.75f, {0, 0.5f, 0.5f, 0.25f}}, {1.0f, {0, 0, 1, 0}},
        {-3.0f, {1, 0, 0, 1}},      {7.0f, {0, 0, 1, 0}},      {nan, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectColor(g.Evaluate(c.t), c.want.r, c.want.g, c.want.b, c.want.a);
    }
}

TEST(GradientTest, FixedModeFillsEachBandWithTheKeyThatEndsIt) {
    Gradient g;
    g.mode = GradientMode::Fixed;
    // A key's own time still belongs to the band it ends: 0.3 is red and 0.31 is already green.
    g.colorKeys = {{{1, 0, 0, 1}, 0.3f}, {{0, 1, 0, 1}, 0.6f}, {{0, 0, 1, 1}, 1.0f}};
    ExpectColor(g.Evaluate(0.1f), 1, 0, 0);
    ExpectColor(g.Evaluate(0.3f), 1, 0, 0);
    ExpectColor(g.Evaluate(0.31f), 0, 1, 0);
    ExpectColor(g.Evaluate(0.6f), 0, 1, 0);
    ExpectColor(g.Evaluate(0.9f), 0, 0, 1);
}

TEST(GradientTest, WithoutKeysIsOpaqueWhite) { ExpectColor(Gradient{}.Evaluate(0.4f), 1, 1, 1); }

TEST(GradientTest, TextRoundTripsAndBadTextChangesNothing) {
    Gradient g;
    g.colorKeys = {{{1, 0.8f, 0.1f, 1}, 0}, {{0.2f, 0.3f, 0.9f, 1}, 1}};
    // A single alpha key holds over the whole range, so alpha is 0.5 at any time and not just at
    // 0.2.
    g.alphaKeys = {{0.5f, 0.2f}};
    Gradient back;
    ASSERT_TRUE(ParseGradient(g.ToText(), back));
    ASSERT_EQ(back.colorKeys.size(), 2u);
    ASSERT_EQ(back.alphaKeys.size(), 1u);
    ExpectColor(back.Evaluate(0.5f), g.Evaluate(0.5f).r, g.Evaluate(0.5f).g, g.Evaluate(0.5f).b, 0.5f);
    // The third text begins with a complete key, so a parser that stored keys while reading would
    // leave one behind; the two keys of the copy must survive the failure.
    for (const char* bad : {"(1, 0, 0) @", "(1, 0, x) @ 0", "(1, 0, 0) @ 0 | 0.5", "(1, 0, 0) @ nan"}) {
        SCOPED_TRACE(bad);
        Gradient keep = g;
        EXPECT_FALSE(ParseGradient(bad, keep));
        EXPECT_EQ(keep.colorKeys.size(), 2u);
    }
}

// ---- a world with fixed frames ------------------------------------------------------------------

class Models : public ::testing::Test {
   protected:
    // The controller registry, the log and the Android state are shared by the whole process, so
    // the constructor resets them and the destructor clears what a test registered.
    World world;
    Models() {
        log::SetEcho(false);
        log::Clear();
        AnimatorControllers::Clear();
        android::Reset();
    }
    ~Models() override {
        AnimatorControllers::Clear();
        // A test's handler may capture its local variables by reference, so it must not stay
        // installed once the test has returned.
        android::SetActivityHandler(nullptr);
    }
    // The step can be overridden so that a test can pass several animation cycles in one long
    // frame.
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
};

// Counts the events an animation fires on its object.
class EventSink : public Component {
    TG_COMPONENT(EventSink)
    static void Describe(ClassBuilder<EventSink>& c) {
        // Animation events name their target as text, so these strings must match the names used
        // in the event lists below.
        c.Op("Hit", &EventSink::Hit);
        c.Op("Tag", &EventSink::Tag);
    }
    int hits = 0;
    std::string tags;
    void Hit() { ++hits; }
    // Appending instead of overwriting lets one string show both the argument and the number of
    // firings: \"sss\" is three.
    void Tag(std::string t) { tags += t; }
};

// Builds a state without events or a swing; tests that need those set the fields on the returned
// copy before registering it.
AnimatorStateDef State(const char* name, float length, bool loop, const char* speedParameter = "") {
    AnimatorStateDef s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    s.speedParameter = speedParameter;
    return s;
}

// ---- animator -----------------------------------------------------------------------------------

TEST_F(Models, StateTimeRunsAtTheStateSpeedTimesItsParameter) {
    AnimatorControllers::Register("Sweep", {{{"Base Layer", {State("Sweep", 2.0f, true, "Speed")}}}});
    auto* a = world.CreateObject("Wiper")->AddComponent<Animator>();
    a->controller = "Sweep";
    struct Case {
        float speedParam, want;  // normalised time after 1 s
    };
    // The state lasts 2 s, so a parameter of 0.5 gives 1 s x 0.5 / 2 s = 0.25. A negative
    // parameter holds the state at its start instead of running it backwards.
    for (Case c : {Case{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 0.5f}, {1.5f, 0.75f}, {-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.speedParam);
        // Restarting at 0 keeps the time reached in the previous case out of this one.
        a->Play("Sweep", 0, 0.0f);
        a->SetFloat("Speed", c.speedParam);
        Frames(60);
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.want, 1e-3f);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Sweep"));
    }
    // The whole part counts completed loops; the scaled clock drives it.
    a->Play("Sweep", 0, 0.0f);
    a->SetFloat("Speed", 1.0f);
    // 300 frames are 5 s of a 2 s loop: two whole loops and a half, read as 2.5.
    Frames(300);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-3f);
    world.SetTimeScale(0);
    Frames(60);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-3f);
}

TEST_F(Models, PlayOnEveryLayerAndCrossFadeReportsTheTransition) {
    AnimatorControllerDef def;
    def.layers = {{"Base Layer", {State("Idle", 1, true), State("Left Anim", 1, true)}},
                  {"Overlay", {State("Idle", 1, true), State("Left Anim", 1, true)}}};
    AnimatorControllers::Register("Two", def);
    auto* a = world.CreateObject("A")->AddComponent<Animator>();
    a->controller = "Two";
    // Half a second of playback first, so the zero times checked after Play show a real restart.
    Frames(30);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "Idle");
    // Layer -1 addresses both layers at once, while the next Play with layer 1 leaves layer 0
    // alone.
    a->Play("Left Anim", -1, 0.0f);
    for (int layer : {0, 1}) {
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(layer).name, "Left Anim");
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(layer).normalizedTime, 0.0f);
    }
    a->Play("Idle", 1, 0.5f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Left Anim");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f);

    // The states last 1 s, so a fade of 0.25 is the same in seconds and in cycles. Six frames (0.1
    // s) are inside it and eighteen (0.3 s) are past it.
    a->CrossFade("Idle", 0.25f, 0);
    Frames(6);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Left Anim");  // the state it leaves
    EXPECT_FALSE(a->IsInTransition(1));
    Frames(12);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    // The new state's clock runs from the start of the fade and not from its end, so it stands at
    // 0.3 and not at 0.05.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 0.02f);

    // Unknown states and layers change nothing but the recorded name; bad layers read as empty.
    a->Play("NoSuchState", -1, 0.0f);
    EXPECT_EQ(a->state, "NoSuchState");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(7).name, "");
    EXPECT_FALSE(a->IsInTransition(-1));
}

TEST_F(Models, EventsFireOncePerCyclePassedOnTheirObject) {
    AnimatorStateDef loop = State("Loop", 1.0f, true);
    loop.events = {{0.0f, "Tag", Arg::String("s")}, {0.5f, "Hit", Arg::None()}};
    AnimatorStateDef once = State("Once", 1.0f, false);
    once.events = {{0.5f, "Hit", Arg::None()}};
    AnimatorControllers::Register("Events", {{{"Base Layer", {loop, once}}}});
    GameObject* o = world.CreateObject("Door");
    auto* sink = o->AddComponent<EventSink>();
    auto* a = o->AddComponent<Animator>();
    a->controller = "Events";
    Frames(1);
    EXPECT_EQ(sink->tags, "s");  // an event at the very start fires when the state starts
    // With the first frame this makes 156 frames or 2.6 s: Hit fires at 0.5, 1.5 and 2.5, Tag at
    // 0, 1 and 2.
    Frames(155);                 // 2.6 cycles
    EXPECT_EQ(sink->hits, 3);
    EXPECT_EQ(sink->tags, "sss");
    // A long frame passes several cycles; each event fires once per cycle.
    Frames(1, 2.0);
    // The clock jumps from 2.6 to 4.6 and passes 3.5 and 4.5, which adds two hits to the three.
    EXPECT_EQ(sink->hits, 5);
    // A state that does not loop fires once.
    a->Play("Once", 0, 0.0f);
    sink->hits = 0;
    // Four seconds, in which a looping state would have fired four times.
    Frames(240);
    EXPECT_EQ(sink->hits, 1);
    // Disabled it stands still; enabled again it starts over in its default state.
    a->SetEnabled(false);
    Frames(60);
    a->SetEnabled(true);
    // The default is the first state listed for the layer, not Once, which was playing when the
    // animator was disabled.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Loop");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

// An event may switch its own animator to another controller: the rest of that frame follows the
// new controller, and nothing reads the old one's states.
class Switcher : public Component {
    TG_COMPONENT(Switcher)
    static void Describe(ClassBuilder<Switcher>& c) { c.Op("Switch", &Switcher::Switch); }
    // Runs from inside the animator's own update, so the controller changes while that update is
    // still under way.
    void Switch() { gameObject()->GetComponent<Animator>()->controller = "Small"; }
};

TEST_F(Models, AnEventThatSwitchesTheControllerIsSafe) {
    AnimatorStateDef s = State("Big", 1.0f, true);
    s.events = {{0.1f, "Switch", Arg::None()}};
    AnimatorControllerDef big;
    // Big has two layers and plays the second state of its first one, while Small has a single
    // layer with a single state. A layer or state index carried over from Big would point outside
    // Small.
    big.layers = {{"A", {State("X", 1, true), s}}, {"B", {State("Y", 1, true)}}};
    AnimatorControllers::Register("Big", big);
    AnimatorControllers::Register("Small", {{{"Base Layer", {State("Only", 1, true)}}}});
    GameObject* o = world.CreateObject("A");
    o->AddComponent<Switcher>();
    auto* a = o->AddComponent<Animator>();
    a->controller = "Big";
    a->Play("Big", 0, 0.0f);
    // The event at 0.1 s comes about six frames in, so the remaining frames already play the new
    // controller.
    Frames(10);
    EXPECT_EQ(a->controller, "Small");
    EXPECT_EQ(a->layerCount(), 1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Only");
}

TEST_F(Models, UnregisteredControllerKeepsOnlyItsParameters) {
    auto* a = world.CreateObject("Offer")->AddComponent<Animator>();
    // This name is never registered and the fixture has emptied the registry, so there are no
    // layers. Play still records the state name, and the parameter keeps its value.
    a->controller = "TimerButton";
    a->SetFloat("Speed", 1.5f);
    a->Play("TimerButtonAnimationIn");
    Frames(10);
    EXPECT_EQ(a->state, "TimerButtonAnimationIn");
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_EQ(a->layerCount(), 0);
}

TEST_F(Models, SwingTurnsTheObjectFromItsRestPoseAndBack) {
    AnimatorStateDef s = State("Sweep", 1.0f, true);
    s.rotates = true;
    s.axis = Vec3(0, 0, 1);
    s.toDeg = 90;
    // With pingPong the swing goes out in the first half of the cycle and back in the second: 90
    // degrees after 30 frames, 0 after 60.
    s.pingPong = true;
    AnimatorControllers::Register("Swing", {{{"Base Layer", {s}}}});
    GameObject* o = world.CreateObject("Wiper");
    // The rest pose is turned on purpose and set before the animator is added, so a swing that
    // replaced the pose instead of adding to it would show up.
    o->transform().localRotation = FromEulerDeg(Vec3(0, 30, 0));
    auto* a = o->AddComponent<Animator>();
    a->controller = "Swing";
    auto angleFromRest = [&] {
        // Removing the rest rotation leaves the swing alone, so the angle reads 0 at rest.
        Quat d = glm::inverse(FromEulerDeg(Vec3(0, 30, 0))) * o->transform().localRotation;
        return glm::degrees(glm::angle(d));
    };
    Frames(30);
    EXPECT_NEAR(angleFromRest(), 90.0f, 0.5f);
    Frames(30);
    EXPECT_NEAR(angleFromRest(), 0.0f, 0.5f);  // a completed cycle rests where it began
}

// ---- particles, materials -----------------------------------------------------------------------

TEST_F(Models, ParticleClockLoopsOrStopsAtItsEnd) {
    GameObject* o = world.CreateObject("Fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    EXPECT_TRUE(ps->isPlaying);
    // 1.5 s on a 1 s clock wraps round to 0.5.
    Frames(90);
    EXPECT_NEAR(ps->time, 0.5f, 1e-3f);
    ps->loop = false;
    // Another second from 0.5 would reach 1.5; without looping the clock stops at the duration and
    // stays there.
    Frames(60);
    EXPECT_FALSE(ps->isPlaying);
    EXPECT_FLOAT_EQ(ps->time, 1.0f);
    ps->Play();
    EXPECT_FLOAT_EQ(ps->time, 0.0f);
    // Switched off and on it starts over.
    Frames(30);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_FLOAT_EQ(ps->time, 0.0f);
    // Looping is still off here, so a system without length ends instead of running on.
    ps->duration = 0.0f;
    Frames(2);
    EXPECT_FALSE(ps->isPlaying);
}

TEST_F(Models, TheDrawnColourIsTheMaterialsOnceItHasOne) {
    auto* r = world.CreateObject("Body")->AddComponent<MeshRenderer>();
    r->color = {0.2f, 0.3f, 0.4f, 1};
    ExpectColor(r->MainColor(), 0.2f, 0.3f, 0.4f);
    // The first call to material() creates the material. Setting another property must not change
    // the main colour, which is read from _Color.
    r->material().SetColor("_TintColor", {1, 0, 0, 1});
    ExpectColor(r->MainColor(), 0.2f, 0.3f, 0.4f);  // the material starts in the renderer's colour
    r->material().SetColor("_Color", {0, 1, 0, 1});
    ExpectColor(r->MainColor(), 0, 1, 0);
    // The calls to material() above share one material; they do not add a new one each time.
    EXPECT_EQ(r->materials.size(), 1u);
}

// ---- the share intent ---------------------------------------------------------------------------

TEST_F(Models, StartedChooserIsRecordedLoggedAndHandedOn) {
    using android::Intent;
    std::string seen;
    // The handler receives the chooser, so the shared text has to be read from the intent wrapped
    // inside it, and a missing target gives an empty text.
    android::SetActivityHandler([&](const Intent& i) { seen = i.target() ? i.target()->extra(Intent::GetStatic("EXTRA_TEXT")) : ""; });
    Intent send;
    send.setAction(Intent::GetStatic("ACTION_SEND")).setType("text/plain").putExtra(Intent::GetStatic("EXTRA_TEXT"), "hi");
    android::currentActivity().startActivity(Intent::createChooser(send, "Share Via"));
    ASSERT_EQ(android::StartedActivities().size(), 1u);
    const Intent& chooser = android::StartedActivities()[0];
    EXPECT_EQ(chooser.action(), "android.intent.action.CHOOSER");
    EXPECT_EQ(chooser.extra("android.intent.extra.TITLE"), "Share Via");
    ASSERT_NE(chooser.target(), nullptr);
    EXPECT_EQ(chooser.target()->action(), "android.intent.action.SEND");
    EXPECT_EQ(chooser.target()->type(), "text/plain");
    EXPECT_EQ(seen, "hi");
    EXPECT_EQ(Intent::GetStatic("NO_SUCH_CONSTANT"), "");
    int lines = 0;
    // The comparison yields 0 or 1, so the sum counts the log lines that mention the call.
    for (const LogLine& l : log::Lines()) lines += l.text.find("startActivity") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace tg
