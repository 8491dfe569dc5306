// The settings' graphics choice as the desktop follows it between frames.
#include "frontend/desktop/QualityChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tg::desktop {
namespace {

using Want = std::optional<std::optional<Quality>>;  // none: no change; an empty quality: pick by itself
// The type matters: wrapped in a Want, this gives a filled outer optional around an empty one,
// while a bare nullopt would leave the outer one empty and mean "no change".
constexpr std::optional<Quality> kPick = std::nullopt;

TEST(QualityChoice, FollowsTheStoredValueOnlyWhenItChanges) {
    struct Case {
        std::string name;
        std::optional<Quality> automatic;
        bool fixed;
        std::vector<int> stored;
        std::vector<Want> want;
    };
    // Stored 1, 2 and 3 are Low, Medium and High. Values are compared after unknown ones become
    // AUTO: in 2, 7, -1, 4 the 7 is a change, but -1 and 4 are not.
    const Case cases[] = {
        {"AUTO at the start is what the run set up", kPick, false, {0, 0}, {Want{}, Want{}}},
        {"a pick applies once", kPick, false, {1, 1, 3}, {Want{Quality::Low}, Want{}, Want{Quality::High}}},
        {"back to AUTO picks again", kPick, false, {2, 0}, {Want{Quality::Medium}, Want{kPick}}},
        {"AUTO in a script is its own quality", Quality::Medium, false, {3, 0}, {Want{Quality::High}, Want{Quality::Medium}}},
        {"unknown values count as AUTO", kPick, false, {2, 7, -1, 4}, {Want{Quality::Medium}, Want{kPick}, Want{}, Want{}}},
        {"the command line wins", Quality::Low, true, {3, 0, 2}, {Want{}, Want{}, Want{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One follower serves the whole row, since each answer depends on the steps before it.
        QualityChoice follow(c.automatic, c.fixed);
        for (size_t i = 0; i < c.stored.size(); ++i) {
            const auto got = follow.Follow(c.stored[i]);
            // Stops here on a mismatch, because dereferencing an empty want below would be
            // undefined.
            ASSERT_EQ(got.has_value(), c.want[i].has_value()) << "step " << i;
            if (got) {
                EXPECT_EQ(got->quality, *c.want[i]) << "step " << i;
            }
        }
    }
}

}  // namespace
}  // namespace tg::desktop
