// A world on real Bullet physics, and a component that writes down the contacts it is told about.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tg::testing {

// "enter:OTHER", "exit:OTHER", "hit:OTHER/TAG/PARENT", "unhit:OTHER".
class ContactLog : public Component {
    TG_COMPONENT(ContactLog)
    static void Describe(ClassBuilder<ContactLog>&) {}
    std::vector<std::string> lines;
    void OnTriggerEnter(Collider& other) override { lines.push_back("enter:" + other.gameObject()->name); }
    void OnTriggerExit(Collider& other) override { lines.push_back("exit:" + other.gameObject()->name); }
    void OnCollisionEnter(const Collision& c) override {
        GameObject* p = c.gameObject->parent();
        // A root object has no parent to name, so a dash stands in: landing on the slab from
        // Ground gives "hit:Ground/Untagged/-".
        lines.push_back("hit:" + c.gameObject->name + "/" + c.tag() + "/" + (p ? p->name : std::string("-")));
    }
    void OnCollisionExit(const Collision& c) override { lines.push_back("unhit:" + c.gameObject->name); }
    int Count(const std::string& line) const {
        int n = 0;
        // Whole lines must match, so "enter:Post1" does not also count "enter:Post10".
        for (auto& l : lines) n += l == line ? 1 : 0;
        return n;
    }
};

class PhysicsWorld : public ::testing::Test {
   protected:
    BulletPhysics bullet;  // outlives the world
    World world;
    PhysicsWorld() {
        log::SetEcho(false);
        // This runs before the field initialisers of a derived fixture, so objects created there
        // already belong to a world with physics.
        world.SetPhysics(&bullet);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
    }
    // Rounds to the nearest whole frame: 2.5 s is 150 frames. Truncating could lose a frame when
    // the product lands just under a whole number.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }

    // A static slab whose top is at y = 0.
    GameObject* Ground(float size = 400.0f) {
        GameObject* g = world.CreateObject("Ground");
        // Half the slab's thickness of 1 below zero.
        g->transform().localPosition = {0, -0.5f, 0};
        g->AddComponent<BoxCollider>()->size = {size, 1.0f, size};
        return g;
    }
    // The position is local to the parent when one is given. With no Rigidbody on the box or above
    // it, it is a static collider.
    GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, GameObject* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->transform().localPosition = pos;
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // The colliders on the object and on its children then act as one body.
    Rigidbody* Body(GameObject* o, bool kinematic, float mass = 1.0f) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->mass = mass;
        return rb;
    }
};

}  // namespace tg::testing
