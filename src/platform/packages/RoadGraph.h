// The city's road network as a graph of junctions and two-lane streets: the nearest point on it, and
// the shortest route (A*) from a position to a destination as a polyline on the right-hand lane.
#pragma once
#include "platform/engine/Math.h"

#include <string>
#include <vector>

namespace tg {

// The shape of the city file's "roads": nodes by id, edges between node ids.
struct RoadNodeSpec {
    int id = 0;
    float x = 0, z = 0;
};
struct RoadEdgeSpec {
    int a = 0, b = 0;       // node ids
    float width = 10.0f;    // carriageway, metres, two lanes
};

class RoadGraph {
   public:
    RoadGraph() = default;
    // Edges that name an unknown node, join a node to itself or repeat an id are left out, each with
    // one line in errors(); the rest of the network still works.
    RoadGraph(const std::vector<RoadNodeSpec>& nodes, const std::vector<RoadEdgeSpec>& edges);

    struct Location {
        int edge = -1;    // -1: the network has no edges
        float t = 0;      // 0 at the edge's first node, 1 at its second
        Vec3 point{0, 0, 0};  // on the centreline, at the road height
        float distance = 0;   // from the query to `point`, in the ground plane
    };
    Location Nearest(const Vec3& p) const;

    struct Route {
        bool found = false;
        std::vector<Vec3> points;  // from the start's nearest road point to the destination
        std::vector<int> nodes;    // node ids passed, in order
        float length = 0;          // m along `points`
    };
    // Shortest by road between the points of the network nearest to `from` and `to`. The polyline
    // keeps to the right-hand lane (a quarter of the width off the centreline) and ends at `to`
    // itself when that lies off the road. Not found: the network has no edges or they are not linked.
    Route FindRoute(const Vec3& from, const Vec3& to, bool rightLane = true) const;

    float height = 0;  // y of the road surface, m
    size_t nodeCount() const { return nodes_.size(); }
    size_t edgeCount() const { return edges_.size(); }
    const std::vector<std::string>& errors() const { return errors_; }

   private:
    struct Node {
        int id;
        Vec2 xz;
        std::vector<int> edges;
    };
    struct Edge {
        int a, b;  // node indices
        float width, length;
    };
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
    std::vector<std::string> errors_;
};

}  // namespace tg
