// Traffic on real physics: the stop sensor in front of a car holds it while the taxi or another
// car is there, lets it go 3 s after they leave, and two cars meeting at a right angle both get
// through. Wheels stop and turn with their car.
#include "gameplay/Traffic.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"
#include "platform/packages/SplineFollower.h"
#include "platform/physics/BulletPhysics.h"
#include "presentation/rotatewheel.h"
#include "scenes/Content.h"
#include "scenes/GamePlayTraffic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tg::testing {
namespace {

class Traffic : public ::testing::Test {
   protected:
    BulletPhysics bullet;  // outlives the world
    World world;
    GameObject* root = nullptr;

    Traffic() {
        log::SetEcho(false);
        world.SetPhysics(&bullet);
        GameObject* ground = world.CreateObject("Ground");
        ground->transform().localPosition = {0, -0.5f, 0};
        ground->AddComponent<BoxCollider>()->size = {600, 1, 600};
        root = world.CreateObject("Traffic");
    }
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) world.Frame(1.0 / 60.0);
    }
    // A straight open path along +z through x, from z0 to z1, at 10 m/s.
    static content::Path Lane(float x, float z0, float z1, float speed = 10) {
        content::Path p;
        p.points = {{x, 0, z0}, {x, 0, (z0 + z1) / 2}, {x, 0, z1}};
        p.speed = speed;
        p.closed = false;
        return p;
    }
    // The taxi: a dynamic box tagged "Player", standing still on the ground.
    GameObject* Taxi(Vec3 at) {
        GameObject* t = world.CreateObject("Taxi");
        t->tag = "Player";
        t->transform().localPosition = at + Vec3(0, 0.9f, 0);
        t->AddComponent<BoxCollider>()->size = {1.85f, 1.45f, 4.5f};
        t->AddComponent<Rigidbody>()->mass = 1400;
        return t;
    }
    static SplineFollower* Follower(GameObject* car) { return car->GetComponent<SplineFollower>(); }
    // The open test paths end where they end, instead of starting over.
    GameObject* Car(const content::Path& path, float at, int n) {
        GameObject* car = scenes::BuildTrafficCar(world, root, path, at, n);
        Follower(car)->endMode = SplineFollower::EndMode::Stop;
        return car;
    }
    static bool WheelsTurning(GameObject* car) {
        auto wheels = car->GetComponentsInChildren<presentation::rotatewheel>(true);
        bool all = !wheels.empty();
        for (auto* w : wheels) all = all && w->enabled();
        return all;
    }
    static float Z(GameObject* o) { return o->transform().position().z; }
};

TEST_F(Traffic, CarStopsForTheTaxiAndDrivesOnThreeSecondsAfterItLeaves) {
    GameObject* car = Car(Lane(0, 0, 200), 0, 1);
    GameObject* taxi = Taxi({0, 0, 40});
    Seconds(6);
    EXPECT_TRUE(Follower(car)->paused);
    EXPECT_FALSE(WheelsTurning(car));
    const float held = Z(car);
    // Stopped short of the taxi: its bumper a clear gap behind the taxi's.
    EXPECT_LT(held + 2.2f, Z(taxi) - 2.25f - 1.5f);
    Seconds(2);
    EXPECT_FLOAT_EQ(Z(car), held);

    // The taxi drives off sideways, out of the lane.
    taxi->transform().SetPosition({8, 0.9f, 40});
    taxi->GetComponent<Rigidbody>()->MarkTeleported();
    Seconds(2.9);
    EXPECT_TRUE(Follower(car)->paused);
    EXPECT_FLOAT_EQ(Z(car), held);
    Seconds(0.2);
    EXPECT_FALSE(Follower(car)->paused);
    EXPECT_TRUE(WheelsTurning(car));
    Seconds(1);
    EXPECT_GT(Z(car), held + 5);
}

TEST_F(Traffic, CarsQueueBehindAHeldCarAndLeaveInTurn) {
    GameObject* front = Car(Lane(0, 0, 300), 30, 1);
    GameObject* back = Car(Lane(0, 0, 300), 10, 2);
    GameObject* taxi = Taxi({0, 0, 60});
    Seconds(6);
    EXPECT_TRUE(Follower(front)->paused);
    EXPECT_TRUE(Follower(back)->paused);
    EXPECT_GT(Z(front) - Z(back), 4.4f);  // never drove into it
    taxi->transform().SetPosition({8, 0.9f, 60});
    taxi->GetComponent<Rigidbody>()->MarkTeleported();
    Seconds(3.2);
    EXPECT_FALSE(Follower(front)->paused);
    EXPECT_TRUE(Follower(back)->paused);  // the front car is still in its sensor
    Seconds(8);
    EXPECT_FALSE(Follower(back)->paused);
    EXPECT_GT(Z(back), 60);
}

// Two cars that reach a crossing together, at right angles: one holds for the other and both get
// through, however their arrival is staggered.
TEST_F(Traffic, CarsMeetingAtARightAngleBothGetThrough) {
    for (float lag : {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f}) {
        SCOPED_TRACE(lag);
        GameObject* north = Car(Lane(0, -60, 60), 0, 1);
        content::Path east;
        east.points = {{-60 - lag, 0, 0}, {0, 0, 0}, {60, 0, 0}};
        east.speed = 10;
        east.closed = false;
        GameObject* eastbound = Car(east, 0, 2);
        Seconds(25);
        EXPECT_GT(Z(north), 50);
        EXPECT_GT(eastbound->transform().position().x, 50);
        world.Destroy(north);
        world.Destroy(eastbound);
        Seconds(0.1);
    }
}

TEST_F(Traffic, PedestrianStopsForTheTaxiInFrontOfIt) {
    content::Path walk = Lane(0, 0, 100, 1.4f);
    GameObject* ped = scenes::BuildPedestrian(world, root, walk, 0, 1);
    Follower(ped)->endMode = SplineFollower::EndMode::Stop;
    Taxi({0, 0, 6});
    Seconds(5);
    EXPECT_TRUE(Follower(ped)->paused);
    EXPECT_LT(Z(ped), 6 - 2.25f);
}

}  // namespace
}  // namespace tg::testing
