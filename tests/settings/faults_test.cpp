// Bad files and bad places: the game always gets a store, a damaged file is kept aside
// byte for byte, a file that is merely unusable is left alone, and each case logs one error.
#include "TestSupport.h"
#include "platform/engine/SettingsStore.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tg {
namespace {
namespace fs = std::filesystem;

// Puts a settings directory into a bad state, opens it with OpenSettingsStore, then checks whether
// the store persists, what the player is told, how many errors were logged and what remains on
// disk. Tests that need a good file first seed it with WriteSettings, then harm it through byte
// flips, raw SQL, permissions or a resource limit. Error counts are exact, so the log must be
// clear before the open under test. A persistent store is closed before its own file is edited or
// read directly.
class SettingsFaults : public ::testing::Test {
public:
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
    }
    fs::path Db() const { return dir_.path() / "settings.db"; }

    // A settings file with a few keys, closed (so everything is in the file itself).
    void WriteSettings() {
        auto r = OpenSettingsStore(dir_.path());
        ASSERT_TRUE(r.store->Persistent());
        r.store->SetInt("TotalCash", 900);
        r.store->SetInt("UnlockLevel_CarrierMode", 5);
        // The damage cases rely on the file being longer than one 4096-byte page: on a shorter
        // one, resizing to 4096 + 500 would extend the file instead of cutting it.
        r.store->SetString("Screen_name", std::string(3000, 's'));  // spills onto more pages
        r.store->SetFloat("gameVolume", 0.25f);
        r.store.reset();
        log::Clear();
    }

    // A database kept aside and its log share the name prefix, so they count as two entries.
    // Sorting puts the plain name before the same name with "-wal" added.
    std::vector<fs::path> KeptFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_.path())) {
            std::string name = e.path().filename().string();
            // With position 0, rfind can match only at the start, which makes this a prefix test.
            if (name.rfind("settings.db.corrupt-", 0) == 0) out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Public because the damage cases call it through a SettingsFaults reference, which protected
    // access would refuse inside the derived test class.
    void RawSql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    test::TempDir dir_;
};

// XOR with a non-zero mask changes every byte it touches: the 'S' (0x53) that opens a SQLite file
// becomes 0x09. The range is checked first, so a file that is too short fails the test instead of
// being written past its end.
void FlipBytes(const fs::path& p, size_t from, size_t count) {
    std::string bytes = test::ReadFile(p);
    ASSERT_GE(bytes.size(), from + count);
    for (size_t i = from; i < from + count; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    test::WriteFile(p, bytes);
}

struct Damage {
    const char* name;
    std::function<void(SettingsFaults&, const fs::path&)> apply;
};

TEST_F(SettingsFaults, ADamagedFileIsKeptAsideAndTheGameStartsFresh) {
    // The offsets follow the SQLite layout: a 100-byte file header, then the first page's own
    // header at byte 100, and with 4096-byte pages the second page at 4096.
    const std::vector<Damage> cases = {
        {"truncated inside the header", [](auto&, const fs::path& p) { fs::resize_file(p, 60); }},
        {"truncated inside the first page", [](auto&, const fs::path& p) { fs::resize_file(p, 1000); }},
        {"truncated inside a later page", [](auto&, const fs::path& p) { fs::resize_file(p, 4096 + 500); }},
        {"header bytes flipped", [](auto&, const fs::path& p) { FlipBytes(p, 0, 16); }},
        {"page header bytes flipped", [](auto&, const fs::path& p) { FlipBytes(p, 4096, 12); }},
        {"schema bytes flipped", [](auto&, const fs::path& p) { FlipBytes(p, 100, 8); }},
        {"not a database", [](auto&, const fs::path& p) { test::WriteFile(p, std::string(5000, 'z') + "\n"); }},
        {"another program's database",
         [](SettingsFaults& t, const fs::path& p) {
             // Without the removal, SQLite would open the existing settings file and add the table
             // beside the real ones.
             fs::remove(p);
             t.RawSql("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1)");
         }},
        {"settings table of another layout",
         [](SettingsFaults& t, const fs::path& p) {
             // The seeded file already has a prefs table, so CREATE TABLE would fail if the file
             // stayed.
             fs::remove(p);
             t.RawSql("CREATE TABLE prefs(name TEXT, data BLOB)");
         }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, and a file kept aside by the previous case would break
        // the count of one below.
        for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
        WriteSettings();
        c.apply(*this, Db());
        // Read before the open, which moves this file away and puts a fresh one at the same path.
        const std::string damaged = test::ReadFile(Db());

        auto r = OpenSettingsStore(dir_.path());
        ASSERT_TRUE(r.store->Persistent());
        EXPECT_TRUE(r.store->All().empty());  // fresh settings, nothing half-read
        EXPECT_EQ(test::ErrorLines(), 1) << test::ErrorText();
        auto kept = KeptFiles();
        ASSERT_EQ(kept.size(), 1u);
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of raw bytes.
        EXPECT_TRUE(test::ReadFile(kept[0]) == damaged) << "the kept file differs";
        EXPECT_NE(test::ErrorText().find(kept[0].filename().string()), std::string::npos) << test::ErrorText();
        EXPECT_NE(r.playerWarning.find(kept[0].filename().string()), std::string::npos) << r.playerWarning;

        // The fresh file is an ordinary one from now on.
        r.store->SetInt("TotalCash", 10);
        // The store must close first, since a second open while it lives gets only a memory store.
        r.store.reset();
        log::Clear();
        auto again = OpenSettingsStore(dir_.path());
        EXPECT_EQ(again.store->GetInt("TotalCash"), 10);
        EXPECT_EQ(again.playerWarning, "");
        EXPECT_EQ(test::ErrorLines(), 0) << test::ErrorText();
        EXPECT_EQ(KeptFiles().size(), 1u);
    }
}

TEST_F(SettingsFaults, TheLogOfADamagedFileMovesWithIt) {
    WriteSettings();
    FlipBytes(Db(), 0, 16);
    test::WriteFile(dir_.path() / "settings.db-wal", std::string(4096 + 32, 'w'));
    auto r = OpenSettingsStore(dir_.path());
    ASSERT_TRUE(r.store->Persistent());
    auto kept = KeptFiles();
    ASSERT_EQ(kept.size(), 2u);  // the file and its log
    // SQLite finds a log by adding "-wal" to the database's name, so the kept pair still belongs
    // together.
    EXPECT_EQ(kept[1].string(), kept[0].string() + "-wal");
    EXPECT_TRUE(test::ReadFile(kept[1]) == std::string(4096 + 32, 'w'));
    r.store->SetInt("a", 1);
    r.store.reset();
    EXPECT_EQ(OpenSettingsStore(dir_.path()).store->GetInt("a"), 1);
}

TEST_F(SettingsFaults, DamageFoundTwiceKeepsBothFiles) {
    for (int round = 0; round < 2; ++round) {
        WriteSettings();
        FlipBytes(Db(), 0, 16);
        // The result is dropped at once, which closes the store and lets the next round's
        // WriteSettings open the file persistently. The second kept file needs a name of its own
        // even though the rounds follow each other closely.
        OpenSettingsStore(dir_.path());
    }
    EXPECT_EQ(KeptFiles().size(), 2u);
}

// SQLite treats a zero-length file as a new database, so this is not damage and nothing is kept
// aside.
TEST_F(SettingsFaults, AnEmptyFileIsAFreshStore) {
    test::WriteFile(Db(), "");
    auto r = OpenSettingsStore(dir_.path());
    EXPECT_TRUE(r.store->Persistent());
    EXPECT_EQ(r.playerWarning, "");
    EXPECT_EQ(test::ErrorLines(), 0) << test::ErrorText();
    EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(SettingsFaults, StoredValuesOfAnUnknownShapeAreSkippedAndKept) {
    WriteSettings();
    // Three rows the store cannot represent: type number 7, an integer above the 32-bit maximum
    // (5000000000 against 2147483647), and text under the type number used for that integer.
    RawSql("INSERT INTO prefs VALUES('odd', 7, 1), ('big', 0, 5000000000), ('wrong', 0, 'text')");
    auto r = OpenSettingsStore(dir_.path());
    EXPECT_EQ(r.store->GetInt("TotalCash"), 900);
    EXPECT_FALSE(r.store->HasKey("odd"));
    EXPECT_FALSE(r.store->HasKey("big"));
    EXPECT_FALSE(r.store->HasKey("wrong"));
    EXPECT_EQ(test::ErrorLines(), 0);
    r.store.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE key IN ('odd', 'big', 'wrong')", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// -- Places the store cannot use: a memory store, a warning for the player, the file untouched --------

void ExpectNotSaved(const StoreOpenResult& r) {
    ASSERT_NE(r.store, nullptr);
    EXPECT_FALSE(r.store->Persistent());
    EXPECT_NE(r.playerWarning.find("not be saved"), std::string::npos) << r.playerWarning;
    EXPECT_EQ(test::ErrorLines(), 1) << test::ErrorText();
    r.store->SetInt("a", 1);  // the game still plays
    EXPECT_EQ(r.store->GetInt("a"), 1);
}

TEST_F(SettingsFaults, ADataDirectoryThatCannotExistGivesAMemoryStore) {
    // A plain file as a parent directory defeats even root, so this case needs no skip.
    test::WriteFile(dir_.path() / "file", "x");
    ExpectNotSaved(OpenSettingsStore(dir_.path() / "file" / "taxigame"));
    EXPECT_EQ(test::ReadFile(dir_.path() / "file"), "x");
}

TEST_F(SettingsFaults, AnUnwritableDataDirectoryGivesAMemoryStoreWithWhatCanBeRead) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    WriteSettings();
    // Existing files can still be opened, but none can be created, so SQLite cannot add a log or
    // journal beside the database.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    auto r = OpenSettingsStore(dir_.path());
    // Restored before the checks, so a failing one cannot leave a directory whose files cannot be
    // deleted.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    ExpectNotSaved(r);
    EXPECT_EQ(r.store->GetInt("TotalCash"), 900);
}

TEST_F(SettingsFaults, AnUnreadableFileIsLeftAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    WriteSettings();
    const std::string before = test::ReadFile(Db());
    fs::permissions(Db(), fs::perms::none);
    auto r = OpenSettingsStore(dir_.path());
    fs::permissions(Db(), fs::perms::owner_read | fs::perms::owner_write);
    ExpectNotSaved(r);
    EXPECT_TRUE(test::ReadFile(Db()) == before) << "the file changed";
    EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(SettingsFaults, ADirectoryInPlaceOfTheFileIsLeftAlone) {
    fs::create_directory(Db());
    auto r = OpenSettingsStore(dir_.path());
    ExpectNotSaved(r);
    // The real cause, not a data folder it could write to after all.
    EXPECT_NE(r.playerWarning.find("settings.db (it is a folder, not a file)"), std::string::npos) << r.playerWarning;
    EXPECT_EQ(r.playerWarning.find("cannot write to its data folder"), std::string::npos) << r.playerWarning;
    EXPECT_TRUE(fs::is_directory(Db()));
    EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(SettingsFaults, AFileOfANewerFormatIsLeftAlone) {
    WriteSettings();
    RawSql("UPDATE store_meta SET value = 2 WHERE name = 'format'");
    // Taken after the SQL edit, which itself changes the file.
    const std::string before = test::ReadFile(Db());
    ExpectNotSaved(OpenSettingsStore(dir_.path()));
    EXPECT_TRUE(test::ReadFile(Db()) == before) << "the file changed";
    EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(SettingsFaults, ASecondCopyOfTheGameGetsAMemoryStoreShowingTheProgress) {
    auto first = OpenSettingsStore(dir_.path());
    first.store->SetInt("TotalCash", 300);
    auto second = OpenSettingsStore(dir_.path());
    ExpectNotSaved(second);
    EXPECT_EQ(second.store->GetInt("TotalCash"), 300);
    // This write stays in the second copy's memory: the reopened file still says 300, while the
    // first copy's later write is saved.
    second.store->SetInt("TotalCash", 1);
    first.store->SetInt("UnlockLevel_TimeTrail", 2);
    second.store.reset();
    first.store.reset();
    auto reopened = OpenSettingsStore(dir_.path());
    EXPECT_EQ(reopened.store->GetInt("TotalCash"), 300);
    EXPECT_EQ(reopened.store->GetInt("UnlockLevel_TimeTrail"), 2);
}

// A full disk, played by a file size limit in a child: the failing writes are logged once, the
// game keeps their values, and the first write that works again saves all of them.
TEST_F(SettingsFaults, WritesThatFailAreSavedWithTheNextOneThatWorks) {
    // The limit binds a whole process, so a child takes it. Exit codes 10, 11 and 12 tell the
    // parent which check failed.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        log::Clear();
        auto r = OpenSettingsStore(dir_.path(), StoreOptions{1000000, 1000.0});
        if (!r.store->Persistent()) _exit(10);
        r.store->SetInt("before", 1);
        // By default this signal kills the process; ignored, the write fails with an error the
        // store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit tight = limit;
        // Only the soft limit drops, so an unprivileged process may raise it again below.
        tight.rlim_cur = 0;  // every file may shrink but not grow
        setrlimit(RLIMIT_FSIZE, &tight);
        for (int i = 0; i < 200; ++i) r.store->SetString(fmt::format("lost{}", i), std::string(5000, 'x'));
        r.store->SetInt("before", 2);
        if (r.store->GetInt("before") != 2) _exit(11);
        // The 200 strings and the rewritten "before" make 201 writes under the limit, yet one line
        // is logged.
        if (test::ErrorLines() != 1) _exit(12);
        setrlimit(RLIMIT_FSIZE, &limit);
        r.store->SetInt("after", 3);
        // _exit runs no destructors, so the store has to be closed by hand. For the same reason
        // the child leaves the shared temporary directory in place for the parent.
        r.store.reset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto r = OpenSettingsStore(dir_.path());
    EXPECT_EQ(r.store->GetInt("before"), 2);
    EXPECT_EQ(r.store->GetInt("after"), 3);
    EXPECT_EQ(r.store->GetString("lost199"), std::string(5000, 'x'));
    // 200 "lost" keys plus "before" and "after".
    EXPECT_EQ(r.store->All().size(), 202u);
}

// Runs `body` in a child with a file size limit it may change (a full disk: no file can grow),
// and expects it to exit 0; its exit code names the check that failed.
void InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        log::Clear();
        _exit(body());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed in the child";
}

void LimitFileSize(rlim_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
}
void Unlimited() { LimitFileSize(RLIM_INFINITY); }

// Polls until `done` or about 5 s have passed.
bool PollUntil(SettingsStore& s, const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        s.Poll();
        if (done()) return true;
        usleep(10000);
    }
    return false;
}

constexpr StoreOptions kQuickRetries{256, 2.0, 0.01, 0.05};

// Disk full at start with an intact file: the saved progress is there to play with, the player is
// told it is not saved until space returns, and once it does the game saves without a restart,
// keeping the file's values and the ones changed meanwhile.
TEST_F(SettingsFaults, AFullDiskAtStartShowsTheSavedProgressAndSavesOnceThereIsSpace) {
    WriteSettings();
    InChild([&] {
        LimitFileSize(0);
        auto r = OpenSettingsStore(dir_.path(), kQuickRetries);
        if (r.store->GetInt("TotalCash") != 900) return 10;
        if (r.store->GetString("Screen_name") != std::string(3000, 's')) return 11;
        if (r.playerWarning.find("will not be saved until there is free space") == std::string::npos) return 12;
        if (r.store->Persistent() || r.store->SaveProblem().find("disk is full") == std::string::npos) return 13;
        r.store->SetInt("TotalCash", 950);
        r.store->SetInt("new_key", 7);
        usleep(30000);
        r.store->Poll();  // still no space: still waiting
        if (r.store->Persistent() || r.store->GetInt("TotalCash") != 950) return 14;
        Unlimited();
        if (!PollUntil(*r.store, [&] { return r.store->Persistent(); })) return 15;
        if (!r.store->SaveProblem().empty()) return 16;
        if (r.store->GetInt("TotalCash") != 950 || r.store->GetInt("UnlockLevel_CarrierMode") != 5) return 17;
        r.store->SetInt("after", 1);
        return 0;
    });
    auto r = OpenSettingsStore(dir_.path());
    ASSERT_TRUE(r.store->Persistent());
    EXPECT_EQ(r.store->GetInt("TotalCash"), 950);
    EXPECT_EQ(r.store->GetInt("new_key"), 7);
    EXPECT_EQ(r.store->GetInt("after"), 1);
    EXPECT_EQ(r.store->GetInt("UnlockLevel_CarrierMode"), 5);
    EXPECT_FLOAT_EQ(r.store->GetFloat("gameVolume"), 0.25f);
}

// Disk full in play: failing writes are shown to the player for as long as they fail and are
// retried without waiting for the game's next write; a checkpoint that cannot grow the database
// file is retried too, so the log does not keep the saves for good.
TEST_F(SettingsFaults, AFullDiskInPlayIsShownAndRetriedUntilSavingWorks) {
    InChild([&] {
        auto r = OpenSettingsStore(dir_.path(), StoreOptions{1, 0.01, 0.01, 0.05});
        if (!r.store->Persistent()) return 10;
        for (int i = 0; i < 30; ++i) r.store->SetString(fmt::format("big{}", i), std::string(5000, 'b'));
        r.store->Flush();
        usleep(100000);  // the worker restarts the log
        const auto dbSize = fs::file_size(Db());

        // The database file may not grow, the log may reuse its start: writes work, the checkpoint fails.
        LimitFileSize(dbSize);
        r.store->SetString("grows", std::string(20000, 'g'));
        if (!r.store->SaveProblem().empty()) return 11;
        usleep(100000);
        if (fs::file_size(Db()) > dbSize) return 12;
        Unlimited();
        for (int i = 0; i < 500 && fs::file_size(Db()) <= dbSize; ++i) usleep(10000);
        if (fs::file_size(Db()) <= dbSize) return 13;  // checkpointed with no further write

        // Nothing may grow: writes fail, the player is told, and a retry saves them.
        LimitFileSize(0);
        r.store->SetInt("TotalCash", 1234);
        // (A size limit reads as an I/O error to SQLite; a full disk names itself.)
        if (r.store->SaveProblem().find("not being saved") == std::string::npos) return 14;
        if (r.store->GetInt("TotalCash") != 1234) return 15;
        Unlimited();
        if (!PollUntil(*r.store, [&] { return r.store->SaveProblem().empty(); })) return 16;
        return 0;
    });
    auto r = OpenSettingsStore(dir_.path());
    EXPECT_EQ(r.store->GetInt("TotalCash"), 1234);
    EXPECT_EQ(r.store->GetString("grows"), std::string(20000, 'g'));
    EXPECT_EQ(r.store->GetString("big29"), std::string(5000, 'b'));
}

}  // namespace
}  // namespace tg
