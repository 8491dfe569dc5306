// The scenario runner: scripts of one command per line that set the world up, act as a player
// would and check what the game did. The language is a contract (names, syntax, exit codes). A
// game test is a file tests/scenarios/<area>/<name>.scn; CTest runs each one. In short:
//
//   set-up    seed N | dt S | network none|carrier|lan | memory MB | app pause|resume | touches N
//             prefs set KEY INT | prefs setf KEY FLOAT | prefs sets KEY "TEXT" | prefs clear
//             remote KEY true|false | remote fetch ok|throttled|error|pending|cancelled
//             analytics deps ok|missing
//             ads fill FORMAT|all on|off | ads latency S | ads duration S | ads viewer earn|close|fail
//             ads event FORMAT|sdk NAME [key=value ...]
//   acting    boot | scene NAME|INDEX | advance S | frames N | press REF | slider REF VALUE
//             call REF.OPERATION [ARG] | set REF VALUE | enter REF|tag:NAME | leave REF|tag:NAME
//             collide TAG | drive REF [S] | pointer down|up|move DX DY | screenshot FILE
//             print REF|prefs|events|ads|log|tree | events clear | log clear
//   checking  expect active|visible|interactable REF true|false | expect text REF "TEXT"
//             expect fill REF OP N | expect field REF OP VALUE | expect invoking REF.NAME true|false
//             expect prefs KEY OP VALUE | expect scene "NAME" | expect timescale OP N
//             expect event "NAME" [count N] [KEY=VALUE ...] | expect no-event "NAME" [KEY=VALUE ...]
//             expect ad FORMAT visible|hidden|loaded|unloaded | expect ad FORMAT shows N
//             expect ad FORMAT at ANCHOR | expect log "TEXT" [count N] | expect no-log "TEXT"
//
// REF: see Refs.h. VALUE: an integer, a float, true, false, null (an empty reference) or a quoted
// string. OP: == != < <= > >=; == and != on floats hold within 1e-6 + 1e-4 x |expected|. `advance`
// runs whole frames until the run's clock has reached the sum of every advance so far; `boot` and
// `scene` return after the scene's first frame. `#` starts a comment outside quotes.
//
// Exit codes: 0 every `expect` held; 1 at least one failed (each printed as
// `FILE:LINE: expected ..., got ...`, and the run goes on); 2 a command could not run (unknown
// command, bad syntax, a reference that names nothing, an unknown operation): the run stops there
// with `FILE:LINE: error: ...`.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {
class Button;
class Slider;
}  // namespace tg

namespace tg::sim {

class GameHost;

struct RunOptions {
    std::optional<uint64_t> seed;  // the seed every file starts with (default 1)
    std::optional<double> dt;      // the frame time every file starts with (default 1/60 s)
    std::optional<std::filesystem::path> dataDir;  // default: a fresh memory store per file
    bool trace = false;            // print each command with the frame number; echo the log
    // Writes the picture for `screenshot FILE`; returns why it could not (the line then fails
    // with exit 2). Unset (headless): the command is accepted and does nothing.
    std::function<std::optional<std::string>(const std::string& file)> screenshot;
    // The window's real pointer: when set, `press` and `slider` (once the widget is usable) go
    // through it instead of acting on the widget directly. A returned text is an expect-style
    // failure: what the pointer met instead.
    std::function<std::optional<std::string>(Button& button)> press;
    std::function<std::optional<std::string>(Slider& slider, float value)> slide;
    // Problems found while the command ran (the window's layout check), each reported as an
    // expect-style failure at that line.
    std::function<std::vector<std::string>()> findings;
    // Records the run as a player's (RunScenarioText only).
    std::optional<std::filesystem::path> record;
};

enum : int { kExitOk = 0, kExitFailed = 1, kExitError = 2 };

// The shortest frame a run may ask for, on the command line and with `dt`.
inline constexpr double kMinDt = 1e-4;

// Splits every line of a script into tokens and values as the runner does, without running it:
// the first line that cannot be split, as "LINE: why", or nullopt. For tools and fuzzing.
std::optional<std::string> ScanScript(std::string_view text);

// A script file's text: a regular file of at most 8 MiB. Nullopt with the reason in `why`.
std::optional<std::string> ReadScenarioFile(const std::string& file, std::string* why);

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
