// Settings store latency, beside a raw SQLite single-row upsert in the same run.
//
// The raw upsert is what a plain implementation would do: one prepared statement, WAL,
// synchronous=NORMAL, SQLite's automatic checkpoint. Store and raw writes alternate within one
// loop so the machine's noise falls on both alike; compare their ratio, not absolute times.
// Counters are in microseconds unless named _ns. Files go to $TMPDIR (default /tmp): point it
// at the disk the game's data lives on for meaningful fsync costs.
#include "platform/engine/SettingsStore.h"
#include "state/Keys.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "tg-bench-settings-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// One table, one prepared upsert: the baseline.
class RawUpsert {
public:
    explicit RawUpsert(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                          "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db_,
                           "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    }
    ~RawUpsert() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    bool Set(std::string_view key, int v) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), nullptr);
        sqlite3_bind_int(upsert_, 2, v);
        int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

std::vector<std::string> GameKeys() {
    std::vector<std::string> keys;
    for (const auto& k : tg::keys::kAll) keys.emplace_back(k.key);
    for (int car = 0; car < 10; ++car) {
        keys.push_back(tg::keys::PurchasedCar(car));
        keys.push_back(tg::keys::VideoForCar(car));
    }
    return keys;
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Stats {
    double median, p99, p999, max;
};
Stats Summarize(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))]; };
    return {at(0.5), at(0.99), at(0.999), v.back()};
}

void Report(benchmark::State& state, const char* prefix, std::vector<double>& samples) {
    Stats s = Summarize(samples);
    std::string p(prefix);
    state.counters[p + "_median"] = s.median;
    state.counters[p + "_p99"] = s.p99;
    state.counters[p + "_p99.9"] = s.p999;
    state.counters[p + "_max"] = s.max;
}

// Writes back to back (or with `pauseUs` of idle time between them, as a game does), store
// and raw alternating.
void WritesBesideRaw(benchmark::State& state, int pauseUs) {
    ScratchDir dir;
    auto opened = tg::OpenSettingsStore(dir.path() / "store");
    RawUpsert raw(dir.path() / "raw.db");
    const auto keys = GameKeys();
    std::vector<double> storeUs, rawUs;
    storeUs.reserve(static_cast<size_t>(state.max_iterations));
    rawUs.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<size_t>(i) % keys.size()];
        auto t0 = Clock::now();
        raw.Set(key, i);
        auto t1 = Clock::now();
        opened.store->SetInt(key, i);
        auto t2 = Clock::now();
        rawUs.push_back(Micros(t1 - t0));
        storeUs.push_back(Micros(t2 - t1));
        ++i;
        if (pauseUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
    Report(state, "store", storeUs);
    Report(state, "raw", rawUs);
    state.counters["median_ratio"] = Summarize(storeUs).median / Summarize(rawUs).median;
}

void BM_WriteBesideRawUpsert(benchmark::State& state) { WritesBesideRaw(state, 0); }
BENCHMARK(BM_WriteBesideRawUpsert)->Iterations(30000)->Unit(benchmark::kMicrosecond);

// About the rate of the garage turntable, which writes its angle every frame.
void BM_PacedWriteBesideRawUpsert(benchmark::State& state) { WritesBesideRaw(state, 2000); }
BENCHMARK(BM_PacedWriteBesideRawUpsert)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_WriteString(benchmark::State& state) {
    ScratchDir dir;
    auto opened = tg::OpenSettingsStore(dir.path());
    std::vector<double> us;
    int i = 0;
    for (auto _ : state) {
        std::string v = fmt::format("screen_{}", i++ % 100);
        auto t0 = Clock::now();
        opened.store->SetString(tg::keys::ScreenName, v);
        us.push_back(Micros(Clock::now() - t0));
    }
    Report(state, "store", us);
}
BENCHMARK(BM_WriteString)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Reads are served from memory: the time per iteration is the figure (target: at most 100 ns).
void BM_ReadInt(benchmark::State& state) {
    ScratchDir dir;
    auto opened = tg::OpenSettingsStore(dir.path());
    const auto keys = GameKeys();
    std::vector<std::string_view> views(keys.begin(), keys.end());
    for (size_t k = 0; k < keys.size(); ++k) opened.store->SetInt(keys[k], static_cast<int>(k));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(opened.store->GetInt(views[i]));
        if (++i == views.size()) i = 0;
    }
}
BENCHMARK(BM_ReadInt);

void BM_ReadMissingKey(benchmark::State& state) {
    ScratchDir dir;
    auto opened = tg::OpenSettingsStore(dir.path());
    for (const auto& k : GameKeys()) opened.store->SetInt(k, 1);
    for (auto _ : state) benchmark::DoNotOptimize(opened.store->GetInt("PurchasedCar42", 7));
}
BENCHMARK(BM_ReadMissingKey);

void BM_ReadFloatOfIntKey(benchmark::State& state) {  // type mismatch: the default
    ScratchDir dir;
    auto opened = tg::OpenSettingsStore(dir.path());
    opened.store->SetInt(tg::keys::GameVolume, 1);
    for (auto _ : state) benchmark::DoNotOptimize(opened.store->GetFloat(tg::keys::GameVolume, 1.0f));
}
BENCHMARK(BM_ReadFloatOfIntKey);

void BM_ReadShortString(benchmark::State& state) {
    ScratchDir dir;
    auto opened = tg::OpenSettingsStore(dir.path());
    opened.store->SetString(tg::keys::ScreenName, "menu");
    for (auto _ : state) benchmark::DoNotOptimize(opened.store->GetString(tg::keys::ScreenName));
}
BENCHMARK(BM_ReadShortString);

// A write followed by a flush (the timed reward does this): the cost of power-loss durability.
void BM_WriteAndFlush(benchmark::State& state) {
    ScratchDir dir;
    auto opened = tg::OpenSettingsStore(dir.path());
    std::vector<double> us;
    int i = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        opened.store->SetInt(tg::keys::MyRewardKey, i++);
        opened.store->Flush();
        us.push_back(Micros(Clock::now() - t0));
    }
    Report(state, "flush", us);
}
BENCHMARK(BM_WriteAndFlush)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
    ScratchDir dir;
    {
        auto opened = tg::OpenSettingsStore(dir.path());
        for (const auto& k : GameKeys()) opened.store->SetInt(k, 1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(tg::OpenSettingsStore(dir.path()));
}
BENCHMARK(BM_Open)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
