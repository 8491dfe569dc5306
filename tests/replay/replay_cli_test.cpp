// `taxigame-sim replay`: a recorded run plays back to the same state, the same way every time;
// a file it cannot play gets a sentence naming the problem and exit code 2.
#include "platform/replay/Recorder.h"
#include "platform/replay/Recording.h"
#include "scenes/Content.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means the program did not start or did not exit normally; a real exit status
// is never negative.
struct Ran {
    int exitCode = -1;
    std::string out;
};

// Runs the simulator through the shell and waits for it. Its error output is either merged into
// out or thrown away, so a caller that looks for an error sentence must pass withStderr.
Ran Sim(const std::string& args, bool withStderr = false) {
    const std::string cmd = std::string(TG_SIM_BINARY) + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    Ran r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    // Reached only after the pipe is drained, so a program with much to print is not stuck on a
    // full pipe while this waits for it.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ReplayCli : public ::testing::Test {
   protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of one another's
        // folders.
        dir_ = fs::temp_directory_path() / ("tg-replay-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path p = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path goes to the simulator.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    // A header this build accepts.
    static tg::replay::Header Ours() {
        tg::replay::Header h;
        h.version = TG_VERSION;
        h.contentDigest = tg::replay::ContentDigest(tg::content::ContentDir());
        h.adFill.assign(6, true);
        return h;
    }
    fs::path dir_;
};

// Returns the kept lines sorted, so two outputs compare equal whatever their line order, while a
// missing or doubled line still shows. "a\nb" and "a\nb\n" both give a and b: a final newline adds
// no empty line.
std::vector<std::string> Lines(const std::string& text, bool (*keep)(const std::string&)) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (keep(line)) out.push_back(line);
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The script prints the saved game and the events at its end; the replay of its recording must
// reach the same (and twice the same output, byte for byte).
TEST_F(ReplayCli, AScriptedRunReplaysToTheSameStateEveryTime) {
    const fs::path script = dir_ / "journey.scn", rec = dir_ / "journey.tgr";
    {
        // Adds two print commands to a copy of the script. The inner scope closes both streams
        // before the simulator reads the copy.
        std::ifstream in(fs::path(TG_TEST_DATA_DIR) / "replay" / "journey.scn");
        std::ofstream out(script);
        out << in.rdbuf() << "print prefs\nprint events\n";
    }
    const Ran run = Sim("run --record " + rec.string() + " " + script.string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Error output is included here but not in the recording run, so a warning during playback
    // would also break the comparison of states below.
    const Ran first = Sim("replay --prefs " + rec.string(), true);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const Ran second = Sim("replay --prefs " + rec.string(), true);
    EXPECT_EQ(first.out, second.out);

    // Finding the prefix with rfind at position 0 is a starts-with test; the two summary lines are
    // left out of the comparison.
    auto state = [](const std::string& l) { return l.rfind("frames:", 0) != 0 && l.rfind("result:", 0) != 0; };
    EXPECT_EQ(Lines(run.out, state), Lines(first.out, state));
    EXPECT_NE(first.out.find("frames: "), std::string::npos);
    // Guards against two outputs that agree only because neither run got far.
    EXPECT_NE(first.out.find("scene: \"GamePlay\""), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("car_1_selected"), std::string::npos) << first.out;
}

TEST_F(ReplayCli, FilesItCannotPlayGetASentenceAndExitCode2) {
    tg::replay::Recording other;
    other.header = Ours();
    other.header.version = "0.0.1-elsewhere";
    other.ended = true;
    tg::replay::Recording content = other;
    // Puts the right version back so that the content digest is the one thing wrong; flipping a
    // single bit guarantees a mismatch.
    content.header.version = TG_VERSION;
    content.header.contentDigest ^= 1;
    tg::replay::Recording good;
    good.header = Ours();
    good.frames.resize(3, tg::replay::Frame{{}, 1.0 / 60.0});
    good.ended = true;
    std::vector<uint8_t> goodBytes = tg::replay::Encode(good);
    // Ends inside the last chunk, whereas the next file ends exactly between chunks and so holds
    // whole frames, which --partial can play.
    std::vector<uint8_t> cut(goodBytes.begin(), goodBytes.end() - 3);
    std::vector<uint8_t> unended = tg::replay::Encode(good);
    unended.resize(unended.size() - 10);  // the end chunk

    struct Case {
        const char* what;
        fs::path file;
        const char* says;
    };
    const Case cases[] = {
        {"missing", dir_ / "nothing.tgr", "cannot open"},
        {"foreign", Write("notes.tgr", {'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd'}), "not a taxigame recording"},
        {"truncated", Write("cut.tgr", cut), "cut short"},
        {"another version", Write("other.tgr", tg::replay::Encode(other)), "recorded by taxigame 0.0.1-elsewhere, this is taxigame " TG_VERSION},
        {"other content", Write("content.tgr", tg::replay::Encode(content)), "other game content"},
        {"no end mark", Write("crashed.tgr", unended), "--partial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = Sim("replay " + c.file.string(), true);
        EXPECT_EQ(r.exitCode, 2);
        // The message has to name the file as well as the problem.
        EXPECT_NE(r.out.find(c.file.string()), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    const Ran partial = Sim("replay --partial " + (dir_ / "crashed.tgr").string(), true);
    EXPECT_EQ(partial.exitCode, 0) << partial.out;
    // The trailing space keeps a count such as 30 from matching.
    EXPECT_NE(partial.out.find("frames: 3 "), std::string::npos) << partial.out;
}

// A recorded press that finds nothing to press: the run went another way, said so, exit 2.
TEST_F(ReplayCli, AnInputThatFindsNothingStopsThePlaybackWithItsFrame) {
    tg::replay::Recording r;
    r.header = Ours();
    tg::replay::Input press;
    press.kind = tg::replay::Input::Kind::Press;
    press.path = {{0, 7, 7, 7}, "NoSuchButton"};
    // The press sits in the second frame, and the message counts frames from 1, hence "frame 2".
    r.frames = {{{}, 0.02}, {{press}, 0.02}};
    r.ended = true;
    const Ran ran = Sim("replay " + Write("diverge.tgr", tg::replay::Encode(r)).string(), true);
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_NE(ran.out.find("frame 2: the recorded press on \"NoSuchButton\""), std::string::npos) << ran.out;
}

}  // namespace
