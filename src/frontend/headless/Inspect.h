// What `print` shows: the live hierarchy, a component's registered fields, the store, the
// analytics events and the log, as plain text (one item a line, each ending in '\n').
#pragma once
#include "platform/analytics/Analytics.h"

#include <string>
#include <vector>

namespace tg {
class World;
class SettingsStore;
}  // namespace tg

namespace tg::sim {

struct Target;

// Every object of the loaded scenes, indented by depth, with its tag, its own inactive flag,
// the surviving roots, and its components (disabled ones marked).
std::string PrintTree(const World& world);
// A field: "REF = value". A component: its class, object and every registered field (class-wide
// ones marked). An object: its pseudo-fields, then each component as above.
std::string PrintTarget(const Target& target);
// Every key sorted: "KEY = value (int|float|string)".
std::string PrintPrefs(const SettingsStore& store);
// One event a line: NAME key=value ...
std::string PrintEvents(const std::vector<analytics::Event>& events);
std::string EventLine(const analytics::Event& e);
// The debug lines since the start or the last clear: "[level] text".
std::string PrintLog();

}  // namespace tg::sim
