// Time-trial ghosts: the best finished run of a level is kept in its own table beside the
// settings, a slower one never replaces it, a damaged row reads as none, and playing with a ghost
// changes nothing of the level.
#include "platform/engine/SettingsStore.h"
#include "platform/replay/GhostStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tg::replay {
namespace {

fs::path TempDir(const char* name) {
    fs::path d = fs::temp_directory_path() / (std::string("tg-ghost-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

GhostRun Straight(double seconds, float step) {
    GhostRun r;
    r.seconds = seconds;
    for (int i = 0; i <= 10; ++i) r.samples.push_back({static_cast<float>(i) * 0.1f, static_cast<float>(i) * step, 0, 0, 0, 0, 0, 1});
    return r;
}

TEST(GhostStore, KeepsTheFastestRunPerLevelBesideTheSettings) {
    const fs::path dir = TempDir("best");
    {
        // The settings store and the ghosts share the data folder's database.
        StoreOpenResult settings = OpenSettingsStore(dir);
        settings.store->SetInt("TotalCash", 5);
        std::string why;
        auto ghosts = GhostStore::Open(dir, &why);
        ASSERT_TRUE(ghosts) << why;
        EXPECT_FALSE(ghosts->Best(0));
        EXPECT_TRUE(ghosts->Offer(0, Straight(50, 1)));
        EXPECT_FALSE(ghosts->Offer(0, Straight(55, 2)));  // slower: kept as it was
        EXPECT_FALSE(ghosts->Offer(0, Straight(50, 3)));  // as fast: the first stays
        EXPECT_TRUE(ghosts->Offer(3, Straight(70, 4)));
        EXPECT_TRUE(ghosts->Offer(0, Straight(42.5, 5)));
        EXPECT_FALSE(ghosts->Offer(1, GhostRun{}));  // nothing to keep
        EXPECT_TRUE(ghosts->shown());
        ghosts->SetShown(false);
        settings.store->Flush();
    }
    std::string why;
    auto again = GhostStore::Open(dir, &why);
    ASSERT_TRUE(again) << why;
    auto best = again->Best(0);
    ASSERT_TRUE(best);
    EXPECT_DOUBLE_EQ(best->seconds, 42.5);
    EXPECT_FLOAT_EQ(best->samples.back().x, 50.0f);
    EXPECT_DOUBLE_EQ(again->Best(3)->seconds, 70);
    EXPECT_FALSE(again->shown());
    StoreOpenResult settings = OpenSettingsStore(dir);
    EXPECT_TRUE(settings.playerWarning.empty()) << settings.playerWarning;
    EXPECT_EQ(settings.store->GetInt("TotalCash"), 5);
    EXPECT_FALSE(settings.store->HasKey("ghost_runs"));
    fs::remove_all(dir);
}

TEST(GhostStore, ADamagedRowReadsAsNone) {
    const fs::path dir = TempDir("damaged");
    std::string why;
    auto ghosts = GhostStore::Open(dir, &why);
    ASSERT_TRUE(ghosts) << why;
    ASSERT_TRUE(ghosts->Offer(2, Straight(30, 1)));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
    const char* damage[] = {"UPDATE ghost_runs SET samples = x'0102030405'",         // not whole samples
                            "UPDATE ghost_runs SET samples = zeroblob(64), seconds = -1",  // a time below zero
                            "UPDATE ghost_runs SET samples = x''"};                   // empty
    for (const char* sql : damage) {
        SCOPED_TRACE(sql);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(ghosts->Best(2));
        // And a finished run replaces it.
        EXPECT_TRUE(ghosts->Offer(2, Straight(99, 1)));
        ASSERT_EQ(sqlite3_exec(db, "UPDATE ghost_runs SET seconds = 30", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
    fs::remove_all(dir);
}

TEST(GhostSamples, OnlyWholeOrderedFiniteSamplesUnpack) {
    std::vector<GhostSample> s = Straight(1, 1).samples;
    auto bytes = PackSamples(s);
    auto back = UnpackSamples(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    std::swap(s[2], s[3]);
    EXPECT_FALSE(UnpackSamples(PackSamples(s)));  // out of time order
    s = Straight(1, 1).samples;
    s[4].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(UnpackSamples(PackSamples(s)));
    bytes.pop_back();
    EXPECT_FALSE(UnpackSamples(bytes));
}

std::string Play(const fs::path& dataDir) {
    const std::string cmd = std::string(TG_SIM_BINARY) + " play --mode timetrial --level 1 --data-dir " + dataDir.string() + " 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    pclose(pipe);
    return out;
}

// The first finished run becomes the ghost; the second, played with it there, is the same run.
TEST(GhostPlay, AFinishedTimeTrialIsKeptAndTheGhostChangesNothing) {
    const fs::path dir = TempDir("play");
    const std::string first = Play(dir);
    ASSERT_NE(first.find("result: won"), std::string::npos) << first;
    std::string why;
    {
        auto ghosts = GhostStore::Open(dir, &why);
        ASSERT_TRUE(ghosts) << why;
        auto best = ghosts->Best(0);
        ASSERT_TRUE(best);
        EXPECT_GT(best->seconds, 10);
        EXPECT_GT(best->samples.size(), 100u);
    }
    const std::string second = Play(dir);
    // Coins and unlocks carry over in the saved game; the level itself must play the same.
    auto result = [](const std::string& s) { return s.substr(s.rfind("result: ")); };
    EXPECT_EQ(result(first).substr(0, result(first).find(" coins")), result(second).substr(0, result(second).find(" coins")));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tg::replay
