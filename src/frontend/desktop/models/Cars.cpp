// The ten cars: one lofted lower body (hood, boot, wheel arches) under a framed greenhouse, with
// bumpers, grille, lamps and mirrors. Laid out in the unit box of the lower body, which the scene
// builders size from each car's entry (0.56 of its height; the roof rises to kCarRoof).
#include "frontend/desktop/models/ModelBuilder.h"
#include "frontend/desktop/models/Models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tg::desktop::models {
namespace {

constexpr float kBelt = 0.5f;
// The chassis sits this high above the ground; the wheels are this big (metres).
constexpr float kClearance = 0.2f, kWheelRadius = 0.36f, kArchGap = 0.07f;

struct Style {
    float height = 1.45f, length = 4.5f;  // nominal metres: they place the arches
    float noseTop = 0.18f;                // top of the front face
    float hood = 0.42f;                   // hood at the windshield's foot
    float deck = 0.45f;                   // boot lid behind the rear window
    float tailTop = 0.32f;                // top of the back face
    float zA = 0.18f, zB = 0.02f, zC = -0.22f, zD = -0.3f;  // windshield foot, roof front, roof back, rear window foot
    float roofHalf = 0.39f, beltHalf = 0.46f;
    int pillars = 1;  // pillars between the side windows
    Look bumper = Fixed(0.16f, 0.16f, 0.17f);
    float bumperTop = -0.15f;
    bool spoiler = false, scoop = false, checker = false, lightBar = false;
};

Style StyleOf(int index) {
    Style s;
    const Look chrome = Fixed(0.74f, 0.76f, 0.8f);
    switch (index) {
        case 0:  // City Cab: the plain sedan
            break;
        case 1:  // Metro Sedan: rounder nose, body-coloured bumpers
            s.noseTop = 0.25f, s.tailTop = 0.38f, s.zA = 0.16f, s.zB = 0.0f, s.zC = -0.2f;
            s.bumper = Paint(0.9f);
            break;
        case 2:  // Checker Classic: upright and boxy, chrome, the chequered band
            s.noseTop = 0.32f, s.hood = 0.46f, s.zA = 0.2f, s.zB = 0.13f, s.zC = -0.2f, s.zD = -0.26f;
            s.roofHalf = 0.43f, s.deck = 0.47f, s.tailTop = 0.4f;
            s.bumper = chrome, s.bumperTop = -0.1f, s.checker = true;
            break;
        case 3:  // Eco Hybrid: short hood, long liftback
            s.noseTop = 0.08f, s.hood = 0.34f, s.zA = 0.26f, s.zB = 0.05f, s.zC = -0.16f, s.zD = -0.44f;
            s.deck = 0.36f, s.tailTop = 0.34f, s.bumper = Paint(0.88f);
            break;
        case 4:  // Minivan XL: one box
            s.height = 1.9f, s.length = 5.2f;
            s.noseTop = 0.06f, s.hood = 0.3f, s.zA = 0.34f, s.zB = 0.17f, s.zC = -0.46f, s.zD = -0.485f;
            s.roofHalf = 0.44f, s.beltHalf = 0.47f, s.deck = 0.48f, s.tailTop = 0.46f, s.pillars = 2;
            break;
        case 5:  // Sport Cab: a wedge with a wing
            s.noseTop = -0.06f, s.hood = 0.3f, s.zA = 0.15f, s.zB = -0.02f, s.zC = -0.2f, s.zD = -0.42f;
            s.roofHalf = 0.36f, s.deck = 0.34f, s.tailTop = 0.3f, s.bumper = Paint(0.85f), s.spoiler = true;
            break;
        case 6:  // Executive: long formal sedan, thin chrome
            s.noseTop = 0.28f, s.hood = 0.44f, s.zA = 0.14f, s.zB = 0.0f, s.zC = -0.18f, s.zD = -0.27f;
            s.deck = 0.47f, s.tailTop = 0.42f, s.bumper = chrome, s.bumperTop = -0.25f;
            break;
        case 7:  // Muscle Cab: long hood with a scoop, short fastback
            s.noseTop = 0.24f, s.hood = 0.45f, s.zA = 0.1f, s.zB = -0.02f, s.zC = -0.2f, s.zD = -0.34f;
            s.roofHalf = 0.37f, s.deck = 0.42f, s.tailTop = 0.36f, s.scoop = true;
            break;
        case 8:  // Electric Swift: smooth hatch, light bar
            s.noseTop = 0.0f, s.hood = 0.3f, s.zA = 0.3f, s.zB = 0.07f, s.zC = -0.2f, s.zD = -0.45f;
            s.deck = 0.34f, s.tailTop = 0.34f, s.bumper = Paint(0.92f), s.lightBar = true;
            break;
        default:  // Gold Limousine: stretched, a second pillar, chrome
            s.length = 5.2f;
            s.noseTop = 0.26f, s.hood = 0.44f, s.zA = 0.15f, s.zB = 0.05f, s.zC = -0.25f, s.zD = -0.31f;
            s.deck = 0.46f, s.tailTop = 0.4f, s.pillars = 2, s.bumper = chrome, s.bumperTop = -0.2f;
            break;
    }
    return s;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Piecewise linear through (z, y) points given from front to back.
float Profile(const std::vector<std::array<float, 2>>& pts, float z) {
    if (z >= pts.front()[0]) return pts.front()[1];
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const float z0 = pts[i][0], z1 = pts[i + 1][0];
        if (z <= z0 && z >= z1) return z0 == z1 ? pts[i + 1][1] : Lerp(pts[i][1], pts[i + 1][1], (z0 - z) / (z0 - z1));
    }
    return pts.back()[1];
}

void LowerBody(ModelBuilder& b, const Style& s) {
    const float yUnit = 0.56f * s.height;  // metres per unit of y
    const float axle = 0.3f;               // the wheelbase is 0.6 of every car's length
    const float archR = (kWheelRadius + kArchGap) / s.length;
    const float archCentre = -0.5f + (kWheelRadius - kClearance) / yUnit, archRy = (kWheelRadius + kArchGap) / yUnit;

    std::vector<std::array<float, 2>> top = {{0.5f, s.noseTop}, {0.48f, Lerp(s.noseTop, s.hood, 0.55f)}, {0.42f, s.hood - 0.05f},
                                             {s.zA, s.hood}, {s.zA - 0.02f, kBelt}, {s.zD, kBelt}};
    if (s.zD > -0.4f) {
        top.push_back({s.zD - 0.04f, s.deck});
        top.push_back({-0.45f, s.deck - 0.02f});
    } else {
        top.push_back({-0.47f, s.deck});
    }
    top.push_back({-0.5f, s.tailTop});

    std::vector<float> zs = {0.5f, 0.49f, 0.47f, 0.42f, 0.36f, s.zA, s.zA - 0.02f, 0.0f, s.zD, s.zD - 0.04f, -0.45f, -0.47f, -0.49f, -0.5f};
    for (float c : {axle, -axle})
        for (int i = 0; i <= 6; ++i) zs.push_back(c - archR + 2 * archR * static_cast<float>(i) / 6);
    std::sort(zs.begin(), zs.end(), std::greater<>());
    std::vector<float> z;
    for (float v : zs)
        if (z.empty() || z.back() - v > 0.004f) z.push_back(std::clamp(v, -0.5f, 0.5f));

    auto bottom = [&](float zz) {
        float y = -0.5f + 0.06f * std::max(0.0f, (std::abs(zz) - 0.44f) / 0.06f);  // ends lift a little
        for (float c : {axle, -axle}) {
            const float d = (zz - c) / archR;
            if (std::abs(d) < 1) y = std::max(y, archCentre + archRy * std::sqrt(1 - d * d));
        }
        return y;
    };
    auto halfWidth = [&](float zz) {
        const float t = std::max(0.0f, (std::abs(zz) - 0.36f) / 0.14f);
        return 0.5f - 0.045f * t * t;
    };
    // The cross-section: an octagon (chamfered box) at each z.
    auto section = [&](float zz) {
        const float yt = Profile(top, zz), yb = bottom(zz), hw = halfWidth(zz);
        const float span = yt - yb;
        const float ct = std::min(0.07f, span * 0.3f), cb = std::min(0.05f, span * 0.2f), cx = 0.05f;
        return std::array<V3, 8>{V3(-hw + cx, yb, zz), V3(hw - cx, yb, zz),      V3(hw, yb + cb, zz),      V3(hw, yt - ct, zz),
                                 V3(hw - cx * 1.4f, yt, zz), V3(-hw + cx * 1.4f, yt, zz), V3(-hw, yt - ct, zz), V3(-hw, yb + cb, zz)};
    };
    const Look under = Fixed(0.05f, 0.05f, 0.06f);
    for (size_t i = 0; i + 1 < z.size(); ++i) {
        const auto a = section(z[i]), c = section(z[i + 1]);
        const float zm = (z[i] + z[i + 1]) * 0.5f;
        const V3 inside(0, (bottom(zm) + Profile(top, zm)) * 0.5f, zm);
        for (size_t k = 0; k < 8; ++k) {
            const size_t n = (k + 1) % 8;
            const Look look = k == 0 ? under : (k == 1 || k == 7) ? Paint(0.8f) : Paint(1.0f);
            b.Quad(a[k], a[n], c[n], c[k], inside, look);
        }
    }
    for (float end : {0.5f, -0.5f}) {
        const auto ring = section(end);
        b.Polygon(std::vector<V3>(ring.begin(), ring.end()), V3(0, 0, end * 0.5f), Paint(0.95f));
    }
    // The arches' inner liners: dark, so the wheel wells read as holes.
    for (float c : {axle, -axle})
        for (float side : {-1.0f, 1.0f}) b.Box(V3(side * 0.44f, archCentre + archRy * 0.5f, c), V3(0.1f, archRy * 0.9f, archR * 1.7f), under);
}

void Greenhouse(ModelBuilder& b, const Style& s) {
    const float R = kCarRoof, wb = s.beltHalf, wt = s.roofHalf;
    const V3 fl(-wb, kBelt, s.zA), fr(wb, kBelt, s.zA), tl(-wt, R, s.zB), tr(wt, R, s.zB);
    const V3 rl(-wb, kBelt, s.zD), rr(wb, kBelt, s.zD), ul(-wt, R, s.zC), ur(wt, R, s.zC);
    const V3 inside(0, (kBelt + R) * 0.5f, (s.zA + s.zD) * 0.5f);
    const Look glass = Fixed(0.16f, 0.22f, 0.3f, material::kGlass), frame = Paint(0.95f);
    b.FramedQuad(fl, fr, tr, tl, inside, {0.07f, 0.93f}, {0.06f, 0.9f}, {4}, frame, glass);
    b.FramedQuad(rl, rr, ur, ul, inside, {0.09f, 0.91f}, {0.1f, 0.88f}, {4}, frame, glass);
    for (int side = 0; side < 2; ++side) {
        const V3 a = side ? fr : fl, bb = side ? rr : rl, c = side ? ur : ul, d = side ? tr : tl;
        if (s.pillars == 2)
            b.FramedQuad(a, bb, c, d, inside, {0.05f, 0.34f, 0.38f, 0.64f, 0.68f, 0.95f}, {0.1f, 0.88f}, {8, 10, 12}, frame, glass);
        else
            b.FramedQuad(a, bb, c, d, inside, {0.05f, 0.5f, 0.55f, 0.95f}, {0.1f, 0.88f}, {6, 8}, frame, glass);
    }
    b.Quad(tl, tr, ur, ul, inside, Paint(1.0f));
    // Mirrors at the feet of the windscreen pillars.
    for (float side : {-1.0f, 1.0f})
        b.Box(V3(side * (wb + 0.06f), kBelt + 0.07f, s.zA - 0.03f), V3(0.09f, 0.08f, 0.035f), Paint(0.9f), 0.01f);
}

void Details(ModelBuilder& b, const Style& s) {
    // Bumpers across both ends.
    const float bumperH = s.bumperTop + 0.46f;
    b.Box(V3(0, -0.46f + bumperH * 0.5f, 0.497f), V3(0.93f, bumperH, 0.03f), s.bumper, 0.008f);
    b.Box(V3(0, -0.46f + bumperH * 0.5f, -0.497f), V3(0.93f, bumperH, 0.03f), s.bumper, 0.008f);
    // Grille and lamps on the nose, between the bumper and the nose's top edge.
    const float lampY = std::max(s.bumperTop + 0.1f, s.noseTop - 0.1f);
    const Look lamp = Fixed(1.0f, 0.97f, 0.86f, material::kLamp), tail = Fixed(0.78f, 0.05f, 0.04f, material::kTailLight);
    const float gh = std::max(0.06f, (lampY + 0.05f) - (s.bumperTop + 0.02f));
    b.Box(V3(0, s.bumperTop + 0.02f + gh * 0.5f, 0.5f), V3(0.34f, gh, 0.012f), Fixed(0.07f, 0.07f, 0.08f));
    if (s.lightBar) {
        b.Box(V3(0, lampY + 0.02f, 0.496f), V3(0.86f, 0.045f, 0.02f), lamp);
    } else {
        for (float side : {-1.0f, 1.0f}) b.Box(V3(side * 0.34f, lampY, 0.496f), V3(0.2f, 0.1f, 0.02f), lamp, 0.01f);
    }
    const float tailY = std::max(s.bumperTop + 0.1f, s.tailTop - 0.1f);
    for (float side : {-1.0f, 1.0f}) b.Box(V3(side * 0.35f, tailY, -0.497f), V3(0.2f, 0.12f, 0.02f), tail, 0.01f);
    if (s.lightBar) b.Box(V3(0, tailY + 0.02f, -0.497f), V3(0.5f, 0.04f, 0.018f), tail);
    b.Box(V3(0, -0.28f, -0.513f), V3(0.26f, 0.13f, 0.006f), Fixed(0.9f, 0.9f, 0.86f));
    if (s.spoiler) {
        b.Box(V3(0, s.deck + 0.17f, -0.46f), V3(0.92f, 0.035f, 0.07f), Paint(0.8f), 0.005f);
        for (float side : {-1.0f, 1.0f}) b.Box(V3(side * 0.36f, s.deck + 0.08f, -0.46f), V3(0.04f, 0.16f, 0.03f), Fixed(0.1f, 0.1f, 0.1f));
    }
    if (s.scoop) b.Box(V3(0, s.hood + 0.01f, 0.3f), V3(0.28f, 0.08f, 0.16f), Fixed(0.08f, 0.08f, 0.09f), 0.015f);
    if (s.checker) {
        // Two rows of squares along each side under the windows.
        const int cols = 16;
        const float z0 = -0.42f, z1 = 0.38f, y0 = 0.22f, y1 = 0.4f;
        for (float side : {-1.0f, 1.0f})
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < cols; ++col) {
                    const bool dark = (row + col) % 2 == 0;
                    const float za = Lerp(z0, z1, static_cast<float>(col) / cols), zb = Lerp(z0, z1, static_cast<float>(col + 1) / cols);
                    const float ya = Lerp(y0, y1, row * 0.5f), yb = Lerp(y0, y1, (row + 1) * 0.5f);
                    const float x = side * 0.503f;
                    b.Quad(V3(x, ya, za), V3(x, ya, zb), V3(x, yb, zb), V3(x, yb, za), V3(0, ya, za),
                           dark ? Fixed(0.06f, 0.06f, 0.06f) : Fixed(0.93f, 0.93f, 0.9f));
                }
    }
}

}  // namespace

MeshData Car(int index) {
    const Style s = StyleOf(std::clamp(index, 0, kCarModels - 1));
    ModelBuilder b;
    LowerBody(b, s);
    Greenhouse(b, s);
    Details(b, s);
    return b.Take();
}

MeshData Wheel() {
    ModelBuilder b;
    constexpr int kSlices = 10;
    constexpr float kRim = 0.34f, kFace = 0.49f;
    const Look tyre = Paint(1.0f), wall = Paint(1.5f);
    const Look silver = Fixed(0.74f, 0.76f, 0.8f), dark = Fixed(0.1f, 0.1f, 0.11f);
    // Tread with rounded shoulders, then the sidewalls down to the rim.
    b.Revolve({{0.46f, -0.5f}, {0.5f, -0.4f}, {0.5f, 0.4f}, {0.46f, 0.5f}}, kSlices, 0, V3(0), tyre);
    const float pi2 = 2 * std::numbers::pi_v<float>;
    auto ring = [&](float r, float x, int s) {
        const float t = pi2 * static_cast<float>(s) / kSlices;
        return V3(x, r * std::cos(t), r * std::sin(t));
    };
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.5f, face = side * kFace;
        for (int s = 0; s < kSlices; ++s) {
            b.Quad(ring(kRim, x, s), ring(0.46f, x, s), ring(0.46f, x, s + 1), ring(kRim, x, s + 1), V3(0), wall);
            // The dish: a silver ring round a dark centre.
            b.Quad(ring(kRim, face, s), ring(0.27f, face, s), ring(0.27f, face, s + 1), ring(kRim, face, s + 1), V3(0), silver);
            b.Tri(V3(face, 0, 0), ring(0.27f, face, s), ring(0.27f, face, s + 1), V3(0), dark);
        }
        // Five spokes and a hub cap just proud of the dish: they show the wheel turning.
        const float sx = side * (kFace + 0.03f);
        for (int k = 0; k < 5; ++k) {
            const float t = pi2 * static_cast<float>(k) / 5, w = 0.2f;
            auto at = [&](float r, float a) { return V3(sx, r * std::cos(a), r * std::sin(a)); };
            b.Quad(at(0.06f, t - w), at(0.28f, t - w * 0.45f), at(0.28f, t + w * 0.45f), at(0.06f, t + w), V3(0), silver);
        }
        std::vector<V3> hub;
        for (int k = 0; k < 6; ++k) {
            const float t = pi2 * static_cast<float>(k) / 6;
            hub.push_back(V3(side * (kFace + 0.035f), 0.08f * std::cos(t), 0.08f * std::sin(t)));
        }
        b.Polygon(hub, V3(0), silver);
    }
    return b.Take();
}

MeshData TaxiSign() {
    ModelBuilder b;
    // A tapered light box on a dark foot, "TAXI" in blocks on the front and the back.
    b.Box(V3(0, -0.4f, 0), V3(1.0f, 0.2f, 0.9f), Fixed(0.08f, 0.08f, 0.09f), 0.03f);
    const std::array<V3, 8> box = {V3(-0.48f, -0.3f, -0.42f), V3(0.48f, -0.3f, -0.42f), V3(0.48f, -0.3f, 0.42f), V3(-0.48f, -0.3f, 0.42f),
                                   V3(-0.42f, 0.5f, -0.3f),   V3(0.42f, 0.5f, -0.3f),   V3(0.42f, 0.5f, 0.3f),   V3(-0.42f, 0.5f, 0.3f)};
    b.Hexa(box, Paint(1.0f));
    static const char* const kGlyphs[4][5] = {{"###", ".#.", ".#.", ".#.", ".#."},
                                              {".#.", "#.#", "###", "#.#", "#.#"},
                                              {"#.#", "#.#", ".#.", "#.#", "#.#"},
                                              {"###", ".#.", ".#.", ".#.", "###"}};
    const Look ink = Fixed(0.07f, 0.07f, 0.08f);
    for (float side : {-1.0f, 1.0f}) {
        // The face from bottom-left to top-right as the reader sees it.
        const V3 a(0.48f * side, -0.3f, 0.42f * side), bb(-0.48f * side, -0.3f, 0.42f * side);
        const V3 c(-0.42f * side, 0.5f, 0.3f * side), d(0.42f * side, 0.5f, 0.3f * side);
        const V3 n = glm::normalize(V3(0, 0.12f, 0.8f * side));
        auto at = [&](float u, float v) { return (a * (1 - u) + bb * u) * (1 - v) + (d * (1 - u) + c * u) * v + n * 0.012f; };
        const float u0 = 0.14f, du = 0.72f / 15, v0 = 0.2f, dv = 0.6f / 5;
        for (int g = 0; g < 4; ++g)
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col) {
                    if (kGlyphs[g][row][col] != '#') continue;
                    const float u = u0 + du * static_cast<float>(g * 4 + col), v = v0 + dv * static_cast<float>(4 - row);
                    b.Quad(at(u, v), at(u + du, v), at(u + du, v + dv), at(u, v + dv), V3(0), ink);
                }
    }
    return b.Take();
}

}  // namespace tg::desktop::models
