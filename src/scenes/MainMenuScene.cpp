// Index
//   1. Helpers
//   2. Showroom resources
//   3. Scenery
//   4. Panels: main page, free-or-modes, mode, day/night, level panels, car selection, exit
//   5. Settings, privacy, achievements, daily reward, message, loading, ad break
//   6. The taxi garage
//   7. BuildMainMenu
#include "scenes/MainMenuScene.h"

#include "ads/ScreenViewLoggers.h"

#include "menu/CarSelection.h"
#include "menu/LevelSelection.h"
#include "menu/MainMenu_Monetize.h"
#include "menu/MenuController.h"
#include "menu/ModeSelection.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Render.h"
#include "platform/engine/Resources.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "scenes/ChoiceButtons.h"
#include "scenes/Content.h"
#include "scenes/ExtrasBuild.h"
#include "scenes/GamePlayScene.h"
#include "scenes/UiBuild.h"
#include "scenes/MeshBuild.h"
#include "state/Keys.h"
#include "state/Loading.h"

#include <fmt/format.h>

namespace tg::scenes {

namespace {

using namespace tg::menu;

// =============================================================================================
// 1. Helpers
// =============================================================================================

constexpr Color kPanelColor = ui::kMenuPanel;
constexpr Color kBackColor = ui::kSecondary;
using ui::kGreen;
using ui::kVideo;

// Appends one more call to the button's list, so the order of Bind calls matters where a button
// has several. Most of the paired ones here record a name in the tracker first and then run the op
// that changes the page.
void Bind(Button* b, Component* target, const std::string& op, Arg arg = Arg::None()) {
    b->onClick.push_back({target, op, std::move(arg), false});
}

// An empty title leaves the label out, as the exit panel does. The panel comes back active:
// BuildMainMenu hides the pages it collects in its array, and the panels made in section 5 hide
// themselves.
GameObject* FullPanel(World& w, GameObject* parent, const std::string& name, const std::string& title) {
    GameObject* p = ui::Panel(w, parent, name, "stretch", {0, 0, 0}, {0, 0, 0}, kPanelColor);
    if (!title.empty()) ui::Label(w, p, "Title", title, "top-centre", {0, -95, 0}, {480, 50, 0}, 36, {1, 0.8f, 0.1f, 1});
    return p;
}

// A transparent panel over the 3D scenery (main page, car selection).
GameObject* OverlayPanel(World& w, GameObject* parent, const std::string& name) {
    return ui::Panel(w, parent, name, "stretch", {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 0});
}

// A back button that records its destination first, when it has one to record.
Button* BackButton(World& w, GameObject* parent, PanelsTracker* tracker, const char* pending, Component* target, const char* op) {
    // The button is made with no target and no op of its own, so that the optional tracker record
    // can be bound ahead of the real op. With a null `pending` the op is the sole call, which is
    // what the mode, day/night and level pages use.
    Button* b = ui::Dress(ui::MakeButton(w, parent, "BackButton", "BACK", "top-left", {110, -150, 0}, {160, 56, 0}, nullptr, "",
                                         Arg::None(), kBackColor),
                          kBackColor, "back");
    if (pending) Bind(b, tracker, "Panels_Name", Arg::String(pending));
    Bind(b, target, op);
    return b;
}

// The coin balance, beside the back (or exit) button: the top-right corner is an ad's.
Text* CoinText(World& w, GameObject* parent) {
    // The backing is drawn first and is slightly larger than the label (200 by 50 against 184 by
    // 46). The two share one position, so they must be moved together. Each page that shows the
    // balance passes the returned text on to the controller's all_cash list.
    ui::Panel(w, parent, "CoinsBack", "top-left", {300, -150, 0}, {200, 50, 0}, {0, 0, 0, 0.5f});
    Text* t = ui::Label(w, parent, "Coins", "0", "top-left", {300, -150, 0}, {184, 46, 0}, 30, {1, 0.85f, 0.2f, 1});
    ui::Icon(t->gameObject(), "coin");
    return t;
}

// A popup starts hidden, and its owner keeps the returned object to show it later. The text hangs
// from the top edge, while callers anchor their buttons to the bottom edge, so the two stay apart
// within the 320 units of height.
GameObject* Popup(World& w, GameObject* parent, const std::string& name, const std::string& text) {
    GameObject* p = ui::Panel(w, parent, name, "centre", {0, 0, 0}, {620, 320, 0}, {0.15f, 0.17f, 0.24f, 0.98f});
    ui::Label(w, p, "Text", text, "top-centre", {0, -70, 0}, {560, 90, 0}, 28);
    p->SetActive(false);
    return p;
}

Color Rgb(const glm::vec3& c) { return Color{c.r, c.g, c.b, 1}; }



// =============================================================================================
// 2. Showroom resources
// =============================================================================================

GameObject* BuildLiveMainMenu(World& w, GameObject* parent) {
    // Builds the room as a closed box around the origin. The floor slab is 0.2 m thick and centred
    // at -0.1, so its top lies at height 0, the level the car's wheels and the walls start from.
    // The side walls reach z = ±13 and the end walls x = ±15, each past the other's plane, so the
    // corners have no gap.
    GameObject* root = w.CreateObject("LiveMainMenu", parent);
    GameObject* floor = Part(w, "Floor", root, "showroom_floor", {0, -0.1f, 0}, {40, 0.2f, 40}, {0.16f, 0.17f, 0.2f, 1});
    floor->AddComponent<BoxCollider>()->size = Vec3(40, 0.2f, 40);
    // The disc is 4 cm thick and centred 1 cm up, so it spans -0.01 to 0.03: its underside is sunk
    // in the floor and its top stands clear of it. Equal heights would make the two surfaces
    // flicker against each other.
    Part(w, "Turntable", root, "turntable", {0, 0.01f, 0}, {6.5f, 0.04f, 6.5f}, {0.35f, 0.36f, 0.4f, 1});
    // The show camera circles the car 10 m out: the walls stand beyond that all round.
    Part(w, "BackWall", root, "showroom_wall", {0, 4, 12.5f}, {30, 8, 0.3f}, {0.1f, 0.12f, 0.18f, 1});
    Part(w, "LeftWall", root, "showroom_wall", {-13, 4, 0}, {0.3f, 8, 26}, {0.1f, 0.12f, 0.18f, 1});
    Part(w, "RightWall", root, "showroom_wall", {13, 4, 0}, {0.3f, 8, 26}, {0.1f, 0.12f, 0.18f, 1});
    // Five lamps in a row at x = -8, -4, 0, 4 and 8, at a height of 7.6 m, just under the ceiling,
    // whose lower face is at 8 m.
    for (int i = 0; i < 5; ++i)
        Part(w, fmt::format("Lamp_{}", i), root, "cube", {-8.0f + 4.0f * static_cast<float>(i), 7.6f, 2}, {2.4f, 0.1f, 0.6f},
             {1, 0.95f, 0.8f, 1}, true);
    // A ceiling closes the room over the lamps (the sky showed above the walls).
    Part(w, "Ceiling", root, "cube", {0, 8.1f, 0}, {30, 0.2f, 26}, {0.07f, 0.08f, 0.11f, 1});
    Part(w, "FrontWall", root, "showroom_wall", {0, 4, -12.5f}, {30, 8, 0.3f}, {0.1f, 0.12f, 0.18f, 1});
    return root;
}

// Builds one display car from its content entry: a kinematic root that carries the wheels and the
// turning component, with the painted body as a child. Sizes come from the car's own body data, so
// a new car needs no code here. The body child is called "Car1" for every index, since that is the
// name of the part to grab, not a car number.
GameObject* BuildShowroomCar(World& w, GameObject* parent, int index, const content::Car& car) {
    GameObject* root = w.CreateObject(fmt::format("Car{}", index), parent);
    const content::CarBody& b = car.body;
    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = car.handling.mass;
    rb->isKinematic = true;
    // The body is the part a pointer can grab ("Car1").
    GameObject* body = w.CreateObject("Car1", root);
    // Two heights are in play: the collider takes 0.55 of the car's height and the drawn model
    // 0.56. For a car 1.5 m high that is 0.825 m and 0.84 m, and the body's centre lies at 0.2 +
    // 0.42 = 0.62 m.
    const float bodyH = b.size.y * 0.55f;
    // The body stands as it does in a level (its floor 0.2 m up, the wheels in its arches); its
    // model draws the greenhouse and roof too, so the cabin is only a volume.
    const float modelH = b.size.y * 0.56f;
    body->transform().localPosition = Vec3(0, 0.2f + modelH * 0.5f, 0);
    Mesh(body, CarModel(index).c_str(), Vec3(b.size.x, modelH, b.size.z), Rgb(car.color));
    auto* col = body->AddComponent<BoxCollider>();
    col->size = Vec3(b.size.x, bodyH, b.size.z);
    // Positions here are relative to the body's centre, not the ground. The cabin is 0.4 of the
    // car's height and its centre is 0.2 above the collider's top, so its underside rests exactly
    // on that top whatever the car's size.
    Part(w, "Cabin", body, "cube", {0, bodyH * 0.5f + b.size.y * 0.2f, -0.1f * b.size.z}, {b.size.x * 0.9f, b.size.y * 0.4f, b.size.z * 0.5f},
         {0.15f, 0.2f, 0.28f, 0});
    Part(w, "TaxiSign", body, "taxisign", {0, b.size.y * 0.72f + 0.075f, -0.05f * b.size.z}, {0.6f, 0.15f, 0.25f},
         {1, 0.85f, 0.1f, 1}, true);
    // Wheels stand half a track and half a wheelbase from the centre. The loops number them 0 and
    // 1 at +z, then 2 and 3 at -z, with the -x wheel first in each pair. They hang from the root
    // rather than the body, so their height is the plain wheel radius above the floor.
    const float hx = b.track * 0.5f, hz = b.wheelbase * 0.5f;
    const Vec3 wheelSize(0.25f, b.wheelRadius * 2, b.wheelRadius * 2);
    int n = 0;
    for (float z : {hz, -hz})
        for (float x : {-hx, hx}) Part(w, fmt::format("Wheel_{}", n++), root, "wheel", {x, b.wheelRadius, z}, wheelSize, {0.08f, 0.08f, 0.08f, 1});
    // Wheels touch the floor: the body settles on them.
    auto* wheels = root->AddComponent<BoxCollider>();
    // The box just encloses the four wheels: the extra 0.25 is one tyre's width, half on each
    // side. With a radius of 0.35 m and a wheelbase of 2.7 m it is 0.7 m high and 3.4 m long, and
    // its centre at one radius puts its underside at the root's height 0.
    wheels->size = Vec3(b.track + 0.25f, b.wheelRadius * 2, b.wheelbase + b.wheelRadius * 2);
    wheels->center = Vec3(0, b.wheelRadius, 0);
    root->AddComponent<CarRotate>();
    return root;
}

// An effect object at its simplest: one particle system with just its start colour set, the rest
// left at the component's defaults.
GameObject* BuildCarVfx(World& w, GameObject* parent) {
    GameObject* root = w.CreateObject("Car_VFX", parent);
    root->AddComponent<ParticleSystem>()->startColor = Color{1, 0.85f, 0.3f, 1};
    return root;
}

// Puts the showroom, the effect and one builder per car into Resources under "MainMenu/" names, to
// be built on demand instead of with the menu. Car names count from 0 in content order, the same
// index the car records and poses use; reordering one without the others would show the wrong car
// for a record.
void RegisterShowroom(const content::Content& c) {
    Resources::Register("MainMenu/LiveMainMenu", BuildLiveMainMenu);
    Resources::Register("MainMenu/Car_VFX", BuildCarVfx);
    for (size_t i = 0; i < c.cars.size(); ++i) {
        // The car is copied here and again into the lambda, so each registered builder holds its
        // own data and no pointer into the content, which LoadGamePlayContent can load again.
        // `index` is captured by value for the same reason: the loop is over by the time the
        // builder runs.
        const content::Car car = c.cars[i];
        const int index = static_cast<int>(i);
        Resources::Register(fmt::format("MainMenu/Car{}", index),
                            [index, car](World& w, GameObject* parent) { return BuildShowroomCar(w, parent, index, car); });
    }
}

// =============================================================================================
// 3. Scenery
// =============================================================================================

struct Scenery {
    // Carries the scenery objects from BuildScenery to the code that wires them into the menu's
    // components. The plain pointers serve during the build alone; the poses are Refs already
    // because CarSelection keeps a copy of that list.
    GameObject* root;
    GameObject* showroom;
    GameObject* lookAt;
    std::vector<Ref<GameObject>> poses;
    GameObject* vfx;
};

// Creates the camera, light and empty marker objects, not the showroom itself: `showroom` is a
// bare parent that CarSelection receives later. There is one pose per car, so that pose i belongs
// to car i.
Scenery BuildScenery(World& w, size_t cars) {
    Scenery s{};
    s.root = w.CreateObject("MainMenuObjects");
    GameObject* cam = w.CreateObject("MenuCamera", s.root);
    // Position and angles belong together. From x 3.2, z -6.2 a heading of -27 degrees points at
    // the room's vertical axis, about 7 m away, and 12 degrees down over that distance drops 1.5
    // m, from 2.3 to about 0.8 m: the height of the LookAt marker below. Move one and the others
    // must follow.
    cam->transform().SetPosition(Vec3(3.2f, 2.3f, -6.2f));
    cam->transform().SetRotation(FromEulerDeg(Vec3(12, -27, 0)));
    cam->AddComponent<Camera>()->fieldOfView = 50;
    GameObject* sun = w.CreateObject("Light", s.root);
    sun->transform().SetRotation(FromEulerDeg(Vec3(50, -30, 0)));
    sun->AddComponent<Light>()->intensity = 1.1f;
    s.lookAt = w.CreateObject("LookAt", s.root);
    s.lookAt->transform().SetPosition(Vec3(0, 0.8f, 0));
    s.showroom = w.CreateObject("Showroom", s.root);
    GameObject* poses = w.CreateObject("CarPoses", s.root);
    for (size_t i = 0; i < cars; ++i) {
        GameObject* p = w.CreateObject(fmt::format("Pose_{}", i), poses);
        // The poses are all equal: centred, turned by 150 degrees and 5 cm up, which is 2 cm above
        // the top of the turntable. Cars placed at them would therefore overlap if two were shown
        // at once.
        p->transform().SetPosition(Vec3(0, 0.05f, 0));
        p->transform().SetRotation(FromEulerDeg(Vec3(0, 150, 0)));
        s.poses.emplace_back(p);
    }
    s.vfx = w.CreateObject("VFX_SpawnPos", s.root);
    return s;
}

// =============================================================================================
// 4. Panels
// =============================================================================================

struct Menu {
    // The components and the canvas that the panel builders share. The builders use them both
    // ways: as targets for their buttons and as the place to store references to what they made.
    // Each pointer has to be set before the first builder that uses it runs; the builders check
    // none of them for null.
    MenuController* mc;
    PanelsTracker* tracker;
    LevelSelection* levels;
    CarSelection* cars;
    MainMenu_Monetize* monetize;
    GameObject* canvas;
};

// Builds the landing page and returns it active. Most buttons carry a single controller op given
// to MakeButton; PLAY is made without one and gets two calls, the tracker's record before the
// controller's op.
GameObject* BuildMainPage(World& w, const Menu& m) {
    GameObject* p = OverlayPanel(w, m.canvas, "MainPage");
    ui::Label(w, p, "Title", "TAXI GAME", "top-left", {260, -80, 0}, {460, 80, 0}, 60, {1, 0.8f, 0.1f, 1});
    m.mc->all_cash.emplace_back(CoinText(w, p));
    Button* play = ui::Dress(ui::MakeButton(w, p, "PlayButton", "PLAY", "bottom-centre", {0, 120, 0}, {300, 90, 0}, nullptr, "", Arg::None()),
                             kGreen, "play");
    Bind(play, m.tracker, "Panels_Name", Arg::String("playbtn_mainmen"));
    Bind(play, m.mc, "playbtn");
    // The secondary buttons in a block at the bottom left, clear of the bottom banner strip and of the
    // frame-rate label in the corner; the
    // offers in a column at the left (the wheels add theirs above this one).
    ui::Dress(ui::MakeButton(w, p, "SettingsButton", "SETTINGS", "bottom-left", {108, 124, 0}, {176, 52, 0}, m.mc, "settings_method"),
              ui::kSecondary, "settings");
    // The four buttons form a two by two block. Columns at 108 and 292 with a width of 176 leave 8
    // units between them, and rows at 124 and 64 with a height of 52 leave 8 as well, so a changed
    // size needs new positions for the neighbours.
    ui::Dress(ui::MakeButton(w, p, "AchievementsButton", "AWARDS", "bottom-left", {292, 124, 0}, {176, 52, 0}, m.mc, "achievement_open"),
              ui::kSecondary, "trophy");
    ui::Dress(ui::MakeButton(w, p, "ExitButton", "EXIT", "top-left", {90, -150, 0}, {140, 56, 0}, m.mc, "exit_btn"), ui::kSecondary, "exit");
    // The amount in the caption is plain text. No number goes to the op, so editing the caption
    // alone does not alter what is paid out; the car page has a second button with the same words.
    ui::Dress(ui::MakeButton(w, p, "WatchVideoButton", "+200 COINS", "middle-left", {150, -102, 0}, {240, 56, 0}, m.mc, "WatchVideo_Call"),
              kVideo, "video");
    ui::Dress(ui::MakeButton(w, p, "RateUsButton", "RATE US", "bottom-left", {292, 64, 0}, {176, 52, 0}, m.mc, "alllinks",
                             Arg::String("https://example.com/taxigame/rate")),
              ui::kSecondary, "star");
    ui::Dress(ui::MakeButton(w, p, "MoreGamesButton", "MORE GAMES", "bottom-left", {108, 64, 0}, {176, 52, 0}, m.mc, "openlink",
                             Arg::String("https://example.com/taxigame/more")),
              ui::kSecondary, "gamepad");
    return p;
}

// Offers free play or the modes. The two choices differ just in the argument they send to
// select_mode_new, 1 for free mode and 0 for the modes, and neither leaves the page by itself: the
// NEXT button does that through ModeSelect_Button.
GameObject* BuildFreeOrModes(World& w, const Menu& m) {
    GameObject* p = FullPanel(w, m.canvas, "FreeOrModes", "CHOOSE HOW TO PLAY");
    m.mc->all_cash.emplace_back(CoinText(w, p));
    ui::Dress(ui::MakeButton(w, p, "FreeModeButton", "FREE MODE", "centre", {-170, 0, 0}, {300, 180, 0}, m.mc, "select_mode_new", Arg::Int(1)),
              ui::kSecondary, "taxi");
    ui::Dress(ui::MakeButton(w, p, "ModesButton", "MODES", "centre", {170, 0, 0}, {300, 180, 0}, m.mc, "select_mode_new", Arg::Int(0)),
              ui::kSecondary, "trophy");
    Button* ok = ui::Dress(ui::MakeButton(w, p, "ConfirmButton", "NEXT", "bottom-centre", {0, 100, 0}, {260, 80, 0}, nullptr, "", Arg::None()),
                           kGreen, "next");
    Bind(ok, m.tracker, "Panels_Name", Arg::String("modepanelcheck"));
    Bind(ok, m.mc, "ModeSelect_Button");
    // NEXT starts hidden, as nothing has been chosen yet, and the controller is handed the object
    // so that it can be shown. The day/night page treats its own NEXT the same way through
    // _DaySelect.
    ok->gameObject()->SetActive(false);
    m.mc->_ModeSelection = ok->gameObject();
    BackButton(w, p, m.tracker, "modepanel_backbutton", m.mc, "back_newmodes");
    return p;
}

// Builds the page with the three modes. Its ModeSelection sits on the panel itself and must be
// added before the buttons that name it as their target. The mode numbers are 0 for training, 1
// for career and 2 for time trial; the video ops and the level panels' modeNo count the same way.
GameObject* BuildModeSelection(World& w, const Menu& m) {
    GameObject* p = FullPanel(w, m.canvas, "ModeSelection", "SELECT MODE");
    auto* ms = p->AddComponent<ModeSelection>();
    ui::MakeButton(w, p, "TrainingButton", "TRAINING", "centre", {-290, 0, 0}, {270, 200, 0}, ms, "Select_mode", Arg::Int(0));
    Button* career = ui::MakeButton(w, p, "CareerButton", "CAREER", "centre", {0, 0, 0}, {270, 200, 0}, ms, "Select_mode", Arg::Int(1));
    Button* trial = ui::MakeButton(w, p, "TimeTrialButton", "TIME TRIAL", "centre", {290, 0, 0}, {270, 200, 0}, ms, "Select_mode", Arg::Int(2));
    // Lays a dimmed sheet over a mode's button and returns it with its video counter. It is a
    // child stretched to the button's size, so it follows the button when that is moved or hidden.
    // Training gets no such sheet and so has no lock.
    auto lock = [&](Button* on, const char* name, int md) {
        GameObject* l = ui::Panel(w, on->gameObject(), name, "stretch", {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 0.6f});
        Text* locked = ui::Label(w, l, "LockText", "LOCKED", "top-centre", {0, -28, 0}, {240, 30, 0}, 22, ui::kMuted);
        ui::Icon(locked->gameObject(), "lock", ui::kMuted);
        // The videos watched so far towards the three, above the mode's own caption.
        Text* count = ui::Label(w, l, "VideoCount", "0", "centre", {0, 35, 0}, {240, 30, 0}, 22);
        ui::Icon(count->gameObject(), "video");
        ui::Dress(ui::MakeButton(w, l, "WatchVideoButton", "WATCH 3 VIDEOS", "bottom-centre", {0, 34, 0}, {240, 48, 0}, ms,
                                 "watch_video_for_unlock_mode", Arg::Int(md)),
                  kVideo, "video");
        return std::make_pair(l, count);
    };
    // The second argument is the mode number that the sheet's video button sends, so it has to
    // agree with the number its mode button sends above: 1 for career, 2 for time trial. A
    // mismatch would count the videos for the wrong mode.
    auto [lc, lcCount] = lock(career, "lockCarrierMode", 1);
    auto [lt, ltCount] = lock(trial, "LockTimeTrai", 2);
    ms->lockCarrierMode = lc;
    ms->LockTimeTrai = lt;
    ms->watch_videos_For_this_mode1 = lcCount;
    ms->watch_videos_For_this_mode2 = ltCount;
    Button* next = ui::Dress(ui::MakeButton(w, p, "NextButton", "NEXT", "bottom-centre", {0, 100, 0}, {260, 80, 0}, ms, "next_btn"), kGreen,
                             "next");
    next->gameObject()->SetActive(false);
    ms->nextbtn = next->gameObject();
    // Made after the mode buttons and NEXT, so that it is drawn over them. The reference goes to
    // ModeSelection, whose close_mode_warning the OK button calls.
    GameObject* warn = Popup(w, p, "ModeWarning", "THIS MODE IS LOCKED");
    ui::MakeButton(w, warn, "CloseButton", "OK", "bottom-centre", {0, 50, 0}, {200, 60, 0}, ms, "close_mode_warning");
    ms->modewarning = warn;
    BackButton(w, p, m.tracker, nullptr, m.mc, "back_modes");
    return p;
}

GameObject* BuildDayNight(World& w, const Menu& m) {
    GameObject* p = FullPanel(w, m.canvas, "DayNight", "DAY OR NIGHT");
    Button* day = ui::Dress(ui::MakeButton(w, p, "DayButton", "DAY", "centre", {-170, 0, 0}, {300, 180, 0}, m.mc, "select_day_night"),
                            ui::kSecondary, "day");
    Button* night = ui::Dress(ui::MakeButton(w, p, "NightButton", "NIGHT", "centre", {170, 0, 0}, {300, 180, 0}, m.mc, "select_day_night"),
                              ui::kSecondary, "night");
    // Each choice makes two calls: select_day_night, the same for both, and then choose_sky with 1
    // for day or 2 for night. The number is what tells the choices apart.
    Bind(day, m.mc, "choose_sky", Arg::Int(1));
    Bind(night, m.mc, "choose_sky", Arg::Int(2));
    // The sky picked last lit (none before the first pick).
    auto* sky = ui::Widget(w, p, "SkyChoice", "centre", {0, 0, 0}, {0, 0, 0})->AddComponent<ChoiceButtons>();
    sky->key = std::string(keys::SkyChoice);
    // The stored values start at 1, like choose_sky's arguments, so the row has to count from 1
    // too. Day must be added before night: the first button then stands for 1 and the second for
    // 2.
    sky->first = 1;
    sky->Add(w, day);
    sky->Add(w, night);
    Button* ok = ui::Dress(ui::MakeButton(w, p, "ConfirmButton", "NEXT", "bottom-centre", {0, 100, 0}, {260, 80, 0}, nullptr, "", Arg::None()),
                           kGreen, "next");
    Bind(ok, m.tracker, "Panels_Name", Arg::String("daymodeselectbtn"));
    Bind(ok, m.mc, "Select_DayButton");
    ok->gameObject()->SetActive(false);
    m.mc->_DaySelect = ok->gameObject();
    BackButton(w, p, m.tracker, nullptr, m.mc, "back_day_night");
    return p;
}

// What differs between the three level panels. The two ops are names of LevelSelection methods:
// chooseOp is called with a level index from 0, selectOp with no argument. Together they let one
// builder serve all the modes.
struct LevelPanelLayout {
    const char* name;
    const char* title;
    int count;
    const char* chooseOp;
    const char* selectOp;
    int modeNo;  // watch_video_for_unlock_lvl argument
};

// Builds one mode's page of level tiles. The last four parameters are LevelSelection's own fields,
// filled in here; `buttons` is appended to and not cleared, so each list may be built once, and
// its entry i is level i counted from 0.
GameObject* BuildLevelPanel(World& w, const Menu& m, const LevelPanelLayout& layout, std::vector<Ref<GameObject>>& buttons,
                            Ref<GameObject>& warning, Ref<GameObject>& selectBtn, Ref<Disable_SelectButton>& click) {
    GameObject* p = FullPanel(w, m.canvas, layout.name, layout.title);
    auto* ds = p->AddComponent<Disable_SelectButton>();
    click = ds;
    // Narrow enough to stay clear of the ad corners on a 4:3 window.
    GameObject* grid = ui::Panel(w, p, "Levels", "centre", {0, 0, 0}, {740, 236, 0});
    GameObject* highlights = ui::Panel(w, p, "Highlights", "centre", {0, 0, 0}, {740, 236, 0});
    // A mark over the chosen tile: a second press on the tile must still reach it.
    highlights->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    for (int i = 0; i < layout.count; ++i) {
        // Five tiles to a row, 150 apart: level index 7 goes to column 2 of the lower row, at x 0
        // and y -62. There are two rows and no more, so the layout holds ten levels; an eleventh,
        // index 10, would land exactly on index 5.
        const Vec3 at(-300.0f + 150.0f * static_cast<float>(i % 5), i < 5 ? 62.0f : -62.0f, 0);
        GameObject* h = ui::Panel(w, highlights, fmt::format("Highlight_{}", i + 1), "centre", at, {148, 116, 0}, {1, 0.85f, 0.1f, 0.45f});
        // Despite its name this list holds the highlight frames, not the buttons. Frame i must
        // belong to tile i, so both are made in the same pass. A frame is 12 units larger than its
        // tile each way and shows as a rim 6 units wide.
        ds->_Buttons.emplace_back(h);
        Button* b = ui::MakeButton(w, grid, fmt::format("Level_{}", i + 1), fmt::format("{}", i + 1), "centre", at, {136, 104, 0},
                                   m.levels, "TryLevel_Int", Arg::Int(i));
        // The caption counts from 1 but both ops receive the index from 0: the tile marked 3 sends
        // 2. TryLevel_Int comes first, then the mode's own choose op.
        Bind(b, m.levels, layout.chooseOp, Arg::Int(i));
        // Child 0: the lock overlay, which takes the press while the level is locked.
        // The number shows through, dimmed; the lock and its word along the bottom.
        Button* lock = ui::MakeButton(w, b->gameObject(), "Lock", "", "stretch", {0, 0, 0}, {0, 0, 0}, m.levels, "TryLevel_Int",
                                      Arg::Int(i), {0.02f, 0.03f, 0.06f, 0.6f});
        // The overlay covers the tile and takes its press, so it repeats the tile's two calls with
        // the same index and in the same order. If the tile's calls change, these have to change
        // with them, or locked and open levels will behave differently.
        Bind(lock, m.levels, layout.chooseOp, Arg::Int(i));
        Text* lockText = ui::Label(w, lock->gameObject(), "LockIcon", "LOCKED", "bottom-centre", {0, 17, 0}, {124, 26, 0}, 16, ui::kMuted);
        ui::Icon(lockText->gameObject(), "lock", ui::kMuted);
        // DONE, PLAY and the lock's word share one spot at the bottom of the tile, so one of them
        // at a time may show. Both labels start hidden, which leaves a new tile looking locked
        // until its state is set. They are made after the lock, as it has to stay child 0.
        GameObject* done = ui::Label(w, b->gameObject(), "Completed", "DONE", "bottom-centre", {0, 17, 0}, {124, 26, 0}, 17, {0.5f, 1, 0.55f, 1})
                               ->gameObject();
        ui::Icon(done, "check", {0.5f, 1, 0.55f, 1});
        done->SetActive(false);
        GameObject* cur = ui::Label(w, b->gameObject(), "Current", "PLAY", "bottom-centre", {0, 17, 0}, {124, 26, 0}, 17, {1, 0.85f, 0.1f, 1})
                              ->gameObject();
        ui::Icon(cur, "play", {1, 0.85f, 0.1f, 1});
        cur->SetActive(false);
        buttons.emplace_back(b->gameObject());
    }
    Button* sel = ui::Dress(ui::MakeButton(w, p, "SelectButton", "SELECT", "bottom-centre", {0, 100, 0}, {260, 80, 0}, m.levels,
                                           layout.selectOp),
                            kGreen, "next");
    // SELECT starts hidden because no level is chosen yet. Two owners get it: LevelSelection
    // through `selectBtn`, and the panel's Disable_SelectButton, which also holds the highlight
    // frames.
    sel->gameObject()->SetActive(false);
    selectBtn = sel->gameObject();
    ds->_SelectButton = sel->gameObject();
    // One warning per mode, so that its video button can carry the right mode number; CLOSE uses
    // the same op on all three panels.
    GameObject* warn = Popup(w, p, "Warning", "THIS LEVEL IS LOCKED\nWATCH A VIDEO TO TRY IT");
    ui::Dress(ui::MakeButton(w, warn, "TryButton", "TRY (VIDEO)", "bottom-centre", {-130, 50, 0}, {220, 60, 0}, m.levels,
                             "watch_video_for_unlock_lvl", Arg::Int(layout.modeNo)),
              kVideo, "video");
    ui::MakeButton(w, warn, "CloseButton", "CLOSE", "bottom-centre", {130, 50, 0}, {220, 60, 0}, m.levels, "close_warnings",
                   Arg::None(), kBackColor);
    warning = warn;
    BackButton(w, p, m.tracker, nullptr, m.mc, "levels_back_btn");
    return p;
}

// The customisation tabs (wheels, steering, colour, configuration). The showroom has no
// customisation view to open yet, so the strip stays hidden; a tab press puts the four back to
// their plain sprites and marks the pressed one.
void BuildCustomizationTabs(World& w, GameObject* parent) {
    GameObject* strip = ui::Panel(w, parent, "CustomizationTabs", "top-centre", {0, -190, 0}, {640, 60, 0});
    auto* tabs = strip->AddComponent<CustomizationButton_Selection>();
    // The three arrays run in parallel: entry i is the tab's caption, the field for its image and
    // the field for its plain sprite name. A new tab needs an entry in each, in the same place,
    // and a higher loop limit; the strip has room for just these four, 160 apart.
    const char* names[] = {"Wheels", "Steering", "Color", "Config"};
    Ref<Image>* images[] = {&tabs->_Wheels, &tabs->_Steering, &tabs->_Color, &tabs->_Config};
    std::string* originals[] = {&tabs->Org_Wheels, &tabs->Org_Steering, &tabs->Org_Color, &tabs->Org_Config};
    for (int i = 0; i < 4; ++i) {
        Button* b = ui::MakeButton(w, strip, fmt::format("{}Tab", names[i]), names[i], "centre", {-240.0f + 160.0f * static_cast<float>(i), 0, 0},
                                   {150, 50, 0}, tabs, "Show_Originals", Arg::None(), kBackColor);
        Image* img = b->gameObject()->GetComponent<Image>();
        *originals[i] = fmt::format("tab_{}", names[i]);
        // A tab without an image is tolerated: its field then holds null and nothing is drawn on
        // it. The plain name is stored in either case, for example "tab_Color".
        if (img) img->sprite = *originals[i];
        *images[i] = img;
        Ref<Image> ref(img);
        const std::string selected = fmt::format("tab_{}_selected", names[i]);
        // The mark has to land after Show_Originals has put the plain sprites back, or it would be
        // wiped at once: pressing Color resets all four and then sets "tab_Color_selected". The
        // listener holds a Ref rather than a pointer, and the check skips the step when the image
        // is gone.
        b->AddListener(tabs, [ref, selected] {
            if (Image* im = ref.get()) im->sprite = selected;
        });
    }
    strip->SetActive(false);
}

// Builds the car page and fills in most of CarSelection: its records, buttons, labels, poses and
// effect position. It therefore needs the finished scenery, while the car models themselves come
// from the builders that RegisterShowroom set up.
GameObject* BuildCarPanel(World& w, const Menu& m, const content::Content& c, const Scenery& s) {
    CarSelection* cs = m.cars;
    GameObject* p = OverlayPanel(w, m.canvas, "CarSelection");
    ui::Label(w, p, "Title", "SELECT CAR", "top-centre", {0, -110, 0}, {600, 60, 0}, 44, {1, 0.8f, 0.1f, 1});
    m.mc->all_cash.emplace_back(CoinText(w, p));
    // The records hang from the managers' object, not from this page, so hiding the page does not
    // deactivate them.
    GameObject* records = w.CreateObject("CarRecords", cs->gameObject());
    for (size_t i = 0; i < c.cars.size(); ++i) {
        auto* rec = w.CreateObject(fmt::format("CarRecord_{}", i), records)->AddComponent<Cars>();
        rec->CarName = c.cars[i].name;
        rec->CarProperties = c.cars[i].statsCard;
        rec->carPrice = c.cars[i].price;
        // BuildMainMenu makes as many poses as cars, so each record gets one. The check covers a
        // shorter list, in which case the later records are left without a pose instead of reading
        // past the end.
        if (i < s.poses.size()) rec->Car = s.poses[i];
        cs->myCars.emplace_back(rec);
    }
    // Left: the car's card with its offers under it; the car itself stays clear in the middle, the
    // arrows flank the buy button under it and the price sits between the two.
    // Opaque: the card may open over the main page's offers column, and its lines must read.
    GameObject* stats = ui::Panel(w, p, "carProperties", "middle-left", {200, 20, 0}, {320, 220, 0}, {0.05f, 0.06f, 0.09f, 0.95f});
    cs->carProperties = stats->GetComponent<Image>();
    ui::Label(w, stats, "Stats", "", "centre", {0, 0, 0}, {300, 200, 0}, 20);
    cs->CarPrice = ui::Label(w, p, "CarPrice", "", "bottom-centre", {0, 250, 0}, {300, 40, 0}, 30, {1, 0.85f, 0.2f, 1});
    ui::Icon(cs->CarPrice->gameObject(), "coin");
    // The arrows' inner edges lie 170 from the centre and the buy button ends at 130, so 40 units
    // stay free on each side.
    Button* left = ui::Dress(ui::MakeButton(w, p, "LeftButton", "", "bottom-centre", {-210, 110, 0}, {80, 80, 0}, cs, "leftButton"),
                             ui::kSecondary, "left");
    Button* right = ui::Dress(ui::MakeButton(w, p, "RightButton", "", "bottom-centre", {210, 110, 0}, {80, 80, 0}, cs, "RightButton"),
                              ui::kSecondary, "right");
    cs->leftbtn = left;
    cs->rightbtn = right;
    Button* buy = ui::Dress(ui::MakeButton(w, p, "BuyButton", "BUY", "bottom-centre", {0, 110, 0}, {260, 80, 0}, cs, "PurchaseCar"), kGreen,
                            "cart");
    Button* sel = ui::Dress(ui::MakeButton(w, p, "SelectButton", "PLAY", "bottom-centre", {0, 110, 0}, {260, 80, 0}, cs, "SelectedCar"),
                            kGreen, "play");
    // PLAY first confirms the car and then starts loading the level, so this call has to stay
    // behind the one given to MakeButton. BUY and PLAY have the same place and size; CarSelection
    // gets both so that it can show one or the other.
    Bind(sel, m.levels, "Loading_GamePlay");
    cs->buy = buy;
    cs->select = sel;
    // The videos watched so far, inside the offer at its right.
    Button* unlock = ui::Dress(ui::MakeButton(w, buy->gameObject(), "UnlockVideoButton", "UNLOCK: 3 VIDEOS", "top-centre", {0, 46, 0},
                                              {280, 40, 0}, cs, "watch_video_for_unlock_car"),
                               kVideo, "video");
    // The counter is a child of the video offer, which is a child of BUY. Hiding BUY thus takes
    // the offer and its counter away together, and neither needs handling of its own.
    cs->watch_videos_For_this_car = ui::Label(w, unlock->gameObject(), "VideoCount", "0", "middle-right", {-26, 0, 0}, {40, 34, 0}, 22);
    // These offers are stacked under the card: the card ends at -90, this button spans -100 to
    // -156 and the next starts at -164. Unlike its neighbours this one calls the monetize
    // component, not CarSelection.
    ui::Dress(ui::MakeButton(w, p, "TryCarButton", "TRY (VIDEO)", "middle-left", {200, -128, 0}, {320, 56, 0}, m.monetize, "Reward_TryCar"),
              kVideo, "video");
    ui::Dress(ui::MakeButton(w, p, "WatchVideoButton", "+200 COINS", "middle-left", {200, -192, 0}, {320, 56, 0}, cs, "WatchVideo_Call"),
              kVideo, "video");
    // Leaving this page is the level selection's task, not the menu controller's, since the op
    // _StoreBackPanel lives there; the name recorded first still goes to the shared tracker.
    BackButton(w, p, m.tracker, "vehicleselection_backbtn", m.levels, "_StoreBackPanel");
    BuildCustomizationTabs(w, p);
    GameObject* poor = Popup(w, p, "NotEnoughCash", "NOT ENOUGH COINS");
    ui::MakeButton(w, poor, "CloseButton", "OK", "bottom-centre", {0, 50, 0}, {200, 60, 0}, cs, "close_warning");
    cs->notEnoughCash = poor;
    // The list of poses is copied, so the local Scenery may go out of scope. MainMenuObjs receives
    // just the showroom parent, not the scenery root, so the camera, light and poses are outside
    // it.
    cs->Cars_Transform = s.poses;
    cs->VFX_SpawnPos = s.vfx;
    cs->MainMenuObjs = s.showroom;
    return p;
}

GameObject* BuildExitPanel(World& w, const Menu& m) {
    GameObject* p = FullPanel(w, m.canvas, "ExitPanel", "");
    GameObject* box = Popup(w, p, "Box", "DO YOU WANT TO QUIT?");
    // Popup hides what it makes, but this box is the page's whole content and must show whenever
    // the page does. Opening and closing is done on the page itself, so the box stays on for good.
    box->SetActive(true);
    ui::MakeButton(w, box, "YesButton", "YES", "bottom-centre", {-130, 50, 0}, {200, 60, 0}, m.mc, "EixtGame");
    ui::MakeButton(w, box, "NoButton", "NO", "bottom-centre", {130, 50, 0}, {200, 60, 0}, m.mc, "no", Arg::None(), kGreen);
    return p;
}

// =============================================================================================
// 5. Settings, privacy, achievements, daily reward, message, loading, ad break
// =============================================================================================

constexpr const char* kPolicy =
    "Taxi Game keeps your progress on this device only. To keep the game free it shows ads and "
    "sends anonymous usage statistics (screens visited, levels played, ads watched) to our ad and "
    "analytics partners. No account, name or contact details are collected.";

// Builds three overlays: settings, privacy policy and achievements. They are not among the menu's
// numbered pages, so each is hidden here and handed to the controller through a field of its own.
void BuildSettings(World& w, const Menu& m) {
    GameObject* p = FullPanel(w, m.canvas, "SettingsPanel", "SETTINGS");
    ui::Label(w, p, "VolumeLabel", "VOLUME", "centre", {-260, 120, 0}, {200, 40, 0}, 28);
    GameObject* so = ui::Panel(w, p, "VolumeSlider", "centre", {80, 120, 0}, {420, 30, 0}, {0.3f, 0.3f, 0.35f, 1});
    auto* slider = so->AddComponent<Slider>();
    // Full volume is just the slider's starting look. The handler is attached on the next line,
    // after the value is set, so building the panel does not call Set_volume.
    slider->SetValueWithoutNotify(1.0f);
    slider->onValueChanged.push_back({m.mc, "Set_volume", Arg::None(), false});
    m.mc->volume = slider;
    ui::Label(w, p, "ControlsLabel", "CONTROLS", "centre", {-260, 40, 0}, {200, 40, 0}, 28);
    // The order is the stored meaning: the position is sent to Set_controls, 0 for arrows, 1 for
    // steering and 2 for tilt. Reordering the captions would give players' saved choices another
    // scheme.
    const char* names[] = {"ARROWS", "STEERING", "TILT"};
    std::vector<Button*> controls;
    for (int i = 0; i < 3; ++i)
        controls.push_back(ui::MakeButton(w, p, fmt::format("Controls_{}", i), names[i], "centre",
                                          {-60.0f + 160.0f * static_cast<float>(i), 40, 0}, {150, 56, 0}, m.mc, "Set_controls", Arg::Int(i)));
    ui::Dress(ui::MakeButton(w, p, "PrivacyButton", "PRIVACY POLICY", "centre", {0, -150, 0}, {300, 56, 0}, m.mc, "open_privacypolicy"),
              kBackColor, "shield");
    // The chosen scheme lit: the buttons keep their own op, the row only shows the stored value.
    auto* scheme = ui::Widget(w, p, "ControlsChoice", "centre", {0, 0, 0}, {0, 0, 0})->AddComponent<ChoiceButtons>();
    // The buttons are added in the order of their Set_controls numbers, as the row finds the lit
    // one by position. These numbers start at 0, so `first` keeps its default, unlike on the
    // day/night page.
    scheme->key = std::string(keys::Controls);
    for (Button* b : controls) scheme->Add(w, b);
    ui::Label(w, p, "QualityLabel", "GRAPHICS", "centre", {-260, -55, 0}, {200, 40, 0}, 28);
    BuildQualityChoice(w, p, {149, -55, 0}, {136, 56, 0}, 8);
    Button* close = ui::Dress(ui::MakeButton(w, p, "CloseButton", "CLOSE", "top-left", {110, -150, 0}, {160, 56, 0}, nullptr, ""),
                              ui::kSecondary, "close");
    Bind(close, m.tracker, "Panels_Name", Arg::String("settings"));
    Bind(close, m.mc, "close_settings");
    p->SetActive(false);
    m.mc->settings_panel = p;

    GameObject* pp = FullPanel(w, m.canvas, "PrivacyPolicy", "PRIVACY POLICY");
    ui::Label(w, pp, "PolicyText", kPolicy, "centre", {0, 0, 0}, {760, 260, 0}, 22);
    ui::Dress(ui::MakeButton(w, pp, "CloseButton", "CLOSE", "top-left", {110, -150, 0}, {160, 56, 0}, m.mc, "cross_privacy_policy"),
              ui::kSecondary, "close");
    pp->SetActive(false);
    m.mc->privacy_policy = pp;

    GameObject* ach = FullPanel(w, m.canvas, "AchievementPanel", "ACHIEVEMENTS");
    ui::Label(w, ach, "Text", "Finish every level of a mode to earn its trophy.", "centre", {0, 0, 0}, {760, 80, 0}, 26);
    // Its overlay reopens the main page: "exit" leads there.
    Button* achClose = ui::Dress(ui::MakeButton(w, ach, "CloseButton", "CLOSE", "top-left", {110, -150, 0}, {160, 56, 0}, nullptr, ""),
                                 ui::kSecondary, "close");
    Bind(achClose, m.tracker, "Panels_Name", Arg::String("exit"));
    Bind(achClose, m.mc, "close_achievements");
    // The close button comes a moment after the panel, so a stray double tap does not close it.
    auto* delay = ach->AddComponent<Cross_DelayActive>();
    delay->_CrossButton = achClose->gameObject();
    delay->_Timer = 1.0f;
    ach->SetActive(false);
    m.mc->achievement_panel = ach;
}

// A popup on the canvas itself, with no page around it. It closes through a listener that just
// hides it: nothing is recorded in the tracker and no controller op runs. The listener holds a
// Ref, so a press after the panel is gone does nothing.
void BuildDailyReward(World& w, const Menu& m) {
    GameObject* p = Popup(w, m.canvas, "DailyRewardPanel", "DAILY REWARDS\nCome back every day for a gift.");
    Button* close = ui::Dress(ui::MakeButton(w, p, "CloseButton", "CLOSE", "bottom-centre", {0, 50, 0}, {200, 60, 0}, nullptr, ""),
                              ui::kSecondary, "close");
    Ref<GameObject> panel(p);
    close->AddListener(m.mc, [panel] {
        if (GameObject* o = panel.get()) o->SetActive(false);
    });
    m.mc->_dailyRewardPanel = p;
}

// The message panel and its text go to the monetize component, which has to set the words each
// time, as the label starts empty.
void BuildMessage(World& w, const Menu& m) {
    GameObject* p = ui::Toast(w, m.canvas, "RewardedPanel", {0.1f, 0.45f, 0.2f, 1}, {480, 96, 0});
    m.monetize->RewardedPanelText = ui::Label(w, p, "RewardedPanelText", "", "centre", {0, 0, 0}, {440, 80, 0}, 26);
    m.monetize->RewardedPanel = p;
}

// Builds the screen shown while a level loads and returns it hidden, for LevelSelection to open.
// The bar lies over a plate that is 20 wider and 12 higher, which leaves a border of 10 and 6
// units; resize both together.
GameObject* BuildLoadingPanel(World& w, const Menu& m, const content::Content& c) {
    GameObject* p = ui::Panel(w, m.canvas, "loadingPanel", "stretch", {0, 0, 0}, {0, 0, 0}, {0.06f, 0.07f, 0.12f, 1});
    ui::Label(w, p, "Title", "LOADING", "centre", {0, 120, 0}, {800, 100, 0}, 56, {1, 0.8f, 0.1f, 1});
    ui::Panel(w, p, "BarBack", "bottom-centre", {0, 120, 0}, {820, 36, 0}, {0.2f, 0.2f, 0.25f, 1});
    // A random car's picture while the level loads. The desktop draws no car pictures, so its
    // frame stays clear rather than showing an empty box.
    auto* picture = ui::Panel(w, p, "CarPicture", "centre", {0, -40, 0}, {360, 200, 0})->AddComponent<ShowRandomCars>();
    picture->Main_Car = picture->gameObject()->GetComponent<Image>();
    // The pictures are looked up by the cars' names from the content, so renaming a car there
    // changes the picture asked for as well.
    for (const content::Car& car : c.cars) picture->Cars_Images.push_back(car.name);
    auto* l = p->AddComponent<loading>();
    l->bar = ui::Bar(w, p, "bar", "bottom-centre", {0, 120, 0}, {800, 24, 0});
    l->percentage = ui::Label(w, p, "percentage", "0", "bottom-centre", {0, 170, 0}, {200, 40, 0}, 28);
    p->SetActive(false);
    return p;
}

// Made like the loading screen, with a bar, a plate 20 wider and 10 higher, and a percentage, but
// run by Loading_for_ads and handed to the menu controller. It is hidden here because it covers
// the whole canvas.
GameObject* BuildAdBreak(World& w, const Menu& m) {
    GameObject* p = ui::Panel(w, m.canvas, "loading_for_ads", "stretch", {0, 0, 0}, {0, 0, 0}, {0.03f, 0.03f, 0.05f, 1});
    ui::Label(w, p, "Title", "ADVERTISEMENT", "centre", {0, 60, 0}, {800, 80, 0}, 40);
    ui::Panel(w, p, "BarBack", "centre", {0, -20, 0}, {620, 30, 0}, {0.2f, 0.2f, 0.25f, 1});
    auto* l = p->AddComponent<Loading_for_ads>();
    l->loadbar = ui::Bar(w, p, "loadbar", "centre", {0, -20, 0}, {600, 20, 0});
    l->percentage = ui::Label(w, p, "percentage", "0", "centre", {0, -70, 0}, {200, 40, 0}, 28);
    p->SetActive(false);
    return p;
}

// =============================================================================================
// 6. The taxi garage (not reached from any menu panel)
// =============================================================================================

void BuildGarage(World& w) {
    // The garage has a canvas, a camera and five taxis of its own, all under one root, so the
    // single switch at the end hides everything, camera included. One component, gerage, receives
    // every button's call.
    GameObject* root = ui::Canvas(w, "Garage", 1);
    auto* g = root->AddComponent<gerage>();
    GameObject* cam = w.CreateObject("StoreCam", root);
    cam->transform().SetPosition(Vec3(0, 2, -7));
    cam->AddComponent<Camera>()->depth = 1;
    GameObject* taxis = w.CreateObject("Taxis", root);
    for (int i = 0; i < 5; ++i) {
        GameObject* t = w.CreateObject(fmt::format("Taxi_{}", i), taxis);
        // The taxis stand on the same spot, so one at a time may be shown. They differ in colour
        // alone: green falls by 0.1 from 0.8 for the first to 0.4 for the fifth, turning yellow
        // into orange.
        Part(w, "Body", t, "cube", {0, 0.7f, 0}, {1.9f, 1.0f, 4.5f}, {1, 0.8f - 0.1f * static_cast<float>(i), 0.1f, 1});
        g->taxis.emplace_back(t);
    }
    g->buybtn = ui::MakeButton(w, root, "BuyButton", "BUY", "bottom-centre", {-140, 80, 0}, {220, 70, 0}, g, "buy")->gameObject();
    g->playbtn = ui::MakeButton(w, root, "PlayButton", "SELECT", "bottom-centre", {140, 80, 0}, {220, 70, 0}, g, "select", Arg::None(),
                                kGreen)->gameObject();
    g->locked = ui::Label(w, root, "Locked", "LOCKED", "bottom-centre", {140, 170, 0}, {220, 50, 0}, 32)->gameObject();
    g->price = ui::Label(w, root, "Price", "", "bottom-centre", {-140, 170, 0}, {220, 40, 0}, 28);
    g->leftbtn = ui::MakeButton(w, root, "LeftButton", "<", "middle-left", {80, 0, 0}, {80, 120, 0}, g, "left")->gameObject();
    g->rightbtn = ui::MakeButton(w, root, "RightButton", ">", "middle-right", {-80, 0, 0}, {80, 120, 0}, g, "right")->gameObject();
    g->crossbtn = ui::MakeButton(w, root, "CrossButton", "X", "top-left", {60, -60, 0}, {60, 60, 0}, g, "cross")->gameObject();
    g->storecam = cam;
    root->SetActive(false);
}

}  // namespace

// =============================================================================================
// 7. BuildMainMenu
// =============================================================================================

void BuildMainMenu(World& w) {
    // The content has to be loaded beforehand with LoadGamePlayContent. Without it the function
    // stops before creating or registering anything, so the world is left as it was and not half
    // built.
    const content::Content* c = GamePlayContent();
    if (!c) {
        log::Error("\"Main Menu\" needs the game's content; nothing built");
        return;
    }
    // Registered ahead of the objects below, so that the showroom and car names can be resolved as
    // soon as a menu component asks for them.
    RegisterShowroom(*c);

    GameObject* managers = w.CreateObject("MenuManagers");
    Menu m{};
    // All five components go on one object and before any panel, because the panel builders pass
    // them as button targets. The braces above set the remaining pointer, the canvas, to null
    // until it is made further down.
    m.mc = managers->AddComponent<MenuController>();
    m.tracker = managers->AddComponent<PanelsTracker>();
    m.monetize = managers->AddComponent<MainMenu_Monetize>();
    m.levels = managers->AddComponent<LevelSelection>();
    m.cars = managers->AddComponent<CarSelection>();

    Scenery s = BuildScenery(w, c->cars.size());
    m.mc->allMainmenuobjects = s.root;
    m.mc->looakat = s.lookAt;

    m.canvas = ui::Canvas(w, "Canvas");
    // Indexed by the MenuPanel constants, whatever the order of the calls below. All nine slots
    // must be filled, as the loop further down uses each without a check. A new page needs its
    // constant, a larger array, a screen name and a higher loop limit.
    GameObject* panels[9] = {};
    panels[kMainPage] = BuildMainPage(w, m);
    panels[kCarSelection] = BuildCarPanel(w, m, *c, s);
    panels[kExitPanel] = BuildExitPanel(w, m);
    panels[kModeSelection] = BuildModeSelection(w, m);
    LevelSelection* ls = m.levels;
    // The three calls differ in the layout and in the LevelSelection fields they fill, one set per
    // mode. Mixing up a field, such as warning1 and warning2, still compiles but opens another
    // mode's popup.
    panels[kTrainingLevels] = BuildLevelPanel(w, m, {"TrainingLevels", "TRAINING", content::kTrainingLevels, "SetCurrentLevel_TrainingMode",
                                                     "selectbutton_mode1", 0},
                                              ls->trainigMode, ls->warning1, ls->select_btn_training, ls->_levelclick);
    panels[kCareerLevels] = BuildLevelPanel(w, m, {"CareerLevels", "CAREER", content::kCareerLevels, "SetCurrentLevel_CarrierMode",
                                                   "selectbutton_mode2", 1},
                                            ls->carrierMode, ls->warning2, ls->select_btn_career, ls->_levelclickCareer);
    panels[kTimeTrialLevels] = BuildLevelPanel(w, m, {"TimeTrialLevels", "TIME TRIAL", content::kTimeTrialLevels, "SetCurrentLevel_TimeTrail",
                                                      "selectbutton_mode3", 2},
                                               ls->timeTrail, ls->warning3, ls->select_btn_timetrail, ls->_levelclickTimer);
    panels[kFreeOrModes] = BuildFreeOrModes(w, m);
    panels[kDayNight] = BuildDayNight(w, m);
    // Screen names the panels report to analytics, in MenuPanel order.
    static constexpr const char* kScreenNames[9] = {
        "mainmenu_screen",       "carselection_screen",  "exit_screen",
        "modeselection_screen",  "traininglevels_screen", "careerlevels_screen",
        "timetriallevels_screen", "freeormodes_screen",   "daynight_screen",
    };
    for (int i = 0; i < 9; ++i) {
        GameObject* p = panels[i];
        p->SetActive(false);  // the menu's start decides which one opens
        // Added while hidden, so the first view is reported when the panel really opens.
        p->AddComponent<ads::AnalyticsScreenViewLogger>()->_ScreenName = kScreenNames[i];
        // Pages are added in index order, so a MenuPanel constant is also the page's position in
        // allScreens. Skipping or sorting entries here would open the wrong pages.
        m.mc->allScreens.emplace_back(p);
    }
    // From here on come the overlays. They are made after the pages on the same canvas, so they
    // are drawn over them, and they stay out of allScreens, so showing one does not depend on the
    // page numbers.
    BuildSettings(w, m);
    BuildDailyReward(w, m);
    m.levels->loadingBar = BuildLoadingPanel(w, m, *c);
    m.mc->loading_for_ads = BuildAdBreak(w, m);
    // Drawn over the ad break: a level try shows its message while the break runs.
    BuildMessage(w, m);
    BuildGarage(w);
    // These last three get just the world, not the Menu or Scenery, so whatever they need from the
    // menu must already be in it. Keep them after everything above.
    BuildMenuOffers(w);
    BuildMenuCameras(w);
    BuildMenuVisuals(w);
}

}  // namespace tg::scenes
