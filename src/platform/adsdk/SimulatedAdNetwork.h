// The offline ad network: implements the SDK with behaviour taken from content/ads.json and from
// the scenario runner's setters. Main thread only; it keeps no threads of its own.
//
// Timing contract with the frame loop:
//   Tick(realNow)   advance the network's real-time clock: load completions, initialisation, the
//                   close of a full-screen ad. Events are queued, never delivered here.
//   FullscreenUp()  while true the loop runs no game frame (the app is in the background).
//   DeliverEvents() called by the game frame before components' Update: runs the queued handlers
//                   in order. It delivers nothing while a full-screen ad is up, so what was raised
//                   meanwhile arrives in the first game frame after it closes.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/adsdk/AdSdk.h"
#include "platform/adsdk/AdsContent.h"

namespace tg::adsdk {

class SimulatedAdNetwork final : public IAdSdk {
public:
    explicit SimulatedAdNetwork(AdsContent content = {});
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // ---- IAdSdk ----
    void SetChannel(const std::string& channel) override;
    void SetSubChannel(const std::string& subChannel) override;
    void SetUserConsent(bool consent) override;
    void SetPrivacySettingsEnabled(bool enabled) override;
    void SetLocalStrategyAssetPath(const std::string& path) override;
    void SetCustomRules(const std::vector<std::pair<std::string, std::string>>& rules) override;
    void Initialize(const std::string& appId, const std::string& appKey) override;
    std::string CurrentMediationConfiguration() const override;
    void SubscribeInitialized(const HandlerKey& key, InitializedHandler handler) override;
    void UnsubscribeInitialized(const HandlerKey& key) override;
    void SubscribeMediationSwitched(const HandlerKey& key, MediationSwitchedHandler handler) override;
    void UnsubscribeMediationSwitched(const HandlerKey& key) override;
    void ShowMediationDebugger(const std::string& mediationId) override;
    void CreateBanner(const std::string& adUnitId, Anchor anchor) override;
    void LoadBanner(const std::string& adUnitId) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void CreateMRec(const std::string& adUnitId, Anchor anchor) override;
    void LoadMRec(const std::string& adUnitId) override;
    void ShowMRec(const std::string& adUnitId) override;
    void HideMRec(const std::string& adUnitId) override;
    void DestroyMRec(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {}) override;
    void LoadAppOpen(const std::string& adUnitId, int fetchTimeoutMs) override;
    bool IsAppOpenReady(const std::string& adUnitId) const override;
    void ShowAppOpen(const std::string& adUnitId, const std::string& placement = {},
                     const std::string& customData = {}) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedReady(const std::string& adUnitId) const override;
    void ShowRewarded(const std::string& adUnitId, const std::string& placement = {},
                      const std::string& customData = {}) override;
    void Subscribe(AdFormat format, AdEventKind kind, const HandlerKey& key, AdHandler handler) override;
    void Unsubscribe(AdFormat format, AdEventKind kind, const HandlerKey& key) override;
    void UnsubscribeOwner(std::uint64_t owner) override;

    // ---- Frame loop ----
    void Tick(double realNow);  // seconds of the run's real-time clock; never goes back
    bool FullscreenUp() const { return up_.has_value(); }
    void DeliverEvents();

    // ---- Scenario runner and desktop controls (errors are returned, not thrown) ----
    void SetFill(Slot slot, bool fill);                              // later loads only
    [[nodiscard]] std::optional<std::string> SetLoadLatency(double seconds);    // later loads only
    [[nodiscard]] std::optional<std::string> SetFullscreenDuration(double seconds);  // later shows
    void SetViewer(Viewer viewer);                                   // later rewarded shows
    bool fill(Slot slot) const { return fill_[static_cast<size_t>(slot)]; }
    double loadLatency() const { return loadLatency_; }
    double fullscreenDuration() const { return fullscreenDuration_; }
    Viewer viewer() const { return viewer_; }
    // Loads requested while unreachable fail; initialisation waits for the network.
    void SetReachable(bool reachable);
    // A raw event, delivered as given (duplicates and odd orders included); the network's own
    // state does not change. target: a slot name ("banner1", ...) or "sdk". Fields: unit,
    // network, placement, mediation, revenue, currency, code, message, label, amount; for "sdk"
    // events (initialized, switched): config, old, new, success.
    [[nodiscard]] std::optional<std::string> InjectEvent(
        std::string_view target, std::string_view eventName,
        const std::vector<std::pair<std::string, std::string>>& fields);
    void CloseFullscreen();                      // the player's close button: closes now
    void ClickAd(const std::string& adUnitId);   // the player clicked a visible ad
    void CloseMediationDebugger();

    // ---- State the front end draws and the runner checks ----
    struct UnitState {
        std::string adUnitId;
        AdFormat format = AdFormat::Banner;
        bool exists = false;   // banner/rectangle view created (full-screen units: always false)
        bool shown = false;    // view asked to show (banner/rectangle)
        bool loaded = false;
        bool loading = false;
        bool visible = false;  // on screen now: a shown, loaded view, or the full-screen ad that is up
        int shows = 0;         // successful shows since the network was created
        std::optional<Anchor> anchor;
        std::string networkName;  // for the placeholder's label
    };
    UnitState State(Slot slot) const;
    std::vector<UnitState> Units() const;  // every ad unit the game has used, by id
    struct FullscreenState {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        std::string networkName;
        double shownAt = 0.0;   // network clock, s
        double closesAt = 0.0;  // when it closes by itself
        Viewer viewer = Viewer::Earn;  // what the viewer does with this one (rewarded)
    };
    const std::optional<FullscreenState>& Fullscreen() const { return up_; }

    struct SdkSettings {
        std::string channel;
        std::string subChannel;
        bool userConsent = false;
        bool privacySettingsEnabled = false;
        std::string localStrategyAssetPath;
        std::string customRulesJson = "{}";
    };
    const SdkSettings& Settings() const { return settings_; }
    bool Initialized() const { return initialized_; }
    int InitializeCalls() const { return initializeCalls_; }
    const std::optional<std::string>& DebuggerMediationId() const { return debugger_; }
    double Now() const { return now_; }
    std::size_t PendingEvents() const { return queue_.size(); }
    const AdsContent& Content() const { return content_; }
    // Multi-line summary for `print ads` (no credentials, no channel).
    std::string Describe() const;

private:
    struct Unit;
    struct Subscription;
    enum class Channel { Ad, Initialized, Switched };
    struct Queued {
        Channel channel = Channel::Ad;
        AdEvent ad;
        SdkConfiguration config;
        std::string oldConfig, newConfig;
    };
    struct Timer {
        double due = 0.0;
        std::uint64_t seq = 0;
        std::function<void()> run;
    };

    Unit& UnitFor(const std::string& id, AdFormat format);
    const Unit* FindUnit(const std::string& id) const;
    Slot SlotFor(const std::string& id, AdFormat format) const;
    AdInfo InfoFor(const std::string& id, AdFormat format) const;

    void Schedule(double delay, std::function<void()> run);
    void StartLoad(const std::string& id, AdFormat format, int timeoutMs);
    void FinishLoad(const std::string& id, std::uint64_t generation, bool filled, bool timedOut,
                    const std::string& failure);
    void FinishInitialize();
    void CreateView(AdFormat format, const std::string& id, Anchor anchor);
    void LoadView(AdFormat format, const std::string& id);
    void ShowView(AdFormat format, const std::string& id);
    void HideView(AdFormat format, const std::string& id);
    void DestroyView(AdFormat format, const std::string& id);
    bool IsReady(const std::string& id) const;
    void ShowFullscreen(AdFormat format, const std::string& id);
    void CloseUp(bool byPlayer);

    void QueueAd(AdFormat format, AdEventKind kind, const std::string& id, AdInfo info = {},
                 ErrorInfo error = {}, Reward reward = {});
    void Dispatch(const Queued& q);
    void AddSubscription(std::size_t channel, std::shared_ptr<Subscription> sub);
    void RemoveLatest(std::size_t channel, const HandlerKey& key);

    AdsContent content_;
    std::array<bool, kSlotCount> fill_{};
    double loadLatency_ = 0.5;
    double fullscreenDuration_ = 5.0;
    Viewer viewer_ = Viewer::Earn;
    bool reachable_ = true;

    SdkSettings settings_;
    bool initialized_ = false;
    int initializeCalls_ = 0;
    int initsWaitingForNetwork_ = 0;
    std::optional<std::string> debugger_;

    std::map<std::string, std::unique_ptr<Unit>> units_;
    std::optional<FullscreenState> up_;
    std::uint64_t upSerial_ = 0;  // which show the pending close belongs to

    double now_ = 0.0;
    std::uint64_t timerSeq_ = 0;
    std::vector<Timer> timers_;

    std::deque<Queued> queue_;
    bool delivering_ = false;
    std::vector<std::vector<std::shared_ptr<Subscription>>> subs_;  // per channel
};

}  // namespace tg::adsdk
