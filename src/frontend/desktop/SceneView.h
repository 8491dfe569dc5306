// What one frame of the 3D view shows, gathered from the world without touching GL: the instances
// of every active mesh, the cameras that draw the main view and the minimap, the light and the sky.
// The renderer turns it into draw calls; tests and the benchmark read it directly.
#pragma once
#include "frontend/desktop/Meshes.h"
#include "platform/engine/Math.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <optional>
#include <vector>

namespace tg {
class World;
class Camera;
}

namespace tg::desktop {

// Whole-surface patterns a material asks for by its texture name.
enum class Pattern : uint8_t { None = 0, Ripples = 1, Facade = 2, Water = 3 };

// One mesh instance as the vertex shader reads it: 5 x vec4.
struct Instance {
    float position[3];
    float emissive;  // 1: drawn unlit
    float rotation[4];  // quaternion x, y, z, w
    float scale[3];     // world size of the unit mesh, metres
    float tiling;       // repeats of the material's pattern across a face (its texture scale's x); 0: plain
    float color[4];
    float pattern = 0;  // a Pattern
    float braking = 0;  // 1 while the car it belongs to brakes (brake lights bright)
    float patternScale = 0;  // facade: floor height in metres (0: 3 m)
    float spare = 0;
};
static_assert(sizeof(Instance) == 80);

struct CameraView {
    Vec3 eye{0, 0, 0};
    Quat rotation = QuatIdentity();
    float fieldOfView = 60;  // degrees, vertical
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 50;  // half the view's height, metres
};

enum class Sky { Day, Night };

struct SceneSnapshot {
    std::array<std::vector<Instance>, kMeshKinds> opaque;
    std::array<std::vector<Instance>, kMeshKinds> transparent;  // colour alpha below 1
    std::optional<CameraView> main;     // the highest-depth active non-minimap camera
    std::optional<CameraView> minimap;  // the highest-depth active minimap camera
    Vec3 lightDirection{-0.35f, -0.85f, 0.4f};  // where the light travels (normalised)
    Color lightColor{1.0f, 0.96f, 0.9f, 1.0f};
    float lightIntensity = 1.0f;
    Sky sky = Sky::Day;
    double time = 0;  // scaled game time, s (water waves, particles)
    size_t instanceCount() const;
};

enum class SkyChoice { Auto, Day, Night };

// A camera component's view as it stands now.
CameraView ViewOf(const Camera& camera);

// Walks the active hierarchy once. `Auto` follows, in a level, the sky the player picked in the menu
// (keys::SkyChoice); otherwise it picks the night sky when the scene's directional light is dim
// (intensity below 0.5), as a night level sets it.
void Snapshot(World& world, SceneSnapshot& out, SkyChoice sky = SkyChoice::Auto);

// View and projection matrices for GL clip space. The world is left-handed (x right, y up, z
// forward) and GL's eye space right-handed, so the view matrix mirrors z: front faces wind
// clockwise on screen.
glm::mat4 ViewMatrix(const CameraView& c);
glm::mat4 ProjectionMatrix(const CameraView& c, float aspect);

// The six planes of a view-projection matrix, for sphere culling.
struct Frustum {
    std::array<glm::vec4, 6> planes;
    explicit Frustum(const glm::mat4& viewProjection);
    bool SphereVisible(const glm::vec3& centre, float radius) const;
};

// Copies the instances that can be seen, farther than `maxDistance` from `eye` dropped.
void Cull(const std::vector<Instance>& in, const Frustum& f, const glm::vec3& eye, float maxDistance,
          std::vector<Instance>& out);

}  // namespace tg::desktop
