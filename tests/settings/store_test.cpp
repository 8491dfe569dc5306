// Typed keys, defaults and the first-launch state, on both backends; the key table; the facade.
#include "TestSupport.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SettingsStore.h"
#include "state/Keys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <set>

namespace tg {
namespace {
namespace fs = std::filesystem;
using Type = SettingsStore::Entry::Type;

// Checks the settings store as its callers use it, from typed reads and defaults to clearing,
// flushing, key names, the Prefs facade and the choice of directories. The StoreTest cases run
// once per backend: they write through store_ and read through Reader, which for one backend
// closes and reopens the file first, so the same expectations also prove that values reached the
// disk. The facade's current store and the environment belong to the whole process, so the tests
// that change them put them back.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// -- Backends -----------------------------------------------------------------------------------

enum class Backend { Memory, Sqlite, SqliteReopened };

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
        Open();
    }
    void Open() {
        // A memory store has no file behind it, so there is nothing to reopen or to warn about.
        if (GetParam() == Backend::Memory) {
            store_ = MakeMemoryStore();
            return;
        }
        // The old store must let go of the file before the new open; otherwise the new one would
        // be a memory store and the check below would fail.
        store_.reset();
        auto r = OpenSettingsStore(dir_.path());
        ASSERT_TRUE(r.store->Persistent()) << r.playerWarning;
        store_ = std::move(r.store);
    }
    // What a reader sees: the live store, or the file read back by a new process-like open.
    SettingsStore& Reader() {
        // Reopening destroys the previous store, so a reference from an earlier call is dead after
        // this. Use store_ or the newest reference.
        if (GetParam() == Backend::SqliteReopened) Open();
        return *store_;
    }

    test::TempDir dir_;
    std::unique_ptr<SettingsStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::SqliteReopened),
                         [](const auto& param) {
                             // These strings end the test names, as in
                             // Backends/StoreTest.MissingKeysReadAsDefaults/Sqlite, so they must
                             // be unique and free of spaces.
                             switch (param.param) {
                                 case Backend::Memory: return "Memory";
                                 case Backend::Sqlite: return "Sqlite";
                                 default: return "SqliteReopened";
                             }
                         });

// -- Type semantics -------------------------------------------------------------------------------

struct TypeCase {
    const char* name;
    // A std::string rather than a C string, because one case has a NUL inside its key and would
    // otherwise be cut to "k".
    std::string key;
    std::function<void(SettingsStore&, const std::string&)> write;
    // Each case sets exactly one of these three, the one for the type written last.
    std::optional<int32_t> asInt;  // nullopt: reads as the reader's default
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

std::vector<TypeCase> TypeCases() {
    using S = SettingsStore;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string big(100000, 'x');
    // Cases with two writes check that the last type wins: after the int 5 and then the string
    // "5", GetInt must give its default although the text looks like a number. The explicit length
    // 7 counts a, NUL, b, a space and the three bytes of one UTF-8 character; without it the
    // string would end at the NUL.
    return {
        {"int", "TotalCash", [](S& s, auto& k) { s.SetInt(k, 1250); }, 1250, {}, {}},
        {"int min", "a", [](S& s, auto& k) { s.SetInt(k, INT32_MIN); }, INT32_MIN, {}, {}},
        {"int max", "a", [](S& s, auto& k) { s.SetInt(k, INT32_MAX); }, INT32_MAX, {}, {}},
        {"int zero is present", "a", [](S& s, auto& k) { s.SetInt(k, 0); }, 0, {}, {}},
        {"float", "gameVolume", [](S& s, auto& k) { s.SetFloat(k, 0.1f); }, {}, 0.1f, {}},
        {"float negative zero", "a", [](S& s, auto& k) { s.SetFloat(k, -0.0f); }, {}, -0.0f, {}},
        {"float denormal", "a", [](S& s, auto& k) { s.SetFloat(k, std::numeric_limits<float>::denorm_min()); }, {},
         std::numeric_limits<float>::denorm_min(), {}},
        {"float max", "a", [](S& s, auto& k) { s.SetFloat(k, std::numeric_limits<float>::max()); }, {},
         std::numeric_limits<float>::max(), {}},
        {"float infinity", "a", [](S& s, auto& k) { s.SetFloat(k, -INFINITY); }, {}, -INFINITY, {}},
        {"float nan", "a", [nan](S& s, auto& k) { s.SetFloat(k, nan); }, {}, nan, {}},
        {"string", "Screen_name", [](S& s, auto& k) { s.SetString(k, "menu"); }, {}, {}, "menu"},
        {"empty string is present", "a", [](S& s, auto& k) { s.SetString(k, ""); }, {}, {}, ""},
        {"string with NUL and UTF-8", "a", [](S& s, auto& k) { s.SetString(k, std::string("a\0b \xE2\x98\x83", 7)); },
         {}, {}, std::string("a\0b \xE2\x98\x83", 7)},
        {"long string", "a", [big](S& s, auto& k) { s.SetString(k, big); }, {}, {}, big},
        {"int then string", "a", [](S& s, auto& k) { s.SetInt(k, 5); s.SetString(k, "5"); }, {}, {}, "5"},
        {"string then float", "a", [](S& s, auto& k) { s.SetString(k, "x"); s.SetFloat(k, 2.0f); }, {}, 2.0f, {}},
        {"float then int", "a", [](S& s, auto& k) { s.SetFloat(k, 2.5f); s.SetInt(k, 3); }, 3, {}, {}},
        {"rewritten int", "a", [](S& s, auto& k) { s.SetInt(k, 1); s.SetInt(k, 2); }, 2, {}, {}},
        {"empty key", "", [](S& s, auto& k) { s.SetInt(k, 7); }, 7, {}, {}},
        {"key with NUL", std::string("k\0x", 3), [](S& s, auto& k) { s.SetInt(k, 8); }, 8, {}, {}},
    };
}

TEST_P(StoreTest, ReadsGiveTheStoredValueOnlyForItsOwnType) {
    for (const TypeCase& c : TypeCases()) {
        SCOPED_TRACE(c.name);
        // Most cases reuse the key "a", so a leftover value could pass for the new one, and the
        // count of one at the end of the loop would not hold.
        store_->DeleteAll();
        c.write(*store_, c.key);
        SettingsStore& r = Reader();
        EXPECT_TRUE(r.HasKey(c.key));
        if (c.asInt) {
            // No case stores -7, so a returned default cannot be mistaken for a stored value.
            EXPECT_EQ(r.GetInt(c.key, -7), *c.asInt);
        } else {
            EXPECT_EQ(r.GetInt(c.key, -7), -7);
            EXPECT_EQ(r.GetInt(c.key), 0);
        }
        // NaN is unequal to itself, so the test asks only that the value is still a NaN.
        if (c.asFloat && std::isnan(*c.asFloat)) {
            EXPECT_TRUE(std::isnan(r.GetFloat(c.key, 2.5f)));
        } else if (c.asFloat) {
            // Bits are compared because -0.0f == 0.0f is true, and a lost sign would pass an
            // ordinary comparison.
            EXPECT_TRUE(SameBits(r.GetFloat(c.key, 2.5f), *c.asFloat)) << r.GetFloat(c.key, 2.5f);
        } else {
            EXPECT_EQ(r.GetFloat(c.key, 2.5f), 2.5f);
            // This read matters for "float then int": the overwritten float was 2.5, the same as
            // the default above, so only the expected 0 shows that it is gone.
            EXPECT_EQ(r.GetFloat(c.key), 0.0f);
        }
        if (c.asString) {
            EXPECT_EQ(r.GetString(c.key, "dflt"), *c.asString);
        } else {
            EXPECT_EQ(r.GetString(c.key, "dflt"), "dflt");
            EXPECT_EQ(r.GetString(c.key), "");
        }
        // A write of another type must replace the entry, not add a second one under the same key.
        ASSERT_EQ(r.All().size(), 1u);
    }
}

TEST_P(StoreTest, MissingKeysReadAsDefaults) {
    store_->SetInt("PurchasedCar1", 1);
    SettingsStore& r = Reader();
    EXPECT_FALSE(r.HasKey("PurchasedCar"));  // a prefix is not a key
    EXPECT_FALSE(r.HasKey("purchasedcar1"));  // keys are case-sensitive
    EXPECT_EQ(r.GetInt("PurchasedCar2"), 0);
    EXPECT_EQ(r.GetInt("PurchasedCar2", 3), 3);
    EXPECT_EQ(r.GetFloat("gameVolume", 1.0f), 1.0f);
    EXPECT_EQ(r.GetString("inter_name"), "");
}

TEST_P(StoreTest, AllListsEveryKeySortedWithItsType) {
    store_->SetString("b", "two");
    store_->SetFloat("a", 1.5f);
    store_->SetInt("C", 3);
    store_->SetInt("a", 4);  // replaces the float
    auto all = Reader().All();
    ASSERT_EQ(all.size(), 3u);
    // The order is by byte value, so 'C' (67) comes before 'a' (97).
    EXPECT_EQ(all[0].key, "C");
    EXPECT_EQ(all[0].type, Type::Int);
    EXPECT_EQ(all[0].i, 3);
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(all[1].type, Type::Int);
    EXPECT_EQ(all[1].i, 4);
    EXPECT_EQ(all[2].key, "b");
    EXPECT_EQ(all[2].type, Type::String);
    EXPECT_EQ(all[2].s, "two");
}

// -- First launch and clearing ---------------------------------------------------------------------

void ExpectFirstLaunch(const SettingsStore& s) {
    EXPECT_TRUE(s.All().empty());
    for (const keys::KeyInfo& k : keys::kAll) {
        SCOPED_TRACE(std::string(k.key));
        EXPECT_FALSE(s.HasKey(k.key));
        EXPECT_EQ(s.GetInt(k.key), 0);
        EXPECT_EQ(s.GetFloat(k.key), 0.0f);
        EXPECT_EQ(s.GetString(k.key), "");
    }
    EXPECT_EQ(keys::ForMode(s.GetInt(keys::Mode)), nullptr);  // mode 0 matches no mode
    for (int mode = 1; mode <= 3; ++mode) {
        // ForMode's result is used without a null check here; EachModeHasItsOwnFamily checks that
        // modes 1 to 3 have one.
        EXPECT_EQ(s.GetInt(keys::ForMode(mode)->currentLevel), 0);
        EXPECT_EQ(s.GetInt(keys::ForMode(mode)->unlockLevel), 0);
    }
    EXPECT_EQ(s.GetInt(keys::TotalCash), 0);
    EXPECT_EQ(s.GetInt(keys::SelectedCar), 0);
    for (int car = 0; car < 10; ++car) EXPECT_FALSE(s.HasKey(keys::PurchasedCar(car)));
    // The key must be absent rather than stored as 0, since a stored 0 would win over the default
    // of 1.
    EXPECT_EQ(s.GetFloat(keys::GameVolume, 1.0f), 1.0f);  // the menu's own default
}

// SetUp has already created the file, so the reopening backend also covers a file that exists but
// holds no settings.
TEST_P(StoreTest, StartsInTheFirstLaunchState) { ExpectFirstLaunch(Reader()); }

TEST_P(StoreTest, ClearingReturnsToTheFirstLaunchState) {
    store_->SetInt(keys::Mode, 2);
    store_->SetInt(keys::UnlockLevelCareer, 9);
    store_->SetInt(keys::TotalCash, 5000);
    store_->SetInt(keys::PurchasedCar(4), 1);
    store_->SetFloat(keys::GameVolume, 0.3f);
    store_->SetString(keys::ScreenName, "x");
    store_->DeleteAll();
    // For the reopening backend this shows that the clearing itself reached the file.
    ExpectFirstLaunch(Reader());
    store_->SetInt(keys::Mode, 3);  // still usable afterwards
    EXPECT_EQ(Reader().GetInt(keys::Mode), 3);
}

TEST(SettingsOpen, AFreshDirectoryGivesAPersistentStoreWithoutWarnings) {
    log::SetEcho(false);
    log::Clear();
    test::TempDir dir;
    // Neither level exists yet, so the open has to create the whole path.
    fs::path nested = dir.path() / "a" / "b";
    auto r = OpenSettingsStore(nested);
    EXPECT_TRUE(r.store->Persistent());
    EXPECT_EQ(r.playerWarning, "");
    EXPECT_EQ(test::ErrorLines(), 0) << test::ErrorText();
    EXPECT_TRUE(fs::exists(nested / "settings.db"));
}

// Durable against power loss means: in the database file itself, not only in its log.
TEST(SettingsOpen, FlushAndBackgroundPutEveryWriteInTheDatabaseFile) {
    log::SetEcho(false);
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "OnBackground" : "Flush");
        test::TempDir dir, copy;
        // With background checkpoints held off, only the call under test can move the writes from
        // the log into the database file.
        auto r = OpenSettingsStore(dir.path(), StoreOptions{1000000, 1000.0});  // no background checkpoint
        for (int i = 0; i < 50; ++i) r.store->SetInt(fmt::format("k{}", i), i);
        r.store->SetString(keys::ScreenName, "after");
        background ? r.store->OnBackground() : r.store->Flush();
        // Copies the main file alone while the store is still open, leaving any log behind, so a
        // write that is only in the log will be missing from the copy.
        fs::copy_file(dir.path() / "settings.db", copy.path() / "settings.db");
        auto c = OpenSettingsStore(copy.path());
        // The default of -1 tells a lost k0 from its stored value 0.
        for (int i = 0; i < 50; ++i) EXPECT_EQ(c.store->GetInt(fmt::format("k{}", i), -1), i);
        EXPECT_EQ(c.store->GetString(keys::ScreenName), "after");
        r.store->SetInt("later", 1);  // still writable after the flush
    }
}

// -- The key table ---------------------------------------------------------------------------------

TEST(SettingsKeys, PrefixKeysAppendTheIndexInDecimal) {
    // Values are looked up by these exact strings, so a changed spelling or case would make
    // existing saves read as defaults.
    EXPECT_EQ(keys::PurchasedCar(0), "PurchasedCar0");
    EXPECT_EQ(keys::PurchasedCar(3), "PurchasedCar3");
    // Two digits show that the index is written out in full, with no padding or cut.
    EXPECT_EQ(keys::VideoForCar(10), "videoforCar10");
    EXPECT_EQ(keys::UnlockTaxi(4), "unlocktaxi4");
}

TEST(SettingsKeys, EachModeHasItsOwnFamily) {
    struct Row {
        int mode;
        const char* current;
        const char* unlock;
        int last;
    };
    // "TrainigMode" is the key as it is stored. Correcting the spelling would cut players off from
    // their saved progress in that mode.
    for (Row row : {Row{1, "CurrentLevel_TrainingMode", "UnlockLevel_TrainigMode", 4},
                    Row{2, "CurrentLevel_CarrierMode", "UnlockLevel_CarrierMode", 9},
                    Row{3, "CurrentLevel_TimeTrail", "UnlockLevel_TimeTrail", 9}}) {
        const keys::ModeKeys* k = keys::ForMode(row.mode);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->currentLevel, row.current);
        EXPECT_EQ(k->unlockLevel, row.unlock);
        EXPECT_EQ(k->lastIndex, row.last);
    }
    // Both neighbours of the valid range 1 to 3, and values far outside or below it, give null
    // instead of a fallback mode.
    for (int other : {0, 4, -1, 100}) EXPECT_EQ(keys::ForMode(other), nullptr) << other;
}

TEST(SettingsKeys, NoKeyIsListedTwice) {
    std::set<std::string_view> seen;
    // insert reports false in second when the key is already in the set.
    for (const auto& k : keys::kAll) EXPECT_TRUE(seen.insert(k.key).second) << k.key;
}

// -- The facade -----------------------------------------------------------------------------------

TEST(SettingsPrefs, UsesTheChosenStoreElseAProcessWideMemoryStore) {
    // Null selects the built-in memory store, whatever an earlier test had chosen.
    Prefs::Use(nullptr);
    Prefs::SetInt(keys::TotalCash, 10);
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 10);
    EXPECT_FALSE(Prefs::Current()->Persistent());

    auto mine = MakeMemoryStore();
    // Prefs gets a raw pointer while mine keeps ownership, so the facade must be switched away
    // before mine is destroyed.
    Prefs::Use(mine.get());
    // The 10 written above went to the other store, so this one gives the default.
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash, -1), -1);
    Prefs::SetFloat(keys::GameVolume, 0.5f);
    Prefs::SetString(keys::ScreenName, "s");
    EXPECT_EQ(mine->GetFloat(keys::GameVolume), 0.5f);
    EXPECT_EQ(Prefs::GetString(keys::ScreenName), "s");
    EXPECT_TRUE(Prefs::HasKey(keys::GameVolume));
    Prefs::DeleteAll();
    EXPECT_FALSE(mine->HasKey(keys::GameVolume));

    Prefs::Use(nullptr);
    // The built-in store kept its value while another was in use.
    EXPECT_EQ(Prefs::GetInt(keys::TotalCash), 10);
    // That store lives on after the test, so it is emptied for whatever runs next.
    Prefs::DeleteAll();
}

// -- Paths -----------------------------------------------------------------------------------------

class SettingsPaths : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetEcho(false);
        for (const char* v : kVars) {
            const char* old = getenv(v);
            // The value is copied because later changes to the environment may invalidate getenv's
            // pointer. The optional keeps "not set" apart from "set to an empty string", so
            // TearDown can restore either.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
        // Points the home directory at a temporary one, so the directories made here stay out of
        // the real home.
        setenv("HOME", home_.path().c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // A test that sets another variable must add it here, or its value leaks into later tests.
    static constexpr const char* kVars[] = {"HOME", "TAXIGAME_DATA_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                            "XDG_STATE_HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    test::TempDir home_;
};

// Each source stays set while the next is added, so each step proves that the new one outranks
// those before it. The variable and the command line name the directory itself, while the XDG base
// gets "taxigame" appended.
TEST_F(SettingsPaths, TheCommandLineWinsThenTheVariableThenXdgThenHome) {
    const fs::path h = home_.path();
    EXPECT_EQ(DataDir(std::nullopt), h / ".local/share/taxigame");
    EXPECT_TRUE(fs::is_directory(h / ".local/share/taxigame"));
    // The XDG rules accept only absolute paths, so the home default still applies.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DataDir(std::nullopt), h / ".local/share/taxigame");
    setenv("XDG_DATA_HOME", (h / "xdg").c_str(), 1);
    EXPECT_EQ(DataDir(std::nullopt), h / "xdg/taxigame");
    setenv("TAXIGAME_DATA_DIR", (h / "env").c_str(), 1);
    EXPECT_EQ(DataDir(std::nullopt), h / "env");
    EXPECT_EQ(DataDir(std::string(h / "cli")), h / "cli");
    EXPECT_TRUE(fs::is_directory(h / "cli"));
}

TEST_F(SettingsPaths, ConfigAndStateFollowTheirXdgVariables) {
    const fs::path h = home_.path();
    EXPECT_EQ(ConfigDir(), h / ".config/taxigame");
    EXPECT_EQ(StateDir(), h / ".local/state/taxigame");
    setenv("XDG_CONFIG_HOME", (h / "c").c_str(), 1);
    setenv("XDG_STATE_HOME", (h / "s").c_str(), 1);
    EXPECT_EQ(ConfigDir(), h / "c/taxigame");
    EXPECT_EQ(StateDir(), h / "s/taxigame");
}

TEST_F(SettingsPaths, ADirectoryThatCannotBeMadeIsReportedNotThrown) {
    test::WriteFile(home_.path() / "file", "x");
    // The parent is a plain file, so the directory cannot be made, whoever runs the test.
    fs::path bad = home_.path() / "file" / "sub";
    log::Clear();
    // The path comes back even though it is unusable; opening a store at such a place then yields
    // a memory store and a warning.
    EXPECT_EQ(DataDir(bad.string()), bad);
    EXPECT_FALSE(log::Lines().empty());
}

}  // namespace
}  // namespace tg
