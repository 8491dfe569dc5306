// Screen views and button clicks of the menu panels and of the level.
#pragma once
#include "platform/engine/Component.h"

#include <string>

namespace tg::ads {

// On a tracked menu panel: a screen view each time the panel shows, and its buttons' clicks.
class AnalyticsScreenViewLogger : public Component {
    TG_COMPONENT(AnalyticsScreenViewLogger)
   public:
    static void Describe(ClassBuilder<AnalyticsScreenViewLogger>& c);

    std::string _ScreenName;  // scene setting: the screen name this panel reports

    // OnEnable: the panel became active (offline: nothing is sent).
    void OnEnable() override;

    void LogEvent_Analytics(const std::string& _name);
    void LogEvent_ButtonClickWithScreenName(const std::string& buttonName);
};

// In the level: one screen view naming the mode's gameplay screen when play starts.
class LogScreenViewGamePlay : public Component {
    TG_COMPONENT(LogScreenViewGamePlay)
   public:
    static void Describe(ClassBuilder<LogScreenViewGamePlay>& c);

    // OnEnable: its object became active (it sits under the level's play UI).
    void OnEnable() override;
};

}  // namespace tg::ads

using tg::ads::AnalyticsScreenViewLogger;
using tg::ads::LogScreenViewGamePlay;
