// The debug log: the file a played session leaves behind, the memory cap, logging from threads.
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tg {
namespace {

// Gives each test an empty log and a temporary folder path of its own, named from the run's seed
// and the test's name. The log is shared by the whole process, so TearDown closes the file, sets
// the memory limit back to 0 and clears the lines before the next test.
class LogTest : public ::testing::Test {
   protected:
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
        dir = std::filesystem::temp_directory_path() / ("tg-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        // The file is closed before its folder is removed, because some platforms refuse to delete
        // an open file.
        log::CloseFile();
        log::SetMemoryLimit(0);
        log::Clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(LogTest, TheFileGetsEveryLevelWithItsTimeInANewFolder) {
    std::filesystem::path file = dir / "state" / "taxigame.log";
    // SetUp removed the folder, so OpenFile has to create both levels of it.
    ASSERT_TRUE(log::OpenFile(file));
    log::Debug("engine {}", "warm");
    log::Error("content: {} missing", "city.json");
    log::CloseFile();
    log::Info("after close");
    std::string text = Slurp(file);
    EXPECT_NE(text.find("[debug] engine warm"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] content: city.json missing"), std::string::npos);
    EXPECT_EQ(text.find("after close"), std::string::npos);
    EXPECT_EQ(text.substr(0, 2), "20");  // the line starts with its date
}

TEST_F(LogTest, AFileThatCannotBeOpenedSaysWhyAndLoggingGoesOn) {
    std::filesystem::create_directories(dir);
    // A plain file stands where the path needs a folder, so no folder can be created there.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    std::string why;
    EXPECT_FALSE(log::OpenFile(dir / "blocker" / "taxigame.log", &why));
    EXPECT_FALSE(why.empty());
    log::Warn("still here");
    ASSERT_EQ(log::Lines().size(), 1u);
    EXPECT_EQ(log::Lines()[0].text, "still here");
}

TEST_F(LogTest, TheMemoryCapDropsTheOldestHalf) {
    log::SetMemoryLimit(10);
    for (int i = 0; i < 11; ++i) log::Info("line {}", i);
    auto lines = log::Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.front().text, "line 5");
    EXPECT_EQ(lines.back().text, "line 10");
}

TEST_F(LogTest, ThreadsLogWhileTheMainThreadReads) {
    std::thread worker([] {
        for (int i = 0; i < 2000; ++i) log::Debug("worker {}", i);
    });
    size_t seen = 0;
    // How many lines are seen depends on thread timing, so only the upper bound is checked.
    for (int i = 0; i < 200; ++i) seen = std::max(seen, log::Lines().size());
    worker.join();
    EXPECT_EQ(log::Lines().size(), 2000u);
    EXPECT_LE(seen, 2000u);
}

}  // namespace
}  // namespace tg
