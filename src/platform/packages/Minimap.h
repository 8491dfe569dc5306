// The minimap: which camera it shows, and the route drawn on it from a start object (the taxi) to a
// destination object along the road network. The front end draws `route`; the bot drives along it.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/packages/RoadGraph.h"

#include <memory>
#include <vector>

namespace tg {

// The minimap's picture: the camera whose view it shows (normally the taxi's top-down camera).
class MinimapRenderer : public Component {
    TG_COMPONENT(MinimapRenderer)
    static void Describe(ClassBuilder<MinimapRenderer>& c) { c.Field("minimapCamera", &MinimapRenderer::minimapCamera); }
    Ref<Camera> minimapCamera;
    void SetCamera(Camera* camera) { minimapCamera = camera; }
};

class MinimapRoute : public Component {
    TG_COMPONENT(MinimapRoute)
    static void Describe(ClassBuilder<MinimapRoute>& c);

    Ref<GameObject> routeStart;
    Ref<GameObject> destination;
    bool drawing = false;
    // The current route, start to destination; empty while not drawing or without a destination.
    std::vector<Vec3> route;
    float routeLength = 0;        // m
    bool routeFound = false;      // false: no road links them, `route` is the straight line
    float rerouteInterval = 0.5f; // s between checks of the start against the route (real time)
    float offRouteDistance = 5.0f;// m from the route (a lane) before a new one is searched
    Color lineColor{0.1f, 0.55f, 1.0f, 1.0f};
    float lineWidth = 4.0f;       // px on the minimap
    // The network routes follow; set by the scene builder. Without one the route is a straight line.
    std::shared_ptr<const RoadGraph> roads;

    void SetRouteStart(GameObject* start) { routeStart = start; }
    // A new destination takes effect at once when drawing.
    void SetDestination(GameObject* target);
    void StartDrawing();
    void StopDrawing();
    void Reroute();  // searches again now
    uint64_t searches() const { return searches_; }

    // Update: every frame while drawing; follows the start along the route, searching again when the
    // start leaves it by more than `offRouteDistance` or the destination moves.
    void Update() override;

   private:
    void Follow();
    double nextCheck_ = 0;
    Vec3 searchedTo_{0, 0, 0};
    uint64_t searches_ = 0;
};

}  // namespace tg
