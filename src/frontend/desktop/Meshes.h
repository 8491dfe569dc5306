// The primitive meshes MeshRenderer names, built on the CPU. Every mesh fits the unit box
// [-0.5, 0.5]^3 so that `MeshRenderer::size` is its size in metres:
//   cube      1 x 1 x 1
//   sphere    diameter 1
//   cylinder  diameter 1, height 1 along Y
//   capsule   diameter 1, height 1 along Y (hemispherical ends)
//   plane     1 x 1 in XZ, facing +Y, at y = 0
//   wheel     a cylinder whose axle is X: diameter 1 in YZ, width 1 along X, with a darker hub
// Triangles wind counter-clockwise seen from outside (in the right-handed sense of the numbers).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tg::desktop {

enum class MeshKind : uint8_t { Cube, Sphere, Cylinder, Capsule, Plane, Wheel };
inline constexpr int kMeshKinds = 6;

// Unknown names draw as a cube (a visible mistake rather than nothing).
MeshKind MeshKindFromName(std::string_view name);

struct MeshVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    float shade;  // 1 for the body, lower for details such as a wheel's hub
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

MeshData BuildMesh(MeshKind kind);

}  // namespace tg::desktop
