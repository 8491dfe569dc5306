// The frame loop calls only the components that have a frame hook of their own, and still calls
// every one that does, in the order they were enabled.
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tg {
namespace {

std::vector<std::string> g_calls;

class Quiet : public Component {
    TG_COMPONENT(Quiet)
    static void Describe(ClassBuilder<Quiet>&) {}
};

class Ticker : public Component {
    TG_COMPONENT(Ticker)
    static void Describe(ClassBuilder<Ticker>&) {}
    void Update() override { g_calls.push_back(gameObject()->name + ".Update"); }
};

// Its Update comes from its base only.
class DerivedTicker : public Ticker {
    TG_COMPONENT(DerivedTicker)
    static void Describe(ClassBuilder<DerivedTicker>& c) { c.Base<Ticker>(); }
};

class LateOnly : public Component {
    TG_COMPONENT(LateOnly)
    static void Describe(ClassBuilder<LateOnly>&) {}
    void LateUpdate() override { g_calls.push_back(gameObject()->name + ".LateUpdate"); }
};

// Hooks the loop cannot see from outside the class.
class Hidden : public Component {
    TG_COMPONENT(Hidden)
    static void Describe(ClassBuilder<Hidden>&) {}

   private:
    void FixedUpdate() override { g_calls.push_back(gameObject()->name + ".FixedUpdate"); }
};

class FrameHooks : public ::testing::Test {
   protected:
    World world;
    FrameHooks() {
        log::SetEcho(false);
        g_calls.clear();
    }
};

TEST_F(FrameHooks, EveryOwnOrInheritedHookRunsAndQuietComponentsCostNothing) {
    world.CreateObject("a")->AddComponent<Ticker>();
    world.CreateObject("b")->AddComponent<Quiet>();
    world.CreateObject("c")->AddComponent<DerivedTicker>();
    world.CreateObject("d")->AddComponent<LateOnly>();
    world.CreateObject("e")->AddComponent<Hidden>();
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"e.FixedUpdate", "a.Update", "c.Update", "d.LateUpdate"}));
}

TEST_F(FrameHooks, OrderFollowsEnablingAcrossQuietComponentsAndReEnabling) {
    Ticker* a = world.CreateObject("a")->AddComponent<Ticker>();
    Quiet* q = world.CreateObject("q")->AddComponent<Quiet>();
    world.CreateObject("b")->AddComponent<Ticker>();
    world.Frame(1.0 / 60.0);
    // Switching components off and on again puts them last, quiet ones included.
    a->SetEnabled(false);
    q->SetEnabled(false);
    world.Frame(1.0 / 60.0);
    a->SetEnabled(true);
    q->SetEnabled(true);
    g_calls.clear();
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Update", "a.Update"}));
    // A destroyed one leaves the loop at the end of its frame.
    world.Destroy(a);
    g_calls.clear();
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Update", "a.Update", "b.Update"}));
}

}  // namespace
}  // namespace tg
