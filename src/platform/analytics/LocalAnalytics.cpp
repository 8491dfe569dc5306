/*
 * Logged events go into a bounded deque and, when there is a data directory, through a JsonlWriter
 * into a file, from which Events reads back what the deque has let go. Asynchronous calls only
 * queue a Step; Pump takes the due ones and Complete applies each and runs its continuation.
 * Remote values move as text from server_ to fetched_ by a fetch and on to active_ by an
 * activation, and Lookup falls back to defaults_. m_ guards this state and is not recursive, so it
 * is released before a continuation runs, which may then call the service again. The clock is
 * called with m_ held and must not do so.
 */
#include "platform/analytics/LocalAnalytics.h"

#include "platform/engine/FileRead.h"
#include "platform/engine/TextPos.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "platform/analytics/JsonlWriter.h"
#include "platform/engine/Log.h"

// Index
//   1. Values, parameters and times
//   2. The file format
//   3. Events
//   4. Asynchronous steps and Pump
//   5. Remote values
//   6. Runner controls

namespace tg::analytics {

// ============================================================================================
// 1. Values, parameters and times
// ============================================================================================

std::string FormatTime(TimePoint t) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    // Rounds down for times before 1970 too, so that millis stays within 0 to 999. For ms = -1,
    // secs is (-1 - 999) / 1000 = -1 and millis is -1 + 1000 = 999, which prints as 23:59:59.999
    // of the day before the epoch.
    const std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const int millis = static_cast<int>(ms - static_cast<long long>(secs) * 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
}

std::string ParamText(const ParamValue& v) {
    // The quotes keep the text "5" apart from the integer 5 in messages.
    if (const auto* s = std::get_if<std::string>(&v)) return fmt::format("\"{}\"", *s);
    if (const auto* i = std::get_if<std::int64_t>(&v)) return fmt::format("{}", *i);
    return fmt::format("{}", std::get<double>(v));
}

bool ParamMatches(const ParamValue& actual, const ParamValue& expected) {
    const auto* as = std::get_if<std::string>(&actual);
    const auto* es = std::get_if<std::string>(&expected);
    // Text matches only identical text; a string never matches a number, even when it spells the
    // same digits.
    if (as || es) return as && es && *as == *es;
    const auto* ai = std::get_if<std::int64_t>(&actual);
    const auto* ei = std::get_if<std::int64_t>(&expected);
    // Two integers must be equal. The tolerance below would let 10001 pass for 10000.
    if (ai && ei) return *ai == *ei;
    const double a = ai ? static_cast<double>(*ai) : std::get<double>(actual);
    const double e = ei ? static_cast<double>(*ei) : std::get<double>(expected);
    // The margin is absolute plus relative to the expected value, so swapping the arguments can
    // change the result near the edge. Expecting 200.0 allows 0.000001 + 0.02 = 0.020001, so
    // 200.01 matches and 200.03 does not; expecting 0.0 leaves just the absolute part.
    return std::fabs(a - e) <= 1e-6 + 1e-4 * std::fabs(e);
}

std::string_view DependencyStatusName(DependencyStatus s) {
    return s == DependencyStatus::Available ? "Available" : "UnavailableMissing";
}

// Matching is exact and case-sensitive; an unknown word gives nullopt, so the caller can tell a
// typing error from a real outcome.
std::optional<FetchOutcome> ParseFetchOutcome(std::string_view s) {
    if (s == "ok") return FetchOutcome::Ok;
    if (s == "throttled") return FetchOutcome::Throttled;
    if (s == "error") return FetchOutcome::Error;
    if (s == "pending") return FetchOutcome::Pending;
    if (s == "cancelled" || s == "canceled") return FetchOutcome::Cancelled;
    return std::nullopt;
}

std::optional<DependencyStatus> ParseDependencyOutcome(std::string_view s) {
    if (s == "ok") return DependencyStatus::Available;
    if (s == "missing") return DependencyStatus::UnavailableMissing;
    return std::nullopt;
}

namespace {

// Remote values are kept as the service keeps them: as text.
std::string StoredText(const RemoteValue& v) {
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(&v)) return fmt::format("{}", *i);
    if (const auto* d = std::get_if<double>(&v)) return fmt::format("{}", *d);
    return std::get<std::string>(v);
}

bool TextAsBool(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::set<std::string> kTrue{"1", "true", "t", "yes", "y", "on"};
    // The whole text has to be one of these words, so " true" with a space, "2" and empty text all
    // count as false.
    return kTrue.count(s) > 0;
}

}  // namespace

// ============================================================================================
// 2. The file format
// ============================================================================================

std::string EventToJsonLine(const Event& e, TimePoint time) {
    // Starts as an object, not null, so an event without parameters is written as {} and can be
    // read back by EventFromJsonLine.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : e.params) {
        // Assigns the variant's own type, which keeps an integer 200 as 200 and a double 200 as
        // 200.0. EventFromJsonLine relies on that difference to restore the same type.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    nlohmann::ordered_json line;
    line["time"] = FormatTime(time);
    line["name"] = e.name;
    line["params"] = std::move(params);
    // dump() without an indent stays on one line and escapes newlines inside strings, so one event
    // is exactly one line of the file. It throws on text that is not valid UTF-8; LogEvent turns
    // that into a failed Result.
    return line.dump();
}

// The inverse of EventToJsonLine, except that "time" is neither checked nor returned. A missing
// "params" means no parameters, and error is only written on failure.
std::optional<Event> EventFromJsonLine(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Event> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Without exceptions, a syntax error comes back as a discarded value, which must be tested
    // before anything else is done with j.
    const auto j = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("expected an object");
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string()) return fail("name: expected a string");
    Event e;
    e.name = name->get<std::string>();
    if (const auto params = j.find("params"); params != j.end()) {
        if (!params->is_object()) return fail("params: expected an object");
        for (auto it = params->begin(); it != params->end(); ++it) {
            const auto& v = it.value();
            if (v.is_string()) {
                e.params.push_back({it.key(), v.get<std::string>()});
            } else if (v.is_number_float()) {
                e.params.push_back({it.key(), v.get<double>()});
            } else if (v.is_number_integer() &&
                       (!v.is_number_unsigned() ||
                        v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))) {
                // The parser stores non-negative integers as unsigned, hence the range test above:
                // 9223372036854775807 still fits, while one more would turn negative here and is
                // refused instead.
                e.params.push_back({it.key(), v.get<std::int64_t>()});
            } else {
                return fail(fmt::format("params.{}: expected a string, an integer or a float", it.key()));
            }
        }
    }
    return e;
}

std::optional<std::vector<Event>> ReadEventsFile(const std::filesystem::path& file, std::string* error) {
    // Only a regular file: opening a FIFO would wait for a writer, a device may never end.
    std::error_code ec;
    // A file that does not exist passes this test and is reported by the failed open below.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = fmt::format("{}: not a regular file", file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::vector<Event> out;
    std::string line;
    // n also counts the empty lines that are skipped, so the number in an error message is the
    // line number an editor shows. The first bad line discards all events read before it.
    for (std::size_t n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        std::string why;
        auto e = EventFromJsonLine(line, &why);
        if (!e) {
            if (error) *error = fmt::format("{}:{}: {}", file.string(), n, why);
            return std::nullopt;
        }
        out.push_back(std::move(*e));
    }
    return out;
}

// ============================================================================================
// 3. Events
// ============================================================================================

// Complete before the constructor: it may destroy the queue of them.
struct LocalAnalytics::Step {
    // Tells Complete which of the fields below to use; the others keep their defaults.
    enum class Kind { Dependencies, Defaults, Fetch, Activate, Post };
    Kind kind = Kind::Post;
    std::function<void(DependencyStatus)> onDependencies;
    std::function<void(const TaskResult&)> then;
    std::function<void(const TaskResult&, bool)> thenActivate;
    std::function<void()> work;
    // This and outcome are copied when the step is started, so a control changed while the step
    // waits does not alter its result.
    DependencyStatus dependencies = DependencyStatus::Available;
    std::vector<std::pair<std::string, RemoteValue>> defaults;
    FetchOutcome outcome = FetchOutcome::Ok;
    std::chrono::seconds cacheExpiration{0};
    std::uint64_t frame = 0;  // the frame it was started in
};

LocalAnalytics::LocalAnalytics(Options options) : options_(std::move(options)) {
    if (!options_.dataDir.empty()) {
        std::error_code ec;
        // Measured before this service can write a line, so the offset marks where its own lines
        // begin. A missing file sets ec and counts as size 0.
        const auto size = std::filesystem::file_size(options_.dataDir / kFileName, ec);
        fileStart_ = ec ? 0 : size;
        writer_ = std::make_unique<JsonlWriter>(options_.dataDir / kFileName);
    }
    // With a window of 0 the trimming loop in LogEvent would remove each event as soon as it was
    // added.
    if (options_.memoryWindow == 0) options_.memoryWindow = 1;
}

// Defined here because JsonlWriter and Step are incomplete types in the header, and destroying the
// members needs both complete.
LocalAnalytics::~LocalAnalytics() = default;  // the writer drains its queue before it goes

TimePoint LocalAnalytics::Now() const { return options_.clock ? options_.clock() : std::chrono::system_clock::now(); }

bool LocalAnalytics::DefaultAppAvailable() const {
    std::lock_guard lock(m_);
    // Reads the current setting, not checked_, so the answer does not depend on a completed
    // dependency check.
    return deps_ == DependencyStatus::Available;
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(m_);
    collection_ = enabled;
}

Result LocalAnalytics::LogEvent(const std::string& name) { return LogEvent(name, {}); }

// Checks come in a fixed order: the injected failure, then the name and parameters, then whether
// events are collected at all. A malformed event therefore fails even while collection is off.
// Exceptions are turned into a failed Result and do not reach the caller.
Result LocalAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& params) {
    try {
        std::lock_guard lock(m_);
        if (!eventFailure_.empty()) return Result::Failure(eventFailure_);
        if (name.empty()) return Result::Failure("event name is empty");
        // Holds views into params, which outlives the set. Parameters are the keys of one JSON
        // object, so a second one of the same name would overwrite the first in the file while
        // memory kept both.
        std::set<std::string_view> seen;
        for (const auto& p : params) {
            if (p.name.empty()) return Result::Failure(fmt::format("event {}: a parameter has no name", name));
            if (!seen.insert(p.name).second)
                return Result::Failure(fmt::format("event {}: parameter {} is given twice", name, p.name));
            // JSON has no NaN or infinity: the library would write null, which EventFromJsonLine
            // refuses when the line is read back.
            if (const auto* d = std::get_if<double>(&p.value); d && !std::isfinite(*d))
                return Result::Failure(fmt::format("event {}: parameter {} is not a finite number", name, p.name));
        }
        // A dropped event is a success for the caller and leaves a trace only in dropped_; it
        // reaches neither memory nor the file.
        if (deps_ != DependencyStatus::Available || !collection_) {
            ++dropped_;
            return Result::Ok();
        }
        Event e{name, params};
        if (writer_) {
            // Done under m_, so the lines in the file have the same order as events_. It also
            // comes before the counters: if formatting throws, written_ and sinceClear_ still
            // agree with the lines really queued.
            writer_->Append(EventToJsonLine(e, Now()));
            ++written_;
        }
        events_.push_back(std::move(e));
        // Not reduced when the window is trimmed; a value above events_.size() tells Events that
        // older events exist only in the file.
        ++sinceClear_;
        while (events_.size() > options_.memoryWindow) events_.pop_front();
        return Result::Ok();
    } catch (const std::exception& ex) {
        return Result::Failure(ex.what());
    }
}

// Answers from memory when the window still holds everything since the last clear, otherwise from
// the file. Example with a window of 3: two events, ClearEvents, then five more give skip = 2 and
// want = 5 while memory holds 3, so two lines after fileStart_ are passed over and five are read.
std::vector<Event> LocalAnalytics::Events(bool* complete) const {
    std::uint64_t skip = 0, want = 0;
    std::uintmax_t start = 0;
    {
        std::lock_guard lock(m_);
        if (complete) *complete = true;
        if (sinceClear_ <= events_.size()) return {events_.begin(), events_.end()};
        if (!writer_) {
            if (complete) *complete = false;
            return {events_.begin(), events_.end()};
        }
        // These are copied so that m_ can be released before the slow file work. Events logged in
        // the meantime are not part of this result, because want is already fixed.
        skip = writtenAtClear_;
        want = sinceClear_;
        start = fileStart_;
    }
    // Older events than the window: the file has them, after this service's earlier lines.
    const bool allWritten = writer_->Flush() && writer_->FailedLines() == 0;
    std::vector<Event> out;
    std::ifstream in(writer_->File(), std::ios::binary);
    if (allWritten && in) {
        in.seekg(static_cast<std::streamoff>(start));
        std::string line;
        for (std::uint64_t n = 0; n < skip && std::getline(in, line); ++n) {
        }
        while (out.size() < want && std::getline(in, line))
            if (auto e = EventFromJsonLine(line)) out.push_back(std::move(*e));
    }
    std::lock_guard lock(m_);
    // Too few events means an unreadable file, a failed write or a line that did not parse. The
    // window as it is now is returned instead, marked incomplete.
    if (out.size() != want) {
        if (complete) *complete = false;
        return {events_.begin(), events_.end()};
    }
    return out;
}

// Each wanted parameter must be found on the event, while extra parameters on the event do not
// matter. An empty where therefore counts every event of that name. The count covers what Events
// returns, so it can be too low when that list is incomplete.
std::size_t LocalAnalytics::CountEvents(const std::string& name, const std::vector<Parameter>& where) const {
    const std::vector<Event> events = Events();
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
        if (e.name != name) return false;
        return std::all_of(where.begin(), where.end(), [&](const Parameter& w) {
            return std::any_of(e.params.begin(), e.params.end(),
                               [&](const Parameter& p) { return p.name == w.name && ParamMatches(p.value, w.value); });
        });
    }));
}

void LocalAnalytics::ClearEvents() {
    std::lock_guard lock(m_);
    events_.clear();
    sinceClear_ = 0;
    // The file is not shortened; this mark makes Events skip the lines of events logged before the
    // clear. written_ itself must keep counting from the start, since skip is measured from
    // fileStart_.
    writtenAtClear_ = written_;
    dropped_ = 0;
}

std::size_t LocalAnalytics::DroppedEvents() const {
    std::lock_guard lock(m_);
    return dropped_;
}

bool LocalAnalytics::CollectionEnabled() const {
    std::lock_guard lock(m_);
    return collection_;
}

std::optional<DependencyStatus> LocalAnalytics::CheckedDependencyStatus() const {
    std::lock_guard lock(m_);
    return checked_;
}

// Without a writer there is no line that could be lost, hence true.
bool LocalAnalytics::Flush() { return writer_ ? writer_->Flush() : true; }

std::filesystem::path LocalAnalytics::EventsFile() const { return writer_ ? writer_->File() : std::filesystem::path(); }

// ============================================================================================
// 4. Asynchronous steps and Pump
// ============================================================================================


namespace {
// Runs a continuation if there is one and logs whatever it throws. Without this, one throwing
// continuation would leave Pump and the rest of its batch would be lost; on the worker thread it
// would end the process.
template <typename F, typename... A>
void RunCaught(const char* what, const F& f, A&&... a) {
    if (!f) return;
    try {
        f(std::forward<A>(a)...);
    } catch (const std::exception& e) {
        log::Error("Analytics: {} threw: {}", what, e.what());
    } catch (...) {
        log::Error("Analytics: {} threw", what);
    }
}
}  // namespace

void LocalAnalytics::Queue(Step step) {
    // Stamped before m_ is taken. Without a frame source the stamp stays 0 and Pump does not look
    // at it.
    if (frame_) step.frame = frame_();
    std::lock_guard lock(m_);
    steps_.push_back(std::move(step));
}

std::size_t LocalAnalytics::PendingSteps() const {
    std::lock_guard lock(m_);
    return steps_.size();
}

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    Step s;
    s.kind = Step::Kind::Dependencies;
    s.onDependencies = std::move(continuation);
    {
        // The lock ends before Queue is called, because Queue takes m_ itself and would deadlock.
        std::lock_guard lock(m_);
        s.dependencies = deps_;
    }
    Queue(std::move(s));
}

// The new defaults are not visible to GetString or GetBoolean until this step completes in Pump.
void LocalAnalytics::SetDefaultsAsync(std::vector<std::pair<std::string, RemoteValue>> defaults,
                                      std::function<void(const TaskResult&)> then) {
    Step s;
    s.kind = Step::Kind::Defaults;
    s.defaults = std::move(defaults);
    s.then = std::move(then);
    Queue(std::move(s));
}

void LocalAnalytics::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const TaskResult&)> then) {
    Step s;
    s.kind = Step::Kind::Fetch;
    s.cacheExpiration = cacheExpiration;
    s.then = std::move(then);
    {
        std::lock_guard lock(m_);
        // The scripted outcome is fixed now, but server_ is read only on completion, so server
        // values set while the fetch waits are still picked up.
        s.outcome = outcome_;
    }
    Queue(std::move(s));
}

void LocalAnalytics::ActivateAsync(std::function<void(const TaskResult&, bool)> then) {
    Step s;
    s.kind = Step::Kind::Activate;
    s.thenActivate = std::move(then);
    Queue(std::move(s));
}

void LocalAnalytics::PostToMainThread(std::function<void()> work) {
    Step s;
    s.kind = Step::Kind::Post;
    s.work = std::move(work);
    Queue(std::move(s));
}

// Takes the due steps out under the lock and runs them without it, in the order they were queued.
// Steps queued by a continuation land in steps_, not in the batch being run.
void LocalAnalytics::Pump() {
    std::vector<Step> batch;
    {
        std::lock_guard lock(m_);
        batch.swap(steps_);  // what these steps start waits for the next frame
        if (frame_) {
            const std::uint64_t now = frame_();
            // Steps started in the current frame move to the back and return to steps_. With now =
            // 5 and stamps 4, 5, 3, the batch becomes 4, 3 and the step stamped 5 waits. The
            // partition has to be stable, or steps could complete in a different order from the
            // one they were started in.
            const auto thisFrame = std::stable_partition(batch.begin(), batch.end(), [now](const Step& s) { return s.frame < now; });
            std::move(thisFrame, batch.end(), std::back_inserter(steps_));
            batch.erase(thisFrame, batch.end());
        }
    }
    for (Step& s : batch) Complete(s);
}

void LocalAnalytics::Complete(Step& s) {
    switch (s.kind) {
        case Step::Kind::Dependencies: {
            {
                std::lock_guard lock(m_);
                // Recorded before the continuation runs, and also when there is none, so
                // CheckedDependencyStatus already answers from inside it.
                checked_ = s.dependencies;
            }
            if (!s.onDependencies) return;
            // A real worker thread, joined at once: the continuation is off the main thread, yet
            // finishes within this frame.
            try {
                // Capturing s by reference works because the join below comes before s can go
                // away. m_ is not held here; a continuation that calls the service from the worker
                // would otherwise block while this thread waits for it.
                std::thread worker([&] { RunCaught("the dependency-check continuation", s.onDependencies, s.dependencies); });
                worker.join();
            } catch (const std::system_error& e) {
                log::Error("Analytics: no worker thread for the dependency check: {}", e.what());
            }
            return;
        }
        case Step::Kind::Defaults: {
            {
                std::lock_guard lock(m_);
                // The new set replaces the old one completely: keys left out lose their default.
                // If a key is given twice, the last value stays.
                defaults_.clear();
                for (const auto& [k, v] : s.defaults) defaults_[k] = StoredText(v);
            }
            RunCaught("a remote-defaults continuation", s.then, TaskResult{});
            return;
        }
        case Step::Kind::Fetch: {
            TaskResult r;
            {
                std::lock_guard lock(m_);
                const TimePoint now = Now();
                switch (s.outcome) {
                    case FetchOutcome::Ok: {
                        // A cached fetch still reports success but copies nothing from server_ and
                        // keeps the old fetchTime. With an expiration of 3600 s, a fetch 100 s
                        // after the last one is cached and one after exactly 3600 s is not; an
                        // expiration of 0 always copies. everFetched_ is needed because fetchTime
                        // means nothing before the first copy.
                        const bool cached = s.cacheExpiration.count() > 0 && everFetched_ &&
                                            now - info_.fetchTime < s.cacheExpiration;
                        if (!cached) {
                            fetched_ = server_;
                            fetchedPending_ = true;
                            everFetched_ = true;
                            info_.fetchTime = now;
                        }
                        info_.lastFetchStatus = LastFetchStatus::Success;
                        info_.lastFetchFailureReason = FetchFailureReason::None;
                        break;
                    }
                    case FetchOutcome::Throttled:
                        r = {TaskStatus::Faulted, "fetch throttled"};
                        info_.lastFetchStatus = LastFetchStatus::Failure;
                        info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                        // With the default window this is 3600 s from now; callers see it through
                        // GetFetchInfo.
                        info_.throttledEndTime = now + options_.throttleWindow;
                        break;
                    case FetchOutcome::Error:
                        r = {TaskStatus::Faulted, "fetch failed"};
                        info_.lastFetchStatus = LastFetchStatus::Failure;
                        info_.lastFetchFailureReason = FetchFailureReason::Error;
                        break;
                    case FetchOutcome::Pending:
                        // r stays as constructed, the same value a successful fetch passes on, so
                        // a continuation must look at GetFetchInfo to tell the two apart.
                        info_.lastFetchStatus = LastFetchStatus::Pending;
                        info_.lastFetchFailureReason = FetchFailureReason::None;
                        break;
                    case FetchOutcome::Cancelled:
                        r = {TaskStatus::Cancelled, "fetch cancelled"};  // fetch info stays as it was
                        break;
                }
            }
            RunCaught("a fetch continuation", s.then, r);
            return;
        }
        case Step::Kind::Activate: {
            bool activated = false;
            {
                std::lock_guard lock(m_);
                // A fetch can be activated once. A second activation without a new copy from the
                // server in between changes nothing and reports false.
                if (fetchedPending_) {
                    // Replaces the whole map, so a key that is gone from the server falls back to
                    // its default instead of keeping its old active value.
                    active_ = fetched_;
                    fetchedPending_ = false;
                    activated = true;
                }
            }
            RunCaught("an activation continuation", s.thenActivate, TaskResult{}, activated);
            return;
        }
        case Step::Kind::Post: RunCaught("a main-thread continuation", s.work); return;
    }
}

// ============================================================================================
// 5. Remote values
// ============================================================================================

FetchInfo LocalAnalytics::GetFetchInfo() const {
    std::lock_guard lock(m_);
    return info_;
}

// The caller must hold m_, since this does not lock. An activated value hides the default even
// when it is empty text.
std::optional<std::string> LocalAnalytics::Lookup(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

bool LocalAnalytics::GetBoolean(const std::string& key) const {
    std::lock_guard lock(m_);
    const auto v = Lookup(key);
    // An unknown key and a text that is not one of the true words both give false.
    return v && TextAsBool(*v);
}

std::string LocalAnalytics::GetString(const std::string& key) const {
    std::lock_guard lock(m_);
    // An unknown key gives empty text, which a caller cannot tell from a value stored as empty.
    return Lookup(key).value_or(std::string());
}

// ============================================================================================
// 6. Runner controls
// ============================================================================================

void LocalAnalytics::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(m_);
    // LogEvent and DefaultAppAvailable follow the new status at once, while a dependency check
    // already queued reports the one it was started with.
    deps_ = status;
}

void LocalAnalytics::SetFetchOutcome(FetchOutcome outcome) {
    std::lock_guard lock(m_);
    outcome_ = outcome;
}

void LocalAnalytics::SetServerValue(const std::string& key, RemoteValue value) {
    std::lock_guard lock(m_);
    // The game sees this only after a fetch that is not answered from the cache and then an
    // activation.
    server_[key] = StoredText(value);
}

void LocalAnalytics::ClearServerValues() {
    std::lock_guard lock(m_);
    // Values already fetched or active stay in place until the next fetch and activation replace
    // them.
    server_.clear();
}

// Returns nullopt on success and a message on failure. Entries are collected in a local map and
// moved into server_ at the very end, so a failed load leaves the previous server values
// untouched.
std::optional<std::string> LocalAnalytics::LoadServerValues(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string why;
    const auto text = ReadRegularFile(file, file_limits::kSmallConfig, &why);
    if (!text) return fmt::format("{}: cannot be read ({})", name, why);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        auto [line, col] = LineColumn(*text, e.byte);
        return fmt::format("{}: not valid JSON (syntax error at line {}, column {})", name, line, col);
    } catch (const nlohmann::json::exception&) {
        // 1e999 and the like: out_of_range, not a parse_error.
        return fmt::format("{}: not valid JSON (a number is too large for this game)", name);
    }
    if (!j.is_object()) return fmt::format("{}: (top level): expected an object of remote values", name);
    std::map<std::string, std::string> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        if (v.is_boolean()) {
            values[it.key()] = v.get<bool>() ? "true" : "false";
        } else if (v.is_number_integer() && !v.is_number_unsigned()) {
            values[it.key()] = StoredText(v.get<std::int64_t>());
        } else if (v.is_number()) {
            values[it.key()] = StoredText(v.get<double>());
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            // Null, arrays and nested objects end up here; one such entry rejects the whole file.
            return fmt::format("{}: {}: expected true, false, a number or a string", name, it.key());
        }
    }
    // Locked only for the swap of the map, so reading and parsing the file do not hold up other
    // callers.
    std::lock_guard lock(m_);
    server_ = std::move(values);
    return std::nullopt;
}

void LocalAnalytics::SetEventFailure(std::string text) {
    std::lock_guard lock(m_);
    // Stays in force until it is set again; LogEvent tests it before anything else, so failed
    // events are not counted as dropped.
    eventFailure_ = std::move(text);
}

}  // namespace tg::analytics
