// Crash reports: a fatal signal, an abort or an uncaught exception writes a report into the
// crashes folder (time, version, what happened, a backtrace, the last 200 log lines) and a copy of
// the run's recording up to the frame before the crash. Nothing is sent anywhere. The next start
// tells the player, once, where the report is.
//
// The handler writes with write(2) from memory set aside at Install; only the symbolised
// backtrace, written last, needs more (and a watchdog ends the process if it hangs).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tg::replay {

class Recorder;

namespace crash {

inline constexpr int kLogLines = 200;

// Creates `dir` and installs the handlers. False with the reason (the game runs on without).
bool Install(const std::filesystem::path& dir, std::string* why);
// The recording a report copies (null: none). The recorder must outlive it or be unset first.
void SetRecorder(Recorder* recorder);
// The report of an earlier crash the player has not been told about, forgotten once returned.
std::optional<std::filesystem::path> TakeUntold(const std::filesystem::path& dir);

// A test-only trigger: with TAXIGAME_CRASH_TEST=segv|abort|throw:FRAME in the environment, the
// game crashes that way in that frame. Returns the frame (0: not asked) and the way.
struct TestCrash {
    unsigned long frame = 0;
    std::string how;
};
TestCrash TestCrashFromEnvironment();
[[noreturn]] void CrashNow(const std::string& how);

}  // namespace crash
}  // namespace tg::replay
