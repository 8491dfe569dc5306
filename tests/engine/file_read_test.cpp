// Reading files that came from outside: only regular files, never past a limit, never blocking.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/FileRead.h"

namespace tg {
namespace {

namespace fs = std::filesystem;

TEST(ReadRegularFile, OnlyRegularFilesWithinTheLimit) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("tg-fileread-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "a-directory");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(dir / "ten") << "0123456789";
    std::ofstream(dir / "empty");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::size_t limit;
        const char* text;  // nullptr: refused
        const char* why;
    };
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9. An empty
    // file is a success with empty text, not a refusal.
    const Case cases[] = {
        {dir / "ten", 10, "0123456789", ""},
        {dir / "empty", 10, "", ""},
        {dir / "ten", 9, nullptr, "is larger than 9 bytes"},
        {dir / "a-directory", 10, nullptr, "is a directory"},
        {dir / "fifo", 10, nullptr, "is not a regular file"},  // would block forever if opened blocking
        {"/dev/zero", 1u << 20, nullptr, "is not a regular file"},  // endless: would eat all memory
        {dir / "missing", 10, nullptr, "No such file"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto text = ReadRegularFile(c.path, c.limit, &why);
        if (c.text) {
            ASSERT_TRUE(text) << c.path << ": " << why;
            EXPECT_EQ(*text, c.text);
        } else {
            EXPECT_FALSE(text) << c.path;
            // Only part of the message is compared, so it may say more than the reason listed.
            EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
        }
    }
    // The shifts give 65536 and 8388608 bytes, whole numbers of the units printed.
    EXPECT_EQ(SizeText(64u << 10), "64 KiB");
    EXPECT_EQ(SizeText(8u << 20), "8 MiB");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tg
