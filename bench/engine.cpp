// Frame cost of the runtime: component updates, scheduled calls and suspended routines.
#include "platform/engine/World.h"

#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace tg
