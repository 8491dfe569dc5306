// The Bullet world behind the physics model components: it mirrors every active collider and rigid
// body of the world that uses it, steps them, and reports contacts back as begin/end events.
//
// Mirroring rules (the engine's physics model):
// - a collider counts while it is active and enabled; one without a Rigidbody above it is static;
// - colliders under one Rigidbody form one compound body; triggers become ghost objects that follow
//   their body (or stand still when static);
// - a kinematic body follows its transform each step and pushes like infinite mass; a dynamic body
//   writes its pose and velocity back into the transform and the Rigidbody after each step;
// - a dynamic body whose transform, velocity or teleport counter was changed by game code since the
//   last step is moved (or re-launched) to match before the next step;
// - collision messages need a dynamic body on one side; trigger messages need a body (kinematic or
//   dynamic) on one side, as in the engine the game was designed for;
// - a collider that stops counting drops its contacts silently (no exit events).
#pragma once
#include "platform/engine/World.h"

#include <memory>

namespace tg {

namespace bullet {
struct Impl;
}

class BulletPhysics final : public PhysicsBackend {
   public:
    BulletPhysics();
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    void Step(double dt, std::vector<ContactEvent>& out) override;
    // Throws the whole Bullet world away; the next step mirrors whatever still exists.
    void OnSceneUnload() override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);  // = (0, -9.81, 0) // m/s²

    // Closest hit of a ray against solid (non-trigger) colliders; false when nothing is hit.
    struct RayHit {
        Collider* collider = nullptr;
        Vec3 point{0, 0, 0};
        Vec3 normal{0, 1, 0};
        float distance = 0;
    };
    bool Raycast(const Vec3& from, const Vec3& to, RayHit& hit) const;

    // Counts for tests and benchmarks.
    struct Stats {
        int staticObjects = 0;
        int bodies = 0;
        int triggers = 0;
        int vehicles = 0;
        int manifolds = 0;
        int contacts = 0;  // touching collider pairs after the last step
        // Steps whose collider pass met every collider, and those that met only what can have
        // changed (shapes, due look-ups, static colliders under transforms handed out).
        uint64_t fullPasses = 0;
        uint64_t quickPasses = 0;
    };
    Stats stats() const;

    bullet::Impl& impl() { return *impl_; }

   private:
    std::unique_ptr<bullet::Impl> impl_;
};

}  // namespace tg
