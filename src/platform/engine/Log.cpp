/*
 * Sends each line through one Write: first to the tap, then, under a single mutex, to the
 * in-memory list, the open file and stderr. One shared State holds the list, the limits and both
 * loggers. The file logger exists only between OpenFile and CloseFile, and the stderr one is made
 * by the first line echoed.
 */
#include "platform/engine/Log.h"

#include <atomic>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>
#include <system_error>

namespace tg::log {
namespace {
struct State {
    std::mutex mutex;  // the analytics and settings worker threads log too
    std::vector<LogLine> lines;
    size_t memoryLimit = 0;
    LogLevel echoLevel = LogLevel::Info;
    bool echo = true;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::logger> file;
};
State& S() {
    static State s;
    return s;
}
// Called with the mutex held, so two threads can't both register the name. The level is trace
// because echoLevel has already done the filtering.
spdlog::logger& Logger(State& s) {
    if (!s.logger) {
        s.logger = spdlog::stderr_color_mt("taxigame");
        s.logger->set_pattern("[%l] %v");
        s.logger->set_level(spdlog::level::trace);
    }
    return *s.logger;
}
spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

namespace {
std::atomic<void (*)(LogLevel, std::string_view)> g_tap{nullptr};
}
void SetTap(void (*tap)(LogLevel, std::string_view)) { g_tap = tap; }

void Write(LogLevel level, std::string_view text) {
    // Runs before the lock is taken, so a slow tap doesn't hold up other threads' logging.
    if (auto tap = g_tap.load()) tap(level, text);
    State& s = S();
    std::lock_guard lock(s.mutex);
    // With a limit of 1000, the line that finds 1000 stored drops the oldest 500 and leaves 501.
    // Dropping half at once keeps the costly shift rare.
    if (s.memoryLimit && s.lines.size() >= s.memoryLimit)
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(s.lines.size() / 2));
    s.lines.push_back({level, std::string(text)});
    if (s.file) s.file->log(ToSpd(level), "{}", text);
    // Comes after the list and the file, so the echo settings affect stderr alone.
    if (!s.echo || level < s.echoLevel) return;
    Logger(s).log(ToSpd(level), "{}", text);
}

std::vector<LogLine> Lines() {
    std::lock_guard lock(S().mutex);
    return S().lines;
}
void Clear() {
    std::lock_guard lock(S().mutex);
    S().lines.clear();
}
void SetEchoLevel(LogLevel level) { S().echoLevel = level; }
void SetEcho(bool on) { S().echo = on; }

bool OpenFile(const std::filesystem::path& file, std::string* why) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::shared_ptr<spdlog::logger> logger;
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), 5u << 20, 3);
        logger = std::make_shared<spdlog::logger>("taxigame-file", std::move(sink));
    } catch (const spdlog::spdlog_ex& e) {
        if (why) *why = e.what();
        return false;
    }
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::warn);  // what explains a crash reaches the disk
    // Locked only for the swap: other threads keep logging during the open, and a failed open
    // leaves any earlier file in use.
    std::lock_guard lock(S().mutex);
    S().file = std::move(logger);
    return true;
}

void CloseFile() {
    std::lock_guard lock(S().mutex);
    // Lines below warning may still be buffered.
    if (S().file) S().file->flush();
    S().file.reset();
}

void SetMemoryLimit(size_t lines) {
    std::lock_guard lock(S().mutex);
    S().memoryLimit = lines;
}

}  // namespace tg::log
