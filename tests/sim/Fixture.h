// A small scene of the runtime's own components plus two probe classes, so that the scenario
// language can be checked without depending on the game's scenes.
//
//   /Stage            Probe (published instance), the probe's references (caption: the Text,
//                     volume: the Slider)
//     Panel           UIRect, Image (fill 0.5), Text "Hello"
//       OK            Button -> Probe.Bump
//       Locked        Button, not interactable
//       Volume        Slider 0..1 -> Probe.Scale(value)
//       Frozen        CanvasGroup (not interactable), Button / Inner: Button -> Probe.Bump
//     Music           AudioSource (volume 0.5)
//     Zone #park_collider   trigger BoxCollider
//     Hidden [inactive]     trigger BoxCollider
//     Car.001         a name with a dot
//   /Taxi             BoxCollider (solid), Recorder: counts the taxi's contacts
//   /Watcher          AdWatcher: the rewarded video's events and the background events
//   /WidgetA          Widget
//   /WidgetB [inactive] Widget
#pragma once
#include "frontend/headless/Host.h"
#include "frontend/headless/Scenario.h"
#include "frontend/headless/Taxi.h"
#include "platform/adsdk/Sdk.h"
#include "platform/analytics/Services.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tg::simtest {

// A plain record held by value, as the ad units' start-up steps are.
struct Step {
    static void DescribeRecord(RecordBuilder<Step>& r) {
        r.Field("Delay", &Step::Delay);
        r.Field("Name", &Step::Name);
    }
    float Delay = 0;
    std::string Name;
};

class Probe : public Component {
    TG_COMPONENT(Probe)
    static void Describe(ClassBuilder<Probe>& c) {
        c.Instance("instance", &Probe::instance);
        c.Static("total", &Probe::total);
        c.Field("count", &Probe::count);
        c.Field("ratio", &Probe::ratio);
        c.Field("label", &Probe::label);
        c.Field("flag", &Probe::flag);
        c.Field("target", &Probe::target);
        c.Field("nothing", &Probe::nothing);
        c.Field("items", &Probe::items);
        c.Field("sources", &Probe::sources);
        c.Field("caption", &Probe::caption);
        c.Field("volume", &Probe::volume);
        c.Field("frames", &Probe::frames);
        c.Field("pauses", &Probe::pauses);
        c.Field("resumes", &Probe::resumes);
        c.Field("memory", &Probe::memory);
        c.Field("network", &Probe::network);
        c.Field("touches", &Probe::touches);
        c.Field("mouseX", &Probe::mouseX);
        c.Field("lastScale", &Probe::lastScale);
        c.Field("steps", &Probe::steps);
        c.Op("Bump", &Probe::Bump);
        c.Op("Add", &Probe::Add);
        c.Op("Scale", &Probe::Scale);
        c.Op("SetLabel", &Probe::SetLabel);
        c.Op("SetFlag", &Probe::SetFlag);
        c.Op("Later", &Probe::Later);
        c.Op("Say", &Probe::Say);
        c.Op("Log", &Probe::Log);
        c.Op("LogLevel", &Probe::LogLevel);
    }
    static inline Ref<Probe> instance;
    static inline int total = 0;
    int count = 0;
    float ratio = 0.1f;
    std::string label = "start";
    bool flag = false;
    Ref<GameObject> target;
    Ref<GameObject> nothing;
    std::vector<Ref<GameObject>> items;
    std::vector<Ref<AudioSource>> sources;
    Ref<Text> caption;
    Ref<Slider> volume;
    int frames = 0, pauses = 0, resumes = 0;
    int memory = 0, network = 0, touches = 0;
    float mouseX = 0;
    float lastScale = -1;
    std::vector<Step> steps{{0.5f, "banner"}, {1.25f, "video"}};

    void Awake() override { instance = this; }
    void Update() override {
        ++frames;
        memory = Device::systemMemorySize();
        network = static_cast<int>(Device::internetReachability());
        touches = Device::touchCount();
        mouseX = Device::GetAxis("Mouse X");
    }
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Scale(float v) { lastScale = v; }
    void SetLabel(std::string s) { label = std::move(s); }
    void SetFlag(bool on) { flag = on; }
    void Later() { Invoke("Bump", 1.0f); }
    void Say(std::string s) { log::Info("{}", s); }
    void Log(std::string name) {
        analytics::Service().LogEvent(name, {{"level", std::int64_t{3}}, {"where", std::string("stage")}, {"unit", std::string("1234")}});
    }
    void LogLevel(int level) { analytics::Service().LogEvent("level_end", {{"level", std::int64_t{level}}, {"value", 0.0025}}); }
};

// Several instances, none published.
class Widget : public Component {
    TG_COMPONENT(Widget)
    static void Describe(ClassBuilder<Widget>& c) { c.Field("size", &Widget::size); }
    int size = 1;
};

// What reaches the game around a rewarded video: the background events and the ad's events, each
// with the world frame it came in.
class AdWatcher : public Component {
    TG_COMPONENT(AdWatcher)
    static void Describe(ClassBuilder<AdWatcher>& c) {
        c.Field("trace", &AdWatcher::trace);
        c.Op("Show", &AdWatcher::Show);
    }
    std::string trace;
    void Note(const char* what) { trace += fmt::format("{}@{} ", what, Time::frameCount()); }
    void Awake() override {
        using adsdk::AdEventKind;
        adsdk::HandlerKey key{adsdk::OwnerKey(this), "watch"};
        adsdk::Sdk().Subscribe(adsdk::AdFormat::Rewarded, AdEventKind::RewardReceived, key, [this](const adsdk::AdEvent&) { Note("reward"); });
        adsdk::Sdk().Subscribe(adsdk::AdFormat::Rewarded, AdEventKind::Closed, key, [this](const adsdk::AdEvent&) { Note("closed"); });
    }
    void OnDestroy() override { adsdk::Sdk().UnsubscribeOwner(adsdk::OwnerKey(this)); }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void Show() { adsdk::Sdk().ShowRewarded("sim-rewarded"); }
};

// The taxi's side of every contact.
class Recorder : public Component {
    TG_COMPONENT(Recorder)
    static void Describe(ClassBuilder<Recorder>& c) {
        c.Field("enters", &Recorder::enters);
        c.Field("exits", &Recorder::exits);
        c.Field("hits", &Recorder::hits);
        c.Field("lastOther", &Recorder::lastOther);
        c.Field("lastHitTag", &Recorder::lastHitTag);
    }
    int enters = 0, exits = 0, hits = 0;
    std::string lastOther, lastHitTag;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = other.gameObject()->name;
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        lastOther = other.gameObject()->name;
    }
    void OnCollisionEnter(const Collision& c) override {
        ++hits;
        lastHitTag = c.tag();
    }
};

inline void BuildFixture(World& w) {
    GameObject* stage = w.CreateObject("Stage");
    auto* probe = stage->AddComponent<Probe>();
    GameObject* panel = w.CreateObject("Panel", stage);
    panel->AddComponent<UIRect>();
    panel->AddComponent<Image>()->SetFillAmount(0.5f);
    auto* caption = panel->AddComponent<Text>();
    caption->text = "Hello";
    auto bind = [&](Button* b) { b->onClick.push_back({Ref<Component>(probe), "Bump", Arg::None(), false}); };
    bind(w.CreateObject("OK", panel)->AddComponent<Button>());
    auto* locked = w.CreateObject("Locked", panel)->AddComponent<Button>();
    locked->interactable = false;
    bind(locked);
    auto* slider = w.CreateObject("Volume", panel)->AddComponent<Slider>();
    slider->onValueChanged.push_back({Ref<Component>(probe), "Scale", Arg::None(), true});
    GameObject* frozen = w.CreateObject("Frozen", panel);
    frozen->AddComponent<CanvasGroup>()->interactable = false;
    frozen->AddComponent<Button>();
    bind(w.CreateObject("Inner", frozen)->AddComponent<Button>());
    GameObject* music = w.CreateObject("Music", stage);
    auto* src = music->AddComponent<AudioSource>();
    src->volume = 0.5f;
    GameObject* zone = w.CreateObject("Zone", stage);
    zone->tag = "park_collider";
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    GameObject* hidden = w.CreateObject("Hidden", stage);
    hidden->AddComponent<BoxCollider>()->isTrigger = true;
    hidden->SetActive(false);
    w.CreateObject("Car.001", stage);
    probe->target = panel;
    probe->items = {Ref<GameObject>(panel), Ref<GameObject>(zone)};
    probe->sources = {Ref<AudioSource>(src)};
    probe->caption = caption;
    probe->volume = slider;

    w.CreateObject("Watcher")->AddComponent<AdWatcher>();
    GameObject* taxi = w.CreateObject("Taxi");
    taxi->AddComponent<BoxCollider>();
    taxi->AddComponent<Recorder>();
    w.CreateObject("WidgetA")->AddComponent<Widget>();
    GameObject* b = w.CreateObject("WidgetB");
    b->AddComponent<Widget>()->size = 2;
    b->SetActive(false);
}

inline GameObject* FixtureTaxi(World& w) { return w.FindObject("/Taxi"); }

struct RunOutput {
    int code = -1;
    std::string out;
};

// Runs script text against a fresh game that also knows the "Fixture" scene.
inline RunOutput RunFixture(const std::string& script, sim::RunOptions options = {}) {
    // Classes register by name when first used; scripts name them before any exists.
    (void)Probe::StaticClass();
    (void)Widget::StaticClass();
    (void)Recorder::StaticClass();
    (void)AdWatcher::StaticClass();
    Probe::instance.reset();
    Probe::total = 0;
    log::SetEcho(false);
    sim::GameHost host({});
    std::string why;
    EXPECT_TRUE(host.Install(&why)) << why;
    host.world().RegisterScene({"Fixture", 9, BuildFixture});
    sim::SetTaxiFinder(FixtureTaxi);
    std::ostringstream out;
    RunOutput r;
    r.code = sim::RunScript(host, "t.scn", script, options, out);
    sim::SetTaxiFinder(nullptr);
    r.out = out.str();
    return r;
}

}  // namespace tg::simtest
