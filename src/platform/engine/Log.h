// The debug log: every line goes to stderr through spdlog, into an in-memory list that tests and
// the scenario runner read ("expect log"), and into the log file once one is opened.
#pragma once
#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void Write(LogLevel level, std::string_view text);

template <typename... A> void Debug(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A> void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A> void Warn(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A> void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

// Lines written since start or the last Clear(), in order: a copy, since other threads may log.
std::vector<LogLine> Lines();
void Clear();
// Lower bound of what reaches stderr (everything is always kept in memory). Default: Info.
void SetEchoLevel(LogLevel level);
// Silences stderr entirely (tests, the scenario runner without --trace).
void SetEcho(bool on);
// Also writes every line, debug ones included, with its time to `file` (its folder is created),
// rotating at 5 MB through three older files. False, with the reason, when it cannot be opened;
// logging goes on without it.
bool OpenFile(const std::filesystem::path& file, std::string* why = nullptr);
void CloseFile();
// Keeps at most `lines` in memory (0: no limit, the default for tests), dropping the oldest half
// when full, so a long session does not grow without end.
void SetMemoryLimit(size_t lines);
// Also hands every line to `tap` as it is written (the crash reporter's ring); null: none.
void SetTap(void (*tap)(LogLevel level, std::string_view text));

}  // namespace log
}  // namespace tg
