// The desktop game: one SDL2 window with a GL 3.3 core context, the game host, the renderer, the
// UI and ad overlays drawn with Dear ImGui, input and sound. `taxigame` runs it interactively; the
// `--script` runner and the render benchmark drive it frame by frame.
//
// One frame (Frame): window and input events -> the taxi's drive inputs -> one game tick (the host's
// real-time loop: no game frame while a full-screen ad is up or the app is in the background) ->
// sound -> drawing (3D view, minimap, game UI, ads, touch buttons, debug overlay) -> swap.
#pragma once
#include "frontend/desktop/AdsOverlay.h"
#include "frontend/desktop/Input.h"
#include "frontend/desktop/LayoutCheck.h"
#include "frontend/desktop/Pointer.h"
#include "frontend/desktop/QualityChoice.h"
#include "frontend/desktop/Renderer.h"
#include "frontend/desktop/SceneView.h"
#include "frontend/desktop/Sound.h"
#include "frontend/desktop/UiDraw.h"
#include "frontend/desktop/UiLayout.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace tg::sim {
class GameHost;
}

namespace tg::desktop {

struct AppOptions {
    int width = 1280, height = 720;  // window size in screen points
    bool fullscreen = false;
    bool vsync = true;
    int fpsCap = 0;                  // frames per second, 0: none (vsync alone)
    bool pauseOnFocusLoss = true;    // losing focus pauses the level (as its pause button)
    bool backgroundOnMinimise = true;  // minimised or hidden is the app in the background
    bool touchControls = false;      // show the on-screen driving buttons from the start
    bool autoAccelerate = false;
    bool sound = true;
    bool debugOverlay = false;       // F3 toggles it
    SkyChoice sky = SkyChoice::Auto;
    std::optional<Quality> quality;  // none: picked from the first frames that show the city
    bool qualityFromCommandLine = false;  // the settings' quality choice leaves it alone
    // Saved game: empty means a memory store (scripts, the benchmark); otherwise this directory.
    std::optional<std::filesystem::path> dataDir;
    bool wallClock = true;           // analytics timestamps from the wall clock (false: the run's clock)
    uint64_t seed = 1;
    bool realDevice = true;          // device facts from this machine (memory); scripts use the defaults
    std::optional<std::filesystem::path> keyBindings;  // a controls file (see KeyBindings::Parse)
    bool drawWorld = true;    // false: the screens over a plain background (fast layout checks)
    bool checkLayout = false; // every drawn frame goes through the layout check (TakeFindings)
};

class App {
   public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Window, GL, ImGui, sound, then the game. False with a sentence for the player on failure.
    bool Start(std::string* error);
    sim::GameHost& host() { return *host_; }

    // Interactive loop until the window closes or the game quits. Returns the process exit code.
    int Run();
    // One frame; `dt` seconds of game time (nullopt: the wall-clock time since the last frame).
    void Frame(std::optional<double> dt = std::nullopt);
    // Draws the current state into the back buffer without advancing the game, then shows it.
    void Redraw();
    // Draws the current state and writes it as a PNG. False with the reason on failure.
    bool Screenshot(const std::filesystem::path& file, std::string* error);
    // Scripts: while set, every tick of the host (the scenario interpreter ticks it itself) also
    // handles window events and draws.
    void SetDrawOnTicks(bool on) { drawOnTicks_ = on; }
    bool quitRequested() const { return quit_; }

    // Scripts with a real pointer: a left click at the centre of the button as drawn, or a drag of
    // the slider's knob to `value`, pushed as SDL mouse events and handled as a player's. Nullopt
    // when it went to the control; otherwise what the pointer met instead (and nothing is clicked).
    std::optional<std::string> ClickButton(Button& button);
    std::optional<std::string> DragSlider(Slider& slider, float value);
    // Layout findings of the frames drawn since the last call, each distinct one once per run.
    std::vector<std::string> TakeFindings();
    // The scene's name and its open panels, as findings name a screen.
    std::string ScreenName() const;

    // The smoothed cost of a drawn frame, as the F3 overlay shows it (ms; 0 before the first).
    double frameMs() const { return frameMs_; }

    // What a mode on top of the game (a replay, a ghost) adds to each frame. `event` sees every
    // window event first and swallows it by returning true; `scene` may change the 3D view before
    // it is drawn; `overlay` draws over everything in window points.
    struct Hooks {
        std::function<bool(const SDL_Event&)> event;
        std::function<void(SceneSnapshot&)> scene;
        std::function<void(ImDrawList*, ImFont*, float w, float h, float scale)> overlay;
    };
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // A sentence for the player shown at the top for `seconds` of the run's clock.
    void ShowNotice(std::string text, double seconds);
    // Window events only (the caller ticks the game itself).
    void PumpEvents() { PollEvents(); }

    // Drawable size in pixels, for the benchmark.
    int drawableWidth() const { return fbW_; }
    int drawableHeight() const { return fbH_; }
    const Renderer::Stats& renderStats() const { return renderer_.stats(); }
    Renderer& renderer() { return renderer_; }
    const SceneSnapshot& lastScene() const { return scene_; }

   private:
    bool InitWindow(std::string* error);
    void InitFonts();
    bool PollEvents();  // whether any event came in
    // The driving buttons, laid out, while they are shown (null otherwise).
    TouchControls* VisibleTouchControls();
    PointerRouter::Context Pointers();
    // A finger that multi-touch being off made the game ignore (forgotten once lifted).
    bool Ignored(int64_t finger, bool lifted);
    void SetFocus(bool focused);
    void SetBackground(bool background);
    void ApplyInput();
    void DrawFrame();  // into the back buffer
    void FollowQualityChoice();
    void Present();    // swaps, and finishes the frame where the swap alone would not
    void DrawMinimapOverlay(struct ImDrawList* dl);
    void DrawTouchControls(struct ImDrawList* dl);
    void DrawDebug();
    void ToggleFullscreen();
    void UpdateSizes();
    void CheckFrameLayout();
    void NoteFrameTime(uint64_t start);
    // Where a control is drawn (its rectangle and its index in `scene`), or why a pointer cannot reach it.
    std::optional<std::string> DrawnRect(const Component& control, LayoutScene& scene, int* index, Rect* rect);
    void PushMouse(Uint32 type, int x, int y);

    AppOptions options_;
    Hooks hooks_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool sdlVideo_ = false;
    bool finishFrames_ = false;
    bool imgui_ = false;
    ImFont* uiFont_ = nullptr;
    ImFont* smallFont_ = nullptr;
    std::unique_ptr<sim::GameHost> host_;
    Renderer renderer_;
    std::optional<QualityChoice> qualityChoice_;  // from Start on
    bool rendererReady_ = false;
    Sound sound_;
    bool soundOpen_ = false;
    Controls controls_;
    TouchControls touch_;
    bool touchSeen_ = false;
    AdsOverlay ads_;
    SceneSnapshot scene_;
    UiFrame ui_;
    float winW_ = 1280, winH_ = 720;
    int fbW_ = 1280, fbH_ = 720;
    PointerRouter pointer_;
    int fingersDown_ = 0;
    std::vector<int64_t> ignoredFingers_;  // fingers beyond the first while multi-touch is off
    int vibrationsSeen_ = 0;
    bool quit_ = false;
    bool drawOnTicks_ = false;
    bool inTick_ = false;
    bool debug_ = false;
    uint64_t lastCounter_ = 0;
    double frameMs_ = 0;   // smoothed
    float taxiSpeed_ = 0;
    bool driving_ = false;  // the player's inputs were not all idle last frame
    bool haveTaxi_ = false;
    std::optional<Rect> minimapRect_;
    std::string shareNotice_;  // what the last share did, shown for a few seconds
    double shareNoticeUntil_ = 0;  // run clock, s
    LayoutReport layoutReport_;
    std::vector<std::string> findings_;  // not yet taken
    bool clickLanded_ = false;  // the last mouse release clicked a game button
    bool background_ = false;  // minimised or hidden
    static constexpr double kUiOnlyPresentEvery = 0.5;  // wall-clock s between pictures without the 3D world
    double nextPresent_ = 0;
    std::string notice_;
    double noticeUntil_ = 0;  // run clock, s
};

}  // namespace tg::desktop
