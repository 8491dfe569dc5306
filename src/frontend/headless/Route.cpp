#include "frontend/headless/Route.h"

#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"

#include <cmath>

namespace tg::sim {

std::vector<Vec3> PlanRoute(World&, const Vec3& from, const Vec3& to) { return {from, to}; }

GameObject* CurrentDestination(World& world, const Vec3& from) {
    GameObject* best = nullptr;
    float bestDist = 0;
    world.ForEachObject([&](GameObject& o) {
        if (o.destroyed() || !o.activeInHierarchy() || o.tag != "park_collider") return;
        for (Collider* c : o.GetComponents<Collider>()) {
            if (!c->isTrigger || !c->enabled()) continue;
            Vec3 p = o.transform().position();
            float d = std::hypot(p.x - from.x, p.z - from.z);
            if (!best || d < bestDist) {
                best = &o;
                bestDist = d;
            }
            break;
        }
    });
    return best;
}

}  // namespace tg::sim
