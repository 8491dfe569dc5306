// Remote configuration and the asynchronous steps: one frame per step, the dependency check on a
// worker thread, each fetch outcome, and remote values from a file.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/analytics/LocalAnalytics.h"
#include "platform/engine/Log.h"

namespace tg::analytics {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The game's start-up chain: check, then (on the worker) collection and defaults, then fetch,
// then activation on success. Records what happened in which frame.
class RemoteTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so it is emptied here; otherwise lines from an
    // earlier test would be counted by the test that searches log::Lines().
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
    }
    // Each step is started inside the continuation of the one before, so a step that fails or
    // returns early leaves the later frame fields at -1.
    void StartChain() {
        svc.CheckAndFixDependenciesAsync([this](DependencyStatus s) {
            // This continuation runs on the worker but writes plain fields. The tests read them
            // right after Pump without a lock, which relies on the worker having finished by the
            // time Pump returns.
            depsThread = std::this_thread::get_id();
            depsFrame = frame;
            deps = s;
            if (s != DependencyStatus::Available) return;
            svc.SetAnalyticsCollectionEnabled(true);
            svc.SetDefaultsAsync({{"AllAds", true}}, [this](const TaskResult&) {
                defaultsFrame = frame;
                svc.FetchAsync(0s, [this](const TaskResult& r) {
                    fetchFrame = frame;
                    fetch = r;
                    // The gate is the last fetch status, not the task result: a Pending outcome
                    // completes its task although there is nothing to activate.
                    if (svc.GetFetchInfo().lastFetchStatus != LastFetchStatus::Success) return;
                    svc.ActivateAsync([this](const TaskResult&, bool a) {
                        activateFrame = frame;
                        activated = a;
                    });
                });
            });
        });
    }
    // The counter moves before Pump, so a continuation records the frame it runs in: a step
    // started in frame 0 and finished by the first Pump records 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            svc.Pump();
        }
    }

    // Declared before svc, whose clock lambda reads it, so the value is already set while svc is
    // being built. Tests move time by changing it.
    TimePoint now = TimePoint(1'000'000s);
    LocalAnalytics svc{{{}, [this] { return now; }, 3600s}};
    int frame = 0;
    std::thread::id depsThread;
    std::optional<DependencyStatus> deps;
    // -1 means the step's continuation has not run; real frames count from 0.
    int depsFrame = -1, defaultsFrame = -1, fetchFrame = -1, activateFrame = -1;
    TaskResult fetch;
    std::optional<bool> activated;
};

TEST_F(RemoteTest, EachStepCompletesInTheFrameAfterItStarts) {
    // The server value is the opposite of the in-app default, so the reads below tell the stages
    // apart: false with no value, true from the default, false again once the server value is
    // active.
    svc.SetServerValue("AllAds", false);
    StartChain();  // in frame 0
    EXPECT_FALSE(svc.GetBoolean("AllAds")) << "a key without default reads false";
    Frames(1);
    EXPECT_EQ(depsFrame, 1);
    EXPECT_NE(depsThread, std::this_thread::get_id()) << "the check's continuation runs on a worker thread";
    EXPECT_EQ(svc.CheckedDependencyStatus(), DependencyStatus::Available);
    EXPECT_FALSE(svc.GetBoolean("AllAds"));
    // The defaults step was queued during the previous Pump and must wait for this one. Work
    // queued while pumping does not run in the same frame, which spreads the chain over frames 1,
    // 2, 3 and 4.
    Frames(1);
    EXPECT_EQ(defaultsFrame, 2);
    EXPECT_TRUE(svc.GetBoolean("AllAds")) << "the in-app default";
    Frames(1);
    EXPECT_EQ(fetchFrame, 3);
    EXPECT_TRUE(svc.GetBoolean("AllAds")) << "fetched is not active yet";
    Frames(1);
    EXPECT_EQ(activateFrame, 4);
    EXPECT_EQ(activated, true);
    EXPECT_FALSE(svc.GetBoolean("AllAds")) << "the activated server value";
    EXPECT_EQ(svc.PendingSteps(), 0u);
}

TEST_F(RemoteTest, EveryFetchOutcome) {
    struct Case {
        FetchOutcome outcome;
        TaskStatus task;
        LastFetchStatus status;
        FetchFailureReason reason;
        bool allAdsAfter;  // server says false; only a successful fetch and activation apply it
    };
    // Pending and Cancelled leave the same fetch info, status Pending with no failure reason, so
    // the task status is what separates them.
    const Case cases[] = {
        {FetchOutcome::Ok, TaskStatus::Completed, LastFetchStatus::Success, FetchFailureReason::None, false},
        {FetchOutcome::Throttled, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled, true},
        {FetchOutcome::Error, TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error, true},
        {FetchOutcome::Pending, TaskStatus::Completed, LastFetchStatus::Pending, FetchFailureReason::None, true},
        {FetchOutcome::Cancelled, TaskStatus::Cancelled, LastFetchStatus::Pending, FetchFailureReason::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // A fresh service for each case keeps active values and fetch info from leaking into the
        // next one.
        LocalAnalytics s({{}, [this] { return now; }, 3600s});
        s.SetServerValue("AllAds", false);
        s.SetFetchOutcome(c.outcome);
        std::optional<TaskResult> got;
        s.SetDefaultsAsync({{"AllAds", true}}, {});
        // Defaults and fetch are both queued before the first Pump, which completes them together.
        // The activation starts inside this continuation, so it needs the second Pump.
        s.FetchAsync(0s, [&](const TaskResult& r) {
            got = r;
            if (s.GetFetchInfo().lastFetchStatus == LastFetchStatus::Success) s.ActivateAsync({});
        });
        s.Pump();
        ASSERT_TRUE(got);
        s.Pump();
        EXPECT_EQ(got->status, c.task);
        const FetchInfo info = s.GetFetchInfo();
        EXPECT_EQ(info.lastFetchStatus, c.status);
        EXPECT_EQ(info.lastFetchFailureReason, c.reason);
        // The end time is the clock plus the 3600 s given to the constructor: 1,000,000 + 3600 =
        // 1,003,600 s.
        if (c.outcome == FetchOutcome::Throttled) {
            EXPECT_EQ(info.throttledEndTime, now + 3600s);
        }
        if (c.outcome == FetchOutcome::Ok) {
            EXPECT_EQ(info.fetchTime, now);
        }
        EXPECT_EQ(s.GetBoolean("AllAds"), c.allAdsAfter);
    }
    EXPECT_EQ(ParseFetchOutcome("cancelled"), FetchOutcome::Cancelled);
    EXPECT_FALSE(ParseFetchOutcome("maybe"));
}

TEST_F(RemoteTest, MissingDependenciesStopTheChainAndDropEvents) {
    svc.SetDependencyStatus(DependencyStatus::UnavailableMissing);
    StartChain();
    // Four frames are what the full chain needs, so a defaultsFrame still at -1 means the chain
    // stopped, not that it is late.
    Frames(4);
    EXPECT_EQ(deps, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(DependencyStatusName(*deps), "UnavailableMissing");
    EXPECT_EQ(defaultsFrame, -1);
    EXPECT_FALSE(svc.GetBoolean("AllAds"));
    svc.LogEvent("e");
    EXPECT_EQ(svc.DroppedEvents(), 1u);
}

TEST_F(RemoteTest, CacheExpirationServesTheLastFetchWhileFresh) {
    svc.SetServerValue("AllAds", false);
    svc.FetchAsync(0s, {});
    bool firstActivation = false;
    svc.Pump();
    svc.ActivateAsync([&](const TaskResult&, bool a) { firstActivation = a; });
    svc.Pump();
    // This flag is the proof of activation, because the read below would also give false for a key
    // with no value at all.
    EXPECT_TRUE(firstActivation);
    EXPECT_FALSE(svc.GetBoolean("AllAds"));

    svc.SetServerValue("AllAds", true);
    now += 60s;
    // The last fetch is 60 s old, well under the 3600 s allowed, so it is reused: the new server
    // value stays unseen and fetchTime keeps the first fetch's time.
    svc.FetchAsync(3600s, {});
    svc.Pump();
    // Starts as true so that a continuation that never runs fails the check too.
    bool second = true;
    svc.ActivateAsync([&](const TaskResult&, bool a) { second = a; });
    svc.Pump();
    EXPECT_FALSE(second) << "served from the cache: nothing new to activate";
    EXPECT_FALSE(svc.GetBoolean("AllAds"));
    EXPECT_EQ(svc.GetFetchInfo().fetchTime, now - 60s);

    // An expiration of zero accepts no cached fetch, so the changed server value finally comes
    // through.
    svc.FetchAsync(0s, {});
    svc.Pump();
    svc.ActivateAsync({});
    svc.Pump();
    EXPECT_TRUE(svc.GetBoolean("AllAds"));
}

TEST_F(RemoteTest, ThrowingContinuationsAreCaughtAndLogged) {
    svc.CheckAndFixDependenciesAsync([](DependencyStatus) { throw std::runtime_error("worker boom"); });
    svc.SetDefaultsAsync({{"AllAds", true}}, [](const TaskResult&) { throw std::runtime_error("main boom"); });
    bool later = false;
    svc.PostToMainThread([&] { later = true; });
    EXPECT_NO_THROW(svc.Pump());
    EXPECT_TRUE(later) << "one throwing continuation stops no other";
    // The default is applied even though the continuation of that very step threw.
    EXPECT_TRUE(svc.GetBoolean("AllAds"));
    int found = 0;
    // A line counts once even if it held both texts, so reaching two takes two separate log lines.
    for (const auto& l : log::Lines())
        if (l.text.find("worker boom") != std::string::npos || l.text.find("main boom") != std::string::npos) ++found;
    EXPECT_EQ(found, 2);
}

TEST(RemoteValuesFile, LoadsValuesAndRejectsMalformedFilesByFileAndKey) {
    const fs::path dir = fs::temp_directory_path() / fmt::format("tg_remote_{}", std::random_device{}());
    fs::create_directories(dir);
    const fs::path file = dir / "remote.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader opens it.
    auto write = [&](const std::string& text) { std::ofstream(file) << text; };

    LocalAnalytics s;
    write(R"({"AllAds": false, "Level": 3, "Name": "x"})");
    // The loader returns an error text, so an empty result means success.
    ASSERT_FALSE(s.LoadServerValues(file));
    s.FetchAsync(0s, {});
    s.Pump();
    s.ActivateAsync({});
    s.Pump();
    EXPECT_FALSE(s.GetBoolean("AllAds"));
    // A JSON number is read back as text. This is the stronger check of the two, since AllAds
    // would read false even if nothing had loaded.
    EXPECT_EQ(s.GetString("Level"), "3");

    struct Case {
        std::string text;
        std::string mentions;
    };
    const Case cases[] = {
        {"{\"AllAds\": fals}", "line 1"},
        {R"(["AllAds"])", "expected an object"},
        {R"({"AllAds": {"nested": true}})", "AllAds: expected true, false, a number or a string"},
        {R"({"AllAds": null})", "AllAds"},
    };
    for (const auto& c : cases) {
        write(c.text);
        const auto err = s.LoadServerValues(file);
        ASSERT_TRUE(err) << c.text;
        EXPECT_NE(err->find(file.string()), std::string::npos) << *err;
        EXPECT_NE(err->find(c.mentions), std::string::npos) << *err;
    }
    EXPECT_TRUE(s.LoadServerValues(dir / "absent.json"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tg::analytics
