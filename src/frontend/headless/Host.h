// The game with everything it runs on, minus the window: the world, the settings store, the SDK
// stand-ins and physics, driven by one real-time loop. The scenario runner, the bot's `play` and
// the desktop front end all run the game through it.
//
// The loop (Tick): the run's real-time clock advances by dt; the ad network sees the new time;
// while a full-screen ad is up (or the app was sent to the background) no game frame runs and the
// game clocks stand still, as on a phone. The pause event fires when the ad goes up, the resume
// event when it closes; the SDK events and the analytics continuations are delivered by the
// world's pre-update pumps, so they reach the game in the frame before Update.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tg {
class World;
class SettingsStore;
class PhysicsBackend;
}  // namespace tg

namespace tg::sim {

class GameHost {
   public:
    struct Options {
        uint64_t seed = 1;
        // The saved game, analytics.jsonl and attribution.jsonl go here. Empty: a memory store
        // and memory-only services (a fresh temporary store, as every scenario file starts with).
        std::optional<std::filesystem::path> dataDir;
        // Analytics and attribution timestamps from the run's clock (fixed epoch + real time), so
        // one script and seed give one file byte for byte. The desktop uses the wall clock.
        bool runClock = true;
    };

    explicit GameHost(Options options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Resets the process-wide services (device facts, random source, ad network, analytics,
    // attribution, the store) and installs the game. False, with the reason, on broken content.
    bool Install(std::string* error);

    World& world() { return *world_; }
    SettingsStore& store() { return *store_; }
    // A sentence for the player when the store could not be opened as asked (empty when fine).
    const std::string& storeWarning() const { return storeWarning_; }
    // Non-empty while saving fails (a full disk): for the player, for as long as it lasts.
    std::string saveProblem() const;

    // One step of the run's real-time clock. Runs one game frame of `dt` unless the app is in
    // the background.
    void Tick(double dt);
    // Fires the pause or resume event when the background state changed since the last check
    // (a command may have put an ad up between frames).
    void SyncBackground();
    // The OS sends the app to the background (true) or brings it back (false).
    void SetAppPaused(bool paused);
    bool appPaused() const { return userPaused_; }
    // A full-screen ad is up or the app was paused: no game frame runs.
    bool inBackground() const;

    double realNow() const { return realNow_; }  // seconds since the host started
    uint64_t ticks() const { return ticks_; }
    uint64_t gameFrames() const { return gameFrames_; }

    // Creates the long-lived managers when they do not exist yet, as "Splash" would, and then
    // gives fresh ones the frames "Splash" would give them before the next scene: the analytics
    // start-up (dependency check, defaults, fetch, activation) takes a frame a step, so a scene's
    // first ad requests meet the remote switch as a player's would. The runner's `scene` and
    // `play` start this way.
    void EnsureManagers(double dt);
    static constexpr int kManagerStartFrames = 8;

    // Device reachability changed: the ad network follows it.
    void SyncNetwork();

    // Called at the end of every Tick, with whether a game frame ran (a window draws here, so a
    // script's `advance` is drawn frame by frame, ads over the background included).
    void SetTickObserver(std::function<void(bool gameFrameRan)> observer) { tickObserver_ = std::move(observer); }

   private:
    Options options_;
    std::unique_ptr<SettingsStore> store_;
    std::string storeWarning_;
    std::unique_ptr<World> world_;
    std::unique_ptr<PhysicsBackend> physics_;
    double realNow_ = 0.0;
    uint64_t ticks_ = 0;
    uint64_t gameFrames_ = 0;
    bool userPaused_ = false;
    bool backgroundSent_ = false;  // the pause event has been delivered
    std::function<void(bool)> tickObserver_;
    // The services outlive the host: their hooks into it check this first.
    std::shared_ptr<const GameHost*> self_ = std::make_shared<const GameHost*>(this);
};

}  // namespace tg::sim
