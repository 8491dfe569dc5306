// The menu's showroom: a tiled floor, walls with light strips, a turntable whose centre is in the
// car's soft shadow and whose rim is lit, a gold coin with a star, stage spotlights.
#include "frontend/desktop/models/ModelBuilder.h"
#include "frontend/desktop/models/Models.h"

#include <cmath>
#include <numbers>

namespace tg::desktop::models {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

V3 OnCircle(float r, float y, int i, int n) {
    const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    return V3(r * std::cos(t), y, r * std::sin(t));
}

// A flat ring between radii r0 and r1 at height y, facing up or down.
void Ring(ModelBuilder& b, float r0, float r1, float y, int n, bool up, const Look& look) {
    const V3 inside(0, up ? y - 1 : y + 1, 0);
    for (int i = 0; i < n; ++i) {
        if (r0 <= 0) b.Tri(V3(0, y, 0), OnCircle(r1, y, i, n), OnCircle(r1, y, i + 1, n), inside, look);
        else b.Quad(OnCircle(r0, y, i, n), OnCircle(r1, y, i, n), OnCircle(r1, y, i + 1, n), OnCircle(r0, y, i + 1, n), inside, look);
    }
}

}  // namespace

MeshData TurntableModel() {
    ModelBuilder b;
    constexpr int kSides = 32;
    // Darker towards the middle: the car's shadow, softened in steps.
    const float radii[] = {0.0f, 0.2f, 0.27f, 0.33f, 0.38f, 0.45f};
    const float shades[] = {0.42f, 0.55f, 0.7f, 0.85f, 1.0f};
    for (int k = 0; k < 5; ++k) Ring(b, radii[k], radii[k + 1], 0.5f, kSides, true, Paint(shades[k]));
    // A lit rim round the edge.
    Ring(b, 0.45f, 0.47f, 0.5f, kSides, true, Fixed(1.0f, 0.86f, 0.55f, material::kLamp));
    Ring(b, 0.47f, 0.5f, 0.5f, kSides, true, Paint(1.2f));
    b.Revolve({{0.5f, -0.5f}, {0.5f, 0.5f}}, kSides, 1, V3(0), Paint(0.8f));
    return b.Take();
}

MeshData ShowroomFloorModel() {
    ModelBuilder b;
    b.Box(V3(0), V3(1), Paint(1.0f));
    // Tile joints every 2 m of a 40 m floor, just above it.
    const Look joint = Paint(1.7f);
    for (int i = 1; i < 20; ++i) {
        const float u = -0.5f + static_cast<float>(i) / 20;
        b.MixedBox(V3(u, 0.5f, -0.5f), V3(-0.02f, 0, 0), V3(u, 0.5f, 0.5f), V3(0.02f, 0.003f, 0), joint);
        b.MixedBox(V3(-0.5f, 0.5f, u), V3(0, 0, -0.02f), V3(0.5f, 0.5f, u), V3(0, 0.003f, 0.02f), joint);
    }
    return b.Take();
}

MeshData ShowroomWallModel() {
    ModelBuilder b;
    b.Box(V3(0), V3(1), Paint(1.0f));
    const Look strip = Fixed(1.0f, 0.88f, 0.66f, material::kLamp), skirting = Fixed(0.05f, 0.05f, 0.07f);
    // On every face: a dark skirting and five upright light strips (metres wide, any wall).
    for (int axis : {0, 2})
        for (float side : {-1.0f, 1.0f}) {
            const int along = axis == 0 ? 2 : 0;
            V3 a(0, -0.5f, 0), c(0, -0.5f, 0);
            a[axis] = c[axis] = 0.5f * side;
            a[along] = -0.5f, c[along] = 0.5f;
            V3 lo(0), hi(0);
            lo[axis] = side > 0 ? 0 : -0.03f, hi[axis] = side > 0 ? 0.03f : 0;
            lo[1] = 0, hi[1] = 0.35f;
            b.MixedBox(a, lo, c, hi, skirting);
            for (int i = 0; i < 5; ++i) {
                V3 u = a;
                u[along] = -0.4f + 0.2f * static_cast<float>(i);
                V3 l2 = lo, h2 = hi;
                l2[along] = -0.06f, h2[along] = 0.06f;
                l2[1] = 0.6f, h2[1] = 7.2f;
                b.MixedBox(u, l2, u, h2, strip);
            }
        }
    return b.Take();
}

MeshData CoinModel() {
    ModelBuilder b;
    constexpr int kSides = 24;
    // A milled rim round two faces, each with a raised star.
    b.Revolve({{0.44f, -0.5f}, {0.5f, -0.3f}, {0.5f, 0.3f}, {0.44f, 0.5f}}, kSides, 1, V3(0), Paint(0.85f));
    for (float side : {-1.0f, 1.0f}) {
        const float y = 0.5f * side;
        Ring(b, 0.36f, 0.44f, y, kSides, side > 0, Paint(1.0f));
        Ring(b, 0.0f, 0.36f, y, kSides, side > 0, Paint(0.8f));
        const float ys = y * 1.1f;
        for (int k = 0; k < 5; ++k) {
            const float t0 = 2 * kPi * static_cast<float>(k) / 5 + kPi / 2;
            const V3 tip(0.3f * std::cos(t0), ys, 0.3f * std::sin(t0));
            for (float d : {-1.0f, 1.0f}) {
                const float t1 = t0 + d * kPi / 5;
                const V3 notch(0.12f * std::cos(t1), ys, 0.12f * std::sin(t1));
                b.Tri(V3(0, ys, 0), tip, notch, V3(0, 0, 0), Paint(1.2f));
            }
        }
    }
    return b.Take();
}

MeshData StageLampModel() {
    ModelBuilder b;
    // A spotlight can on a low stand, its lens towards the room (+z is towards the back wall, so
    // the lens faces -z and a little up).
    const Look body = Fixed(0.1f, 0.1f, 0.11f), lens = Fixed(1.0f, 0.92f, 0.7f, material::kLamp);
    b.Box(V3(0, -0.42f, 0), V3(0.7f, 0.16f, 0.7f), body, 0.03f);
    b.Box(V3(0, -0.2f, 0), V3(0.12f, 0.3f, 0.12f), body);
    b.Hexa({V3(-0.3f, -0.15f, 0.35f), V3(0.3f, -0.15f, 0.35f), V3(0.3f, -0.05f, -0.3f), V3(-0.3f, -0.05f, -0.3f),
            V3(-0.3f, 0.45f, 0.3f), V3(0.3f, 0.45f, 0.3f), V3(0.3f, 0.5f, -0.35f), V3(-0.3f, 0.5f, -0.35f)},
           body);
    b.Quad(V3(-0.25f, 0.0f, -0.33f), V3(0.25f, 0.0f, -0.33f), V3(0.25f, 0.45f, -0.36f), V3(-0.25f, 0.45f, -0.36f), V3(0, 0.2f, 0), lens);
    return b.Take();
}

}  // namespace tg::desktop::models
