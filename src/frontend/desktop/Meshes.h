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
    Count
};
inline constexpr int kMeshKinds = static_cast<int>(MeshKind::Count);
inline constexpr int kCarModels = 10;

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

// Whether the minimap draws the kind (what reads from above at that size).
bool DrawnOnMinimap(MeshKind kind);

}  // namespace tg::desktop
