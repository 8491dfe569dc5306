// Turning and aiming objects: look-at, rotation about an axis in world or local space, orbiting a
// point. Free functions over Transform so behaviours share one convention (forward +z, up +y).
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

#include <cmath>

namespace tg {

// The rotation whose forward is `forward` and whose up is as close to `up` as it can be. A zero
// forward gives no turn; a forward parallel to `up` keeps the turn about the forward axis free.
inline Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0)) {
    float len = glm::length(forward);
    if (!(len > 1e-6f)) return QuatIdentity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

// Turns the object so its forward points at `target`. Standing on the target leaves it as it was.
inline void LookAt(Transform& t, const Vec3& target, const Vec3& up = Vec3(0, 1, 0)) {
    Vec3 d = target - t.position();
    if (glm::length(d) > 1e-6f) t.SetRotation(LookRotation(d, up));
}

// Turns by `degrees` about `axis` given in world space.
inline void RotateWorld(Transform& t, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    t.SetRotation(glm::normalize(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * t.rotation()));
}

// Turns by `degrees` about `axis` given in the object's own space.
inline void RotateLocal(Transform& t, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    t.localRotation = glm::normalize(t.localRotation * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

// Orbits `point` about the world `axis` by `degrees`, turning the object with it.
inline void RotateAround(Transform& t, const Vec3& point, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    t.SetPosition(point + q * (t.position() - point));
    t.SetRotation(glm::normalize(q * t.rotation()));
}

}  // namespace tg
