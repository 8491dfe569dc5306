// The generated models: names reach the right kind, and every mesh is one the renderer can draw
// with back faces culled (indices in range, unit normals, each triangle wound about its normal).
#include "frontend/desktop/Meshes.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tg::desktop {
namespace {

glm::vec3 P(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

TEST(Meshes, NamesPickTheirKindAndUnknownOnesACube) {
    // Numbered names map by offset from the first kind of their family, so those enumerators must
    // stay consecutive: "car_9" is Car0 + 9. "car_10" and "building_4" lie just past the accepted
    // numbers. A sign, a missing number or trailing characters also give Cube rather than being
    // half parsed.
    const struct {
        const char* name;
        MeshKind kind;
    } cases[] = {
        {"cube", MeshKind::Cube},
        {"wheel", MeshKind::Wheel},
        {"taxisign", MeshKind::TaxiSign},
        {"car_0", MeshKind::Car0},
        {"car_9", static_cast<MeshKind>(static_cast<int>(MeshKind::Car0) + 9)},
        {"car_10", MeshKind::Cube},
        {"car_-1", MeshKind::Cube},
        {"car_", MeshKind::Cube},
        {"car_3x", MeshKind::Cube},
        {"building_3", static_cast<MeshKind>(static_cast<int>(MeshKind::Building0) + 3)},
        {"building_4", MeshKind::Cube},
        {"crown_2", static_cast<MeshKind>(static_cast<int>(MeshKind::Crown0) + 2)},
        {"road_red", MeshKind::RoadRed},
        {"park", MeshKind::Park},
    };
    for (const auto& c : cases) EXPECT_EQ(MeshKindFromName(c.name), c.kind) << c.name;
}

TEST(Meshes, EveryKindIsDrawableWithBackFacesCulled) {
    for (int k = 0; k < kMeshKinds; ++k) {
        SCOPED_TRACE("kind " + std::to_string(k));
        const MeshData m = BuildMesh(static_cast<MeshKind>(k));
        // These are ASSERTs because the triangle loop below reads through the indices: a bad count
        // or index has to end the test before it reads out of bounds.
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_LT(m.vertices.size(), 65536u);
        for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        int wrong = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
            const glm::vec3 n(a.normal[0], a.normal[1], a.normal[2]);
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
            // The cross product points to the side from which a, b, c run counter-clockwise:
            // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). Its length is twice the triangle's area, so
            // the threshold below skips slivers whose direction is only rounding noise.
            const glm::vec3 face = glm::cross(P(b) - P(a), P(c) - P(a));
            // Smooth primitives share normals between facets: only demand the right side.
            if (glm::length(face) > 1e-7f && glm::dot(face, n) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Meshes, CarsFillTheirBodyBoxUpToTheRoof) {
    for (int i = 0; i < kCarModels; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const MeshData m = BuildMesh(static_cast<MeshKind>(static_cast<int>(MeshKind::Car0) + i));
        // The bounds start inside out so that the first vertex replaces both.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) lo = glm::min(lo, P(v)), hi = glm::max(hi, P(v));
        // Mirrors and bumpers may stand a little proud; the body itself spans the box.
        EXPECT_NEAR(lo.x, -0.55f, 0.06f);
        EXPECT_NEAR(hi.x, 0.55f, 0.06f);
        EXPECT_NEAR(lo.z, -0.5f, 0.02f);
        EXPECT_NEAR(hi.z, 0.5f, 0.02f);
        EXPECT_NEAR(lo.y, -0.5f, 0.01f);
        EXPECT_NEAR(hi.y, kCarRoof, 0.01f);
    }
}

TEST(Meshes, AWalkersFrameFollowsHowFarItWentAlongItsHeading) {
    const float ahead[4] = {0, 0, 0, 1};  // facing +z
    // Quaternions are x, y, z, w. A quarter turn about +Y has sin 45° = cos 45° = 0.7071 in y and
    // w.
    const float east[4] = {0, 0.70710678f, 0, 0.70710678f};  // facing +x
    // Ground covered per frame. The cases sit at half steps, so rounding cannot tip them into a
    // neighbouring frame: two strides plus 5.5 steps drop the strides and floor to 5, and -0.5
    // wraps to the last frame.
    const float step = kWalkStride / kWalkFrames;
    const struct {
        float x, z;
        const float* rotation;
        int frame;
    } cases[] = {
        {0, 0.5f * step, ahead, 0},
        {0, 3.5f * step, ahead, 3},
        {25, 3.5f * step, ahead, 3},  // sideways: the same step
        {0, 2 * kWalkStride + 5.5f * step, ahead, 5},
        {0, -0.5f * step, ahead, kWalkFrames - 1},
        {2.5f * step, 40, east, 2},
    };
    for (const auto& c : cases) {
        const float at[3] = {c.x, 0, c.z};
        EXPECT_EQ(PosedKind(MeshKind::Walk0, at, c.rotation), static_cast<MeshKind>(static_cast<int>(MeshKind::Walk0) + c.frame))
            << c.x << ", " << c.z;
    }
    const float at[3] = {0, 0, 1.0f};
    // Person keeps its kind although it has moved along its heading.
    EXPECT_EQ(PosedKind(MeshKind::Person, at, ahead), MeshKind::Person);
    // Infinity has no place within a stride, and converting a non-finite float to int is
    // undefined, so the first frame is expected.
    const float lost[3] = {0, 0, std::numeric_limits<float>::infinity()};
    EXPECT_EQ(PosedKind(MeshKind::Walk0, lost, ahead), MeshKind::Walk0);
}

}  // namespace
}  // namespace tg::desktop
