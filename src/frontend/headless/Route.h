// Where the bot drives: a polyline on the ground from a position to a destination.
#pragma once
#include "platform/engine/Math.h"

#include <vector>

namespace tg {
class World;
class GameObject;
class RoadGraph;
class MinimapRoute;
}  // namespace tg

namespace tg::sim {

// The route from `from` to `to` along the roads (the level's minimap road network, on the
// right-hand lane) when the level has one, else the straight line. Points are on the ground (y = 0), first near `from`, last at `to`.
std::vector<Vec3> PlanRoute(World& world, const Vec3& from, const Vec3& to);

// The loaded level's road network (from its minimap route drawer), or null.
const RoadGraph* LevelRoads(World& world);

// Whether a car may stand at `p`: on the roads or their sidewalks when the level has a road
// network, and never over water (a trigger tagged "water") unless on a road (bridges).
bool Drivable(World& world, const Vec3& p);
// The same with the level's route drawer already looked up (LevelRoute), for callers that ask
// every frame: finding it walks the whole scene.
bool Drivable(const MinimapRoute* route, const Vec3& p);
MinimapRoute* LevelRoute(World& world);

// Where the level wants the taxi now: the active, enabled trigger tagged "park_collider" nearest
// to the minimap route's destination (nearest to `from` when the level draws no route); the level
// shows only the zone of the job's current step. Null when there is none.
GameObject* CurrentDestination(World& world, const Vec3& from);
// The same with the level's route drawer already looked up (LevelRoute).
GameObject* CurrentDestination(World& world, const MinimapRoute* route, const Vec3& from);

}  // namespace tg::sim
