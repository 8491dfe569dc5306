// The desktop game's window and frame.
//
// Index
//   start-up ...... window, GL context, ImGui, fonts, the game host
//   events ........ window, keyboard, gamepad, mouse and touch
//   pointer ....... routing to ads, touch buttons, the game's buttons and sliders, camera drags
//   frame ......... input, tick, sound, drawing
//   drawing ....... 3D view, minimap, UI, overlays, debug window
#include "frontend/desktop/App.h"

#include "frontend/desktop/Gl.h"
#include "frontend/desktop/LayoutCheck.h"
#include "frontend/desktop/Screenshot.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Taxi.h"
#include "platform/adsdk/Sdk.h"
#include "platform/engine/AndroidIntent.h"
#include "platform/engine/Device.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/InputTap.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"
#include "platform/physics/VehicleController.h"
#include "state/Keys.h"

#include <SDL_syswm.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace tg::desktop {
namespace {

// The open gamepad handles, shared by the code that opens and closes pads on device events, the
// rumble in ApplyInput and the destructor. It is a function-local static, so the list outlives an
// App and must be emptied when its handles are closed.
std::vector<SDL_GameController*>& Pads() {
    static std::vector<SDL_GameController*> pads;
    return pads;
}

// Returns the first candidate that exists, in the order pushed, or an empty path when there is
// none. The error_code form of exists() turns an unreadable directory into "not here" instead of
// an exception.
std::filesystem::path FindDataFile(const std::string& name) {
    std::vector<std::filesystem::path> candidates;
    // The source tree's data/ (next to content/) in development builds, then an installed copy.
#ifdef TG_SOURCE_CONTENT_DIR
    candidates.push_back(std::filesystem::path(TG_SOURCE_CONTENT_DIR).parent_path() / "data" / "icons" / "hicolor" / "256x256" / "apps" / name);
#endif
    // SDL allocates this string, so it is freed as soon as the path has been copied. A null result
    // just leaves out the installed locations.
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path exe(base);
        SDL_free(base);
        candidates.push_back(exe / ".." / "share" / "icons" / "hicolor" / "256x256" / "apps" / name);
        candidates.push_back(exe / ".." / "share" / "taxigame" / name);
    }
    for (auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) return c;
    }
    return {};
}

void SetIcon(SDL_Window* window) {
    std::filesystem::path icon = FindDataFile("taxigame.png");
    if (icon.empty()) return;
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is why the surface
    // below can count on 32 bits a pixel and rows of 4 * w bytes.
    unsigned char* px = stbi_load(icon.string().c_str(), &w, &h, &n, 4);
    if (!px) return;
    // The surface borrows px instead of copying it, so the pixels may be freed only after the
    // surface. SDL keeps its own copy of the icon.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px, w, h, 32, 4 * w, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }
    stbi_image_free(px);
}

void OpenUrl(const std::string& url) {
    // Device::OpenURL has already refused anything but plain http(s); SDL starts the browser
    // (xdg-open) without a shell.
    if (SDL_OpenURL(url.c_str()) != 0) log::Warn("could not open the browser: {}", SDL_GetError());
}

ImU32 Col(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

// The size the window really has on an X server. Fullscreen without a window manager leaves the
// window as it was while SDL reports the screen's size.
bool RealWindowSize(SDL_Window* window, int* w, int* h) {
#if defined(TG_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // On a display system other than X11 this returns false before w and h are written, and the
    // caller keeps SDL's sizes.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    *w = a.width, *h = a.height;
    return a.width > 0 && a.height > 0;
#else
    (void)window, (void)w, (void)h;
    return false;
#endif
}

}  // namespace

// =============================================================================================
// start-up
// =============================================================================================

App::App(AppOptions options) : options_(std::move(options)) { debug_ = options_.debugOverlay; }

// Also runs after a Start that failed half way, so most steps ask a flag or a pointer whether
// their part was set up. The renderer and ImGui go while the GL context still exists, then the
// context, the window and SDL itself.
App::~App() {
    android::SetActivityHandler(nullptr);  // it points at this window
    // The game first: its teardown may still talk to the store and the services.
    host_.reset();
    if (soundOpen_) sound_.Close();
    renderer_.Shutdown();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    for (SDL_GameController* p : Pads()) SDL_GameControllerClose(p);
    // The list is static: without this, closed handles would still be in it after the App is gone.
    Pads().clear();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlVideo_) SDL_Quit();
}

// Creates SDL's video, the window and the GL context. On failure it fills *error and returns at
// once, leaving whatever exists already to the destructor.
bool App::InitWindow(std::string* error) {
    // Touches are handled as touches; SDL must not also turn them into mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction: a mouse must not also arrive as a finger, or one click would reach
    // pointer_ twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = fmt::format("cannot open a window: {}", SDL_GetError());
        return false;
    }
    // Set straight after SDL_Init succeeds, so that the destructor calls SDL_Quit even when the
    // window or the context fails next.
    sdlVideo_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log::Info("no gamepad support: {}", SDL_GetError());
    // These attributes apply to windows and contexts made afterwards, so they must come before
    // SDL_CreateWindow. Version 3.3 core is what the "#version 330 core" given to ImGui needs.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed the framebuffer may have more pixels than the window has points. Hence
    // the two sizes kept everywhere: winW_ and winH_ in points for layout and input, fbW_ and fbH_
    // in pixels for GL.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Taxi Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
    if (!window_) {
        *error = fmt::format("cannot open a window: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 480, 270);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        *error = fmt::format("OpenGL 3.3 is not available: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // SDL's "offscreen" driver has no window to swap to; Present then waits for GL to finish each
    // frame.
    if (const char* driver = SDL_GetCurrentVideoDriver()) finishFrames_ = std::string_view(driver) == "offscreen";
    if (SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0) != 0 && options_.vsync) log::Info("vsync unavailable: {}", SDL_GetError());
    SetIcon(window_);
    // InitFonts divides fbW_ by winW_ to choose its pixel sizes, so both must be known before
    // Start gets there.
    UpdateSizes();
    log::Info("OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Glyphs are rasterised at framebuffer resolution and scaled back to points by FontGlobalScale.
// With 2560 pixels across 1280 points px is 2: the small font is built at 30 pixels and shown at a
// scale of 0.5, which is 15 points, but sharp.
void App::InitFonts() {
    ImGuiIO& io = ImGui::GetIO();
    const float px = std::max(1.0f, static_cast<float>(fbW_) / std::max(1.0f, winW_));
    const char* files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
    // The first file that yields both sizes ends the search. The small font is added before the UI
    // font on purpose: the icon merge further down goes into the font added last.
    for (const char* f : files) {
        std::error_code ec;
        if (!std::filesystem::exists(f, ec)) continue;
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        smallFont_ = io.Fonts->AddFontFromFileTTF(f, 15.0f * px, &cfg);
        uiFont_ = io.Fonts->AddFontFromFileTTF(f, 48.0f * px, &cfg);
        if (smallFont_ && uiFont_) break;
    }
    if (!smallFont_ || !uiFont_) {
        // The built-in bitmap font: blocky when large, but always there.
        io.Fonts->Clear();
        // Clear() has just dropped every font loaded so far, so both pointers must be set again
        // here; an old one would dangle.
        smallFont_ = uiFont_ = io.Fonts->AddFontDefault();
    }
    // The screens' icons, merged into the UI font (Debian's fonts-fork-awesome).
    for (const char* f : {"/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf",
                          "/usr/share/fonts-fork-awesome/fonts/forkawesome-webfont.ttf"}) {
        std::error_code ec;
        if (!std::filesystem::exists(f, ec)) continue;
        ImFontConfig cfg;
        // MergeMode adds the glyphs to the most recently added font, which is uiFont_ here, or the
        // built-in font that stands for both. Adding another font in between would send the icons
        // there.
        cfg.MergeMode = true;
        cfg.PixelSnapH = true;
        cfg.GlyphMinAdvanceX = 48.0f * px;
        const bool loaded = io.Fonts->AddFontFromFileTTF(f, 48.0f * px, &cfg, IconGlyphRange()) != nullptr;
        // A file that exists but does not load reports false, and the loop goes on to the second
        // path, whose result then replaces it.
        SetIconFontLoaded(loaded);
        if (loaded) break;
    }
    io.FontDefault = smallFont_;
    io.FontGlobalScale = 1.0f / px;
    // Only as tall as the glyphs need: the atlas is held in memory twice (here and by GL).
    io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
}

// Brings everything up in order of dependence: window and GL, ImGui and fonts, renderer, sound,
// game host, this machine's device facts, key bindings, and last the tick observer, which uses all
// of them. A false return leaves the reason in *error; passing null for it is allowed.
bool App::Start(std::string* error) {
    std::string dummy;
    if (!error) error = &dummy;
    if (!InitWindow(error)) return false;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the debug window keeps no layout file
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Set only after both backends are up, because the destructor shuts down both when it sees
    // this flag, and PollEvents starts feeding them events.
    imgui_ = true;
    InitFonts();

    std::string why;
    if (!renderer_.Init(&why)) {
        *error = fmt::format("the renderer cannot start: {}", why);
        return false;
    }
    rendererReady_ = true;
    if (options_.quality) renderer_.SetQuality(*options_.quality);
    else renderer_.PickQualityAutomatically();
    // Starts from the same choice as the renderer just got, so that FollowQualityChoice can tell a
    // later pick in the settings from the one made at start-up.
    qualityChoice_.emplace(options_.quality, options_.qualityFromCommandLine);

    // A sound device that will not open does not stop the game: soundOpen_ stays false and every
    // later use of sound_ checks it.
    if (options_.sound) soundOpen_ = sound_.Open();

    sim::GameHost::Options ho;
    ho.seed = options_.seed;
    ho.dataDir = options_.dataDir;
    ho.runClock = !options_.wallClock;
    host_ = std::make_unique<sim::GameHost>(ho);
    if (!host_->Install(&why)) {
        *error = fmt::format("the game cannot start: {}", why);
        return false;
    }
    // Install reset the device facts; the desktop's are this machine's.
    if (options_.realDevice) {
        Device::State().systemMemoryMB = std::max(1, SDL_GetSystemRAM());
        Device::State().urlOpener = &OpenUrl;  // a script never starts a browser
        // The share sheet of a phone: here the shared text goes to the clipboard, and a note says so.
        android::SetActivityHandler([this](const android::Intent& intent) {
            // A chooser intent wraps the one that carries the text. When there is a target, the
            // text is read from it, otherwise from the intent itself.
            const android::Intent& shared = intent.target() ? *intent.target() : intent;
            const std::string text = shared.extra(android::Intent::GetStatic("EXTRA_TEXT"));
            if (SDL_SetClipboardText(text.c_str()) == 0) shareNotice_ = "Share: the message is on the clipboard";
            else shareNotice_ = fmt::format("Share: the clipboard is not available ({})", SDL_GetError());
            // Shown for four seconds of the host's real time; DrawFrame compares against the same
            // clock.
            shareNoticeUntil_ = host_ ? host_->realNow() + 4.0 : 0.0;
        });
    }

    if (options_.keyBindings) {
        std::string unreadable;
        // A file that cannot be read leaves controls_ as it was. One that can be read replaces the
        // bindings even if some entries had problems, which are only logged.
        if (auto text = ReadRegularFile(*options_.keyBindings, file_limits::kKeyBindings, &unreadable)) {
            std::vector<std::string> problems;
            controls_ = Controls(KeyBindings::Parse(*text, &problems));
            for (auto& p : problems) log::Warn("{}: {}", options_.keyBindings->string(), p);
        } else {
            log::Warn("{}: not used ({}); the default keys apply", options_.keyBindings->string(), unreadable);
        }
    }

    // Scripts tick the host themselves; each tick then also draws.
    host_->SetTickObserver([this](bool) {
        // A closed window lets the script finish without it.
        if (!drawOnTicks_ || inTick_ || quit_) return;
        // Stops a tick made from inside this callback from drawing and polling a second time
        // within the first. It is cleared on the last line, so an early return added in between
        // would end drawing for good.
        inTick_ = true;
        const uint64_t start = SDL_GetPerformanceCounter();
        const bool events = PollEvents();
        ApplyInput();
        if (soundOpen_) sound_.Update(host_->world(), taxiSpeed_, haveTaxi_, Time::timeScale() > 0, host_->inBackground());
        // Screens alone are cheap to lay out and check but not to rasterise in software: they are
        // checked every frame and shown a few times a second of wall time, which a script outruns
        // by far (a run of minutes of game time passes in seconds).
        const double wall = static_cast<double>(start) / static_cast<double>(SDL_GetPerformanceFrequency());
        // With the world drawn, every tick is presented. Without it a tick is presented only once
        // the wall clock passes nextPresent_; the ticks in between take the branch below and just
        // keep the layout current.
        if (options_.drawWorld || wall >= nextPresent_) {
            DrawFrame();
            Present();
            nextPresent_ = wall + kUiOnlyPresentEvery;
        } else {
            // The events' layout still holds when none came in and the window kept its size.
            const float w = winW_, h = winH_;
            // The old size was copied just before, because UpdateSizes overwrites winW_ and winH_
            // and the comparison needs both.
            UpdateSizes();
            if (events || w != winW_ || h != winH_) {
                LayoutUi(host_->world(), winW_, winH_, ui_);
                ads_.Layout(adsdk::Network(), winW_, winH_);
            }
            // Only needed in this branch, as DrawFrame makes the same check itself.
            if (options_.checkLayout) CheckFrameLayout();
        }
        NoteFrameTime(start);
        inTick_ = false;
    });
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

// Refreshes the window's size in points and the framebuffer's in pixels. Each is held at 1 or
// more, so the divisions by them elsewhere cannot meet a zero.
void App::UpdateSizes() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    w = std::max(1, w), h = std::max(1, h);
    SDL_GL_GetDrawableSize(window_, &fbW_, &fbH_);
    fbW_ = std::max(1, fbW_);
    fbH_ = std::max(1, fbH_);
    int realW = 0, realH = 0;
    // Asks the X server only in fullscreen and corrects only on a mismatch. If SDL says 1920
    // points and 3840 pixels but the window is really 1280 wide, fbW_ becomes 3840 * 1280 / 1920 =
    // 2560 and the two pixels per point are kept.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) && RealWindowSize(window_, &realW, &realH) && (realW != w || realH != h)) {
        // Pixels per point stay as SDL has them; points follow the window the server really gave.
        fbW_ = std::max(1, static_cast<int>(std::lround(static_cast<double>(fbW_) * realW / w)));
        fbH_ = std::max(1, static_cast<int>(std::lround(static_cast<double>(fbH_) * realH / h)));
        w = realW, h = realH;
    }
    winW_ = static_cast<float>(w);
    winH_ = static_cast<float>(h);
}

// The sizes are read again at once because further events of the same pass may lay out the UI or
// scale finger positions with them.
void App::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateSizes();
}

// =============================================================================================
// events
// =============================================================================================

void App::SetFocus(bool focused) {
    // The input listener, when one is active, hears of the change before the world acts on it.
    if (input::Listener* l = input::Active()) l->Focused(focused);
    host_->world().SetApplicationFocus(focused);
    if (!focused) {
        // Keys released while away never arrive: drop what is held.
        controls_.ReleaseAll();
        touch_.Clear();
        pointer_.Cancel();
        // A desktop window losing focus is not the app leaving the foreground: the level pauses
        // as its pause button would, and the game waits there for the player.
        if (options_.pauseOnFocusLoss) {
            // Laid out first because the focus change may have altered the scene and PressPause
            // works on the nodes in ui_. When the press did something the screen has changed, so
            // ui_ is built once more.
            LayoutUi(host_->world(), winW_, winH_, ui_);
            if (PressPause(ui_)) LayoutUi(host_->world(), winW_, winH_, ui_);
        }
    }
}

void App::SetBackground(bool background) {
    // Minimised or hidden: the app is in the background (its pause and resume events, the
    // app-open ad on return), as a phone app sent home.
    if (background == background_) return;
    // Followed even when the option below is off. Minimising can bring both a MINIMIZED and a
    // HIDDEN event; comparing with this flag makes the pair count as one change.
    background_ = background;
    if (options_.backgroundOnMinimise) host_->SetAppPaused(background);
}

// Drains SDL's queue. Each event goes to ImGui, then to the hook, then to the game's own handling.
// The result tells the tick observer whether the layout may have changed, and it is true even for
// events the hook took.
bool App::PollEvents() {
    bool any = false;
    // Components may have gone since the last layout: hit tests need today's pointers.
    LayoutUi(host_->world(), winW_, winH_, ui_);
    ads_.Layout(adsdk::Network(), winW_, winH_);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        any = true;
        if (imgui_) ImGui_ImplSDL2_ProcessEvent(&e);
        // A hook that returns true keeps the event from the game. ImGui has seen it by then.
        if (hooks_.event && hooks_.event(e)) continue;
        // The debug window takes input from the game only while it is open: the mouse when ImGui
        // wants it, the keys when a text field is being edited.
        const bool debugMouse = debug_ && imgui_ && ImGui::GetIO().WantCaptureMouse;
        const bool debugKeys = debug_ && imgui_ && ImGui::GetIO().WantTextInput;
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: SetBackground(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        // SHOWN and EXPOSED can come while the window is still minimised or
                        // hidden, so the window's flags decide, not the event.
                        if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) SetBackground(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateSizes(); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (debugKeys) break;
                const bool down = e.type == SDL_KEYDOWN;
                // Auto-repeat is left out so that holding F11 or F3 toggles once and does not
                // flicker. These keys break before controls_ sees them, so they cannot also act as
                // bound game keys; Enter without Alt passes through.
                if (down && !e.key.repeat) {
                    SDL_Scancode sc = e.key.keysym.scancode;
                    if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                        ToggleFullscreen();
                        break;
                    }
                    if (sc == SDL_SCANCODE_F3) {
                        debug_ = !debug_;
                        break;
                    }
                }
                Action fired{};
                // A true result is the sign that `fired` was filled in. Pausing may swap the whole
                // screen, and later events in this loop hit-test against ui_, hence the fresh
                // layout.
                if (controls_.OnEvent(e, &fired)) {
                    if (fired == Action::Pause) PressPauseOrResume(ui_);
                    else if (fired == Action::Horn && soundOpen_) sound_.Play(Cue::Horn, 0.8f);
                    LayoutUi(host_->world(), winW_, winH_, ui_);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // A pad has to be opened before it sends button and axis events. In this event
                // `which` is a device index, while in the removal event it is an instance id, so
                // the two cannot be compared with each other.
                if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) Pads().push_back(p);
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto& pads = Pads();
                for (auto it = pads.begin(); it != pads.end(); ++it) {
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                        SDL_GameControllerClose(*it);
                        pads.erase(it);
                        break;
                    }
                }
                // A button held on the pad as it went away will never send its release. Held keys
                // are dropped as well and must be pressed again.
                controls_.ReleaseAll();
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                Action fired{};
                if (controls_.OnEvent(e, &fired)) {
                    if (fired == Action::Pause) PressPauseOrResume(ui_);
                    else if (fired == Action::Horn && soundOpen_) sound_.Play(Cue::Horn, 0.8f);
                    LayoutUi(host_->world(), winW_, winH_, ui_);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                // Events marked as coming from a touch are skipped, since the finger events below
                // already carry them. Only the left button presses.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || debugMouse) break;
                pointer_.Down(Pointers(), static_cast<float>(e.button.x), static_cast<float>(e.button.y), kMouse);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer_.Move(Pointers(), static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                              static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel), kMouse);
                break;
            case SDL_MOUSEBUTTONUP:
                // Unlike the press, the release does not look at debugMouse: a press that began in
                // the game must end even when the button comes up over the debug window.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (pointer_.Up(Pointers(), static_cast<float>(e.button.x), static_cast<float>(e.button.y), kMouse)) {
                    // ClickButton clears this before its synthetic click and reads it afterwards
                    // to learn whether a press and release came to anything.
                    clickLanded_ = true;
                    LayoutUi(host_->world(), winW_, winH_, ui_);
                }
                break;
            case SDL_FINGERDOWN:
                touchSeen_ = true;
                // With multi-touch off (the game's switch) only the first finger counts.
                if (!Device::State().multiTouch && fingersDown_ > 0) {
                    // The id is remembered so that this finger's moves and its lift are dropped
                    // too. With finger A down and B ignored, lifting B removes its id and leaves
                    // fingersDown_ at 1, still counting A.
                    ignoredFingers_.push_back(static_cast<int64_t>(e.tfinger.fingerId));
                    break;
                }
                ++fingersDown_;
                // SDL gives finger positions as fractions of the window: 0.5 across 1280 points is
                // 640, the same units the mouse events use.
                pointer_.Down(Pointers(), e.tfinger.x * winW_, e.tfinger.y * winH_, static_cast<int64_t>(e.tfinger.fingerId));
                break;
            case SDL_FINGERMOTION:
                if (Ignored(static_cast<int64_t>(e.tfinger.fingerId), false)) break;
                pointer_.Move(Pointers(), e.tfinger.x * winW_, e.tfinger.y * winH_, e.tfinger.dx * winW_, e.tfinger.dy * winH_,
                              static_cast<int64_t>(e.tfinger.fingerId));
                break;
            case SDL_FINGERUP:
                if (Ignored(static_cast<int64_t>(e.tfinger.fingerId), true)) break;
                // Held at zero, so a lift whose press was never counted cannot make the count
                // negative and upset the multi-touch test.
                fingersDown_ = std::max(0, fingersDown_ - 1);
                if (pointer_.Up(Pointers(), e.tfinger.x * winW_, e.tfinger.y * winH_, static_cast<int64_t>(e.tfinger.fingerId)))
                    LayoutUi(host_->world(), winW_, winH_, ui_);
                break;
            default: break;
        }
    }
    // The game's own request to quit ends in the same flag as closing the window, so both stop the
    // loop in the same way.
    if (Device::State().quitRequested) quit_ = true;
    return any;
}

// =============================================================================================
// pointer
// =============================================================================================

bool App::Ignored(int64_t finger, bool lifted) {
    // Tells whether a finger was turned away at its press. On a lift the id is forgotten, because
    // SDL may give it to a later finger that should count.
    auto it = std::find(ignoredFingers_.begin(), ignoredFingers_.end(), finger);
    if (it == ignoredFingers_.end()) return false;
    if (lifted) ignoredFingers_.erase(it);
    return true;
}

// Returns the touch buttons, freshly placed, or null when they should be neither drawn nor
// pressed. They need a taxi to drive, a touch seen or the option set, and the level's "Controls"
// node in the current ui_. The minimap's box is passed along as the area to avoid.
TouchControls* App::VisibleTouchControls() {
    const UiNode* pedals = FindNode(ui_, "Controls");  // the level's place for them, while driving
    if (!haveTaxi_ || !(touchSeen_ || options_.touchControls) || !pedals) return nullptr;
    const Rect* avoid = nullptr;
    if (const UiNode* map = FindNode(ui_, "Minimap")) avoid = &map->rect;
    touch_.Layout(winW_, winH_, &pedals->rect, avoid);
    return &touch_;
}

// Built anew for each pointer event, because an earlier event in the same pass may have rebuilt
// ui_ and the touch buttons are placed from it.
PointerRouter::Context App::Pointers() { return {ui_, ads_, adsdk::Network(), VisibleTouchControls()}; }

// =============================================================================================
// frame
// =============================================================================================

void App::ApplyInput() {
    // Runs after PollEvents and before the tick, so the step already sees this frame's input. The
    // touch state is handed over first, as Current() is what turns the held controls into one
    // drive command.
    controls_.SetTouch(touch_.Input());
    DriveInput d = controls_.Current(options_.autoAccelerate);
    VehicleController* car = DrivenCar(host_->world());
    haveTaxi_ = car != nullptr;
    taxiSpeed_ = car ? std::abs(car->speedKmh) : 0.0f;
    // Idle hands write nothing (once released): a script or the bot may be driving.
    if (car && (d.any() || driving_)) ApplyDrive(*car, d);
    // Remembers whether the last frame drove, which gives exactly one more write after letting go.
    // Pressed: written. Released: d.any() is false but driving_ is still true, so the neutral
    // input is written once. After that the car is left alone.
    driving_ = d.any();
    auto& dev = Device::State();
    // The phone's vibration: a short rumble of the gamepads.
    if (dev.vibrations != vibrationsSeen_) {
        // The game keeps a running count, so several vibrations since the last frame become a
        // single rumble of 250 ms.
        vibrationsSeen_ = dev.vibrations;
        for (SDL_GameController* p : Pads()) SDL_GameControllerRumble(p, 0x6000, 0xA000, 250);
    }
    if (options_.realDevice) {  // a script sets the pointer facts itself (`pointer`, `touches`)
        dev.touchCount = fingersDown_;
        // Only a press that drags the view holds it: a finger on a button does not turn the camera.
        dev.pointerDown = pointer_.dragging();
        // Where the pointer is, for rays into the view (the turntable's).
        int mx = 0, my = 0, ww = 0, wh = 0;
        // The half point added below aims at the middle of the point under the cursor: x = 640 in
        // a window of 1280 gives 640.5 / 1280, about 0.5004. A cursor outside the window is
        // clamped to its edge.
        SDL_GetMouseState(&mx, &my);
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            dev.pointerPlaced = true;
            dev.pointerX = std::clamp((static_cast<float>(mx) + 0.5f) / static_cast<float>(ww), 0.0f, 1.0f);
            dev.pointerY = std::clamp((static_cast<float>(my) + 0.5f) / static_cast<float>(wh), 0.0f, 1.0f);
        }
    }
    if (winW_ > 0 && winH_ > 0) dev.screenAspect = static_cast<float>(winW_) / static_cast<float>(winH_);
    if (dev.screenAwake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

// One frame of the interactive loop: events, input, tick, sound, drawing, then the wait for the
// frame cap. A given dt is used exactly as passed; otherwise the step comes from the wall clock.
void App::Frame(std::optional<double> dt) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // Time since the previous Frame began. A stall of 2.5 s is cut to a step of 0.1 s below, and
    // 0.01666667 s is rounded to 0.016667.
    double wall = static_cast<double>(start - lastCounter_) / freq;
    lastCounter_ = start;
    PollEvents();
    // A frame that saw the window close neither ticks nor draws; Run then leaves its loop.
    if (quit_) return;
    ApplyInput();
    // A long stall (a dragged window, a breakpoint) must not become one huge step.
    double step = dt ? *dt : std::clamp(wall, 0.0, 0.1);
    // Whole microseconds: a recording keeps such a step in three bytes instead of eight.
    if (!dt) step = std::round(step * 1e6) / 1e6;
    host_->Tick(step);
    if (soundOpen_) sound_.Update(host_->world(), taxiSpeed_, haveTaxi_, Time::timeScale() > 0, host_->inBackground());
    // Checked after the tick, so a minimised game still advances. Returning here also keeps the 30
    // ms nap out of the frame-time average.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) {
        SDL_Delay(30);  // nothing to show: keep the game ticking slowly, not the CPU busy
        return;
    }
    DrawFrame();
    Present();
    NoteFrameTime(start);
    // Zero or less means no cap. At 60 a frame may take 16.67 ms; after 10.2 ms of work 6.47 are
    // left, which the cast cuts to a 6 ms sleep, so the frame ends a little early, not late.
    if (options_.fpsCap > 0) {
        const double target = 1000.0 / options_.fpsCap;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / freq;
        if (spent < target) SDL_Delay(static_cast<Uint32>(target - spent));
    }
}

void App::NoteFrameTime(uint64_t start) {
    // What the frame really cost on this machine (the game's step may be a script's fixed one).
    const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    // A moving average whose first sample is taken as it is. After that each frame weighs a tenth:
    // an average of 10 ms followed by a frame of 30 ms gives 9 + 3 = 12.
    frameMs_ = frameMs_ <= 0 ? ms : frameMs_ * 0.9 + ms * 0.1;
}

// Replaces a notice still showing and restarts its time. Before the host exists its clock counts
// as zero.
void App::ShowNotice(std::string text, double seconds) {
    notice_ = std::move(text);
    noticeUntil_ = (host_ ? host_->realNow() : 0.0) + seconds;
}

// Shows the present state again without polling events or moving game time.
void App::Redraw() {
    DrawFrame();
    Present();
}

void App::Present() {
    SDL_GL_SwapWindow(window_);
    // Without a window the swap does not make the software rasteriser finish: frames would queue
    // up unbounded (memory grows by hundreds of MB) and timings would count work never done.
    if (finishFrames_) glFinish();
}

// Draws a fresh frame and reads it from the back buffer before Present, since the buffer's
// contents are undefined once swapped.
bool App::Screenshot(const std::filesystem::path& file, std::string* error) {
    DrawFrame();
    glFinish();
    // Four bytes a pixel: 1280 x 720 needs 3,686,400. The pack alignment of 1 below states that
    // rows follow each other without padding, which this size relies on.
    std::vector<unsigned char> px(static_cast<size_t>(fbW_) * static_cast<size_t>(fbH_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, fbW_, fbH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    Present();
    return WritePng(file, fbW_, fbH_, px, /*bottomUp=*/true, error);
}

int App::Run() {
    // Started again here, so that time spent between Start and Run does not become the first step.
    lastCounter_ = SDL_GetPerformanceCounter();
    while (!quit_) Frame();
    // The quit message goes out while the host and its world are still alive; the destructor tears
    // them down later.
    host_->world().BroadcastQuit();
    return 0;
}

// =============================================================================================
// script input and layout check
// =============================================================================================

std::string App::ScreenName() const {
    // Describes the screen for messages: the active scene and its larger panels, meaning objects
    // directly under a Canvas that cover at least a twentieth of the window. At 1280 x 720 that is
    // 46,080 square points, so a strip of 320 x 50 (16,000) is left out.
    std::string panels;
    const float big = 0.05f * winW_ * winH_;
    for (const UiNode& n : ui_.nodes) {
        const GameObject* parent = n.object->parent();
        if (!parent || !parent->GetComponent<Canvas>() || n.rect.w * n.rect.h < big) continue;
        panels += (panels.empty() ? "" : ", ") + n.object->name;
    }
    return fmt::format("screen \"{}\" (panels: {})", host_->world().activeSceneName(), panels.empty() ? "none" : panels);
}

// Checks ui_ and ads_ as they stand, so both must have been laid out for the current frame. What
// the report passes on gathers in findings_ until TakeFindings collects it.
void App::CheckFrameLayout() {
    LayoutScene scene = DescribeFrame(ui_, ads_, VisibleTouchControls(), uiFont_, ScreenName());
    for (std::string& f : layoutReport_.Add(CheckLayout(scene))) findings_.push_back(std::move(f));
}

// Hands the findings over and leaves an empty list, so each is returned once.
std::vector<std::string> App::TakeFindings() { return std::exchange(findings_, {}); }

// Finds where a button or slider is drawn now, on a layout made for this call. An empty result
// means success, with *index naming the control in `scene` and *rect its box; otherwise the result
// is the reason. DescribeFrame's list of indices links positions in ui_.items to the scene's own
// numbering.
std::optional<std::string> App::DrawnRect(const Component& control, LayoutScene& scene, int* index, Rect* rect) {
    LayoutUi(host_->world(), winW_, winH_, ui_);
    ads_.Layout(adsdk::Network(), winW_, winH_);
    std::vector<int> indices;
    scene = DescribeFrame(ui_, ads_, VisibleTouchControls(), uiFont_, ScreenName(), &indices);
    for (size_t k = 0; k < ui_.items.size(); ++k) {
        const UiItem& it = ui_.items[k];
        if ((it.kind == UiItem::Kind::Button && it.button == &control) || (it.kind == UiItem::Kind::Slider && it.slider == &control)) {
            *index = indices[k];
            *rect = it.rect;
            if (rect->w < 1 || rect->h < 1) return fmt::format("nothing: it is drawn with no size ({}) {}", RectText(*rect), ScreenName());
            return std::nullopt;
        }
    }
    return fmt::format("nothing: it is not drawn (no active canvas above it) {}", ScreenName());
}

// Queues a mouse event that the next PollEvents treats like a real one, so scripts take the same
// route as a player. The event starts zeroed: relative motion is 0, and `which` stays 0, not the
// touch id that the handlers skip.
void App::PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window_);
        e.motion.which = 0;
        e.motion.x = x, e.motion.y = y;
        e.motion.state = 0;
    } else {
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Presses a button through the window's real event path and returns nothing on success, or the
// reason it failed. It first asks whether the button is drawn, then whether the point at its
// centre reaches it, and only then sends the click.
std::optional<std::string> App::ClickButton(Button& button) {
    LayoutScene scene;
    int index = -1;
    Rect r;
    if (auto why = DrawnRect(button, scene, &index, &r)) return why;
    // A mouse sits on whole points.
    const int x = static_cast<int>(std::floor(r.cx())), y = static_cast<int>(std::floor(r.cy()));
    std::string why;
    if (!Reaches(scene, index, static_cast<float>(x), static_cast<float>(y), &why))
        return fmt::format("{} (it is drawn at {}) {}", why, RectText(r), ScreenName());
    // Cleared right before the events are queued, so that an earlier click cannot pass for this
    // one.
    clickLanded_ = false;
    PushMouse(SDL_MOUSEMOTION, x, y);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    PollEvents();
    if (!clickLanded_) return fmt::format("no click at ({}, {}): the window did not route it to the button", x, y);
    return std::nullopt;
}

// Drags a slider's knob with synthetic mouse events, then sets the exact value. Nothing returned
// means success. A value outside the slider's limits is dragged to the nearer end.
std::optional<std::string> App::DragSlider(Slider& slider, float value) {
    LayoutScene scene;
    int index = -1;
    Rect r;
    if (auto why = DrawnRect(slider, scene, &index, &r)) return why;
    // The knob's travel as the slider is drawn and routed (Pointer, UiDraw).
    const float knob = std::max(4.0f, r.h * 0.45f), span = std::max(1.0f, r.w - 2 * knob);
    // The knob's centre travels the slider's width less one knob at each end. For a box of 200 x
    // 40 the knob is 18 and the span 164, so 5 on a slider from 0 to 10 lies at 18 + 82 = 100, the
    // middle. With equal limits the knob stays at the left end.
    const float range = slider.maxValue - slider.minValue;
    auto knobX = [&](float v) { return r.x + knob + (range != 0 ? std::clamp((v - slider.minValue) / range, 0.0f, 1.0f) : 0.0f) * span; };
    const int x0 = static_cast<int>(std::lround(knobX(slider.value()))), y = static_cast<int>(std::floor(r.cy()));
    const int x1 = static_cast<int>(std::lround(knobX(value)));
    std::string why;
    // Only the point where the knob is grabbed has to be reachable; where the drag ends is not
    // tested.
    if (!Reaches(scene, index, static_cast<float>(x0), static_cast<float>(y), &why))
        return fmt::format("{} (its knob is at ({}, {})) {}", why, x0, y, ScreenName());
    PushMouse(SDL_MOUSEMOTION, x0, y);
    PushMouse(SDL_MOUSEBUTTONDOWN, x0, y);
    PushMouse(SDL_MOUSEMOTION, x1, y);
    PushMouse(SDL_MOUSEBUTTONUP, x1, y);
    PollEvents();
    // A mouse stops on whole points; the last fraction of a point is the script's exact value.
    const float onePoint = range != 0 ? std::abs(range) / span * 1.01f : 0.0f;
    // The limits are sorted first, because a slider may run from high to low and std::clamp needs
    // its lower bound first.
    const float lo = std::min(slider.minValue, slider.maxValue), hi = std::max(slider.minValue, slider.maxValue);
    const float want = std::clamp(value, lo, hi);
    // Allows the value of one point of travel plus one percent: for a range of 10 over 164 points
    // about 0.062. A larger gap means the drag did not move this slider as it should, and it is
    // reported before SetValue could hide it.
    if (std::abs(slider.value() - want) > onePoint + 1e-6f)
        return fmt::format("the knob dragged from ({}, {}) to ({}, {}) left the value at {:g}", x0, y, x1, y, slider.value());
    slider.SetValue(value);
    LayoutUi(host_->world(), winW_, winH_, ui_);
    return std::nullopt;
}

// =============================================================================================
// drawing
// =============================================================================================

// The settings store the player's pick; it takes effect from the next frame drawn.
void App::FollowQualityChoice() {
    // Empty until Start has got as far as the renderer. After that it runs once per drawn frame,
    // and most of the cost is one preference lookup.
    if (!qualityChoice_) return;
    const auto change = qualityChoice_->Follow(Prefs::GetInt(keys::QualityChoice, 0));
    if (!change) return;
    // A change that names a quality applies it; one without a quality hands the choice back to the
    // automatic pick.
    if (change->quality) {
        renderer_.SetQuality(*change->quality);
        log::Info("graphics quality {} (the settings)", QualityName(*change->quality));
    } else {
        renderer_.PickQualityAutomatically();
    }
}

// Draws one frame into the back buffer without showing it; that is Present's part. The sizes come
// first, then the world's snapshot and the layout made from them, then the 3D view, the minimap,
// and the UI on top through ImGui.
void App::DrawFrame() {
    UpdateSizes();
    World& world = host_->world();
    Snapshot(world, scene_, options_.sky);
    // The hook gets the snapshot after it is filled and before anything is drawn from it, so what
    // it changes is what appears.
    if (hooks_.scene) hooks_.scene(scene_);
    // The minimap shows the camera its renderer names, when it names one that is on.
    if (auto* mr = world.FindObjectOfType<MinimapRenderer>(); mr && mr->minimapCamera)
        if (Camera* cam = mr->minimapCamera.get(); cam->isActiveAndEnabled()) scene_.minimap = ViewOf(*cam);
    LayoutUi(world, winW_, winH_, ui_);
    ads_.Layout(adsdk::Network(), winW_, winH_);

    if (options_.checkLayout) CheckFrameLayout();

    FollowQualityChoice();
    if (options_.drawWorld) {
        renderer_.DrawMain(scene_, Viewport{0, 0, fbW_, fbH_});
    } else {
        // Without the world the frame still has to be cleared, or the UI would be drawn over
        // whatever the buffer held.
        glViewport(0, 0, fbW_, fbH_);
        glClearColor(0.32f, 0.42f, 0.50f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The minimap sits in the level's "Minimap" box (or the box of the object carrying the
    // MinimapRenderer), shown while that box is.
    minimapRect_.reset();
    // Points into ui_.nodes, so ui_ must not be laid out again before DrawUi has used it. The
    // object carrying the MinimapRenderer is preferred, and the node called "Minimap" is the
    // fallback.
    const UiNode* host = nullptr;
    if (auto* mr = world.FindObjectOfType<MinimapRenderer>())
        for (const UiNode& n : ui_.nodes)
            if (n.object == mr->gameObject()) host = &n;
    if (!host) host = FindNode(ui_, "Minimap");
    if (host && scene_.minimap && options_.drawWorld) {
        minimapRect_ = host->rect;
        const float sx = static_cast<float>(fbW_) / winW_, sy = static_cast<float>(fbH_) / winH_;
        const Rect& r = host->rect;
        // GL counts rows from the bottom and the UI from the top. A box at y = 20 with height 180
        // in a window of 720 points starts 720 - 20 - 180 = 520 points up, which is row 1040 at
        // two pixels per point.
        Viewport vp{static_cast<int>(std::lround(r.x * sx)), static_cast<int>(std::lround((winH_ - r.y - r.h) * sy)),
                    static_cast<int>(std::lround(r.w * sx)), static_cast<int>(std::lround(r.h * sy))};
        renderer_.DrawMinimap(scene_, vp);
    }

    glViewport(0, 0, fbW_, fbH_);
    ImGui_ImplOpenGL3_NewFrame();
    // The font atlas lives in GL once uploaded (by the first NewFrame): its CPU copies go.
    if (ImFontAtlas* fonts = ImGui::GetIO().Fonts; fonts->TexPixelsAlpha8 || fonts->TexPixelsRGBA32) fonts->ClearTexData();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // This list lies behind ImGui's windows and holds the game's UI. Ads and notices use the
    // foreground list, in front of everything including the debug window; within a list, what is
    // added later covers what came before.
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    UiPointer pointer;
    pointer.hovered = pointer_.hovered();
    pointer.pressed = pointer_.held();
    // minimapRect_ is set only where host was found, so host is not null when it is read here.
    DrawUi(ui_, bg, uiFont_, pointer, minimapRect_ ? host->object : nullptr);
    if (minimapRect_) DrawMinimapOverlay(bg);
    if (VisibleTouchControls()) DrawTouchControls(bg);
    ads_.Draw(ImGui::GetForegroundDrawList(), uiFont_, winW_, winH_, pointer_.closeHovered());
    // The store warning has the first 12 seconds to itself. A saving problem is looked at only
    // when that warning is absent or its time is over, so the two are not shown together.
    if (!host_->storeWarning().empty() && host_->realNow() < 12.0) {
        Rect r = PlaceInside(Rect{0, 0, winW_, winH_}, "top-centre", Vec3(900, 44, 0), ui_.scale, 8);
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Col(120, 30, 20, 230), 8 * ui_.scale);
        DrawTextBlock(fg, uiFont_, 18 * ui_.scale, r, host_->storeWarning(), Col(255, 255, 255), TextAlign::Centre, false);
    } else if (const std::string problem = host_->saveProblem(); !problem.empty()) {
        // For as long as saving fails: top-centre under the banner strip, over no control.
        Rect r = PlaceInside(Rect{0, 0, winW_, winH_}, "top-centre", Vec3(900, 44, 0), ui_.scale, 100);
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Col(120, 30, 20, 230), 8 * ui_.scale);
        DrawTextBlock(fg, uiFont_, 18 * ui_.scale, r, problem, Col(255, 255, 255), TextAlign::Centre, false);
    }
    if (!shareNotice_.empty() && host_->realNow() < shareNoticeUntil_) {
        Rect r = PlaceInside(Rect{0, 0, winW_, winH_}, "bottom-centre", Vec3(620, 44, 0), ui_.scale, 90);
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Col(20, 40, 80, 230), 8 * ui_.scale);
        DrawTextBlock(fg, uiFont_, 18 * ui_.scale, r, shareNotice_, Col(255, 255, 255), TextAlign::Centre, false);
    }
    if (!notice_.empty() && host_->realNow() < noticeUntil_) {
        Rect r = PlaceInside(Rect{0, 0, winW_, winH_}, "top-centre", Vec3(980, 64, 0), ui_.scale, 64);
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Col(30, 34, 48, 235), 8 * ui_.scale);
        DrawTextBlock(fg, smallFont_, 16 * ui_.scale, r, notice_, Col(255, 255, 255), TextAlign::Centre);
    }
    if (hooks_.overlay) hooks_.overlay(ImGui::GetForegroundDrawList(), uiFont_, winW_, winH_, ui_.scale);
    if (debug_) DrawDebug();
    // Closes ImGui's frame. Everything to be drawn must have been added to a draw list by now.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Draws routes and the taxi over the minimap picture. It projects through the same camera view,
// with the aspect of the same box, so the marks fall on the places the picture shows.
void App::DrawMinimapOverlay(ImDrawList* dl) {
    if (!minimapRect_ || !scene_.minimap) return;
    const Rect r = *minimapRect_;
    const CameraView& cam = *scene_.minimap;
    const glm::mat4 vp = ProjectionMatrix(cam, r.w / std::max(1.0f, r.h)) * ViewMatrix(cam);
    auto toMap = [&](const Vec3& p) {
        // From world to clip space, then to the box: -1 to 1 becomes 0 to 1, with y turned over
        // because the screen grows downwards. In a box at x = 100 and 200 wide, 0.5 lands at 100 +
        // 0.75 * 200 = 250. The test on w avoids dividing by almost zero.
        glm::vec4 c = vp * glm::vec4(p, 1.0f);
        float w = std::abs(c.w) > 1e-6f ? c.w : 1e-6f;
        return ImVec2(r.x + (c.x / w * 0.5f + 0.5f) * r.w, r.y + (0.5f - c.y / w * 0.5f) * r.h);
    };
    // Keeps lines that leave the map from running across the screen. It must be matched by the
    // PopClipRect at the end.
    dl->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), true);
    for (MinimapRoute* route : host_->world().FindObjectsOfType<MinimapRoute>()) {
        // A line needs two points, and pts.back() below relies on there being at least one.
        if (!route->isActiveAndEnabled() || !route->drawing || route->route.size() < 2) continue;
        std::vector<ImVec2> pts;
        pts.reserve(route->route.size());
        for (const Vec3& p : route->route) pts.push_back(toMap(p));
        const Color& c = route->lineColor;
        ImU32 col = IM_COL32(static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255), static_cast<int>(c.a * 255));
        // The dark line goes first and is 2.5 units wider, so it shows as an edge of 1.25 on both
        // sides of the coloured one.
        dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), IM_COL32(0, 0, 0, 140), 0, (route->lineWidth + 2.5f) * ui_.scale);
        dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), col, 0, route->lineWidth * ui_.scale);
        dl->AddCircleFilled(pts.back(), 6 * ui_.scale, Col(255, 210, 40));
    }
    if (GameObject* taxi = sim::FindTaxi(host_->world())) {
        // The taxi: an arrow pointing where it faces.
        Vec3 p = taxi->transform().position();
        Vec3 f = taxi->transform().forward();
        // Only the heading matters on the map. A taxi pointing straight up or down has nothing
        // left after this, and normalising a zero vector would give no usable direction, hence the
        // fixed one below.
        f.y = 0;
        if (glm::length(f) < 1e-4f) f = Vec3(0, 0, 1);
        f = glm::normalize(f);
        // A fixed size on screen, whatever the map's zoom.
        ImVec2 c = toMap(p), ahead = toMap(p + f * 10.0f);
        // The heading is measured on screen, between the taxi and a point 10 units ahead of it, so
        // a turned map camera turns the arrow as well.
        float dx = ahead.x - c.x, dy = ahead.y - c.y, len = std::sqrt(dx * dx + dy * dy);
        // If both points fall together the arrow points up, which is negative y on screen, and len
        // becomes 1 to keep the division valid.
        if (len < 1e-3f) dx = 0, dy = -1, len = 1;
        dx /= len, dy /= len;
        const float k = 11.0f * ui_.scale;
        // The tip lies k ahead; the two rear corners lie 0.6 k behind and 0.65 k to the sides. At
        // scale 1 and heading up that is (0, -11), (-7.15, 6.6) and (7.15, 6.6) around the taxi.
        ImVec2 tip(c.x + dx * k, c.y + dy * k), left(c.x - dx * k * 0.6f + dy * k * 0.65f, c.y - dy * k * 0.6f - dx * k * 0.65f),
            right(c.x - dx * k * 0.6f - dy * k * 0.65f, c.y - dy * k * 0.6f + dx * k * 0.65f);
        // Tip, right, left runs clockwise on screen, the winding ImGui expects of filled shapes
        // for its smoothed edges.
        ImVec2 tri[3] = {tip, right, left};
        dl->AddConvexPolyFilled(tri, 3, Col(255, 255, 255));
        dl->AddPolyline(tri, 3, Col(20, 20, 20), ImDrawFlags_Closed, 1.5f);
    }
    dl->PopClipRect();
}

// Uses the boxes already set in touch_, so VisibleTouchControls must have placed them first, as
// DrawFrame does. The labels follow the order of TouchControls::Button; the first two, the arrows,
// get the larger text.
void App::DrawTouchControls(ImDrawList* dl) {
    const char* labels[TouchControls::kCount] = {"<", ">", "BRAKE", "GAS"};
    for (int i = 0; i < TouchControls::kCount; ++i) {
        auto b = static_cast<TouchControls::Button>(i);
        const Rect& r = touch_.rect(b);
        const bool held = touch_.Held(b);
        dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), held ? Col(255, 255, 255, 120) : Col(20, 20, 30, 90), 18 * ui_.scale);
        dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Col(255, 255, 255, 170), 18 * ui_.scale, 0, 2.5f * ui_.scale);
        DrawTextBlock(dl, uiFont_, (i < 2 ? 54.0f : 26.0f) * ui_.scale, r, labels[i], Col(255, 255, 255, 230), TextAlign::Centre);
    }
}

void App::DrawDebug() {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    // ImGui wants End() even when Begin() returns false for a collapsed window. The window's close
    // button clears debug_, the same flag F3 toggles.
    if (!ImGui::Begin("Debug (F3)", &debug_, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::End();
        return;
    }
    World& w = host_->world();
    ImGui::Text("%.1f ms a frame (%.0f fps)", frameMs_, frameMs_ > 0 ? 1000.0 / frameMs_ : 0.0);
    ImGui::Text("scene \"%s\", time scale %.4g", w.activeSceneName().c_str(), w.time().timeScale);
    ImGui::Text("%zu instances, %zu drawn in %d calls, %zu triangles", scene_.instanceCount(), renderer_.stats().instancesDrawn,
                renderer_.stats().drawCalls, renderer_.stats().triangles);
    ImGui::Text("quality %s", QualityName(renderer_.quality()));
    ImGui::Text("%d x %d px, UI scale %.2f", fbW_, fbH_, ui_.scale);
    if (haveTaxi_) ImGui::Text("taxi %.0f km/h", taxiSpeed_);
    ImGui::Text("sound: %s", soundOpen_ ? (sound_.silent() ? "silent (dummy driver)" : sound_.driver().c_str()) : "off");
    ImGui::Separator();
    // See the offline behaviour without pulling a cable.
    auto& dev = Device::State();
    // The radio buttons work on an int copy, and their numbers 0, 1 and 2 are cast straight back
    // to NetworkReachability, so they must match that enum. The host is told only when a button
    // was pressed.
    int net = static_cast<int>(dev.network);
    ImGui::TextUnformatted("network");
    ImGui::SameLine();
    bool changed = ImGui::RadioButton("none", &net, 0);
    ImGui::SameLine();
    changed |= ImGui::RadioButton("carrier", &net, 1);
    ImGui::SameLine();
    changed |= ImGui::RadioButton("lan", &net, 2);
    if (changed) {
        dev.network = static_cast<NetworkReachability>(net);
        host_->SyncNetwork();
    }
    int sky = static_cast<int>(options_.sky);
    ImGui::TextUnformatted("sky");
    ImGui::SameLine();
    ImGui::RadioButton("auto", &sky, 0);
    ImGui::SameLine();
    ImGui::RadioButton("day", &sky, 1);
    ImGui::SameLine();
    ImGui::RadioButton("night", &sky, 2);
    // Written back every frame, changed or not. The next DrawFrame hands it to Snapshot.
    options_.sky = static_cast<SkyChoice>(sky);
    // These boxes edit options_ directly, so a change holds from the next time the option is read:
    // when the touch buttons are placed, when input is applied, or when focus is lost.
    ImGui::Checkbox("touch buttons", &options_.touchControls);
    ImGui::Checkbox("auto-accelerate", &options_.autoAccelerate);
    ImGui::Checkbox("pause when the window loses focus", &options_.pauseOnFocusLoss);
    ImGui::End();
}

}  // namespace tg::desktop
