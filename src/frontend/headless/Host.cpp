#include "frontend/headless/Host.h"

#include "ads/All_AdsManager.h"

#include "platform/adsdk/AdsContent.h"
#include "platform/adsdk/Sdk.h"
#include "platform/analytics/Services.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Device.h"
#include "platform/engine/InputTap.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Render.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletPhysics.h"
#include "platform/physics/VehicleController.h"
#include "scenes/Content.h"
#include "scenes/Game.h"

#include <chrono>

namespace tg::sim {
namespace {

// 2026-01-01T00:00:00Z: where the run's clock starts when timestamps must repeat.
constexpr std::chrono::seconds kRunEpoch{1767225600};

// The runtime's own components, so that scripts can name them (`Text.text`, `AudioSource.volume`)
// before any scene has created one.
void RegisterRuntimeClasses() {
    RegisterUIClasses();
    (void)AudioSource::StaticClass();
    (void)AudioListener::StaticClass();
    (void)Animator::StaticClass();
    (void)Collider::StaticClass();
    (void)BoxCollider::StaticClass();
    (void)SphereCollider::StaticClass();
    (void)CapsuleCollider::StaticClass();
    (void)MeshCollider::StaticClass();
    (void)Rigidbody::StaticClass();
    (void)MeshRenderer::StaticClass();
    (void)Camera::StaticClass();
    (void)Light::StaticClass();
    (void)ParticleSystem::StaticClass();
    (void)VehicleController::StaticClass();
    (void)ChaseCamera::StaticClass();
}

}  // namespace

GameHost::GameHost(Options options) : options_(std::move(options)) {}

GameHost::~GameHost() {
    // Objects first: their teardown may still talk to the services and the store.
    world_.reset();
    // The world was given a raw pointer to the physics, so the physics must outlive it.
    physics_.reset();
    analytics::LocalService().Flush();
    analytics::LocalAttributionService().Flush();
    if (store_) store_->Flush();
    // Another host may have installed its own store since; only a pointer to this one is cleared.
    if (Prefs::Current() == store_.get()) Prefs::Use(nullptr);
}

bool GameHost::Install(std::string* error) {
    log::Clear();
    Device::Reset();
    Random::Seed(options_.seed);
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
    Resources::Clear();

    if (options_.dataDir) {
        StoreOpenResult opened = OpenSettingsStore(*options_.dataDir);
        store_ = std::move(opened.store);
        storeWarning_ = std::move(opened.playerWarning);
        // A warning does not fail Install: the run goes on with whatever store was opened.
        if (!storeWarning_.empty()) log::Warn("{}", storeWarning_);
    } else {
        store_ = MakeMemoryStore();
    }
    // Prefs gets a raw pointer while the host keeps ownership, hence the check in the destructor.
    Prefs::Use(store_.get());

    std::filesystem::path dataDir = options_.dataDir.value_or(std::filesystem::path{});
    std::function<analytics::TimePoint()> clock;
    if (options_.runClock) {
        // Reads realNow_ at each call, so 1.5 s into the run gives the epoch plus 1.5 s. Once the
        // host is destroyed the lock fails and the clock stays at the epoch.
        clock = [self = std::weak_ptr<const GameHost*>(self_)] {
            const auto host = self.lock();
            auto sinceStart = std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(host ? (*host)->realNow_ : 0.0));
            return analytics::TimePoint(kRunEpoch) + sinceStart;
        };
    }
    analytics::ResetService({dataDir, clock});
    analytics::LocalService().SetFrameSource([self = std::weak_ptr<const GameHost*>(self_)]() -> std::uint64_t {
        const auto host = self.lock();
        // Frame 0 stands for no host or no world, which covers calls made before the world is
        // built or while it is torn down.
        return host && (*host)->world_ ? (*host)->world_->time().frameCount : 0;
    });
    analytics::ResetAttribution({dataDir, clock});

    try {
        adsdk::ResetNetwork(adsdk::LoadAdsContent(content::ContentDir() / "ads.json"));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        log::Error("{}", e.what());
        return false;
    }

    world_ = std::make_unique<World>();
    physics_ = std::make_unique<BulletPhysics>();
    world_->SetPhysics(physics_.get());
    // SDK events and analytics continuations reach the game in the frame, before Update.
    world_->AddPreUpdatePump([] { adsdk::Network().DeliverEvents(); });
    world_->AddPreUpdatePump([] { analytics::LocalService().Pump(); });
    SyncNetwork();

    RegisterRuntimeClasses();
    std::string why;
    if (!game::Install(*world_, &why)) {
        if (error) *error = why.empty() ? "the game's content could not be loaded" : why;
        return false;
    }
    return true;
}

std::string GameHost::saveProblem() const { return store_ ? store_->SaveProblem() : std::string(); }

// Two independent causes: an ad that closes while the user pause still holds does not bring the
// game back.
bool GameHost::inBackground() const { return userPaused_ || adsdk::Network().FullscreenUp(); }

void GameHost::SyncBackground() {
    if (!world_) return;
    bool bg = inBackground();
    // Compares with the last state sent, so calling this several times per tick still fires one
    // event per change.
    if (bg == backgroundSent_) return;
    backgroundSent_ = bg;
    // A phone may kill an app in the background without notice: saves are committed first.
    if (bg) Prefs::OnBackground();
    world_->SetApplicationPaused(bg);
}

void GameHost::SetAppPaused(bool paused) {
    if (input::Listener* l = input::Active()) l->AppPaused(paused);
    userPaused_ = paused;
    SyncBackground();
}

void GameHost::EnsureManagers(double dt) {
    const bool fresh = !All_AdsManager::Instance;
    if (!fresh) {
        game::EnsureManagers(*world_);
        return;
    }
    if (input::Listener* l = input::Active()) l->SceneStarted({});
    {
        input::Quiet quiet;
        game::EnsureManagers(*world_);
    }
    // Game frames, not ticks: an ad that a manager puts up meanwhile does not eat them.
    const uint64_t until = gameFrames_ + kManagerStartFrames;
    for (int guard = 0; gameFrames_ < until && !userPaused_ && guard < 100000; ++guard) Tick(dt);
}

void GameHost::SyncNetwork() {
    adsdk::Network().SetReachable(Device::State().network != NetworkReachability::NotReachable);
}

void GameHost::Tick(double dt) {
    if (input::Listener* l = input::Active()) l->Ticking(dt);
    bool ran = false;
    {
        input::Quiet quiet;  // the game acts: nothing it does is the player's input
        realNow_ += dt;
        ++ticks_;
        if (store_) store_->Poll();  // a save that failed is tried again, now and then
        adsdk::Network().Tick(realNow_);
        SyncBackground();
        if (!inBackground()) {
            world_->Frame(dt);
            ++gameFrames_;
            // Pointer motion is per frame: what the front end reported has now been read.
            Device::State().axes.clear();
            SyncBackground();
            ran = true;
        }
    }
    if (tickObserver_) tickObserver_(ran);
}

}  // namespace tg::sim
