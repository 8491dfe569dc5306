// The long-lived analytics manager: device settings, analytics and remote-configuration start-up,
// the event-logging operations every screen uses, and the class-wide flags that carry offer and
// ad-pacing state between the menu and the level.
#pragma once
#include "platform/analytics/Analytics.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace tg::ads {

class All_AdsManager : public Component {
    TG_COMPONENT(All_AdsManager)
   public:
    static void Describe(ClassBuilder<All_AdsManager>& c);

    static inline Ref<All_AdsManager> Instance;

    // ---- flags that live for one run of the app, never stored ---------------------------------
    static inline int ADCOUNTER = 0;             // counted menu navigations; every third shows the ad break
    static inline bool DailyRewardCheck = false;  // the daily-reward panel was shown this run
    static inline bool TryLevel_Reward = false;   // the next level is tried through a rewarded video
    static inline bool TryCar_Reward = false;     // the next level is played with a tried car
    static inline bool CarOffer_Reward = false;   // a car offered in the level was taken

    bool isShowLogs = false;  // scene setting: debug lines of this manager and the screen loggers

    // The remote switch "AllAds", read from the remote configuration at every access.
    bool AllAds() const;

    // ---- lifecycle ----------------------------------------------------------------------------
    // Awake: the first moment it exists in a scene; the first one becomes Instance, later ones go.
    void Awake() override;
    // Start: once, before the first frame: stored start-up keys, device settings, analytics start.
    void Start() override;

    // ---- logging operations (main thread) -------------------------------------------------------
    void LogEvent(const std::string& name);
    void online_event(const std::string& name);
    void offline_event(const std::string& name);
    void LogEventforsplash(const std::string& name);
    void uneque_event(const std::string& event_name);
    void change_velue_forunique_event();
    void call_backs_events();
    void intersetial_events();

    // ---- start-up steps -----------------------------------------------------------------------
    void AnalyticsInitilization();
    void InitializeRemoteConfig();
    void FetchDataAsync();

    // Writes a debug line only when isShowLogs is set.
    void DebugLog(const std::string& line) const;

    // Resets the class-wide state of one run (a fresh process state for scenario files and tests).
    static void ResetRunState();

   private:
    void FetchComplete(const analytics::TaskResult& task);
};

// True when the device reports a network connection (carrier data or local network).
bool IsOnline();

// Whether the analytics manager wants debug lines (its isShowLogs); false without a manager.
bool ShowLogs();

// Hands one event to the analytics service. A failure of the service never reaches the caller:
// it becomes the debug line "Exception Generated" + its text (when debug lines are on).
void SendAnalyticsEvent(const std::string& name, const std::vector<analytics::Parameter>& params = {});

}  // namespace tg::ads

// Components are named without their namespace in scene data and scenarios.
using tg::ads::All_AdsManager;
