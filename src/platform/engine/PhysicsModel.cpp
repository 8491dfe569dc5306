/*
 * Constructors add each collider and rigid body to a list and destructors take it out, so the
 * lists hold plain pointers and own nothing.
 */
#include "platform/engine/PhysicsModel.h"

#include <algorithm>

namespace tg {
namespace {
std::vector<Collider*>& C() {
    // Built on first use, so it is ready however early a collider is made.
    static std::vector<Collider*> v;
    return v;
}
std::vector<Rigidbody*>& R() {
    static std::vector<Rigidbody*> v;
    return v;
}
template <class T>
void Erase(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    // Shifts the rest down instead of swapping in the last, which keeps creation order.
    if (it != v.end()) v.erase(it);
}
uint64_t g_colliderEpoch = 1;
}  // namespace

Collider::Collider() {
    C().push_back(this);
    ++g_colliderEpoch;
}
Collider::~Collider() {
    Erase(C(), this);
    ++g_colliderEpoch;
}
Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr; }
Rigidbody::Rigidbody() { R().push_back(this); }
Rigidbody::~Rigidbody() { Erase(R(), this); }

namespace physics_registry {
uint64_t ColliderEpoch() { return g_colliderEpoch; }
const std::vector<Collider*>& Colliders() { return C(); }
const std::vector<Rigidbody*>& Rigidbodies() { return R(); }
}  // namespace physics_registry

}  // namespace tg
