#include "scenes/GamePlayTraffic.h"

#include "gameplay/Player_Extras.h"
#include "gameplay/Traffic.h"
#include "platform/engine/Animator.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"
#include "platform/packages/SplineFollower.h"
#include "presentation/ParticleAlphaControl.h"
#include "presentation/rotatewheel.h"
#include "scenes/Content.h"
#include "scenes/MeshBuild.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

namespace tg::scenes {

namespace {

// A traffic car's body: width, height, length (m). Its stop sensor starts 2 m ahead of its bumper
// and reaches 10 m ahead of its centre. Starting that far out keeps two cars meeting at right
// angles from each holding the other for good: a car's sensor can only reach the other car once
// it has itself passed the other car's sensor.
constexpr float kCarWidth = 1.9f, kCarHeight = 1.5f, kCarLength = 4.4f;
constexpr float kSensorFrom = 4.2f, kSensorTo = 10.0f, kSensorWidth = 1.8f;
constexpr float kWheelRadius = 0.36f;  // m
// The drawn body's lower part (its model's unit box): 0.56 of a 1.45 m car, floor 0.2 m up.
constexpr float kModelBody = 0.81f;
constexpr float kFramesPerSecond = 60.0f;  // the wheels turn by a fixed angle per frame

// How busy the city is: a car per 250 m of lane (at least 3 a path) and two pedestrians a
// sidewalk loop. Each mover costs the frame about 1.3 µs (its path, its body and its sensor).
constexpr float kLanePerCar = 250.0f;  // m
constexpr int kPedestriansPerPath = 2;
int TrafficCarsOnPath(float pathLength) { return std::max(3, static_cast<int>(std::lround(pathLength / kLanePerCar))); }

Color Rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }


// A trigger child ahead of a mover that holds it while something is in front; its bottom stays
// clear of the road and the kerb so it meets no ground.
void StopSensor(World& w, GameObject* mover, float from, float to, float width, float bottom, float height, bool pedestrian) {
    GameObject* s = w.CreateObject("FrontTrigger", mover);
    s->transform().localPosition = Vec3(0, 0, (from + to) / 2);
    auto* box = s->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(width, height, to - from);
    box->center = Vec3(0, bottom + height / 2, 0);
    s->AddComponent<gameplay::stoptraffic>();
    if (pedestrian) s->AddComponent<gameplay::publicstop>();
}

SplineFollower* Follow(GameObject* o, const content::Path& path, float startAt) {
    auto* f = o->AddComponent<SplineFollower>();
    f->points.assign(path.points.begin(), path.points.end());
    f->closed = path.closed;
    f->speed = path.speed;
    f->distance = startAt;
    return f;
}

float PathLength(const content::Path& path) {
    const auto& p = path.points;
    if (p.size() < 2) return 0;
    float len = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) len += glm::length(p[i + 1] - p[i]);
    if (path.closed) len += glm::length(p.front() - p.back());
    return len;
}

// Where the k-th of n movers starts: evenly along the path, and its pose there.
void StartPose(GameObject* o, const CatmullRomPath& curve, float at) {
    const Vec3 t = curve.TangentAt(at);
    o->transform().SetPosition(curve.PositionAt(at));
    o->transform().SetRotation(FromEulerDeg(Vec3(0, glm::degrees(std::atan2(t.x, t.z)), 0)));
}

GameObject* TrafficCar(World& w, GameObject* root, const content::Path& path, const CatmullRomPath& curve, float at, int n) {
    // A dozen mid-saturated paints, none of them taxi yellow, on the everyday models (not the
    // chequered cab, the van or the limousine).
    static const Color paints[] = {Rgb(0.7f, 0.16f, 0.14f), Rgb(0.2f, 0.34f, 0.66f), Rgb(0.78f, 0.79f, 0.8f), Rgb(0.18f, 0.48f, 0.32f),
                                   Rgb(0.22f, 0.23f, 0.26f), Rgb(0.86f, 0.5f, 0.16f), Rgb(0.16f, 0.55f, 0.6f), Rgb(0.45f, 0.12f, 0.18f),
                                   Rgb(0.14f, 0.2f, 0.38f), Rgb(0.76f, 0.7f, 0.58f), Rgb(0.42f, 0.46f, 0.22f), Rgb(0.92f, 0.92f, 0.9f)};
    static const int models[] = {0, 1, 3, 6, 8, 5, 7};
    GameObject* car = w.CreateObject("TrafficCar_" + std::to_string(n), root);
    car->tag = "trafic";
    StartPose(car, curve, at);
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->mass = 1300;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = Vec3(kCarWidth, kCarHeight, kCarLength);
    box->center = Vec3(0, 0.2f + kCarHeight / 2, 0);
    Follow(car, path, at);
    const Color& paint = paints[static_cast<size_t>(n) % std::size(paints)];
    // Seven models against twelve paints: the pairs repeat only every 84 cars.
    const int model = models[static_cast<size_t>(n) % std::size(models)];
    Part(w, "Body", car, CarModel(model).c_str(), Vec3(0, 0.2f + kModelBody / 2, 0), Vec3(kCarWidth, kModelBody, kCarLength), paint);
    Part(w, "Cabin", car, "cube", Vec3(0, 1.45f, -0.2f), Vec3(1.7f, 0.6f, 2.3f), Color{0.15f, 0.18f, 0.22f, 0.0f});
    // Each axle turns, and its two tyres with it.
    const float spin = glm::degrees(path.speed / kWheelRadius) / kFramesPerSecond;
    for (const auto& [name, z] : {std::pair{"Axle_Front", 1.35f}, std::pair{"Axle_Rear", -1.35f}}) {
        GameObject* axle = w.CreateObject(name, car);
        axle->transform().localPosition = Vec3(0, kWheelRadius, z);
        axle->AddComponent<presentation::rotatewheel>()->speed = spin;
        for (float x : {-0.85f, 0.85f})
            Part(w, x < 0 ? "Tyre_Left" : "Tyre_Right", axle, "wheel", Vec3(x, 0, 0), Vec3(0.26f, 2 * kWheelRadius, 2 * kWheelRadius),
                 Rgb(0.08f, 0.08f, 0.08f));
    }
    StopSensor(w, car, kSensorFrom, kSensorTo, kSensorWidth, 0.4f, 1.2f, false);
    return car;
}

GameObject* Pedestrian(World& w, GameObject* root, const content::Path& path, const CatmullRomPath& curve, float at, int n) {
    const Color shirt = Rgb(0.3f + 0.1f * static_cast<float>(n % 5), 0.35f, 0.6f - 0.08f * static_cast<float>(n % 4));
    GameObject* ped = w.CreateObject("Pedestrian_" + std::to_string(n), root);
    ped->tag = n % 3 == 0 ? "Human" : "public";
    StartPose(ped, curve, at);
    auto* rb = ped->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->mass = 70;
    auto* cap = ped->AddComponent<CapsuleCollider>();
    cap->radius = 0.3f;
    cap->height = 1.75f;
    cap->center = Vec3(0, 0.875f, 0);
    Follow(ped, path, at);
    ped->AddComponent<gameplay::HumanAnim>();
    // A figure whose legs and arms keep step with how far it walks (the renderer picks the frame).
    Part(w, "Body", ped, "walker", Vec3(0, 0.875f, 0), Vec3(0.55f, 1.75f, 0.55f), shirt);
    Part(w, "Head", ped, "head", Vec3(0, 1.85f, 0), Vec3(0.26f, 0.26f, 0.26f), Rgb(0.85f, 0.68f, 0.55f));
    StopSensor(w, ped, 0.4f, 1.6f, 0.8f, 0.35f, 1.2f, true);

    // The limp copy that takes its place when it is knocked over; a sibling, so that it stays
    // when the pedestrian is hidden.
    GameObject* limp = w.CreateObject("Ragdoll_" + std::to_string(n), root);
    limp->SetActive(false);
    auto* lrb = limp->AddComponent<Rigidbody>();
    lrb->mass = 70;
    auto* lcap = limp->AddComponent<CapsuleCollider>();
    lcap->radius = 0.3f;
    lcap->height = 1.75f;
    lcap->direction = 2;
    lcap->center = Vec3(0, 0.3f, 0);
    Part(w, "Body", limp, "person_down", Vec3(0, 0.3f, 0), Vec3(0.55f, 0.55f, 1.75f), shirt);
    ped->AddComponent<gameplay::OnHit>()->ragdoll = limp;
    return ped;
}

CatmullRomPath CurveOf(const content::Path& path) {
    return CatmullRomPath(std::vector<Vec3>(path.points.begin(), path.points.end()), path.closed);
}

}  // namespace

GameObject* BuildTrafficCar(World& w, GameObject* parent, const content::Path& path, float startAt, int n) {
    return TrafficCar(w, parent, path, CurveOf(path), startAt, n);
}

GameObject* BuildPedestrian(World& w, GameObject* parent, const content::Path& path, float startAt, int n) {
    return Pedestrian(w, parent, path, CurveOf(path), startAt, n);
}

GameObject* BuildGamePlayTraffic(World& w, const content::Content& c) {
    GameObject* root = w.CreateObject("Traffic", nullptr);
    int cars = 0, people = 0;
    for (const content::Path& path : c.city.traffic) {
        const CatmullRomPath curve = CurveOf(path);
        const int count = TrafficCarsOnPath(PathLength(path));
        for (int k = 0; k < count; ++k)
            TrafficCar(w, root, path, curve, curve.length() * (static_cast<float>(k) + 0.5f) / static_cast<float>(count), ++cars);
    }
    for (const content::Path& path : c.city.pedestrians) {
        const CatmullRomPath curve = CurveOf(path);
        for (int k = 0; k < kPedestriansPerPath; ++k)
            Pedestrian(w, root, path, curve, curve.length() * (static_cast<float>(k) + 0.5f) / kPedestriansPerPath, ++people);
    }
    w.CreateObject("TrafficController", nullptr)->AddComponent<gameplay::TrafficController>()->_Traffic = root;
    return root;
}

void FitDoorAnimations(World& w, gameplay::Player_Extras* extras) {
    if (!extras) return;
    auto holder = [&](const char* name, const char* controller) {
        auto* a = w.CreateObject(name, extras->gameObject())->AddComponent<Animator>();
        a->controller = controller;
        a->SetEnabled(false);
        return a;
    };
    extras->carDoorCloseAnimator = holder("carDoorCloseAnimator", "TaxiDoorClose");
    extras->carDoorOpenAnimator = holder("carDoorOpenAnimator", "TaxiDoorOpen");
}

void FitCheckpointFades(World& w) {
    w.ForEachObject([](GameObject& o) {
        if (o.tag != "CheckPoint") return;
        for (auto& child : o.children())
            if (child->GetComponent<ParticleSystem>() && !child->GetComponent<presentation::ParticleAlphaControl>())
                child->AddComponent<presentation::ParticleAlphaControl>()->SetEnabled(false);
    });
}

}  // namespace tg::scenes
