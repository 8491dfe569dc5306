// The debug log: every line goes to stderr through spdlog and into an in-memory list that tests
// and the scenario runner read ("expect log").
#pragma once
#include <fmt/format.h>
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

// Lines written since start or the last Clear(), in order.
const std::vector<LogLine>& Lines();
void Clear();
// Lower bound of what reaches stderr (everything is always kept in memory). Default: Info.
void SetEchoLevel(LogLevel level);
// Silences stderr entirely (tests, the scenario runner without --trace).
void SetEcho(bool on);

}  // namespace log
}  // namespace tg
