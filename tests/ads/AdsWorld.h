// A world with the long-lived ad and analytics managers, driven as the headless loop drives it:
// the network's real-time clock, no game frame while a full-screen ad is up (the app is in the
// background), SDK events and analytics continuations delivered before Update.
#pragma once
#include "ads/All_AdsManager.h"
#include "ads/FormatManagers.h"
#include "ads/LongLived.h"
#include "ads/Mediation_AdsManager.h"
#include "ads/Register.h"
#include "platform/adsdk/Sdk.h"
#include "platform/analytics/Services.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tg::ads::testing {

inline constexpr double kDt = 1.0 / 60.0;

// Counts the rewards it is paid (the owner of a reward callback).
class RewardProbe : public Component {
    TG_COMPONENT(RewardProbe)
   public:
    static void Describe(ClassBuilder<RewardProbe>&) {}
    int paid = 0;
    static inline int total = 0;  // survives the probe
    void Pay() {
        ++paid;
        ++total;
    }
    Callback Reward() {
        return Callback(this, [this] { Pay(); });
    }
};

class AdsWorld : public ::testing::Test {
   protected:
    adsdk::AdsContent content;
    adsdk::AdCredentials credentials;
    std::unique_ptr<World> world;
    double real = 0.0;
    bool backgrounded = false;

    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
        Device::Reset();
        Prefs::DeleteAll();
        ads::ResetRunState();
        RegisterClasses();
        content = adsdk::LoadAdsContent(TG_SOURCE_CONTENT_DIR "/ads.json");
        adsdk::ResetNetwork(content);
        analytics::ResetService();
        analytics::ResetAttribution();
        credentials.appId = "test-app-id-7f3a";
        credentials.appKey = "test-app-key-91c2";
        credentials.channel = "test-channel";
        world = std::make_unique<World>();
        world->RegisterScene({"Splash", 0, [](World&) {}});
        world->RegisterScene({"Main Menu", 1, [](World&) {}});
        world->RegisterScene({"GamePlay", 2, [](World&) {}});
        world->AddPreUpdatePump([] {
            adsdk::Network().DeliverEvents();
            analytics::LocalService().Pump();
        });
    }

    void TearDown() override {
        world.reset();
        ads::ResetRunState();
    }

    // The game as "Splash" starts it: the managers, then the scene's first frame.
    void Boot(std::string_view scene = "Splash") {
        world->LoadSceneNow(scene);
        CreateLongLivedManagers(*world, content, credentials);
        Frame();
    }

    void Frame(double dt = kDt) {
        real += dt;
        auto& net = adsdk::Network();
        net.SetReachable(Device::internetReachability() != NetworkReachability::NotReachable);
        net.Tick(real);
        if (net.FullscreenUp()) {
            if (!backgrounded) {
                backgrounded = true;
                world->SetApplicationPaused(true);
            }
            return;
        }
        if (backgrounded) {
            backgrounded = false;
            world->SetApplicationPaused(false);
        }
        world->Frame(dt);
    }

    void Advance(double seconds, double dt = kDt) {
        const long n = std::lround(seconds / dt);
        for (long i = 0; i < n; ++i) Frame(dt);
    }

    // Runs frames until `done` holds (at most `limit` seconds); false when it never did.
    template <class F>
    bool AdvanceUntil(F done, double limit, double dt = kDt) {
        for (double t = 0; t < limit; t += dt) {
            if (done()) return true;
            Frame(dt);
        }
        return done();
    }

    // Returns the app from the background, as the player switching back would.
    void ReturnToGame() {
        world->SetApplicationPaused(true);
        world->SetApplicationPaused(false);
    }

    void SetNetwork(NetworkReachability r) { Device::State().network = r; }
    double GameTime() const { return world->time().time; }

    static std::size_t LogCount(std::string_view text) {
        std::size_t n = 0;
        for (const auto& l : log::Lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    static bool Logged(std::string_view text) { return LogCount(text) > 0; }
    static std::size_t Events(const std::string& name, const std::vector<analytics::Parameter>& where = {}) {
        return analytics::LocalService().CountEvents(name, where);
    }
    static adsdk::SimulatedAdNetwork& Net() { return adsdk::Network(); }
    static adsdk::SimulatedAdNetwork::UnitState Ad(adsdk::Slot s) { return adsdk::Network().State(s); }
    static void Inject(std::string_view target, std::string_view event,
                       const std::vector<std::pair<std::string, std::string>>& fields = {}) {
        const auto err = adsdk::Network().InjectEvent(target, event, fields);
        ASSERT_FALSE(err.has_value()) << *err;
    }

    static Mediation_AdsManager& Facade() { return *Mediation_AdsManager::Instance.get(); }
    static All_AdsManager& Analytics() { return *All_AdsManager::Instance.get(); }

    // Booted with every format loaded (the content loads them within about 3 s).
    void BootLoaded(std::string_view scene = "Splash") {
        Boot(scene);
        Advance(3.0);
    }

    RewardProbe* NewProbe(const char* name = "Offer") {
        return world->CreateObject(name)->AddComponent<RewardProbe>();
    }
};

}  // namespace tg::ads::testing
