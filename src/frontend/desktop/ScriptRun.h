// `taxigame --script FILE`: the scenario language on the window. The headless interpreter runs the
// commands against the window's own game; every tick it runs is drawn (a full-screen ad over a
// standing game included), and `screenshot FILE` writes the window as a PNG.
#pragma once
#include <iosfwd>
#include <string>

namespace tg::sim {
struct RunOptions;
}

namespace tg::desktop {

class App;

// Runs the file on the app's game. Exit codes as `taxigame-sim run`: 0 every expect held, 1 one
// failed, 2 a command (a screenshot included) could not run.
int RunScriptOnWindow(App& app, const std::string& file, const sim::RunOptions& options, std::ostream& out);

}  // namespace tg::desktop
