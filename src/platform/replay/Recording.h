// A run as the game saw it: where it started (version, content, random source, saved game,
// device and ad network settings, first scene) and, frame by frame, every input that reached the
// game before that frame's tick and the tick's time step. Played back through the same calls, it
// is the same run.
//
// File layout (little-endian): "TGREPLAY", a format byte, then chunks: a tag byte ('H' header,
// 'F' frames, 'E' end), u32 payload length, u32 CRC-32 of the payload, the payload. Frame chunks
// carry a stream of inputs, each frame closed by its tick; the end chunk holds the frame count.
// A run that crashed leaves no end chunk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tg::replay {

inline constexpr uint8_t kFormat = 1;
// Bounds the reader holds every file to (a larger value is corruption, not a longer run).
inline constexpr size_t kMaxChunk = 16u << 20;
inline constexpr size_t kMaxPathDepth = 64;
inline constexpr size_t kMaxText = 4096;

// An object by its place in the hierarchy: index among the scene roots, then child indices; the
// object's name is kept to check that playback found the same one.
struct ObjectPath {
    std::vector<uint32_t> indices;
    std::string name;
    bool operator==(const ObjectPath&) const = default;
};

struct StoredValue {
    std::string key;
    enum class Type : uint8_t { Int, Float, String } type = Type::Int;
    int32_t i = 0;
    float f = 0;
    std::string s;
    bool operator==(const StoredValue&) const = default;
};

struct Header {
    std::string version;         // the game's version that recorded it
    uint64_t contentDigest = 0;  // of every content file
    uint64_t seed = 1;           // the random source: seeded with this ...
    uint64_t draws = 0;          // ... and drawn from this often before the first frame
    int64_t startedAt = 0;       // Unix seconds (for people; playback ignores it)
    int32_t memoryMB = 4096;
    uint8_t network = 2;         // NetworkReachability
    std::vector<bool> adFill;    // per ad slot
    double adLatency = 0.5;      // s
    double adDuration = 5.0;     // s
    uint8_t adViewer = 0;        // adsdk::Viewer
    std::vector<StoredValue> store;  // the saved game as it was
    bool operator==(const Header&) const = default;
};

struct Input {
    enum class Kind : uint8_t {
        Press,         // path: a button clicked
        Slide,         // path, value: a slider moved
        ReportPress,   // areas: a press began on the view over these UI objects
        AdClose,       // the player closed (or skipped) the full-screen ad
        AdClick,       // text: the ad unit clicked
        AppPause,      // flag: the app went to the background (true) or came back
        Focus,         // flag: the window gained (true) or lost focus
        Drive,         // drive values handed to the car
        Network,       // number: reachability
        Touches,       // number: fingers down
        PointerDown,   // flag: a press is dragging the view
        Axis,          // text, value: this frame's pointer motion on that axis
        Scene,         // text: a scene loaded as the run starts it (empty: the long-lived managers created)
    };
    Kind kind = Kind::Press;
    ObjectPath path;
    std::vector<ObjectPath> areas;
    float value = 0;
    std::string text;
    bool flag = false;
    int32_t number = 0;
    float throttle = 0, brake = 0, steer = 0;
    bool handbrake = false, nitro = false;
    bool operator==(const Input&) const = default;
};

struct Frame {
    std::vector<Input> inputs;  // in the order they reached the game, before the tick
    double dt = 0;              // the tick's time step, s
    bool operator==(const Frame&) const = default;
};

struct Recording {
    Header header;
    std::vector<Frame> frames;
    bool ended = false;  // the end chunk was there (the run closed normally)
};

// Writes the stream piece by piece. Each piece is whole: the header (with the magic), chunks of
// frames, the end. Frame data keeps state across chunks (the last time step, the last drive).
class Encoder {
   public:
    static std::vector<uint8_t> Start(const Header& header);
    // Appends one input's bytes to `out` (a frame chunk's payload in the making).
    void Add(const Input& input, std::vector<uint8_t>& out);
    // Closes a frame with its tick.
    void Tick(double dt, std::vector<uint8_t>& out);
    // Wraps a payload as a chunk.
    static void Chunk(char tag, std::span<const uint8_t> payload, std::vector<uint8_t>& out);
    static std::vector<uint8_t> End(uint64_t frames);

   private:
    double lastDt_ = -1;
    std::optional<Input> lastDrive_;
};

// The whole file in one go (tests, tools).
std::vector<uint8_t> Encode(const Recording& recording);

struct DecodeResult {
    std::optional<Recording> recording;
    std::string error;  // a sentence when the bytes are not a whole recording
};
// Pure: reads the bytes, never trusts a length or a count in them. A recording without its end
// chunk decodes (ended = false) when it stops at a chunk boundary; a frame left open there is
// dropped.
DecodeResult Decode(std::span<const uint8_t> bytes);

// CRC-32 (IEEE), usable from a signal handler.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace tg::replay
