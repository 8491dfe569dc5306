// `--level`: parsing and the menu's hand-over in the settings store.
#include "frontend/desktop/LevelStart.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SettingsStore.h"
#include "state/Keys.h"

#include <gtest/gtest.h>

namespace tg::desktop {
namespace {

// Checks both halves of starting at a chosen level: ParseLevelChoice turns text such as `career:3`
// into a mode and a number or gives a reason, and WriteHandOver stores the choice as the prefs the
// level reads. The second test points Prefs at an in-memory store, so the store has to outlive
// that use.
TEST(LevelChoice, Parses) {
    struct Case {
        const char* text;
        bool ok;
        StartMode mode;
        int level;
    } cases[] = {
        {"training:5", true, StartMode::Training, 5}, {"career:3", true, StartMode::Career, 3},
        {"timetrial:10", true, StartMode::TimeTrial, 10}, {"time-trial:1", true, StartMode::TimeTrial, 1},
        {"free", true, StartMode::Free, 0}, {"free:4", true, StartMode::Free, 4},
        {"training:6", false, {}, 0}, {"career:0", false, {}, 0}, {"career", false, {}, 0},
        {"career:3x", false, {}, 0}, {"racing:1", false, {}, 0}, {"", false, {}, 0},
    };
    for (const auto& c : cases) {
        std::string why;
        auto got = ParseLevelChoice(c.text, &why);
        EXPECT_EQ(got.has_value(), c.ok) << c.text;
        // A refused text must come with a reason, and the `continue` keeps the empty result from
        // being dereferenced below.
        if (!got) {
            EXPECT_FALSE(why.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(got->mode, c.mode) << c.text;
        EXPECT_EQ(got->level, c.level) << c.text;
    }
}

TEST(LevelChoice, HandOverWritesWhatTheLevelReads) {
    auto store = MakeMemoryStore();
    Prefs::Use(store.get());
    Prefs::SetFloat(keys::GameVolume, 0.25f);
    WriteHandOver({StartMode::TimeTrial, 4, 7});
    EXPECT_EQ(Prefs::GetInt(keys::Mode), 3);
    // Levels are stored counting from zero, so level 4 becomes 3.
    EXPECT_EQ(Prefs::GetInt(keys::CurrentLevelTimeTrial), 3);
    // The default of -1 tells a written 0 from a key that was never set.
    EXPECT_EQ(Prefs::GetInt(keys::FreeMode, -1), 0);
    EXPECT_EQ(Prefs::GetInt(keys::SelectedCar), 7);
    // The player's volume is kept; a fresh store gets the menu's 1.0 (the level reads it bare).
    EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::GameVolume), 0.25f);
    store->DeleteAll();
    WriteHandOver({StartMode::Free, 0, 0});
    EXPECT_EQ(Prefs::GetInt(keys::FreeMode), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::GameVolume), 1.0f);
    // Level 0 means no number was given, so a job from 0 to 2 is picked and the test can check
    // just the range.
    int job = Prefs::GetInt(keys::FreeRandomLevel, -1);
    EXPECT_GE(job, 0);
    EXPECT_LE(job, 2);
    EXPECT_FALSE(Prefs::HasKey(keys::Mode));  // free mode leaves "Mode" as it was
    WriteHandOver({StartMode::Free, 8, 0});
    EXPECT_EQ(Prefs::GetInt(keys::FreeRandomLevel), 7);
    // Detaches Prefs before `store` is destroyed at the end of the scope.
    Prefs::Use(nullptr);
}

}  // namespace
}  // namespace tg::desktop
