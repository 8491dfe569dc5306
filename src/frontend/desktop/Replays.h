// The window's side of recordings: where each run's recording goes (the last ten kept), and the
// viewer that plays one back with pause, speed and a free camera.
#pragma once
#include "frontend/desktop/SceneView.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tg::sim {
class ReplayPlayer;
}

namespace tg::desktop {

class App;

// $XDG_STATE_HOME/taxigame/replays (empty when there is no state folder).
std::filesystem::path ReplaysDir();
// A new file name in `dir` for this run's recording; the oldest recordings go so that, with the
// new one, at most `keep` remain.
std::filesystem::path NewRunRecording(const std::filesystem::path& dir, size_t keep = 10);

// Plays a recording on the window. Keys: Space pause, [ and ] (or - and +) slower and faster
// (x0.25 to x8), . one frame while paused, C the free camera (WASD or arrows move, Q and E down
// and up, a drag of the mouse turns it), Esc back to the game's camera or out.
class ReplayViewer {
   public:
    ReplayViewer(App& app, sim::ReplayPlayer& player) : app_(app), player_(player) {}
    // Until the window closes. Returns the process exit code (2 when the run went another way).
    int Run();

    // Exposed for tests: what a key does.
    bool OnEvent(const SDL_Event& e);
    double speed() const;
    bool paused() const { return paused_; }
    bool freeCamera() const { return freeCam_.has_value(); }
    // Recorded frames to play for `wallSeconds` of real time at the current speed.
    int FramesDue(double wallSeconds);

   private:
    void ApplyCamera(SceneSnapshot& scene);
    void MoveCamera(double wallSeconds);

    App& app_;
    sim::ReplayPlayer& player_;
    bool paused_ = false;
    int speedIndex_ = 2;  // into kSpeeds
    bool stepOnce_ = false;
    double owed_ = 0;     // recorded seconds due but not yet played
    bool quit_ = false;
    std::string failure_;
    struct FreeCam {
        Vec3 eye{0, 0, 0};
        float yaw = 0, pitch = 0;  // degrees
    };
    std::optional<FreeCam> freeCam_;
    std::optional<CameraView> lastView_;  // the game's camera, where the free one starts
    bool dragging_ = false;
};

}  // namespace tg::desktop
