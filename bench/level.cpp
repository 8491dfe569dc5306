// A full career level headless: every traffic car and pedestrian on its path, the Bullet world,
// the taxi driven by the bot and every component of the level, one 1/60 s frame at a time; and the
// bot's whole level through `taxigame-sim play`, against the level's own clock.
//
//   frame      median (and 99th percentile) of one game frame while the bot drives career level 1
//              to the pickup and on to the drop-off, in traffic: only frames with a zone to drive
//              to count (the win screen after the drop-off does not; the level starts again)
//   bot frame  the same loop with the bot's own step (its route and obstacle checks) counted in
//   traffic    the frame with none, one, two and four times the level's traffic cars and people
//   play       a whole career level played by `play` (instructions, call, pickup, drop-off, cash
//              panel, win screen) at 60 and at 20 frames a second: level seconds per wall-clock
//              second
#include "frontend/headless/Bot.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Play.h"
#include "frontend/headless/Route.h"
#include "frontend/headless/Scenario.h"
#include "frontend/headless/Taxi.h"
#include "gameplay/GameController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"
#include "platform/packages/SplineFollower.h"
#include "platform/physics/BulletPhysics.h"
#include "scenes/Content.h"
#include "scenes/Game.h"
#include "scenes/GamePlayScene.h"
#include "scenes/GamePlayTraffic.h"
#include "state/Keys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tg {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDt = 1.0 / 60.0;

// Career level `level` (0-based) with its job accepted: the level object, the route and the taxi
// live, traffic moving.
struct CareerLevel {
    sim::GameHost host{sim::GameHost::Options{}};
    explicit CareerLevel(int level) {
        log::SetEcho(false);
        std::string why;
        if (!host.Install(&why)) throw std::runtime_error(why);
        sim::ApplyScenarioDefaults(host);
        Prefs::SetInt(keys::Mode, 2);
        Prefs::SetInt(keys::CurrentLevelCareer, level);
        Prefs::SetInt(keys::SelectedCar, 0);
        game::EnsureManagers(host.world());
        host.world().LoadSceneNow("GamePlay");
        host.Tick(kDt);  // the scene's first frame starts its components
        gameplay::GameController* gc = gameplay::GameController::instance.get();
        if (!gc) throw std::runtime_error("no level controller");
        gc->Instruction_OK();
        gc->Call_Yes();
        gc->after_instruction_ok();
    }
    World& world() { return host.world(); }
};

// Puts `times` as many movers on each of the level's traffic and sidewalk paths as it has (0: none),
// the new ones spread between the old ones.
void ScaleTraffic(World& w, int times) {
    GameObject* traffic = w.FindObject("/Traffic");
    const content::Content* c = scenes::GamePlayContent();
    if (!traffic || !c) throw std::runtime_error("no traffic to scale");
    if (times == 0) {
        traffic->SetActive(false);
        return;
    }
    struct Mover {
        const content::Path* path;
        bool car;
        float at;
    };
    std::vector<Mover> movers;
    auto pathOf = [&](const SplineFollower& f, bool& car) -> const content::Path* {
        for (const auto* list : {&c->city.traffic, &c->city.pedestrians})
            for (const content::Path& p : *list)
                if (p.closed == f.closed && std::equal(p.points.begin(), p.points.end(), f.points.begin(), f.points.end())) {
                    car = list == &c->city.traffic;
                    return &p;
                }
        return nullptr;
    };
    for (size_t i = 0; i < traffic->childCount(); ++i)
        if (const auto* f = traffic->Child(i)->GetComponent<SplineFollower>()) {
            bool car = false;
            if (const content::Path* p = pathOf(*f, car)) movers.push_back({p, car, f->distance});
        }
    int n = 100000;
    for (const Mover& m : movers) {
        const size_t onPath = static_cast<size_t>(std::count_if(movers.begin(), movers.end(), [&](const Mover& o) { return o.path == m.path; }));
        const float gap = CatmullRomPath(std::vector<Vec3>(m.path->points.begin(), m.path->points.end()), m.path->closed).length() /
                          static_cast<float>(onPath * static_cast<size_t>(times));
        for (int k = 1; k < times; ++k) {
            const float at = m.at + gap * static_cast<float>(k);
            if (m.car) scenes::BuildTrafficCar(w, traffic, *m.path, at, ++n);
            else scenes::BuildPedestrian(w, traffic, *m.path, at, ++n);
        }
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// Frames while the bot drives to the current zone; the bot's step is outside the timing unless
// `withBot`. Once the level has no zone left for a while (the drop-off is done and the win screen
// is up) it starts again, outside the count.
void Drive(benchmark::State& state, bool withBot, int trafficTimes) {
    std::unique_ptr<CareerLevel> level;
    std::unique_ptr<sim::Bot> bot;
    Ref<MinimapRoute> route;
    GameObject* driving = nullptr;
    int idle = 0, restarts = -1;
    auto start = [&] {
        bot.reset();
        level.reset();
        level = std::make_unique<CareerLevel>(0);
        if (trafficTimes != 1) ScaleTraffic(level->world(), trafficTimes);
        bot = std::make_unique<sim::Bot>(level->host);
        route = Ref<MinimapRoute>(sim::LevelRoute(level->world()));  // built with the scene, as `play` keeps it
        driving = nullptr;
        idle = 0;
        ++restarts;
    };
    start();
    std::vector<double> frames;
    for (auto _ : state) {
        GameObject* taxi = sim::FindTaxi(level->world());
        const Clock::time_point t0 = Clock::now();
        GameObject* dest = taxi ? sim::CurrentDestination(level->world(), route.get(), taxi->transform().position()) : nullptr;
        if (dest != driving) bot->SetTarget(driving = dest);
        if (driving) bot->Step(kDt);
        const Clock::time_point t1 = Clock::now();
        level->host.Tick(kDt);
        const Clock::time_point t2 = Clock::now();
        if (driving) {
            frames.push_back(std::chrono::duration<double>(withBot ? t2 - t0 : t2 - t1).count());
            idle = 0;
        } else if (++idle > 60) {
            start();
        }
    }
    state.counters["median_ms"] = Percentile(frames, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(frames, 0.99) * 1e3;
    state.counters["x_realtime"] = kDt / Percentile(frames, 0.5);
    state.counters["counted"] = static_cast<double>(frames.size());
    state.counters["restarts"] = restarts;
    if (auto* bullet = dynamic_cast<BulletPhysics*>(level->world().physics())) {
        const BulletPhysics::Stats s = bullet->stats();
        state.counters["bodies"] = s.bodies;
        state.counters["triggers"] = s.triggers;
        state.counters["pairs"] = s.manifolds;
        state.counters["quick_passes"] = static_cast<double>(s.quickPasses) / static_cast<double>(std::max<uint64_t>(1, s.quickPasses + s.fullPasses));
    }
}

void BM_CareerLevelFrame(benchmark::State& state) { Drive(state, false, 1); }
BENCHMARK(BM_CareerLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_CareerLevelFrameWithBot(benchmark::State& state) { Drive(state, true, 1); }
BENCHMARK(BM_CareerLevelFrameWithBot)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The frame against how busy the city is (the argument: times the level's own traffic).
void BM_CareerLevelTraffic(benchmark::State& state) { Drive(state, false, static_cast<int>(state.range(0))); }
BENCHMARK(BM_CareerLevelTraffic)->Unit(benchmark::kMicrosecond)->Iterations(6000)->Arg(0)->Arg(1)->Arg(2)->Arg(4);

// The whole level as `taxigame-sim play` plays it, at 60 frames a second and at the 20 the long
// end-to-end tests use (the physics steps at 60 Hz either way).
void BM_PlayCareerLevel(benchmark::State& state) {
    log::SetEcho(false);
    double levelSeconds = 0, wall = 0;
    int won = 0, runs = 0;
    for (auto _ : state) {
        sim::PlayOptions o;
        o.mode = sim::PlayMode::Career;
        o.level = 1;
        o.dt = 1.0 / static_cast<double>(state.range(0));
        std::ostringstream out;
        const Clock::time_point t0 = Clock::now();
        const int rc = sim::PlayLevel(o, out);
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        std::smatch m;
        const std::string text = out.str();
        if (std::regex_search(text, m, std::regex(R"(result: (\w+) time: ([0-9.]+))"))) levelSeconds += std::stod(m[2]);
        won += rc == 0;
        ++runs;
    }
    state.counters["level_s"] = levelSeconds / runs;
    state.counters["x_realtime"] = wall > 0 ? levelSeconds / wall : 0;
    state.counters["won"] = won;
}
BENCHMARK(BM_PlayCareerLevel)->Unit(benchmark::kSecond)->Iterations(1)->Arg(60)->Arg(20);

}  // namespace
}  // namespace tg
