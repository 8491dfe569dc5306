// A long session in one process: free-mode jobs played by the bot one after another, each with a
// fresh game on the same data directory (its saved game and analytics file growing on disk).
// Memory and open files must not grow with the jobs.
//
//   soak   TG_SOAK_JOBS jobs (default 400) at 20 frames a second; counters: resident memory and
//          open files after a first warm-up job and after the last one, and their growth;
//          target: growth at most 5 % (the run is marked as an error past it)
#include "frontend/headless/Play.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tg {
namespace {

namespace fs = std::filesystem;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

long OpenFiles() {
    long n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

int Jobs() {
    const char* env = std::getenv("TG_SOAK_JOBS");
    const int n = env ? std::atoi(env) : 400;
    return n > 0 ? n : 400;
}

void BM_Soak(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tg-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    log::SetEcho(false);
    const int jobs = Jobs();
    int won = 0;
    auto job = [&](int i) {
        sim::PlayOptions o;
        o.mode = sim::PlayMode::Free;
        o.level = i % 10 + 1;
        o.seed = static_cast<uint64_t>(i + 1);
        o.dt = 0.05;
        o.dataDir = dir;
        o.limit = 600;
        std::ostringstream out;
        won += sim::PlayLevel(o, out) == 0;
    };
    for (auto _ : state) {
        job(0);  // the first job loads what stays loaded
        const long rss0 = ResidentKiB(), fds0 = OpenFiles();
        for (int i = 1; i < jobs; ++i) job(i);
        const long rss1 = ResidentKiB(), fds1 = OpenFiles();
        const double growth = 100.0 * static_cast<double>(rss1 - rss0) / static_cast<double>(rss0);
        state.counters["jobs"] = jobs;
        state.counters["won"] = won;
        state.counters["rss_start_kib"] = static_cast<double>(rss0);
        state.counters["rss_end_kib"] = static_cast<double>(rss1);
        state.counters["rss_growth_pct"] = growth;
        state.counters["fds_start"] = static_cast<double>(fds0);
        state.counters["fds_end"] = static_cast<double>(fds1);
        if (growth > 5.0 || fds1 > fds0) state.SkipWithError("memory or open files grew with the jobs");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tg
