// taxigame: the desktop game. Options are parsed here; App runs the window.
#include "frontend/desktop/DesktopMain.h"

#include "frontend/desktop/App.h"
#include "frontend/desktop/GhostView.h"
#include "frontend/desktop/LevelStart.h"
#include "frontend/desktop/Replays.h"
#include "frontend/desktop/ScriptRun.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Replay.h"
#include "frontend/headless/Scenario.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/World.h"
#include "platform/replay/CrashReport.h"
#include "platform/replay/Recorder.h"
#include "scenes/Content.h"
#include "scenes/Game.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace tg::desktop {

namespace {

// Plays a recording back in a window. It reads the file, checks that the recording matches this
// build's content, starts an App with the recorded seed and hands the loop to ReplayViewer.
// Returns 2 when the recording cannot be used, 1 when the window or game cannot start, otherwise
// the viewer's own code.
int WatchReplay(const std::string& file, const std::string& size) {
    std::string why;
    std::optional<replay::Recording> rec = sim::ReadRecording(file, &why);
    if (!rec) {
        std::fprintf(stderr, "taxigame: --replay %s: %s\n", file.c_str(), why.c_str());
        return 2;
    }
    // Mismatch gives an empty string when the recording fits; anything else is the reason shown to
    // the player. The content digest is part of the check because the same inputs over different
    // content would not reproduce the run.
    if (std::string m = sim::Mismatch(rec->header, replay::ContentDigest(content::ContentDir())); !m.empty()) {
        std::fprintf(stderr, "taxigame: --replay %s: cannot be played here: %s\n", file.c_str(), m.c_str());
        return 2;
    }
    // A recording cut short is still played, up to its last frame. The player is only told, so a
    // run that ended in a crash can be watched.
    if (!rec->ended) std::fprintf(stderr, "taxigame: --replay %s: the run stops after frame %zu (it did not end normally)\n", file.c_str(), rec->frames.size());
    AppOptions o;
    int w = 0, h = 0;
    // A size that does not parse, or is below 320x200, is passed over here and the window keeps
    // the 1280x720 of AppOptions.
    if (!size.empty() && std::sscanf(size.c_str(), "%dx%d", &w, &h) == 2 && w >= 320 && h >= 200) o.width = w, o.height = h;
    // The recorded run's own world: a fresh store filled from the recording, the run's clock.
    o.wallClock = false;
    o.realDevice = false;
    o.pauseOnFocusLoss = false;
    // The recorded inputs only lead to the same run if the random sequence is the same too, so the
    // seed comes from the header.
    o.seed = rec->header.seed;
    App app(o);
    if (!app.Start(&why)) {
        std::fprintf(stderr, "taxigame: %s\n", why.c_str());
        return 1;
    }
    // host() dereferences the game that Start creates, so the player can be built only after Start
    // has succeeded. The viewer then borrows both app and player, which outlive it as earlier
    // locals.
    sim::ReplayPlayer player(app.host(), *rec);
    player.Start();
    ReplayViewer viewer(app, player);
    return viewer.Run();
}

}  // namespace

// Runs in stages: parse and cross-check the options, branch off to WatchReplay if asked, fill
// AppOptions, set up log and crash reports, start the App, open the recording, load the first
// scene, hook in the ghosts, then run the script or the interactive loop. Options that cannot be
// used return 2 before any window opens.
int Main(int argc, char** argv) {
    CLI::App cli{"taxigame: drive a taxi through the city, pick up customers and drop them off.\n"
                 "Keys: arrows or WASD drive, Space handbrake, Shift nitro, H horn, Esc pause,\n"
                 "F11 fullscreen, F3 debug overlay. Gamepads work too."};
    cli.set_version_flag("--version", std::string("taxigame ") + TG_VERSION);
    std::string level, script, dataDir, sky = "auto", controlsFile, size, recordFile, replayFile, ghostSetting, quality;
    int car = 0, fpsCap = 0;
    uint64_t seed = 0;
    bool fullscreen = false, noVsync = false, noFocusPause = false, touch = false, autoAccel = false, mute = false,
         debug = false, trace = false, realInput = false, checkLayout = false, uiOnly = false;
    cli.add_option("--level", level, "Start a level as the menu would: training:N, career:N, timetrial:N, free or free:N");
    // The option object is kept because car is 0 both when --car is missing and when it is given
    // as 0; only its count tells the two apart.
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
    cli.add_option("--quality", quality, "Graphics: low, medium or high (default: picked from how fast the first frames draw)")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    cli.add_option("--controls", controlsFile, "Key bindings file (default $XDG_CONFIG_HOME/taxigame/controls.ini when present)");
    cli.add_flag("--mute", mute, "No sound");
    cli.add_flag("--debug", debug, "Show the debug overlay from the start");
    cli.add_option("--seed", seed, "Random seed (default: a new one each run; 1 for scripts)");
    cli.add_flag("--trace", trace, "Scripts: print each command with its frame");
    cli.add_flag("--real-input", realInput, "Scripts: press and slider become mouse clicks and drags where the control is drawn");
    cli.add_flag("--check-layout", checkLayout, "Scripts: check every drawn frame (covered, uncaptioned, overflowing, off-screen)");
    cli.add_flag("--ui-only", uiOnly, "Draw the screens over a plain background instead of the 3D world (fast checks)");
    cli.add_option("--record", recordFile, "Record this run to FILE (by default every run is recorded in $XDG_STATE_HOME/taxigame/replays/, the last ten kept; a script only with this)");
    cli.add_option("--ghosts", ghostSetting, "Time-trial ghosts on or off (kept with the saved game; on by default)")
        ->check(CLI::IsMember({"on", "off"}));
    cli.add_option("--replay", replayFile, "Watch a recorded run: Space pause, [ ] speed x0.25 to x8, . one frame, C free camera");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as well, since CLI11 reports them as exceptions. exit()
        // prints the right text and returns 0 for those two, a non-zero code for real errors.
        return cli.exit(e);
    }

    if ((realInput || checkLayout) && script.empty()) {
        std::fprintf(stderr, "taxigame: --real-input and --check-layout go with --script\n");
        return 2;
    }

    std::optional<LevelChoice> choice;
    if (!level.empty()) {
        std::string why;
        // The level is parsed before any window opens, so a mistyped one ends with a message on
        // the terminal. The choice itself is used much later, once the game's world exists.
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

    if (!replayFile.empty()) {
        if (!script.empty() || !level.empty()) {
            std::fprintf(stderr, "taxigame: --replay goes alone (no --script or --level)\n");
            return 2;
        }
        // A replay leaves here with only the file and the size. The log, crash report, recording
        // and ghost steps below belong to played and scripted runs.
        return WatchReplay(replayFile, size);
    }

    AppOptions o;
    if (!size.empty()) {
        int w = 0, h = 0;
        // Both numbers must be read, with the width in 320 to 16384 and the height in 200 to
        // 16384. For example 1280x720 passes, while 1280 alone yields one number and is refused.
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
    // From here on this one flag separates a repeatable run from a played one: it changes the
    // quality, clock, seed, saved game, log, recording and exit code.
    const bool scripted = !script.empty();
    // A script draws the same every run: medium unless asked.
    o.quality = ParseQuality(quality);
    if (!o.quality && scripted) o.quality = Quality::Medium;
    // A script is a repeatable run: its own store, the run's clock, seed 1, the scenario's device.
    o.pauseOnFocusLoss = !noFocusPause && !scripted;
    o.backgroundOnMinimise = !scripted;
    o.wallClock = !scripted;
    o.realDevice = !scripted;
    // A seed of 0 means none was given, so --seed 0 acts like leaving the option out: a script
    // gets 1 and a played run gets the current steady clock count.
    o.seed = seed ? seed : scripted ? 1 : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // A script without --data-dir skips this and leaves dataDir unset, which means a store in
    // memory. The same happens when no data directory can be found, so a played run still starts
    // but has nowhere on disk to save.
    if (!dataDir.empty() || !scripted) {
        std::filesystem::path dir = DataDir(dataDir.empty() ? std::nullopt : std::optional<std::string>(dataDir));
        if (!dir.empty()) o.dataDir = dir;
    }
    if (!controlsFile.empty()) {
        // Asked for by name: a file that cannot be used is an error, not silently the defaults.
        std::string why;
        // The text read here is thrown away; the call only proves that the file can be read within
        // the size limit. What goes on to the App is the path.
        if (!ReadRegularFile(controlsFile, file_limits::kKeyBindings, &why)) {
            std::fprintf(stderr, "taxigame: --controls %s: %s\n", controlsFile.c_str(), why.c_str());
            return 2;
        }
        o.keyBindings = controlsFile;
    } else if (auto cfg = ConfigDir() / "controls.ini"; !ConfigDir().empty() && std::filesystem::exists(cfg)) {
        std::string why;
        // The file at the default place was not asked for by name, so one that cannot be read only
        // brings a warning and the game starts with its default keys. The test for an empty
        // ConfigDir above keeps a controls.ini in the working directory from being picked up by
        // accident.
        if (ReadRegularFile(cfg, file_limits::kKeyBindings, &why)) o.keyBindings = cfg;
        else std::fprintf(stderr, "taxigame: %s not used (%s); the default keys apply\n", cfg.c_str(), why.c_str());
    }

    if (scripted) {
        log::SetEcho(trace);
    } else {
        // A played session keeps its log on disk for bug reports; memory holds only the recent part.
        log::SetMemoryLimit(20000);
        // A missing state folder or a log file that will not open never stops the game; the log
        // then stays in memory only.
        if (std::filesystem::path dir = StateDir(); !dir.empty()) {
            std::string why;
            if (!log::OpenFile(dir / "taxigame.log", &why)) log::Warn("no log file in {}: {}", dir.string(), why);
        }
    }
    // Crash reports go to the state folder (nothing is sent anywhere); an earlier one is told once.
    std::optional<std::filesystem::path> untold;
    // Done before the App is built, so that its start is already covered. The path of an earlier
    // report is held in untold until there is a window to show it in.
    if (std::filesystem::path state = StateDir(); !state.empty()) {
        std::string why;
        if (!replay::crash::Install(state / "crashes", &why)) log::Warn("no crash reports in {}: {}", (state / "crashes").string(), why);
        untold = replay::crash::TakeUntold(state / "crashes");
    }
    // Declared before the recorder, the ghost store and the tracker. Locals are destroyed in
    // reverse order, so the app and its world outlive everything below that refers to them.
    App app(o);
    std::string why;
    if (!app.Start(&why)) {
        std::fprintf(stderr, "taxigame: %s\n", why.c_str());
        // A script that cannot start returns the script runner's error code, so that callers can
        // read its exit codes in one way; a played run returns plain 1.
        return scripted ? sim::kExitError : 1;
    }
    if (untold) {
        std::fprintf(stderr, "taxigame: the last run stopped unexpectedly; its report is %s (nothing was sent anywhere)\n", untold->c_str());
        log::Warn("the last run stopped unexpectedly; its report is {}", untold->string());
        // The terminal may not be visible to someone who started the game from a menu, so the
        // message is repeated in the window for 15 seconds.
        app.ShowNotice(fmt::format("The game stopped unexpectedly last time. A report (kept only on this computer) is in\n{}", untold->string()),
                       15.0);
    }
    World& world = app.host().world();
    // Written before the recorder opens and before the scene loads, so that both the recording and
    // the GamePlay scene start from the chosen level and car.
    if (choice) WriteHandOver(*choice);
    // The recording starts from the saved game as the first scene finds it.
    sim::RunRecorder recorder;
    std::filesystem::path recording = recordFile;
    // Only a played run without --record gets a file of its own in the replays folder. A script
    // without --record keeps the path empty, and so does a missing replays folder; an empty path
    // means nothing is recorded.
    if (recording.empty() && !scripted && !ReplaysDir().empty()) recording = NewRunRecording(ReplaysDir());
    if (!recording.empty()) {
        if (scripted) sim::ApplyScenarioDefaults(app.host());  // what the script starts with, in the header
        // Failing to record is a warning only: the run goes on without a recording.
        if (!recorder.Open(recording, &why)) log::Warn("cannot record this run to {}: {}", recording.string(), why);
        else log::Info("recording this run to {}", recording.string());
    }
    // The crash reporter keeps a pointer to this local recorder, so it has to be taken back before
    // the recorder closes, as is done at the end.
    replay::crash::SetRecorder(&recorder.recorder());
    // A frame of 0 means no test crash was asked for. The pump outlives this if statement, so t is
    // captured by copy; world is a reference into the app's host.
    if (const replay::crash::TestCrash t = replay::crash::TestCrashFromEnvironment(); t.frame > 0)
        world.AddPreUpdatePump([&world, t] {
            // Uses >= rather than ==, so the crash still comes if the exact frame is never seen
            // here.
            if (world.time().frameCount >= t.frame) replay::crash::CrashNow(t.how);
        });
    // A script starts from no scene, as on the headless runner: its first `boot` or `scene` loads one.
    if (!scripted || choice) sim::StartScene(world, choice ? "GamePlay" : "Splash", choice.has_value());

    // Time-trial ghosts: drawn only, never in the world.
    std::unique_ptr<replay::GhostStore> ghosts;
    // Ghosts are kept in the saved game's directory, so a run with a memory store has none. The
    // pointer then stays null, as it does when opening fails, and the tracker is built with null.
    if (o.dataDir) {
        ghosts = replay::GhostStore::Open(*o.dataDir, &why);
        if (!ghosts) log::Warn("no time-trial ghosts: {}", why);
    }
    // Without --ghosts the stored choice is left as it is; on or off replaces it.
    if (ghosts && !ghostSetting.empty()) ghosts->SetShown(ghostSetting == "on");
    sim::GhostTracker ghost(ghosts.get());
    App::Hooks hooks;
    // Runs for the 3D view before it is drawn. The tracker is updated first, even with no ghost to
    // show, so that the pose added to the view belongs to this frame.
    hooks.scene = [&ghost, &world](SceneSnapshot& s) {
        ghost.Update(world);
        if (ghost.ghost()) AddGhost(world, *ghost.ghost(), s);
    };
    hooks.overlay = [&ghost](ImDrawList* dl, ImFont* font, float w, float h, float scale) {
        // The gap is optional: it is drawn only while a run is being timed and there is a value to
        // compare with.
        if (ghost.running() && ghost.gap()) DrawGap(dl, font, w, h, scale, *ghost.gap());
    };
    app.SetHooks(std::move(hooks));
    int code;
    if (scripted) {
        sim::RunOptions ro;
        ro.trace = trace;
        WindowScriptOptions wo;
        wo.realInput = realInput;
        wo.checkLayout = checkLayout;
        code = RunScriptOnWindow(app, script, ro, std::cout, wo);
    } else {
        code = app.Run();
    }
    // The hooks hold references to ghost, which is destroyed before app. Clearing them here leaves
    // the app with no callback into a dead object.
    app.SetHooks({});
    // The crash reporter lets go of the recorder first and the recorder closes after that, so a
    // crash during or after Close does not reach for a finished recording.
    replay::crash::SetRecorder(nullptr);
    recorder.Close();
    return code;
}

}  // namespace tg::desktop
