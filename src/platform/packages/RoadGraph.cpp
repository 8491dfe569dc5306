#include "platform/packages/RoadGraph.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>

namespace tg {

namespace {
constexpr float kTurnCost = 1.0f;     // m a turn is worth: breaks ties, never a real detour
constexpr float kUTurnCost = 200.0f;  // m: a U-turn at a junction is the last resort
Vec2 Flat(const Vec3& p) { return {p.x, p.z}; }
// The engine's right of a heading in the ground plane: +x when facing +z.
Vec2 RightOf(Vec2 d) { return {d.y, -d.x}; }
}  // namespace

RoadGraph::RoadGraph(const std::vector<RoadNodeSpec>& nodes, const std::vector<RoadEdgeSpec>& edges) {
    std::unordered_map<int, int> index;
    for (const auto& n : nodes) {
        if (index.count(n.id)) {
            errors_.push_back(fmt::format("road node id {} repeated: later copy left out", n.id));
            continue;
        }
        index[n.id] = static_cast<int>(nodes_.size());
        nodes_.push_back({n.id, {n.x, n.z}, {}});
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        const auto& e = edges[i];
        auto a = index.find(e.a), b = index.find(e.b);
        if (a == index.end() || b == index.end()) {
            errors_.push_back(fmt::format("road edge {} ({} - {}) names an unknown node: left out", i, e.a, e.b));
            continue;
        }
        if (a->second == b->second) {
            errors_.push_back(fmt::format("road edge {} joins node {} to itself: left out", i, e.a));
            continue;
        }
        float len = glm::length(nodes_[static_cast<size_t>(a->second)].xz - nodes_[static_cast<size_t>(b->second)].xz);
        int id = static_cast<int>(edges_.size());
        edges_.push_back({a->second, b->second, std::max(e.width, 0.0f), len});
        nodes_[static_cast<size_t>(a->second)].edges.push_back(id);
        nodes_[static_cast<size_t>(b->second)].edges.push_back(id);
    }
}

RoadGraph::Location RoadGraph::Nearest(const Vec3& p) const {
    Location best;
    float bestD2 = std::numeric_limits<float>::max();
    const Vec2 q = Flat(p);
    for (size_t i = 0; i < edges_.size(); ++i) {
        const Edge& e = edges_[i];
        Vec2 a = nodes_[static_cast<size_t>(e.a)].xz, b = nodes_[static_cast<size_t>(e.b)].xz, ab = b - a;
        float l2 = glm::dot(ab, ab);
        float t = l2 > 0 ? std::clamp(glm::dot(q - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        Vec2 c = a + ab * t;
        float d2 = glm::dot(q - c, q - c);
        if (d2 < bestD2) {
            bestD2 = d2;
            best.edge = static_cast<int>(i);
            best.t = t;
            best.point = {c.x, height, c.y};
            best.distance = std::sqrt(d2);
        }
    }
    return best;
}

RoadGraph::Route RoadGraph::FindRoute(const Vec3& from, const Vec3& to, bool rightLane) const {
    Route route;
    if (edges_.empty()) return route;
    const Location s = Nearest(from), g = Nearest(to);
    const Edge& es = edges_[static_cast<size_t>(s.edge)];
    const Edge& eg = edges_[static_cast<size_t>(g.edge)];

    // A* over arrivals: state 2e is "at edge e's second node, having come along it from its first",
    // 2e + 1 the other way; then the start and the goal points. Each turn costs a little, so of routes
    // equally short the one with fewer turns wins (no staircases across a grid).
    const int E = static_cast<int>(edges_.size());
    const int S = 2 * E, G = 2 * E + 1;
    auto arrival = [&](int st) { const Edge& e = edges_[static_cast<size_t>(st / 2)]; return st % 2 == 0 ? e.b : e.a; };
    auto heading = [&](int st) {
        const Edge& e = edges_[static_cast<size_t>(st / 2)];
        Vec2 d = nodes_[static_cast<size_t>(e.b)].xz - nodes_[static_cast<size_t>(e.a)].xz;
        if (st % 2 == 1) d = -d;
        float l = glm::length(d);
        return l > 0 ? d / l : Vec2(0);
    };
    auto place = [&](int st) -> Vec2 {
        return st == S ? Flat(s.point) : st == G ? Flat(g.point) : nodes_[static_cast<size_t>(arrival(st))].xz;
    };
    auto turn = [](Vec2 in, Vec2 out) { return glm::dot(in, out) < 0.9f ? kTurnCost : 0.0f; };
    std::vector<float> cost(static_cast<size_t>(2 * E + 2), std::numeric_limits<float>::infinity());
    std::vector<int> prev(static_cast<size_t>(2 * E + 2), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const Vec2 goal = Flat(g.point);
    auto relax = [&](int from_, int to_, float c) {
        float nc = cost[static_cast<size_t>(from_)] + c;
        if (nc >= cost[static_cast<size_t>(to_)]) return;
        cost[static_cast<size_t>(to_)] = nc;
        prev[static_cast<size_t>(to_)] = from_;
        open.push({nc + glm::length(place(to_) - goal), to_});
    };
    // Which way a state runs along the goal's street when it leaves node v for the goal point.
    auto toGoal = [&](int from_, int v, Vec2 in) {
        Vec2 out = Flat(g.point) - nodes_[static_cast<size_t>(v)].xz;
        float l = glm::length(out);
        relax(from_, G, (v == eg.a ? g.t : 1 - g.t) * eg.length + (l > 1e-3f ? turn(in, out / l) : 0.0f));
    };
    cost[static_cast<size_t>(S)] = 0;
    open.push({glm::length(place(S) - goal), S});
    while (!open.empty()) {
        auto [f, st] = open.top();
        open.pop();
        if (st == G) break;
        if (f - glm::length(place(st) - goal) > cost[static_cast<size_t>(st)] + 1e-3f) continue;  // stale entry
        if (st == S) {
            relax(S, 2 * s.edge, (1 - s.t) * es.length);  // towards its second node
            relax(S, 2 * s.edge + 1, s.t * es.length);    // towards its first
            if (s.edge == g.edge) relax(S, G, std::fabs(s.t - g.t) * es.length);
            continue;
        }
        const int v = arrival(st);
        const Vec2 in = heading(st);
        for (int ei : nodes_[static_cast<size_t>(v)].edges) {
            const Edge& e = edges_[static_cast<size_t>(ei)];
            int next = e.a == v ? 2 * ei : 2 * ei + 1;
            // Turning back at a junction is allowed only when nothing else leads on.
            float back = next / 2 == st / 2 ? kUTurnCost : 0.0f;
            relax(st, next, e.length + turn(in, heading(next)) + back);
        }
        if (v == eg.a || v == eg.b) toGoal(st, v, in);
    }
    if (!std::isfinite(cost[static_cast<size_t>(G)])) return route;

    // The centreline through the junctions passed, each leg with the width of its street.
    std::vector<int> chain;
    for (int st = G; st != -1; st = prev[static_cast<size_t>(st)]) chain.push_back(st);
    std::reverse(chain.begin(), chain.end());
    std::vector<Vec2> line;
    for (int st : chain) {
        if (st != S && st != G) route.nodes.push_back(nodes_[static_cast<size_t>(arrival(st))].id);
        Vec2 p = place(st);
        if (line.empty() || glm::length(p - line.back()) >= 1e-3f) line.push_back(p);
    }
    // Each leg takes the width of the street it runs along.
    std::vector<float> widths(line.empty() ? 0 : line.size() - 1);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec2 mid = (line[i] + line[i + 1]) * 0.5f;
        widths[i] = edges_[static_cast<size_t>(Nearest({mid.x, height, mid.y}).edge)].width;
    }

    // Offset onto the right-hand lane: mitred at junctions, split at a U-turn.
    std::vector<Vec2> lane;
    if (!rightLane || line.size() < 2) lane = line;
    else {
        for (size_t i = 0; i < line.size(); ++i) {
            bool hasIn = i > 0, hasOut = i + 1 < line.size();
            Vec2 rin(0), rout(0);
            float oin = 0, oout = 0;
            if (hasIn) {
                rin = RightOf(glm::normalize(line[i] - line[i - 1]));
                oin = widths[i - 1] * 0.25f;
            }
            if (hasOut) {
                rout = RightOf(glm::normalize(line[i + 1] - line[i]));
                oout = widths[i] * 0.25f;
            }
            if (!hasIn) lane.push_back(line[i] + rout * oout);
            else if (!hasOut) lane.push_back(line[i] + rin * oin);
            else if (glm::dot(rin, rout) < -0.5f) {  // turning back: leave on one lane, come back on the other
                lane.push_back(line[i] + rin * oin);
                lane.push_back(line[i] + rout * oout);
            } else {
                Vec2 m = glm::normalize(rin + rout);
                float off = std::max(oin, oout) / std::max(glm::dot(m, rin), 0.5f);
                lane.push_back(line[i] + m * off);
            }
        }
    }
    for (const Vec2& p : lane) route.points.push_back({p.x, height, p.y});
    if (g.distance > 0.5f || route.points.empty()) route.points.push_back(to);
    for (size_t i = 1; i < route.points.size(); ++i) route.length += glm::length(route.points[i] - route.points[i - 1]);
    route.found = true;
    return route;
}

}  // namespace tg
