/*
 * Turns mesh names into MeshKind values and kinds into vertex and index data. The simple shapes
 * are built here through Builder and fit a unit box centred on the origin; the other models come
 * from the models namespace. The remaining functions take a kind and pick the one to use in its
 * place: a walk frame from a pose, a substitute for far use, or a plain shape for the minimap.
 * Cars, buildings, crowns and walk frames are handled by arithmetic on enum values, so each of
 * those runs must stay consecutive in MeshKind. No state is kept between calls.
 */
#include "frontend/desktop/Meshes.h"

#include "frontend/desktop/models/Models.h"

#include <cmath>
#include <algorithm>
#include <charconv>
#include <numbers>

namespace tg::desktop {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects one mesh. Vertex returns the index that Tri and Quad expect, so vertices must be added
// before the triangles that use them.
struct Builder {
    MeshData m;
    uint16_t Vertex(float x, float y, float z, float nx, float ny, float nz, float shade = 1.0f) {
        // Callers may pass normals of any length, as Capsule does; a zero normal stays zero
        // instead of dividing by zero.
        float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len > 0) nx /= len, ny /= len, nz /= len;
        m.vertices.push_back({{x, y, z}, {0, 0, 0}, {nx, ny, nz}, {shade, shade, shade, 1}, material::kPlain});
        // Indices are 16 bits wide, so one mesh can address at most 65536 vertices; beyond that
        // the cast wraps and triangles would join the wrong points.
        return static_cast<uint16_t>(m.vertices.size() - 1);
    }
    void Tri(uint16_t a, uint16_t b, uint16_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    // Splits along the a-c diagonal; both triangles keep the winding of the four corners.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {  // a b c d counter-clockwise
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

MeshData Cube() {
    Builder b;
    // Per face: normal, and two in-plane axes u, v with u x v = normal.
    const float faces[6][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
        {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, 0, 1, 0, 1, 0, 0},
    };
    // Every face gets four vertices of its own, 24 in all, because a corner shared between faces
    // could hold only one normal and the edges would shade as if rounded. For the +X face, corner
    // (-1, -1) becomes (0.5, -0.5, -0.5).
    for (auto& f : faces) {
        const float* n = f;
        const float* u = f + 3;
        const float* v = f + 6;
        uint16_t idx[4];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            float cu = corners[i][0] * 0.5f, cv = corners[i][1] * 0.5f;
            idx[i] = b.Vertex(n[0] * 0.5f + u[0] * cu + v[0] * cv, n[1] * 0.5f + u[1] * cu + v[1] * cv,
                              n[2] * 0.5f + u[2] * cu + v[2] * cv, n[0], n[1], n[2]);
        }
        // The corners run counter-clockwise in (u, v), and u x v is the normal, so the front side
        // faces outward. Swapping u and v in a table row would turn that face inside out.
        b.Quad(idx[0], idx[1], idx[2], idx[3]);
    }
    return b.m;
}

// A surface of revolution about Y from a profile of (radius, y, normal radius, normal y) rings.
void Revolve(Builder& b, const std::vector<std::array<float, 4>>& profile, int slices) {
    // Taken before any ring is added, so the indices stay right when the builder already holds
    // vertices.
    uint16_t base = static_cast<uint16_t>(b.m.vertices.size());
    for (const auto& p : profile) {
        // Runs to slices inclusive: the last vertex of a ring repeats the position of the first,
        // so the quads below can use s + 1 without wrapping round.
        for (int s = 0; s <= slices; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
            float c = std::cos(a), sn = std::sin(a);
            b.Vertex(p[0] * c, p[1], p[0] * sn, p[2] * c, p[3], p[2] * sn);
        }
    }
    const int ring = slices + 1;
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < slices; ++s) {
            // Rings lie one after another, each slices + 1 long. With 12 slices, ring 2 and step 3
            // give base + 2 * 13 + 3 = base + 29.
            auto at = [&](size_t rr, int ss) { return static_cast<uint16_t>(base + rr * static_cast<size_t>(ring) + static_cast<size_t>(ss)); };
            // Rings go from bottom to top; angle grows from +X towards +Z, which is clockwise seen
            // from above, so the outward winding is (r,s) (r,s+1) (r+1,s+1) reversed.
            b.Quad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
        }
    }
}

MeshData Sphere() {
    Builder b;
    std::vector<std::array<float, 4>> profile;
    const int stacks = 8;
    // Nine rings from the south pole to the north. The two pole rings shrink to practically a
    // point, so one triangle of each quad there has no area, while the normals still point
    // straight down or up.
    for (int i = 0; i <= stacks; ++i) {
        float phi = -kPi / 2 + kPi * static_cast<float>(i) / stacks;
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    Revolve(b, profile, 12);
    return b.m;
}

MeshData Capsule() {
    Builder b;
    std::vector<std::array<float, 4>> profile;
    const int capStacks = 4;
    // Bottom cap, then top cap: each end is a half ellipsoid 0.25 tall, the middle 0.5 tall.
    for (int i = 0; i <= capStacks; ++i) {
        float phi = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / capStacks;
        // Squashing the cap to half height tilts its normals towards the axis, hence the doubled y
        // part; Vertex brings them back to unit length. At phi = -45 degrees the ring has radius
        // 0.354 and y = -0.427, and the normal (0.707, -1.414) becomes (0.447, -0.894).
        profile.push_back({0.5f * std::cos(phi), -0.25f + 0.25f * std::sin(phi), std::cos(phi), std::sin(phi) * 2});
    }
    // Starts at phi = 0 again, not one step on: the bottom cap's last ring at y = -0.25 and this
    // first one at y = 0.25 both have radius 0.5, and Revolve joins them into the straight middle.
    for (int i = 0; i <= capStacks; ++i) {
        float phi = (kPi / 2) * static_cast<float>(i) / capStacks;
        profile.push_back({0.5f * std::cos(phi), 0.25f + 0.25f * std::sin(phi), std::cos(phi), std::sin(phi) * 2});
    }
    Revolve(b, profile, 12);
    return b.m;
}

// A closed cylinder along Y; `capShade` darkens the two ends (a wheel's hubs).
MeshData Cylinder(int slices, float capShade) {
    Builder b;
    Revolve(b, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, slices);
    // The ends need their own vertices, since those of the side carry normals that point outward,
    // not along Y.
    for (int end = 0; end < 2; ++end) {
        float y = end ? 0.5f : -0.5f;
        float ny = end ? 1.0f : -1.0f;
        uint16_t centre = b.Vertex(0, y, 0, 0, ny, 0, capShade);
        uint16_t first = static_cast<uint16_t>(b.m.vertices.size());
        for (int s = 0; s <= slices; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
            // The inner ring of the hub is darker still: reads as a rim at a distance.
            b.Vertex(0.5f * std::cos(a), y, 0.5f * std::sin(a), 0, ny, 0, capShade);
        }
        for (int s = 0; s < slices; ++s) {
            auto i0 = static_cast<uint16_t>(first + s), i1 = static_cast<uint16_t>(first + s + 1);
            // Growing angle is clockwise seen from above, so the top takes the rim points in
            // reverse order to face up and the bottom takes them as they come to face down.
            if (end) b.Tri(centre, i1, i0);
            else b.Tri(centre, i0, i1);
        }
    }
    return b.m;
}

MeshData Plane() {
    Builder b;
    uint16_t a = b.Vertex(-0.5f, 0, -0.5f, 0, 1, 0), c = b.Vertex(0.5f, 0, -0.5f, 0, 1, 0);
    uint16_t d = b.Vertex(0.5f, 0, 0.5f, 0, 1, 0), e = b.Vertex(-0.5f, 0, 0.5f, 0, 1, 0);
    // The order a, e, d, c makes the front side face +Y, matching the normals; a, c, d, e would
    // face down.
    b.Quad(a, e, d, c);
    return b.m;
}

// Also right for kinds before the family, where k is negative.
bool InFamily(MeshKind kind, MeshKind first, int count) {
    const int k = static_cast<int>(kind) - static_cast<int>(first);
    return k >= 0 && k < count;
}

}  // namespace

// Names are matched exactly, case included. An unknown name is not reported: it gives a cube.
MeshKind MeshKindFromName(std::string_view name) {
    if (name == "sphere") return MeshKind::Sphere;
    if (name == "cylinder") return MeshKind::Cylinder;
    if (name == "capsule") return MeshKind::Capsule;
    if (name == "plane" || name == "quad") return MeshKind::Plane;
    if (name == "wheel") return MeshKind::Wheel;
    if (name == "taxisign") return MeshKind::TaxiSign;
    if (name == "road_green") return MeshKind::RoadGreen;
    if (name == "road_red") return MeshKind::RoadRed;
    if (name == "lanedashes") return MeshKind::LaneDashes;
    if (name == "block") return MeshKind::Block;
    if (name == "park") return MeshKind::Park;
    if (name == "railing") return MeshKind::Railing;
    // Always the first walk frame; PosedKind picks the actual one from the walker's pose.
    if (name == "walker") return MeshKind::Walk0;
    if (name == "person") return MeshKind::Person;
    if (name == "person_wave") return MeshKind::PersonWave;
    if (name == "person_down") return MeshKind::PersonDown;
    if (name == "head") return MeshKind::Head;
    if (name == "door") return MeshKind::Door;
    if (name == "turntable") return MeshKind::Turntable;
    if (name == "showroom_floor") return MeshKind::ShowroomFloor;
    if (name == "showroom_wall") return MeshKind::ShowroomWall;
    if (name == "coin") return MeshKind::Coin;
    if (name == "stagelamp") return MeshKind::StageLamp;
    // Numbered families: "car_3", "building_1", "crown_2".
    const struct {
        std::string_view prefix;
        MeshKind first;
        int count;
    } families[] = {{"car_", MeshKind::Car0, kCarModels}, {"building_", MeshKind::Building0, kBuildingModels}, {"crown_", MeshKind::Crown0, kCrownModels}};
    for (const auto& f : families) {
        if (!name.starts_with(f.prefix)) continue;
        int n = -1;
        const auto tail = name.substr(f.prefix.size());
        auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), n);
        // The whole tail must be a number within the family: "car_", "car_3x" and "car_-1" all
        // fail here and end up as a cube.
        if (ec == std::errc() && end == tail.data() + tail.size() && n >= 0 && n < f.count)
            return static_cast<MeshKind>(static_cast<int>(f.first) + n);
    }
    return MeshKind::Cube;
}

// Kinds that belong to a numbered family have no case of their own and fall through to the range
// checks below. Whatever matches neither, Count included, becomes a cube, so a caller that gets
// Count from FarMeshOf or MinimapMesh must test for it before building.
MeshData BuildMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Cube: return Cube();
        case MeshKind::Sphere: return Sphere();
        case MeshKind::Cylinder: return Cylinder(14, 1.0f);
        case MeshKind::Capsule: return Capsule();
        case MeshKind::Plane: return Plane();
        case MeshKind::Wheel: return models::Wheel();
        case MeshKind::TaxiSign: return models::TaxiSign();
        case MeshKind::RoadGreen: return models::RoadModel(true);
        case MeshKind::RoadRed: return models::RoadModel(false);
        case MeshKind::LaneDashes: return models::LaneDashesModel();
        case MeshKind::Block: return models::BlockModel();
        case MeshKind::Park: return models::ParkModel();
        case MeshKind::Railing: return models::RailingModel();
        case MeshKind::Person: return models::PersonModel(models::kPersonStand);
        case MeshKind::PersonWave: return models::PersonModel(models::kPersonWave);
        case MeshKind::PersonDown: return models::PersonModel(models::kPersonDown);
        case MeshKind::Head: return models::HeadModel();
        case MeshKind::Door: return models::DoorModel();
        case MeshKind::Turntable: return models::TurntableModel();
        case MeshKind::ShowroomFloor: return models::ShowroomFloorModel();
        case MeshKind::ShowroomWall: return models::ShowroomWallModel();
        case MeshKind::Coin: return models::CoinModel();
        case MeshKind::StageLamp: return models::StageLampModel();
        case MeshKind::BuildingFar: return models::BuildingFarModel();
        case MeshKind::CarFar: return models::CarFarModel();
        case MeshKind::Count: break;
        default: break;
    }
    const int k = static_cast<int>(kind);
    if (InFamily(kind, MeshKind::Car0, kCarModels)) return models::Car(k - static_cast<int>(MeshKind::Car0));
    if (InFamily(kind, MeshKind::Building0, kBuildingModels)) return models::BuildingModel(k - static_cast<int>(MeshKind::Building0));
    if (InFamily(kind, MeshKind::Crown0, kCrownModels)) return models::CrownModel(k - static_cast<int>(MeshKind::Crown0));
    // The frame number goes into the same parameter as the standing, waving and down poses above.
    if (InFamily(kind, MeshKind::Walk0, kWalkFrames)) return models::PersonModel(k - static_cast<int>(MeshKind::Walk0));
    return Cube();
}

// Derives the walk frame from the pose alone, so no clock or per-walker state is needed and a
// walker that stops keeps its frame. Turning on the spot can change the frame too, because the
// heading enters the sum.
MeshKind PosedKind(MeshKind kind, const float position[3], const float rotation[4]) {
    if (kind != MeshKind::Walk0) return kind;
    const float x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
    // The x and z parts of the +Z axis turned by the quaternion (x, y, z, w); the formula holds
    // only for a unit quaternion.
    const float fx = 2 * (x * z + w * y), fz = 1 - 2 * (x * x + y * y);
    const float along = (position[0] * fx + position[2] * fz) / kWalkStride;
    // Converting a NaN to int below would be undefined, so a broken pose gets the first frame.
    if (!std::isfinite(along)) return kind;
    // Subtracting the floor keeps the phase from going negative: 2.6 strides give 0.6, and -0.25
    // gives 0.75.
    const float phase = along - std::floor(along);
    // For a tiny negative value such as -1e-9 the phase rounds up to exactly 1, which without the
    // clamp would select the kind after the last walk frame.
    const int frame = std::clamp(static_cast<int>(phase * kWalkFrames), 0, kWalkFrames - 1);
    return static_cast<MeshKind>(static_cast<int>(MeshKind::Walk0) + frame);
}

// Count here means there is no substitute mesh. Families are tested first because their members
// are not listed as cases.
FarMesh FarMeshOf(MeshKind kind) {
    if (InFamily(kind, MeshKind::Building0, kBuildingModels)) return {70, MeshKind::BuildingFar};
    if (InFamily(kind, MeshKind::Car0, kCarModels)) return {40, MeshKind::CarFar};
    if (InFamily(kind, MeshKind::Walk0, kWalkFrames)) return {50, MeshKind::Count};
    switch (kind) {
        case MeshKind::Wheel:
        case MeshKind::LaneDashes:
        case MeshKind::Head:
        case MeshKind::Person:
        case MeshKind::PersonWave:
        case MeshKind::TaxiSign: return {50, MeshKind::Count};
        case MeshKind::RoadGreen:
        case MeshKind::RoadRed:
        case MeshKind::Block:
        case MeshKind::Park: return {80, MeshKind::Cube};
        // The substitute is the kind itself, so these, PersonDown and the crowns among them, keep
        // their full mesh.
        default: return {1e9f, kind};
    }
}

// Reduces kinds to a plane or a cube; Count marks those with no minimap shape, such as people,
// wheels and crowns. A newly added kind gets Count until it is listed here.
MeshKind MinimapMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Plane: return MeshKind::Plane;
        case MeshKind::Cube:
        case MeshKind::RoadGreen:
        case MeshKind::RoadRed:
        case MeshKind::Block:
        case MeshKind::Park: return MeshKind::Cube;
        default:
            if (InFamily(kind, MeshKind::Car0, kCarModels) || InFamily(kind, MeshKind::Building0, kBuildingModels)) return MeshKind::Cube;
            return MeshKind::Count;
    }
}

}  // namespace tg::desktop
