// The window game's recordings: a scripted window run replays headless to the same state; a
// crash leaves a report with the recording up to the frame before it, told once at the next start;
// the replays folder keeps the last ten runs.
#ifdef TG_DESKTOP_BINARY
#include "frontend/desktop/Replays.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The defaults describe a command that never gave a normal exit: exitCode stays -1 if the pipe
// could not be opened or the shell itself did not exit by returning a code.
struct Ran {
    int exitCode = -1;
    int signal = 0;
    std::string out;
};

// Runs the command through the shell with stderr merged into stdout. The output is read to its end
// before pclose, so a chatty child cannot block on a full pipe while the test waits for it.
Ran Shell(const std::string& cmd) {
    Ran r;
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    // The shell reports a child killed by a signal as 128 + the signal.
    if (r.exitCode > 128) r.signal = r.exitCode - 128;
    return r;
}

// A file that cannot be opened yields an empty string, so a missing file and an empty one look the
// same to the caller.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class WindowRecording : public ::testing::Test {
   protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. For a parameterised test the name
        // holds a slash ("…/abort"), which makes this a nested path and needs create_directories
        // below.
        dir_ = fs::temp_directory_path() / ("tg-window-rec-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Points the game's state, data and config at dir_, so a run neither reads nor changes the
        // user's own. The trailing space matters: callers append the binary or one more variable
        // directly.
        env_ = "env XDG_STATE_HOME=" + (dir_ / "state").string() + " XDG_DATA_HOME=" + (dir_ / "data").string() +
               " XDG_CONFIG_HOME=" + (dir_ / "config").string() +
               " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 ASAN_OPTIONS=detect_leaks=0 LSAN_OPTIONS=detect_leaks=0 ";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Must stay in step with the XDG_STATE_HOME value set in env_.
    fs::path crashes() const { return dir_ / "state" / "taxigame" / "crashes"; }
    fs::path dir_;
    std::string env_;
};

// Drops the lines starting with "frames:" or "result:" and sorts the rest, because the caller
// searches them with binary_search. Duplicates are kept, so lines can also be counted.
std::vector<std::string> StateLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("frames:", 0) != 0 && l.rfind("result:", 0) != 0) out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(WindowRecording, AScriptedWindowRunReplaysHeadlessToTheSameState) {
    const fs::path script = dir_ / "level.scn", rec = dir_ / "level.tgr";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(script) << "advance 1\n"
                             "press GameController.InstrcutionPanel/OK\n"
                             "advance 2\n"
                             "press GameController.gamePlayUI/PauseButton\n"
                             "advance 1\n"
                             "expect timescale == 0\n"
                             "press GameController.pausePanel/Resume\n"
                             "advance 2\n"
                             "print prefs\n"
                             "print events\n";
    const Ran run = Shell(env_ + TG_DESKTOP_BINARY + " --level career:2 --mute --script " + script.string() + " --record " + rec.string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Runs without env_, so the replay is not pointed at the folders the window run wrote its
    // state to.
    const Ran replay = Shell(std::string(TG_SIM_BINARY) + " replay --prefs " + rec.string());
    ASSERT_EQ(replay.exitCode, 0) << replay.out;
    EXPECT_NE(replay.out.find("scene: \"GamePlay\""), std::string::npos) << replay.out;
    EXPECT_NE(replay.out.find("careermode_lvl_2_pause_btn"), std::string::npos) << replay.out;
    // The window run's output holds the game's log too: compare what both print of the state.
    std::vector<std::string> window = StateLines(run.out), headless = StateLines(replay.out);
    // This checks one direction only: every replayed line must occur in the window's output, which
    // has extra log lines.
    for (const std::string& line : headless) EXPECT_TRUE(std::binary_search(window.begin(), window.end(), line)) << line;
    // Covers the other direction for integer values: equal counts of "(int)" lines mean the window
    // run printed none that the replay lacks.
    EXPECT_EQ(std::count_if(window.begin(), window.end(), [](const std::string& l) { return l.find(" = ") != std::string::npos && l.find("(int)") != std::string::npos; }),
              std::count_if(headless.begin(), headless.end(), [](const std::string& l) { return l.find(" = ") != std::string::npos && l.find("(int)") != std::string::npos; }));
}

// The field `how` also becomes the test's name suffix, so it may hold only letters, digits and
// underscores.
struct CrashCase {
    const char* how;
    const char* what;  // in the report
};

class WindowCrash : public WindowRecording, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(WindowCrash, LeavesAReportWhoseRecordingReplaysToTheFrameBefore) {
    const CrashCase& c = GetParam();
    const Ran crashed = Shell(env_ + "TAXIGAME_CRASH_TEST=" + c.how + ":90 " + TG_DESKTOP_BINARY + " --level career:1 --mute");
    EXPECT_EQ(crashed.signal, 6) << crashed.out;  // both end in an abort

    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(crashes()))
        if (e.path().extension() == ".txt") reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = Slurp(reports[0]);
    EXPECT_NE(report.find("version: " TG_VERSION "\n"), std::string::npos) << report;
    EXPECT_NE(report.find(c.what), std::string::npos) << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("time: [0-9]{10}"))) << report;
    // Names from the game's own code, resolved from its debug information.
    const size_t sym = report.find("backtrace (symbolised):");
    // Has to stop the test here, since substr(sym) below would throw on npos.
    ASSERT_NE(sym, std::string::npos) << report;
    EXPECT_NE(report.find("CrashNow", sym), std::string::npos) << report.substr(sym);
    EXPECT_NE(report.find("World.cpp", sym), std::string::npos) << report.substr(sym);
    // If the heading is missing, the inner find gives npos and the outer search then fails too, so
    // this checks both texts.
    EXPECT_NE(report.find("crashing on purpose", report.find("last log lines:")), std::string::npos) << report;

    std::smatch m;
    // Group 1 is the recording's path, which may hold no spaces, and group 2 its frame count. The
    // matches point into `report`, which must stay alive and unchanged while m is used.
    ASSERT_TRUE(std::regex_search(report, m, std::regex("recording: (\\S+) \\(([0-9]+) frames"))) << report;
    ASSERT_TRUE(fs::exists(m[1].str()));
    const Ran replay = Shell(std::string(TG_SIM_BINARY) + " replay --partial " + m[1].str());
    EXPECT_EQ(replay.exitCode, 0) << replay.out;
    EXPECT_NE(replay.out.find("frames: " + m[2].str() + " scene: \"GamePlay\""), std::string::npos) << replay.out;
    // The crash is requested with ":90", so at least the 89 frames before it must have been
    // recorded.
    EXPECT_GE(std::stoi(m[2].str()), 89);

    // The next start says where the report is, once.
    const fs::path quick = dir_ / "quick.scn";
    std::ofstream(quick) << "advance 0.1\n";
    // Uses the same env_ as the crashed run, so both starts look at the same state folder. The
    // first must name the report and the second must stay silent.
    const std::string start = env_ + TG_DESKTOP_BINARY + " --mute --script " + quick.string();
    const Ran next = Shell(start);
    EXPECT_NE(next.out.find("stopped unexpectedly; its report is " + reports[0].string()), std::string::npos) << next.out;
    const Ran after = Shell(start);
    EXPECT_EQ(after.out.find("stopped unexpectedly"), std::string::npos) << after.out;
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowCrash,
                         ::testing::Values(CrashCase{"abort", "what: signal 6 SIGABRT"},
                                           CrashCase{"throw", "what: uncaught exception: a test crash"}),
                         [](const auto& p) { return std::string(p.param.how); });

TEST(RunRecordings, TheFolderKeepsTheLastTen) {
    const fs::path dir = fs::temp_directory_path() / ("tg-runs-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Twelve runs, dated 20260110 to 20260121, so there are more than the folder may keep.
    for (int i = 10; i < 22; ++i) std::ofstream(dir / ("run-202601" + std::to_string(i) + "-000000-1.tgr")) << "x";
    std::ofstream(dir / "keep-me.tgr") << "not a run";
    const fs::path next = tg::desktop::NewRunRecording(dir);
    EXPECT_EQ(next.parent_path(), dir);
    EXPECT_EQ(next.extension(), ".tgr");
    // NewRunRecording only hands out a path, so the new run is not among the files listed below.
    EXPECT_FALSE(fs::exists(next));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorted, "keep-me.tgr" comes before every "run-" name, and
    // those follow by date.
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 10u);  // nine runs and the stranger; the new one makes ten runs
    EXPECT_EQ(left.front(), "keep-me.tgr");
    // Of the twelve dates the newest nine stay, 13 to 21, so 10, 11 and 12 are gone and the oldest
    // run left follows the stranger.
    EXPECT_EQ(left[1], "run-20260113-000000-1.tgr");
    fs::remove_all(dir);
}

}  // namespace
#endif
