// Aiming and turning objects: the conventions the cameras and billboards rely on.
#include "platform/engine/Render.h"
#include "platform/engine/TransformOps.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

// Each test builds its own World, moves an object or a camera in it and compares the result with a
// pose worked out by hand. Vectors are compared within 1e-4 because rotations leave small rounding
// errors. The expected values fix the conventions: no rotation faces +z, a yaw of 90 degrees faces
// +x, and angles read as (pitch, yaw, roll).
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct LookCase {
    Vec3 target;
    Vec3 eulerDeg;  // expected (pitch, yaw, roll)
};

TEST(TransformOps, LookAtAimsForwardWithWorldUp) {
    const LookCase cases[] = {
        {{0, 0, 5}, {0, 0, 0}},
        {{5, 0, 0}, {0, 90, 0}},
        {{0, 0, -5}, {0, 180, 0}},
        {{0, -5, 5}, {45, 0, 0}},  // positive pitch looks down
    };
    World w;
    GameObject* o = w.CreateObject("Eye");
    for (const LookCase& c : cases) {
        LookAt(o->transform(), c.target);
        // The eye stays at the origin, so the target's position is also the direction to it.
        ExpectNear(o->transform().forward(), glm::normalize(c.target));
        ExpectNear(o->transform().eulerAngles(), c.eulerDeg);
    }
}

TEST(TransformOps, DegenerateAimsLeaveAValidRotation) {
    World w;
    GameObject* o = w.CreateObject("Eye");
    o->transform().SetEulerAngles({0, 30, 0});
    LookAt(o->transform(), o->transform().position());  // on the target: unchanged
    ExpectNear(o->transform().eulerAngles(), {0, 30, 0});
    LookAt(o->transform(), {0, 10, 0});  // straight up: forward still right, no NaN
    ExpectNear(o->transform().forward(), {0, 1, 0});
    EXPECT_NEAR(glm::length(o->transform().rotation()), 1.0f, 1e-5f);
}

TEST(TransformOps, RotateAroundOrbitsAndTurnsWithTheOrbit) {
    World w;
    GameObject* o = w.CreateObject("Cam");
    o->transform().SetPosition({1, 2, 0});
    // The offset from the pivot is (1, 0, 0); a quarter turn about y carries it to (0, 0, -1), and
    // the object's yaw grows by the same 90.
    RotateAround(o->transform(), {0, 2, 0}, {0, 1, 0}, 90);
    ExpectNear(o->transform().position(), {0, 2, -1});
    ExpectNear(o->transform().eulerAngles(), {0, 90, 0});
}

TEST(TransformOps, LocalAndWorldAxesDifferUnderATurnedParent) {
    World w;
    GameObject* parent = w.CreateObject("Parent");
    parent->transform().SetEulerAngles({0, 0, 90});  // rolled: local x is world y
    GameObject* a = w.CreateObject("A", parent);
    GameObject* b = w.CreateObject("B", parent);
    RotateLocal(a->transform(), {0, 1, 0}, 90);  // about the object's own y (world -x)
    RotateWorld(b->transform(), {0, 1, 0}, 90);  // about the world's y
    ExpectNear(a->transform().forward(), {0, 1, 0});
    // The parent's roll about z leaves forward at +z, so a quarter turn about world y takes it to
    // +x.
    ExpectNear(b->transform().forward(), {1, 0, 0});
}

TEST(MainCamera, IsTheDeepestActiveEnabledNonMinimapCamera) {
    World w;
    EXPECT_EQ(MainCamera(w), nullptr);
    auto* low = w.CreateObject("Low")->AddComponent<Camera>();
    auto* high = w.CreateObject("High")->AddComponent<Camera>();
    high->depth = 2;
    auto* map = w.CreateObject("Map")->AddComponent<Camera>();
    map->depth = 5;
    map->minimap = true;
    // The map camera has the greatest depth, 5, so only its minimap flag keeps it from being
    // chosen.
    EXPECT_EQ(MainCamera(w), high);
    high->gameObject()->SetActive(false);
    EXPECT_EQ(MainCamera(w), low);
    low->SetEnabled(false);
    EXPECT_EQ(MainCamera(w), nullptr);
}

}  // namespace
}  // namespace tg
