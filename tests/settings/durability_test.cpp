// A write that has returned is on disk: a child process writes and is killed with SIGKILL, either
// right after a write returns or at a random moment, and a fresh open must find every returned
// write. The child checkpoints in the background all the time, so kills land inside checkpoints
// and log restarts too.
#include "TestSupport.h"
#include "platform/engine/SettingsStore.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace tg {
namespace {
namespace fs = std::filesystem;

constexpr StoreOptions kBusyCheckpoints{8, 0.001};

std::string Key(int i) { return fmt::format("k{}", i); }

// Write number i: a fresh key of a rotating type, and one key rewritten every time.
void WriteNumber(SettingsStore& s, int i) {
    switch (i % 3) {
        case 0: s.SetInt(Key(i), i); break;
        case 1: s.SetFloat(Key(i), static_cast<float>(i) + 0.5f); break;
        default: s.SetString(Key(i), fmt::format("v{}", i)); break;
    }
    s.SetInt("progress", i);
}

bool HasNumber(const SettingsStore& s, int i) {
    switch (i % 3) {
        case 0: return s.GetInt(Key(i), -1) == i;
        case 1: return s.GetFloat(Key(i), -1.0f) == static_cast<float>(i) + 0.5f;
        default: return s.GetString(Key(i)) == fmt::format("v{}", i);
    }
}

// Child: writes 0, 1, 2, ... and reports each number on `ack` once both its writes returned.
// With `killAfter` >= 0 it kills itself the moment write number `killAfter` returns.
[[noreturn]] void Child(const fs::path& dir, int killAfter, int ack) {
    log::SetEcho(false);
    auto r = OpenSettingsStore(dir, kBusyCheckpoints);
    if (!r.store->Persistent()) _exit(3);
    for (int i = 0; i < 1000000; ++i) {
        WriteNumber(*r.store, i);
        if (i == killAfter) kill(getpid(), SIGKILL);
        if (write(ack, &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(5);
}

TEST(SettingsDurability, EveryReturnedWriteSurvivesSigkill) {
    log::SetEcho(false);
    test::TempDir root;
    std::mt19937 rng(20240611);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int trials = 0;
    for (; trials < 60 && (trials < 6 || std::chrono::steady_clock::now() < deadline); ++trials) {
        const bool selfKill = trials % 2 == 0;
        const int target = std::uniform_int_distribution<int>(0, 600)(rng);
        SCOPED_TRACE(::testing::Message() << "trial " << trials << (selfKill ? " self-kill after " : " killed after ack ")
                                          << target);
        fs::path dir = root.path() / std::to_string(trials);

        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            Child(dir, selfKill ? target : -1, pipeFds[1]);
        }
        close(pipeFds[1]);
        int lastAck = -1, n = 0;
        bool killed = false;
        while (read(pipeFds[0], &n, sizeof n) == sizeof n) {
            lastAck = n;
            if (!selfKill && !killed && n >= target) {
                kill(pid, SIGKILL);
                killed = true;
            }
        }
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        // Write number `lastReturned` surely returned; the one after it may have as well.
        const int lastReturned = selfKill ? target : lastAck;
        auto r = OpenSettingsStore(dir);
        ASSERT_TRUE(r.store->Persistent()) << r.playerWarning;
        EXPECT_EQ(r.playerWarning, "");
        int missing = 0;
        for (int i = 0; i <= lastReturned; ++i) missing += HasNumber(*r.store, i) ? 0 : 1;
        EXPECT_EQ(missing, 0);
        int progress = r.store->GetInt("progress", -1);
        EXPECT_GE(progress, lastReturned);
        EXPECT_LE(progress, selfKill ? lastReturned : lastReturned + 1);
        EXPECT_FALSE(r.store->HasKey(Key(lastReturned + 2)));
    }
    RecordProperty("trials", trials);
}

}  // namespace
}  // namespace tg
