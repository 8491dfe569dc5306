/*
 * Sends the game's analytics events and brings up the analytics service with its remote
 * configuration, from one component that stays alive across scene loads. Awake claims the shared
 * Instance, and Start, on that instance alone, resets stored flags, sets the graphics quality and
 * begins a chain of callbacks: dependency check, remote defaults, fetch, activation. Each later
 * link holds a Ref and stops if the component has gone. The event methods build a name, partly
 * from stored preferences, and pass it to SendAnalyticsEvent, which keeps failures from reaching
 * the caller.
 */
#include "ads/All_AdsManager.h"

#include "platform/analytics/Services.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "state/Keys.h"

#include <chrono>

namespace tg::ads {

namespace {

// Used both to register the default and to read the value in AllAds(), so the two cannot drift
// apart.
constexpr const char* kAllAdsKey = "AllAds";

// Also called from the dependency check's worker thread, so `self` is only copied here; it is
// resolved inside the continuation. The fetch waits for the defaults to be handled but ignores
// their result.
void StartRemoteConfig(analytics::IAnalytics& sdk, Ref<All_AdsManager> self) {
    // The continuation comes back on the main thread (the service's contract).
    sdk.SetDefaultsAsync({{kAllAdsKey, analytics::RemoteValue(true)}}, [self](const analytics::TaskResult&) {
        if (All_AdsManager* m = self.get()) {
            m->DebugLog("RemoteConfig configured and ready!");
            m->FetchDataAsync();
        }
    });
}

}  // namespace

bool IsOnline() { return Device::internetReachability() != NetworkReachability::NotReachable; }

// False while no instance exists, so events that fail before the first Awake leave no log line.
bool ShowLogs() {
    const All_AdsManager* m = All_AdsManager::Instance.get();
    return m && m->isShowLogs;
}

// A returned failure and a thrown std::exception end up in the same Result, so callers need no
// error handling and get no sign of a lost event.
void SendAnalyticsEvent(const std::string& name, const std::vector<analytics::Parameter>& params) {
    analytics::Result r;
    try {
        r = params.empty() ? analytics::Service().LogEvent(name) : analytics::Service().LogEvent(name, params);
    } catch (const std::exception& e) {
        r = analytics::Result::Failure(e.what());
    }
    if (!r && ShowLogs()) log::Debug("Exception Generated{}", r.error);
}

void All_AdsManager::Describe(ClassBuilder<All_AdsManager>& c) {
    c.Instance("Instance", &All_AdsManager::Instance);
    c.Static("ADCOUNTER", &All_AdsManager::ADCOUNTER);
    c.Static("DailyRewardCheck", &All_AdsManager::DailyRewardCheck);
    c.Static("TryLevel_Reward", &All_AdsManager::TryLevel_Reward);
    c.Static("TryCar_Reward", &All_AdsManager::TryCar_Reward);
    c.Static("CarOffer_Reward", &All_AdsManager::CarOffer_Reward);
    c.Field("isShowLogs", &All_AdsManager::isShowLogs);
    // Exposes the flag in two forms, as text ("true") and as a number (1.0).
    c.Computed(
        "AllAds", [](All_AdsManager& m) { return std::string(m.AllAds() ? "true" : "false"); }, {},
        [](All_AdsManager& m) -> std::optional<double> { return m.AllAds() ? 1.0 : 0.0; });
    c.Op("LogEvent", &All_AdsManager::LogEvent);
    c.Op("online_event", &All_AdsManager::online_event);
    c.Op("offline_event", &All_AdsManager::offline_event);
    c.Op("LogEventforsplash", &All_AdsManager::LogEventforsplash);
    c.Op("uneque_event", &All_AdsManager::uneque_event);
    // uneque_event schedules this operation by the same string, so rename both together.
    c.Op("change_velue_forunique_event", &All_AdsManager::change_velue_forunique_event);
    c.Op("call_backs_events", &All_AdsManager::call_backs_events);
    c.Op("intersetial_events", &All_AdsManager::intersetial_events);
    c.Op("AnalyticsInitilization", &All_AdsManager::AnalyticsInitilization);
    c.Op("InitializeRemoteConfig", &All_AdsManager::InitializeRemoteConfig);
    c.Op("FetchDataAsync", &All_AdsManager::FetchDataAsync);
}

// These statics outlive any one component, so a new run would otherwise inherit the old counter,
// reward flags and Instance.
void All_AdsManager::ResetRunState() {
    Instance.reset();
    ADCOUNTER = 0;
    DailyRewardCheck = false;
    TryLevel_Reward = false;
    TryCar_Reward = false;
    CarOffer_Reward = false;
}

// Asks the service on each call instead of caching, so callers see a change in the value without a
// restart.
bool All_AdsManager::AllAds() const { return analytics::Service().GetBoolean(kAllAdsKey); }

void All_AdsManager::DebugLog(const std::string& line) const {
    if (isShowLogs) log::Debug("{}", line);
}

// ---- lifecycle -------------------------------------------------------------------------------

void All_AdsManager::Awake() {
    // Comes before the duplicate check, so a later copy's Awake clears this shared flag too.
    DailyRewardCheck = false;
    Device::State().multiTouch = false;
    Device::State().screenAwake = true;
    if (!Instance) {
        Instance = this;
    } else if (Instance.get() != this) {
        Object::Destroy(gameObject());
    }
    gameObject()->DontDestroyOnLoad();
}

void All_AdsManager::Start() {
    if (Instance.get() != this) return;  // a later copy on its way out starts nothing
    Prefs::SetInt(keys::ThisIsPopup, 0);
    // A 1 left over from an earlier session would keep uneque_event shut, because the delayed call
    // that clears it belonged to that session's component.
    Prefs::SetInt(keys::ChangeUnqValue, 0);
    Prefs::SetInt(keys::ShowiEvent, 0);

    // Texture limit 2 = quarter resolution, 1 = half; shadow quality 0 = none, 1 = hard only.
    const int memory = Device::systemMemorySize();
    // 2047 MB gives 2, 2048 MB gives 1.
    Device::State().textureQuality = memory <= 2047 ? 2 : 1;
    Device::State().pixelLightCount = 0;
    // Strictly above 4096: a device reporting exactly 4096 MB gets no shadows.
    Device::State().shadowQuality = memory > 4096 ? 1 : 0;

    AnalyticsInitilization();
}

// ---- analytics and remote configuration ---------------------------------------------------------

void All_AdsManager::AnalyticsInitilization() {
    analytics::IAnalytics* sdk = &analytics::Service();
    const bool logs = isShowLogs;
    const Ref<All_AdsManager> self(this);
    // Any status other than Available ends the chain here, with collection not enabled and no
    // fetch requested.
    sdk->CheckAndFixDependenciesAsync([sdk, logs, self](analytics::DependencyStatus status) {
        // Worker thread: only service calls and the (locked) log; this component is not touched
        // here, its copies of what it needs were taken on the main thread.
        if (status == analytics::DependencyStatus::Available) {
            (void)sdk->DefaultAppAvailable();
            if (logs) log::Debug("Enabling data collection.");
            sdk->SetAnalyticsCollectionEnabled(true);
            StartRemoteConfig(*sdk, self);
        } else if (logs) {
            log::Debug("Could not resolve all analytics dependencies: {}", analytics::DependencyStatusName(status));
        }
    });
}

// Enters the chain at the defaults step, without the dependency check or the call that enables
// collection.
void All_AdsManager::InitializeRemoteConfig() { StartRemoteConfig(analytics::Service(), Ref<All_AdsManager>(this)); }

void All_AdsManager::FetchDataAsync() {
    DebugLog("Fetching data...");
    const Ref<All_AdsManager> self(this);
    analytics::Service().FetchAsync(std::chrono::seconds(0), [self](const analytics::TaskResult& task) {
        if (All_AdsManager* m = self.get()) m->FetchComplete(task);
    });
}

// The task only picks the first log line. What happens next depends on the service's own
// lastFetchStatus, so even a cancelled task goes through the switch.
void All_AdsManager::FetchComplete(const analytics::TaskResult& task) {
    if (task.IsCanceled()) {
        DebugLog("Fetch canceled.");
    } else if (task.IsFaulted()) {
        DebugLog("Fetch encountered an error.");
    } else if (task.IsCompleted()) {
        DebugLog("Fetch completed successfully!");
    }
    analytics::IAnalytics& sdk = analytics::Service();
    const analytics::FetchInfo info = sdk.GetFetchInfo();
    switch (info.lastFetchStatus) {
        case analytics::LastFetchStatus::Success: {
            const Ref<All_AdsManager> self(this);
            // Only a successful fetch gets as far as activation.
            sdk.ActivateAsync([self](const analytics::TaskResult&, bool) {
                All_AdsManager* m = self.get();
                if (!m) return;
                const auto fetched = analytics::Service().GetFetchInfo().fetchTime;
                m->DebugLog(fmt::format("Remote data loaded and ready (last fetch time {}).", analytics::FormatTime(fetched)));
            });
            break;
        }
        case analytics::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == analytics::FetchFailureReason::Throttled) {
                DebugLog("Fetch throttled until " + analytics::FormatTime(info.throttledEndTime));
            } else {
                DebugLog("Fetch failed for unknown reason");
            }
            break;
        case analytics::LastFetchStatus::Pending: DebugLog("Latest Fetch call still pending."); break;
    }
}

// ---- logging operations ------------------------------------------------------------------------

void All_AdsManager::LogEvent(const std::string& name) {
    SendAnalyticsEvent(name);
    DebugLog("Logging an Event: " + name);
}

void All_AdsManager::online_event(const std::string& name) {
    if (IsOnline()) SendAnalyticsEvent(name + "_Online_Visit");
}

// Sends whatever the connection state, unlike online_event.
void All_AdsManager::offline_event(const std::string& name) { SendAnalyticsEvent(name + "_Visit"); }

// For "Splash" this sends "Splash_Visit" and, when online, "Splash_Online_Visit" as well.
void All_AdsManager::LogEventforsplash(const std::string& name) {
    offline_event(name);
    online_event(name);
}

// Lets one event through per 3-second window: of calls at 0 s, 1 s and 3.5 s, the second is
// dropped. The window closes before the connection check, so an offline call uses it up without
// sending anything.
void All_AdsManager::uneque_event(const std::string& event_name) {
    if (Prefs::GetInt(keys::ChangeUnqValue) != 0) return;
    Prefs::SetInt(keys::ChangeUnqValue, 1);
    Invoke("change_velue_forunique_event", 3.0f);
    if (IsOnline()) SendAnalyticsEvent(Prefs::GetString(keys::ScreenName) + event_name);
}

void All_AdsManager::change_velue_forunique_event() {
    Prefs::SetInt(keys::ChangeUnqValue, 0);
    // Drops any other pending call of this name, which could otherwise reopen a later window
    // early.
    CancelInvoke("change_velue_forunique_event");
}

// The two stored strings are joined with no separator: "menu" and "_shown" would give
// "menu_shown".
void All_AdsManager::call_backs_events() {
    SendAnalyticsEvent(Prefs::GetString(keys::ScreenName) + Prefs::GetString(keys::RvdImpression));
}

void All_AdsManager::intersetial_events() {
    SendAnalyticsEvent(Prefs::GetString(keys::ScreenNameForInter) + Prefs::GetString(keys::InterName));
}

}  // namespace tg::ads
