// taxigame: the desktop game. Options are parsed here; App runs the window.
#include "frontend/desktop/DesktopMain.h"

#include "frontend/desktop/App.h"
#include "frontend/desktop/LevelStart.h"
#include "frontend/desktop/ScriptRun.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Scenario.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/World.h"
#include "scenes/Game.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace tg::desktop {

int Main(int argc, char** argv) {
    CLI::App cli{"taxigame: drive a taxi through the city, pick up customers and drop them off.\n"
                 "Keys: arrows or WASD drive, Space handbrake, Shift nitro, H horn, Esc pause,\n"
                 "F11 fullscreen, F3 debug overlay. Gamepads work too."};
    cli.set_version_flag("--version", std::string("taxigame ") + TG_VERSION);
    std::string level, script, dataDir, sky = "auto", controlsFile, size;
    int car = 0, fpsCap = 0;
    uint64_t seed = 0;
    bool fullscreen = false, noVsync = false, noFocusPause = false, touch = false, autoAccel = false, mute = false,
         debug = false, trace = false, realInput = false, checkLayout = false, uiOnly = false;
    cli.add_option("--level", level, "Start a level as the menu would: training:N, career:N, timetrial:N, free or free:N");
    auto* carOpt = cli.add_option("--car", car, "The car to drive with --level (0 to 9)")->check(CLI::Range(0, 9));
    cli.add_option("--script", script, "Run a scenario script on the window (with `screenshot FILE`); exit 0, 1 or 2 as taxigame-sim run");
    cli.add_option("--data-dir", dataDir,
                   "Where the saved game lives (default $XDG_DATA_HOME/taxigame); a script starts from a fresh store unless this names one");
    cli.add_option("--size", size, "Window size in points, WIDTHxHEIGHT (default 1280x720)");
    cli.add_flag("--fullscreen", fullscreen, "Start fullscreen (F11 toggles)");
    cli.add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh");
    cli.add_option("--fps-cap", fpsCap, "Draw at most N frames a second (saves battery)")->check(CLI::Range(0, 1000));
    cli.add_flag("--no-pause-on-focus-loss", noFocusPause, "Keep playing when the window loses focus");
    cli.add_flag("--touch-controls", touch, "Show the on-screen driving buttons (they also appear at the first touch)");
    cli.add_flag("--auto-accelerate", autoAccel, "The taxi drives on by itself; brake to slow down");
    cli.add_option("--sky", sky, "auto, day or night")->check(CLI::IsMember({"auto", "day", "night"}));
    cli.add_option("--controls", controlsFile, "Key bindings file (default $XDG_CONFIG_HOME/taxigame/controls.ini when present)");
    cli.add_flag("--mute", mute, "No sound");
    cli.add_flag("--debug", debug, "Show the debug overlay from the start");
    cli.add_option("--seed", seed, "Random seed (default: a new one each run; 1 for scripts)");
    cli.add_flag("--trace", trace, "Scripts: print each command with its frame");
    cli.add_flag("--real-input", realInput, "Scripts: press and slider become mouse clicks and drags where the control is drawn");
    cli.add_flag("--check-layout", checkLayout, "Scripts: check every drawn frame (covered, uncaptioned, overflowing, off-screen)");
    cli.add_flag("--ui-only", uiOnly, "Draw the screens over a plain background instead of the 3D world (fast checks)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    if ((realInput || checkLayout) && script.empty()) {
        std::fprintf(stderr, "taxigame: --real-input and --check-layout go with --script\n");
        return 2;
    }

    std::optional<LevelChoice> choice;
    if (!level.empty()) {
        std::string why;
        choice = ParseLevelChoice(level, &why);
        if (!choice) {
            std::fprintf(stderr, "taxigame: --level: %s\n", why.c_str());
            return 2;
        }
        choice->car = car;
    } else if (carOpt->count() > 0) {
        std::fprintf(stderr, "taxigame: --car goes with --level\n");
        return 2;
    }

    AppOptions o;
    if (!size.empty()) {
        int w = 0, h = 0;
        if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w < 320 || h < 200 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "taxigame: --size: expected WIDTHxHEIGHT, e.g. 1280x720\n");
            return 2;
        }
        o.width = w, o.height = h;
    }
    o.fullscreen = fullscreen;
    o.vsync = !noVsync;
    o.fpsCap = fpsCap;
    o.touchControls = touch;
    o.autoAccelerate = autoAccel;
    o.sound = !mute;
    o.debugOverlay = debug;
    o.drawWorld = !uiOnly;
    o.checkLayout = checkLayout;
    o.sky = sky == "day" ? SkyChoice::Day : sky == "night" ? SkyChoice::Night : SkyChoice::Auto;
    const bool scripted = !script.empty();
    // A script is a repeatable run: its own store, the run's clock, seed 1, the scenario's device.
    o.pauseOnFocusLoss = !noFocusPause && !scripted;
    o.backgroundOnMinimise = !scripted;
    o.wallClock = !scripted;
    o.realDevice = !scripted;
    o.seed = seed ? seed : scripted ? 1 : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!dataDir.empty() || !scripted) {
        std::filesystem::path dir = DataDir(dataDir.empty() ? std::nullopt : std::optional<std::string>(dataDir));
        if (!dir.empty()) o.dataDir = dir;
    }
    if (!controlsFile.empty()) o.keyBindings = controlsFile;
    else if (auto cfg = ConfigDir() / "controls.ini"; !ConfigDir().empty() && std::filesystem::exists(cfg)) o.keyBindings = cfg;

    if (scripted) {
        log::SetEcho(trace);
    } else {
        // A played session keeps its log on disk for bug reports; memory holds only the recent part.
        log::SetMemoryLimit(20000);
        if (std::filesystem::path dir = StateDir(); !dir.empty()) {
            std::string why;
            if (!log::OpenFile(dir / "taxigame.log", &why)) log::Warn("no log file in {}: {}", dir.string(), why);
        }
    }
    App app(o);
    std::string why;
    if (!app.Start(&why)) {
        std::fprintf(stderr, "taxigame: %s\n", why.c_str());
        return scripted ? sim::kExitError : 1;
    }
    World& world = app.host().world();
    if (choice) {
        WriteHandOver(*choice);
        game::EnsureManagers(world);
        world.LoadSceneNow("GamePlay");
    } else {
        world.LoadSceneNow("Splash");
    }
    if (scripted) {
        sim::RunOptions ro;
        ro.trace = trace;
        WindowScriptOptions wo;
        wo.realInput = realInput;
        wo.checkLayout = checkLayout;
        return RunScriptOnWindow(app, script, ro, std::cout, wo);
    }
    return app.Run();
}

}  // namespace tg::desktop
