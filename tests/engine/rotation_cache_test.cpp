// Rotations kept from one call to the next (a parent's inverse, a follower's facing) give way as
// soon as what they came from changes, whether through the API or a direct field write.
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/packages/SplineFollower.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

namespace tg {
namespace {

Quat Turn(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

void ExpectNear(const Vec3& a, const Vec3& b) { EXPECT_LT(glm::length(a - b), 1e-4f) << a.x << ' ' << a.y << ' ' << a.z; }
void ExpectSameTurn(const Quat& a, const Quat& b) { EXPECT_GT(std::fabs(glm::dot(a, b)), 1.0f - 1e-5f); }

TEST(RotationCache, WorldPosesHoldUnderParentsThatTakeTurns) {
    World world;
    GameObject* p1 = world.CreateObject("P1");
    GameObject* p2 = world.CreateObject("P2");
    p1->transform().localRotation = Turn(30, {0, 1, 0});
    p2->transform().localRotation = Turn(-70, {1, 0, 0});
    p2->transform().localPosition = {3, -2, 7};
    GameObject* c1 = world.CreateObject("C1", p1);
    GameObject* c2 = world.CreateObject("C2", p2);
    const Vec3 where[] = {{1, 2, 3}, {-5, 0, 4}, {8, 1, -2}};
    const Quat facing[] = {Turn(45, {0, 1, 0}), Turn(120, {1, 1, 0}), Turn(-10, {0, 0, 1})};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Alternating parents, and one parent turned by a field write halfway.
        for (GameObject* c : {c1, c2, c1, c2}) {
            c->transform().SetPosition(where[round]);
            c->transform().SetRotation(facing[round]);
            ExpectNear(c->transform().position(), where[round]);
            ExpectSameTurn(c->transform().rotation(), facing[round]);
            ExpectNear(c->transform().InverseTransformPoint(c->transform().TransformPoint({1, 2, 3})), {1, 2, 3});
        }
        p1->transform().localRotation = Turn(30.0f + 50.0f * static_cast<float>(round + 1), {0, 1, 0});
        ExpectNear(c1->transform().InverseTransformPoint(c1->transform().TransformPoint({0, 0, 1})), {0, 0, 1});
    }
}

// A follower on a straight road reuses its facing step after step; it must not once the heading
// or its parent's rotation changes.
TEST(RotationCache, FollowerFacesAlongThePathWhateverItsParentDoes) {
    struct Case {
        const char* what;
        bool turnParent;
        SplineFollower::EndMode end;
        float worldX;  // the x of its world forward at the end
    };
    const Case cases[] = {
        {"parent turned by a field write", true, SplineFollower::EndMode::Stop, 1},
        {"heading reversed at the end of the road", false, SplineFollower::EndMode::PingPong, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log::SetEcho(false);
        World world;
        GameObject* root = world.CreateObject("Traffic");
        GameObject* car = world.CreateObject("Car", root);
        auto* f = car->AddComponent<SplineFollower>();
        f->endMode = k.end;
        f->SetPath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, false);
        f->speed = 12;
        for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
        EXPECT_GT(car->transform().forward().x, 0.999f);
        if (k.turnParent) root->transform().localRotation = Turn(90, {0, 1, 0});
        for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60);
        EXPECT_NEAR(car->transform().forward().x, k.worldX, 1e-3f);
        EXPECT_NEAR(car->transform().position().z, 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace tg
