// The bot on the real vehicle physics: it reaches a zone off to the side and stops inside it, it
// stops short of traffic standing in its lane, and `drive` fails like an expect when time runs out.
#include "Fixture.h"
#include "frontend/headless/Bot.h"
#include "platform/physics/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tg::simtest {
namespace {

// A flat plain, the taxi at the origin facing +Z, a zone ahead and to the right, and a parked
// car tagged "trafic" straight ahead.
void BuildPlain(World& w) {
    auto box = [](GameObject* o, Vec3 size, Vec3 center, bool trigger) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->center = center;
        b->isTrigger = trigger;
        return b;
    };
    box(w.CreateObject("Ground"), Vec3(600, 1, 600), Vec3(0, -0.5f, 0), false);

    GameObject* taxi = w.CreateObject("Taxi");
    auto* rb = taxi->AddComponent<Rigidbody>();
    rb->mass = 1400;
    VehicleHandling h;
    auto* chassis = box(taxi, h.size, Vec3(0, h.groundClearance + h.size.y / 2, 0), false);
    auto* car = taxi->AddComponent<VehicleController>();
    car->chassis = chassis;
    taxi->AddComponent<Recorder>();

    GameObject* zone = w.CreateObject("Zone");
    zone->tag = "park_collider";
    zone->transform().SetPosition(Vec3(25, 0, 70));
    box(zone, Vec3(6, 3, 8), Vec3(0, 1.5f, 0), true);

    GameObject* ahead = w.CreateObject("Ahead");
    ahead->tag = "park_collider";
    ahead->transform().SetPosition(Vec3(0, 0, 70));
    box(ahead, Vec3(6, 3, 8), Vec3(0, 1.5f, 0), true);

    GameObject* block = w.CreateObject("Block");
    block->tag = "trafic";
    block->transform().SetPosition(Vec3(0, 0, 30));
    block->AddComponent<Rigidbody>()->isKinematic = true;
    box(block, Vec3(2, 1.5f, 4.4f), Vec3(0, 0.75f, 0), false);
    block->SetActive(false);
}

GameObject* PlainTaxi(World& w) { return w.FindObject("/Taxi"); }

struct Drive {
    int code = -1;
    std::string out;
    Vec3 taxi{0, 0, 0};
    float speed = 0;
    int hits = 0;
};

Drive RunPlain(const std::string& script) {
    (void)Recorder::StaticClass();
    log::SetEcho(false);
    sim::GameHost host({});
    std::string why;
    EXPECT_TRUE(host.Install(&why)) << why;
    host.world().RegisterScene({"Plain", 9, BuildPlain});
    sim::SetTaxiFinder(PlainTaxi);
    std::ostringstream out;
    Drive d;
    d.code = sim::RunScript(host, "bot.scn", script, {}, out);
    d.out = out.str();
    if (GameObject* taxi = host.world().FindObject("/Taxi")) {
        d.taxi = taxi->transform().position();
        d.speed = taxi->GetComponent<VehicleController>()->forwardSpeed;
        d.hits = taxi->GetComponent<Recorder>()->hits;
    }
    sim::SetTaxiFinder(nullptr);
    return d;
}

bool InsideZone(const Vec3& p, const Vec3& centre) { return std::fabs(p.x - centre.x) <= 3 && std::fabs(p.z - centre.z) <= 4; }

TEST(Bot, ReachesAZoneOffToTheSideAndStopsInside) {
    Drive d = RunPlain("scene Plain\nadvance 1\ndrive /Zone 40\nadvance 1");
    EXPECT_EQ(d.code, 0) << d.out;
    EXPECT_TRUE(InsideZone(d.taxi, Vec3(25, 0, 70))) << d.taxi.x << ", " << d.taxi.z;
    EXPECT_LT(std::fabs(d.speed), 1.0f);
    EXPECT_GT(d.taxi.y, -0.5f) << "fell through the ground";
}

TEST(Bot, StopsShortOfTrafficInItsLane) {
    // 8 s with a parked car between the taxi and the zone: the drive fails, nothing is hit, and the
    // taxi waits behind the car; once the car is gone the same drive succeeds.
    Drive d = RunPlain("scene Plain\nset /Block.active true\nadvance 1\ndrive /Ahead 8\nset /Block.active false\ndrive /Ahead 40");
    EXPECT_EQ(d.code, 1) << d.out;
    EXPECT_NE(d.out.find("bot.scn:4: expected the taxi to reach /Ahead within 8 s, got taxi at"), std::string::npos) << d.out;
    EXPECT_EQ(d.out.find("bot.scn:6:"), std::string::npos) << d.out;
    EXPECT_EQ(d.hits, 0);
    EXPECT_TRUE(InsideZone(d.taxi, Vec3(0, 0, 70))) << d.taxi.x << ", " << d.taxi.z;

    Drive waiting = RunPlain("scene Plain\nset /Block.active true\nadvance 1\ndrive /Ahead 8");
    EXPECT_EQ(waiting.hits, 0);
    EXPECT_GT(waiting.taxi.z, 10.0f) << "it should have driven up to the car";
    EXPECT_LT(waiting.taxi.z, 30.0f - 2.2f - 2.25f) << "it should stop behind the car";
}

TEST(Bot, DriveNeedsATaxiAndAPlace) {
    EXPECT_EQ(RunFixture("drive /Stage 5").code, 2);  // no scene: no such object
    Drive noCar = RunPlain("scene Plain\ndrive /Zone.name 5");
    EXPECT_EQ(noCar.code, 2) << noCar.out;
    EXPECT_NE(noCar.out.find("is a value, not a place"), std::string::npos) << noCar.out;
}

}  // namespace
}  // namespace tg::simtest
