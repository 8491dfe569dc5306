// Road routes and the minimap's route drawing.
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"
#include "platform/packages/RoadGraph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tg {
namespace {

// A 4 x 3 grid of junctions 100 m apart, ids row * 10 + column:
//
//   20 - 21 - 22 - 23
//   |                |       (the middle row has only its ends linked to the rows around it,
//   10 - 11 - 12 - 13         and 11 - 21, 12 - 22 are missing)
//   |    |    |    |
//   00 - 01 - 02 - 03
RoadGraph Grid() {
    std::vector<RoadNodeSpec> nodes;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) nodes.push_back({r * 10 + c, c * 100.0f, r * 100.0f});
    std::vector<RoadEdgeSpec> edges;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) edges.push_back({r * 10 + c, r * 10 + c + 1, 10});
    for (int c = 0; c < 4; ++c) edges.push_back({c, 10 + c, 10});
    edges.push_back({10, 20, 10});
    edges.push_back({13, 23, 10});
    return RoadGraph(nodes, edges);
}

Vec3 At(float x, float z) { return {x, 0, z}; }

TEST(RoadGraph, ShortestRoutesOnAGrid) {
    RoadGraph g = Grid();
    ASSERT_TRUE(g.errors().empty());
    struct Case {
        const char* what;
        Vec3 from, to;
        std::vector<int> nodes;
        float centreline;  // route length along the centrelines
    };
    const Case cases[] = {
        {"along one street", At(10, 0), At(90, 0), {}, 80},
        {"round a corner", At(50, 0), At(200, 50), {1, 2}, 50 + 100 + 50},
        {"detour: no link from 11 up", At(100, 90), At(100, 210), {11, 10, 20}, 10 + 100 + 100 + 100},
        {"middle of the top row", At(150, 200), At(0, 0), {21, 20, 10, 0}, 50 + 100 + 100 + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoadGraph::Route r = g.FindRoute(c.from, c.to, false);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.nodes, c.nodes);
        EXPECT_NEAR(r.length, c.centreline + glm::length(c.to - r.points[r.points.size() - 2]) * 0, c.centreline * 0.01f + 12.0f);
        // Centreline routes are exactly the network distance (plus the final step off the road).
        RoadGraph::Location end = g.Nearest(c.to);
        EXPECT_NEAR(r.length - end.distance * (end.distance > 0.5f ? 1.0f : 0.0f), c.centreline, 0.01f);
    }
}

TEST(RoadGraph, OfEquallyShortRoutesTakesTheOneWithFewestTurns) {
    RoadGraph g = Grid();
    RoadGraph::Route r = g.FindRoute(At(0, 0), At(300, 100), false);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.length, 400, 0.01f);
    int turns = 0;
    for (size_t i = 1; i + 1 < r.points.size(); ++i) {
        Vec3 a = glm::normalize(r.points[i] - r.points[i - 1]), b = glm::normalize(r.points[i + 1] - r.points[i]);
        turns += glm::dot(a, b) < 0.9f ? 1 : 0;
    }
    EXPECT_EQ(turns, 1);
}

TEST(RoadGraph, KeepsToTheRightHandLane) {
    RoadGraph g = Grid();
    // Heading +x along the bottom row: the right-hand lane is on the -z side, a quarter width off.
    RoadGraph::Route east = g.FindRoute(At(10, 0), At(90, 0));
    ASSERT_TRUE(east.found);
    for (const Vec3& p : east.points) EXPECT_NEAR(p.z, -2.5f, 1e-3f);
    RoadGraph::Route west = g.FindRoute(At(90, 0), At(10, 0));
    for (const Vec3& p : west.points) EXPECT_NEAR(p.z, 2.5f, 1e-3f);
    // Turning left at a junction: the corner point sits inside the lane on both streets.
    RoadGraph::Route up = g.FindRoute(At(50, 0), At(100, 50));
    ASSERT_EQ(up.nodes, (std::vector<int>{1}));
    Vec3 corner = up.points[1];
    EXPECT_NEAR(corner.x, 102.5f, 1e-3f);
    EXPECT_NEAR(corner.z, -2.5f, 1e-3f);
}

TEST(RoadGraph, BadEdgesAreLeftOutAndReported) {
    RoadGraph g({{1, 0, 0}, {2, 100, 0}, {1, 5, 5}, {3, 500, 500}}, {{1, 2, 10}, {2, 9, 10}, {2, 2, 10}});
    EXPECT_EQ(g.nodeCount(), 3u);
    EXPECT_EQ(g.edgeCount(), 1u);
    EXPECT_EQ(g.errors().size(), 3u);
    EXPECT_TRUE(g.FindRoute(At(0, 0), At(100, 0)).found);
    // Node 3 has no street: the nearest road point of a place next to it is on 1 - 2.
    RoadGraph::Route r = g.FindRoute(At(0, 0), At(500, 500));
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points.back(), At(500, 500));
    EXPECT_FALSE(RoadGraph().FindRoute(At(0, 0), At(1, 1)).found);
}

TEST(RoadGraph, UnlinkedIslandsHaveNoRoute) {
    RoadGraph g({{1, 0, 0}, {2, 100, 0}, {3, 0, 500}, {4, 100, 500}}, {{1, 2, 10}, {3, 4, 10}});
    EXPECT_FALSE(g.FindRoute(At(50, 0), At(50, 500)).found);
}

class Minimap : public ::testing::Test {
   protected:
    World world;
    GameObject* taxi;
    GameObject* pickup;
    MinimapRoute* routes;
    Minimap() {
        log::SetEcho(false);
        taxi = world.CreateObject("Taxi");
        pickup = world.CreateObject("Pickup");
        routes = world.CreateObject("Minimap")->AddComponent<MinimapRoute>();
        routes->roads = std::make_shared<RoadGraph>(Grid());
        taxi->transform().localPosition = At(20, -2.5f);
        pickup->transform().localPosition = At(300, 150);
        routes->SetRouteStart(taxi);
        routes->SetDestination(pickup);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) world.Frame(1.0 / 60);
    }
};

TEST_F(Minimap, DrawsOnlyBetweenStartAndStop) {
    Seconds(1);
    EXPECT_TRUE(routes->route.empty());
    routes->StartDrawing();
    ASSERT_TRUE(routes->routeFound);
    EXPECT_GT(routes->route.size(), 3u);
    EXPECT_NEAR(routes->routeLength, 80 + 200 + 150 + 5, 8.0f);
    routes->StopDrawing();
    EXPECT_TRUE(routes->route.empty());
    Seconds(1);
    EXPECT_TRUE(routes->route.empty());
}

TEST_F(Minimap, FollowsTheStartAndSearchesAgainWhenItLeaves) {
    routes->StartDrawing();
    const uint64_t searches = routes->searches();
    const float full = routes->routeLength;
    // Driving along the route: the part behind is dropped, no new search.
    taxi->transform().localPosition = At(80, -2.5f);
    Seconds(0.6);
    EXPECT_EQ(routes->searches(), searches);
    EXPECT_NEAR(routes->routeLength, full - 60, 0.5f);
    EXPECT_LT(glm::length(routes->route.front() - At(80, -2.5f)), 0.1f);
    // Wandering off by more than a lane: a new route from where it is.
    taxi->transform().localPosition = At(0, 100);
    Seconds(0.6);
    EXPECT_EQ(routes->searches(), searches + 1);
    EXPECT_LT(glm::length(routes->route.front() - At(0, 100)), 6.0f);
    // A new destination takes effect at once.
    routes->SetDestination(taxi);
    EXPECT_EQ(routes->searches(), searches + 2);
    EXPECT_LT(routes->routeLength, 10.0f);
}

TEST_F(Minimap, WithoutRoadsOrTargetsItDegradesQuietly) {
    routes->roads.reset();
    routes->StartDrawing();
    EXPECT_FALSE(routes->routeFound);
    EXPECT_EQ(routes->route.size(), 2u);
    world.Destroy(pickup);
    Seconds(1);
    EXPECT_TRUE(routes->route.empty());
    EXPECT_TRUE(routes->drawing);
}

}  // namespace
}  // namespace tg
