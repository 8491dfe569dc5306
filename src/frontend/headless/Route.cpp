/*
 * Answers where the taxi may drive and where it has to go, from the minimap's road graph when the
 * level has one and from the scene's colliders otherwise. LevelRoute finds the route drawer that
 * the other functions start from. A null drawer is a valid result and selects the fallback: a
 * straight line, a water test, or distances measured from the taxi. Nothing is cached here, so the
 * overloads that take only a World search the scene on each call.
 */
#include "frontend/headless/Route.h"

#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"

#include <cmath>
#include <string_view>

namespace tg::sim {
namespace {

// Height is ignored: (0, 5, 0) and (3, 0, 4) are 5 m apart.
float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

constexpr std::string_view kParkTag = "park_collider";

}  // namespace

// The level's minimap route drawer: the one that knows the roads (and is drawing, when several do).
MinimapRoute* LevelRoute(World& world) {
    MinimapRoute* best = nullptr;
    for (MinimapRoute* r : world.FindObjectsOfType<MinimapRoute>(true)) {
        if (!r->roads) continue;
        // The first drawer with roads stays unless it is idle and a later one is drawing; among
        // equals the first found wins.
        if (!best || (r->drawing && !best->drawing)) best = r;
    }
    return best;
}

const RoadGraph* LevelRoads(World& world) {
    MinimapRoute* r = LevelRoute(world);
    return r ? r->roads.get() : nullptr;
}

bool Drivable(World& world, const Vec3& p) { return Drivable(LevelRoute(world), p); }

bool Drivable(const MinimapRoute* route, const Vec3& p) {
    // Half a two-lane street, the sidewalk, and a little of the kerb's far side.
    constexpr float kRoadReach = 7.0f;  // m from a centreline
    if (const RoadGraph* roads = route ? route->roads.get() : nullptr; roads && roads->edgeCount() > 0) {
        // With a road graph its answer is final and the water test below is not reached, so a
        // bridge over water stays drivable.
        if (roads->Nearest(p).distance <= kRoadReach) return true;
        return false;
    }
    for (Collider* c : physics_registry::Colliders()) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        if (!box || !box->isTrigger || !box->enabled() || box->gameObject()->tag != "water") continue;
        if (!box->gameObject()->activeInHierarchy()) continue;
        // Working in the box's own space takes its rotation into account. Only x and z count: a
        // box of size.x 10 covers 5 to either side of its centre at any height.
        Vec3 local = box->transform().InverseTransformPoint(p) - box->center;
        if (std::fabs(local.x) <= box->size.x / 2 && std::fabs(local.z) <= box->size.z / 2) return false;
    }
    return true;
}

std::vector<Vec3> PlanRoute(World& world, const Vec3& from, const Vec3& to) {
    if (MinimapRoute* r = LevelRoute(world)) {
        // r->roads needs no null check, because LevelRoute skips drawers without roads.
        RoadGraph::Route route = r->roads->FindRoute(from, to);
        if (route.found && !route.points.empty()) {
            for (Vec3& p : route.points) p.y = 0;
            return route.points;
        }
    }
    return {from, to};
}

GameObject* CurrentDestination(World& world, const Vec3& from) { return CurrentDestination(world, LevelRoute(world), from); }

GameObject* CurrentDestination(World& world, const MinimapRoute* r, const Vec3& from) {
    // Near the minimap's destination when the level draws one, else near the taxi.
    Vec3 near = from;
    if (r && r->drawing && r->destination && r->destination->activeInHierarchy())
        near = r->destination->transform().position();
    GameObject* best = nullptr;
    float bestDist = 0;
    // Scene order, skipping inactive subtrees whole (nothing under them is active).
    auto visit = [&](auto& self, GameObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        if (!o.destroyed() && o.tag.size() == kParkTag.size() && o.tag == kParkTag) {
            for (Collider* c : o.GetComponents<Collider>()) {
                if (!c->isTrigger || !c->enabled()) continue;
                float d = Flat(o.transform().position(), near);
                // The strict comparison keeps the earlier object in scene order when two are
                // equally near.
                if (!best || d < bestDist) {
                    best = &o;
                    bestDist = d;
                }
                // The distance is the object's, not the collider's, so one enabled trigger is
                // enough.
                break;
            }
        }
        for (auto& child : o.children()) self(self, *child);
    };
    for (auto& root : world.Roots()) visit(visit, *root);
    return best;
}

}  // namespace tg::sim
