// The recording format: what goes in comes out, and bytes that are not a whole recording are
// refused with a sentence, never read past.
#include "platform/replay/Recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tg::replay {
namespace {

Input Make(Input::Kind kind) {
    Input in;
    in.kind = kind;
    return in;
}

Recording Sample() {
    Recording r;
    r.header.version = "9.9.9";
    r.header.contentDigest = 0x0123456789abcdefull;
    r.header.seed = 42;
    r.header.draws = 77;
    r.header.startedAt = 1767225600;
    r.header.memoryMB = 2048;
    r.header.network = 1;
    r.header.adFill = {true, false, true, true, false, true};
    r.header.adLatency = 0.25;
    r.header.adDuration = 7;
    r.header.adViewer = 2;
    r.header.store = {{"TotalCash", StoredValue::Type::Int, 1500, 0, ""},
                      {"gameVolume", StoredValue::Type::Float, 0, 0.5f, ""},
                      {"name", StoredValue::Type::String, 0, 0, "caf\xc3\xa9"}};

    Input press = Make(Input::Kind::Press);
    press.path = {{1, 0, 3}, "PlayButton"};
    Input slide = Make(Input::Kind::Slide);
    slide.path = {{1, 2}, "Volume"};
    slide.value = 0.75f;
    Input report = Make(Input::Kind::ReportPress);
    report.areas = {{{1}, "Canvas"}, {{1, 4}, "DragArea"}};
    Input click = Make(Input::Kind::AdClick);
    click.text = "banner_main";
    Input pause = Make(Input::Kind::AppPause);
    pause.flag = true;
    Input focus = Make(Input::Kind::Focus);
    Input drive = Make(Input::Kind::Drive);
    drive.throttle = 1, drive.steer = -0.3f, drive.nitro = true;
    Input drive2 = drive;
    drive2.brake = 0.5f, drive2.throttle = 0;
    Input net = Make(Input::Kind::Network);
    net.number = 0;
    Input touches = Make(Input::Kind::Touches);
    touches.number = 2;
    Input down = Make(Input::Kind::PointerDown);
    down.flag = true;
    Input axis = Make(Input::Kind::Axis);
    axis.text = "Mouse X";
    axis.value = -1.5f;
    Input scene = Make(Input::Kind::Scene);
    scene.text = "Splash";
    Input managers = Make(Input::Kind::Scene);

    // Time steps of every kind: a repeat, whole microseconds, and one that is neither.
    r.frames = {{{managers, scene}, 1.0 / 60.0}, {{}, 1.0 / 60.0}, {{press, slide, report}, 0.016}, {{drive}, 0.016},
                {{drive}, 0.017},                {{drive2, drive2}, 0.017}, {{Make(Input::Kind::AdClose), click, pause, focus}, 0.1},
                {{net, touches, down, axis}, 1e-7}};
    r.ended = true;
    return r;
}

void ExpectSame(const Recording& a, const Recording& b) {
    EXPECT_EQ(a.header, b.header);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) EXPECT_EQ(a.frames[i], b.frames[i]) << "frame " << i;
    EXPECT_EQ(a.ended, b.ended);
}

TEST(ReplayFormat, EveryInputAndTimeStepComesBackBitForBit) {
    const Recording r = Sample();
    DecodeResult d = Decode(Encode(r));
    ASSERT_TRUE(d.recording) << d.error;
    ExpectSame(r, *d.recording);
}

// The recorder writes the stream in pieces (a chunk a second); frame data carries state across
// chunks (the repeated time step, the repeated drive) and a run cut at a chunk's end is whole
// frames without its end mark.
TEST(ReplayFormat, ChunkedStreamKeepsStateAcrossChunksAndStopsCleanWithoutItsEnd) {
    const Recording r = Sample();
    std::vector<uint8_t> file = Encoder::Start(r.header);
    Encoder enc;
    for (const Frame& f : r.frames) {
        std::vector<uint8_t> payload;
        for (const Input& in : f.inputs) enc.Add(in, payload);
        enc.Tick(f.dt, payload);
        Encoder::Chunk('F', payload, file);
    }
    DecodeResult cut = Decode(file);
    ASSERT_TRUE(cut.recording) << cut.error;
    EXPECT_FALSE(cut.recording->ended);
    Recording open = r;
    open.ended = false;
    ExpectSame(open, *cut.recording);

    const std::vector<uint8_t> end = Encoder::End(r.frames.size());
    file.insert(file.end(), end.begin(), end.end());
    DecodeResult whole = Decode(file);
    ASSERT_TRUE(whole.recording) << whole.error;
    ExpectSame(r, *whole.recording);
}

// Inputs with no tick after them never reached a frame: dropped when the run stops there.
TEST(ReplayFormat, InputsAfterTheLastTickAreDropped) {
    Recording r = Sample();
    std::vector<uint8_t> file = Encoder::Start(r.header);
    Encoder enc;
    std::vector<uint8_t> payload;
    enc.Tick(0.02, payload);
    enc.Add(Make(Input::Kind::AdClose), payload);
    Encoder::Chunk('F', payload, file);
    DecodeResult d = Decode(file);
    ASSERT_TRUE(d.recording) << d.error;
    ASSERT_EQ(d.recording->frames.size(), 1u);
    EXPECT_TRUE(d.recording->frames[0].inputs.empty());
}

struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;  // part of the error
};

std::vector<Bad> BadFiles() {
    const std::vector<uint8_t> good = Encode(Sample());
    auto with = [&](auto&& change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    const size_t headerEnd = 9 + 9 + (good[10] | good[11] << 8);  // magic, format, chunk head, header
    std::vector<Bad> cases = {
        {"empty", {}, "not a taxigame recording"},
        {"another file type", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}, "not a taxigame recording"},
        {"another format", with([](auto& b) { b[8] = 99; }), "format 99"},
        {"magic only", std::vector<uint8_t>(good.begin(), good.begin() + 9), "no header"},
        {"cut inside the header chunk", std::vector<uint8_t>(good.begin(), good.begin() + 30), "cut short"},
        {"cut inside a chunk's framing", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(headerEnd) + 4), "cut short"},
        {"cut inside the frames", std::vector<uint8_t>(good.begin(), good.end() - 15), "cut short"},
        {"a flipped byte", with([&](auto& b) { b[headerEnd + 12] ^= 0x40; }), "checksum"},
        {"a chunk claiming 4 GB", with([&](auto& b) { b[headerEnd + 1] = b[headerEnd + 2] = b[headerEnd + 3] = b[headerEnd + 4] = 0xff; }), "claims"},
        {"an unknown chunk", with([&](auto& b) { b[headerEnd] = 'Z'; }), "unknown chunk"},
        {"data after the end", with([](auto& b) { b.insert(b.end(), {'F', 0, 0, 0, 0, 0, 0, 0, 0}); }), "after its end"},
    };
    // A chunk that checks out but holds nonsense: an opcode no version ever wrote.
    std::vector<uint8_t> junk = Encoder::Start(Sample().header);
    const std::vector<uint8_t> op = {0x7f};
    Encoder::Chunk('F', op, junk);
    cases.push_back({"an unknown input", junk, "unknown input"});
    // A repeated time step as the first frame: nothing to repeat.
    std::vector<uint8_t> repeat = Encoder::Start(Sample().header);
    const std::vector<uint8_t> same = {0x00};
    Encoder::Chunk('F', same, repeat);
    cases.push_back({"a repeat with nothing before it", repeat, "never had"});
    // A text whose length runs past its chunk.
    std::vector<uint8_t> longText = Encoder::Start(Sample().header);
    const std::vector<uint8_t> click = {0x10 + static_cast<uint8_t>(Input::Kind::AdClick), 0x7f, 'a'};
    Encoder::Chunk('F', click, longText);
    cases.push_back({"a text running past its chunk", longText, "runs past"});
    // An end mark that miscounts the frames.
    std::vector<uint8_t> miscount = with([](auto& b) { b.resize(b.size() - 10); });
    const std::vector<uint8_t> end = Encoder::End(3);
    miscount.insert(miscount.end(), end.begin(), end.end());
    cases.push_back({"an end mark that miscounts", miscount, "counts 3 frames"});
    return cases;
}

TEST(ReplayFormat, BadBytesGetASentenceAndNoRecording) {
    for (const Bad& c : BadFiles()) {
        SCOPED_TRACE(c.what);
        DecodeResult d = Decode(c.bytes);
        EXPECT_FALSE(d.recording);
        EXPECT_NE(d.error.find(c.says), std::string::npos) << d.error;
    }
}

// Every prefix of a file, and every single-byte change: never a crash, never read past the end
// (the sanitizer builds check the second half of that).
TEST(ReplayFormat, EveryPrefixAndEveryFlippedByteIsHandled) {
    const std::vector<uint8_t> good = Encode(Sample());
    for (size_t n = 0; n < good.size(); ++n) {
        DecodeResult d = Decode(std::span<const uint8_t>(good.data(), n));
        if (d.recording) EXPECT_FALSE(d.recording->ended) << n;
        else EXPECT_FALSE(d.error.empty()) << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> b = good;
        b[i] ^= 0x01;
        DecodeResult d = Decode(b);
        EXPECT_TRUE(d.recording || !d.error.empty()) << i;
    }
}

}  // namespace
}  // namespace tg::replay
