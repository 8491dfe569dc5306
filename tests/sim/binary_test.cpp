// taxigame-sim as a program: exit codes, the lines it prints, one process per file, options, and
// determinism (one script and seed give one event log, byte for byte).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the program could not be started or did not exit normally. No test
// expects -1, so such a run cannot pass for one of the codes 0, 1 or 2.
struct SimRun {
    int code = -1;
    std::string out;
};

// Runs the binary with `args` (already shell-quoted where needed); stdout and stderr together.
SimRun Sim(const std::string& args, const std::string& env = "") {
    std::string cmd = env + "'" + TG_SIM_BINARY + "' " + args + " 2>&1";
    SimRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class SimBinary : public ::testing::Test {
   protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's files.
        dir_ = fs::temp_directory_path() / fs::path("tg-sim-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left; a directory that does not
        // exist is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before Sim starts the binary. Writing the same name again replaces the old text.
        std::ofstream(p) << text;
        return p.string();
    }
    static std::string Read(const fs::path& p) {
        // A file that cannot be opened reads as an empty string, so a caller comparing two files
        // must also check that they hold something.
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(SimBinary, ExitCodesAndTheirLines) {
    struct Case {
        const char* script;
        int code;
        const char* line;  // what the output must hold, after the file's path
    };
    const Case cases[] = {
        {"expect timescale == 1\n", 0, ""},
        {"# ok\nexpect timescale == 0\nexpect timescale == 1\n", 1, ":2: expected timescale == 0, got 1"},
        {"expect timescale == 1\n\nbogus 1\nexpect timescale == 0\n", 2, ":3: error: unknown command bogus"},
        {"expect field Nowhere.x == 1\n", 2, ":1: error: no class named Nowhere"},
        {"call All_AdsManager.NoSuchOperation\n", 2, ":1: error:"},
    };
    for (const Case& c : cases) {
        std::string file = Write("case.scn", c.script);
        SimRun r = Sim("run '" + file + "'");
        EXPECT_EQ(r.code, c.code) << c.script << r.out;
        if (*c.line) {
            EXPECT_NE(r.out.find(file + c.line), std::string::npos) << c.script << r.out;
        }
        if (c.code == 2) {
            EXPECT_EQ(r.out.find("expected timescale == 0"), std::string::npos) << "ran past the error:\n" << r.out;
        }
    }
    SimRun missing = Sim("run '" + (dir_ / "missing.scn").string() + "'");
    EXPECT_EQ(missing.code, 2) << missing.out;
    EXPECT_NE(missing.out.find("cannot open"), std::string::npos) << missing.out;
}

// What a command line could slip in: each is an error with a line that says why, never a run
// that does nothing and exits 0, hangs or eats the memory.
TEST_F(SimBinary, UnusableArgumentsAreErrors) {
    const std::string script = Write("ok.scn", "expect timescale == 1\n");
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"run '" + dir_.string() + "'", "is a directory"},
        {"run /dev/zero", "is not a regular file"},
        {"--dt nan run '" + script + "'", "--dt"},
        {"--dt 1e-300 run '" + script + "'", "--dt"},
        {"play --mode free --level 1 --limit nan", "--limit"},
        {"play --mode free --level 1 --limit -5", "--limit"},
    };
    for (const Case& c : cases) {
        SimRun r = Sim(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

// An ad init call naming no operation would leave its ad format never requested: the game does
// not start with it.
TEST_F(SimBinary, AnAdInitCallNamingNoOperationStopsTheStart) {
    const fs::path content = dir_ / "content";
    fs::copy(TG_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
    std::string ads = Read(content / "ads.json");
    const std::string call = "Mediation_Banner_AdManager.Request_Mediation_BannerAd";
    ads.replace(ads.find(call), call.size(), "Mediation_Banner_AdManager.Request_Nothing");
    std::ofstream(content / "ads.json", std::ios::trunc) << ads;
    const std::string script = Write("ok.scn", "expect timescale == 1\n");
    SimRun r = Sim("run '" + script + "'", "TAXIGAME_CONTENT_DIR='" + content.string() + "' ");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("ads.json: facade.onInitialized[0].calls[0]"), std::string::npos) << r.out;
}

// A run whose progress is not saved says so without --trace.
TEST_F(SimBinary, AStoreWarningIsShownWithoutTrace) {
    const std::string script = Write("ok.scn", "expect timescale == 1\n");
    fs::create_directories(dir_ / "data" / "settings.db");
    SimRun r = Sim("--data-dir '" + (dir_ / "data").string() + "' run '" + script + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("warning: Your progress will not be saved"), std::string::npos) << r.out;
}

TEST_F(SimBinary, EachFileStartsFromAFreshProcess) {
    // A class-wide field changed by one file is back at its default in the next.
    std::string a = Write("a.scn", "set All_AdsManager.ADCOUNTER 5\nexpect field All_AdsManager.ADCOUNTER == 5\nprefs set Mode 3\n");
    std::string b = Write("b.scn", "expect field All_AdsManager.ADCOUNTER == 0\nexpect prefs Mode == 0\n");
    // `a` also stores Mode 3, and `b` must read 0: with no --data-dir the saved values do not pass
    // from file to file either.
    SimRun r = Sim("run '" + a + "' '" + b + "'");
    EXPECT_EQ(r.code, 0) << r.out;

    // The worst exit code wins.
    std::string fails = Write("fails.scn", "expect timescale == 0\n");
    std::string errs = Write("errs.scn", "nonsense\n");
    EXPECT_EQ(Sim("run '" + a + "' '" + fails + "'").code, 1);
    // The files end with 2, 1 and 0 in that order, so a program returning the last file's code, or
    // the first failed expectation's, would not give 2.
    SimRun worst = Sim("run '" + errs + "' '" + fails + "' '" + a + "'");
    EXPECT_EQ(worst.code, 2) << worst.out;
    EXPECT_NE(worst.out.find(fails + ":1: expected"), std::string::npos) << "later files still run:\n" << worst.out;
}

TEST_F(SimBinary, DataDirKeepsTheStoreBetweenRuns) {
    std::string a = Write("a.scn", "prefs set TotalCash 250\n");
    std::string b = Write("b.scn", "expect prefs TotalCash == 250\n");
    std::string data = (dir_ / "data").string();
    EXPECT_EQ(Sim("--data-dir '" + data + "' run '" + a + "'").code, 0);
    // The option stands before `run` in the first call and after it here; both places must work.
    SimRun r = Sim("run --data-dir '" + data + "' '" + b + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    // Without it every file starts from a fresh store.
    EXPECT_EQ(Sim("run '" + b + "'").code, 1);
}

TEST_F(SimBinary, OneScriptAndSeedGiveOneEventLog) {
    // The boot path logs events and impressions; the run's clock stamps them.
    std::string script = Write("boot.scn", "boot\npress /Canvas/LoadMenu/privacy_panel/AcceptButton\nadvance 25\nprint events\n");
    // Each run gets its own store, so the second does not start from what the first saved, and
    // each leaves its own log to compare.
    std::string d1 = (dir_ / "d1").string(), d2 = (dir_ / "d2").string();
    SimRun r1 = Sim("--seed 7 --data-dir '" + d1 + "' run '" + script + "'");
    SimRun r2 = Sim("--seed 7 --data-dir '" + d2 + "' run '" + script + "'");
    ASSERT_EQ(r1.code, 0) << r1.out;
    ASSERT_EQ(r2.code, 0) << r2.out;
    EXPECT_EQ(r1.out, r2.out);
    std::string log1 = Read(fs::path(d1) / "analytics.jsonl"), log2 = Read(fs::path(d2) / "analytics.jsonl");
    // Two missing logs would both read as empty and compare equal.
    EXPECT_FALSE(log1.empty());
    EXPECT_EQ(log1, log2);
}

TEST_F(SimBinary, OptionsHelpVersionTrace) {
    SimRun help = Sim("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* word : {"run", "play", "--seed", "--dt", "--data-dir", "--trace"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word << "\n" << help.out;
    SimRun version = Sim("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.out.find("taxigame-sim "), std::string::npos) << version.out;
    // Bad usage shares exit code 2 with script errors: no command, no file, a dt of zero.
    EXPECT_EQ(Sim("").code, 2);
    EXPECT_EQ(Sim("run").code, 2);
    EXPECT_EQ(Sim("--dt 0 run x.scn").code, 2);

    std::string file = Write("t.scn", "frames 3\nexpect timescale == 1\n");
    SimRun trace = Sim("run --trace '" + file + "'");
    EXPECT_EQ(trace.code, 0) << trace.out;
    EXPECT_NE(trace.out.find(file + ":2: [frame 3, "), std::string::npos) << trace.out;
    std::string dtFile = Write("dt.scn", "frames 2\nexpect timescale == 1\n");
    SimRun dt = Sim("--dt 0.5 --trace run '" + dtFile + "'");
    EXPECT_EQ(dt.code, 0) << dt.out;
    EXPECT_NE(dt.out.find(dtFile + ":2: [frame 2, 1.000 s]"), std::string::npos) << dt.out;
}

}  // namespace

namespace {

// The bot plays the first level of each mode from the menu's hand-over to the final panel.
struct PlayCase {
    const char* mode;
    const char* started;    // events the level must have logged
    const char* completed;
};

// googletest finds this by argument-dependent lookup and prints the mode; without it a failure
// would show the struct's raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.mode; }

class SimPlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(SimPlay, WinsTheFirstLevel) {
    const PlayCase& c = GetParam();
    SimRun r = Sim(std::string("play --mode ") + c.mode + " --level 1");
    EXPECT_EQ(r.code, 0) << r.out;
    size_t last = r.out.rfind("result: ");
    // Stops here because compare and substr throw when given npos as a position.
    ASSERT_NE(last, std::string::npos) << r.out;
    EXPECT_EQ(r.out.compare(last, 12, "result: won "), 0) << r.out.substr(last);
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_NE(r.out.find("coins: "), std::string::npos);
    // The free mode has no event names to look for. In the other modes the newline at the end of
    // each name makes the match reach the end of the printed line.
    if (*c.started) {
        EXPECT_NE(r.out.find(c.started), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.completed), std::string::npos) << r.out;
    }
}

// The option is spelled `timetrial` but its events `timetrailmode`; both must stay as the program
// has them. The mode doubles as the test's name suffix, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachMode, SimPlay,
                         ::testing::Values(PlayCase{"training", "trainingmode_lvl_1_started\n", "trainingmode_lvl_1_completed\n"},
                                           PlayCase{"career", "careermode_lvl_1_started\n", "careermode_lvl_1_completed\n"},
                                           PlayCase{"timetrial", "timetrailmode_lvl_1_started\n", "timetrailmode_lvl_1_completed\n"},
                                           PlayCase{"free", "", ""}),
                         [](const ::testing::TestParamInfo<PlayCase>& i) { return std::string(i.param.mode); });

TEST(SimPlayRuns, AreRepeatableAndCheckTheirOptions) {
    SimRun a = Sim("play --mode training --level 2 --seed 3");
    SimRun b = Sim("play --mode training --level 2 --seed 3");
    EXPECT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    // Level 6 of training, car 10 and an unknown mode are each refused with the usage code 2
    // rather than played and lost.
    EXPECT_EQ(Sim("play --mode training --level 6").code, 2);
    EXPECT_EQ(Sim("play --mode career --level 1 --car 10").code, 2);
    EXPECT_EQ(Sim("play --mode racing --level 1").code, 2);
}

}  // namespace
