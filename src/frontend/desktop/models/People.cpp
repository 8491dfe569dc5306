// People: a figure from the feet to the neck (the head is its own part), in poses: standing,
// the frames of a walk cycle, waving, lying face down; a head with hair; the taxi's door.
// Modelled in metres for a 1.75 m figure 0.55 m across, then fitted to the unit box.
#include "frontend/desktop/models/ModelBuilder.h"
#include "frontend/desktop/models/Models.h"

#include <cmath>
#include <numbers>

namespace tg::desktop::models {
namespace {

constexpr float kHeight = 1.75f, kWidth = 0.55f;
constexpr float kPi = std::numbers::pi_v<float>;

float Radians(float deg) { return deg * kPi / 180.0f; }

V3 Unit(const V3& m) { return V3(m.x / kWidth, m.y / kHeight - 0.5f, m.z / kWidth); }

// A limb from `top` to `bottom` (metres), `w` wide across x and `d` deep.
void Limb(ModelBuilder& b, const V3& top, const V3& bottom, float w, float d, const Look& look) {
    const V3 dir = glm::normalize(bottom - top);
    V3 side = V3(1, 0, 0) - dir * glm::dot(dir, V3(1, 0, 0));
    side = glm::length(side) < 1e-4f ? V3(0, 0, 1) : glm::normalize(side);
    const V3 fwd = glm::normalize(glm::cross(dir, side));
    const V3 s = side * (w * 0.5f), f = fwd * (d * 0.5f);
    b.Hexa({Unit(bottom - s - f), Unit(bottom + s - f), Unit(bottom + s + f), Unit(bottom - s + f), Unit(top - s - f), Unit(top + s - f),
            Unit(top + s + f), Unit(top - s + f)},
           look);
}

void MetreBox(ModelBuilder& b, const V3& lo, const V3& hi, const Look& look) {
    const V3 c = Unit((lo + hi) * 0.5f), h = Unit(hi) - Unit(lo);
    b.Box(c, h, look);
}

struct Pose {
    float leftLeg = 0, rightLeg = 0;  // degrees forward about the hip
    float leftArm = 0, rightArm = 0;  // degrees forward about the shoulder
    bool wave = false;                // the right arm up
};

const Look kSkin = Fixed(0.85f, 0.68f, 0.55f), kTrousers = Fixed(0.2f, 0.24f, 0.34f), kShoes = Fixed(0.1f, 0.09f, 0.09f);

void Figure(ModelBuilder& b, const Pose& p) {
    const Look shirt = Paint(1.0f), sleeve = Paint(0.88f);
    for (float side : {-1.0f, 1.0f}) {
        const float a = Radians(side < 0 ? p.leftLeg : p.rightLeg);
        const V3 hip(side * 0.1f, 0.9f, 0), foot = hip + V3(0, -0.82f * std::cos(a), 0.82f * std::sin(a));
        Limb(b, hip, foot, 0.15f, 0.17f, kTrousers);
        const V3 toe = foot + V3(0, 0, 0.06f);
        MetreBox(b, toe - V3(0.065f, 0.0f, 0.13f) - V3(0, 0.02f, 0), toe + V3(0.065f, 0.08f, 0.12f) - V3(0, 0.02f, 0), kShoes);
    }
    // Torso: wider at the shoulders than at the hips.
    b.Hexa({Unit(V3(-0.17f, 0.84f, -0.1f)), Unit(V3(0.17f, 0.84f, -0.1f)), Unit(V3(0.17f, 0.84f, 0.1f)), Unit(V3(-0.17f, 0.84f, 0.1f)),
            Unit(V3(-0.21f, 1.5f, -0.12f)), Unit(V3(0.21f, 1.5f, -0.12f)), Unit(V3(0.21f, 1.5f, 0.12f)), Unit(V3(-0.21f, 1.5f, 0.12f))},
           shirt);
    MetreBox(b, V3(-0.065f, 1.48f, -0.06f), V3(0.065f, 1.72f, 0.06f), kSkin);
    for (float side : {-1.0f, 1.0f}) {
        const V3 shoulder(side * 0.26f, 1.46f, 0);
        V3 hand;
        if (p.wave && side > 0) {
            hand = shoulder + V3(0.14f, 0.5f, 0.05f);
        } else {
            const float a = Radians(side < 0 ? p.leftArm : p.rightArm);
            hand = shoulder + V3(side * 0.03f, -0.58f * std::cos(a), 0.58f * std::sin(a));
        }
        const V3 wrist = shoulder + (hand - shoulder) * 0.86f;
        Limb(b, shoulder, wrist, 0.1f, 0.11f, sleeve);
        Limb(b, wrist, hand, 0.08f, 0.08f, kSkin);
    }
}

}  // namespace

MeshData PersonModel(int frame) {
    ModelBuilder b;
    Pose p;
    if (frame == kPersonWave) {
        p.wave = true;
    } else if (frame >= 0 && frame < kWalkFrames) {
        // One stride of both legs: legs swing opposite, arms against the legs.
        const float s = std::sin(2 * kPi * static_cast<float>(frame) / kWalkFrames);
        p.leftLeg = 26 * s, p.rightLeg = -26 * s;
        p.leftArm = -20 * s, p.rightArm = 20 * s;
    }
    Figure(b, p);
    MeshData m = b.Take();
    if (frame == kPersonDown) {
        // Face down with the head towards +z: (x, y, z) -> (x, -z, y) turns without mirroring. The
        // limp figure has no head of its own.
        ModelBuilder h;
        h.Icosphere(Unit(V3(0, 1.84f, 0.0f)), V3(0.26f / kWidth, 0.26f / kHeight, 0.26f / kWidth), kSkin, 1);
        MeshData head = h.Take();
        const auto base = static_cast<uint16_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), head.vertices.begin(), head.vertices.end());
        for (uint16_t i : head.indices) m.indices.push_back(static_cast<uint16_t>(base + i));
        // The lying box is 0.55 x 0.55 x 1.75: the standing height becomes the length.
        for (MeshVertex& v : m.vertices) {
            auto q = v.position, n = v.normal;
            v.position = {q[0], -q[2], q[1]};
            v.normal = {n[0], -n[2], n[1]};
        }
    }
    return m;
}

MeshData HeadModel() {
    ModelBuilder b;
    b.Icosphere(V3(0), V3(1), Paint(1.0f), 1);
    MeshData m = b.Take();
    // Hair over the crown and the back of the head.
    for (MeshVertex& v : m.vertices) {
        const float y = v.normal[1], z = v.normal[2];
        if (y > 0.35f || (z < -0.3f && y > -0.25f)) v.color = {0.18f, 0.12f, 0.08f, 0.0f};
    }
    return m;
}

MeshData DoorModel() {
    // Hinged at its front edge: the panel runs from z = 0 back to z = -1 (see Meshes.h).
    ModelBuilder b;
    const Look glass = Fixed(0.16f, 0.22f, 0.3f, material::kGlass);
    b.Box(V3(0, -0.13f, -0.5f), V3(1.0f, 0.74f, 0.98f), Paint(1.0f), 0.01f);
    b.FramedQuad(V3(-0.5f, 0.24f, 0), V3(-0.5f, 0.24f, -0.98f), V3(-0.5f, 0.5f, -0.9f), V3(-0.5f, 0.5f, -0.05f), V3(0, 0.37f, -0.5f),
                 {0.06f, 0.94f}, {0.12f}, {4}, Paint(0.95f), glass);
    b.FramedQuad(V3(0.5f, 0.24f, 0), V3(0.5f, 0.24f, -0.98f), V3(0.5f, 0.5f, -0.9f), V3(0.5f, 0.5f, -0.05f), V3(0, 0.37f, -0.5f),
                 {0.06f, 0.94f}, {0.12f}, {4}, Paint(0.95f), glass);
    b.Box(V3(-0.75f, 0.1f, -0.8f), V3(0.5f, 0.04f, 0.12f), Fixed(0.12f, 0.12f, 0.13f));
    return b.Take();
}

}  // namespace tg::desktop::models
