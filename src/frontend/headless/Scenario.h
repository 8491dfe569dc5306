// The scenario runner: scripts of one command per line that set the world up, act as a player
// would and check what the game did. The language is a contract (names, syntax, exit codes);
// docs/ and the design notes list every command.
//
// Exit codes: 0 every `expect` held; 1 at least one failed (each printed as
// `FILE:LINE: expected ..., got ...`, and the run goes on); 2 a command could not run (unknown
// command, bad syntax, a reference that names nothing, an unknown operation): the run stops there
// with `FILE:LINE: error: ...`.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg::sim {

class GameHost;

struct RunOptions {
    std::optional<uint64_t> seed;  // the seed every file starts with (default 1)
    std::optional<double> dt;      // the frame time every file starts with (default 1/60 s)
    std::optional<std::filesystem::path> dataDir;  // default: a fresh memory store per file
    bool trace = false;            // print each command with the frame number; echo the log
};

enum : int { kExitOk = 0, kExitFailed = 1, kExitError = 2 };

// Runs a script's text in this process, against a fresh game. `name` is what messages call the
// file. Output (failures, errors, `print`, the trace) goes to `out`.
int RunScenarioText(std::string_view name, std::string_view text, const RunOptions& options, std::ostream& out);
// Runs a script against a host the caller has installed (tests add their own scenes to it). The
// scenario defaults are applied first; the host's seed and store are the caller's.
int RunScript(GameHost& host, std::string_view name, std::string_view text, const RunOptions& options, std::ostream& out);
// Reads and runs one file in this process.
int RunScenarioFile(const std::string& file, const RunOptions& options, std::ostream& out);
// Runs each file in a child process of its own (class-wide state starts fresh every time) and
// returns the worst exit code.
int RunScenarioFiles(const std::vector<std::string>& files, const RunOptions& options);

// Puts the world in the state every scenario file starts with (network lan, 4096 MB, every ad
// format filling, 0.5 s load latency, 5 s full-screen ads, rewarded videos watched to the end,
// remote values at their defaults, fetch ok, analytics dependencies ok). `play` starts there too.
void ApplyScenarioDefaults(GameHost& host);

}  // namespace tg::sim
