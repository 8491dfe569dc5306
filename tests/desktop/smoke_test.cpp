// The desktop smoke test: the real game in a window (Xvfb, else SDL's offscreen driver), scripted
// into a career level: the instruction panel, then a few seconds of driving. Each screenshot must
// hold a real picture with the panels where the level's layout puts them.
//
// Runs as the CTest test desktop/smoke (which sets TG_DESKTOP_SMOKE); skipped elsewhere.
#include "frontend/desktop/App.h"
#include "frontend/desktop/LevelStart.h"
#include "frontend/desktop/Renderer.h"
#include "frontend/desktop/UiLayout.h"
#include "frontend/headless/Host.h"
#include "frontend/headless/Scenario.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "scenes/Game.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace tg::desktop {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const fs::path& file) {
        int n = 0;
        unsigned char* p = stbi_load(file.string().c_str(), &w, &h, &n, 3);
        if (!p) return false;
        rgb.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        stbi_image_free(p);
        return true;
    }
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3]; }
    // Distinct colours (quantised to 5 bits a channel) inside a rect.
    size_t Colours(const Rect& r) const {
        std::set<int> seen;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(h, static_cast<int>(r.y + r.h)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(w, static_cast<int>(r.x + r.w)); ++x) {
                const unsigned char* p = At(x, y);
                seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        return seen.size();
    }
    // Share of the rect's pixels that are within `tol` of the colour.
    double Share(const Rect& r, Color c, int tol) const {
        size_t n = 0, hit = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x, ++n) {
                const unsigned char* p = At(x, y);
                int d = std::max({std::abs(p[0] - static_cast<int>(c.r * 255)), std::abs(p[1] - static_cast<int>(c.g * 255)),
                                  std::abs(p[2] - static_cast<int>(c.b * 255))});
                if (d <= tol) ++hit;
            }
        return n ? static_cast<double>(hit) / static_cast<double>(n) : 0;
    }
};

// Where the level's own layout puts things on a 1280 x 720 window, read from the same scene the
// game builds: the instruction panel, the pause button and the minimap box.
struct Expected {
    Rect panel, pause, minimap;
    Color panelColor, pauseColor;
};

Expected LevelLayout() {
    log::SetEcho(false);
    sim::GameHost host({});
    std::string why;
    EXPECT_TRUE(host.Install(&why)) << why;
    WriteHandOver({StartMode::Career, 3, 0});
    game::EnsureManagers(host.world());
    host.world().LoadSceneNow("GamePlay");
    host.Tick(1.0 / 60);
    Expected e;
    UiFrame f;
    LayoutUi(host.world(), 1280, 720, f);
    for (const UiItem& it : f.items)
        if (it.kind == UiItem::Kind::Image && it.object->name == "InstrcutionPanel") e.panel = it.rect, e.panelColor = it.image->color;
    // The driving display shows once the instructions are confirmed.
    if (GameObject* gc = host.world().FindObject("/GameController"))
        if (Component* c = gc->FindComponentByClass("GameController")) c->Class().CallByName(c, "Instruction_OK", Arg::None());
    host.Tick(1.0 / 60);
    LayoutUi(host.world(), 1280, 720, f);
    for (const UiItem& it : f.items) {
        if (it.kind != UiItem::Kind::Button) continue;
        for (const auto& b : it.button->onClick)
            if (b.op == "PuseMethod") {
                e.pause = it.rect;
                if (auto* img = it.object->GetComponent<Image>()) e.pauseColor = img->color;
            }
    }
    if (const UiNode* n = FindNode(f, "Minimap")) e.minimap = n->rect;
    return e;
}

Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// Runs the desktop game on `script` with `options`, under Xvfb when there is one; its exit code,
// and everything it printed for the failure message.
struct GameRun {
    int rc;
    std::string command, output;
};
GameRun RunGame(const std::string& options, const std::filesystem::path& script, const std::filesystem::path& dir,
                const std::string& screen = "1280x800x24") {
    const std::string game = std::string(TG_DESKTOP_BINARY) + " " + options + " --script " + script.string() + " > " +
                             (dir / "out.txt").string() + " 2>&1";
    const bool xvfb = std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
    GameRun run;
    // xvfb-run's own status replaces the game's when its clean-up trips (it exits 5 then): the
    // game's status is kept in a file and read back.
    const std::filesystem::path rcFile = dir / "rc.txt";
    std::filesystem::remove(rcFile);
    run.command = xvfb ? "xvfb-run -a -s '-screen 0 " + screen + "' sh -c '" + game + "; echo $? > " + rcFile.string() + "'"
                       : "SDL_VIDEODRIVER=offscreen " + game;
    run.rc = std::system(run.command.c_str());
    if (int status = -1; xvfb && (std::ifstream(rcFile) >> status)) run.rc = status << 8;  // as std::system reports it
    std::ifstream outFile(dir / "out.txt");
    run.output.assign(std::istreambuf_iterator<char>(outFile), {});
    return run;
}

TEST(DesktopSmoke, CareerLevelInstructionsThenDriving) {
    if (!std::getenv("TG_DESKTOP_SMOKE")) GTEST_SKIP() << "runs as the desktop/smoke CTest test";
    const Expected e = LevelLayout();
    ASSERT_GT(e.panel.w, 100);
    ASSERT_GT(e.pause.w, 10);
    ASSERT_GT(e.minimap.w, 50);

    const fs::path dir = fs::temp_directory_path() / ("taxigame-smoke-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "smoke.scn";
    std::ofstream(script) << "# the instruction panel of career level 3\n"
                             "advance 1\n"
                             "expect visible GameController.InstrcutionPanel true\n"
                             "screenshot " << (dir / "instructions.png").string() << "\n"
                             "press GameController.InstrcutionPanel/OK\n"
                             "# the taxi drives on by itself (--auto-accelerate)\n"
                             "advance 4\n"
                             "expect visible GameController.gamePlayUI true\n"
                             "expect field /Players/Taxi_0.speedKmh > 5\n"
                             "screenshot " << (dir / "driving.png").string() << "\n";
    const GameRun run = RunGame("--level career:3 --auto-accelerate --no-vsync --mute --size 1280x720", script, dir);
    ASSERT_EQ(run.rc, 0) << run.command << "\n" << run.output;

    Picture instr, drive;
    ASSERT_TRUE(instr.Load(dir / "instructions.png"));
    ASSERT_TRUE(drive.Load(dir / "driving.png"));
    EXPECT_EQ(instr.w, 1280);
    EXPECT_EQ(instr.h, 720);
    const Rect all{0, 0, 1280, 720};
    // Not blank, not one colour: a city, a sky, panels and text.
    EXPECT_GT(instr.Colours(all), 40u);
    EXPECT_GT(drive.Colours(all), 40u);
    // The instruction panel: mostly its own dark colour (a little of the city shows through), with
    // white writing on it.
    EXPECT_GT(instr.Share(Inset(e.panel, 8), e.panelColor, 40), 0.5);
    EXPECT_GT(instr.Share(e.panel, {1, 1, 1, 1}, 30), 0.005);
    // Driving: the pause button in its colour, the minimap a picture of its own.
    EXPECT_GT(drive.Share(Inset(e.pause, 6), e.pauseColor, 40), 0.5);
    EXPECT_GT(drive.Colours(Inset(e.minimap, 4)), 5u);
    // Before the instructions are confirmed the driving display is hidden.
    EXPECT_LT(instr.Share(Inset(e.pause, 6), e.pauseColor, 40), 0.2);
    fs::remove_all(dir);
}

// As a player starts: consent, the splash bar, the menu's panels and ad breaks, a career level, a
// car, the loading bar, and the level's instruction panel; a picture of the menu and of the level.
TEST(DesktopSmoke, FromLaunchThroughTheMenusIntoALevel) {
    if (!std::getenv("TG_DESKTOP_SMOKE")) GTEST_SKIP() << "runs as the desktop/smoke CTest test";
    const fs::path dir = fs::temp_directory_path() / ("taxigame-menus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "menus.scn";
    std::ofstream(script) << "dt 0.05\n"
                             "boot\n"
                             "press /Canvas/LoadMenu/privacy_panel/AcceptButton\n"
                             "advance 30\n"
                             "expect scene \"Main Menu\"\n"
                             "press /Canvas/DailyRewardPanel/CloseButton\n"
                             "advance 0.5\n"
                             "screenshot " << (dir / "menu.png").string() << "\n"
                             "press /Canvas/MainPage/PlayButton\n"
                             "press /Canvas/FreeOrModes/ModesButton\n"
                             "press /Canvas/FreeOrModes/ConfirmButton\n"
                             "advance 12\n"
                             "press /Canvas/ModeSelection/CareerButton\n"
                             "press /Canvas/ModeSelection/NextButton\n"
                             "press /Canvas/DayNight/DayButton\n"
                             "press /Canvas/DayNight/ConfirmButton\n"
                             "advance 12\n"
                             "press /Canvas/CareerLevels/Levels/Level_1\n"
                             "press /Canvas/CareerLevels/SelectButton\n"
                             "advance 12\n"
                             "press /Canvas/CarSelection/SelectButton\n"
                             "advance 17\n"
                             "expect scene \"GamePlay\"\n"
                             "expect prefs Mode == 2\n"
                             "expect visible GameController.InstrcutionPanel true\n"
                             "screenshot " << (dir / "level.png").string() << "\n";
    const GameRun run = RunGame("--no-vsync --mute --size 1280x720", script, dir);
    ASSERT_EQ(run.rc, 0) << run.command << "\n" << run.output;
    Picture menu, level;
    ASSERT_TRUE(menu.Load(dir / "menu.png"));
    ASSERT_TRUE(level.Load(dir / "level.png"));
    const Rect all{0, 0, 1280, 720};
    EXPECT_GT(menu.Colours(all), 40u);
    EXPECT_GT(level.Colours(all), 40u);
    fs::remove_all(dir);
}

// Real clicks and drags: a press goes where the button is drawn, and fails, naming why, when the
// button is not where a pointer can reach it; the layout check reports the same button once.
TEST(DesktopSmoke, RealInputClicksAndDragsWhereTheControlsAreDrawn) {
    if (!std::getenv("TG_DESKTOP_SMOKE")) GTEST_SKIP() << "runs as the desktop/smoke CTest test";
    const fs::path dir = fs::temp_directory_path() / ("taxigame-real-input-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "clicks.scn";
    // Below the window at first: neither the click nor the layout lets it pass.
    std::ofstream(script) << "dt 0.05\n"
                             "boot\n"
                             "advance 0.5\n"
                             "set /Canvas/LoadMenu/privacy_panel/AcceptButton.offset (0, -300, 0)\n"
                             "press /Canvas/LoadMenu/privacy_panel/AcceptButton\n"
                             "expect prefs privacyAccepted == 0\n"
                             "advance 0.5\n"
                             "set /Canvas/LoadMenu/privacy_panel/AcceptButton.offset (0, 50, 0)\n"
                             "press /Canvas/LoadMenu/privacy_panel/AcceptButton\n"
                             "expect prefs privacyAccepted == 1\n"
                             "advance 30\n"
                             "expect scene \"Main Menu\"\n"
                             "press /Canvas/DailyRewardPanel/CloseButton\n"
                             "press /Canvas/MainPage/SettingsButton\n"
                             "slider /Canvas/SettingsPanel/VolumeSlider 0.25\n"
                             "expect prefs gameVolume == 0.25\n"
                             "slider /Canvas/SettingsPanel/VolumeSlider 0\n"
                             "expect prefs gameVolume == 0\n";
    const GameRun run = RunGame("--no-vsync --mute --size 1280x720 --ui-only --real-input --check-layout", script, dir);
    EXPECT_EQ(run.rc, 1 << 8) << run.command << "\n" << run.output;  // std::system's status: exit 1
    const std::string file = script.string();
    // The press fails at its line, naming where the pointer would have been and where the button is.
    const std::string pressed = file + ":5: expected /Canvas/LoadMenu/privacy_panel/AcceptButton to take the click, got (";
    const size_t at = run.output.find(pressed);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("), outside the window (it is drawn at ", at), std::string::npos) << run.output;
    // The layout check names it once (in the frames that showed it), with its rectangle and the screen.
    const size_t layout = run.output.find("layout: /Canvas/LoadMenu/privacy_panel/AcceptButton (Button, ");
    ASSERT_NE(layout, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("lies outside the 1280x720 window on screen \"Splash\"", layout), std::string::npos) << run.output;
    size_t count = 0;
    for (size_t pos = run.output.find("lies outside"); pos != std::string::npos; pos = run.output.find("lies outside", pos + 1)) ++count;
    EXPECT_EQ(count, 1u) << run.output;
    // Nothing else failed: the click once the button is back, the menu's buttons and the drags.
    EXPECT_EQ(run.output.find("expected prefs"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("to follow the drag"), std::string::npos) << run.output;
    fs::remove_all(dir);
}

// Fullscreen on an X server with no window manager: the window keeps its size, and the game draws
// for the window it has, not for the screen SDL reports (which would crop the picture).
TEST(DesktopSmoke, FullscreenWithoutAWindowManagerDrawsForTheWindowItGot) {
    if (!std::getenv("TG_DESKTOP_SMOKE")) GTEST_SKIP() << "runs as the desktop/smoke CTest test";
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs Xvfb";
    const fs::path dir = fs::temp_directory_path() / ("taxigame-fullscreen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "full.scn";
    std::ofstream(script) << "boot\n"
                             "advance 0.5\n"
                             "screenshot " << (dir / "full.png").string() << "\n";
    const GameRun run = RunGame("--no-vsync --mute --size 1280x720 --ui-only --fullscreen", script, dir, "1920x1080x24");
    ASSERT_EQ(run.rc, 0) << run.command << "\n" << run.output;
    Picture p;
    ASSERT_TRUE(p.Load(dir / "full.png"));
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    // The consent panel sits in the middle of what is seen: its right half is there too.
    const Rect right{700, 200, 300, 300};
    EXPECT_GT(p.Colours(right), 3u);
    fs::remove_all(dir);
}

// A desktop window losing focus pauses the level as its pause button does and stays in the
// foreground; minimising it is the app going to the background, and restoring it coming back.
// Frames drawn for a script are timed like the others (the F3 overlay).
TEST(DesktopSmoke, LosingFocusPausesTheLevelAndMinimisingIsTheBackground) {
    if (!std::getenv("TG_DESKTOP_SMOKE")) GTEST_SKIP() << "runs as the desktop/smoke CTest test";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    log::SetEcho(false);
    AppOptions o;
    o.sound = false;
    o.wallClock = false;
    o.realDevice = false;
    o.drawWorld = false;
    App app(o);
    std::string why;
    ASSERT_TRUE(app.Start(&why)) << why;
    sim::ApplyScenarioDefaults(app.host());
    World& world = app.host().world();
    WriteHandOver({StartMode::Career, 3, 0});
    game::EnsureManagers(world);
    world.LoadSceneNow("GamePlay");
    // A script ticks the game itself; its drawn frames are timed for the F3 overlay too.
    app.SetDrawOnTicks(true);
    for (int i = 0; i < 3; ++i) app.host().Tick(1.0 / 60);
    app.SetDrawOnTicks(false);
    EXPECT_GT(app.frameMs(), 0.0);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) app.Frame(1.0 / 60);
    };
    auto window = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
        frames(1);
    };
    frames(30);
    GameObject* gc = world.FindObject("/GameController");
    ASSERT_NE(gc, nullptr);
    Component* controller = gc->FindComponentByClass("GameController");
    controller->Class().CallByName(controller, "Instruction_OK", Arg::None());
    frames(30);
    GameObject* pause = world.FindObject("/Canvas/pausePanel");
    ASSERT_NE(pause, nullptr);
    ASSERT_FALSE(pause->activeInHierarchy());

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(pause->activeInHierarchy());
    EXPECT_FALSE(app.host().appPaused());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(pause->activeInHierarchy()) << "the player resumes, not the window";
    EXPECT_FALSE(app.host().appPaused());

    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(app.host().appPaused());
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(app.host().appPaused());
}

// The same shader sources compile for desktop GL 3.3 core and, behind `#version 300 es`, for
// GLES 3.0 (a phone build reuses them).
TEST(DesktopSmoke, ShadersCompileForGl33AndGlslEs300) {
    if (!std::getenv("TG_DESKTOP_SMOKE")) GTEST_SKIP() << "runs as the desktop/smoke CTest test";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Api {
        int profile, major, minor;
        bool gles;
    } apis[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    for (const Api& api : apis) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, api.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, api.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api.minor);
        SDL_Window* win = SDL_CreateWindow("shaders", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(win, nullptr) << SDL_GetError();
        SDL_GLContext ctx = SDL_GL_CreateContext(win);
        ASSERT_NE(ctx, nullptr) << (api.gles ? "GLES 3.0: " : "GL 3.3: ") << SDL_GetError();
        {
            Renderer r;
            std::string why;
            EXPECT_TRUE(r.Init(&why, api.gles)) << (api.gles ? "GLES 3.0: " : "GL 3.3: ") << why;
            // The variants a quality or the night asks for later.
            EXPECT_TRUE(r.LinkEveryVariant(&why)) << (api.gles ? "GLES 3.0: " : "GL 3.3: ") << why;
        }
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(win);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace tg::desktop
