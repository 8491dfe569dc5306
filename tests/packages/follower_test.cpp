// Paths and the path follower, on a world with real physics under it.
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"
#include "platform/packages/SplineFollower.h"
#include "platform/physics/BulletPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tg {
namespace {

// A block corner: long straights with a tight, unevenly sampled turn.
std::vector<Vec3> Corner() { return {{0, 0, 0}, {20, 0, 0}, {38, 0, 0}, {40, 0, 2}, {40, 0, 20}, {40, 0, 40}}; }

// Each corner point goes through a round trip: NearestDistance turns it into a distance along the
// path and PositionAt turns that back into a point, which has to land within 5 cm of where it
// started.
TEST(CatmullRomPath, PassesThroughItsPointsAndWraps) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        CatmullRomPath path(Corner(), closed);
        // The five chords of the open corner add up to about 78.8 m (20 + 18 + 2.8 + 18 + 20), so
        // 75 is a loose floor that both the open and the closed path clear.
        ASSERT_GT(path.length(), 75.0f);
        for (const Vec3& p : Corner()) {
            float d = path.NearestDistance(p);
            EXPECT_LT(glm::length(path.PositionAt(d) - p), 0.05f);
        }
        EXPECT_LT(glm::length(path.PositionAt(0) - Vec3(0)), 1e-4f);
        // Past its end a closed path goes round again, so length + 5 is the same place as 5, while
        // an open one holds at its last point.
        if (closed) EXPECT_LT(glm::length(path.PositionAt(path.length() + 5) - path.PositionAt(5)), 1e-3f);
        else EXPECT_LT(glm::length(path.PositionAt(path.length() + 5) - Vec3(40, 0, 40)), 1e-3f);
    }
}

TEST(CatmullRomPath, EvenStepsAlongTheArcAndNoOvershootAtCorners) {
    CatmullRomPath path(Corner(), false);
    // One frame's travel at 10 m/s and 60 frames per second, about 0.167 m.
    const float step = 10.0f / 60.0f;
    float minStep = 1e9f, maxStep = 0;
    // The loop stops while a whole step still fits. A last step cut short by the open end would
    // drag minStep down and fail the evenness check.
    for (float d = 0; d + step <= path.length(); d += step) {
        Vec3 a = path.PositionAt(d), b = path.PositionAt(d + step);
        float s = glm::length(b - a);
        minStep = std::min(minStep, s);
        maxStep = std::max(maxStep, s);
        // Centripetal: no loop or cusp at the tight turn, only a slight swing wide of the lane.
        EXPECT_LE(a.x, 40.6f);
        EXPECT_GE(a.z, -0.6f);
    }
    // The measured steps are straight chords across an arc, so they come out a little short in the
    // turn. That is why the lower bound leaves 3 percent and the upper one only 0.3.
    EXPECT_GT(minStep, step * 0.97f);
    EXPECT_LT(maxStep, step * 1.003f);
}

TEST(CatmullRomPath, DegeneratePathsStayPut) {
    CatmullRomPath none({}, true);
    EXPECT_EQ(none.length(), 0.0f);
    EXPECT_EQ(none.PositionAt(3), Vec3(0));
    // Two equal points make a path without length. It still has to answer with that point, and
    // with +z as its tangent, since no direction can be taken from a zero difference.
    CatmullRomPath one({{1, 2, 3}, {1, 2, 3}}, false);
    EXPECT_EQ(one.length(), 0.0f);
    EXPECT_EQ(one.PositionAt(7), Vec3(1, 2, 3));
    EXPECT_EQ(one.TangentAt(0), Vec3(0, 0, 1));
}

class Follower : public ::testing::Test {
   protected:
    // Declared before the world, which is handed its address. Members are destroyed in reverse
    // order, so the physics outlives the world that uses it.
    BulletPhysics bullet;
    World world;
    GameObject* car = nullptr;
    SplineFollower* follow = nullptr;
    Follower() {
        log::SetEcho(false);
        world.SetPhysics(&bullet);
        car = world.CreateObject("TrafficCar");
        car->tag = "trafic";
        // Kinematic, so the follower decides where the car goes and collisions do not push it off
        // its path.
        car->AddComponent<Rigidbody>()->isKinematic = true;
        car->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
        follow = car->AddComponent<SplineFollower>();
        follow->SetPath({{0, 0, 0}, {50, 0, 0}, {50, 0, 50}, {0, 0, 50}}, true);
        follow->speed = 10;
    }
    // Runs whole frames of 1/60 s. Rounding keeps a product that falls just short of a whole
    // number from losing a frame; 0.1 s gives 6 frames and 3.5 s gives 210.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) world.Frame(1.0 / 60);
    }
    Vec3 Pos() const { return car->transform().position(); }
};

TEST_F(Follower, MovesAtItsSpeedFacingAlongThePath) {
    Seconds(1);
    EXPECT_NEAR(follow->distance, 10.0f, 0.2f);
    Vec3 before = Pos();
    Seconds(0.5);
    EXPECT_NEAR(glm::length(Pos() - before), 5.0f, 0.2f);
    // A dot product above 0.99 lets the facing differ from the direction travelled by about 8
    // degrees.
    EXPECT_GT(glm::dot(car->transform().forward(), glm::normalize(Pos() - before)), 0.99f);
}

TEST_F(Follower, PauseHoldsWithoutTimedResumeUntilResume) {
    Seconds(1);
    follow->Pause();
    // The position is taken six frames after the pause, so the test asks for standing still from
    // then on, not for a stop within the same frame.
    Seconds(0.1);
    Vec3 held = Pos();
    Seconds(5);
    EXPECT_EQ(Pos(), held);
    EXPECT_TRUE(follow->paused);
    // Resume is reached through the class's lookup by name, so this also fails if the method can
    // no longer be called that way.
    EXPECT_TRUE(SplineFollower::StaticClass().CallByName(follow, "Resume", Arg::None()));
    Seconds(1);
    EXPECT_NEAR(glm::length(Pos() - held), 10.0f, 0.3f);
}

TEST_F(Follower, StopsWithTheGameClock) {
    Seconds(0.5);
    world.SetTimeScale(0);
    Vec3 held = Pos();
    Seconds(1);
    EXPECT_EQ(Pos(), held);
}

TEST_F(Follower, KinematicBodyItMovesPushesADynamicOne) {
    GameObject* crate = world.CreateObject("Crate");
    const Vec3 inTheWay = follow->path().PositionAt(25);
    crate->transform().localPosition = inTheWay;
    crate->AddComponent<BoxCollider>();
    // There is no ground in this world. With gravity on, the crate would drop out of the car's way
    // before being reached.
    crate->AddComponent<Rigidbody>()->useGravity = false;
    // 3.5 s at 10 m/s is 35 m, which takes the car 10 m beyond the crate's starting place.
    Seconds(3.5);
    // The car has passed 25 m: the crate was shoved along, and the car went on regardless.
    EXPECT_GT(glm::length(crate->transform().position() - inTheWay), 1.0f);
    EXPECT_NEAR(follow->distance, 35.0f, 0.3f);
}

TEST_F(Follower, FollowersOfOneLaneShareItsCurveAndEachKeepsItsOwnPlace) {
    const std::vector<Vec3> lane = {{0, 0, 0}, {50, 0, 0}, {50, 0, 50}, {0, 0, 50}};
    auto add = [&](const char* name, bool closed, float at, int direction) {
        auto* f = world.CreateObject(name)->AddComponent<SplineFollower>();
        f->SetPath(lane, closed);
        f->distance = at;
        f->direction = direction;
        f->speed = 10;
        return f;
    };
    SplineFollower* behind = add("Behind", true, 100, -1);
    SplineFollower* open = add("Open", false, 0, 1);
    // Addresses are compared, not shapes: the same points with the same closed flag have to yield
    // one curve object, and a different flag another.
    EXPECT_EQ(&behind->path(), &follow->path());
    EXPECT_NE(&open->path(), &follow->path());
    EXPECT_FALSE(open->path().closed());
    Seconds(2);
    // Each where a curve of its own would have put it, however the other walks the shared one.
    const CatmullRomPath alone(lane, true);
    for (SplineFollower* f : {follow, behind}) {
        SCOPED_TRACE(f->gameObject()->name);
        // Exact equality is meant. Sharing a curve between followers at different places must not
        // alter a result even in its last bits.
        EXPECT_EQ(f->transform().position(), alone.PositionAt(f->distance));
    }
    // It walks backwards from 100 for 2 s at 10 m/s, which leaves 80.
    EXPECT_NEAR(behind->distance, 80.0f, 0.01f);
    // New points: a curve of its own again.
    behind->SetPath({{0, 0, 0}, {0, 0, 30}}, false);
    EXPECT_NE(&behind->path(), &follow->path());
    EXPECT_NEAR(behind->path().length(), 30.0f, 0.01f);
}

TEST_F(Follower, OpenPathEnds) {
    struct Case {
        SplineFollower::EndMode mode;
        float expectX;  // after 7 s at 10 m/s on a 50 m line
    };
    // 70 m of travel on a 50 m line: Stop holds at 50, Loop starts over and reaches 70 - 50 = 20,
    // PingPong turns round and comes back 20 m to 30.
    for (Case c : {Case{SplineFollower::EndMode::Stop, 50}, Case{SplineFollower::EndMode::Loop, 20}, Case{SplineFollower::EndMode::PingPong, 30}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        follow->endMode = c.mode;
        // One follower serves all the cases, so direction and distance are put back to keep a case
        // from inheriting where the last one ended.
        follow->direction = 1;
        follow->distance = 0;
        follow->SetPath({{0, 0, 0}, {25, 0, 0}, {50, 0, 0}}, false);
        Seconds(7);
        EXPECT_NEAR(Pos().x, c.expectX, 0.3f);
    }
}

}  // namespace
}  // namespace tg
