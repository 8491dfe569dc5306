// One frame's phases in their order, due calls across components in due order, and what a
// destroyed owner or a stopped clock does to its calls and routines.
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tg {
namespace {

std::vector<std::string> g_order;

class PhaseRecorder : public Component {
    TG_COMPONENT(PhaseRecorder)
    static void Describe(ClassBuilder<PhaseRecorder>& c) {
        c.Op("Call", &PhaseRecorder::Call);
        c.Op("X", &PhaseRecorder::X);
        c.Op("Y", &PhaseRecorder::Y);
        c.Op("Z", &PhaseRecorder::Z);
    }
    bool scheduleInStart = false;
    Ref<GameObject> destroyInUpdate;
    std::string loadInUpdate;
    int fixedSteps = 0;

    void Note(const std::string& what) { g_order.push_back(gameObject()->name + "." + what); }
    void NoteAt(const std::string& what) { Note(what + "@" + std::to_string(static_cast<int>(Time::time() * 1000 + 0.5))); }

    void Start() override {
        Note("Start");
        if (!scheduleInStart) return;
        Invoke("Call", 0.0f);
        StartRoutine(WaitThenNote(0.0));
    }
    void FixedUpdate() override {
        if (fixedSteps++ == 0) Note("FixedUpdate");
    }
    void OnTriggerEnter(Collider&) override { Note("OnTriggerEnter"); }
    void Update() override {
        Note("Update");
        if (GameObject* o = destroyInUpdate.get()) Object::Destroy(o);
        destroyInUpdate.reset();
        if (!loadInUpdate.empty()) SceneManager::LoadScene(loadInUpdate);
        loadInUpdate.clear();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Call() { Note("Call"); }
    void X() { NoteAt("X"); }
    void Y() { NoteAt("Y"); }
    void Z() { NoteAt("Z"); }

    Routine WaitThenNote(double seconds) {
        co_await WaitSeconds(seconds);
        NoteAt("Routine");
    }
};

// Reports one trigger contact between two colliders on its first step.
class OneContact : public PhysicsBackend {
   public:
    Ref<Collider> a, b;
    bool sent = false;
    void Step(double, std::vector<ContactEvent>& out) override {
        if (sent) return;
        sent = true;
        out.push_back({ContactEvent::Type::TriggerEnter, a, b});
    }
};

class FrameOrder : public ::testing::Test {
   protected:
    void SetUp() override {
        g_order.clear();
        log::SetEcho(false);
    }
    PhaseRecorder* Make(const char* name) { return w.CreateObject(name)->AddComponent<PhaseRecorder>(); }
    World w;
};

TEST_F(FrameOrder, OneFrameRunsItsPhasesInTheContractOrder) {
    OneContact physics;
    w.SetPhysics(&physics);
    w.AddPreUpdatePump([] { g_order.push_back("pump"); });
    w.RegisterScene({"Next", 1, [](World&) { g_order.push_back("scene built"); }});

    PhaseRecorder* a = Make("A");
    a->gameObject()->DontDestroyOnLoad();
    PhaseRecorder* b = Make("B");
    physics.a = a->gameObject()->AddComponent<BoxCollider>();
    auto* trigger = b->gameObject()->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    physics.b = trigger;
    a->scheduleInStart = true;
    a->destroyInUpdate = b->gameObject();
    a->loadInUpdate = "Next";

    w.Frame(1.0 / 60);
    // B is destroyed in A's Update, yet it lives to the end of the frame: its LateUpdate runs.
    EXPECT_EQ(g_order, (std::vector<std::string>{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.OnTriggerEnter",
                                                 "B.OnTriggerEnter", "pump", "A.Update", "B.Update", "A.Call", "A.Routine@17",
                                                 "A.LateUpdate", "B.LateUpdate", "B.OnDestroy", "scene built"}));
    EXPECT_EQ(w.activeSceneName(), "Next");
    w.SetPhysics(nullptr);
}

TEST_F(FrameOrder, DueCallsOfOneFrameRunInDueOrderAcrossComponentsAndNames) {
    PhaseRecorder* a = Make("A");
    PhaseRecorder* b = Make("B");
    a->Invoke("X", 0.3f);
    b->Invoke("Y", 0.1f);
    a->InvokeRepeating("Z", 0.05f, 0.1f);
    b->Invoke("X", 0.1f);  // due with B.Y: the earlier call runs first
    auto calls = [] {
        std::vector<std::string> out;
        for (const std::string& s : g_order)
            if (s.find('@') != std::string::npos) out.push_back(s);
        return out;
    };
    g_order.clear();
    w.Frame(0.33);
    // Every call is noted with the frame's time: the order is the due order, ties in call order.
    EXPECT_EQ(calls(), (std::vector<std::string>{"A.Z@330", "B.Y@330", "B.X@330", "A.Z@330", "A.Z@330", "A.X@330"}));
    a->CancelInvoke("Z");
    g_order.clear();
    w.Frame(1.0);
    EXPECT_TRUE(calls().empty()) << calls().front();
}

TEST_F(FrameOrder, ADestroyedOwnerLosesItsCallsAndRoutines) {
    PhaseRecorder* a = Make("A");
    Ref<PhaseRecorder> ref(a);
    w.Frame(0.1);
    a->Invoke("Call", 0.2f);
    a->StartRoutine(a->WaitThenNote(0.2));
    Object::Destroy(a);  // the component alone; its object stays
    w.Frame(0.1);
    EXPECT_FALSE(ref);
    g_order.clear();
    w.Frame(0.5);
    EXPECT_TRUE(g_order.empty()) << g_order.front();
    EXPECT_EQ(w.routineCount(), 0u);

    // A scene load takes the calls and routines of everything it destroys.
    w.RegisterScene({"Empty", 0, [](World&) {}});
    PhaseRecorder* b = Make("B");
    b->InvokeRepeating("Z", 0.1f, 0.1f);
    b->StartRoutine(b->WaitThenNote(0.3));
    w.LoadSceneNow("Empty");
    g_order.clear();
    for (int i = 0; i < 10; ++i) w.Frame(0.1);
    EXPECT_TRUE(g_order.empty()) << g_order.front();
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(FrameOrder, AScaledWaitStandsStillWhileTimeIsStopped) {
    PhaseRecorder* a = Make("A");
    w.Frame(0.1);  // scaled time 0.1
    a->StartRoutine(a->WaitThenNote(0.5));  // due at 0.6 of scaled time
    a->Invoke("Call", 0.5f);
    w.SetTimeScale(0);
    g_order.clear();
    for (int i = 0; i < 20; ++i) w.Frame(0.1);
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "A.Call"), 0);
    EXPECT_EQ(w.routineCount(), 1u);
    w.SetTimeScale(1);
    w.Frame(0.25);  // 0.35
    w.Frame(0.2);   // 0.55: not yet
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "A.Call"), 0);
    w.Frame(0.1);  // 0.65: the first frame at or past 0.6
    std::vector<std::string> tail(g_order.end() - 3, g_order.end() - 1);
    EXPECT_EQ(tail, (std::vector<std::string>{"A.Call", "A.Routine@650"}));
}

}  // namespace
}  // namespace tg
