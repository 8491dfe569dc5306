// Frame cost of the runtime: component updates, scheduled calls and suspended routines.
#include "platform/engine/World.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace tg {
namespace {

class Ticker : public Component {
    TG_COMPONENT(Ticker)
    static void Describe(ClassBuilder<Ticker>& c) { c.Op("Tick", &Ticker::Tick); }
    int n = 0;
    void Update() override { ++n; }
    void Tick() { ++n; }
    Routine Sleep() {
        while (true) co_await WaitSeconds(1e9);
    }
};

// Only a scheduled operation: the frame loop never visits it, so a frame over many of them costs
// what their scheduled calls cost.
class Beeper : public Component {
    TG_COMPONENT(Beeper)
    static void Describe(ClassBuilder<Beeper>& c) {
        c.Op("Beep", &Beeper::Beep);
        c.Op("Later", &Beeper::Later);
    }
    int n = 0;
    void Beep() { ++n; }
    void Later() { ++n; }
};

// One frame over 10,000 updating components, 1,000 pending scheduled calls, 1,000 suspended routines.
void BM_Frame(benchmark::State& state) {
    World w;
    std::vector<Ticker*> ts;
    for (int i = 0; i < 10000; ++i) ts.push_back(w.CreateObject("t")->AddComponent<Ticker>());
    for (int i = 0; i < 1000; ++i) ts[static_cast<size_t>(i)]->Invoke("Tick", 1e6f + static_cast<float>(i));
    for (int i = 0; i < 1000; ++i) ts[static_cast<size_t>(i)]->StartRoutine(ts[static_cast<size_t>(i)]->Sleep());
    w.Frame(1.0 / 60);
    for (auto _ : state) w.Frame(1.0 / 60);
    // Seconds per component update (shown with an SI prefix: "9.8n" is 9.8 ns), scheduling and
    // routine bookkeeping included.
    state.counters["per_update"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// Scheduling cost against the number already pending: it should grow like log n.
void BM_ScheduleAndRun(benchmark::State& state) {
    World w;
    auto* t = w.CreateObject("t")->AddComponent<Ticker>();
    const int pending = static_cast<int>(state.range(0));
    for (int i = 0; i < pending; ++i) t->Invoke("Tick", 1e6f + static_cast<float>(i));
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) t->Invoke("Tick", 0.0f);
        w.Frame(1.0 / 60);  // the 100 run; `pending` stay
    }
    state.counters["per_call"] = benchmark::Counter(100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScheduleAndRun)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A frame with N scheduled calls pending, K of them repeating calls that fire every frame (one per
// component, as timers in a level are) and the rest due long after the run. per_fired is the
// frame's time over K: what one fired repeating call costs, re-queueing included, with N waiting.
void BM_PendingCalls(benchmark::State& state) {
    const int pending = static_cast<int>(state.range(0));
    const int firing = static_cast<int>(state.range(1));
    World w;
    std::vector<Beeper*> bs;
    for (int i = 0; i < firing; ++i) bs.push_back(w.CreateObject("b")->AddComponent<Beeper>());
    // A frame and a period both exactly 1/64 s: the calls stay in step with the frames for good.
    constexpr double kFrame = 1.0 / 64;
    for (Beeper* b : bs) b->InvokeRepeating("Beep", 0.0f, static_cast<float>(kFrame));
    Beeper* idle = w.CreateObject("idle")->AddComponent<Beeper>();
    for (int i = firing; i < pending; ++i) idle->Invoke("Later", 1e6f + static_cast<float>(i));
    for (int i = 0; i < 3; ++i) w.Frame(kFrame);
    const int before = firing > 0 ? bs[0]->n : 0;
    for (auto _ : state) w.Frame(kFrame);
    if (firing > 0 && bs[0]->n - before != static_cast<int>(state.iterations())) state.SkipWithError("a repeating call did not fire once a frame");
    if (firing > 0)
        state.counters["per_fired"] =
            benchmark::Counter(static_cast<double>(firing), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PendingCalls)
    ->Args({0, 0})
    ->Args({100, 100})
    ->Args({1000, 100})
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Args({100000, 1000})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tg
