#include "platform/engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace tg::log {
namespace {
struct State {
    std::mutex mutex;  // the analytics worker thread may log
    std::vector<LogLine> lines;
    LogLevel echoLevel = LogLevel::Info;
    bool echo = true;
    std::shared_ptr<spdlog::logger> logger;
};
State& S() {
    static State s;
    return s;
}
spdlog::logger& Logger(State& s) {
    if (!s.logger) {
        s.logger = spdlog::stderr_color_mt("taxigame");
        s.logger->set_pattern("[%l] %v");
        s.logger->set_level(spdlog::level::trace);
    }
    return *s.logger;
}
}  // namespace

void Write(LogLevel level, std::string_view text) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.lines.push_back({level, std::string(text)});
    if (!s.echo || level < s.echoLevel) return;
    auto& l = Logger(s);
    switch (level) {
        case LogLevel::Debug: l.debug("{}", text); break;
        case LogLevel::Info: l.info("{}", text); break;
        case LogLevel::Warning: l.warn("{}", text); break;
        case LogLevel::Error: l.error("{}", text); break;
    }
}

const std::vector<LogLine>& Lines() { return S().lines; }
void Clear() {
    std::lock_guard lock(S().mutex);
    S().lines.clear();
}
void SetEchoLevel(LogLevel level) { S().echoLevel = level; }
void SetEcho(bool on) { S().echo = on; }

}  // namespace tg::log
