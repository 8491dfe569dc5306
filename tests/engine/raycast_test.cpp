// Rays into the scene: through the screen from a camera, and the nearest collider they meet.
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Raycast.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

// A ray down the z axis from z = -10 meets each shape at a known distance, or misses it.
TEST(Raycast, MeetsTheNearestSolidColliderAtItsSurface) {
    struct Case {
        const char* what;
        Vec3 position, eulerDeg, scale;
        int shape;  // 0 box 1 m, 1 sphere radius 0.5, 2 trigger box, 3 capsule r 0.5 h 2 along y
        float distance;  // < 0: a miss
    };
    const Case cases[] = {
        {"box ahead", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 9.5f},
        {"box scaled twice", {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, 0, 9.0f},
        {"box turned 45 degrees", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, 0, 10.0f - 0.70710678f},
        {"box beside the ray", {2, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, -1},
        {"box behind the origin", {0, 0, -20}, {0, 0, 0}, {1, 1, 1}, 0, -1},
        {"sphere", {0, 0, 2}, {0, 0, 0}, {1, 1, 1}, 1, 11.5f},
        {"trigger", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 2, -1},
        {"capsule by its bounds", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 3, 9.5f},
    };
    const Ray ray{{0, 0, -10}, {0, 0, 1}};
    for (const Case& c : cases) {
        World w;
        GameObject* o = w.CreateObject(c.what);
        o->transform().localPosition = c.position;
        o->transform().SetLocalEulerAngles(c.eulerDeg);
        o->transform().localScale = c.scale;
        if (c.shape == 1) o->AddComponent<SphereCollider>();
        else if (c.shape == 3) o->AddComponent<CapsuleCollider>();
        else o->AddComponent<BoxCollider>()->isTrigger = c.shape == 2;
        const auto hit = Raycast(w, ray);
        if (c.distance < 0) {
            EXPECT_FALSE(hit) << c.what;
            continue;
        }
        ASSERT_TRUE(hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.what;
        EXPECT_EQ(hit->gameObject, o) << c.what;
    }
}

TEST(Raycast, TakesTheNearestAndSkipsWhatIsSwitchedOffOrInAnotherWorld) {
    World w, other;
    GameObject* far = w.CreateObject("Far");
    far->transform().localPosition = {0, 0, 5};
    far->AddComponent<BoxCollider>();
    GameObject* near = w.CreateObject("Near");
    near->AddComponent<BoxCollider>();
    other.CreateObject("Elsewhere")->AddComponent<BoxCollider>();
    const Ray ray{{0, 0, -10}, {0, 0, 1}};
    EXPECT_EQ(Raycast(w, ray)->gameObject, near);
    near->SetActive(false);
    EXPECT_EQ(Raycast(w, ray)->gameObject, far);
    far->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Raycast(w, ray));
    EXPECT_FALSE(Raycast(w, Ray{{0, 0, -10}, {0, 0, 1}}, 5.0f).has_value());
}

// The screen's centre looks straight ahead; its corners lie on the edges of the field of view.
TEST(Raycast, ScreenPointsMapOntoTheCamerasView) {
    World w;
    GameObject* eye = w.CreateObject("Eye");
    eye->transform().localPosition = {1, 2, 3};
    eye->transform().SetLocalEulerAngles({0, 90, 0});  // looking along +x
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 90;
    const Ray centre = ScreenPointToRay(*cam, 0.5f, 0.5f, 2.0f);
    EXPECT_NEAR(glm::length(centre.origin - Vec3(1, 2, 3)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(centre.direction - Vec3(1, 0, 0)), 0, 1e-5f);
    // Top left at aspect 2 and a 90 degree vertical field: one up, two to the left per one ahead.
    const Ray corner = ScreenPointToRay(*cam, 0.0f, 0.0f, 2.0f);
    EXPECT_NEAR(glm::length(corner.direction - glm::normalize(Vec3(1, 1, 2))), 0, 1e-5f);
}

}  // namespace
}  // namespace tg
