// `taxigame --script FILE`: the scenario language on the window. The headless interpreter runs the
// commands against the window's own game; every game frame it runs is drawn, and `screenshot FILE`
// writes the window as a PNG.
//
// The interpreter knows nothing of pixels, so the script is run in pieces between its `screenshot`
// lines, each piece on the same game. The interpreter puts the scenario defaults back at the start
// of a piece; the set-up commands of the earlier pieces (network, memory, dt, ads fill / latency /
// duration / viewer, remote, analytics deps) are run again, on their own line numbers, so that the
// script sees one continuous run.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tg::sim {
struct RunOptions;
}

namespace tg::desktop {

class App;

struct ScriptPiece {
    std::string text;        // the lines to run, earlier lines blank or replayed set-up commands
    std::string screenshot;  // the file of the `screenshot` line that ends the piece ("" for the last)
    int screenshotLine = 0;
};

// Splits a script at its `screenshot` lines. A `screenshot` line without exactly one file is left
// in its piece, where the interpreter reports it.
std::vector<ScriptPiece> SplitScript(std::string_view text);

// Runs the file on the app's game. Exit codes as `taxigame-sim run`: 0 every expect held, 1 one
// failed, 2 a command (or a screenshot) could not run.
int RunScriptOnWindow(App& app, const std::string& file, const sim::RunOptions& options, std::ostream& out);

}  // namespace tg::desktop
