/*
 * Turns a running game's inputs into a stream of frames on disk that Decode can read back. The
 * listener methods fill Inputs and pass them to Add, which encodes them into `scratch_` and
 * appends them to the fixed `pending_` buffer; Ticking then adds the time step that closes the
 * frame. Flush sends pending bytes out as an 'F' chunk. The marks `size_`, `tickEnd_` and `whole_`
 * count from the start of that buffer, so they shift together when bytes leave it. Nothing is
 * recorded until Open has succeeded. The free functions supply the content digest, the starting
 * state and the object paths.
 */
#include "platform/replay/Recorder.h"

#include "platform/adsdk/Sdk.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

namespace tg::replay {

uint64_t ContentDigest(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // The directory iterator promises no order and the digest depends on it, so the paths are
    // sorted first.
    std::sort(files.begin(), files.end());
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(p[i])) * 0x100000001b3ull;
    };
    for (const auto& f : files) {
        const std::string rel = std::filesystem::relative(f, dir, ec).generic_string();
        // The extra byte is the string's terminating zero. Without it, a file `ab` holding `c`
        // would hash like a file `a` holding `bc`.
        mix(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        char buf[8192];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) mix(buf, static_cast<size_t>(in.gcount()));
    }
    return h;
}

Header CaptureHeader(uint64_t contentDigest) {
    Header h;
    h.version = TG_VERSION;
    h.contentDigest = contentDigest;
    // The seed and the number of draws together fix the place in the random sequence, so a
    // recording can start after numbers have been drawn.
    const Random::Position at = Random::Where();
    h.seed = at.seed;
    h.draws = at.draws;
    h.startedAt = static_cast<int64_t>(std::time(nullptr));
    const DeviceState& dev = Device::State();
    h.memoryMB = dev.systemMemoryMB;
    h.network = static_cast<uint8_t>(dev.network);
    const auto& net = adsdk::Network();
    for (adsdk::Slot s : adsdk::kAllSlots) h.adFill.push_back(net.fill(s));
    h.adLatency = net.loadLatency();
    h.adDuration = net.fullscreenDuration();
    h.adViewer = static_cast<uint8_t>(net.viewer());
    for (const SettingsStore::Entry& e : Prefs::Current()->All()) {
        StoredValue v;
        v.key = e.key;
        // The cast holds only while both enums number their types alike.
        v.type = static_cast<StoredValue::Type>(e.type);
        v.i = e.i;
        v.f = e.f;
        v.s = e.s;
        h.store.push_back(std::move(v));
    }
    return h;
}

// Climbs from the object to its root and notes its place among its siblings at each level, so the
// indices come out leaf first and are reversed at the end. The fourth child of the first child of
// root 2 collects 3, 0, 2 and returns 2, 0, 3.
ObjectPath PathOf(const GameObject& object) {
    ObjectPath p;
    p.name = object.name;
    const GameObject* o = &object;
    while (const GameObject* parent = o->parent()) {
        const auto& kids = parent->children();
        auto it = std::find_if(kids.begin(), kids.end(), [o](const auto& k) { return k.get() == o; });
        p.indices.push_back(static_cast<uint32_t>(it - kids.begin()));
        o = parent;
    }
    // The top object has no parent to ask, so its index is its place among the world's roots. One
    // that is not there gets the root count, which Find refuses while that count stands.
    const auto& roots = World::Current().Roots();
    auto it = std::find_if(roots.begin(), roots.end(), [o](const auto& r) { return r.get() == o; });
    p.indices.push_back(static_cast<uint32_t>(it - roots.begin()));
    std::reverse(p.indices.begin(), p.indices.end());
    return p;
}

GameObject* Find(const World& world, const ObjectPath& path) {
    if (path.indices.empty() || path.indices[0] >= world.Roots().size()) return nullptr;
    GameObject* o = world.Roots()[path.indices[0]].get();
    for (size_t i = 1; i < path.indices.size() && o; ++i) o = o->Child(path.indices[i]);
    // Indices alone could lead to a different object once siblings have shifted, so the name must
    // agree too.
    return o && o->name == path.name ? o : nullptr;
}

// The buffer is allocated once and keeps its size, so the crash path finds it ready.
Recorder::Recorder() : pending_(new uint8_t[kCapacity]) { scratch_.reserve(1024); }

Recorder::~Recorder() { Close(); }

bool Recorder::Open(const std::filesystem::path& file, const Header& header, std::string* why) {
    // A recording that is still open gets its end mark before the members are reset for the new
    // one.
    Close();
    std::error_code ec;
    // A folder that can't be made is not reported here: the open below then fails and gives the
    // reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    file_ = file;
    // A fresh encoder remembers no time step or drive, like a decoder at the start of a file. Old
    // state could write a repeat of something this file never held.
    encoder_ = Encoder{};
    size_ = 0;
    whole_ = 0;
    tickEnd_ = 0;
    frames_ = framesAtFlush_ = written_ = 0;
    const DeviceState& dev = Device::State();
    touches_ = 0;  // playback starts from the device's reset state
    pointerDown_ = false;
    // Taken from the device, so Ticking writes a network input only after a change from here on.
    network_ = static_cast<int>(dev.network);
    std::vector<uint8_t> start = Encoder::Start(header);
    WriteAll(start.data(), start.size());
    return true;
}

void Recorder::Close() {
    if (fd_ < 0) return;
    // Inputs after the last tick never reached a frame: the stream ends on a tick.
    size_ = tickEnd_;
    Flush(size_);
    // Decode refuses a file whose count differs from the frames it finds. Cutting at the last tick
    // drops inputs but no frame, so the count still holds.
    std::vector<uint8_t> end = Encoder::End(frames_);
    WriteAll(end.data(), end.size());
    ::close(fd_);
    fd_ = -1;
}

void Recorder::WriteAll(const uint8_t* data, size_t size) {
    while (size > 0 && fd_ >= 0) {
        ssize_t n = ::write(fd_, data, size);
        // A signal that interrupts the write is no failure: the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk: the recording stops growing, the game goes on
        data += n, size -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
}

namespace {
// A chunk's framing, written around the pending bytes without copying them.
void ChunkHead(uint8_t out[9], char tag, const uint8_t* payload, size_t size) {
    // Nine bytes: the tag, then length and checksum, both lowest byte first as Reader::U32
    // expects. A length of 300 gives 44, 1, 0, 0.
    const uint32_t len = static_cast<uint32_t>(size), crc = Crc32(payload, size);
    out[0] = static_cast<uint8_t>(tag);
    for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(len >> (8 * i));
    for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<uint8_t>(crc >> (8 * i));
}
}  // namespace

void Recorder::Flush(size_t upTo) {
    if (fd_ < 0 || upTo == 0) return;
    uint8_t head[9];
    ChunkHead(head, 'F', pending_.get(), upTo);
    WriteAll(head, sizeof head);
    WriteAll(pending_.get(), upTo);
    // What follows (the frame running now) stays pending.
    std::memmove(pending_.get(), pending_.get() + upTo, size_ - upTo);
    // Each mark moves back by what was written. With 5001 bytes pending, the last tick ending at
    // 5001 and 5000 flushed, one byte stays, `tickEnd_` becomes 1 and `whole_` 0.
    size_ -= upTo;
    tickEnd_ = tickEnd_ > upTo ? tickEnd_ - upTo : 0;
    whole_ = whole_ > upTo ? whole_ - upTo : 0;
    framesAtFlush_ = frames_;
}

// Works from the stack, the existing buffer and plain write calls; the checksum table is built at
// compile time and needs no setup. No end mark follows, and Decode accepts a file without one.
void Recorder::FlushFromSignal() {
    const int fd = fd_;
    const size_t n = whole_;
    if (fd < 0 || n == 0) return;
    uint8_t head[9];
    ChunkHead(head, 'F', pending_.get(), n);
    (void)!::write(fd, head, sizeof head);
    (void)!::write(fd, pending_.get(), n);
    whole_ = 0;
    fd_ = -1;  // nothing more goes in after a crash
}

void Recorder::Add(const Input& in) {
    if (fd_ < 0) return;
    scratch_.clear();
    encoder_.Add(in, scratch_);
    if (size_ + scratch_.size() > kCapacity) Flush(whole_ > 0 ? whole_.load() : size_);
    std::memcpy(pending_.get() + size_, scratch_.data(), std::min(scratch_.size(), kCapacity));
    size_ += std::min(scratch_.size(), kCapacity);
}

void Recorder::Pressed(const Button& b) {
    Input in;
    in.kind = Input::Kind::Press;
    in.path = PathOf(*b.gameObject());
    Add(in);
}

void Recorder::Slid(const Slider& s, float value) {
    Input in;
    in.kind = Input::Kind::Slide;
    in.path = PathOf(*s.gameObject());
    in.value = value;
    Add(in);
}

void Recorder::PressReported(const std::vector<Ref<GameObject>>& areas) {
    Input in;
    in.kind = Input::Kind::ReportPress;
    // A Ref that gives no object is skipped, as there is no path to record for it.
    for (const auto& a : areas)
        if (const GameObject* o = a.get()) in.areas.push_back(PathOf(*o));
    Add(in);
}

void Recorder::AdClosed() {
    Input in;
    in.kind = Input::Kind::AdClose;
    Add(in);
}

void Recorder::AdClicked(const std::string& id) {
    Input in;
    in.kind = Input::Kind::AdClick;
    in.text = id;
    Add(in);
}

void Recorder::AppPaused(bool paused) {
    Input in;
    in.kind = Input::Kind::AppPause;
    in.flag = paused;
    Add(in);
}

void Recorder::Focused(bool focused) {
    Input in;
    in.kind = Input::Kind::Focus;
    in.flag = focused;
    Add(in);
}

void Recorder::Drove(const input::Drive& d) {
    // Recorded on every call, changed or not: Encoder::Add shrinks a repeat to one byte.
    Input in;
    in.kind = Input::Kind::Drive;
    in.throttle = d.throttle, in.brake = d.brake, in.steer = d.steer;
    in.handbrake = d.handbrake, in.nitro = d.nitro;
    Add(in);
}

void Recorder::SceneStarted(const std::string& scene) {
    Input in;
    in.kind = Input::Kind::Scene;
    in.text = scene;
    Add(in);
}

void Recorder::Ticking(double dt) {
    if (fd_ < 0) return;
    // The device facts the game reads, as they stand when its frame begins.
    const DeviceState& dev = Device::State();
    if (static_cast<int>(dev.network) != network_) {
        network_ = static_cast<int>(dev.network);
        Input in;
        in.kind = Input::Kind::Network;
        in.number = network_;
        Add(in);
    }
    if (dev.touchCount != touches_) {
        touches_ = dev.touchCount;
        Input in;
        in.kind = Input::Kind::Touches;
        in.number = touches_;
        Add(in);
    }
    if (dev.pointerDown != pointerDown_) {
        pointerDown_ = dev.pointerDown;
        Input in;
        in.kind = Input::Kind::PointerDown;
        in.flag = pointerDown_;
        Add(in);
    }
    // Unlike the facts above, axis values are written at every tick without comparing them to the
    // last ones.
    for (const auto& [name, v] : dev.axes) {
        Input in;
        in.kind = Input::Kind::Axis;
        in.text = name;
        in.value = v;
        Add(in);
    }
    // The frame before this one has run to its end: a crash from here on keeps it.
    whole_ = size_;
    scratch_.clear();
    // The tick comes after the inputs because it closes the frame: Decode gives a frame the inputs
    // that precede its tick.
    encoder_.Tick(dt, scratch_);
    if (size_ + scratch_.size() > kCapacity) Flush(whole_ > 0 ? whole_.load() : size_);
    std::memcpy(pending_.get() + size_, scratch_.data(), scratch_.size());
    size_ += scratch_.size();
    tickEnd_ = size_;
    ++frames_;
    // Only the bytes before this tick go out; the tick itself waits while its frame runs. With no
    // earlier flush for space, the first one comes at tick 60 and holds 59 ticks.
    if (frames_ - framesAtFlush_ >= kFramesPerWrite) Flush(whole_);
}

}  // namespace tg::replay
