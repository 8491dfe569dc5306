/*
 * Finds the player's taxi, its solid collider and its rigid body by searching the live world on
 * each call, with a replaceable finder in front of the default search.
 */
#include "frontend/headless/Taxi.h"

#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"

namespace tg::sim {

namespace {
TaxiFinder g_finder = nullptr;

GameObject* DefaultFinder(World& world) {
    const ClassInfo* pc = classes::Find("PlayerController");
    if (!pc) return nullptr;
    // A published instance that is inactive does not end the search, since another active object
    // may carry the component.
    if (pc->publishedInstance) {
        if (Component* c = pc->publishedInstance(); c && c->gameObject()->activeInHierarchy()) return c->gameObject();
    }
    GameObject* found = nullptr;
    world.ForEachObject([&](GameObject& o) {
        // The walk is not stopped early, so this test on found is what makes the first match win.
        if (found || o.destroyed() || !o.activeInHierarchy()) return;
        if (o.FindComponentByClass(pc->name())) found = &o;
    });
    return found;
}
}  // namespace

void SetTaxiFinder(TaxiFinder finder) { g_finder = finder; }

GameObject* FindTaxi(World& world) { return g_finder ? g_finder(world) : DefaultFinder(world); }

Collider* TaxiCollider(GameObject* taxi) {
    if (!taxi) return nullptr;
    for (Collider* c : taxi->GetComponents<Collider>())
        if (!c->isTrigger) return c;
    for (Collider* c : taxi->GetComponentsInChildren<Collider>(true))
        if (!c->isTrigger) return c;
    return nullptr;
}

Rigidbody* TaxiBody(GameObject* taxi) { return taxi ? taxi->GetComponentInParent<Rigidbody>() : nullptr; }

}  // namespace tg::sim
