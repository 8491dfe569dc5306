// The meshes MeshRenderer names, built once on the CPU. Every mesh is laid out in the unit box
// [-0.5, 0.5]^3 so that `MeshRenderer::size` is its size in metres:
//   cube      1 x 1 x 1
//   sphere    diameter 1
//   cylinder  diameter 1, height 1 along Y
//   capsule   diameter 1, height 1 along Y (hemispherical ends)
//   plane     1 x 1 in XZ, facing +Y, at y = 0
//   wheel     a tyre on a spoked rim whose axle is X: diameter 1 in YZ, width 1 along X
//   car_N     car N's whole body in the box of its lower body: the greenhouse and the roof rise
//             above y = 0.5 up to kCarRoof (the lower body is 0.56 of the car's height)
//   taxisign  the roof sign
//   building_N  walls with a window grid (material), shop fronts, roof edge and roof furniture
//   road_green, road_red  a road between two junction centres along Z, with its markings, street
//             lamps and traffic lights (showing green or red) standing beside it
//   lanedashes  a dashed centre line; block  a sidewalk slab with kerbs; park  a lawn with paths,
//             benches and a fountain; crown_N  a tree crown; railing  a bridge railing along Z
//   person, person_wave  a figure from the feet to the neck, standing or waving (facing +Z)
//   walker    the same figure walking: the snapshot shows the frame of its cycle (PosedKind)
//   person_down  the figure lying face down along Z, head included
//   head      a head with hair (the face towards +Z)
//   door      a car door hinged at its front edge: the panel runs from z = 0 back to z = -1
//   turntable, showroom_floor, showroom_wall, coin (a cylinder along Y), stagelamp  the showroom
// Triangles wind counter-clockwise seen from outside (in the right-handed sense of the numbers).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tg::desktop {

enum class MeshKind : uint8_t {
    Cube,
    Sphere,
    Cylinder,
    Capsule,
    Plane,
    Wheel,
    Car0,  // ... Car0 + kCarModels - 1
    TaxiSign = Car0 + 10,
    Building0,  // ... Building0 + kBuildingModels - 1
    RoadGreen = Building0 + 4,
    RoadRed,
    LaneDashes,
    Block,
    Park,
    Crown0,  // ... Crown0 + kCrownModels - 1
    Railing = Crown0 + 3,
    Walk0,  // ... Walk0 + kWalkFrames - 1: the frames of the walk cycle
    Person = Walk0 + 8,
    PersonWave,
    PersonDown,
    Head,
    Door,
    Turntable,
    ShowroomFloor,
    ShowroomWall,
    Coin,
    StageLamp,
    BuildingFar,
    CarFar,
    Count
};
inline constexpr int kMeshKinds = static_cast<int>(MeshKind::Count);
inline constexpr int kCarModels = 10;
inline constexpr int kBuildingModels = 4;
inline constexpr int kCrownModels = 3;
inline constexpr int kWalkFrames = 8;
inline constexpr float kWalkStride = 1.5f;  // metres walked in one cycle of the walk

// The roof of a car model, in the unit coordinates of its lower body.
inline constexpr float kCarRoof = -0.5f + 1.0f / 0.56f;

// Unknown names draw as a cube (a visible mistake rather than nothing).
MeshKind MeshKindFromName(std::string_view name);

// What the shader does with a vertex beyond lighting it.
namespace material {
inline constexpr float kPlain = 0;
inline constexpr float kGlass = 1;      // car windows: darker, reflects the sky
inline constexpr float kLamp = 2;       // headlights, lamp heads, lenses: glow at night
inline constexpr float kTailLight = 3;  // red rear lights: glow at night, brighter when braking
inline constexpr float kFacade = 4;     // building walls: window grid from world position
inline constexpr float kShopGlass = 5;  // ground-floor shop windows: warm at night
inline constexpr float kWater = 6;
inline constexpr float kRoadPaint = 7;
}  // namespace material

struct MeshVertex {
    std::array<float, 3> position;  // unit-box coordinates, scaled by the instance's size
    std::array<float, 3> offset;    // metres, added after the scale: fixed-size detail on any size
    std::array<float, 3> normal;
    // rgb, and in a the paint weight: the colour is mix(rgb, instance colour * rgb, a). Painted
    // parts carry their shade in rgb and a = 1; fixed parts (glass, chrome, lamps) a = 0.
    std::array<float, 4> color;
    float material;  // one of `material`
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

MeshData BuildMesh(MeshKind kind);

// Street lamps stand along every road: at unit z = +-kRoadLampZ, kRoadLampSide metres beyond the
// road's edge on the +x side for +z and the -x side for -z, their light kRoadLampHeight metres up
// and kRoadLampReach metres back over the road.
inline constexpr float kRoadLampZ = 0.25f, kRoadLampSide = 1.0f, kRoadLampHeight = 6.0f, kRoadLampReach = 1.6f;

// The kind to draw for an instance at a world pose: a walker shows the frame of its walk cycle
// for how far it has gone along its heading, so its legs keep pace with its speed (and stand
// still when it stops). Other kinds are returned as they are.
MeshKind PosedKind(MeshKind kind, const float position[3], const float rotation[4]);

// Level of detail: what stands in for the kind beyond `distance` metres (`kind` itself when
// nothing does, Count when it is not drawn that far: wheels, people, lane dashes).
struct FarMesh {
    float distance;
    MeshKind mesh;
};
FarMesh FarMeshOf(MeshKind kind);

// What the minimap draws for the kind: from above at that size a plain box reads as well as the
// model and costs a fraction of its vertices. Count: not drawn.
MeshKind MinimapMesh(MeshKind kind);

}  // namespace tg::desktop
