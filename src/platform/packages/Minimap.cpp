/*
 * Keeps a polyline from a start object to a destination up to date while drawing is on. Reroute
 * rebuilds it, by road when the graph finds a way and as a straight line otherwise. Follow trims
 * the part already passed, or calls Reroute when the start strays or the destination moves. Update
 * waits for nextCheck_ before it runs Follow, while StartDrawing and SetDestination go straight to
 * Reroute.
 */
#include "platform/packages/Minimap.h"

#include "platform/engine/World.h"

#include <algorithm>
#include <limits>

namespace tg {

namespace {
// The point of segment ab nearest to p, in the ground plane.
Vec3 NearestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p, float& d2) {
    Vec2 a2(a.x, a.z), b2(b.x, b.z), p2(p.x, p.z), ab = b2 - a2;
    float l2 = glm::dot(ab, ab);
    // A segment with no length on the ground would divide by zero, so t stays 0 and the result is
    // a. The t found on the ground also blends the height of q.
    float t = l2 > 0 ? std::clamp(glm::dot(p2 - a2, ab) / l2, 0.0f, 1.0f) : 0.0f;
    Vec3 q = a + (b - a) * t;
    Vec2 q2(q.x, q.z);
    d2 = glm::dot(p2 - q2, p2 - q2);
    return q;
}
}  // namespace

void MinimapRoute::Describe(ClassBuilder<MinimapRoute>& c) {
    c.Field("routeStart", &MinimapRoute::routeStart);
    c.Field("destination", &MinimapRoute::destination);
    c.Field("drawing", &MinimapRoute::drawing);
    c.Field("route", &MinimapRoute::route);
    c.Field("routeLength", &MinimapRoute::routeLength);
    c.Field("routeFound", &MinimapRoute::routeFound);
    c.Field("rerouteInterval", &MinimapRoute::rerouteInterval);
    c.Field("offRouteDistance", &MinimapRoute::offRouteDistance);
    c.Op("StartDrawing", &MinimapRoute::StartDrawing);
    c.Op("StopDrawing", &MinimapRoute::StopDrawing);
    c.Op("Reroute", &MinimapRoute::Reroute);
}

void MinimapRoute::SetDestination(GameObject* target) {
    destination = target;
    if (drawing) Reroute();
}

void MinimapRoute::StartDrawing() {
    drawing = true;
    Reroute();
}

void MinimapRoute::StopDrawing() {
    drawing = false;
    route.clear();
    routeLength = 0;
    routeFound = false;
}

void MinimapRoute::Reroute() {
    route.clear();
    routeLength = 0;
    routeFound = false;
    // Set before the early return, so a search that lacks an end also puts the next periodic check
    // a full interval away.
    nextCheck_ = gameObject()->world().time().unscaledTime + rerouteInterval;
    GameObject* start = routeStart.get();
    GameObject* goal = destination.get();
    if (!start || !goal) return;
    const Vec3 from = start->transform().position(), to = goal->transform().position();
    searchedTo_ = to;
    ++searches_;
    if (roads) {
        RoadGraph::Route r = roads->FindRoute(from, to);
        if (r.found) {
            route = std::move(r.points);
            routeLength = r.length;
            routeFound = true;
            return;
        }
    }
    // With no graph or no road link, routeFound stays false, but the two points still let Follow
    // trim and measure the route.
    route = {from, to};
    routeLength = glm::length(to - from);
}

void MinimapRoute::Follow() {
    GameObject* start = routeStart.get();
    GameObject* goal = destination.get();
    if (!start || !goal) {
        if (!route.empty()) {
            route.clear();
            routeLength = 0;
            routeFound = false;
        }
        return;
    }
    const Vec3 p = start->transform().position();
    // A destination that moved 1 m or less since the last search keeps the route. A route cleared
    // while an end was missing is rebuilt here once both exist.
    if (route.size() < 2 || glm::length(goal->transform().position() - searchedTo_) > 1.0f) {
        Reroute();
        return;
    }
    // Where on the route the start is now; the part behind it is dropped.
    float best = std::numeric_limits<float>::max();
    size_t seg = 0;
    Vec3 at = route[0];
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        float d2;
        Vec3 q = NearestOnSegment(route[i], route[i + 1], p, d2);
        // Two segments are equally near at their shared corner; the margin keeps the earlier one
        // despite rounding.
        if (d2 < best - 1e-4f) {
            best = d2;
            seg = i;
            at = q;
        }
    }
    if (std::sqrt(best) > offRouteDistance) {
        Reroute();
        return;
    }
    // With points A B C D and the start nearest to BC, seg is 1: A is erased and B is overwritten,
    // leaving at, C, D.
    route.erase(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(seg));
    route[0] = at;
    routeLength = 0;
    for (size_t i = 1; i < route.size(); ++i) routeLength += glm::length(route[i] - route[i - 1]);
}

void MinimapRoute::Update() {
    if (!drawing) return;
    const double now = gameObject()->world().time().unscaledTime;
    if (now + 1e-9 < nextCheck_) return;
    nextCheck_ = now + rerouteInterval;
    Follow();
}

}  // namespace tg
