// End to end: the bot plays whole levels with `taxigame-sim play` on the real physics, from the
// menu's hand-over to the win screen's last panel, one level of each mode: training 3 (whose
// pickup ends it), career 2 and time trial 1 (the runner's own tests play the first training and
// career levels). Every other level is a CTest test of its own, labelled "long" (levels.cmake).
#include "scenes/Content.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

struct Played {
    int exitCode = -1;
    std::string out;
};

Played Play(const std::string& mode, int level) {
    const std::string cmd = std::string(TG_SIM_BINARY) + " play --mode " + mode + " --level " + std::to_string(level) + " 2>&1";
    Played p;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return p;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) p.out.append(buf.data(), n);
    const int status = pclose(pipe);
    p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return p;
}

const tg::content::Content& Content() {
    static const auto loaded = tg::content::LoadContent(tg::content::ContentDir());
    if (!loaded.ok()) throw std::runtime_error(tg::content::FormatErrors(loaded.errors));
    return *loaded.value;
}

struct Case {
    const char* mode;       // as `play` takes it
    int level;              // 1-based, as the game shows it
    const char* eventMode;  // as the level's analytics events name it
    tg::content::Mode contentMode;
};

class BotPlays : public ::testing::TestWithParam<Case> {};

// Won (a timed level inside its limit, or its countdown would have failed it), its start and
// completion logged once each, and its coins paid.
TEST_P(BotPlays, ALevelToTheWinScreen) {
    const Case& k = GetParam();
    const tg::content::Level& level = *Content().levels.Find(k.contentMode, k.level - 1);
    const Played p = Play(k.mode, k.level);
    SCOPED_TRACE(p.out);
    ASSERT_EQ(p.exitCode, 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(p.out, m, std::regex(R"(\nresult: won time: ([0-9.]+) coins: (-?[0-9]+)\n?$)")));
    EXPECT_EQ(std::stoi(m[2]), level.coins);
    const std::string prefix = std::string(k.eventMode) + "_lvl_" + std::to_string(k.level) + "_";
    for (const char* suffix : {"started", "completed"}) {
        const std::regex once("(^|\n)" + prefix + suffix + "(\n| )");
        EXPECT_EQ(std::distance(std::sregex_iterator(p.out.begin(), p.out.end(), once), std::sregex_iterator()), 1) << suffix;
    }
    EXPECT_EQ(p.out.find(prefix + "failed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EachMode, BotPlays,
                         ::testing::Values(Case{"training", 3, "trainingmode", tg::content::Mode::Training},
                                           Case{"career", 2, "careermode", tg::content::Mode::Career},
                                           Case{"timetrial", 1, "timetrailmode", tg::content::Mode::TimeTrial}),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.mode) + "_" + std::to_string(p.param.level); });

}  // namespace
