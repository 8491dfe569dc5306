/*
 * Turns simple solids and surfaces into flat-shaded triangles appended to one growing mesh. Most
 * shapes are cut into corner points and passed to Quad or Tri, which work out a face normal, turn
 * it away from a point the caller places inside the solid, and add fresh vertices for that face.
 * MixedBox writes its own faces because its corners differ in offset as well as position. The
 * methods share the mesh and the current offset, which is stamped on a vertex when it is added, so
 * an offset must be set before the shape it applies to.
 */
#include "frontend/desktop/models/ModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace tg::desktop::models {

uint16_t ModelBuilder::Vertex(const V3& p, const V3& n, const Look& look) {
    m_.vertices.push_back({{p.x, p.y, p.z},
                           {offset_.x, offset_.y, offset_.z},
                           {n.x, n.y, n.z},
                           {look.r, look.g, look.b, look.paint},
                           look.material});
    // Indices are 16 bits wide, so one mesh can address at most 65,536 vertices. Faces share no
    // vertices, so the count grows quickly: a sharp box already takes 24.
    return static_cast<uint16_t>(m_.vertices.size() - 1);
}

void ModelBuilder::Tri(V3 a, V3 b, V3 c, const V3& inside, const Look& look) {
    V3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate: nothing to see
    n /= len;
    // Corners and normal flip together, so the winding always agrees with the stored normal. If
    // `inside` lies in the triangle's plane the product is near zero and cannot tell the sides
    // apart, so keep it clear of the face.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    const uint16_t i = Vertex(a, n, look), j = Vertex(b, n, look), k = Vertex(c, n, look);
    m_.indices.insert(m_.indices.end(), {i, j, k});
}

void ModelBuilder::Quad(const V3& a, const V3& b, const V3& c, const V3& d, const V3& inside, const Look& look) {
    // One normal for both halves when the quad is planar: no crease across a flat panel.
    V3 n = glm::cross(c - a, d - b);
    // The cross product of the diagonals is twice the quad's area: a unit square gives length 2.
    // It stays non-zero when two neighbouring corners coincide, so a quad collapsed to a triangle
    // is still drawn.
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    const V3 mid = (a + b + c + d) * 0.25f;
    const bool flip = glm::dot(n, mid - inside) < 0;
    if (flip) n = -n;
    // The vertices keep the caller's order even when the normal was flipped; the index order below
    // makes up for it. Both halves are summed there so that one empty half cannot decide the
    // winding.
    const uint16_t i = Vertex(a, n, look), j = Vertex(b, n, look), k = Vertex(c, n, look), l = Vertex(d, n, look);
    // Winding from the normal: counter-clockwise about n.
    if (glm::dot(glm::cross(b - a, c - a), n) + glm::dot(glm::cross(c - a, d - a), n) >= 0)
        m_.indices.insert(m_.indices.end(), {i, j, k, i, k, l});
    else
        m_.indices.insert(m_.indices.end(), {i, k, j, i, l, k});
}

void ModelBuilder::Polygon(const std::vector<V3>& ring, const V3& inside, const Look& look) {
    if (ring.size() < 3) return;
    V3 c(0);
    for (const V3& p : ring) c += p;
    c /= static_cast<float>(ring.size());
    // The modulo closes the ring. A ring of n corners costs 3n vertices, since the centre is
    // repeated in each triangle.
    for (size_t i = 0; i < ring.size(); ++i) Tri(c, ring[i], ring[(i + 1) % ring.size()], inside, look);
}

void ModelBuilder::Hexa(const std::array<V3, 8>& c, const Look& look) {
    V3 mid(0);
    for (const V3& p : c) mid += p;
    mid /= 8.0f;
    // The average of the corners serves as the inside point, so the rings may run either way
    // round, but both must run the same way. The last side joins corners 3, 0, 4 and 7.
    Quad(c[0], c[1], c[2], c[3], mid, look);
    Quad(c[4], c[5], c[6], c[7], mid, look);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Quad(c[static_cast<size_t>(i)], c[static_cast<size_t>(j)], c[static_cast<size_t>(j + 4)], c[static_cast<size_t>(i + 4)], mid, look);
    }
}

void ModelBuilder::Box(const V3& centre, const V3& size, const Look& look, float bevel) {
    const V3 h = size * 0.5f;
    // The cap at 0.9 of the smallest half size keeps the inset faces from vanishing or turning
    // inside out. For size (1, 0.2, 1) and bevel 0.5, e is 0.09. A negative bevel or a flat box
    // gives 0 and takes the sharp path.
    const float e = std::max(0.0f, std::min({bevel, h.x * 0.9f, h.y * 0.9f, h.z * 0.9f}));
    if (e <= 0) {
        std::array<V3, 8> c{};
        for (int i = 0; i < 8; ++i) {
            // The signs walk each ring around its edge, (-,-), (+,-), (+,+), (-,+) in x and z, as
            // Hexa needs; plain binary counting would cross the quads.
            const float sx = (i == 1 || i == 2 || i == 5 || i == 6) ? 1.0f : -1.0f;
            const float sz = (i % 4 >= 2) ? 1.0f : -1.0f;
            const float sy = i >= 4 ? 1.0f : -1.0f;
            c[static_cast<size_t>(i)] = centre + V3(sx * h.x, sy * h.y, sz * h.z);
        }
        Hexa(c, look);
        return;
    }
    // The chamfered box is the hull of three flattened boxes: its faces are the six inset faces,
    // twelve edge strips and eight corner triangles.
    auto corner = [&](float sx, float sy, float sz, int flat) {
        // The point stays on the outer face of axis `flat` and moves in by e on the other two.
        // With half sizes 0.5, e 0.1 and all signs positive, flat 0 gives (0.5, 0.4, 0.4).
        V3 p(sx * h.x, sy * h.y, sz * h.z);
        for (int a = 0; a < 3; ++a)
            if (a != flat) p[a] -= (p[a] > 0 ? e : -e);
        return centre + p;
    };
    const float s[2] = {-1, 1};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float side : s) {
            V3 q[4];
            const float cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                float sg[3];
                sg[axis] = side, sg[u] = cu[k], sg[v] = cv[k];
                q[k] = corner(sg[0], sg[1], sg[2], axis);
            }
            Quad(q[0], q[1], q[2], q[3], centre, look);
        }
    }
    // Edge strips: along each axis, the four edges between the two faces that meet there.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float su : s)
            for (float sv : s) {
                float g0[3], g1[3];
                g0[axis] = -1, g1[axis] = 1;
                g0[u] = g1[u] = su, g0[v] = g1[v] = sv;
                // a and b lie on the u face, c and d on the v face, so the strip bridges the gap
                // left by the two insets.
                const V3 a = corner(g0[0], g0[1], g0[2], u), b = corner(g1[0], g1[1], g1[2], u);
                const V3 c = corner(g1[0], g1[1], g1[2], v), d = corner(g0[0], g0[1], g0[2], v);
                Quad(a, b, c, d, centre, look);
            }
    }
    for (float sx : s)
        for (float sy : s)
            for (float sz : s) Tri(corner(sx, sy, sz, 0), corner(sx, sy, sz, 1), corner(sx, sy, sz, 2), centre, look);
}

void ModelBuilder::MixedBox(const V3& unitLo, const V3& metresLo, const V3& unitHi, const V3& metresHi, const Look& look) {
    // Quad cannot be used here: it gives its four corners one offset and would drop a face whose
    // corners coincide in unit space and differ only in metres.
    const V3 saved = offset_;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            V3 n(0);
            n[axis] = side ? 1.0f : -1.0f;
            uint16_t idx[4];
            const int cu[4] = {0, 1, 1, 0}, cv[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
                V3 p, o;
                int sel[3];
                sel[axis] = side, sel[u] = cu[k], sel[v] = cv[k];
                for (int a = 0; a < 3; ++a) {
                    p[a] = sel[a] ? unitHi[a] : unitLo[a];
                    o[a] = sel[a] ? metresHi[a] : metresLo[a];
                }
                // Adding to the saved offset keeps an earlier SetOffset in force for the whole
                // box.
                offset_ = saved + o;
                idx[k] = Vertex(p, n, look);
            }
            // (u, v, axis) is right-handed, so u then v turns counter-clockwise about +axis.
            if (side) m_.indices.insert(m_.indices.end(), {idx[0], idx[1], idx[2], idx[0], idx[2], idx[3]});
            else m_.indices.insert(m_.indices.end(), {idx[0], idx[2], idx[1], idx[0], idx[3], idx[2]});
        }
    }
    offset_ = saved;
}

void ModelBuilder::FramedQuad(const V3& a, const V3& b, const V3& c, const V3& d, const V3& inside, const std::vector<float>& uCuts,
                              const std::vector<float>& vCuts, std::initializer_list<int> special, const Look& outer,
                              const Look& inner) {
    // Cuts are fractions between 0 and 1 in rising order; they are not sorted here. The door's
    // {0.06, 0.94} by {0.12} makes three columns and two rows, and cell 4 is column 1 of row 1,
    // the pane.
    std::vector<float> us{0}, vs{0};
    us.insert(us.end(), uCuts.begin(), uCuts.end());
    vs.insert(vs.end(), vCuts.begin(), vCuts.end());
    us.push_back(1), vs.push_back(1);
    // Bilinear blend of the corners, so the cells follow a tapered quad and neighbours meet at the
    // same points.
    auto at = [&](float u, float v) { return (a * (1 - u) + b * u) * (1 - v) + (d * (1 - u) + c * u) * v; };
    const int cols = static_cast<int>(us.size()) - 1;
    for (size_t j = 0; j + 1 < vs.size(); ++j)
        for (size_t i = 0; i + 1 < us.size(); ++i) {
            const int cell = static_cast<int>(i) + static_cast<int>(j) * cols;
            bool isInner = false;
            for (int s : special) isInner = isInner || s == cell;
            Quad(at(us[i], vs[j]), at(us[i + 1], vs[j]), at(us[i + 1], vs[j + 1]), at(us[i], vs[j + 1]), inside,
                 isInner ? inner : outer);
        }
}

void ModelBuilder::Revolve(const std::vector<std::array<float, 2>>& profile, int slices, int axis, const V3& inside,
                           const Look& look) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    auto point = [&](const std::array<float, 2>& p, int s) {
        // Slice `slices` comes back to the start angle, closing the surface. About axis 1 the turn
        // starts at +z and heads for +x. A profile point of radius 0 collapses one edge, which
        // Quad draws as a triangle.
        const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(slices);
        V3 q(0);
        q[axis] = p[1];
        q[u] = p[0] * std::cos(t);
        q[v] = p[0] * std::sin(t);
        return q;
    };
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < slices; ++s)
            Quad(point(profile[r], s), point(profile[r + 1], s), point(profile[r + 1], s + 1), point(profile[r], s + 1), inside, look);
    }
}

void ModelBuilder::Icosphere(const V3& centre, const V3& scale, const Look& look, int subdivisions, float jitter) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<V3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                         {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                         {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (V3& q : p) q = glm::normalize(q);
    for (int s = 0; s < subdivisions; ++s) {
        // Sorting the pair lets both triangles on an edge find the same midpoint. Separate copies
        // would get different jitter below and open cracks.
        std::map<std::pair<int, int>, int> mids;
        auto mid = [&](int a, int b) {
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            auto it = mids.find(key);
            if (it != mids.end()) return it->second;
            p.push_back(glm::normalize(p[static_cast<size_t>(a)] + p[static_cast<size_t>(b)]));
            return mids[key] = static_cast<int>(p.size()) - 1;
        };
        std::vector<std::array<int, 3>> g;
        for (auto& tri : f) {
            const int ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            // Three corner triangles and a middle one: one round turns 20 faces into 80 and 12
            // points into 42.
            g.push_back({tri[0], ab, ca});
            g.push_back({tri[1], bc, ab});
            g.push_back({tri[2], ca, bc});
            g.push_back({ab, bc, ca});
        }
        f = std::move(g);
    }
    // A fixed lumpiness per vertex: a crown that is not a perfect ball.
    for (size_t i = 0; i < p.size(); ++i) {
        // The fraction of h depends only on the point's index, so a model has the same lumps on
        // each build. It maps to -1 .. 1: jitter 0.1 scales radii between 0.9 and 1.1.
        const float h = std::sin(static_cast<float>(i) * 12.9898f) * 43758.5453f;
        p[i] *= 1.0f + jitter * (2.0f * (h - std::floor(h)) - 1.0f);
    }
    for (auto& tri : f)
        Tri(centre + p[static_cast<size_t>(tri[0])] * scale * 0.5f, centre + p[static_cast<size_t>(tri[1])] * scale * 0.5f,
            centre + p[static_cast<size_t>(tri[2])] * scale * 0.5f, centre, look);
}

}  // namespace tg::desktop::models
