/*
 * Turns a recorded run into bytes and back. A file is a magic word and a format number, then
 * chunks: 'H' with the header, 'F' with frame data and 'E' with the frame count of a closed run.
 * Encoder writes the pieces and Encode uses it for a whole Recording; Decode checks each chunk's
 * checksum, then parses the payload through Reader. Both sides remember the last time step and
 * drive so that a repeat takes one byte, and they must update that memory at the same points.
 * Writing and reading code mirror each other, so a change to one needs its match in the other.
 */
#include "platform/replay/Recording.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace tg::replay {
namespace {

constexpr char kMagic[8] = {'T', 'G', 'R', 'E', 'P', 'L', 'A', 'Y'};

// Frame stream opcodes.
enum Op : uint8_t {
    kTickSame = 0x00,    // the previous time step again
    kTickMicros = 0x01,  // varint microseconds (a step that is a whole number of them)
    kTickRaw = 0x02,     // f64
    // Kinds count up from 0x10 and must stay below 0x30, which leaves room for 32 of them.
    kInputBase = 0x10,   // + Input::Kind
    kDriveSame = 0x30,   // the previous drive values again
};
// Counts on Scene staying the last kind. Decode refuses opcodes from `kInputBase + kKindCount` up,
// so a kind added after Scene would be written but not read back.
constexpr uint8_t kKindCount = static_cast<uint8_t>(Input::Kind::Scene) + 1;

// Runs each of the 256 byte values through its eight bit steps in advance, lowest bit first, so
// Crc32 needs one lookup per byte.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// ---- writing --------------------------------------------------------------------------------

void PutVarint(std::vector<uint8_t>& o, uint64_t v) {
    // Seven bits go into each byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC, 0x02, and a value below 128 takes one byte. The cast keeps eight bits, but the
    // top one is only the marker; its real value goes out with the next group.
    while (v >= 0x80) {
        o.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    o.push_back(static_cast<uint8_t>(v));
}
void PutU32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& o, uint64_t v) {
    for (int i = 0; i < 8; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The bit pattern is stored, so the value comes back exactly.
void PutF32(std::vector<uint8_t>& o, float f) { PutU32(o, std::bit_cast<uint32_t>(f)); }
void PutF64(std::vector<uint8_t>& o, double d) { PutU64(o, std::bit_cast<uint64_t>(d)); }
void PutText(std::vector<uint8_t>& o, std::string_view s) {
    // Longer text is cut because Reader::Text refuses anything above the same limit, and that
    // would cost the whole file.
    if (s.size() > kMaxText) s = s.substr(0, kMaxText);
    PutVarint(o, s.size());
    o.insert(o.end(), s.begin(), s.end());
}
void PutPath(std::vector<uint8_t>& o, const ObjectPath& p) {
    size_t n = std::min(p.indices.size(), kMaxPathDepth);
    PutVarint(o, n);
    for (size_t i = 0; i < n; ++i) PutVarint(o, p.indices[i]);
    PutText(o, p.name);
}

// ---- reading --------------------------------------------------------------------------------

struct Reader {
    // Reads onward from `at` within `n` bytes. The first read that doesn't fit clears `ok` for
    // good; later reads return zero or empty without moving, so a caller can read several fields
    // and test `ok` once.
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool ok = true;

    bool Need(size_t k) {
        // Compares with what is left instead of adding `k` to `at`, since a huge `k` could wrap
        // the sum.
        if (!ok || n - at < k) ok = false;
        return ok;
    }
    uint8_t U8() { return Need(1) ? p[at++] : 0; }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[at++]) << (8 * i);
        return v;
    }
    uint64_t U64() {
        if (!Need(8)) return 0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[at++]) << (8 * i);
        return v;
    }
    uint64_t Varint() {
        uint64_t v = 0;
        // Ten groups of seven bits cover 64 bits; a tenth byte that still announces another is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = U8();
            if (!ok) return 0;
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;  // longer than any 64-bit value
        return 0;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }
    std::string Text() {
        uint64_t len = Varint();
        // The length is compared as 64 bits before the cast, so a huge one can't shrink to a small
        // one where size_t is narrower.
        if (len > kMaxText || !Need(static_cast<size_t>(len))) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p + at), static_cast<size_t>(len));
        at += static_cast<size_t>(len);
        return s;
    }
    ObjectPath Path() {
        ObjectPath path;
        uint64_t depth = Varint();
        if (depth > kMaxPathDepth) {
            ok = false;
            return path;
        }
        for (uint64_t i = 0; i < depth && ok; ++i) {
            uint64_t v = Varint();
            // The index is still added, but the cleared `ok` ends the loop and makes ReadInput
            // return false.
            if (v > UINT32_MAX) ok = false;
            path.indices.push_back(static_cast<uint32_t>(v));
        }
        path.name = Text();
        return path;
    }
    // After a failed read `at` may never reach `n`, so a loop on this must also leave when `ok` is
    // cleared.
    bool done() const { return at == n; }
};

// No names or tags separate the fields: ReadHeader takes them in this same order. A field added or
// moved here has to change there too, together with `kFormat`, so that files of the old layout are
// refused instead of misread.
void PutHeader(std::vector<uint8_t>& o, const Header& h) {
    PutText(o, h.version);
    PutU64(o, h.contentDigest);
    PutU64(o, h.seed);
    PutVarint(o, h.draws);
    PutU64(o, static_cast<uint64_t>(h.startedAt));
    PutU32(o, static_cast<uint32_t>(h.memoryMB));
    o.push_back(h.network);
    PutVarint(o, h.adFill.size());
    for (bool f : h.adFill) o.push_back(f ? 1 : 0);
    PutF64(o, h.adLatency);
    PutF64(o, h.adDuration);
    o.push_back(h.adViewer);
    PutVarint(o, h.store.size());
    for (const StoredValue& v : h.store) {
        PutText(o, v.key);
        o.push_back(static_cast<uint8_t>(v.type));
        // Only the value that fits the type is written; the entry's other two value fields keep
        // their defaults after reading.
        switch (v.type) {
            case StoredValue::Type::Int: PutU32(o, static_cast<uint32_t>(v.i)); break;
            case StoredValue::Type::Float: PutF32(o, v.f); break;
            case StoredValue::Type::String: PutText(o, v.s); break;
        }
    }
}

// Short data only clears `r.ok`, which is tested once after the last field. On false `h` may be
// half filled, and Decode then gives out no recording.
bool ReadHeader(Reader& r, Header& h, std::string& error) {
    h.version = r.Text();
    h.contentDigest = r.U64();
    h.seed = r.U64();
    h.draws = r.Varint();
    h.startedAt = static_cast<int64_t>(r.U64());
    h.memoryMB = static_cast<int32_t>(r.U32());
    h.network = r.U8();
    uint64_t slots = r.Varint();
    // Clearing `ok` also keeps the loop below from running, so a wild count adds nothing to the
    // list.
    if (slots > 64) r.ok = false;
    for (uint64_t i = 0; i < slots && r.ok; ++i) h.adFill.push_back(r.U8() != 0);
    h.adLatency = r.F64();
    h.adDuration = r.F64();
    h.adViewer = r.U8();
    uint64_t count = r.Varint();
    // Every stored value takes at least three bytes: a count beyond what is left is a lie.
    if (count > r.n / 3) r.ok = false;
    for (uint64_t i = 0; i < count && r.ok; ++i) {
        StoredValue v;
        v.key = r.Text();
        uint8_t type = r.U8();
        // Tested before the cast, because the switch below knows just the types 0 to 2.
        if (type > 2) {
            error = fmt::format("the saved value \"{}\" has an unknown type {}", v.key, type);
            return false;
        }
        v.type = static_cast<StoredValue::Type>(type);
        switch (v.type) {
            case StoredValue::Type::Int: v.i = static_cast<int32_t>(r.U32()); break;
            case StoredValue::Type::Float: v.f = r.F32(); break;
            case StoredValue::Type::String: v.s = r.Text(); break;
        }
        h.store.push_back(std::move(v));
    }
    // Leftover bytes count as damage too: the header must fill its chunk exactly.
    if (!r.ok || !r.done()) {
        error = "its header is damaged";
        return false;
    }
    // Infinite or NaN times and unknown network or viewer numbers get past the reads, since any
    // bit pattern of the right length is readable. They are caught here.
    if (!std::isfinite(h.adLatency) || !std::isfinite(h.adDuration) || h.network > 2 || h.adViewer > 2) {
        error = "its header holds values out of range";
        return false;
    }
    return true;
}

// False means either a value out of range or data that ran out; in the second case `r.ok` is false
// as well, and Decode picks its message by that flag.
bool ReadInput(Reader& r, Input::Kind kind, Input& in) {
    in.kind = kind;
    switch (kind) {
        case Input::Kind::Press: in.path = r.Path(); break;
        case Input::Kind::Slide:
            in.path = r.Path();
            in.value = r.F32();
            break;
        case Input::Kind::ReportPress: {
            uint64_t n = r.Varint();
            // Encoder::Add writes at most 1024 areas, so a higher count can't come from it.
            if (n > 1024) return false;
            for (uint64_t i = 0; i < n && r.ok; ++i) in.areas.push_back(r.Path());
            break;
        }
        case Input::Kind::AdClose: break;
        case Input::Kind::AdClick:
        case Input::Kind::Scene: in.text = r.Text(); break;
        case Input::Kind::AppPause:
        case Input::Kind::Focus:
        case Input::Kind::PointerDown: in.flag = r.U8() != 0; break;
        case Input::Kind::Drive: {
            in.throttle = r.F32();
            in.brake = r.F32();
            in.steer = r.F32();
            uint8_t b = r.U8();
            // Two switches share one byte: 1 is the handbrake, 2 the nitro, 3 both.
            in.handbrake = b & 1;
            in.nitro = b & 2;
            if (!std::isfinite(in.throttle) || !std::isfinite(in.brake) || !std::isfinite(in.steer)) return false;
            break;
        }
        case Input::Kind::Network:
            in.number = static_cast<int32_t>(r.U8());
            if (in.number > 2) return false;
            break;
        case Input::Kind::Touches: {
            uint64_t v = r.Varint();
            if (v > 1000) return false;
            in.number = static_cast<int32_t>(v);
            break;
        }
        case Input::Kind::Axis:
            in.text = r.Text();
            in.value = r.F32();
            if (!std::isfinite(in.value)) return false;
            break;
    }
    return r.ok;
}

}  // namespace

// The inversion on entry undoes the one on exit, so passing one call's result as `crc` to the next
// gives the checksum of both pieces joined.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The magic word and the format number stand before the first chunk, so Decode can refuse another
// format without parsing any of it.
std::vector<uint8_t> Encoder::Start(const Header& header) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.push_back(kFormat);
    std::vector<uint8_t> payload;
    PutHeader(payload, header);
    Chunk('H', payload, out);
    return out;
}

void Encoder::Add(const Input& in, std::vector<uint8_t>& o) {
    if (in.kind == Input::Kind::Drive) {
        // A repeat costs one byte instead of 14 (opcode, three floats, flags). The comparison is
        // with the last drive written, however many frames or other inputs lie between.
        if (lastDrive_ && lastDrive_->throttle == in.throttle && lastDrive_->brake == in.brake && lastDrive_->steer == in.steer &&
            lastDrive_->handbrake == in.handbrake && lastDrive_->nitro == in.nitro) {
            o.push_back(kDriveSame);
            return;
        }
        // Changes only when a drive is written in full; Decode updates its `lastDrive` by the same
        // rule, so a repeat means the same on both sides.
        lastDrive_ = in;
    }
    o.push_back(static_cast<uint8_t>(kInputBase + static_cast<uint8_t>(in.kind)));
    switch (in.kind) {
        case Input::Kind::Press: PutPath(o, in.path); break;
        case Input::Kind::Slide:
            PutPath(o, in.path);
            PutF32(o, in.value);
            break;
        case Input::Kind::ReportPress:
            PutVarint(o, std::min<size_t>(in.areas.size(), 1024));
            for (size_t i = 0; i < in.areas.size() && i < 1024; ++i) PutPath(o, in.areas[i]);
            break;
        case Input::Kind::AdClose: break;
        case Input::Kind::AdClick:
        case Input::Kind::Scene: PutText(o, in.text); break;
        case Input::Kind::AppPause:
        case Input::Kind::Focus:
        case Input::Kind::PointerDown: o.push_back(in.flag ? 1 : 0); break;
        case Input::Kind::Drive:
            PutF32(o, in.throttle);
            PutF32(o, in.brake);
            PutF32(o, in.steer);
            o.push_back(static_cast<uint8_t>((in.handbrake ? 1 : 0) | (in.nitro ? 2 : 0)));
            break;
        case Input::Kind::Network: o.push_back(static_cast<uint8_t>(in.number)); break;
        // A varint has no sign: a negative count would turn into a huge one that ReadInput
        // refuses, so it is written as 0.
        case Input::Kind::Touches: PutVarint(o, static_cast<uint64_t>(std::max(0, in.number))); break;
        case Input::Kind::Axis:
            PutText(o, in.text);
            PutF32(o, in.value);
            break;
    }
}

void Encoder::Tick(double dt, std::vector<uint8_t>& o) {
    if (dt == lastDt_) {
        o.push_back(kTickSame);
        return;
    }
    lastDt_ = dt;
    const double us = std::round(dt * 1e6);
    // Whole microseconds are used only when dividing back gives the very same double, because
    // Decode does that division. A step of 0.02 s becomes 20000 and takes four bytes with its
    // opcode; 1/60 s rounds to 16667, which gives back 0.016667, so it goes out raw in nine.
    if (us >= 0 && us < 1e12 && us / 1e6 == dt) {
        o.push_back(kTickMicros);
        PutVarint(o, static_cast<uint64_t>(us));
    } else {
        o.push_back(kTickRaw);
        PutF64(o, dt);
    }
}

void Encoder::Chunk(char tag, std::span<const uint8_t> payload, std::vector<uint8_t>& out) {
    // ChunkHead in Recorder.cpp writes this same nine-byte framing by hand, so the two must change
    // together.
    out.push_back(static_cast<uint8_t>(tag));
    PutU32(out, static_cast<uint32_t>(payload.size()));
    PutU32(out, Crc32(payload.data(), payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

std::vector<uint8_t> Encoder::End(uint64_t frames) {
    std::vector<uint8_t> payload, out;
    PutVarint(payload, frames);
    Chunk('E', payload, out);
    return out;
}

std::vector<uint8_t> Encode(const Recording& rec) {
    std::vector<uint8_t> out = Encoder::Start(rec.header);
    Encoder enc;
    std::vector<uint8_t> payload;
    for (const Frame& f : rec.frames) {
        // A frame's inputs go before its tick, the order by which Decode assigns them.
        for (const Input& in : f.inputs) enc.Add(in, payload);
        enc.Tick(f.dt, payload);
    }
    // All frames share one chunk here; a recording without frames gets none.
    if (!payload.empty()) Encoder::Chunk('F', payload, out);
    // A run that never closed stays without an end mark, so encoding it again doesn't make it look
    // finished.
    if (rec.ended) {
        std::vector<uint8_t> end = Encoder::End(rec.frames.size());
        out.insert(out.end(), end.begin(), end.end());
    }
    return out;
}

DecodeResult Decode(std::span<const uint8_t> bytes) {
    DecodeResult res;
    // A refusal returns the reason and no recording, even when frames before the damage could be
    // read.
    auto fail = [&](std::string why) {
        res.recording.reset();
        res.error = std::move(why);
        return res;
    };
    if (bytes.size() < sizeof kMagic + 1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("it is not a taxigame recording");
    if (bytes[sizeof kMagic] != kFormat)
        return fail(fmt::format("it is in recording format {}; this game reads format {}", bytes[sizeof kMagic], kFormat));

    Recording rec;
    bool haveHeader = false;
    // This memory and `open` live outside the chunk loop because a Recorder may end a chunk
    // between a frame's inputs and its tick, and because a repeat may refer to a value from an
    // earlier chunk.
    double lastDt = -1;
    bool haveDt = false;
    std::optional<Input> lastDrive;
    Frame open;  // the frame whose tick has not come yet
    size_t at = sizeof kMagic + 1;
    while (at < bytes.size()) {
        if (rec.ended) return fail("it has data after its end");
        if (bytes.size() - at < 9) return fail(fmt::format("it is cut short (a chunk header at byte {} is incomplete)", at));
        const char tag = static_cast<char>(bytes[at]);
        Reader hdr{bytes.data() + at + 1, 8};
        const uint32_t len = hdr.U32(), crc = hdr.U32();
        at += 9;
        // The length comes from the file, so it is held against the limit and the bytes left
        // before the checksum reads that far.
        if (len > kMaxChunk) return fail(fmt::format("it is damaged (a chunk at byte {} claims {} bytes)", at - 9, len));
        if (bytes.size() - at < len)
            return fail(fmt::format("it is cut short (frame {}: a chunk needs {} bytes, {} are left)", rec.frames.size(), len, bytes.size() - at));
        const uint8_t* payload = bytes.data() + at;
        if (Crc32(payload, len) != crc) return fail(fmt::format("it is damaged (checksum mismatch near frame {})", rec.frames.size()));
        at += len;
        Reader r{payload, len};
        // The header must be the first chunk. A second 'H' later on falls through to the unknown
        // chunk message.
        if (!haveHeader) {
            if (tag != 'H') return fail("it has no header");
            std::string why;
            if (!ReadHeader(r, rec.header, why)) return fail("it is damaged: " + why);
            haveHeader = true;
            continue;
        }
        if (tag == 'E') {
            uint64_t frames = r.Varint();
            if (!r.ok || !r.done()) return fail("its end mark is damaged");
            // Inputs still waiting for a tick belong to no finished frame, so a closed run may not
            // leave any.
            if (!open.inputs.empty()) return fail("it ends in the middle of a frame");
            if (frames != rec.frames.size())
                return fail(fmt::format("it is damaged (its end mark counts {} frames, it holds {})", frames, rec.frames.size()));
            rec.ended = true;
            continue;
        }
        if (tag != 'F') return fail(fmt::format("it is damaged (an unknown chunk '{}' at byte {})", tag < 32 || tag > 126 ? '?' : tag, at - len - 9));
        while (!r.done()) {
            const uint8_t op = r.U8();
            if (op == kTickSame || op == kTickMicros || op == kTickRaw) {
                if (op == kTickSame) {
                    if (!haveDt) return fail(fmt::format("it is damaged (frame {} repeats a time step it never had)", rec.frames.size()));
                } else if (op == kTickMicros) {
                    uint64_t us = r.Varint();
                    lastDt = static_cast<double>(us) / 1e6;
                } else {
                    lastDt = r.F64();
                }
                // A failed read has to leave the loop here, since `done` might never turn true;
                // the message follows after the loop.
                if (!r.ok) break;
                // Both ends are allowed: a step of 0 s and one of exactly 3600 s pass.
                if (!std::isfinite(lastDt) || lastDt < 0 || lastDt > 3600)
                    return fail(fmt::format("it is damaged (frame {} has a time step of {} s)", rec.frames.size(), lastDt));
                haveDt = true;
                open.dt = lastDt;
                rec.frames.push_back(std::move(open));
                // A moved-from Frame has no promised contents, so the next frame starts from a new
                // one.
                open = Frame{};
                continue;
            }
            if (op == kDriveSame) {
                if (!lastDrive) return fail(fmt::format("it is damaged (frame {} repeats a drive it never had)", rec.frames.size()));
                // Copied, not moved, because later repeats may need the same drive again.
                open.inputs.push_back(*lastDrive);
                continue;
            }
            if (op < kInputBase || op >= kInputBase + kKindCount)
                return fail(fmt::format("it is damaged (an unknown input {} in frame {})", op, rec.frames.size()));
            Input in;
            if (!ReadInput(r, static_cast<Input::Kind>(op - kInputBase), in)) {
                // Data that ran out is reported after the loop; what remains here is a complete
                // value outside its range.
                if (!r.ok) break;
                return fail(fmt::format("it is damaged (an input in frame {} is out of range)", rec.frames.size()));
            }
            // Has to come before the move below, which may leave `in` without its contents.
            if (in.kind == Input::Kind::Drive) lastDrive = in;
            open.inputs.push_back(std::move(in));
        }
        if (!r.ok) return fail(fmt::format("it is damaged (frame {} runs past its chunk)", rec.frames.size()));
    }
    // A file with nothing after its format number never enters the loop, so the missing header is
    // caught here.
    if (!haveHeader) return fail("it has no header");
    // A run that stopped without closing (a crash) leaves its last frame open: it never ticked.
    res.recording = std::move(rec);
    return res;
}

}  // namespace tg::replay
