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

struct WindowScriptOptions {
    // `press` and `slider` become mouse clicks and drags where the control is drawn, failing like
    // an `expect` (naming what is there) when they would land elsewhere.
    bool realInput = false;
    // Every drawn frame's layout is checked; each distinct finding fails once, at the line whose
    // frames showed it.
    bool checkLayout = false;
};

// Runs the file on the app's game. Exit codes as `taxigame-sim run`: 0 every expect held, 1 one
// failed, 2 a command (a screenshot included) could not run.
int RunScriptOnWindow(App& app, const std::string& file, const sim::RunOptions& options, std::ostream& out,
                      const WindowScriptOptions& window = {});

}  // namespace tg::desktop
