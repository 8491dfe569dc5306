// The small visual behaviours, fitted onto what the two main scene builders made (found by path):
//   menu:     frame-rate label, share button, paint picker in the car selection, a spinning coin
//             sign and a row of stage lamps in the showroom, the turntable's collider
//   gameplay: frame-rate label, turn indicator and wiper buttons, wipers and door sounds on every
//             taxi, signs that face the camera over the parking zones, shimmering water
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "presentation/ActivateObjectsInSequence.h"
#include "presentation/Billboard.h"
#include "presentation/CarWiper_Animation.h"
#include "presentation/ChangeColor.h"
#include "presentation/ChangeTextureTilingWithoutUpdate.h"
#include "presentation/FPSDisplay.h"
#include "presentation/Indicator_Blinking.h"
#include "presentation/PaintParts.h"
#include "presentation/RotateObj.h"
#include "presentation/SetColliderScale.h"
#include "presentation/ShareAppLink.h"
#include "presentation/Sound.h"
#include "presentation/Test.h"
#include "scenes/ExtrasBuild.h"
#include "scenes/UiBuild.h"
#include "scenes/MeshBuild.h"

#include <cmath>
#include <string>
#include <vector>

namespace tg::scenes {
namespace {

using namespace presentation;


// Where it is missing the scene is left as it is, with one line saying what was not fitted.
GameObject* Need(World& w, const char* path, const char* what) {
    GameObject* o = w.FindObject(path);
    if (!o) log::Warn("visuals: no {} ({}); not fitted", what, path);
    return o;
}

// A small grey frame-rate label in a corner, over every other screen.
void FrameRateLabel(World& w, const char* anchor, Vec3 offset) {
    GameObject* canvas = ui::Canvas(w, "FPSCanvas", 90);
    auto* fps = canvas->AddComponent<FPSDisplay>();
    fps->display_Text = ui::Label(w, canvas, "FPS", "", anchor, offset, {110, 20, 0}, 14, {0.85f, 0.85f, 0.85f, 0.6f});
}

// ---- menu ---------------------------------------------------------------------------------------

Gradient PaintGradient() {
    Gradient g;
    g.colorKeys = {{{1.0f, 0.8f, 0.1f, 1}, 0.0f},  {{0.9f, 0.15f, 0.1f, 1}, 0.2f}, {{0.75f, 0.2f, 0.7f, 1}, 0.4f},
                   {{0.15f, 0.35f, 0.9f, 1}, 0.6f}, {{0.15f, 0.7f, 0.3f, 1}, 0.8f}, {{0.95f, 0.95f, 0.95f, 1}, 1.0f}};
    return g;
}

void PaintPicker(World& w, GameObject* carPanel, GameObject* showroom) {
    // Between the two 300 x 250 ad corners on the right.
    GameObject* block = ui::Panel(w, carPanel, "PaintPicker", "middle-right", {-150, 0, 0}, {280, 100, 0}, {0, 0, 0, 0.45f});
    auto* cc = block->AddComponent<ChangeColor>();
    cc->color = PaintGradient();
    cc->m_obj = showroom;
    ui::Label(w, block, "Title", "PAINT", "top-left", {44, -16, 0}, {72, 24, 0}, 18, {1, 0.8f, 0.1f, 1});
    GameObject* so = ui::Panel(w, block, "ColorSlider", "top-right", {-96, -16, 0}, {176, 22, 0}, {0.3f, 0.3f, 0.35f, 1});
    auto* slider = so->AddComponent<Slider>();
    slider->onValueChanged.push_back({cc, "ChangeEffectColor", Arg::None(), true});
    cc->m_ColorHandler = ui::Panel(w, block, "Swatch", "bottom-left", {30, 28, 0}, {40, 40, 0}, {1, 1, 1, 1})->GetComponent<Image>();
    ui::Dress(ui::MakeButton(w, block, "PaintButton", "ON/OFF", "bottom-right", {-82, 28, 0}, {148, 40, 0}, cc, "CheckColorState"),
              ui::kSecondary, "car");
    if (showroom) showroom->AddComponent<PaintParts>()->partNames = {"Car1"};
}

void ShareButton(World& w, GameObject* mainPage) {
    // At the right, between the two 300 x 250 ad corners.
    Button* b = ui::Dress(ui::MakeButton(w, mainPage, "ShareButton", "SHARE", "middle-right", {-130, 0, 0}, {200, 56, 0}, nullptr, ""),
                          ui::kSecondary, "share");
    auto* share = b->gameObject()->AddComponent<ShareAppLink>();
    share->subject = "Taxi Game";
    share->body = "Pick up passengers and race the clock through the city in Taxi Game: https://example.com/taxigame";
    b->onClick.push_back({share, "shareText", Arg::None(), false});
}

void ShowroomDecor(World& w, GameObject* root) {
    // A coin sign spinning in front of the back wall, high over the car where the panels leave
    // the view open.
    GameObject* coin = w.CreateObject("CoinSign", root);
    coin->transform().SetPosition(Vec3(-1.5f, 4.4f, 9.2f));
    coin->transform().SetRotation(FromEulerDeg(Vec3(-90, 0, 0)));  // its own z axis points up
    coin->AddComponent<RotateObj>()->speed = 90;
    Part(w, "Coin", coin, "coin", Vec3(0), Vec3(1.5f, 0.16f, 1.5f), {1.0f, 0.8f, 0.15f, 1}, true);

    // Stage lamps along the back wall: they light up one by one, every third of them.
    GameObject* lamps = w.CreateObject("StageLamps", root);
    lamps->transform().SetPosition(Vec3(0, 0.3f, 9.3f));
    for (int i = 0; i < 7; ++i)
        Part(w, "Lamp_" + std::to_string(i), lamps, "stagelamp", Vec3(-6.0f + 2.0f * static_cast<float>(i), 0, 0), Vec3(0.6f, 0.6f, 0.6f),
             {1.0f, 0.9f, 0.6f, 1}, true);
    lamps->AddComponent<ActivateObjectsInSequence>();

    // The turntable's collider: a flat hull sized a second after the showroom starts, so the car
    // stands on the turntable instead of sinking into it.
    GameObject* table = w.CreateObject("TurntableCollider", root);
    table->AddComponent<SetColliderScale>()->scale = Vec3(6.5f, 0.04f, 6.5f);
    GameObject* hull = w.CreateObject("Hull", table);
    auto* mc = hull->AddComponent<MeshCollider>();
    mc->convex = true;
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSides;
        for (float y : {0.0f, 1.0f}) mc->points.emplace_back(0.5f * std::cos(a), y, 0.5f * std::sin(a));
    }
    hull->transform().localScale = Vec3(1.0f, 0.04f, 1.0f);
}

// ---- gameplay -----------------------------------------------------------------------------------

void RegisterControllers() {
    // Wipers: one sweep up and back per cycle, at the pace of the "Speed" parameter.
    for (const char* name : {"Left Anim", "Right Anim"}) {
        AnimatorStateDef sweep;
        sweep.name = name;
        sweep.length = 1.2f;
        sweep.loop = true;
        sweep.speedParameter = "Speed";
        sweep.rotates = true;
        sweep.axis = Vec3(0, 0, 1);
        sweep.fromDeg = 0;
        sweep.toDeg = 95;
        sweep.pingPong = true;
        AnimatorControllers::Register(std::string(name) == "Left Anim" ? "WiperLeft" : "WiperRight", {{{"Base Layer", {sweep}}}});
    }
    // The taxi's door while a passenger gets in or out: it opens, then shuts behind them.
    for (const char* name : {"TaxiDoorClose", "TaxiDoorOpen"}) {
        AnimatorStateDef door;
        door.name = std::string(name) == "TaxiDoorClose" ? "DoorGetIn" : "DoorGetOut";
        door.length = 2.0f;
        door.events = {{0.05f, "DoorOpen", Arg::None()}, {0.8f, "DoorClose", Arg::None()}};
        AnimatorControllers::Register(name, {{{"Base Layer", {door}}}});
    }
}

Animator* Wiper(World& w, GameObject* parent, const std::string& name, const char* controller, const Vec3& pivot, float length) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().localPosition = pivot;
    auto* a = o->AddComponent<Animator>();
    a->controller = controller;
    Part(w, "Blade", o, "cube", Vec3(length / 2, 0, 0), Vec3(length, 0.035f, 0.03f), {0.6f, 0.62f, 0.65f, 1});
    return a;
}

AudioSource* DoorSource(World& w, GameObject* door, const char* name, const char* clip) {
    auto* s = w.CreateObject(name, door)->AddComponent<AudioSource>();
    s->clip = clip;
    s->playOnAwake = true;
    s->SetEnabled(false);  // it sounds each time the door's animation switches it on
    return s;
}

// Wipers on the rear window (the back face of the cabin, where the chase camera sees them) and
// door sounds; returns the wipers.
CarWiper_Animation* FitTaxi(World& w, GameObject& taxi) {
    if (GameObject* door = taxi.Find("DoorLeft")) {
        auto* sound = door->AddComponent<Sound>();
        sound->doorOpenAudioSource = DoorSource(w, door, "DoorOpenSound", "doorOpen");
        sound->doorCloseAudioSource = DoorSource(w, door, "DoorCloseSound", "doorClose");
    }
    GameObject* cabin = taxi.Find("Cabin");
    MeshRenderer* glass = cabin ? cabin->GetComponent<MeshRenderer>() : nullptr;
    if (!glass) return nullptr;
    const Vec3 c = cabin->transform().localPosition;
    const Vec3 s = glass->size;
    GameObject* wipers = w.CreateObject("Wipers", &taxi);
    wipers->transform().localPosition = Vec3(c.x, c.y - s.y / 2 + 0.05f, c.z - s.z / 2 - 0.03f);
    wipers->transform().localRotation = FromEulerDeg(Vec3(0, 180, 0));  // facing out of the back
    const float length = s.x * 0.4f;
    auto* anim = wipers->AddComponent<CarWiper_Animation>();
    anim->wiperAnimator_left = Wiper(w, wipers, "WiperLeft", "WiperLeft", Vec3(-s.x * 0.42f, 0, 0), length);
    anim->wiperAnimator_right = Wiper(w, wipers, "WiperRight", "WiperRight", Vec3(s.x * 0.02f, 0, 0), length);
    wipers->AddComponent<CarWiper_AnimationStop>();
    return anim;
}

// Indicator switch with its lamp and the wiper switch, in the lower row of the driving controls.
void DrivingControls(World& w, GameObject* hud, const std::vector<CarWiper_Animation*>& wipers) {
    Button* ind = ui::Dress(ui::MakeButton(w, hud, "IndicatorButton", "SIGNAL", "middle-right", {-254, -27, 0}, {92, 50, 0}, nullptr, ""),
                            ui::kSecondary, "indicator");
    auto* blink = ind->gameObject()->AddComponent<Indicator_Blinking>();
    GameObject* lamp = ui::Panel(w, hud, "LeftIndicator", "middle-right", {-320, -27, 0}, {24, 24, 0}, {1.0f, 0.65f, 0.05f, 1});
    lamp->GetComponent<Image>()->sprite = "round";
    blink->leftIndicator = lamp->GetComponent<Image>();
    lamp->SetActive(false);
    ind->onClick.push_back({blink, "ToggleLeftIndicator", Arg::None(), false});

    Button* wiper = ui::Dress(ui::MakeButton(w, hud, "WiperButton", "WIPER", "middle-right", {-156, -27, 0}, {92, 50, 0}, nullptr, ""),
                              ui::kSecondary, "wiper");
    // Every taxi's wipers follow the switch; only the one being driven is seen.
    for (CarWiper_Animation* a : wipers) wiper->onClick.push_back({a, "_PlayAnimation", Arg::None(), false});
}

// A sign over each parking zone's beacon that turns to face the camera about the vertical.
void ZoneSigns(World& w) {
    std::vector<GameObject*> zones;
    w.ForEachObject([&](GameObject& o) {
        if ((o.name == "PickupPoint" || o.name == "DropPoint") && o.Find("Beacon")) zones.push_back(&o);
    });
    for (GameObject* z : zones) {
        GameObject* beacon = z->Find("Beacon");
        const MeshRenderer* br = beacon->GetComponent<MeshRenderer>();
        const float top = beacon->transform().localPosition.y + (br ? br->size.y / 2 : 1.0f);
        const MeshRenderer* marker = z->Find("Marker") ? z->Find("Marker")->GetComponent<MeshRenderer>() : nullptr;
        Color c = marker ? marker->color : Color{1, 1, 1, 1};
        c.a = 0.9f;
        GameObject* sign = Part(w, "Sign", z, "cube", Vec3(0, top + 0.9f, 0), Vec3(1.8f, 0.9f, 0.06f), c, true);
        auto* bb = sign->AddComponent<Billboard>();
        bb->lockX = true;
        bb->lockZ = true;
        Part(w, "Arrow", sign, "cube", Vec3(0, -0.75f, 0), Vec3(0.25f, 0.6f, 0.06f), c, true);
    }
}

// The water's surface shimmers: its ripple pattern jumps between two densities once a second.
void ShimmeringWater(World& w) {
    GameObject* water = w.FindObject("/City/Water");
    if (!water) return;
    for (const auto& body : water->children()) {
        auto* r = body->GetComponent<MeshRenderer>();
        if (!r) continue;
        r->material().mainTexture = "ripples";
        body->AddComponent<ChangeTextureTilingWithoutUpdate>();
    }
}

// A driver behind the wheel of each taxi; a skinned figure whose face the diagnostics list.
void Drivers(World& w, GameObject* players) {
    for (const auto& taxi : players->children()) {
        GameObject* cabin = taxi->Find("Cabin");
        if (!cabin) continue;
        GameObject* d = w.CreateObject("Driver", taxi.get());
        const Vec3 c = cabin->transform().localPosition;
        d->transform().localPosition = Vec3(c.x - 0.35f, c.y, c.z + 0.1f);
        auto* head = d->AddComponent<SkinnedMeshRenderer>();
        head->mesh = "sphere";
        head->size = Vec3(0.26f, 0.26f, 0.26f);
        head->color = {0.85f, 0.68f, 0.55f, 1};
        head->sharedMesh = {"DriverHead", {"Blink", "Smile", "Talk"}};
    }
}

}  // namespace

void BuildMenuVisuals(World& w) {
    FrameRateLabel(w, "bottom-left", {62, 12, 0});
    if (GameObject* page = Need(w, "/Canvas/MainPage", "main page")) ShareButton(w, page);
    GameObject* showroom = Need(w, "/MainMenuObjects/Showroom", "showroom");
    if (GameObject* cars = Need(w, "/Canvas/CarSelection", "car panel")) PaintPicker(w, cars, showroom);
    if (GameObject* root = Need(w, "/MainMenuObjects", "menu scenery")) {
        ShowroomDecor(w, root);
        root->AddComponent<Test>();  // diagnostics: lists the skinned meshes of the scenery
    }
}

void BuildGamePlayVisuals(World& w) {
    RegisterControllers();
    FrameRateLabel(w, "bottom-left", {310, 12, 0});
    std::vector<CarWiper_Animation*> wipers;
    if (GameObject* players = Need(w, "/Players", "player taxis")) {
        for (const auto& taxi : players->children())
            if (CarWiper_Animation* a = FitTaxi(w, *taxi)) wipers.push_back(a);
        Drivers(w, players);
        players->AddComponent<Test>();  // diagnostics: lists the drivers' faces
    }
    if (GameObject* hud = Need(w, "/Canvas/gamePlayUI", "driving display")) DrivingControls(w, hud, wipers);
    ZoneSigns(w);
    ShimmeringWater(w);
}

}  // namespace tg::scenes
