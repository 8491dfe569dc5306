// Scene loads: building "GamePlay" in each mode (the city, its traffic, the taxi, the screens) and
// "Main Menu", each from an empty world with the long-lived managers already up, as a player's
// level start meets them. The time counted is the load alone: tearing down the previous scene and
// building the new one up to its first frame. Goal: at most 10 ms.
#include "frontend/headless/Host.h"
#include "frontend/headless/Scenario.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "scenes/Game.h"
#include "state/Keys.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace tg {
namespace {

constexpr double kDt = 1.0 / 60.0;

enum class Mode { MainMenu, Training, Career, TimeTrial, Free };

void Choose(Mode m) {
    Prefs::SetInt(keys::SelectedCar, 0);
    Prefs::SetInt(keys::FromNext, 0);
    Prefs::SetInt(keys::FreeMode, m == Mode::Free ? 1 : 0);
    switch (m) {
        case Mode::MainMenu: break;
        case Mode::Training: Prefs::SetInt(keys::Mode, 1); Prefs::SetInt(keys::CurrentLevelTraining, 2); break;
        case Mode::Career: Prefs::SetInt(keys::Mode, 2); Prefs::SetInt(keys::CurrentLevelCareer, 2); break;
        case Mode::TimeTrial: Prefs::SetInt(keys::Mode, 3); Prefs::SetInt(keys::CurrentLevelTimeTrial, 2); break;
        case Mode::Free:
            Prefs::SetInt(keys::Mode, 2);
            Prefs::SetInt(keys::FreeRandomLevel, 2);
            Prefs::SetInt(keys::FirstTimePosition, 0);
            break;
    }
}

void BM_SceneLoad(benchmark::State& state, Mode mode) {
    log::SetEcho(false);
    sim::GameHost host{sim::GameHost::Options{}};
    std::string why;
    if (!host.Install(&why)) throw std::runtime_error(why);
    sim::ApplyScenarioDefaults(host);
    World& w = host.world();
    host.EnsureManagers(kDt);
    w.RegisterScene({"bench empty", -1, nullptr});
    Choose(mode);
    const char* scene = mode == Mode::MainMenu ? "Main Menu" : "GamePlay";
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.LoadSceneNow("bench empty");
        host.Tick(kDt);
        state.ResumeTiming();
        w.LoadSceneNow(scene);
        state.PauseTiming();
        objects = 0;
        w.ForEachObject([&](GameObject&) { ++objects; });
        host.Tick(kDt);  // its first frame, outside the count
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK_CAPTURE(BM_SceneLoad, main_menu, Mode::MainMenu)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, training, Mode::Training)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, career, Mode::Career)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, time_trial, Mode::TimeTrial)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, free, Mode::Free)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tg
