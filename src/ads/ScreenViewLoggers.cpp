/*
 * Sends analytics events for screens shown and buttons clicked. Both components report from
 * OnEnable, so a panel that is hidden and shown again reports again, while the click operations
 * are published by name through Describe. Each path checks IsOnline first and drops the event when
 * offline; nothing is queued for later.
 */
#include "ads/ScreenViewLoggers.h"

#include "ads/All_AdsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "state/Keys.h"

namespace tg::ads {

namespace {
// The service's standard screen-view event and parameter.
constexpr const char* kScreenView = "screen_view";
constexpr const char* kScreenNameParam = "screen_name";

void SendScreenView(const std::string& screen) {
    SendAnalyticsEvent(kScreenView, {{kScreenNameParam, screen}});
}
}  // namespace

void AnalyticsScreenViewLogger::Describe(ClassBuilder<AnalyticsScreenViewLogger>& c) {
    c.Field("_ScreenName", &AnalyticsScreenViewLogger::_ScreenName);
    c.Op("LogEvent_Analytics", &AnalyticsScreenViewLogger::LogEvent_Analytics);
    c.Op("LogEvent_ButtonClickWithScreenName", &AnalyticsScreenViewLogger::LogEvent_ButtonClickWithScreenName);
}

void AnalyticsScreenViewLogger::OnEnable() {
    if (IsOnline()) SendScreenView(_ScreenName);
}

void AnalyticsScreenViewLogger::LogEvent_Analytics(const std::string& _name) {
    if (!IsOnline()) return;
    // The event name is built from the button's name: "play" goes out as "play_click" with
    // button_name "play".
    SendAnalyticsEvent(_name + "_click", {{"button_name", _name}});
}

void AnalyticsScreenViewLogger::LogEvent_ButtonClickWithScreenName(const std::string& buttonName) {
    if (!IsOnline()) return;
    // The same event name as LogEvent_Analytics gives, but the parameters also say which screen
    // the button was on.
    SendAnalyticsEvent(buttonName + "_click",
                       {{"button_name", buttonName}, {kScreenNameParam, _ScreenName}, {"context", std::string("Button Clicked")}});
    if (ShowLogs()) log::Debug("Logging an Event: {}", name());
}

void LogScreenViewGamePlay::Describe(ClassBuilder<LogScreenViewGamePlay>&) {}

void LogScreenViewGamePlay::OnEnable() {
    if (!IsOnline()) return;
    // Free mode leaves "Mode" at the last mode chosen, so it reports that mode's screen.
    switch (Prefs::GetInt(keys::Mode)) {
        case 1: SendScreenView("traingmodegameplay_screen"); break;
        case 2: SendScreenView("careermodegameplay_screen"); break;
        case 3: SendScreenView("timermodegameplay_screen"); break;
        // A mode outside 1 to 3 sends nothing.
        default: break;
    }
}

}  // namespace tg::ads
