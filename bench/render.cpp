// Frames per second of the desktop game at 1280 x 720 on a full career level (the whole city, all
// traffic and pedestrians, the driving display and the minimap), under Mesa's software renderer.
// SDL_VIDEODRIVER defaults to "offscreen" (EGL, no X server); set it to "x11" to measure under Xvfb.
//
//   bench_render                       the machine as it is
//   taskset -c 0,1 bench_render        held to two cores
//   bench_render --benchmark_filter='Frame/quality:1/night:0'   the goal's figure (default quality)
//
// Every timed frame is finished (glFinish) before the clock stops: without a window the swap alone
// does not make the software rasteriser draw, and the figures would count work never done.
//
// Counters, from per-frame wall times after 10 warm-up frames (llvmpipe compiles its shaders during
// the first ones): fps_mean, fps_median and fps_p10 (the slowest tenth of frames), peak_MB (the
// process's peak resident memory so far).
#include <benchmark/benchmark.h>

#ifdef TG_HAVE_DESKTOP
#include "frontend/desktop/App.h"
#include "frontend/desktop/Gl.h"
#include "frontend/desktop/LevelStart.h"
#include "frontend/headless/Host.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/World.h"
#include "scenes/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace tg::desktop {
namespace {

// Arguments: quality (0 low, 1 medium: the default, 2 high) and sky (0 day, 1 night).
std::unique_ptr<App> StartLevel(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    log::SetEcho(false);
    AppOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.sound = false;
    o.wallClock = false;
    o.realDevice = false;  // the scenario device: 4096 MB, so the camera sees 400 m and traffic runs
    o.pauseOnFocusLoss = false;
    o.quality = static_cast<Quality>(std::clamp<int64_t>(state.range(0), 0, 2));
    o.sky = state.range(1) ? SkyChoice::Night : SkyChoice::Day;
    auto app = std::make_unique<App>(o);
    std::string why;
    if (!app->Start(&why)) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    World& w = app->host().world();
    WriteHandOver(LevelChoice{StartMode::Career, 3, 0});
    game::EnsureManagers(w);
    w.LoadSceneNow("GamePlay");
    // Past the instruction panel: the taxi is driving and the display shows.
    if (const ClassInfo* gc = classes::Find("GameController"); gc && gc->publishedInstance)
        if (Component* c = gc->publishedInstance()) gc->CallByName(c, "Instruction_OK", Arg::None());
    for (int i = 0; i < 10; ++i) app->Frame(1.0 / 60.0);
    return app;
}

double PeakResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void Report(benchmark::State& state, std::vector<double>& seconds, const App& app) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    const double mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / static_cast<double>(seconds.size());
    const double median = seconds[seconds.size() / 2];
    const double p90 = seconds[std::min(seconds.size() - 1, seconds.size() * 9 / 10)];
    state.counters["fps_mean"] = 1.0 / mean;
    state.counters["fps_median"] = 1.0 / median;
    state.counters["fps_p10"] = 1.0 / p90;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["instances"] = static_cast<double>(app.lastScene().instanceCount());
    state.counters["drawn"] = static_cast<double>(app.renderStats().instancesDrawn);
    state.counters["draw_calls"] = app.renderStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(app.renderStats().triangles);
}

// A whole frame: events, the game's frame (physics, traffic, UI logic) and drawing.
void BM_CareerLevelFrame(benchmark::State& state) {
    auto app = StartLevel(state);
    if (!app) return;
    std::vector<double> seconds;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app->Frame(1.0 / 60.0);
        glFinish();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, seconds, *app);
}
// Medium (the default) by day and night, then low and high by day.
void QualityArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"quality", "night"})->Args({1, 0})->Args({1, 1})->Args({0, 0})->Args({2, 0});
    b->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_CareerLevelFrame)->Apply(QualityArgs);

// Drawing alone (the game stands still): the 3D view, the minimap and the UI.
void BM_CareerLevelDraw(benchmark::State& state) {
    auto app = StartLevel(state);
    if (!app) return;
    std::vector<double> seconds;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app->Redraw();
        glFinish();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, seconds, *app);
}
BENCHMARK(BM_CareerLevelDraw)->Apply(QualityArgs);

// One technique at a time over medium by day: shadow map texels (0: none, soft blobs under the
// cars) and anti-aliasing (0 none, 1 FXAA, 2 MSAA x4), drawing alone.
void BM_Technique(benchmark::State& state) {
    auto app = StartLevel(state);
    if (!app) return;
    RenderSettings s = RenderSettings::For(Quality::Medium);
    s.shadowSize = static_cast<int>(state.range(2));
    s.antiAlias = static_cast<AntiAlias>(std::clamp<int64_t>(state.range(3), 0, 2));
    app->renderer().SetSettings(s);
    for (int i = 0; i < 5; ++i) app->Redraw();
    std::vector<double> seconds;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        app->Redraw();
        glFinish();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, seconds, *app);
}
BENCHMARK(BM_Technique)
    ->ArgNames({"quality", "night", "shadow", "aa"})
    ->Args({1, 0, 0, 0})
    ->Args({1, 0, 512, 0})
    ->Args({1, 0, 1024, 0})
    ->Args({1, 0, 2048, 0})
    ->Args({1, 0, 0, 1})
    ->Args({1, 0, 0, 2})
    ->Args({1, 0, 1024, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tg::desktop

#else
// Built without the desktop front end (TG_BUILD_DESKTOP=OFF): nothing to measure.
static void BM_RenderUnavailable(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the desktop front end");
}
BENCHMARK(BM_RenderUnavailable);
#endif
