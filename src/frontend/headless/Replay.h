// Playing a recording back: the game is put where the recording began and every frame gets the
// recorded inputs through the same calls the front end made, then the recorded tick. The
// headless `taxigame-sim replay` and the window's `taxigame --replay` both play through here.
#pragma once
#include "platform/replay/Recording.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <iosfwd>
#include <optional>
#include <string>

namespace tg {
class World;
class VehicleController;
}  // namespace tg

namespace tg::replay {
class Recorder;
}

namespace tg::sim {

class GameHost;

// The car the player's hands drive: the selected taxi's VehicleController (null outside a level).
VehicleController* PlayerCar(World& world);

// Loads a run's first scene, as the front end does when it starts (nothing the scene's building
// does is taken for input).
void StartScene(World& world, const std::string& scene, bool ensureManagers);

// What keeps this build from playing a recording made with `header` (another version, other
// content); empty when nothing does.
std::string Mismatch(const replay::Header& header, uint64_t contentDigest);

// Reads a recording file: nullopt with a sentence naming the file's problem.
std::optional<replay::Recording> ReadRecording(const std::string& file, std::string* error);

class ReplayPlayer {
   public:
    ReplayPlayer(GameHost& host, const replay::Recording& recording) : host_(host), rec_(recording) {}
    // Once, right after the host's Install: saved game, random source, device, ads.
    void Start();
    // Feeds the next frame's inputs and ticks it. False, with the reason, when an input finds
    // nothing where it was recorded (the run went another way).
    bool Step(std::string* why);
    size_t next() const { return next_; }
    size_t size() const { return rec_.frames.size(); }
    bool done() const { return next_ >= rec_.frames.size(); }
    double frameDt(size_t i) const { return i < rec_.frames.size() ? rec_.frames[i].dt : 0.0; }

   private:
    GameHost& host_;
    const replay::Recording& rec_;
    size_t next_ = 0;
};

// The recorder of a run, listening from Open to Close (or its end).
class RunRecorder {
   public:
    RunRecorder();
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;
    // Captures the run as it stands now (call it before the first scene loads) and starts
    // listening. False with the reason.
    bool Open(const std::filesystem::path& file, std::string* why);
    void Close();
    replay::Recorder& recorder() { return *recorder_; }

   private:
    std::unique_ptr<replay::Recorder> recorder_;
};

struct ReplayOptions {
    std::string file;
    bool partial = false;  // play a recording that stops without its end mark (a crash)
    bool prefs = false;    // also print the saved game at the end
    bool trace = false;    // echo the game's log
};
// `taxigame-sim replay`: plays the file and prints the analytics events, then
// `result: won|failed|none time: SECONDS coins: N`. 0 when it played to its end, 2 when the file
// cannot be played (unreadable, damaged, from another version or content, or the run diverged).
int ReplayFile(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tg::sim
