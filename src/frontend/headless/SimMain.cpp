/*
 * Reads the command line with CLI11, turns it into an options struct for the chosen subcommand and
 * returns that runner's result as the exit code. The shared options are bound to locals that the
 * parse fills in; after it, the first branch whose subcommand was given copies those it needs into
 * its own struct. `run` goes to the scenario runner, `replay` to the replayer, and `play` and
 * `demo` share the bot. Mistakes found in the arguments end in kExitError before a runner starts.
 */
#include "frontend/headless/SimMain.h"

#include "frontend/headless/Play.h"
#include "frontend/headless/Replay.h"
#include "frontend/headless/Scenario.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>

namespace tg::sim {

int Main(int argc, char** argv) {
    CLI::App app{"taxigame-sim: the taxi game without a window. Runs scenario scripts, and a bot that plays levels."};
    app.set_version_flag("--version", std::string("taxigame-sim ") + TG_VERSION);
    // Exactly one subcommand: none at all is a parse error, so the branches after the parse can
    // take `demo` as the one that remains.
    app.require_subcommand(1);

    // CLI11 writes into these variables during the parse, so their initial values are the
    // defaults. The help texts repeat them by hand: change both together.
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::string dataDir;
    bool trace = false;
    app.add_option("--seed", seed, "Seed of the random source every run starts with (default 1)");
    // CLI11's Range lets NaN through (every comparison with it is false).
    const CLI::Validator finite([](std::string& v) {
        double d = 0;
        // For a CLI11 validator an empty string means accepted, and other text is the error
        // message.
        return CLI::detail::lexical_cast(v, d) && std::isfinite(d) ? std::string() : "not a finite number: " + v;
    }, "FINITE");
    app.add_option("--dt", dt, "Frame time in seconds (default 1/60)")->check(finite)->check(CLI::Range(kMinDt, 1.0));
    app.add_option("--data-dir", dataDir, "Keep the saved game and the analytics files here (default: a fresh temporary store)");
    app.add_flag("--trace", trace, "Print each command with the frame number, and the game's log");

    std::vector<std::string> files;
    CLI::App* run = app.add_subcommand("run", "Run scenario scripts; exit 0 when every expect held, 1 when one failed, 2 on an error");
    run->add_option("FILE", files, "Scenario scripts, each run in a fresh process")->required();
    std::string record;
    run->add_option("--record", record, "Record the run of one script as a player's (boot, scene, press, slider, pointer, network, app, time)");
    run->footer(
        "Pointer: `pointer down|up|move DX DY` as ever; `pointer at X Y` places the pointer at a point of\n"
        "the view, X from the left and Y from the top, each a fraction from 0 to 1 (press and release\n"
        "there with `pointer down` / `pointer up`). A pointer never placed is over everything\n"
        "(a press starts every drag); once placed it stays put until placed again (`move` only reports\n"
        "motion on the axes). The showroom's turntable casts the ray from the main camera through it.");
    // Lets the shared options stand after the subcommand too, as in `run a.txt --seed 7`; without
    // it they would have to come before `run`.
    run->fallthrough();

    std::string mode = "career";
    int level = 1;
    int car = 0;
    double limit = 900;
    CLI::App* play = app.add_subcommand("play", "Let the bot play one level; exit 0 on a win, 1 on a failure");
    play->add_option("--mode", mode, "training, career, timetrial or free")->required();
    play->add_option("--level", level, "Level number as the game shows it (training 1-5, others 1-10)")->required();
    play->add_option("--car", car, "Car index 0-9 (default 0)");
    play->add_option("--limit", limit, "Give up after this many seconds of game play (default 900)")
        ->check(finite)
        ->check(CLI::PositiveNumber);
    play->fallthrough();

    ReplayOptions ro;
    CLI::App* replay = app.add_subcommand("replay", "Play a recording of a run; print its events and final figures (exit 2 when it cannot be played)");
    replay->add_option("FILE", ro.file, "A recording (taxigame keeps the last runs in $XDG_STATE_HOME/taxigame/replays/)")->required();
    replay->add_flag("--partial", ro.partial, "Also play a recording that stops without its end mark (a crashed run)");
    replay->add_flag("--prefs", ro.prefs, "Print the saved game as it is at the end");
    replay->fallthrough();

    CLI::App* demo = app.add_subcommand("demo", "Watch the bot play the first career level, step by step");
    demo->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Help and version requests derive from ParseError, so their handlers must come first.
        // Here exit() is called for the message it prints; its own code is dropped in favour of
        // kExitError.
        app.exit(e);
        return kExitError;
    }

    if (*run) {
        RunOptions o;
        o.seed = seed;
        o.dt = dt;
        if (!dataDir.empty()) o.dataDir = dataDir;
        o.trace = trace;
        if (!record.empty()) {
            // The parser accepts several scripts, so the limit of one per recording is checked
            // here.
            if (files.size() != 1) {
                std::cerr << "taxigame-sim run: --record takes one script\n";
                return kExitError;
            }
            o.record = record;
        }
        return RunScenarioFiles(files, o);
    }

    if (*replay) {
        ro.trace = trace;
        return ReplayFile(ro, std::cout, std::cerr);
    }

    PlayOptions p;
    p.seed = seed;
    p.dt = dt;
    if (!dataDir.empty()) p.dataDir = dataDir;
    p.trace = trace;
    if (*play) {
        // An unknown mode name comes back empty and is reported here, after the parse has
        // succeeded.
        auto m = ParsePlayMode(mode);
        if (!m) {
            std::cerr << "taxigame-sim play: --mode must be training, career, timetrial or free, not " << mode << '\n';
            return kExitError;
        }
        p.mode = *m;
        p.level = level;
        p.car = car;
        p.limit = limit;
        return PlayLevel(p, std::cout);
    }
    // `demo` is what remains: career level 1 with the trace on, whether or not --trace was given.
    // Seed, frame time and data directory still apply.
    p.mode = PlayMode::Career;
    p.level = 1;
    p.trace = true;
    return PlayLevel(p, std::cout);
}

}  // namespace tg::sim
