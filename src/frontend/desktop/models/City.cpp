// The city's models. Most of them are stretched over content boxes of many sizes, so their
// details are anchored to the unit box but measured in metres (MeshVertex::offset): a shop window
// stays 2.5 m tall on a 10 m and on a 40 m building, a crossing 3 m deep on any road.
#include "frontend/desktop/models/ModelBuilder.h"
#include "frontend/desktop/models/Models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tg::desktop::models {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A box at unit anchor `u` spanning metres lo..hi around it.
void At(ModelBuilder& b, const V3& u, const V3& lo, const V3& hi, const Look& look) { b.MixedBox(u, lo, u, hi, look); }

// Recolours what faces up among the vertices from `first` on (roofs, seat tops).
void LookUp(MeshData& m, size_t first, const Look& look) {
    for (size_t i = first; i < m.vertices.size(); ++i) {
        MeshVertex& v = m.vertices[i];
        if (v.normal[1] > 0.7f) {
            v.color = {look.r, look.g, look.b, look.paint};
            v.material = look.material;
        }
    }
}

// ---- buildings ----------------------------------------------------------------------------------

struct Shopfront {
    int shops = 3;
    bool awnings = true;
    bool door = false;  // an entrance in the middle of the front and the back
    Look awning = Fixed(0.75f, 0.2f, 0.18f);
};

// One side of the ground floor. The side's outward axis is `axis` (0 x, 2 z) with sign `side`;
// `along` is the other horizontal axis.
void GroundFloor(ModelBuilder& b, int axis, float side, const Shopfront& s, bool front) {
    const int along = axis == 0 ? 2 : 0;
    auto anchor = [&](float u) {
        V3 p(0, -0.5f, 0);
        p[axis] = 0.5f * side;
        p[along] = u;
        return p;
    };
    // lo/hi in metres: `out` from the wall, `up` from the ground, `w` along the wall.
    auto box = [&](float u, float w0, float w1, float up0, float up1, float out0, float out1, const Look& look) {
        V3 lo(0), hi(0);
        lo[axis] = side > 0 ? out0 : -out1;
        hi[axis] = side > 0 ? out1 : -out0;
        lo[along] = w0, hi[along] = w1;
        lo[1] = up0, hi[1] = up1;
        At(b, anchor(u), lo, hi, look);
    };
    auto span = [&](float u0, float u1, float up0, float up1, float out0, float out1, const Look& look) {
        V3 lo(0), hi(0), a = anchor(0), c = anchor(0);
        a[along] = u0, c[along] = u1;
        lo[axis] = side > 0 ? out0 : -out1;
        hi[axis] = side > 0 ? out1 : -out0;
        lo[1] = up0, hi[1] = up1;
        b.MixedBox(a, lo, c, hi, look);
    };
    const Look plinth = Fixed(0.32f, 0.31f, 0.3f), frame = Fixed(0.88f, 0.87f, 0.83f);
    const Look glass = Fixed(0.2f, 0.26f, 0.32f, material::kShopGlass), fascia = Paint(0.62f);
    span(-0.5f, 0.5f, 0.0f, 0.35f, 0.0f, 0.06f, plinth);
    span(-0.5f, 0.5f, 3.45f, 4.0f, 0.0f, 0.12f, fascia);
    const bool door = s.door && front;
    const int n = s.shops;
    for (int i = 0; i < n; ++i) {
        const float cell = 1.0f / static_cast<float>(n);
        float u0 = -0.5f + cell * static_cast<float>(i) + cell * 0.1f, u1 = -0.5f + cell * static_cast<float>(i + 1) - cell * 0.1f;
        if (door && i == n / 2) continue;
        span(u0, u1, 0.35f, 3.25f, 0.0f, 0.04f, frame);
        span(u0, u1, 0.5f, 3.1f, 0.0f, 0.07f, glass);
        if (s.awnings) span(u0, u1, 3.05f, 3.3f, 0.0f, 1.3f, s.awning);
    }
    if (door) {
        // An entrance: a dark door under a canopy, metres wide wherever it is.
        box(0, -1.0f, 1.0f, 0.0f, 2.6f, 0.0f, 0.05f, frame);
        box(0, -0.85f, 0.85f, 0.0f, 2.45f, 0.0f, 0.08f, Fixed(0.14f, 0.12f, 0.11f));
        box(0, -1.6f, 1.6f, 2.75f, 2.95f, 0.0f, 1.8f, Fixed(0.25f, 0.26f, 0.28f));
    }
}

MeshData Building(int model) {
    ModelBuilder b;
    Shopfront shops;
    const Look light = Fixed(0.86f, 0.84f, 0.79f);
    switch (model) {
        case 0: shops = {3, true, false, Fixed(0.72f, 0.18f, 0.16f)}; break;
        case 1: shops = {3, true, true, Fixed(0.16f, 0.42f, 0.3f)}; break;
        case 2: shops = {5, false, true, Fixed(0.2f, 0.3f, 0.55f)}; break;
        default: shops = {4, true, false, Fixed(0.2f, 0.32f, 0.6f)}; break;
    }
    // The walls: a bevelled box whose sides draw the window grid; the roof a flat grey.
    b.Box(V3(0), V3(1), Look{1, 1, 1, 1, material::kFacade}, 0.012f);
    MeshData walls = b.Take();
    LookUp(walls, 0, Fixed(0.42f, 0.42f, 0.44f));
    ModelBuilder d;
    for (int axis : {0, 2})
        for (float side : {-1.0f, 1.0f}) GroundFloor(d, axis, side, shops, axis == 2);
    // Roof edge: a parapet on two of the models, a pale cornice on the others.
    const V3 roofLo(-0.5f, 0.5f, -0.5f), roofHi(0.5f, 0.5f, 0.5f);
    if (model % 2 == 0) {
        const Look parapet = Paint(0.85f);
        d.MixedBox(V3(-0.5f, 0.5f, -0.5f), V3(-0.05f, 0, -0.05f), V3(-0.5f, 0.5f, 0.5f), V3(0.35f, 0.9f, 0.05f), parapet);
        d.MixedBox(V3(0.5f, 0.5f, -0.5f), V3(-0.35f, 0, -0.05f), V3(0.5f, 0.5f, 0.5f), V3(0.05f, 0.9f, 0.05f), parapet);
        d.MixedBox(V3(-0.5f, 0.5f, -0.5f), V3(0.35f, 0, -0.05f), V3(0.5f, 0.5f, -0.5f), V3(-0.35f, 0.9f, 0.35f), parapet);
        d.MixedBox(V3(-0.5f, 0.5f, 0.5f), V3(0.35f, 0, -0.35f), V3(0.5f, 0.5f, 0.5f), V3(-0.35f, 0.9f, 0.05f), parapet);
    } else {
        d.MixedBox(roofLo, V3(-0.3f, -0.7f, -0.3f), roofHi, V3(0.3f, 0.15f, 0.3f), light);
    }
    // A band between the ground floor and the first floor.
    d.MixedBox(V3(-0.5f, -0.5f, -0.5f), V3(-0.15f, 4.0f, -0.15f), V3(0.5f, -0.5f, 0.5f), V3(0.15f, 4.3f, 0.15f), light);
    // Roof furniture, placed in metres on the roof's unit anchors.
    const Look metal = Fixed(0.62f, 0.64f, 0.66f), dark = Fixed(0.3f, 0.3f, 0.32f);
    auto roofBox = [&](float ux, float uz, V3 lo, V3 hi, const Look& look) { At(d, V3(ux, 0.5f, uz), lo, hi, look); };
    switch (model) {
        case 0:
            for (float ux : {-0.25f, 0.0f, 0.25f}) roofBox(ux, -0.2f, V3(-0.9f, 0, -0.7f), V3(0.9f, 1.1f, 0.7f), metal);
            roofBox(0.2f, 0.2f, V3(-1.4f, 0, -1.2f), V3(1.4f, 2.8f, 1.2f), Paint(0.8f));
            break;
        case 1:
            // A water tank on legs.
            for (float x : {-0.9f, 0.9f})
                for (float z : {-0.9f, 0.9f}) roofBox(-0.15f, 0.1f, V3(x - 0.1f, 0, z - 0.1f), V3(x + 0.1f, 1.6f, z + 0.1f), dark);
            roofBox(-0.15f, 0.1f, V3(-1.2f, 1.6f, -1.2f), V3(1.2f, 3.6f, 1.2f), Fixed(0.5f, 0.36f, 0.25f));
            roofBox(-0.15f, 0.1f, V3(-0.9f, 3.6f, -0.9f), V3(0.9f, 4.0f, 0.9f), dark);
            roofBox(0.25f, -0.2f, V3(-0.8f, 0, -0.6f), V3(0.8f, 1.0f, 0.6f), metal);
            break;
        case 2:
            roofBox(0.1f, 0.1f, V3(-0.12f, 0, -0.12f), V3(0.12f, 7.0f, 0.12f), dark);
            roofBox(-0.2f, -0.15f, V3(-1.5f, 0, -0.8f), V3(1.5f, 1.3f, 0.8f), metal);
            roofBox(-0.2f, 0.2f, V3(-0.8f, 0, -0.8f), V3(0.8f, 0.9f, 0.8f), metal);
            break;
        default:
            roofBox(-0.25f, 0.0f, V3(-1.3f, 0, -1.3f), V3(1.3f, 2.6f, 1.3f), Paint(0.8f));
            roofBox(0.22f, 0.15f, V3(-1.0f, 0, -1.0f), V3(1.0f, 2.2f, 1.0f), Paint(0.8f));
            roofBox(0.1f, -0.25f, V3(-0.7f, 0, -0.5f), V3(0.7f, 0.8f, 0.5f), metal);
            break;
    }
    MeshData detail = d.Take();
    const auto base = static_cast<uint16_t>(walls.vertices.size());
    walls.vertices.insert(walls.vertices.end(), detail.vertices.begin(), detail.vertices.end());
    for (uint16_t i : detail.indices) walls.indices.push_back(static_cast<uint16_t>(base + i));
    return walls;
}

// ---- streets ------------------------------------------------------------------------------------

// A road between two junction centres (local +z from the first to the second), 10 m wide by
// default: asphalt, edge lines, crossings and stop lines at both ends, lamps along the sides and a
// traffic light for each way in. `green`: which aspect its lights show (the two directions of
// the grid alternate, so a junction reads as a working crossing).
MeshData Road(bool green) {
    ModelBuilder b;
    b.Box(V3(0), V3(1), Paint(1.0f));
    const Look paint = Fixed(0.9f, 0.9f, 0.84f, material::kRoadPaint);
    const float lift = 0.004f;  // paint above the asphalt
    constexpr float kJunction = 5.0f;  // half the junction square, metres
    // Edge lines, from crossing to crossing.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side > 0 ? -0.5f : 0.35f, x1 = side > 0 ? -0.35f : 0.5f;
        b.MixedBox(V3(0.5f * side, 0.5f, -0.5f), V3(x0, 0, kJunction + 9.5f), V3(0.5f * side, 0.5f, 0.5f), V3(x1, lift, -kJunction - 9.5f),
                   paint);
    }
    for (float end : {-1.0f, 1.0f}) {
        const V3 u(0, 0.5f, 0.5f * end);
        auto across = [&](float x0, float x1, float d0, float d1, const Look& look) {
            // d0..d1: metres back from the junction's centre.
            const float z0 = -end * d1, z1 = -end * d0;
            At(b, u, V3(x0, 0, std::min(z0, z1)), V3(x1, lift, std::max(z0, z1)), look);
        };
        // A zebra crossing, then the stop line across the lane that comes in at this end (traffic
        // keeps right: the lane on +x arrives at the +z end).
        for (int i = 0; i < 9; ++i) {
            const float x = -4.0f + static_cast<float>(i);
            across(x - 0.25f, x + 0.25f, kJunction + 0.6f, kJunction + 3.6f, paint);
        }
        if (end > 0) across(0.2f, 4.7f, kJunction + 4.2f, kJunction + 4.7f, paint);
        else across(-4.7f, -0.2f, kJunction + 4.2f, kJunction + 4.7f, paint);
    }
    // Everything off the asphalt stands on the sidewalk: anchored at the road's edges.
    const Look pole = Fixed(0.2f, 0.22f, 0.25f), lamp = Fixed(1.0f, 0.93f, 0.75f, material::kLamp);
    for (float end : {-1.0f, 1.0f}) {
        // Street lamps, one each side, staggered: the arm reaches over the road.
        const float s = end;  // +z half: +x side
        const V3 u(0.5f * s, 0.5f, 0.25f * end);
        At(b, u, V3(s * 1.0f - 0.1f, 0, -0.1f), V3(s * 1.0f + 0.1f, 6.4f, 0.1f), pole);
        const float armIn = s * 1.0f, armOut = s * -0.6f;
        At(b, u, V3(std::min(armIn, armOut), 6.2f, -0.06f), V3(std::max(armIn, armOut), 6.34f, 0.06f), pole);
        At(b, u, V3(armOut - 0.35f, 6.05f, -0.2f), V3(armOut + 0.35f, 6.3f, 0.2f), pole);
        At(b, u, V3(armOut - 0.3f, 5.98f, -0.16f), V3(armOut + 0.3f, 6.05f, 0.16f), lamp);
        // The traffic light for the lane arriving at this end, on its right, facing the drivers.
        const V3 t(0.5f * s, 0.5f, 0.5f * end);
        const float back = kJunction + 5.2f;  // metres from the junction's centre
        const float z = -end * back, x = s * 0.9f;
        At(b, t, V3(x - 0.08f, 0, z - 0.08f), V3(x + 0.08f, 3.0f, z + 0.08f), pole);
        At(b, t, V3(x - 0.22f, 2.9f, z - 0.15f), V3(x + 0.22f, 4.0f, z + 0.15f), Fixed(0.12f, 0.13f, 0.14f));
        const float face = z - end * 0.17f;
        const float lens[3] = {3.75f, 3.45f, 3.15f};
        const Look on[3] = {Fixed(0.95f, 0.12f, 0.08f, material::kLamp), Fixed(0.95f, 0.65f, 0.1f, material::kLamp),
                            Fixed(0.15f, 0.95f, 0.35f, material::kLamp)};
        const Look off[3] = {Fixed(0.3f, 0.08f, 0.07f), Fixed(0.3f, 0.22f, 0.06f), Fixed(0.06f, 0.26f, 0.12f)};
        for (int i = 0; i < 3; ++i) {
            const bool lit = green ? i == 2 : i == 0;
            At(b, t, V3(x - 0.11f, lens[i] - 0.11f, std::min(face, z - end * 0.15f)), V3(x + 0.11f, lens[i] + 0.11f, std::max(face, z - end * 0.15f)),
               lit ? on[i] : off[i]);
        }
    }
    return b.Take();
}

// The dashed centre line of a road (its CentreLine part: 0.18 m by the length between junctions).
MeshData LaneDashes() {
    ModelBuilder b;
    const Look paint = Fixed(0.95f, 0.8f, 0.25f, material::kRoadPaint);
    constexpr int kDashes = 12;
    for (int i = 0; i < kDashes; ++i) {
        const float z0 = -0.5f + (static_cast<float>(i) + 0.2f) / kDashes, z1 = -0.5f + (static_cast<float>(i) + 0.8f) / kDashes;
        b.Box(V3(0, 0, (z0 + z1) * 0.5f), V3(1, 1, z1 - z0), paint);
    }
    return b.Take();
}

// A city block's slab: sidewalk on top, a kerb of paler stone round the edge.
MeshData Block() {
    ModelBuilder b;
    b.Box(V3(0), V3(1), Paint(1.22f));
    MeshData m = b.Take();
    LookUp(m, 0, Paint(1.12f));
    ModelBuilder k;
    const float w = 0.35f, lift = 0.003f;
    const Look kerb = Paint(1.36f);
    k.MixedBox(V3(-0.5f, 0.5f, -0.5f), V3(0, 0, 0), V3(-0.5f, 0.5f, 0.5f), V3(w, lift, 0), kerb);
    k.MixedBox(V3(0.5f, 0.5f, -0.5f), V3(-w, 0, 0), V3(0.5f, 0.5f, 0.5f), V3(0, lift, 0), kerb);
    k.MixedBox(V3(-0.5f, 0.5f, -0.5f), V3(w, 0, 0), V3(0.5f, 0.5f, -0.5f), V3(-w, lift, w), kerb);
    k.MixedBox(V3(-0.5f, 0.5f, 0.5f), V3(w, 0, -w), V3(0.5f, 0.5f, 0.5f), V3(-w, lift, 0), kerb);
    MeshData d = k.Take();
    const auto base = static_cast<uint16_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), d.vertices.begin(), d.vertices.end());
    for (uint16_t i : d.indices) m.indices.push_back(static_cast<uint16_t>(base + i));
    return m;
}

// A park's lawn: sandy paths crossing at a round plaza with a fountain, benches along the paths.
MeshData Park() {
    ModelBuilder b;
    b.Box(V3(0), V3(1), Paint(1.0f));
    const Look sand = Fixed(0.78f, 0.72f, 0.58f), stone = Fixed(0.7f, 0.7f, 0.68f);
    const Look water = Fixed(0.25f, 0.5f, 0.62f, material::kWater);
    const float lift = 0.004f;
    b.MixedBox(V3(0, 0.5f, -0.5f), V3(-1.5f, 0, 0), V3(0, 0.5f, 0.5f), V3(1.5f, lift, 0), sand);
    b.MixedBox(V3(-0.5f, 0.5f, 0), V3(0, 0, -1.5f), V3(0.5f, 0.5f, 0), V3(0, lift, 1.5f), sand);
    const V3 centre(0, 0.5f, 0);
    At(b, centre, V3(-5, 0, -5), V3(5, lift * 2, 5), sand);
    At(b, centre, V3(-2.2f, 0, -2.2f), V3(2.2f, 0.5f, 2.2f), stone);
    At(b, centre, V3(-1.9f, 0.5f, -1.9f), V3(1.9f, 0.52f, 1.9f), water);
    At(b, centre, V3(-0.25f, 0.5f, -0.25f), V3(0.25f, 1.4f, 0.25f), stone);
    // Benches facing the paths.
    const Look wood = Fixed(0.55f, 0.36f, 0.2f), iron = Fixed(0.15f, 0.15f, 0.16f);
    for (float u : {-0.3f, -0.15f, 0.15f, 0.3f})
        for (float side : {-1.0f, 1.0f})
            for (int axis : {0, 2}) {
                V3 anchor(0, 0.5f, 0);
                anchor[axis == 0 ? 2 : 0] = u;
                // Beside the path, across from each other.
                auto box = [&](float a0, float a1, float y0, float y1, float d0, float d1, const Look& look) {
                    V3 lo(0), hi(0);
                    const int along = axis == 0 ? 2 : 0;  // the path runs along this axis
                    const int outward = axis;             // away from the path
                    lo[along] = a0, hi[along] = a1;
                    lo[outward] = side > 0 ? d0 : -d1;
                    hi[outward] = side > 0 ? d1 : -d0;
                    lo[1] = y0, hi[1] = y1;
                    At(b, anchor, lo, hi, look);
                };
                box(-0.9f, 0.9f, 0.42f, 0.5f, 1.9f, 2.4f, wood);
                box(-0.9f, 0.9f, 0.55f, 0.95f, 2.38f, 2.46f, wood);
                for (float a : {-0.8f, 0.7f}) box(a, a + 0.1f, 0.0f, 0.95f, 1.95f, 2.45f, iron);
            }
    return b.Take();
}

// Tree crowns: lumpy icospheres in two tones, a cone stack, a cluster.
MeshData Crown(int variant) {
    ModelBuilder b;
    const Look leaf = Paint(1.0f), shade = Paint(0.78f);
    switch (variant) {
        case 0: b.Icosphere(V3(0), V3(1), leaf, 1, 0.07f); break;
        case 1:
            // A conifer: two cones, each closed underneath.
            for (const auto& [r, y0, y1] : {std::array<float, 3>{0.5f, -0.5f, 0.05f}, std::array<float, 3>{0.38f, -0.15f, 0.5f}}) {
                b.Revolve({{r, y0}, {0.0f, y1}}, 7, 1, V3(0, y0, 0), leaf);
                std::vector<V3> ring;
                for (int i = 0; i < 7; ++i) ring.push_back(V3(r * std::cos(2 * kPi * i / 7), y0, r * std::sin(2 * kPi * i / 7)));
                b.Polygon(ring, V3(0, y0 + 0.1f, 0), shade);
            }
            break;
        default:
            b.Icosphere(V3(-0.18f, -0.12f, 0.05f), V3(0.62f), leaf, 1, 0.06f);
            b.Icosphere(V3(0.2f, -0.08f, -0.1f), V3(0.58f), leaf, 1, 0.06f);
            b.Icosphere(V3(0.0f, 0.18f, 0.08f), V3(0.64f), leaf, 1, 0.06f);
            break;
    }
    MeshData m = b.Take();
    // Faces turned down are in their own shade: the crown reads as a volume under any light.
    for (MeshVertex& v : m.vertices)
        if (v.normal[1] < -0.2f) v.color = {shade.r, shade.g, shade.b, shade.paint};
    return m;
}

// A bridge's railing along its length (z): a kerb, posts, two rails.
MeshData Railing() {
    ModelBuilder b;
    const Look rail = Paint(1.0f), post = Paint(0.8f), kerb = Paint(0.65f);
    b.Box(V3(0, -0.4f, 0), V3(1.0f, 0.2f, 1.0f), kerb);
    b.Box(V3(0, 0.45f, 0), V3(0.6f, 0.1f, 1.0f), rail, 0.02f);
    b.Box(V3(0, 0.05f, 0), V3(0.3f, 0.06f, 1.0f), rail);
    constexpr int kPosts = 23;
    for (int i = 0; i < kPosts; ++i) {
        const float z = -0.5f + (static_cast<float>(i) + 0.5f) / kPosts;
        b.Box(V3(0, 0.0f, z), V3(0.4f, 0.8f, 0.006f), post);
    }
    return b.Take();
}

}  // namespace

MeshData BuildingFarModel() {
    ModelBuilder b;
    b.Box(V3(0), V3(1), Look{1, 1, 1, 1, material::kFacade});
    MeshData m = b.Take();
    LookUp(m, 0, Fixed(0.42f, 0.42f, 0.44f));
    return m;
}

MeshData CarFarModel() {
    ModelBuilder b;
    b.Box(V3(0), V3(1), Paint(1.0f));
    b.Box(V3(0, (0.5f + kCarRoof) * 0.5f, -0.05f), V3(0.86f, kCarRoof - 0.5f, 0.48f), Fixed(0.16f, 0.22f, 0.3f, material::kGlass));
    return b.Take();
}

MeshData BuildingModel(int model) { return Building(std::clamp(model, 0, kBuildingModels - 1)); }
MeshData RoadModel(bool green) { return Road(green); }
MeshData LaneDashesModel() { return LaneDashes(); }
MeshData BlockModel() { return Block(); }
MeshData ParkModel() { return Park(); }
MeshData CrownModel(int variant) { return Crown(std::clamp(variant, 0, kCrownModels - 1)); }
MeshData RailingModel() { return Railing(); }

}  // namespace tg::desktop::models
