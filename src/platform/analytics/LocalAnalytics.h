// The offline analytics and remote-configuration service. Events go to analytics.jsonl in the
// data directory (one JSON object a line) and to memory; remote values come from a JSON file or
// the scenario runner; every asynchronous step completes in the next frame's Pump().
//
// Frame contract: Pump() is called once per game frame, on the main thread, before components'
// Update (next to the ad network's DeliverEvents). A step started in frame N completes in the
// Pump of frame N+1, also when it was started from inside a Pump. The dependency check's
// continuation runs on a worker std::thread that Pump starts and joins, so runs stay repeatable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/Analytics.h"

namespace tg::analytics {

class JsonlWriter;

enum class FetchOutcome { Ok, Throttled, Error, Pending, Cancelled };
std::optional<FetchOutcome> ParseFetchOutcome(std::string_view s);          // "ok", "throttled", ...
std::optional<DependencyStatus> ParseDependencyOutcome(std::string_view s);  // "ok", "missing"

// The file format, shared with tools and tests:
//   {"time":"...Z","name":"level_start","params":{"screen_name":"x","coins":200,"value":0.0025}}
// Integer parameters are JSON integers, floating-point ones always carry a decimal point.
std::string EventToJsonLine(const Event& e, TimePoint time);
std::optional<Event> EventFromJsonLine(std::string_view line, std::string* error = nullptr);
// Every event of a file; a malformed line is an error naming the file and the line number.
std::optional<std::vector<Event>> ReadEventsFile(const std::filesystem::path& file, std::string* error = nullptr);

struct AnalyticsOptions {
    std::filesystem::path dataDir;              // analytics.jsonl goes here; empty: memory only
    std::function<TimePoint()> clock;           // default: the system clock
    std::chrono::seconds throttleWindow{3600};  // how long a throttled fetch blocks
    // Events kept in memory (the newest); the file has every one.
    std::size_t memoryWindow = 50000;
};

class LocalAnalytics final : public IAnalytics {
public:
    using Options = AnalyticsOptions;
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit LocalAnalytics(Options options = {});
    ~LocalAnalytics() override;  // every event logged so far is in the file when it returns
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    // ---- IAnalytics ----
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
    bool DefaultAppAvailable() const override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    Result LogEvent(const std::string& name) override;
    Result LogEvent(const std::string& name, const std::vector<Parameter>& params) override;
    void SetDefaultsAsync(std::vector<std::pair<std::string, RemoteValue>> defaults,
                          std::function<void(const TaskResult&)> then) override;
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const TaskResult&)> then) override;
    void ActivateAsync(std::function<void(const TaskResult&, bool activated)> then) override;
    void PostToMainThread(std::function<void()> work) override;
    FetchInfo GetFetchInfo() const override;
    bool GetBoolean(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;

    // ---- Frame ----
    void Pump();
    // The game frame now. With it, a step started before a frame's Pump (from a Start, say)
    // still waits for the next frame; without it, every Pump counts as a new frame.
    void SetFrameSource(std::function<std::uint64_t()> frame) { frame_ = std::move(frame); }
    std::size_t PendingSteps() const;

    // ---- Scenario runner controls (each affects steps started afterwards) ----
    void SetDependencyStatus(DependencyStatus status);  // Missing also drops every event
    void SetFetchOutcome(FetchOutcome outcome);
    void SetServerValue(const std::string& key, RemoteValue value);  // `remote KEY true|false`
    void ClearServerValues();
    // Replaces the server values with a JSON object's entries (booleans, numbers, strings).
    [[nodiscard]] std::optional<std::string> LoadServerValues(const std::filesystem::path& file);
    // Non-empty: every LogEvent fails with this text, as if the SDK threw. Empty: no failure.
    void SetEventFailure(std::string text);

    // ---- What was sent ----
    // Collected since creation or the last ClearEvents. Memory holds the newest `memoryWindow`;
    // older ones are read back from the file. Without a file (or when lines failed to be
    // written) only the window is there, and `complete` (when given) says so.
    std::vector<Event> Events(bool* complete = nullptr) const;
    // Events named `name` having every parameter of `where` (ParamMatches); same window.
    std::size_t CountEvents(const std::string& name, const std::vector<Parameter>& where = {}) const;
    void ClearEvents();
    std::size_t DroppedEvents() const;  // logged while collection was off or dependencies missing
    bool CollectionEnabled() const;
    std::optional<DependencyStatus> CheckedDependencyStatus() const;  // once a check has completed
    // Waits for the file writer; false when some line could not be written.
    bool Flush();
    std::filesystem::path EventsFile() const;  // empty when memory only

private:
    struct Step;
    void Queue(Step step);
    void Complete(Step& step);
    std::optional<std::string> Lookup(const std::string& key) const;  // under lock
    TimePoint Now() const;

    Options options_;
    std::function<std::uint64_t()> frame_;
    mutable std::mutex m_;  // the worker continuation and the main thread share the state
    std::vector<Step> steps_;

    DependencyStatus deps_ = DependencyStatus::Available;
    std::optional<DependencyStatus> checked_;
    bool collection_ = true;
    std::string eventFailure_;
    std::deque<Event> events_;      // the newest events since the last clear
    std::uint64_t sinceClear_ = 0;  // every event logged since the last clear
    std::uint64_t written_ = 0;     // lines given to the writer, in all
    std::uint64_t writtenAtClear_ = 0;
    std::uintmax_t fileStart_ = 0;  // the file's size before this service wrote to it
    std::size_t dropped_ = 0;

    FetchOutcome outcome_ = FetchOutcome::Ok;
    std::map<std::string, std::string> defaults_, server_, fetched_, active_;
    bool fetchedPending_ = false;  // fetched values not activated yet
    bool everFetched_ = false;
    FetchInfo info_;

    std::unique_ptr<JsonlWriter> writer_;
};

}  // namespace tg::analytics
