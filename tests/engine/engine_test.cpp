// The runtime semantics the game's components rely on.
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tg {
namespace {

// Probe appends here from every hook. It is global, so entries outlast the World that made them:
// SetUp empties it before each test, and tests clear it again to look at one step alone.
std::vector<std::string> g_trace;

// Records its lifecycle and scheduled calls into g_trace, prefixed with its object's name.
class Probe : public Component {
    TG_COMPONENT(Probe)
    static void Describe(ClassBuilder<Probe>& c) {
        // The strings given to Op are the names that Invoke, CancelInvoke, IsInvoking and
        // CallByName take. A method missing from this list cannot be scheduled or called by name.
        c.Op("Ping", &Probe::Ping);
        c.Op("Add", &Probe::Add);
        c.Op("Say", &Probe::Say);
        c.Field("count", &Probe::count);
        c.Field("speed", &Probe::speed);
        c.Field("label", &Probe::label);
        c.Field("target", &Probe::target);
        c.Field("items", &Probe::items);
        // Belongs to the class, so it is bound with bindStatic() and needs no component, unlike
        // the fields above.
        c.Static("shared", &Probe::shared);
    }
    int count = 0;
    float speed = 1.5f;
    std::string label = "x";
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> items;
    static inline bool shared = false;
    // Off by default, because many tests compare the whole trace and an entry per frame would
    // break them.
    bool recordUpdates = false;
    void Note(const std::string& what) { g_trace.push_back(gameObject()->name + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (recordUpdates) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() {
        ++count;
        // Scaled time in whole milliseconds. Adding 0.5 before the cast rounds to the nearest: a
        // clock at 0.29999 s gives 300, where the cast alone would give 299.
        Note("Ping@" + std::to_string(static_cast<int>(Time::time() * 1000 + 0.5)));
    }
    void Add(int n) { count += n; }
    void Say(std::string s) { label = std::move(s); }

    // StartRoutine runs this up to the first co_await, so r0 is noted inside that call; r1 follows
    // half a second of scaled time later and r2 one frame after r1.
    Routine Steps() {
        Note("r0");
        co_await WaitSeconds(0.5);
        Note("r1");
        co_await NextFrame();
        Note("r2");
    }
};

class EngineTest : public ::testing::Test {
   protected:
    // The trace and the log are global and would carry over from the test before; the world needs
    // no reset, since gtest builds a new fixture for each test.
    void SetUp() override {
        g_trace.clear();
        log::SetEcho(false);
        log::Clear();
    }
    // Steps the world n times by dt unscaled seconds, so with the default step Frames(10) is one
    // second at time scale 1.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) w.Frame(dt);
    }
    World w;
};

// On an active object Awake and OnEnable run inside AddComponent, and Start waits for the next
// frame. On an inactive object all three are held back, the first two until SetActive(true).
TEST_F(EngineTest, LifecycleOrderForActiveAndInactiveObjects) {
    GameObject* a = w.CreateObject("a");
    a->AddComponent<Probe>();
    GameObject* b = w.CreateObject("b");
    b->SetActive(false);
    b->AddComponent<Probe>();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    w.Frame(0.1);
    EXPECT_EQ(g_trace.back(), "a.Start");
    g_trace.clear();
    b->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    w.Frame(0.1);
    EXPECT_EQ(g_trace.back(), "b.Start");
}

// Between BeginBuild and EndBuild adding a component runs no hook, so references such as target
// can be set first and an Awake that reads them finds them filled.
TEST_F(EngineTest, BuildDefersAwakeUntilEverythingIsWired) {
    w.BeginBuild();
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    GameObject* child = w.CreateObject("child", a);
    p->target = child;
    EXPECT_TRUE(g_trace.empty());
    w.EndBuild();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(EngineTest, StartRunsBeforeFirstUpdateAndOnlyWhenActive) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    p->recordUpdates = true;
    // Switched off before any frame has run, so Start is still owed; it must be neither run nor
    // lost while the object is inactive.
    a->SetActive(false);
    Frames(2);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "a.Start"), 0);
    a->SetActive(true);
    // Drops the OnEnable note from the line above. What remains shows Start and the first Update
    // sharing a frame, with Start not repeated in the second.
    g_trace.clear();
    Frames(2);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Start", "a.Update", "a.Update"}));
    p->SetEnabled(false);
    g_trace.clear();
    Frames(1);
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(EngineTest, DisableAndEnableThroughParent) {
    GameObject* root = w.CreateObject("root");
    GameObject* kid = w.CreateObject("kid", root);
    kid->AddComponent<Probe>();
    // Both probes sit on the same object and would note the same text, so a single entry in the
    // traces below proves that the disabled one got neither OnDisable nor OnEnable.
    auto* off = kid->AddComponent<Probe>();
    off->SetEnabled(false);
    w.Frame(0.1);
    g_trace.clear();
    root->SetActive(false);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"kid.OnDisable"}));
    // activeSelf is the object's own switch and keeps its value when a parent goes off;
    // activeInHierarchy also depends on the parents.
    EXPECT_TRUE(kid->activeSelf());
    EXPECT_FALSE(kid->activeInHierarchy());
    g_trace.clear();
    root->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"kid.OnEnable"}));
}

struct TimeScaleCase {
    // Multiplies the 0.1 s frames. With a delay of 1 s, 100 frames at 0.0001 add up to only 0.001
    // s, so the call stays pending, while 11 frames at 1.0 reach 1.1 s and run it.
    double scale;
    int frames;
    bool due;
};

TEST_F(EngineTest, ScheduledCallsFollowScaledTime) {
    for (auto tc : {TimeScaleCase{0.0, 100, false}, TimeScaleCase{0.0001, 100, false}, TimeScaleCase{1.0, 11, true}}) {
        // A world per case, so that each starts with its own clock and no calls left from the case
        // before.
        World local;
        GameObject* a = local.CreateObject("a");
        auto* p = a->AddComponent<Probe>();
        local.SetTimeScale(tc.scale);
        p->Invoke("Ping", 1.0f);
        for (int i = 0; i < tc.frames; ++i) local.Frame(0.1);
        EXPECT_EQ(p->count > 0, tc.due) << "scale " << tc.scale;
        // A single call leaves the queue when it runs, so it is either counted or still pending,
        // never both.
        EXPECT_EQ(p->IsInvoking("Ping"), !tc.due) << "scale " << tc.scale;
    }
}

TEST_F(EngineTest, InvokeIsDueAtCallTimePlusDelay) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    p->Invoke("Ping", 0.25f);
    Frames(2);  // t = 0.2
    EXPECT_EQ(p->count, 0);
    Frames(1);  // t = 0.3
    EXPECT_EQ(p->count, 1);
    EXPECT_FALSE(p->IsInvoking("Ping"));
}

// Two single calls and a repeating one share the name, and one cancel must take all three. The ten
// frames that follow cover 1 s, well past every due time.
TEST_F(EngineTest, CancelByNameCancelsEveryPendingCallOfThatName) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    p->Invoke("Ping", 0.1f);
    p->Invoke("Ping", 0.3f);
    p->InvokeRepeating("Ping", 0.2f, 0.2f);
    EXPECT_TRUE(p->IsInvoking("Ping"));
    p->CancelInvoke("Ping");
    EXPECT_FALSE(p->IsInvoking("Ping"));
    Frames(10);
    EXPECT_EQ(p->count, 0);
    // A new call after the cancel runs.
    p->Invoke("Ping", 0.1f);
    Frames(2);
    EXPECT_EQ(p->count, 1);
}

// Each due time is counted from the one before, not from the frame that ran it, so a late frame
// shifts nothing. After the first frame 0.105 is next; after the second, the 32nd run at 1.12 is
// still pending.
TEST_F(EngineTest, RepeatingCallsDoNotDriftAndCatchUp) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    p->InvokeRepeating("Ping", 0.035f, 0.035f);
    w.Frame(0.1);  // due at 0.035 and 0.070: both run in this frame, in order
    EXPECT_EQ(p->count, 2);
    w.Frame(1.0);  // up to 1.1: runs 3..31 (0.035 * 31 = 1.085)
    EXPECT_EQ(p->count, 31);
    EXPECT_TRUE(p->IsInvoking("Ping"));
}

TEST_F(EngineTest, ManyPendingCallsRunByDueTimeThenInTheOrderScheduled) {
    // Enough calls to grow the queue several times, most due together with others; a repeating
    // call scheduled first keeps its place among those due with it each time it comes back.
    struct Due {
        double at;
        // Order of scheduling, which breaks ties between equal due times. No two entries with the
        // same due time share a seq, so the sorted order is fully determined.
        int seq;
        std::string name;
    };
    std::vector<Due> want;
    w.CreateObject("r")->AddComponent<Probe>()->InvokeRepeating("Ping", 0.0f, 0.25f);
    // The repeating call is due at 0, 0.25, 0.5, 0.75 and 1.0, five times in the one frame below.
    // It keeps seq 0 each time, so it goes ahead of the others due with it.
    for (int k = 0; k <= 4; ++k) want.push_back({0.25 * k, 0, "r"});
    for (int i = 1; i <= 300; ++i) {
        // Spreads the calls over seven delays from 0 to 0.75: i = 1 gives 37 % 7 = 2 and so 0.25,
        // i = 4 gives 1 and so 0.125. Multiples of 1/8 are exact in floating point, so equal due
        // times compare as equal.
        const float delay = static_cast<float>((i * 37) % 7) * 0.125f;
        const std::string name = "o" + std::to_string(i);
        w.CreateObject(name)->AddComponent<Probe>()->Invoke("Ping", delay);
        want.push_back({delay, i, name});
    }
    std::sort(want.begin(), want.end(), [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
    g_trace.clear();
    // One long frame makes everything due at once, so the order comes from the queue and not from
    // the frames.
    w.Frame(1.0);
    std::vector<std::string> ran, expected;
    // The frame also noted a Start for every object; only the Ping entries count here, cut down to
    // the object's name.
    for (const std::string& s : g_trace)
        if (s.find(".Ping@") != std::string::npos) ran.push_back(s.substr(0, s.find('.')));
    for (const Due& d : want) expected.push_back(d.name);
    EXPECT_EQ(ran, expected);
    // Only the repeating call is left, waiting for 1.25.
    EXPECT_EQ(w.pendingInvokeCount(), 1u);
}

// Three operations that can be scheduled, one of which schedules the others from inside its call.
class Chain : public Component {
    TG_COMPONENT(Chain)
    static void Describe(ClassBuilder<Chain>& c) {
        c.Op("First", &Chain::First);
        c.Op("Second", &Chain::Second);
        c.Op("Third", &Chain::Third);
    }
    std::vector<std::string> seen;
    void First() {
        seen.push_back("First");
        // A zero delay is due at once, yet the call waits for the next frame; otherwise an
        // operation that schedules itself with no delay could keep one frame running forever.
        Invoke("Second", 0.0f);  // a new operation for this component, scheduled mid-call
        InvokeRepeating("Third", 0.0f, -1.0f);
    }
    void Second() { seen.push_back("Second"); }
    void Third() { seen.push_back("Third"); }
};

// Frame one runs First alone, frame two Second and Third, and frames three and four Third again.
// With the last frame after the cancel adding nothing, seen holds five entries.
TEST_F(EngineTest, CallsScheduledFromACallRunNextFrameAndCancelOnlyTheirOwnName) {
    auto* c = w.CreateObject("c")->AddComponent<Chain>();
    c->Invoke("First", 0.0f);
    w.Frame(0.1);
    EXPECT_EQ(c->seen, (std::vector<std::string>{"First"}));
    EXPECT_TRUE(c->IsInvoking("Second"));
    EXPECT_TRUE(c->IsInvoking("Third"));
    EXPECT_FALSE(c->IsInvoking("First"));
    w.Frame(0.1);
    EXPECT_EQ(c->seen, (std::vector<std::string>{"First", "Second", "Third"}));
    // A negative period repeats once a frame; cancelling it leaves nothing else pending.
    w.Frame(0.1);
    w.Frame(0.1);
    EXPECT_EQ(std::count(c->seen.begin(), c->seen.end(), "Third"), 3);
    // Second has already run, so there is nothing to cancel; the point is that Third survives it.
    c->CancelInvoke("Second");
    EXPECT_TRUE(c->IsInvoking("Third"));
    c->CancelInvoke("Third");
    EXPECT_FALSE(c->IsInvoking());
    w.Frame(0.1);
    EXPECT_EQ(c->seen.size(), 5u);
    // Scheduling again after the cancel works; a name the class lacks is refused and cancels nothing.
    c->Invoke("Third", 0.05f);
    c->Invoke("Missing", 0.0f);
    // Third is still waiting here, and cancelling a name the class does not have must not touch
    // it.
    c->CancelInvoke("Missing");
    EXPECT_TRUE(c->IsInvoking());
    w.Frame(0.1);
    EXPECT_EQ(c->seen.back(), "Third");
    EXPECT_FALSE(c->IsInvoking());
}

// Switching an object off treats the two differently: its scheduled call still runs at 0.15 s, but
// its routine is removed for good, which is why routineCount drops to zero and r1 never comes.
TEST_F(EngineTest, PendingCallsRunOnInactiveObjectsButRoutinesStop) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    p->Invoke("Ping", 0.15f);
    p->StartRoutine(p->Steps());
    EXPECT_EQ(g_trace.back(), "a.r0");
    a->SetActive(false);
    Frames(10);
    EXPECT_EQ(p->count, 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "a.r1"), 0);
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(EngineTest, RoutineWaitsInScaledTimeAndNextFrame) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    // Gets Start out of the way, so that the trace holds only the routine's notes.
    w.Frame(0.1);
    g_trace.clear();
    p->StartRoutine(p->Steps());
    Frames(4);  // 0.4 s later: still waiting
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.r0"}));
    Frames(1);
    EXPECT_EQ(g_trace.back(), "a.r1");
    Frames(1);
    EXPECT_EQ(g_trace.back(), "a.r2");
    EXPECT_EQ(w.routineCount(), 0u);
    // StopAllRoutines stops one that is waiting.
    p->StartRoutine(p->Steps());
    p->StopAllRoutines();
    Frames(10);
    // The one r1 is from the first run; the second routine was stopped during its wait and adds
    // none in a full second.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "a.r1"), 1);
}

TEST_F(EngineTest, DestroyedReferencesReadEmptyAndDestructionIsDeferred) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    GameObject* b = w.CreateObject("b");
    p->target = b;
    Ref<Probe> probeRef(p);
    // The lambda holds a plain pointer that dangles once a is destroyed. The owner passed first is
    // what lets Call() see that and return false without running the lambda.
    Callback cb(p, [p] { p->Ping(); });
    Object::Destroy(b);
    EXPECT_TRUE(p->target);  // still there until the end of the frame
    w.Frame(0.1);
    EXPECT_FALSE(p->target);
    Object::Destroy(a);
    w.Frame(0.1);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(cb.Call());  // calling back into a destroyed component does nothing
    // Had the callback run, a Ping entry would stand last instead.
    EXPECT_EQ(g_trace.back(), "a.OnDestroy");
}

TEST_F(EngineTest, SceneLoadDestroysWhatDoesNotSurvive) {
    Ref<GameObject> keep, gone;
    // The builder writes to this test's locals by reference, so scene One must not be built after
    // the test body ends.
    w.RegisterScene({"One", 0, [&](World& wd) {
                         gone = wd.CreateObject("level");
                         GameObject* k = wd.CreateObject("manager");
                         k->DontDestroyOnLoad();
                         keep = k;
                     }});
    w.RegisterScene({"Two", 1, [](World& wd) { wd.CreateObject("other"); }});
    // Loads at once, while LoadScene below, by index or by name, waits for the end of the frame;
    // that is why gone is still set right after it.
    w.LoadSceneNow("One");
    EXPECT_EQ(w.activeSceneName(), "One");
    w.LoadScene(1);
    EXPECT_TRUE(gone);  // at the end of the frame
    w.Frame(0.1);
    EXPECT_EQ(w.activeSceneName(), "Two");
    EXPECT_FALSE(gone);
    EXPECT_TRUE(keep);
    EXPECT_NE(w.FindObject("/other"), nullptr);
    w.LoadScene("Nowhere");
    EXPECT_EQ(log::Lines().back().text, "cannot load scene \"Nowhere\": no scene of that name");
}

TEST_F(EngineTest, OperationsAndFieldsByName) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    const ClassInfo& ci = Probe::StaticClass();
    EXPECT_TRUE(ci.CallByName(p, "Add", Arg::Int(4)));
    EXPECT_EQ(p->count, 4);
    EXPECT_TRUE(ci.CallByName(p, "Say", *Arg::Parse(ArgType::String, "hello")));
    EXPECT_EQ(p->label, "hello");

    // A bound handle reads and writes the field as text. Text that does not parse as the field's
    // type makes Set return false.
    auto speed = ci.FindField("speed")->bind(p);
    EXPECT_EQ(speed->Get(), "1.5");
    EXPECT_TRUE(speed->Set("2.25"));
    EXPECT_FLOAT_EQ(p->speed, 2.25f);
    EXPECT_FALSE(speed->Set("fast"));

    p->items = {w.CreateObject("i0"), w.CreateObject("i1")};
    auto items = ci.FindField("items")->bind(p);
    EXPECT_EQ(items->kind(), FieldHandle::Kind::Array);
    ASSERT_EQ(items->Size(), 2u);
    EXPECT_EQ(items->At(1)->AsObject()->name, "i1");
    // Two elements make index 2 the first past the end, which yields null and not an error.
    EXPECT_EQ(items->At(2), nullptr);

    auto shared = ci.FindField("shared");
    ASSERT_TRUE(shared->isStatic());
    EXPECT_TRUE(shared->bindStatic()->Set("true"));
    EXPECT_TRUE(Probe::shared);
    EXPECT_EQ(classes::Find("Probe"), &ci);
}

// A refused call returns false and logs exactly one line naming the class and the operation. The
// log is cleared before each case so that the count is that case's own.
TEST_F(EngineTest, BadNamesAndArgumentsLogOneClearError) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    struct Case {
        std::string op;
        Arg arg;
        std::string error;
    };
    for (const auto& c : {Case{"Nope", Arg::None(), "Probe: no operation named \"Nope\""},
                          Case{"Add", Arg::String("x"), "Probe.Add: expects int, got string"},
                          Case{"Ping", Arg::Int(1), "Probe.Ping: expects no argument, got int"}}) {
        log::Clear();
        EXPECT_FALSE(Probe::StaticClass().CallByName(p, c.op, c.arg));
        ASSERT_EQ(log::Lines().size(), 1u);
        EXPECT_EQ(log::Lines()[0].text, c.error);
    }
    log::Clear();
    // The name is checked when the call is scheduled, not when it falls due, so the error appears
    // at once and nothing is queued.
    p->Invoke("Missing", 1.0f);
    ASSERT_EQ(log::Lines().size(), 1u);
    EXPECT_EQ(log::Lines()[0].text, "Probe: cannot schedule \"Missing\": no operation of that name");
    EXPECT_FALSE(p->IsInvoking("Missing"));
    EXPECT_EQ(Probe::StaticClass().FindField("nothing"), nullptr);
}

TEST_F(EngineTest, ButtonBindingToDestroyedTargetDoesNothing) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    GameObject* btnObj = w.CreateObject("btn");
    auto* btn = btnObj->AddComponent<Button>();
    // This entry stays in onClick after its target is destroyed, so Press must cope with a target
    // that is gone.
    btn->onClick.push_back({p, "Add", Arg::Int(2), false});
    btn->Press();
    EXPECT_EQ(p->count, 2);
    Object::Destroy(a);
    w.Frame(0.1);
    btn->Press();  // must not touch freed memory (ASan checks)
    // p is freed by now, so its count cannot be read; getting here is the result.
    SUCCEED();
}

TEST_F(EngineTest, ResourcesBuildPrefabsAtAPose) {
    Resources::Register("Test/Prefab", [](World& wd, GameObject* parent) {
        GameObject* root = wd.CreateObject("Prefab", parent);
        root->AddComponent<Probe>();
        return root;
    });
    GameObject* g = Resources::Instantiate("Test/Prefab", {1, 2, 3}, FromEulerDeg({0, 90, 0}));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->transform().position(), Vec3(1, 2, 3));
    EXPECT_NEAR(g->transform().eulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Prefab.Awake", "Prefab.OnEnable"}));
    EXPECT_EQ(Resources::Instantiate("Nope", {}, QuatIdentity()), nullptr);
    // The registry is reached through static calls and not through w, so a new fixture would not
    // empty it.
    Resources::Clear();
}

// The parent's quarter turn about y carries the child's local +z onto world +x, so the child
// stands at 10 + 1 = 11 on x and 0 on z. SetPosition takes a world position and must undo the same
// turn and offset.
TEST_F(EngineTest, TransformsComposeThroughParents) {
    GameObject* parent = w.CreateObject("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    GameObject* child = w.CreateObject("c", parent);
    child->transform().localPosition = {0, 0, 1};
    Vec3 pos = child->transform().position();
    EXPECT_NEAR(pos.x, 11, 1e-5);
    EXPECT_NEAR(pos.z, 0, 1e-5);
    child->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(child->transform().position()), 0, 1e-5);
    // Angles come back between 0 and 360: 350 must not return as -10, nor 270 as -90.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(350, 45, 5)}) {
        Vec3 back = ToEulerDeg(FromEulerDeg(e));
        EXPECT_NEAR(back.x, e.x, 1e-2);
        EXPECT_NEAR(back.y, e.y, 1e-2);
        EXPECT_NEAR(back.z, e.z, 1e-2);
    }
}

// Returns fifty random integers followed by the whole trace, so two results match only if both the
// numbers drawn and the order and times of the calls match. The caller must clear g_trace first,
// or entries from an earlier run end up in the result.
std::vector<std::string> RunSeeded(uint64_t seed) {
    Random::Seed(seed);
    World w;
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    std::vector<std::string> out;
    for (int i = 0; i < 50; ++i) {
        p->Invoke("Ping", Random::Range(0.0f, 2.0f));
        out.push_back(std::to_string(Random::Range(0, 10)));
    }
    // Forty frames are about 0.67 s, so calls with a longer delay never run and do not show in the
    // trace.
    for (int i = 0; i < 40; ++i) w.Frame(1.0 / 60);
    out.insert(out.end(), g_trace.begin(), g_trace.end());
    return out;
}

TEST_F(EngineTest, TwoRunsWithOneSeedAreIdentical) {
    g_trace.clear();
    auto a = RunSeeded(7);
    g_trace.clear();
    auto b = RunSeeded(7);
    g_trace.clear();
    // A different seed must change the result; without this the test would also pass if the seed
    // were ignored.
    auto c = RunSeeded(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace tg

namespace tg {
namespace {
TEST_F(EngineTest, ReparentingKeepsTheWorldPoseAndFollowsTheNewParentsActivity) {
    GameObject* a = w.CreateObject("a");
    a->transform().localPosition = {5, 0, 0};
    GameObject* b = w.CreateObject("b");
    b->SetActive(false);
    GameObject* kid = w.CreateObject("kid", a);
    kid->AddComponent<Probe>();
    kid->transform().localPosition = {1, 0, 0};
    g_trace.clear();
    // The kid stands at 5 + 1 = 6 on x, and true asks for that world position to be kept under the
    // new parent. Going from an active parent to an inactive one must also disable its components,
    // once.
    kid->SetParent(b, true);
    EXPECT_EQ(kid->parent(), b);
    EXPECT_EQ(a->childCount(), 0u);
    EXPECT_NEAR(kid->transform().position().x, 6, 1e-5);
    EXPECT_FALSE(kid->activeInHierarchy());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"kid.OnDisable"}));
    // Without a parent the kid is a root object: active again, as its own switch was never turned
    // off, and found by the path "/kid".
    kid->SetParent(nullptr);
    EXPECT_TRUE(kid->activeInHierarchy());
    EXPECT_EQ(w.FindObject("/kid"), kid);
    GameObject* under = w.CreateObject("under", b);
    log::Clear();
    b->SetParent(under);  // refused: an object cannot go under its own descendant
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(log::Lines().size(), 1u);
}
}  // namespace
}  // namespace tg

namespace tg {
namespace {
// Due times need a little slack: the sixtieth frame after the call may land just under the due
// time through rounding, and an exact comparison would then put the call off by a whole frame.
TEST_F(EngineTest, ACallDueOnAFrameBoundaryRunsInThatFrame) {
    GameObject* a = w.CreateObject("a");
    auto* p = a->AddComponent<Probe>();
    Frames(121, 1.0 / 60);  // summed frame times fall a hair short of whole seconds
    p->Invoke("Ping", 1.0f);
    Frames(59, 1.0 / 60);
    EXPECT_EQ(p->count, 0);
    Frames(1, 1.0 / 60);
    EXPECT_EQ(p->count, 1);
}
}  // namespace
}  // namespace tg
