#include "platform/analytics/Services.h"

#include <memory>

#include "platform/engine/Log.h"

namespace tg::analytics {
namespace {
// The log is touched first so that it is destroyed after these: the writers may log while
// they drain at exit.
std::unique_ptr<LocalAnalytics>& AnalyticsSlot() {
    static std::unique_ptr<LocalAnalytics> s = (static_cast<void>(log::Lines()), nullptr);
    return s;
}
std::unique_ptr<LocalAttribution>& AttributionSlot() {
    static std::unique_ptr<LocalAttribution> s = (static_cast<void>(log::Lines()), nullptr);
    return s;
}
}  // namespace

LocalAnalytics& LocalService() {
    auto& s = AnalyticsSlot();
    if (!s) s = std::make_unique<LocalAnalytics>();
    return *s;
}
IAnalytics& Service() { return LocalService(); }

void ResetService(LocalAnalytics::Options options) {
    auto& s = AnalyticsSlot();
    s.reset();  // flushes before the next one opens the same file
    s = std::make_unique<LocalAnalytics>(std::move(options));
}

LocalAttribution& LocalAttributionService() {
    auto& s = AttributionSlot();
    if (!s) s = std::make_unique<LocalAttribution>();
    return *s;
}
IAttribution& Attribution() { return LocalAttributionService(); }

void ResetAttribution(LocalAttribution::Options options) {
    auto& s = AttributionSlot();
    s.reset();
    s = std::make_unique<LocalAttribution>(std::move(options));
}

}  // namespace tg::analytics
