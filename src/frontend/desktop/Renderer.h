// The 3D view in OpenGL 3.3 core: instanced primitive meshes with diffuse lighting and fog over a
// day or night sky, drawn from a scene snapshot. Shaders keep to what GLSL ES 3.00 also accepts, so
// the same sources compile under `#version 300 es` for a phone build.
#pragma once
#include "frontend/desktop/SceneView.h"

#include <array>
#include <string>
#include <vector>

namespace tg::desktop {

// Pixel rectangle of the drawable, origin at the bottom-left (GL's convention).
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

class Renderer {
   public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Frees the GL objects; call while the context is still current (the destructor does too).
    void Shutdown();
    // Needs a current GL 3.3 core (or GLES 3.0) context. False with the reason when a shader fails.
    bool Init(std::string* error, bool gles = false);
    // Clears the drawable and draws the main camera's view (a plain backdrop without one).
    void DrawMain(const SceneSnapshot& scene, const Viewport& vp);
    // The minimap camera's view inside `vp` (scissored); nothing without a minimap camera.
    void DrawMinimap(const SceneSnapshot& scene, const Viewport& vp);

    struct Stats {
        int drawCalls = 0;
        size_t instancesDrawn = 0;
    };
    const Stats& stats() const { return stats_; }

    // The shader sources as compiled (tests check that they stay inside GLSL ES 3.00).
    static std::string MeshVertexSource(bool gles);
    static std::string MeshFragmentSource(bool gles);
    static std::string SkyVertexSource(bool gles);
    static std::string SkyFragmentSource(bool gles);

   private:
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
        int indexCount = 0;
    };
    void DrawInstances(const SceneSnapshot& scene, const CameraView& cam, float aspect, bool fog, bool transparentPass,
                       bool details);
    void DrawSky(const SceneSnapshot& scene, const CameraView& cam, float aspect);

    bool ready_ = false;
    unsigned meshProgram_ = 0, skyProgram_ = 0, skyVao_ = 0;
    std::array<MeshBuffers, kMeshKinds> meshes_{};
    std::vector<Instance> visible_, far_;
    Stats stats_;
    // Uniform locations of the mesh program.
    int uViewProj_ = -1, uEye_ = -1, uLightDir_ = -1, uLightColor_ = -1, uSkyAmbient_ = -1,
        uGroundAmbient_ = -1, uFogColor_ = -1, uFog_ = -1;
    int uSkyForward_ = -1, uSkyRight_ = -1, uSkyUp_ = -1, uZenith_ = -1, uHorizon_ = -1, uGround_ = -1, uSunDir_ = -1, uNight_ = -1;
};

// The sky's colours (also the fog's) for a sky kind.
struct SkyColors {
    Vec3 zenith, horizon, ground;
};
SkyColors SkyColorsFor(Sky sky);

}  // namespace tg::desktop
