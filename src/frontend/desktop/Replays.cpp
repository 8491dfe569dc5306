/*
 * Names and prunes the recordings of runs, and plays one back on the app's window. Run installs
 * hooks on the app and then loops: measure the real time passed, pump events into OnEvent, move
 * the free camera, step the player as often as FramesDue says, redraw. OnEvent only changes flags,
 * the speed index and the free camera, and the rest of the loop acts on them. ApplyCamera is the
 * scene hook: it remembers the game's view and puts the free camera in its place. A failed step
 * ends playback but not the loop, so the last state stays on view until the user leaves.
 */
#include "frontend/desktop/Replays.h"

#include "frontend/desktop/App.h"
#include "frontend/desktop/UiDraw.h"
#include "frontend/headless/Replay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

#include <fmt/format.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <vector>

namespace tg::desktop {
namespace {

// Slowest to fastest, because OnEvent moves the index one place at a time. Index 2 is x1, which is
// where speedIndex_ starts.
constexpr std::array<double, 6> kSpeeds{0.25, 0.5, 1, 2, 4, 8};
constexpr int kMaxFramesPerDraw = 240;  // x8 at 30 frames a second still keeps up

}  // namespace

std::filesystem::path ReplaysDir() {
    std::filesystem::path state = StateDir();
    // An empty state folder is passed on as it is: joining it would give a relative "replays"
    // under the working directory.
    return state.empty() ? state : state / "replays";
}

std::filesystem::path NewRunRecording(const std::filesystem::path& dir, size_t keep) {
    std::error_code ec;
    // Errors go into ec and are not reported. If the folder cannot be opened, the iterator below
    // starts at its end, nothing is pruned and a name is still returned.
    std::filesystem::create_directories(dir, ec);
    std::vector<std::filesystem::path> old;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".tgr" && e.path().filename().string().rfind("run-", 0) == 0) old.push_back(e.path());
    // The names sort by time.
    std::sort(old.begin(), old.end());
    // The +1 leaves room for the recording about to be made: with keep at 10 and 12 old files,
    // three go and nine stay. An entry leaves the list even if its file could not be removed, so
    // the loop ends.
    while (!old.empty() && old.size() + 1 > keep) {
        std::filesystem::remove(old.front(), ec);
        old.erase(old.begin());
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    // Year first and zero-padded fields make the order of names the order of time, which the sort
    // above needs. The process id tells apart two runs started in the same second.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return dir / fmt::format("run-{}-{}.tgr", stamp, getpid());
}

double ReplayViewer::speed() const { return kSpeeds[static_cast<size_t>(speedIndex_)]; }

// Turns real time into whole recorded frames and carries the rest in owed_. At x2 with frames of
// 0.02 s, 0.016 s of real time owes 0.032 s: one frame is due and 0.012 s waits for the next call.
// It only looks ahead from the player's position, so the caller has to step the frames it returns.
int ReplayViewer::FramesDue(double wall) {
    if (paused_) {
        // Dropping the remainder makes play resume from nothing owed. A single step gives 1 even
        // at the end of the recording, which is why Run also asks done().
        owed_ = 0;
        if (!stepOnce_) return 0;
        stepOnce_ = false;
        return 1;
    }
    // A stall counts as a tenth of a second at most, so a two-second hang at x8 owes 0.8 recorded
    // seconds, not 16.
    owed_ += std::clamp(wall, 0.0, 0.1) * speed();
    int n = 0;
    size_t at = player_.next();
    while (at < player_.size() && n < kMaxFramesPerDraw) {
        const double dt = player_.frameDt(at);
        if (dt > owed_) break;
        owed_ -= dt;
        ++n, ++at;
    }
    if (n == kMaxFramesPerDraw) owed_ = 0;  // cannot keep up: slow down rather than pile up
    return n;
}

bool ReplayViewer::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_SPACE) paused_ = !paused_;
            else if (k == SDLK_RIGHTBRACKET || k == SDLK_PLUS || k == SDLK_EQUALS || k == SDLK_KP_PLUS)
                speedIndex_ = std::min(speedIndex_ + 1, static_cast<int>(kSpeeds.size()) - 1);
            else if (k == SDLK_LEFTBRACKET || k == SDLK_MINUS || k == SDLK_KP_MINUS) speedIndex_ = std::max(speedIndex_ - 1, 0);
            else if (k == SDLK_PERIOD && paused_) stepOnce_ = true;
            else if (k == SDLK_c) {
                if (freeCam_) freeCam_.reset();
                else {
                    FreeCam c;
                    if (lastView_) {
                        c.eye = lastView_->eye;
                        // The forward vector gives back the angles: (1, 0, 0) is yaw 90, and a y
                        // of -0.5 is pitch 30, so positive pitch looks down. The clamp keeps a
                        // rounding error just past 1 from making asin return NaN. Any roll is
                        // lost.
                        const Vec3 f = lastView_->rotation * Vec3(0, 0, 1);
                        c.yaw = glm::degrees(std::atan2(f.x, f.z));
                        c.pitch = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
                    }
                    freeCam_ = c;
                }
            } else if (k == SDLK_ESCAPE) {
                // The first Esc gives the view back to the game's camera, the next one leaves; the
                // overlay's hint follows the same test.
                if (freeCam_) freeCam_.reset();
                else quit_ = true;
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            dragging_ = e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT;
            return true;
        case SDL_MOUSEBUTTONUP: dragging_ = false; return true;
        case SDL_MOUSEMOTION:
            if (dragging_ && freeCam_) {
                freeCam_->yaw += static_cast<float>(e.motion.xrel) * 0.25f;
                // A quarter of a degree per pixel, so a drag of 100 pixels turns 25 degrees. Pitch
                // stops short of straight up and down.
                freeCam_->pitch = std::clamp(freeCam_->pitch + static_cast<float>(e.motion.yrel) * 0.25f, -89.0f, 89.0f);
            }
            return true;
        case SDL_KEYUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return true;  // the recorded hands play, not these
        case SDL_WINDOWEVENT:
            // Focus changes are the viewer's, not the recorded game's.
            return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   e.window.event == SDL_WINDOWEVENT_MINIMIZED;
        default: return false;
    }
}

// Reads which keys are held rather than key events, so it has to run after PumpEvents has
// refreshed SDL's key state. It uses real time and so works while the replay is paused.
void ReplayViewer::MoveCamera(double wall) {
    if (!freeCam_) return;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const float step = static_cast<float>(std::clamp(wall, 0.0, 0.1)) * (keys[SDL_SCANCODE_LSHIFT] ? 60.0f : 20.0f);  // m/s
    const Quat q = FromEulerDeg(Vec3(freeCam_->pitch, freeCam_->yaw, 0));
    const Vec3 fwd = q * Vec3(0, 0, 1), right = q * Vec3(1, 0, 0);
    Vec3 move(0);
    if (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) move += fwd;
    if (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) move -= fwd;
    if (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) move += right;
    if (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) move -= right;
    // E and Q follow the world's vertical whatever the pitch; the other keys follow the camera's
    // own axes.
    if (keys[SDL_SCANCODE_E]) move.y += 1;
    if (keys[SDL_SCANCODE_Q]) move.y -= 1;
    freeCam_->eye += move * step;
}

void ReplayViewer::ApplyCamera(SceneSnapshot& scene) {
    // Taken before the free camera overwrites scene.main, or the free camera would later start
    // from its own old view. A scene without a main camera keeps the last one known.
    if (scene.main) lastView_ = scene.main;
    if (!freeCam_) return;
    CameraView v = scene.main.value_or(CameraView{});
    v.eye = freeCam_->eye;
    v.rotation = FromEulerDeg(Vec3(freeCam_->pitch, freeCam_->yaw, 0));
    v.orthographic = false;
    // The free camera may look from far off, so the far plane is raised to at least 1500: 1000
    // becomes 1500, 2000 stays.
    v.farClip = std::max(v.farClip, 1500.0f);
    scene.main = v;
}

int ReplayViewer::Run() {
    App::Hooks hooks;
    hooks.event = [this](const SDL_Event& e) { return OnEvent(e); };
    hooks.scene = [this](SceneSnapshot& s) { ApplyCamera(s); };
    hooks.overlay = [this](ImDrawList* dl, ImFont* font, float w, float, float scale) {
        // A failure hides the end, the end hides a pause, and the speed shows only when none of
        // these holds.
        std::string state = failure_.empty() ? (player_.done() ? "the end" : paused_ ? "paused" : fmt::format("x{}", speed()))
                                              : "stopped: " + failure_;
        std::string text = fmt::format("REPLAY  frame {} / {}  {}\nSpace pause  [ ] speed  . step  C free camera  Esc {}",
                                       player_.next(), player_.size(), state, freeCam_ ? "game camera" : "quit");
        Rect r{w * 0.5f - 330 * scale, 8 * scale, 660 * scale, 52 * scale};
        dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(10, 14, 24, 200), 8 * scale);
        DrawTextBlock(dl, font, 17 * scale, r, text, IM_COL32(255, 255, 255, 255), TextAlign::Centre, false);
    };
    app_.SetHooks(std::move(hooks));
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quit_ && !app_.quitRequested()) {
        const uint64_t now = SDL_GetPerformanceCounter();
        const double wall = static_cast<double>(now - last) / freq;
        last = now;
        app_.PumpEvents();
        MoveCamera(wall);
        if (failure_.empty()) {
            for (int n = FramesDue(wall); n > 0 && !player_.done(); --n) {
                std::string why;
                if (!player_.Step(&why)) {
                    failure_ = why;
                    log::Warn("replay: the run went another way at {}", why);
                    break;
                }
            }
        }
        app_.Redraw();
    }
    // The hooks hold `this`, so they are taken off before the viewer can go away while the app
    // lives on.
    app_.SetHooks({});
    return failure_.empty() ? 0 : 2;
}

}  // namespace tg::desktop
