// What recording a run costs: a career level driven by the bot, its drive handed to the car the
// way the window's hands hand it (through the input listener), each frame's step jittered as a
// wall clock's is, for ten minutes of frames (36,000 at 60 a second).
//
//   recorded   per frame: the game's frame and, timed apart, the recorder's part (the drive and
//              the tick it records, a write to the file every second). Counters: frame and
//              recorder medians, cost_pct = recorder / frame (target: at most 2), bytes a frame
//              and MB for the ten minutes (target: at most 1)
#include "frontend/headless/Bot.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Replay.h"
#include "frontend/headless/Route.h"
#include "frontend/headless/Scenario.h"
#include "frontend/headless/Taxi.h"
#include "gameplay/GameController.h"
#include "platform/engine/InputTap.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"
#include "platform/physics/VehicleController.h"
#include "platform/replay/Recorder.h"
#include "scenes/Content.h"
#include "scenes/Game.h"
#include "state/Keys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace tg {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_RecordedCareerLevel(benchmark::State& state) {
    log::SetEcho(false);
    sim::GameHost host{sim::GameHost::Options{}};
    std::string why;
    if (!host.Install(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    sim::ApplyScenarioDefaults(host);
    Prefs::SetInt(keys::Mode, 2);
    Prefs::SetInt(keys::CurrentLevelCareer, 0);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("tg-bench-replay-" + std::to_string(getpid()) + ".tgr");
    replay::Recorder rec;
    if (!rec.Open(file, replay::CaptureHeader(replay::ContentDigest(content::ContentDir())), &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    input::SetListener(&rec);
    sim::StartScene(host.world(), "GamePlay", true);
    host.Tick(1.0 / 60.0);
    if (auto* gc = gameplay::GameController::instance.get()) {
        gc->Instruction_OK();
        gc->Call_Yes();
        gc->after_instruction_ok();
    }
    sim::Bot bot(host);
    const Ref<MinimapRoute> route = sim::LevelRoute(host.world());
    GameObject* driving = nullptr;
    std::vector<double> frames, recorder;
    frames.reserve(36000);
    recorder.reserve(36000);
    uint64_t n = 0;
    for (auto _ : state) {
        // A wall clock's step: 1/60 s give or take a millisecond, in whole microseconds.
        const double dt = std::round((1.0 / 60.0 + (static_cast<double>(n++ % 7) - 3.0) * 3e-4) * 1e6) / 1e6;
        GameObject* taxi = sim::FindTaxi(host.world());
        GameObject* dest = taxi ? sim::CurrentDestination(host.world(), route.get(), taxi->transform().position()) : nullptr;
        if (dest != driving) bot.SetTarget(driving = dest);
        if (driving) bot.Step(dt);
        else bot.Release();
        const Clock::time_point t0 = Clock::now();
        if (VehicleController* car = sim::PlayerCar(host.world()))
            if (input::Listener* l = input::Active()) l->Drove({car->throttle, car->brake, car->steer, car->handbrake, car->nitro});
        if (input::Listener* l = input::Active()) l->Ticking(dt);
        const Clock::time_point t1 = Clock::now();
        {
            // The host's tick without its own call to the listener (timed above).
            input::SetListener(nullptr);
            host.Tick(dt);
            input::SetListener(&rec);
        }
        const Clock::time_point t2 = Clock::now();
        recorder.push_back(std::chrono::duration<double>(t1 - t0).count());
        frames.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    input::SetListener(nullptr);
    rec.Close();
    std::error_code ec;
    const double bytes = static_cast<double>(std::filesystem::file_size(file, ec));
    std::filesystem::remove(file, ec);
    const double frame = Median(frames), own = Median(recorder);
    state.counters["frame_median_ms"] = frame * 1e3;
    state.counters["recorder_median_us"] = own * 1e6;
    state.counters["cost_pct"] = frame > 0 ? own / frame * 100 : 0;
    state.counters["bytes_per_frame"] = bytes / static_cast<double>(std::max<uint64_t>(n, 1));
    state.counters["MB_per_10min"] = bytes / static_cast<double>(std::max<uint64_t>(n, 1)) * 36000 / 1e6;
}
BENCHMARK(BM_RecordedCareerLevel)->Unit(benchmark::kMicrosecond)->Iterations(36000);

}  // namespace
}  // namespace tg
