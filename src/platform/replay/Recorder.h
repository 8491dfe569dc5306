// Records a run as it plays: listens where inputs reach the game (input::Listener) and writes the
// stream to its file a second at a time, so a crash loses at most the frames since; the crash
// handler writes those too (FlushFromSignal).
#pragma once
#include "platform/engine/InputTap.h"
#include "platform/replay/Recording.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tg {
class World;
}

namespace tg::replay {

// Content digest: every file under `dir`, names and bytes (FNV-1a, 64 bits).
uint64_t ContentDigest(const std::filesystem::path& dir);
// The header of a run starting now: version, content, random source, saved game, device facts
// and ad network settings as they are.
Header CaptureHeader(uint64_t contentDigest);
// Where an object sits in the loaded scenes (its path), and the way back (null when nothing is
// there, or something of another name).
ObjectPath PathOf(const GameObject& object);
GameObject* Find(const World& world, const ObjectPath& path);

class Recorder final : public input::Listener {
   public:
    Recorder();
    ~Recorder() override;  // closes the file with its end mark
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates `file` (its folder too) and writes the header. False with the reason.
    bool Open(const std::filesystem::path& file, const Header& header, std::string* why);
    // Writes what is pending and the end mark, and closes. Safe to call twice.
    void Close();
    // A crash: writes the frames that ran to their end (not the one that crashed), from a signal
    // handler (no allocation).
    void FlushFromSignal();
    // The file's descriptor while open (-1 otherwise), for the crash report to copy from.
    int fd() const { return fd_; }
    const std::filesystem::path& file() const { return file_; }
    uint64_t frames() const { return frames_; }
    // Bytes written to the file so far (pending ones not included).
    uint64_t bytesWritten() const { return written_; }

    // input::Listener
    void Pressed(const Button& button) override;
    void Slid(const Slider& slider, float value) override;
    void PressReported(const std::vector<Ref<GameObject>>& areas) override;
    void AdClosed() override;
    void AdClicked(const std::string& adUnitId) override;
    void AppPaused(bool paused) override;
    void Focused(bool focused) override;
    void Drove(const input::Drive& drive) override;
    void Ticking(double dt) override;
    void SceneStarted(const std::string& scene) override;

    static constexpr size_t kCapacity = 64 * 1024;     // pending bytes before a write, at most
    static constexpr uint64_t kFramesPerWrite = 60;    // and at least once this many frames

   private:
    void Add(const Input& input);
    void Flush(size_t upTo);  // writes the first `upTo` pending bytes as a chunk
    void WriteAll(const uint8_t* data, size_t size);

    int fd_ = -1;
    std::filesystem::path file_;
    Encoder encoder_;
    std::vector<uint8_t> scratch_;  // one input's bytes
    std::unique_ptr<uint8_t[]> pending_;
    size_t size_ = 0;
    std::atomic<size_t> whole_{0};  // pending bytes of frames that have run to their end
    size_t tickEnd_ = 0;            // pending bytes up to the last tick
    uint64_t frames_ = 0, framesAtFlush_ = 0, written_ = 0;
    // Device facts as last recorded.
    int touches_ = 0;
    bool pointerDown_ = false;
    int network_ = -1;
};

}  // namespace tg::replay
