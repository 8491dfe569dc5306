// `--script`: a script split at its screenshots, each piece seeing the set-up of the earlier ones.
#include "frontend/desktop/ScriptRun.h"

#include <gtest/gtest.h>

namespace tg::desktop {
namespace {

// Checks how SplitScript cuts a script at its screenshot lines. Set-up commands from earlier
// pieces are repeated in later ones, and other earlier lines turn blank, so a command keeps its
// line number from the whole script. Lines makes the text comparable as a list with one entry per
// newline; text after the last newline would be dropped.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

TEST(SplitScript, PiecesEndAtScreenshotsAndReplaySetUpOnItsOwnLines) {
    const std::string script =
        "ads fill interstitial off\n"       // 1
        "advance 1\n"                       // 2
        "screenshot \"shots/one two.png\"\n"  // 3
        "network none\n"                    // 4
        "ads event rewarded reward\n"       // 5
        "screenshot b.png  # second\n"      // 6
        "screenshot\n"                      // 7: no file, left to the interpreter
        "expect scene \"GamePlay\"\n";      // 8
    auto pieces = SplitScript(script);
    // Two screenshots name a file and end a piece, and the rest forms the third.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].screenshot, "shots/one two.png");
    EXPECT_EQ(pieces[0].screenshotLine, 3);
    EXPECT_EQ(Lines(pieces[0].text), (std::vector<std::string>{"ads fill interstitial off", "advance 1"}));
    EXPECT_EQ(pieces[1].screenshot, "b.png");
    EXPECT_EQ(Lines(pieces[1].text),
              (std::vector<std::string>{"ads fill interstitial off", "", "", "network none", "ads event rewarded reward"}));
    EXPECT_EQ(pieces[2].screenshot, "");
    auto last = Lines(pieces[2].text);
    ASSERT_EQ(last.size(), 8u);
    EXPECT_EQ(last[0], "ads fill interstitial off");
    EXPECT_EQ(last[3], "network none");
    EXPECT_EQ(last[4], "");  // an injected event happens once
    EXPECT_EQ(last[6], "screenshot");
    EXPECT_EQ(last[7], "expect scene \"GamePlay\"");
}

}  // namespace
}  // namespace tg::desktop
