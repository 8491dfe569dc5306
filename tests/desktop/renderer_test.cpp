// The renderer's decisions that need no GL: the quality pick and where light falls at night.
#include "frontend/desktop/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tg::desktop {
namespace {

TEST(QualityPicker, StepsFromTheMeasuredFramesAfterTheWarmUp) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Quality start;
        double warmUp;  // each warm-up frame's time
        double frame;   // every later frame's time
        Quality want;
    } cases[] = {
        {"slow machine", Quality::Medium, 0.02, 0.020, Quality::Low},
        {"fast machine", Quality::Medium, 0.001, 0.001, Quality::High},
        {"in between", Quality::Medium, 0.006, 0.006, Quality::Medium},
        {"a little slower than fast stays", Quality::Medium, 0.003, 0.003, Quality::Medium},
        {"slow from high: one step", Quality::High, 0.02, 0.030, Quality::Medium},
        {"fast from low: one step", Quality::Low, 0.001, 0.001, Quality::Medium},
        {"shader compiles in the warm-up do not count", Quality::Medium, 1.0, 0.001, Quality::High},
        {"already low stays low", Quality::Low, 0.05, 0.05, Quality::Low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QualityPicker p(c.start);
        int frames = 0;
        for (; frames < QualityPicker::kWarmUp; ++frames) EXPECT_FALSE(p.Add(c.warmUp));
        // A broken clock reading is skipped, not counted.
        EXPECT_FALSE(p.Add(nan));
        ++frames;
        while (!p.Add(c.frame)) ASSERT_LT(++frames, 100);
        EXPECT_TRUE(p.decided());
        EXPECT_EQ(p.quality(), c.want);
        // Decided once: later frames change nothing.
        p.Add(c.frame > 0.01 ? 0.001 : 0.05);
        EXPECT_EQ(p.quality(), c.want);
    }
}

TEST(Quality, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) EXPECT_EQ(ParseQuality(QualityName(q)), q);
    EXPECT_FALSE(ParseQuality("ultra"));
    EXPECT_FALSE(ParseQuality(""));
    const RenderSettings low = RenderSettings::For(Quality::Low);
    EXPECT_EQ(low.shadowSize, 0);
    EXPECT_EQ(low.antiAlias, AntiAlias::None);
}

// A car-like kind: a headlight at its front pointing ahead, a tail glow at its back; a lamp kind.
const std::vector<LightSpot>& FixtureSpots(MeshKind kind) {
    static const std::vector<LightSpot> car{{{0.0f, 0.0f, 0.5f}, {0.0f, 1.0f}, LightSpot::HeadlightBeam, -0.5f, {0, 0, 0}},
                                            {{0.0f, 0.0f, -0.5f}, {0.0f, -1.0f}, LightSpot::TailGlow, -0.5f, {0, 0, 0}}};
    static const std::vector<LightSpot> lamp{{{0.0f, 0.5f, 0.0f}, {0.0f, 0.0f}, LightSpot::LampPool, -0.5f, {0, 0, 0}}};
    static const std::vector<LightSpot> none;
    return kind == MeshKind::Capsule ? car : kind == MeshKind::Cylinder ? lamp : none;
}

Instance At(float x, float y, float z, float yawDeg, float length) {
    Instance in{};
    in.position[0] = x, in.position[1] = y, in.position[2] = z;
    const float half = yawDeg * 3.14159265f / 360.0f;
    in.rotation[1] = std::sin(half), in.rotation[3] = std::cos(half);  // about +Y
    in.scale[0] = 2, in.scale[1] = 1.4f, in.scale[2] = length;
    in.color[3] = 1;
    return in;
}

TEST(GroundLights, FollowEachInstancesPoseOntoTheGroundUnderIt) {
    std::array<std::vector<Instance>, kMeshKinds> visible;
    // A car 4 m long facing +X (yaw 90) standing on a bridge at y 5 (its box's bottom at 4.3).
    visible[static_cast<size_t>(MeshKind::Capsule)].push_back(At(10, 5, 20, 90, 4));
    visible[static_cast<size_t>(MeshKind::Cube)].push_back(At(0, 0, 0, 0, 1));  // no spots
    std::vector<GroundLight> out;
    GatherGroundLights(visible, &FixtureSpots, Vec3(0), 100, out);
    ASSERT_EQ(out.size(), 2u);
    const GroundLight& beam = out[0];
    EXPECT_EQ(beam.kind, static_cast<float>(LightSpot::HeadlightBeam));
    // The beam runs ahead of the front (x 12) along +X, starting there.
    EXPECT_NEAR(beam.axis[0], 1, 1e-4);
    EXPECT_NEAR(beam.axis[1], 0, 1e-4);
    EXPECT_NEAR(beam.centre[0] - beam.size[0] * 0.5f, 12, 1e-3);
    EXPECT_NEAR(beam.centre[2], 20, 1e-3);
    EXPECT_NEAR(beam.centre[1], 4.3f, 0.05f);
    const GroundLight& tail = out[1];
    EXPECT_LT(tail.centre[0], 8.0f);
    EXPECT_NEAR(tail.axis[0], -1, 1e-4);
}

TEST(GroundLights, EveryCarModelThrowsABeamAheadAndAGlowBehind) {
    for (int c = 0; c < kCarModels; ++c) {
        const auto& spots = GroundLightSpots(static_cast<MeshKind>(static_cast<int>(MeshKind::Car0) + c));
        ASSERT_EQ(spots.size(), 2u) << "car " << c;
        EXPECT_GT(spots[0].at[2] * spots[0].dir[1], 0.0f);
        EXPECT_LT(spots[0].groundY, -0.5f);  // on the road, below the body's box
    }
    EXPECT_TRUE(GroundLightSpots(MeshKind::Cube).empty());
    // Roads carry their street lamps: a pool each, on the road's top.
    for (MeshKind road : {MeshKind::RoadGreen, MeshKind::RoadRed}) {
        const auto& lamps = GroundLightSpots(road);
        ASSERT_EQ(lamps.size(), 2u);
        for (const LightSpot& l : lamps) EXPECT_EQ(l.kind, LightSpot::LampPool);
    }
}

TEST(GroundLights, KeepTheNearestWhenThereAreTooMany) {
    std::array<std::vector<Instance>, kMeshKinds> visible;
    auto& lamps = visible[static_cast<size_t>(MeshKind::Cylinder)];
    for (int i = 9; i >= 0; --i) lamps.push_back(At(static_cast<float>(i) * 30.0f, 3, 0, 0, 1));
    std::vector<GroundLight> out;
    GatherGroundLights(visible, &FixtureSpots, Vec3(0), 3, out);
    ASSERT_EQ(out.size(), 3u);
    for (const GroundLight& g : out) EXPECT_LE(g.centre[0], 60.5f);
    GatherGroundLights(visible, &FixtureSpots, Vec3(0), 0, out);
    EXPECT_TRUE(out.empty());
    GatherGroundLights(visible, nullptr, Vec3(0), 10, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace tg::desktop
