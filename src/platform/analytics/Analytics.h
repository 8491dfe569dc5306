// The analytics and remote-configuration service as the game sees it. No call throws: failures
// come back as results, and a throwing continuation is caught and logged by the service.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tg::analytics {

using TimePoint = std::chrono::system_clock::time_point;
// ISO 8601 in UTC with milliseconds, e.g. "2026-12-22T19:22:58.250Z".
std::string FormatTime(TimePoint t);

// ---- Events ----
using ParamValue = std::variant<std::string, std::int64_t, double>;
struct Parameter {
    std::string name;
    ParamValue value;
};
struct Event {
    std::string name;
    std::vector<Parameter> params;
};
std::string ParamText(const ParamValue& v);  // for print and messages: text quoted, numbers plain
// Equality as `expect event` means it: text exactly; numbers by value, a double within
// 1e-6 + 1e-4 x |expected|; a text never equals a number.
bool ParamMatches(const ParamValue& actual, const ParamValue& expected);

struct Result {
    bool ok = true;
    std::string error;  // what the SDK would have thrown
    static Result Ok() { return {}; }
    static Result Failure(std::string e) { return {false, std::move(e)}; }
    explicit operator bool() const { return ok; }
};

// ---- Asynchronous steps ----
enum class DependencyStatus { Available, UnavailableMissing };
std::string_view DependencyStatusName(DependencyStatus s);  // "Available", "UnavailableMissing"

enum class TaskStatus { Completed, Faulted, Cancelled };
struct TaskResult {
    TaskStatus status = TaskStatus::Completed;
    std::string error;  // Faulted: why
    bool IsCompleted() const { return status == TaskStatus::Completed; }
    bool IsFaulted() const { return status == TaskStatus::Faulted; }
    bool IsCanceled() const { return status == TaskStatus::Cancelled; }
};

// ---- Remote configuration ----
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };
struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // Pending until a fetch completes
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    TimePoint throttledEndTime{};  // meaningful after a throttled fetch
    TimePoint fetchTime{};         // time of the last successful fetch
};
using RemoteValue = std::variant<bool, std::int64_t, double, std::string>;

class IAnalytics {
public:
    virtual ~IAnalytics() = default;

    // Checks (and would fix) the service's dependencies; `continuation` runs on a worker thread
    // in the next frame. Only collection, defaults and events are safe to call from it.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
    virtual bool DefaultAppAvailable() const = 0;  // the default app instance exists
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;

    // Queued and written by the service; nothing is awaited. Any thread.
    virtual Result LogEvent(const std::string& name) = 0;
    virtual Result LogEvent(const std::string& name, const std::vector<Parameter>& params) = 0;

    // Each completes in the frame after it starts; `then` (may be empty) runs on the main thread.
    virtual void SetDefaultsAsync(std::vector<std::pair<std::string, RemoteValue>> defaults,
                                  std::function<void(const TaskResult&)> then) = 0;
    virtual void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const TaskResult&)> then) = 0;
    virtual void ActivateAsync(std::function<void(const TaskResult&, bool activated)> then) = 0;
    // Runs `work` on the main thread in the next frame (a worker continuation's way back).
    virtual void PostToMainThread(std::function<void()> work) = 0;

    virtual FetchInfo GetFetchInfo() const = 0;
    // The activated value, else the in-app default, else false (a key without default).
    virtual bool GetBoolean(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
};

}  // namespace tg::analytics
