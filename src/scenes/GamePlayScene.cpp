// Index
//   1. Content and the environment prefab
//   2. Building helpers (objects, meshes, colliders, UI widgets)
//   3. The city: ground, roads, blocks, water, bridges, walls; the environment props
//   4. Traffic and pedestrians
//   5. The player taxis
//   6. Spawn points, mode groups, level objects, water triggers, training destinations
//   7. The scene: managers, camera, light, audio; the level's screens (driving display,
//      instruction, call, pause, settings, countdown, win and fail screens, cash panel, messages,
//      loading bar, ad break), and the wiring of every reference
#include "scenes/GamePlayScene.h"

#include "ads/ScreenViewLoggers.h"
#include "gameplay/Countdown.h"
#include "gameplay/GamePlay_Timer.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelMarkers.h"
#include "gameplay/OlderLayout.h"
#include "gameplay/ParkingInOutChecker.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Player_Extras.h"
#include "gameplay/TaxiCollussion.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Render.h"
#include "platform/engine/Resources.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"
#include "platform/packages/RoadGraph.h"
#include "platform/packages/SplineFollower.h"
#include "platform/physics/VehicleController.h"
#include "rewards/DoubleReward_TimerOnWin.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/LevelCompleteReward.h"
#include "rewards/Nos_Rewarded.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "rewards/XmultiScript.h"
#include "scenes/Content.h"
#include "scenes/ExtrasBuild.h"
#include "scenes/GamePlayTraffic.h"
#include "scenes/GamePlayRewards.h"
#include "scenes/Hud.h"
#include "scenes/MeshBuild.h"
#include "scenes/UiBuild.h"
#include "state/Loading.h"

#include <cmath>
#include <memory>
#include <set>
#include <tuple>

namespace tg::scenes {

namespace {

using content::Content;

// =============================================================================================
// 1. Content and the environment prefab
// =============================================================================================

std::unique_ptr<Content>& Loaded() {
    // Built on first use and null until a load succeeds. Returning the owning pointer by reference
    // lets LoadGamePlayContent replace the content while the other functions here only read it.
    static std::unique_ptr<Content> c;
    return c;
}

// Declared ahead because LoadGamePlayContent registers it as a prefab builder, while its body sits
// with the city code in section 3.
GameObject* BuildEnvironmentProps(World& w, GameObject* parent);

}  // namespace

// Reads and checks the content once; later calls reuse it unless reload is set. A failed load
// returns before anything is stored, so after a failed reload the earlier content stays in use.
// The error pointer may be null, since the reason is logged as well.
bool LoadGamePlayContent(std::string* error, bool reload) {
    if (!Loaded() || reload) {
        content::Result<Content> r = content::LoadContent(content::ContentDir());
        if (!r.ok()) {
            const std::string why = "content is broken:\n" + content::FormatErrors(r.errors);
            log::Error("{}", why);
            if (error) *error = why;
            return false;
        }
        // On a reload this destroys the earlier Content, so a pointer taken from GamePlayContent
        // before the call must not be used after it.
        Loaded() = std::make_unique<Content>(std::move(*r.value));
    }
    // Reached on each successful call, also when the content was already loaded. The builder
    // fetches the content when it runs instead of capturing it here, so props built after a reload
    // use the new data.
    Resources::Register("GamePlay/Environment Props", BuildEnvironmentProps);
    return true;
}

// Null until the first successful load. The pointer is borrowed from Loaded and lasts until the
// next successful reload.
const Content* GamePlayContent() { return Loaded().get(); }

namespace {

// =============================================================================================
// 2. Building helpers
// =============================================================================================

Quat Yaw(float degrees) { return FromEulerDeg(Vec3(0, degrees, 0)); }
// Content colours are RGB only, so opacity is a separate argument that defaults to opaque.
Color Rgb(const glm::vec3& c, float a = 1.0f) { return Color{c.r, c.g, c.b, a}; }
Color Rgb(float r, float g, float b, float a = 1.0f) { return Color{r, g, b, a}; }

// Base of the other object helpers. An object asked for as inactive is switched off before it is
// returned, so the components its caller adds next land on an object that is already inactive.
GameObject* Obj(World& w, const std::string& name, GameObject* parent, bool active = true) {
    GameObject* o = w.CreateObject(name, parent);
    if (!active) o->SetActive(false);
    return o;
}

// An object at a world pose.
GameObject* At(World& w, const std::string& name, GameObject* parent, const Vec3& pos, float yaw = 0, bool active = true) {
    // The pose is set in world space after parenting, so content coordinates can be passed
    // unchanged even below a parent that is itself placed, such as a respawn point under its
    // checkpoint or a rail under its deck.
    GameObject* o = Obj(w, name, parent, active);
    o->transform().SetPosition(pos);
    o->transform().SetRotation(Yaw(yaw));
    return o;
}


// A child that only draws: a mesh at a local offset.

BoxCollider* Box(GameObject* o, const Vec3& size, const Vec3& center = Vec3(0), bool trigger = false) {
    // Takes the full size, not half extents, and a centre local to the object.
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->center = center;
    b->isTrigger = trigger;
    return b;
}

// A solid, drawn, axis-aligned box (static unless a Rigidbody sits above it).
GameObject* SolidBox(World& w, const std::string& name, GameObject* parent, const content::ColoredBox& cb, bool solid = true,
                     const char* mesh = "cube") {
    GameObject* o = At(w, name, parent, cb.box.center);
    Mesh(o, mesh, cb.box.size, Rgb(cb.color));
    if (solid) Box(o, cb.box.size);
    return o;
}

// A level trigger standing on its pose: the box spans pos.y .. pos.y + size.y.
GameObject* Trigger(World& w, const std::string& name, GameObject* parent, const content::Pose& pose, const Vec3& size,
                    const char* tag) {
    // The object's origin stays on the ground and the box is raised by half its height: a trigger
    // 4 m high on a pose at y = 0 has its centre at 2 and spans 0 to 4. The box turns with the
    // pose's yaw.
    GameObject* o = At(w, name, parent, pose.pos, pose.yaw);
    o->tag = tag;
    Box(o, size, Vec3(0, size.y / 2, 0), true);
    return o;
}

// ---- UI: the screens' helpers are in scenes/UiBuild (ui::Widget, ui::Label, ui::MakeButton, ...) ----

// The win and fail screens' panels: low enough to leave the screen's title clear below the top
// banner at every window shape.
const Vec3 kEndPanel(720, 420, 0);
// The briefings leave the offers at the left and the driving controls at the right in view.
const Vec3 kBriefPanel(620, 440, 0);

// =============================================================================================
// 3. The city and the environment props
// =============================================================================================

const Color kRoad = Rgb(0.16f, 0.16f, 0.17f);
const Color kMarking = Rgb(0.92f, 0.92f, 0.86f);

void BuildCity(World& w, const Content& c) {
    const content::City& city = c.city;
    GameObject* root = Obj(w, "City", nullptr);

    GameObject* ground = Obj(w, "Ground", root);
    for (size_t i = 0; i < city.ground.size(); ++i) SolidBox(w, "Slab_" + std::to_string(i), ground, city.ground[i]);

    // Roads: drawn a hair above the ground slabs that carry the cars; junctions as squares.
    GameObject* roads = Obj(w, "Roads", root);
    for (size_t i = 0; i < city.edges.size(); ++i) {
        const content::RoadEdge& e = city.edges[i];
        const glm::vec2 a = city.nodes[static_cast<size_t>(e.a)].xz, b = city.nodes[static_cast<size_t>(e.b)].xz;
        const glm::vec2 d = b - a;
        const float len = glm::length(d);
        if (len < 0.01f) continue;
        const float yaw = glm::degrees(std::atan2(d.x, d.y));
        const float y = e.bridge ? 0.02f : 0.01f;
        GameObject* r = At(w, e.name.empty() ? "Road_" + std::to_string(i) : e.name, roads,
                           Vec3((a.x + b.x) / 2, y, (a.y + b.y) / 2), yaw);
        // The road's model carries its markings, lamps and traffic lights; the lights along the
        // grid's two directions show opposite aspects.
        Mesh(r, std::abs(d.x) >= std::abs(d.y) ? "road_green" : "road_red", Vec3(e.width, 0.02f, len), kRoad);
        if (len > e.width) Part(w, "CentreLine", r, "lanedashes", Vec3(0, 0.012f, 0), Vec3(0.18f, 0.01f, len - e.width), kMarking);
    }
    for (const content::RoadNode& n : city.nodes) {
        float width = 0;
        for (const content::RoadEdge& e : city.edges)
            if (city.nodes[static_cast<size_t>(e.a)].id == n.id || city.nodes[static_cast<size_t>(e.b)].id == n.id)
                width = std::max(width, e.width);
        if (width <= 0) continue;
        GameObject* j = At(w, "Junction_" + std::to_string(n.id), roads, Vec3(n.xz.x, 0.011f, n.xz.y));
        Mesh(j, "cube", Vec3(width, 0.02f, width), kRoad);
    }

    GameObject* blocks = Obj(w, "Blocks", root);
    for (size_t i = 0; i < city.blocks.size(); ++i) SolidBox(w, "Block_" + std::to_string(i), blocks, city.blocks[i].box, true, "block");

    // Water draws; its triggers belong to the levels (section 6) and it has no solid body.
    GameObject* water = Obj(w, "Water", root);
    for (const content::Water& wt : city.water) {
        GameObject* o = At(w, wt.id.empty() ? "Water" : wt.id, water, wt.box.box.center);
        Mesh(o, "cube", wt.box.box.size, Rgb(wt.box.color, 0.85f))->material().mainTexture = "water";
    }

    GameObject* bridges = Obj(w, "Bridges", root);
    for (size_t i = 0; i < city.bridges.size(); ++i) {
        const content::Bridge& br = city.bridges[i];
        GameObject* b = SolidBox(w, "Bridge_" + std::to_string(i), bridges, br.deck);
        for (size_t r = 0; r < br.rails.size(); ++r) SolidBox(w, "Rail_" + std::to_string(r), b, br.rails[r], true, "railing");
    }

    GameObject* walls = Obj(w, "Walls", root);
    for (size_t i = 0; i < city.walls.size(); ++i) SolidBox(w, "Wall_" + std::to_string(i), walls, city.walls[i]);
}

// The level's decoration: buildings and parks. Hidden while paused and at the level's end.
GameObject* BuildEnvironmentProps(World& w, GameObject* parent) {
    const Content* c = GamePlayContent();
    GameObject* root = Obj(w, "Environment Props", parent);
    if (!c) return root;
    GameObject* buildings = Obj(w, "Buildings", root);
    for (size_t i = 0; i < c->city.buildings.size(); ++i)
        SolidBox(w, "Building_" + std::to_string(i), buildings, c->city.buildings[i], true, BuildingModel(i).c_str());
    GameObject* parks = Obj(w, "Parks", root);
    for (size_t i = 0; i < c->city.parks.size(); ++i) {
        const content::Park& p = c->city.parks[i];
        GameObject* park = SolidBox(w, "Park_" + std::to_string(i), parks, p.lawn, false, "park");
        for (size_t t = 0; t < p.trees.size(); ++t) {
            GameObject* tree = At(w, "Tree_" + std::to_string(t), park, p.trees[t]);
            Part(w, "Trunk", tree, "cylinder", Vec3(0, 1.5f, 0), Vec3(0.45f, 3.0f, 0.45f), Rgb(0.42f, 0.3f, 0.18f));
            // Three kinds of crown in a few greens, so no two neighbours look alike.
            const size_t kind = (t + i) % 3;
            static const Color greens[] = {Rgb(0.22f, 0.5f, 0.22f), Rgb(0.3f, 0.56f, 0.2f), Rgb(0.16f, 0.42f, 0.26f), Rgb(0.36f, 0.52f, 0.18f)};
            const Color& green = greens[(t * 7 + i) % std::size(greens)];
            if (kind == 1) Part(w, "Crown", tree, "crown_1", Vec3(0, 4.3f, 0), Vec3(3.0f, 4.6f, 3.0f), green);
            else Part(w, "Crown", tree, kind == 0 ? "crown_0" : "crown_2", Vec3(0, 4.0f, 0), Vec3(3.6f, 3.2f, 3.6f), green);
            Box(tree, Vec3(0.5f, 3.0f, 0.5f), Vec3(0, 1.5f, 0));
        }
    }
    return root;
}

// =============================================================================================
// 4. Traffic and pedestrians: scenes/GamePlayTraffic.cpp
// =============================================================================================

// =============================================================================================
// 5. The player taxis
// =============================================================================================

VehicleHandling HandlingOf(const content::Car& car) {
    // Joins the content's handling and body figures into the one struct the vehicle controller
    // reads. The ground clearance has no source in the content and keeps VehicleHandling's
    // default, which BuildTaxi then uses to place the body. A handling figure added to the content
    // must be copied here to have any effect.
    VehicleHandling h;
    const content::Handling& s = car.handling;
    h.mass = s.mass;
    h.engineForce = s.engineForce;
    h.brakeForce = s.brakeForce;
    h.maxSteerAngle = s.maxSteerAngle;
    h.suspensionStiffness = s.suspensionStiffness;
    h.suspensionDamping = s.suspensionDamping;
    h.suspensionCompression = s.suspensionCompression;
    h.suspensionRestLength = s.suspensionRestLength;
    h.wheelFriction = s.wheelFriction;
    h.rollInfluence = s.rollInfluence;
    h.topSpeed = s.topSpeed;
    h.nitroBoost = s.nitroBoost;
    h.nitroSeconds = s.nitroSeconds;
    // The two enums are mapped by name instead of cast, so their numeric order need not agree.
    // Whatever is neither Front nor All becomes Rear.
    h.drive = s.drive == content::Drive::Front ? VehicleDrive::Front : s.drive == content::Drive::All ? VehicleDrive::All : VehicleDrive::Rear;
    h.size = car.body.size;
    h.wheelRadius = car.body.wheelRadius;
    h.wheelbase = car.body.wheelbase;
    h.track = car.body.track;
    h.centerOfMassHeight = car.body.centerOfMassHeight;
    return h;
}

// A seated or standing passenger figure (inactive until a cut-scene shows it).
GameObject* Figure(World& w, const std::string& name, GameObject* parent, const Vec3& localPos, float height, const Color& shirt) {
    GameObject* f = Obj(w, name, parent, false);
    f->transform().localPosition = localPos;
    Part(w, "Body", f, "person", Vec3(0, height / 2, 0), Vec3(0.5f, height, 0.5f), shirt);
    Part(w, "Head", f, "head", Vec3(0, height + 0.12f, 0), Vec3(0.28f, 0.28f, 0.28f), Rgb(0.85f, 0.68f, 0.55f));
    return f;
}

Color ShirtOf(int i) {
    const Color shirts[] = {Rgb(0.8f, 0.2f, 0.2f), Rgb(0.2f, 0.5f, 0.8f), Rgb(0.3f, 0.7f, 0.3f), Rgb(0.8f, 0.6f, 0.2f),
                            Rgb(0.6f, 0.3f, 0.7f)};
    // The five colours repeat, so index 7 gives the third one. The index must not be negative, as
    // the cast would turn it into a huge number.
    return shirts[static_cast<size_t>(i) % std::size(shirts)];
}

GameObject* BuildTaxi(World& w, GameObject* parent, const content::Car& car, int index) {
    const content::CarBody& body = car.body;
    const VehicleHandling handling = HandlingOf(car);
    const float clearance = handling.groundClearance;
    GameObject* taxi = Obj(w, "Taxi_" + std::to_string(index), parent, false);
    taxi->tag = "Player";
    auto* rb = taxi->AddComponent<Rigidbody>();
    rb->mass = car.handling.mass;
    BoxCollider* chassis = Box(taxi, body.size, Vec3(0, clearance + body.size.y / 2, 0));
    auto* vc = taxi->AddComponent<VehicleController>();
    vc->handling = handling;
    vc->chassis = chassis;
    auto* pc = taxi->AddComponent<PlayerController>();
    if (car.taxiCollussion) taxi->AddComponent<TaxiCollussion>();

    const float w2 = body.size.x, h = body.size.y, l = body.size.z;
    const Color paint = Rgb(car.color);
    // The car's own model draws the whole body, greenhouse and roof included; the cabin stays as
    // the volume the wipers and the driver are fitted to, drawn by the body.
    Part(w, "Body", taxi, CarModel(index).c_str(), Vec3(0, clearance + h * 0.28f, 0), Vec3(w2, h * 0.56f, l), paint);
    Part(w, "Cabin", taxi, "cube", Vec3(0, clearance + h * 0.78f, -l * 0.05f), Vec3(w2 * 0.92f, h * 0.44f, l * 0.5f),
         Rgb(0.14f, 0.17f, 0.2f, 0.0f));
    Part(w, "TaxiSign", taxi, "taxisign", Vec3(0, clearance + h + 0.1f, -l * 0.05f), Vec3(0.7f, 0.2f, 0.3f),
         Rgb(1.0f, 0.95f, 0.6f), true);
    const char* wheelNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * body.track / 2, z = (i < 2 ? 1.0f : -1.0f) * body.wheelbase / 2;
        GameObject* wo = Part(w, wheelNames[i], taxi, "wheel", Vec3(x, body.wheelRadius, z),
                              Vec3(0.24f, body.wheelRadius * 2, body.wheelRadius * 2), Rgb(0.07f, 0.07f, 0.07f));
        vc->wheelObjects[static_cast<size_t>(i)] = wo;
    }

    // Passengers: seated ones in the back seat; leaving ones beside the left door.
    const Vec3 seat(0.35f, clearance + h * 0.35f, -l * 0.12f);
    const Vec3 kerb(-w2 / 2 - 0.8f, 0, 0.2f);
    GameObject* training = Obj(w, "TrainingMode", taxi);
    for (int i = 0; i < content::kTrainingLevels; ++i) Figure(w, "Passenger_" + std::to_string(i + 1), training, seat, 0.7f, ShirtOf(i));
    GameObject* other = Obj(w, "CarrierMode", taxi);
    for (int i = 0; i < content::kCareerLevels; ++i) Figure(w, "Seated_" + std::to_string(i + 1), other, seat, 0.7f, ShirtOf(i + 1));
    for (int i = 0; i < content::kCareerLevels; ++i) Figure(w, "Leaving_" + std::to_string(i + 1), other, kerb, 1.7f, ShirtOf(i + 1));
    Figure(w, "Leaving_Training", other, kerb, 1.7f, ShirtOf(4));

    // The animator comes first on the door: the door's `enabled` is the animator's, as the level switches it.
    // It stands at its hinge (the door's front edge), so that turning it swings the door open.
    GameObject* door = Obj(w, "DoorLeft", taxi);
    door->transform().localPosition = Vec3(-w2 / 2 - 0.03f, clearance + h * 0.4f, -l * 0.05f + l * 0.14f);
    auto* anim = door->AddComponent<Animator>();
    anim->controller = "TaxiDoorClose";
    anim->SetEnabled(false);
    Mesh(door, "door", Vec3(0.06f, h * 0.6f, l * 0.28f), paint);

    // Close-up while a passenger gets in: beside the car, looking at the left door.
    GameObject* close = Obj(w, "LastCamera", taxi, false);
    close->transform().localPosition = Vec3(-4.5f, 1.9f, 2.5f);
    close->transform().localRotation = FromEulerDeg(Vec3(12, 120, 0));
    close->AddComponent<Camera>()->depth = 10;

    GameObject* mini = Obj(w, "MinimapCamera", taxi);
    mini->transform().localPosition = Vec3(0, 120, 0);
    mini->transform().localRotation = FromEulerDeg(Vec3(90, 0, 0));
    auto* mc = mini->AddComponent<Camera>();
    mc->minimap = true;
    mc->orthographic = true;
    mc->orthographicSize = 70;
    mc->farClip = 400;

    GameObject* win = Obj(w, "WinParticles", taxi, false);
    win->transform().localPosition = Vec3(0, 2.5f, 0);
    win->AddComponent<ParticleSystem>()->startColor = Rgb(1.0f, 0.85f, 0.2f);
    pc->carDoorLeft = door;
    pc->LastCamera = close;
    pc->_WinParticles = win;
    return taxi;
}

// =============================================================================================
// 6. Spawn points, mode groups, level objects, water triggers, training destinations
// =============================================================================================

struct LevelRefs {
    // Parallel lists: entry i of each belongs to the level with index i in its mode.
    std::vector<Ref<GameObject>> spawns, levels;
};

// A parking zone: the marker (its object is what entering it hides) and, below it, the trigger.
GameObject* Zone(World& w, const std::string& name, GameObject* parent, const content::Zone& z, bool active) {
    // Only the marker's own visibility follows the active argument. The trigger below it has no
    // offset, so it shares the pose, and hiding the marker takes the trigger away with it.
    GameObject* marker = At(w, name, parent, z.pose.pos, z.pose.yaw, active);
    // A thin plate over the zone's full footprint, its top 0.05 above the pose so that it shows
    // over the road surface. Green means the passenger gets in here, amber that this is another
    // stop.
    Part(w, "Marker", marker, "cube", Vec3(0, 0.03f, 0), Vec3(z.size.x, 0.04f, z.size.z),
         z.isCarInPoint ? Rgb(0.2f, 0.85f, 0.3f, 0.7f) : Rgb(0.95f, 0.75f, 0.1f, 0.7f), true);
    Part(w, "Beacon", marker, "cylinder", Vec3(0, z.size.y / 2, 0), Vec3(0.3f, z.size.y, 0.3f), Rgb(1, 1, 1, 0.5f), true);
    GameObject* trig = Obj(w, "Trigger", marker);
    // The tag, the collider and the two flags must sit on the same object: the tag tells what was
    // touched and the flags tell what kind of zone it is.
    trig->tag = "park_collider";
    Box(trig, z.size, Vec3(0, z.size.y / 2, 0), true);
    auto* flags = trig->AddComponent<ParkingInOutChecker>();
    flags->isCarInPoint = z.isCarInPoint;
    flags->isLevelCompletePoint = z.isLevelCompletePoint;
    return marker;
}

GameObject* WaitingPassenger(World& w, GameObject* parent, const content::Pose& p, int shirt) {
    GameObject* o = At(w, "Passenger", parent, p.pos, p.yaw);
    Part(w, "Body", o, "person_wave", Vec3(0, 0.85f, 0), Vec3(0.5f, 1.7f, 0.5f), ShirtOf(shirt));
    Part(w, "Head", o, "head", Vec3(0, 1.82f, 0), Vec3(0.28f, 0.28f, 0.28f), Rgb(0.85f, 0.68f, 0.55f));
    Part(w, "Waving", o, "sphere", Vec3(0.4f, 1.9f, 0), Vec3(0.14f, 0.14f, 0.14f), Rgb(1, 0.9f, 0.3f), true);
    return o;
}

// One level object: child 0 the waiting passenger, 1 the pickup zone, 2 the drop-off zone (an
// empty placeholder where the level has none, so that the indices hold), then checkpoints and
// arrows. With a pickup, the drop-off stays hidden until the passenger is in.
GameObject* BuildLevel(World& w, GameObject* parent, const content::Level& lv, int index) {
    GameObject* o = Obj(w, "Level_" + std::to_string(index + 1), parent, false);
    if (lv.passenger) WaitingPassenger(w, o, *lv.passenger, index);
    else Obj(w, "Passenger", o, false);
    if (lv.pickup) Zone(w, "PickupPoint", o, *lv.pickup, true);
    else Obj(w, "PickupPoint", o, false);
    if (lv.dropoff) Zone(w, "DropPoint", o, *lv.dropoff, !lv.pickup);
    else Obj(w, "DropPoint", o, false);
    GameObject* cps = Obj(w, "Checkpoints", o);
    for (size_t i = 0; i < lv.checkpoints.size(); ++i) {
        const content::Checkpoint& cp = lv.checkpoints[i];
        GameObject* t = Trigger(w, "CheckPoint_" + std::to_string(i + 1), cps, cp.pose, cp.size, "CheckPoint");
        At(w, "Respawn", t, cp.respawn.pos, cp.respawn.yaw);
        GameObject* glow = Part(w, "Glow", t, "cube", Vec3(0, cp.size.y / 2, 0), cp.size, Rgb(0.3f, 0.8f, 1.0f, 0.25f), true);
        auto* pulse = glow->AddComponent<ParticleSystem>();
        pulse->startColor = Rgb(0.3f, 0.8f, 1.0f);
        pulse->duration = 1.5f;  // s; also the longest fade once the taxi has passed
    }
    GameObject* arrows = Obj(w, "Arrows", o);
    for (size_t i = 0; i < lv.arrows.size(); ++i) {
        const content::Arrow& a = lv.arrows[i];
        GameObject* t = Trigger(w, "Arrow_" + std::to_string(i + 1), arrows, a.pose, a.size, "arrow");
        Part(w, "Shaft", t, "cube", Vec3(0, 1.2f, -0.3f), Vec3(0.4f, 0.1f, 1.4f), Rgb(1, 0.55f, 0.1f), true);
        Part(w, "Head", t, "cube", Vec3(0, 1.2f, 0.55f), Vec3(1.1f, 0.1f, 0.5f), Rgb(1, 0.55f, 0.1f), true);
    }
    return o;
}

// Spawn points and level objects of one mode, under its mode group.
LevelRefs BuildMode(World& w, GameObject* group, GameObject* spawnRoot, const std::vector<content::Level>& levels) {
    // Each pass adds one spawn and one level, which keeps the two lists in step. The spawn points
    // hang under a separate root, so they stay active while the mode's group is switched off.
    LevelRefs refs;
    GameObject* holder = Obj(w, "Levels", group);
    for (size_t i = 0; i < levels.size(); ++i) {
        const content::Level& lv = levels[i];
        refs.spawns.emplace_back(At(w, "Spawn_" + std::to_string(i + 1), spawnRoot, lv.spawn.pos, lv.spawn.yaw));
        refs.levels.emplace_back(BuildLevel(w, holder, lv, static_cast<int>(i)));
    }
    return refs;
}

// Water triggers stay live for the whole level, before the call too, so they sit outside the
// level objects; the levels share one river, so equal boxes are built once.
void BuildWaterTriggers(World& w, const Content& c) {
    GameObject* root = Obj(w, "WaterTriggers", nullptr);
    // Remembers the centre and size of each box already built. The six floats are compared
    // exactly, so only boxes written identically in the content are merged.
    std::set<std::tuple<float, float, float, float, float, float>> seen;
    int n = 0;
    // Loops over the addresses of the three lists, which avoids copying the levels.
    for (const auto* set : {&c.levels.training, &c.levels.career, &c.levels.timeTrial})
        for (const content::Level& lv : *set)
            for (const content::Box& b : lv.water) {
                // The insertion reports whether the box was new. If two levels list the same river
                // box, the second is skipped and takes no number, so names count only the triggers
                // really built.
                if (!seen.emplace(b.center.x, b.center.y, b.center.z, b.size.x, b.size.y, b.size.z).second) continue;
                GameObject* o = At(w, "Water_" + std::to_string(++n), root, b.center);
                o->tag = "water";
                Box(o, b.size, Vec3(0), true);
            }
}

// The road network the minimap routes along.
std::shared_ptr<const RoadGraph> RoadsOf(const content::City& city) {
    // The graph refers to nodes by id while the content's edges hold indices, so the ends are
    // translated: with node ids 10 and 20, an edge from index 0 to index 1 becomes 10 to 20.
    std::vector<RoadNodeSpec> nodes;
    for (const content::RoadNode& n : city.nodes) nodes.push_back({n.id, n.xz.x, n.xz.y});
    std::vector<RoadEdgeSpec> edges;
    for (const content::RoadEdge& e : city.edges)
        edges.push_back({city.nodes[static_cast<size_t>(e.a)].id, city.nodes[static_cast<size_t>(e.b)].id, e.width});
    return std::make_shared<RoadGraph>(nodes, edges);
}

// One entry per level, in order, so that the level index can be used directly. A level without a
// limit contributes 0 instead of being skipped, which would shift the later ones.
std::vector<float> Limits(const std::vector<content::Level>& levels) {
    std::vector<float> out;
    for (const content::Level& lv : levels) out.push_back(lv.timeLimit.value_or(0.0f));
    return out;
}

// Kept in level order for the same reason: the reward component finds its amount by index.
std::vector<int> CoinsOf(const std::vector<content::Level>& levels) {
    std::vector<int> out;
    for (const content::Level& lv : levels) out.push_back(lv.coins);
    return out;
}

// Inactive text objects, one per level (the set-up shows the current level's).
std::vector<Ref<GameObject>> Texts(World& w, GameObject* parent, const std::vector<content::Level>& levels, bool after) {
    std::vector<Ref<GameObject>> out;
    for (size_t i = 0; i < levels.size(); ++i) {
        Text* t = ui::Label(w, parent, "Text_" + std::to_string(i + 1), after ? levels[i].textAfter : levels[i].text, "centre", Vec3(0, 20, 0), Vec3(560, 250, 0), 23, {1, 1, 1, 1}, false);
        out.emplace_back(t->gameObject());
    }
    return out;
}

}  // namespace

// =============================================================================================
// 7. The scene
// =============================================================================================

void BuildGamePlay(World& w) {
    const Content* cp = GamePlayContent();
    if (!cp) {
        log::Error("GamePlay: no content loaded; the scene is empty");
        return;
    }
    const Content& c = *cp;

    // ---- managers ---------------------------------------------------------------------------
    GameObject* gcObj = Obj(w, "GameController", nullptr);
    auto* gc = gcObj->AddComponent<GameController>();
    auto* extras = Obj(w, "Player_Extras", nullptr)->AddComponent<Player_Extras>();
    FitDoorAnimations(w, extras);
    auto* monetize = Obj(w, "GamePlay_Monetize", nullptr)->AddComponent<GamePlay_Monetize>();
    auto* pacer = Obj(w, "Show_GamePlayInterstitialAD", nullptr)->AddComponent<Show_GamePlayInterstitialAD>();
    Obj(w, "donttt", nullptr)->AddComponent<donttt>();
    Obj(w, "grantreward", nullptr);  // the pending-reward dispatcher's object; active at scene start

    // ---- world ------------------------------------------------------------------------------
    BuildCity(w, c);
    BuildGamePlayTraffic(w, c);
    BuildWaterTriggers(w, c);

    GameObject* light = Obj(w, "Directional Light", nullptr);
    light->transform().SetRotation(FromEulerDeg(Vec3(50, -30, 0)));
    light->AddComponent<Light>()->intensity = 1.0f;

    GameObject* camObj = Obj(w, "Main Camera", nullptr);
    camObj->transform().SetPosition(Vec3(0, 30, -40));
    camObj->AddComponent<Camera>()->farClip = 900;
    auto* listener = camObj->AddComponent<AudioListener>();
    camObj->AddComponent<ChaseCamera>();

    GameObject* players = Obj(w, "Players", nullptr);
    for (size_t i = 0; i < c.cars.size(); ++i) gc->player.emplace_back(BuildTaxi(w, players, c.cars[i], static_cast<int>(i)));
    // The earlier layout's exact-spot parking check and loss marker ride on every taxi; their
    // spot lies off the map, so a driven taxi never stops on it by chance.
    GameObject* parkingSpot = At(w, "ParkingSpot", nullptr, Vec3(5000, 0, 5000), 0);
    for (const Ref<GameObject>& taxi : gc->player) {
        taxi->AddComponent<parkingcheck>()->parking = parkingSpot;
        taxi->AddComponent<playerManager>();
    }
    if (!gc->player.empty()) {
        auto* gauge = Obj(w, "distance", nullptr)->AddComponent<tg::gameplay::distance>();
        gauge->a = gc->player.front();
        gauge->b = parkingSpot;
    }

    GameObject* spawns = Obj(w, "SpawnPoints", nullptr);
    GameObject* modes = Obj(w, "ModeAssets", nullptr);
    GameObject* trainingGroup = Obj(w, "Training", modes, false);
    GameObject* careerGroup = Obj(w, "Career", modes, false);
    GameObject* timeTrialGroup = Obj(w, "TimeTrial", modes, false);
    gc->modeAssets = {trainingGroup, careerGroup, timeTrialGroup};
    LevelRefs training = BuildMode(w, trainingGroup, Obj(w, "Training", spawns), c.levels.training);
    LevelRefs career = BuildMode(w, careerGroup, Obj(w, "Career", spawns), c.levels.career);
    LevelRefs timeTrial = BuildMode(w, timeTrialGroup, Obj(w, "TimeTrial", spawns), c.levels.timeTrial);
    gc->trainigMode_SpawnPoints = training.spawns;
    gc->carrierMode__SpawnPoints = career.spawns;
    gc->timeTrail__SpawnPoints = timeTrial.spawns;
    gc->trainigMode_Levels = training.levels;
    gc->carrierMode__Levels = career.levels;
    gc->timeTrail__Levels = timeTrial.levels;
    FitCheckpointFades(w);

    GameObject* destinations = Obj(w, "TrainingDestinations", nullptr);
    for (size_t i = 0; i < c.levels.training.size(); ++i) {
        const content::Level& lv = c.levels.training[i];
        Vec3 at = lv.destination ? *lv.destination : lv.dropoff ? lv.dropoff->pose.pos : lv.spawn.pos;
        gc->training_mode_destinations.emplace_back(At(w, "Destination_" + std::to_string(i + 1), destinations, at));
    }

    // The last training level drives from its pickup to its drop-off through the training markers.
    if (!training.levels.empty())
        if (GameObject* last = training.levels.back().get()) {
            extras->pickPointsTrainingMode = last->Child(1);
            extras->DropPointsTrainingMode = last->Child(2);
        }

    // ---- audio ------------------------------------------------------------------------------
    GameObject* audio = Obj(w, "Audio", nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* src = Obj(w, "Music_" + std::to_string(i + 1), audio)->AddComponent<AudioSource>();
        src->clip = "music_gameplay_" + std::to_string(i + 1);
        src->loop = true;
        if (i == 0) src->Play();
        else src->SetEnabled(false);
        gc->audioSources.emplace_back(src);
    }
    GameObject* sounds = Obj(w, "LevelSounds", audio);
    auto* ambience = Obj(w, "CityAmbience", sounds)->AddComponent<AudioSource>();
    ambience->clip = "city_ambience";
    ambience->loop = true;
    ambience->Play();
    auto* cpSound = Obj(w, "CheckPointSound", audio)->AddComponent<AudioSource>();
    cpSound->clip = "checkpoint";
    gc->_CheckPoint_Sound = cpSound;
    extras->sounds = sounds;
    extras->cameraAudioListner = listener;

    // ---- screens ----------------------------------------------------------------------------
    GameObject* canvas = ui::Stretch(w, nullptr, "Canvas");
    canvas->AddComponent<Canvas>();

    // Driving display (hidden until the instructions are confirmed).
    GameObject* ui = ui::Stretch(w, canvas, "gamePlayUI", false);
    gc->gamePlayUI = ui;
    // Top left: pause and settings, the level, coins and hits. The top banner strip and the
    // 300 x 250 corners on the right stay clear (they hold ads on every screen).
    // A dark plate under the counts keeps them readable over bright walls and pavements; the
    // buttons on it draw above it, and a drag on it still turns the camera.
    GameObject* plate = ui::Panel(w, ui, "StatsPlate", "top-left", Vec3(154, -96, 0), Vec3(284, 176, 0), Rgb(0.03f, 0.04f, 0.07f, 0.6f));
    plate->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui::Label(w, ui, "LevelLabel", "LEVEL", "top-left", Vec3(232, -30, 0), Vec3(120, 24, 0), 18)->color = ui::kMuted;
    gc->LevelNumber = ui::Label(w, ui, "LevelNumber", "1", "top-left", Vec3(232, -60, 0), Vec3(120, 36, 0), 30);
    gc->coinsText = ui::Label(w, ui, "Coins", "0", "top-left", Vec3(112, -114, 0), Vec3(184, 40, 0), 28);
    gc->coinsText->alignment = "left";
    gc->coinsText->color = ui::kGold;
    ui::Icon(gc->coinsText->gameObject(), "coin");
    gc->skipbtn = ui::Dress(ui::MakeButton(w, ui, "SkipButton", "SKIP", "top-left", Vec3(342, -46, 0), Vec3(90, 64, 0), gc, "skip_level_video"),
                            ui::kVideo, "skip")->gameObject();
    GameObject* livesObj = ui::Widget(w, ui, "Lives", "top-left", Vec3(112, -158, 0), Vec3(184, 36, 0));
    ui::Label(w, livesObj, "Caption", "HITS", "middle-left", Vec3(40, 0, 0), Vec3(80, 30, 0), 20)->color = ui::kMuted;
    gc->lives = ui::Label(w, livesObj, "Count", "0", "middle-right", Vec3(-40, 0, 0), Vec3(80, 30, 0), 26);
    gc->_LivesObj = livesObj;
    ui::Dress(ui::MakeButton(w, ui, "PauseButton", "", "top-left", Vec3(52, -46, 0), Vec3(64, 64, 0), gc, "PuseMethod"), ui::kSecondary, "pause");
    ui::Dress(ui::MakeButton(w, ui, "SettingsButton", "", "top-left", Vec3(126, -46, 0), Vec3(64, 64, 0), gc, "SettingMethod"), ui::kSecondary,
              "settings");
    // The offers, together at the left (skipping the level with the level's number): they pay or
    // cost a video, unlike the driving controls.
    // The driving controls: two rows at the right, between the two 300 x 250 corners.
    ui::Dress(ui::MakeButton(w, ui, "RespawnButton", "RESET", "middle-right", Vec3(-58, -27, 0), Vec3(92, 50, 0), monetize, "Spawn_VehicleGamePlayBtn"),
              ui::kSecondary, "reset");
    ui::Dress(ui::MakeButton(w, ui, "RewardButton", "+200", "middle-left", Vec3(85, -30, 0), Vec3(130, 56, 0), monetize, "Reward_GamePlay"),
              ui::kVideo, "video");
    GameObject* minimapView = ui::Widget(w, ui, "Minimap", "bottom-left", Vec3(130, 130, 0), Vec3(220, 220, 0));
    ui::Backdrop(minimapView, Rgb(0, 0, 0, 0.35f));
    gc->minimap_Renderer = minimapView->AddComponent<MinimapRenderer>();
    auto* routes = minimapView->AddComponent<MinimapRoute>();
    routes->roads = RoadsOf(c.city);
    gc->minimap_Routes = routes;
    // Nitro and the screen-view logger start when play starts.
    GameObject* nosObj = ui::Widget(w, ui, "Nos_Rewarded", "middle-right", Vec3(-254, 27, 0), Vec3(92, 50, 0));
    auto* nos = nosObj->AddComponent<Nos_Rewarded>();
    nos->Nos_RewardedButton = ui::Dress(ui::MakeButton(w, nosObj, "NosButton", "NITRO", "centre", Vec3(0), Vec3(92, 50, 0), nos, "NOSRewarded_AD"),
                                        ui::kSecondary, "nitro");
    // The charges left, a badge on the button's corner.
    nos->Nos_RewardedTxt = ui::Label(w, nosObj, "NosCount", "0", "top-right", Vec3(-4, 2, 0), Vec3(30, 22, 0), 16, {1, 1, 1, 1}, false);
    Obj(w, "LogScreenViewGamePlay", ui)->AddComponent<LogScreenViewGamePlay>();
    // An offer button that animates in and out (bound to its animation events).
    GameObject* offer = ui::Widget(w, ui, "OfferButton", "middle-left", Vec3(85, 34, 0), Vec3(130, 56, 0));
    offer->AddComponent<Animator>()->controller = "TimerButton";
    auto* offerTimer = offer->AddComponent<GamePlay_Timer>();
    offerTimer->TimerButton = offer;
    offerTimer->RewardedButton =
        ui::Dress(ui::MakeButton(w, offer, "RewardedButton", "OFFER", "centre", Vec3(0), Vec3(130, 56, 0), monetize, "Reward_GamePlay"), ui::kVideo, "video");
    GameObject* indicators = ui::Widget(w, ui, "Indicators", "top-centre", Vec3(0, -150, 0), Vec3(500, 60, 0));
    gc->clientWaiting = ui::Label(w, indicators, "clientWaiting", "THE CUSTOMER IS WAITING", "centre", Vec3(0, 0, 0), Vec3(500, 30, 0), 24, {1, 1, 1, 1}, false)->gameObject();
    gc->go = ui::Label(w, indicators, "go", "GO!", "centre", Vec3(0, -40, 0), Vec3(200, 36, 0), 32, {1, 1, 1, 1}, false)->gameObject();
    gc->coins = ui::Label(w, indicators, "coins", "EARN COINS: DRIVE SAFELY", "centre", Vec3(0, 0, 0), Vec3(500, 30, 0), 22, {1, 1, 1, 1}, false)->gameObject();
    // A new job's indicators come back with the last job's still up: they take its place.
    gc->coins->AddComponent<CanvasGroup>();
    gc->clientWaiting->AddComponent<HidesWhileShown>()->others.emplace_back(gc->coins.get());
    // The hint points at the +200 offer beside it.
    GameObject* rewardTxt = ui::Label(w, ui, "gamePlayReward_txt", "WATCH A VIDEO FOR 200 COINS", "middle-left", Vec3(290, -30, 0), Vec3(260, 30, 0), 18, {1, 1, 1, 1}, false)->gameObject();
    // The play-time ad countdown, labelled, above the bottom banner strip.
    Text* pacerText = ui::Label(w, ui, "InterstitialTimer", "50", "bottom-centre", Vec3(36, 70, 0), Vec3(64, 24, 0), 18);
    pacerText->alignment = "left";
    ui::Icon(pacerText->gameObject(), "clock", ui::kMuted);
    ui::Widget(w, ui, "Controls", "bottom-right", Vec3(-200, 90, 0), Vec3(360, 140, 0));  // the front end's touch pedals

    // Instruction panel with every level's text (only the current one shows).
    GameObject* instr = ui::TitledPanel(w, canvas, "InstrcutionPanel", "INSTRUCTIONS", kBriefPanel);
    gc->InstrcutionPanel = instr;
    gc->trainigMode_Texts = Texts(w, Obj(w, "TrainingTexts", instr), c.levels.training, false);
    gc->carrierMode__Texts = Texts(w, Obj(w, "CareerTexts", instr), c.levels.career, false);
    gc->timeTrail__Text = Texts(w, Obj(w, "TimeTrialTexts", instr), c.levels.timeTrial, false);
    gc->hideObjects.emplace_back(ui::Label(w, instr, "Tip", "Tip: follow the arrows and the route on the minimap.", "bottom-centre", Vec3(0, 110, 0), Vec3(560, 30, 0), 20, {1, 1, 1, 1}, false)->gameObject());
    ui::Dress(ui::MakeButton(w, instr, "OK", "OK", "bottom-centre", Vec3(0, 50, 0), Vec3(220, 64, 0), gc, "Instruction_OK"), ui::kPrimary, "check");

    // The customer's call and the job instructions after it.
    GameObject* call = ui::TitledPanel(w, canvas, "callHandler", "INCOMING CALL", Vec3(520, 300, 0));
    gc->callHandler = call;
    ui::Label(w, call, "Caller", "A customer needs a taxi!", "centre", Vec3(0, 10, 0), Vec3(460, 40, 0), 26);
    ui::Dress(ui::MakeButton(w, call, "Accept", "ACCEPT", "bottom-centre", Vec3(-120, 50, 0), Vec3(200, 64, 0), gc, "Call_Yes"), ui::kPrimary, "check");
    ui::Dress(ui::MakeButton(w, call, "Decline", "DECLINE", "bottom-centre", Vec3(120, 50, 0), Vec3(200, 64, 0), gc, "Call_NO"), ui::kSecondary, "close");
    GameObject* after = ui::TitledPanel(w, canvas, "after_call_Instruction", "THE JOB", kBriefPanel);
    gc->after_call_Instruction = after;
    gc->carrierMode__Texts_after = Texts(w, Obj(w, "CareerTexts", after), c.levels.career, true);
    gc->timeTrail__Text_after = Texts(w, Obj(w, "TimeTrialTexts", after), c.levels.timeTrial, true);
    ui::Dress(ui::MakeButton(w, after, "OK", "OK", "bottom-centre", Vec3(0, 50, 0), Vec3(220, 64, 0), gc, "after_instruction_ok"), ui::kPrimary, "check");

    // Flashes and messages over the driving display.
    GameObject* hit = ui::Stretch(w, canvas, "hit_screen", false);
    ui::Backdrop(hit, Rgb(0.9f, 0.05f, 0.05f, 0.35f));
    gc->hit_screen = hit;
    gc->_CheckPoint_Text = ui::Label(w, canvas, "CheckPointText", "CHECKPOINT", "top-centre", Vec3(0, -235, 0), Vec3(400, 50, 0), 36, {1, 1, 1, 1}, false);
    gc->objectivecompleted = ui::Label(w, canvas, "objectivecompleted", "OBJECTIVE COMPLETED", "centre", Vec3(0, 120, 0), Vec3(600, 60, 0), 40, {1, 1, 1, 1}, false)->gameObject();
    // The engine warning: nothing in the level raises it, but its operations stay bindable.
    auto* engineAlert = Obj(w, "EngineOnAlert", canvas)->AddComponent<EngineOnAlert>();
    engineAlert->_CarEngineAlert = ui::Label(w, canvas, "CarEngineAlert", "START THE ENGINE", "centre", Vec3(0, 60, 0), Vec3(500, 50, 0), 32, {1, 1, 1, 1}, false)->gameObject();
    GameObject* parking = ui::Widget(w, canvas, "ParkingSlider", "bottom-centre", Vec3(0, 120, 0), Vec3(400, 24, 0), false);
    auto* parkingFill = ui::Backdrop(parking, Rgb(0.2f, 0.85f, 0.3f));
    parkingFill->filled = true;
    parkingFill->SetFillAmount(0.0f);
    extras->slider = parkingFill;

    // The countdown: outside the driving display and every panel that pause hides; under the top
    // banner and above the driving messages.
    GameObject* timerObj = ui::Widget(w, canvas, "Timer", "top-centre", Vec3(0, -84, 0), Vec3(200, 50, 0), false);
    auto* countdown = timerObj->AddComponent<Timer1>();
    countdown->trainigMode_Time = Limits(c.levels.training);
    countdown->timeTrail__Time = Limits(c.levels.timeTrial);
    countdown->minutes = ui::Label(w, timerObj, "Minutes", "00", "middle-left", Vec3(50, 0, 0), Vec3(80, 50, 0), 40);
    ui::Label(w, timerObj, "Colon", ":", "centre", Vec3(0), Vec3(20, 50, 0), 40);
    countdown->seconds = ui::Label(w, timerObj, "Seconds", "00", "middle-right", Vec3(-50, 0, 0), Vec3(80, 50, 0), 40);
    gc->timer = timerObj;

    // Pause and settings.
    GameObject* pause = ui::TitledPanel(w, canvas, "pausePanel", "PAUSED", Vec3(520, 420, 0));
    gc->pausePanel = pause;
    ui::Dress(ui::MakeButton(w, pause, "Resume", "RESUME", "centre", Vec3(0, 60, 0), Vec3(220, 64, 0), gc, "ResumeButton"), ui::kPrimary, "play");
    ui::Dress(ui::MakeButton(w, pause, "Restart", "RESTART", "centre", Vec3(0, -20, 0), Vec3(220, 64, 0), gc, "ReplayBUtton"), ui::kSecondary, "replay");
    ui::Dress(ui::MakeButton(w, pause, "Home", "HOME", "centre", Vec3(0, -100, 0), Vec3(220, 64, 0), gc, "HomeButton"), ui::kSecondary, "home");
    GameObject* settings = ui::TitledPanel(w, canvas, "settingPanel", "SETTINGS", Vec3(600, 420, 0));
    gc->settingPanel = settings;
    ui::Label(w, settings, "VolumeLabel", "VOLUME", "centre", Vec3(-180, 60, 0), Vec3(160, 40, 0), 24);
    GameObject* volObj = ui::Widget(w, settings, "Volume", "centre", Vec3(60, 60, 0), Vec3(320, 40, 0));
    auto* vol = volObj->AddComponent<Slider>();
    vol->minValue = 0.0f;
    vol->maxValue = 1.0f;
    vol->SetValueWithoutNotify(1.0f);
    vol->onValueChanged.push_back(UIBinding{Ref<Component>(gc), "Set_volume", Arg::None(), true});
    gc->voulmeSlider = vol;
    ui::Dress(ui::MakeButton(w, settings, "NextTrack", "NEXT SONG", "centre", Vec3(-130, -30, 0), Vec3(220, 64, 0), gc, "PlaySongs"), ui::kSecondary, "music");
    ui::Dress(ui::MakeButton(w, settings, "Sound", "SOUND", "centre", Vec3(130, -30, 0), Vec3(220, 64, 0), gc, "SoundSetting"), ui::kSecondary, "sound");
    ui::Dress(ui::MakeButton(w, settings, "Close", "CLOSE", "bottom-centre", Vec3(0, 50, 0), Vec3(220, 64, 0), gc, "CloseSettingMethod"), ui::kSecondary, "close");

    // Win screen and its panels.
    GameObject* winScreen = ui::Stretch(w, canvas, "LevelComplete", false);
    ui::Backdrop(winScreen, Rgb(0, 0, 0, 0.55f));
    extras->levelComplete = winScreen;
    GameObject* winTitle = ui::Label(w, winScreen, "Title", "LEVEL COMPLETE", "top-centre", Vec3(0, -80, 0), Vec3(700, 44, 0), 40)->gameObject();
    GameObject* win2x = ui::TitledPanel(w, winScreen, "WinPanel_2XReward", "DOUBLE YOUR REWARD", kEndPanel);
    auto* win2xTimer = win2x->AddComponent<DoubleReward_TimerOnWin>();
    win2xTimer->TimerText = ui::Label(w, win2x, "TimerText", "3", "centre", Vec3(0, 24, 0), Vec3(120, 76, 0), 60);
    ui::Dress(ui::MakeButton(w, win2x, "Video", "VIDEO x2", "bottom-centre", Vec3(-130, 50, 0), Vec3(240, 64, 0), gc, "double_reward_video"), ui::kVideo, "video");
    ui::Dress(ui::MakeButton(w, win2x, "NoThanks", "NO THANKS", "bottom-centre", Vec3(130, 50, 0), Vec3(240, 64, 0), monetize, "NoThanks_OnDoubleRewarded"), ui::kSecondary);
    ui::Label(w, win2x, "TimerCaption", "THE DOUBLING VIDEO STARTS IN", "centre", Vec3(0, 80, 0), Vec3(560, 28, 0), 20)->color = ui::kMuted;
    GameObject* winSlider = ui::TitledPanel(w, winScreen, "WinPanel_RewardSlider", "SPIN THE MULTIPLIER", kEndPanel);
    auto* xmulti = winSlider->AddComponent<XmultiScript>();
    GameObject* bands = ui::Widget(w, winSlider, "Bands", "centre", Vec3(0, 70, 0), Vec3(700, 60, 0));
    for (int i = 0; i < 7; ++i) {
        GameObject* band = ui::Widget(w, bands, "X" + std::to_string(i + 2), "middle-left", Vec3(50.0f + 100.0f * static_cast<float>(i), 0, 0), Vec3(96, 56, 0));
        ui::Label(w, band, "Label", "x" + std::to_string(i + 2), "centre", Vec3(0), Vec3(96, 56, 0), 26);
        GameObject* hl = ui::Widget(w, band, "Highlight", "stretch", Vec3(0), Vec3(0), false);
        ui::Backdrop(hl, Rgb(1, 0.85f, 0.2f, 0.45f));
        xmulti->X_values.emplace_back(band);
    }
    GameObject* needleObj = ui::Widget(w, winSlider, "Needle", "centre", Vec3(0, 20, 0), Vec3(700, 30, 0));
    auto* needle = needleObj->AddComponent<Slider>();
    needle->minValue = 0;
    needle->maxValue = 70;
    needle->wholeNumbers = true;
    needle->interactable = false;
    xmulti->X_slider = needle;
    xmulti->multy_text = ui::Label(w, winSlider, "Amount", "0", "centre", Vec3(110, -40, 0), Vec3(260, 50, 0), 36);
    xmulti->multy_text->alignment = "left";
    xmulti->multy_text->color = ui::kGold;
    ui::Icon(xmulti->multy_text->gameObject(), "coin");
    ui::Dress(ui::MakeButton(w, winSlider, "Video", "WATCH VIDEO", "bottom-centre", Vec3(-130, 50, 0), Vec3(240, 64, 0), xmulti, "x_multi_video"), ui::kVideo, "video");
    monetize->NoThanks_OnXMultiPanel =
        ui::Dress(ui::MakeButton(w, winSlider, "NoThanks", "NO THANKS", "bottom-centre", Vec3(130, 50, 0), Vec3(240, 64, 0), xmulti, "close_xmulti"), ui::kSecondary);
    // The video pays the multiplied amount on top of the level's coins, not instead of them.
    ui::Label(w, winSlider, "AmountCaption", "THE VIDEO ADDS", "centre", Vec3(-170, -40, 0), Vec3(240, 40, 0), 22)->alignment = "right";
    ui::Label(w, winSlider, "AmountNote", "ON TOP OF THE LEVEL REWARD", "centre", Vec3(0, -84, 0), Vec3(560, 26, 0), 18)->color = ui::kMuted;
    GameObject* carOffer = ui::TitledPanel(w, winScreen, "WinPanel_CarOffer", "TRY A NEW CAR IN THE NEXT LEVEL", kEndPanel);
    monetize->PremiumOfferPanel_RewardedButton =
        ui::Dress(ui::MakeButton(w, carOffer, "Video", "WATCH VIDEO", "bottom-centre", Vec3(-130, 50, 0), Vec3(240, 64, 0), monetize, "Reward_CarOffer"), ui::kVideo, "video");
    monetize->NoThanks_OnLevelWin =
        ui::Dress(ui::MakeButton(w, carOffer, "NoThanks", "NO THANKS", "bottom-centre", Vec3(130, 50, 0), Vec3(240, 64, 0), monetize, "CompletePanel_NoThanks"), ui::kSecondary);
    GameObject* last = ui::TitledPanel(w, winScreen, "WinPanel_LastPanel", "WELL DRIVEN!", kEndPanel);
    ui::Dress(ui::MakeButton(w, last, "Next", "NEXT", "centre", Vec3(0, 40, 0), Vec3(220, 64, 0), gc, "NextBUtton"), ui::kPrimary, "next");
    ui::Dress(ui::MakeButton(w, last, "Replay", "REPLAY", "centre", Vec3(-240, -60, 0), Vec3(220, 64, 0), gc, "ReplayBUtton"), ui::kSecondary, "replay");
    ui::Dress(ui::MakeButton(w, last, "Home", "HOME", "centre", Vec3(240, -60, 0), Vec3(220, 64, 0), gc, "HomeButton"), ui::kSecondary, "home");
    GameObject* lastFree = ui::TitledPanel(w, winScreen, "WinPanel_LastFreeMode", "JOB DONE!", kEndPanel);
    ui::Dress(ui::MakeButton(w, lastFree, "Continue", "NEXT JOB", "centre", Vec3(0, 40, 0), Vec3(220, 64, 0), gc, "continue_freemode"), ui::kPrimary, "next");
    ui::Dress(ui::MakeButton(w, lastFree, "Home", "HOME", "centre", Vec3(0, -60, 0), Vec3(220, 64, 0), gc, "HomeButton"), ui::kSecondary, "home");
    // Every win panel names what the level paid and the balance, doubled or multiplied as it happens.
    auto* summary = winScreen->AddComponent<WinCoinsSummary>();
    for (GameObject* panel : {win2x, winSlider, carOffer, last, lastFree}) {
        Text* line = ui::Label(w, panel, "CoinsSummary", "", "centre", Vec3(0, 120, 0), Vec3(660, 34, 0), 24);
        line->color = ui::kGold;
        ui::Icon(line->gameObject(), "coin");
        summary->lines.emplace_back(line);
        // Opaque: the reward count drawn beneath must not show through.
        if (Image* face = panel->GetComponent<Image>()) face->color.a = 1;
    }
    monetize->WinPanel_2XReward = win2x;
    monetize->WinPanel_RewardSlider = winSlider;
    monetize->WinPanel_CarOffer = carOffer;
    monetize->WinPanel_LastPanel = last;
    monetize->WinPanel_LastFreeMode = lastFree;

    // Fail screen and its panels.
    GameObject* failScreen = ui::Stretch(w, canvas, "LevelFail", false);
    ui::Backdrop(failScreen, Rgb(0.2f, 0, 0, 0.55f));
    extras->LevelFail = failScreen;
    GameObject* failTitle = ui::Label(w, failScreen, "Title", "LEVEL FAILED", "top-centre", Vec3(0, -80, 0), Vec3(700, 44, 0), 40)->gameObject();
    GameObject* respawn = ui::TitledPanel(w, failScreen, "LosePanel_VehicleSpawn", "CONTINUE FROM THE LAST CHECKPOINT?", kEndPanel);
    auto* respawnTimer = respawn->AddComponent<DoubleReward_TimerOnWin>();
    respawnTimer->TimerText = ui::Label(w, respawn, "TimerText", "3", "centre", Vec3(0, 24, 0), Vec3(120, 76, 0), 60);
    ui::Dress(ui::MakeButton(w, respawn, "Video", "WATCH VIDEO", "bottom-centre", Vec3(-130, 50, 0), Vec3(240, 64, 0), monetize, "Reward_RespawnGame"), ui::kVideo, "video");
    ui::Dress(ui::MakeButton(w, respawn, "NoThanks", "NO THANKS", "bottom-centre", Vec3(130, 50, 0), Vec3(240, 64, 0), monetize, "FailPanel_NoThanks"), ui::kSecondary);
    ui::Label(w, respawn, "TimerCaption", "THE VIDEO STARTS IN", "centre", Vec3(0, 80, 0), Vec3(560, 28, 0), 20)->color = ui::kMuted;
    GameObject* skip = ui::TitledPanel(w, failScreen, "LosePanel_SkipLevelReward", "SKIP THIS LEVEL?", kEndPanel);
    monetize->FailPanel_SkipLevelRewardedButton =
        ui::Dress(ui::MakeButton(w, skip, "SkipVideo", "SKIP WITH A VIDEO", "centre", Vec3(0, 40, 0), Vec3(300, 64, 0), gc, "skip_level_video"), ui::kVideo, "video");
    ui::Dress(ui::MakeButton(w, skip, "Restart", "RESTART", "centre", Vec3(-170, -60, 0), Vec3(220, 64, 0), gc, "GamePlay_RewardedRestart"), ui::kSecondary, "replay");
    ui::Dress(ui::MakeButton(w, skip, "Home", "HOME", "centre", Vec3(170, -60, 0), Vec3(220, 64, 0), gc, "HomeButton"), ui::kSecondary, "home");
    monetize->LosePanel_VehicleSpawn = respawn;
    monetize->LosePanel_SkipLevelReward = skip;
    // Opaque, as the win panels: a panel left open under the fail screen must not show through.
    for (GameObject* panel : {respawn, skip})
        if (Image* face = panel->GetComponent<Image>()) face->color.a = 1;
    for (GameObject* hidden : {failScreen, timerObj}) hidden->AddComponent<CanvasGroup>();
    for (GameObject* screen : {winScreen, failScreen}) {
        auto* shown = screen->AddComponent<EndScreenShown>();
        shown->win = winScreen;
        shown->fail = failScreen;
        shown->clock = timerObj;
    }

    // Cash panel: the level's coins counted up.
    // The game keeps it shown under the win screen: it draws beneath every other screen, as large
    // as the win panels so they cover it wherever they are placed.
    GameObject* cash = ui::TitledPanel(w, canvas, "cashPanel", "LEVEL REWARD", kEndPanel);
    if (Image* face = cash->GetComponent<Image>()) face->color.a = 1;  // the taxi stops right behind it
    auto* cashLayer = cash->AddComponent<Canvas>();
    cashLayer->sortingOrder = -1;
    cashLayer->overrideSorting = true;
    auto* reward = cash->AddComponent<LevelCompleteReward>();
    reward->trainingModeCoins = CoinsOf(c.levels.training);
    reward->CarrierModeCoins = CoinsOf(c.levels.career);
    reward->TimeTrailModeCoins = CoinsOf(c.levels.timeTrial);
    reward->previousCoinsText = ui::Label(w, cash, "Previous", "0", "centre", Vec3(120, 70, 0), Vec3(300, 44, 0), 26);
    reward->earndCoins = ui::Label(w, cash, "Earned", "0", "centre", Vec3(120, 0, 0), Vec3(300, 56, 0), 38);
    reward->totalCoinsText = ui::Label(w, cash, "Total", "0", "centre", Vec3(120, -70, 0), Vec3(300, 44, 0), 30);
    for (Text* t : {reward->previousCoinsText.get(), reward->earndCoins.get(), reward->totalCoinsText.get()}) {
        t->alignment = "left";
        t->color = ui::kGold;
        ui::Icon(t->gameObject(), "coin");
    }
    auto* coinSound = Obj(w, "CoinSound", cash)->AddComponent<AudioSource>();
    coinSound->clip = "coins";
    coinSound->loop = true;
    coinSound->SetEnabled(false);
    reward->coinAudioSource = coinSound;
    extras->cashPanel = cash;
    for (auto [name, caption, y] : {std::tuple{"PreviousCaption", "COINS BEFORE", 70.0f}, std::tuple{"EarnedCaption", "THIS LEVEL", 0.0f},
                                    std::tuple{"TotalCaption", "TOTAL", -70.0f}}) {
        // Clear of the coin drawn before each count.
        Text* t = ui::Label(w, cash, name, caption, "centre", Vec3(-170, y, 0), Vec3(240, 44, 0), 24);
        t->alignment = "right";
        t->color = ui::kMuted;
    }

    // The black cover of the cut-scenes, the shared reward message, the ad warning screen.
    GameObject* black = ui::Stretch(w, canvas, "ScreenBlack", false);
    ui::Backdrop(black, Rgb(0, 0, 0));
    extras->ScreenBlack = black;
    // Narrow: on a 4:3 window the driving display's top-left buttons reach close to the middle.
    GameObject* message = ui::Toast(w, canvas, "RewardedPanel", Rgb(0.1f, 0.45f, 0.2f), Vec3(320, 80, 0));
    monetize->RewardedPanel = message;
    monetize->RewardedPanelText = ui::Label(w, message, "Text", "", "centre", Vec3(0), Vec3(296, 68, 0), 22);
    // Over an end screen it stands in for the screen's title, which is wider than it.
    auto* inPlace = message->AddComponent<HidesWhileShown>();
    for (GameObject* title : {winTitle, failTitle}) {
        title->AddComponent<CanvasGroup>();
        inPlace->others.emplace_back(title);
    }
    monetize->gamePlayReward_txt = rewardTxt;
    GameObject* adWarning = ui::ModalPanel(w, canvas, "GamePlay_InterstitialScreen", "AD BREAK", Vec3(520, 240, 0));
    ui::Label(w, adWarning, "Text", "An ad is coming up...", "centre", Vec3(0, -10, 0), Vec3(460, 40, 0), 26);
    pacer->GamePlay_InterstitialScreen = adWarning;
    pacer->TimerText = pacerText;

    // Loading bar (routes by the level's flags) and the ad-break overlay: above everything.
    GameObject* loadingPanel = ui::Stretch(w, canvas, "loadingPanel", false);
    ui::Backdrop(loadingPanel, Rgb(0.04f, 0.05f, 0.08f));
    ui::Label(w, loadingPanel, "Title", "LOADING", "centre", Vec3(0, 60, 0), Vec3(400, 60, 0), 40);
    auto* loading = loadingPanel->AddComponent<tg::loading>();
    loading->bar = ui::Bar(w, loadingPanel, "Bar", "centre", Vec3(0, 0, 0), Vec3(600, 24, 0), Rgb(1.0f, 0.8f, 0.1f));
    loading->percentage = ui::Label(w, loadingPanel, "Percentage", "0", "centre", Vec3(0, -40, 0), Vec3(200, 40, 0), 28);
    gc->loadingPanel = loadingPanel;
    GameObject* adBreak = ui::Stretch(w, canvas, "loading_for_ads", false);
    ui::Backdrop(adBreak, Rgb(0.04f, 0.05f, 0.08f, 0.96f));
    ui::Label(w, adBreak, "Title", "PLEASE WAIT", "centre", Vec3(0, 60, 0), Vec3(400, 60, 0), 40);
    auto* overlay = adBreak->AddComponent<Loading_for_ads>();
    overlay->loadbar = ui::Bar(w, adBreak, "Bar", "centre", Vec3(0, 0, 0), Vec3(600, 24, 0), Rgb(1.0f, 0.8f, 0.1f));
    overlay->percentage = ui::Label(w, adBreak, "Percentage", "0", "centre", Vec3(0, -40, 0), Vec3(200, 40, 0), 28);
    gc->loading_for_ads = adBreak;

    BuildGamePlayRewards(w);
    BuildGamePlayOffers(w);
    BuildGamePlayCameras(w);
    BuildGamePlayVisuals(w);
    BuildGamePlayHud(w);
}

}  // namespace tg::scenes
