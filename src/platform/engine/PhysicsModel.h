// The physics model the game sees: colliders, triggers and rigid bodies as plain components. The
// physics backend (platform/physics) mirrors them into its world and reports contacts back.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <vector>

namespace tg {

class Rigidbody;

class Collider : public Component {
    TG_COMPONENT(Collider)
    static void Describe(ClassBuilder<Collider>& c) {
        c.Field("isTrigger", &Collider::isTrigger);
        c.Field("center", &Collider::center);
    }
    enum class Shape { Box, Sphere, Capsule, Mesh };
    Collider();
    ~Collider() override;
    virtual Shape shape() const { return Shape::Box; }
    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // local offset, metres
    // The rigid body this collider moves with: on its own object or an ancestor.
    Rigidbody* attachedRigidbody() const;
    // Backend bookkeeping.
    uint32_t backendId = 0;
    uint64_t version = 0;  // bumped on every change the backend must see
};

class BoxCollider : public Collider {
    TG_COMPONENT(BoxCollider)
    static void Describe(ClassBuilder<BoxCollider>& c) {
        c.Base<Collider>();
        c.Field("size", &BoxCollider::size);
    }
    Shape shape() const override { return Shape::Box; }
    Vec3 size{1, 1, 1};  // metres, before the object's scale
};

class SphereCollider : public Collider {
    TG_COMPONENT(SphereCollider)
    static void Describe(ClassBuilder<SphereCollider>& c) {
        c.Base<Collider>();
        c.Field("radius", &SphereCollider::radius);
    }
    Shape shape() const override { return Shape::Sphere; }
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
    TG_COMPONENT(CapsuleCollider)
    static void Describe(ClassBuilder<CapsuleCollider>& c) {
        c.Base<Collider>();
        c.Field("radius", &CapsuleCollider::radius);
        c.Field("height", &CapsuleCollider::height);
    }
    Shape shape() const override { return Shape::Capsule; }
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z
};

// A mesh collider, approximated by a box of `size` or by the convex hull of `points`.
class MeshCollider : public Collider {
    TG_COMPONENT(MeshCollider)
    static void Describe(ClassBuilder<MeshCollider>& c) {
        c.Base<Collider>();
        c.Field("size", &MeshCollider::size);
        c.Field("convex", &MeshCollider::convex);
    }
    Shape shape() const override { return Shape::Mesh; }
    Vec3 size{1, 1, 1};
    bool convex = false;
    std::vector<Vec3> points;  // local hull points; empty: use `size`
};

class Rigidbody : public Component {
    TG_COMPONENT(Rigidbody)
    static void Describe(ClassBuilder<Rigidbody>& c) {
        c.Field("mass", &Rigidbody::mass);
        c.Field("isKinematic", &Rigidbody::isKinematic);
        c.Field("useGravity", &Rigidbody::useGravity);
        c.Field("velocity", &Rigidbody::velocity);
        c.Field("angularVelocity", &Rigidbody::angularVelocity);
    }
    Rigidbody();
    ~Rigidbody() override;
    float mass = 1.0f;  // kg
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    Vec3 velocity{0, 0, 0};         // m/s, written back by the backend each step
    Vec3 angularVelocity{0, 0, 0};  // rad/s
    // Forces applied at the next step (newtons), then cleared by the backend.
    Vec3 pendingForce{0, 0, 0};
    Vec3 pendingTorque{0, 0, 0};
    void AddForce(const Vec3& f) { pendingForce += f; }
    void AddTorque(const Vec3& t) { pendingTorque += t; }
    // Teleports: the backend moves the body to the transform's pose at the next step.
    void MarkTeleported() { ++teleports; }
    uint64_t teleports = 0;
    uint32_t backendId = 0;
};

struct Collision {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec3 relativeVelocity{0, 0, 0};
    const std::string& tag() const { return gameObject->tag; }
};

namespace physics_registry {
// Every collider and rigid body alive, in creation order (the backend filters by activity).
const std::vector<Collider*>& Colliders();
const std::vector<Rigidbody*>& Rigidbodies();
// Changes whenever a collider is made or deleted.
uint64_t ColliderEpoch();
}  // namespace physics_registry

}  // namespace tg
