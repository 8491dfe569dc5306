// Rays into the scene: from a camera through a point of the screen, and the nearest collider a ray
// meets. A bounds test on the engine's own collider shapes, so it answers in every front end and
// without the physics backend; boxes and spheres are exact, capsules and meshes are taken by their
// local bounding boxes. Triggers are volumes, not surfaces: a ray passes through them.
#pragma once
#include "platform/engine/Math.h"

#include <limits>
#include <optional>

namespace tg {

class Camera;
class Collider;
class GameObject;
class World;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    float distance = 0.0f;             // metres along the ray
    Vec3 point{0, 0, 0};
};

// The ray from `cam` through the screen point (fx, fy), in fractions of the view: x from the left,
// y from the top; `aspect` is the view's width over its height.
Ray ScreenPointToRay(const Camera& cam, float fx, float fy, float aspect);

// The nearest active, enabled, non-trigger collider of `w` that the ray meets within `maxDistance`.
std::optional<RaycastHit> Raycast(const World& w, const Ray& ray,
                                  float maxDistance = std::numeric_limits<float>::infinity());

// The ray through the device's pointer from the world's main camera, when the front end or the
// script has placed the pointer and there is a camera; otherwise none.
std::optional<Ray> PointerRay(const World& w);

}  // namespace tg
