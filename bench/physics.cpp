// One physics step of a busy city: 500 static buildings on a ground slab, 100 traffic cars and 100
// pedestrians walking kinematic bodies along their paths, each with a stop trigger that pauses it
// while something stands in front, and the taxi driving circles through it all.
// Reports the median, 95th percentile and worst frame (one 1/60 s step each) in microseconds.
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"
#include "platform/packages/SplineFollower.h"
#include "platform/physics/BulletPhysics.h"
#include "platform/physics/VehicleController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tg {
namespace {

// The traffic's stop trigger: holds its car or pedestrian while anything that moves is in front.
class StopAhead : public Component {
    TG_COMPONENT(StopAhead)
    static void Describe(ClassBuilder<StopAhead>& c) { c.Op("Go", &StopAhead::Go); }
    int inside = 0;
    void OnTriggerEnter(Collider& other) override {
        const std::string& t = other.gameObject()->tag;
        if (t != "Player" && t != "trafic" && t != "public") return;
        ++inside;
        if (auto* f = gameObject()->GetComponentInParent<SplineFollower>()) f->Pause();
    }
    void OnTriggerExit(Collider& other) override {
        const std::string& t = other.gameObject()->tag;
        if (t != "Player" && t != "trafic" && t != "public") return;
        inside = std::max(0, inside - 1);
        Invoke("Go", 3.0f);
    }
    void Go() {
        if (auto* f = gameObject()->GetComponentInParent<SplineFollower>()) f->Resume();
    }
};

constexpr float kBlock = 80;  // junction spacing, m
constexpr int kBlocks = 10;   // per side

// A loop round block (bx, bz), `inset` metres in from the junction centrelines.
std::vector<Vec3> Loop(int bx, int bz, float inset, float y, bool clockwise) {
    float x0 = bx * kBlock + inset, x1 = (bx + 1) * kBlock - inset;
    float z0 = bz * kBlock + inset, z1 = (bz + 1) * kBlock - inset;
    std::vector<Vec3> p;
    const int n = 8;
    auto side = [&](Vec3 a, Vec3 b) {
        for (int i = 0; i < n; ++i) p.push_back(a + (b - a) * (static_cast<float>(i) / n));
    };
    Vec3 c[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    if (clockwise) std::reverse(std::begin(c), std::end(c));
    for (int i = 0; i < 4; ++i) side(c[i], c[(i + 1) % 4]);
    return p;
}

struct City {
    BulletPhysics bullet;
    World world;
    VehicleController* taxi = nullptr;

    City() {
        log::SetEcho(false);
        world.SetPhysics(&bullet);
        world.BeginBuild();
        GameObject* root = world.CreateObject("City");
        GameObject* ground = world.CreateObject("Ground", root);
        ground->transform().localPosition = {kBlock * kBlocks * 0.5f, -0.5f, kBlock * kBlocks * 0.5f};
        ground->AddComponent<BoxCollider>()->size = {kBlock * kBlocks + 100, 1, kBlock * kBlocks + 100};
        // Five buildings on each of the 100 blocks, set back from the kerb.
        int built = 0;
        for (int bx = 0; bx < kBlocks; ++bx)
            for (int bz = 0; bz < kBlocks; ++bz)
                for (int k = 0; k < 5; ++k) {
                    GameObject* b = world.CreateObject("Building", root);
                    float x = bx * kBlock + 16 + (k % 3) * 22, z = bz * kBlock + 16 + (k / 3) * 30;
                    float h = 8 + static_cast<float>((bx * 7 + bz * 3 + k * 5) % 20);
                    b->transform().localPosition = {x, h * 0.5f, z};
                    b->AddComponent<BoxCollider>()->size = {16, h, 20};
                    ++built;
                }
        // 100 cars on the right-hand lanes round 25 blocks, 100 pedestrians on their sidewalks.
        for (int i = 0; i < 100; ++i) {
            int block = i / 4, bx = (block % 5) * 2, bz = (block / 5) * 2;
            GameObject* car = world.CreateObject("TrafficCar");
            car->tag = "trafic";
            car->AddComponent<Rigidbody>()->isKinematic = true;
            auto* shell = car->AddComponent<BoxCollider>();
            shell->size = {1.9f, 1.5f, 4.4f};
            shell->center = {0, 0.95f, 0};
            GameObject* stop = world.CreateObject("StopTrigger", car);
            stop->transform().localPosition = {0, 0.9f, 4.2f};
            auto* st = stop->AddComponent<BoxCollider>();
            st->isTrigger = true;
            st->size = {1.8f, 1.0f, 3.0f};
            stop->AddComponent<StopAhead>();
            auto* f = car->AddComponent<SplineFollower>();
            f->SetPath(Loop(bx, bz, -2.5f, 0, true), true);
            f->speed = 10;
            f->distance = static_cast<float>(i % 4) * 80.0f;

            GameObject* walker = world.CreateObject("Pedestrian");
            walker->tag = "public";
            walker->AddComponent<Rigidbody>()->isKinematic = true;
            auto* body = walker->AddComponent<CapsuleCollider>();
            body->radius = 0.3f;
            body->height = 1.8f;
            body->center = {0, 1.05f, 0};
            GameObject* look = world.CreateObject("StopTrigger", walker);
            look->transform().localPosition = {0, 1.0f, 0.9f};
            auto* lt = look->AddComponent<BoxCollider>();
            lt->isTrigger = true;
            lt->size = {0.8f, 1.6f, 1.0f};
            look->AddComponent<StopAhead>();
            auto* w = walker->AddComponent<SplineFollower>();
            w->SetPath(Loop(bx + 1, bz + 1, 7.5f, 0.15f, false), true);
            w->speed = 1.3f;
            w->distance = static_cast<float>(i % 4) * 65.0f;
        }
        // The taxi, driving a wide circle across the junctions.
        GameObject* t = world.CreateObject("Taxi");
        t->tag = "Player";
        t->transform().localPosition = {kBlock * 3, 0, kBlock * 3 - 2.5f};
        t->transform().SetEulerAngles({0, 90, 0});
        t->AddComponent<Rigidbody>();
        VehicleHandling h;
        auto* box = t->AddComponent<BoxCollider>();
        box->size = h.size;
        box->center = {0, h.groundClearance + h.size.y * 0.5f, 0};
        taxi = t->AddComponent<VehicleController>();
        taxi->handling = h;
        world.EndBuild();
        (void)built;
        for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);  // settle, build every Bullet object
    }

    // Keeps the taxi in its lane along one street at full throttle, back to the start at the end
    // of the street or when traffic has boxed it in.
    void Drive() {
        Transform& t = taxi->transform();
        const float lane = kBlock * 3 - 2.5f;
        Vec3 p = t.position(), f = t.forward();
        taxi->throttle = 1;
        taxi->steer = std::clamp(0.15f * (p.z - lane) + 2.0f * f.z, -1.0f, 1.0f);
        stuck = taxi->speedKmh < 3 ? stuck + 1 : 0;
        if (p.x > kBlock * kBlocks - 40 || stuck > 120 || std::fabs(p.z - lane) > 6) {
            t.localPosition = {kBlock, 0, lane};
            t.SetEulerAngles({0, 90, 0});
            auto* rb = taxi->gameObject()->GetComponent<Rigidbody>();
            rb->velocity = Vec3(0);
            rb->angularVelocity = Vec3(0);
            rb->MarkTeleported();
            stuck = 0;
            ++laps;
        }
    }
    int stuck = 0;
    int laps = 0;
};

void BM_CityStep(benchmark::State& state) {
    City city;
    std::vector<double> us;
    us.reserve(100000);
    for (auto _ : state) {
        city.Drive();
        auto t0 = std::chrono::steady_clock::now();
        city.world.Frame(1.0 / 60);
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))]; };
    BulletPhysics::Stats s = city.bullet.stats();
    state.counters["median_us"] = at(0.5);
    state.counters["p95_us"] = at(0.95);
    state.counters["max_us"] = us.empty() ? 0.0 : us.back();
    state.counters["statics"] = s.staticObjects;
    state.counters["bodies"] = s.bodies;
    state.counters["triggers"] = s.triggers;
    state.counters["manifolds"] = s.manifolds;
    state.counters["taxi_kmh"] = city.taxi->speedKmh;
    state.counters["taxi_restarts"] = city.laps;
}
BENCHMARK(BM_CityStep)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The same city standing still (traffic paused, taxi frozen): the floor under the step's cost.
void BM_CityStepFrozenTraffic(benchmark::State& state) {
    City city;
    for (auto* f : city.world.FindObjectsOfType<SplineFollower>()) f->Pause();
    city.taxi->Freeze();
    for (auto _ : state) city.world.Frame(1.0 / 60);
}
BENCHMARK(BM_CityStepFrozenTraffic)->Unit(benchmark::kMicrosecond)->Iterations(1800);

}  // namespace
}  // namespace tg
