// The recorder's file as a crash leaves it: whole frames up to the last tick, no end mark.
#include "platform/engine/Device.h"
#include "platform/replay/Recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tg::replay {
namespace {

Recording Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodeResult d = Decode(bytes);
    EXPECT_TRUE(d.recording) << d.error;
    return d.recording ? *d.recording : Recording{};
}

TEST(Recorder, ACrashFlushKeepsWholeFramesAndACloseAddsTheEnd) {
    Device::Reset();
    const fs::path file = fs::temp_directory_path() / ("tg-recorder-" + std::to_string(getpid()) + ".tgr");
    Header h;
    h.version = "test";
    h.adFill.assign(6, true);
    {
        Recorder rec;
        std::string why;
        ASSERT_TRUE(rec.Open(file, h, &why)) << why;
        // Two seconds of frames: the first second is written on its own, the rest is pending.
        for (int i = 0; i < 100; ++i) {
            rec.Drove({1.0f, 0, i % 2 ? 0.5f : -0.5f, false, false});
            Device::State().touchCount = i < 50 ? 1 : 0;
            rec.Ticking(1.0 / 60.0);
        }
        EXPECT_GT(rec.bytesWritten(), 0u);
        rec.AdClosed();  // after the last tick: it never reached a frame
        rec.FlushFromSignal();
        // The crash came while the hundredth frame ran: the recording holds the 99 before it.
        Recording crashed = Read(file);
        EXPECT_FALSE(crashed.ended);
        ASSERT_EQ(crashed.frames.size(), 99u);
        EXPECT_EQ(crashed.frames[98].inputs.size(), 1u);     // the drive only
        EXPECT_EQ(crashed.frames[50].inputs.size(), 2u);     // the drive and the finger lifted
        EXPECT_FLOAT_EQ(crashed.frames[98].inputs[0].steer, -0.5f);
    }
    fs::remove(file);

    {
        Recorder rec;
        ASSERT_TRUE(rec.Open(file, h, nullptr));
        for (int i = 0; i < 10; ++i) rec.Ticking(0.02);
        rec.AdClosed();
        rec.Close();
        rec.Close();
    }
    Recording closed = Read(file);
    EXPECT_TRUE(closed.ended);
    EXPECT_EQ(closed.frames.size(), 10u);
    fs::remove(file);
    Device::Reset();
}

}  // namespace
}  // namespace tg::replay
