// The 3D view in OpenGL 3.3 core: instanced meshes lit by a sun with a shadow map (soft edges by
// filtered taps), sky light from above and the ground's bounce from below, fog at distance, facades
// and water shaded from world position, night glow of lamps, windows and car lights with their light
// thrown on the ground as decals, and anti-aliasing, all drawn from a scene snapshot. Shaders keep to
// what GLSL ES 3.00 also accepts, so the same sources compile under `#version 300 es` for a phone.
#pragma once
#include "frontend/desktop/SceneView.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg::desktop {

// Pixel rectangle of the drawable, origin at the bottom-left (GL's convention).
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class Quality { Low, Medium, High };
std::optional<Quality> ParseQuality(std::string_view name);  // "low", "medium", "high"
const char* QualityName(Quality q);

enum class AntiAlias { None, Fxaa, Msaa4 };

// What a quality turns on. Low drops what costs most on a software rasteriser.
struct RenderSettings {
    int shadowSize = 0;          // texels per side; 0: no shadow map (soft blobs under the cars)
    float shadowRange = 50;      // metres of ground the shadow map covers, centred ahead of the eye
    int shadowTaps = 1;          // filtered taps per pixel: 1 (a 2x2 blend) or 4 (softer)
    AntiAlias antiAlias = AntiAlias::None;
    bool blobShadows = true;     // soft shade under cars where no shadow map is drawn
    float detailDistance = 1e9f;  // small meshes (everything but boxes and planes) farther are dropped
    static RenderSettings For(Quality q);
};

// Picks the quality from the measured cost of the first frames that show a city: steps down when
// drawing the view takes so long the game could not stay smooth, up when there is time to spare.
class QualityPicker {
   public:
    explicit QualityPicker(Quality start = Quality::Medium) : quality_(start) {}
    // One finished frame's drawing time; true once the pick is made (then `quality()` holds).
    bool Add(double seconds);
    bool decided() const { return decided_; }
    Quality quality() const { return quality_; }
    static constexpr int kWarmUp = 5;     // llvmpipe compiles shaders in the first frames
    static constexpr int kSamples = 15;
    static constexpr double kSlow = 0.011;  // s: above this the view alone keeps a frame from 60 Hz with the game
    // s: below this the higher quality fits (high draws about five times as long as medium)
    static constexpr double kFast = 0.002;

   private:
    Quality quality_;
    std::vector<double> samples_;
    int seen_ = 0;
    bool decided_ = false;
};

// One decal of light on the ground, as the decal shader reads it.
struct GroundLight {
    float centre[3];  // on the ground
    float kind;       // LightSpot::Kind
    float axis[2];    // xz direction the decal's length runs along (unit)
    float size[2];    // length along the axis, width across, metres
    float color[4];
};
static_assert(sizeof(GroundLight) == 48);
// Light a mesh kind throws on the ground at night, in its unit-box coordinates.
struct LightSpot {
    enum Kind : uint8_t { HeadlightBeam, TailGlow, LampPool };
    std::array<float, 3> at;   // where the light is
    std::array<float, 2> dir;  // xz direction a beam points to; unused for pools
    Kind kind;
    float groundY;                // the ground under it (unit-box y)
    std::array<float, 3> offset;  // metres added after the scale (lamps stand a fixed way out)
};
const std::vector<LightSpot>& GroundLightSpots(MeshKind kind);
using LightSpotsFor = const std::vector<LightSpot>& (*)(MeshKind);
// The ground lights of the visible instances that declare spots, at most `limit` (nearest first).
void GatherGroundLights(const std::array<std::vector<Instance>, kMeshKinds>& visible, LightSpotsFor spots, const Vec3& eye,
                        size_t limit, std::vector<GroundLight>& out);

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
    // Links every shader variant now (the others are linked when first drawn with): false with the
    // reason of the first that fails. For tests.
    bool LinkEveryVariant(std::string* error);
    // Clears the drawable and draws the main camera's view (a plain backdrop without one).
    void DrawMain(const SceneSnapshot& scene, const Viewport& vp);
    // The minimap camera's view inside `vp` (scissored); nothing without a minimap camera.
    void DrawMinimap(const SceneSnapshot& scene, const Viewport& vp);

    void SetQuality(Quality q);
    // Starts at medium and measures the first city frames to pick (each finished, a few ms lost once).
    void PickQualityAutomatically();
    Quality quality() const { return quality_; }
    // Fine control for the benchmark (one technique at a time).
    void SetSettings(const RenderSettings& s) { settings_ = s; }
    const RenderSettings& settings() const { return settings_; }

    struct Stats {
        int drawCalls = 0;
        size_t instancesDrawn = 0;
        size_t triangles = 0;  // in the main view and the minimap
        size_t shadowCasters = 0;
        size_t groundLights = 0;
    };
    const Stats& stats() const { return stats_; }

    // The shader sources as compiled (tests check that they stay inside GLSL ES 3.00).
    // Mesh program variants: day or night x surface pattern (plain, facade, water) x shadow filter
    // (none, 1, 4 taps).
    static constexpr int kPatternClasses = 3;
    static constexpr int kVariants = 2 * kPatternClasses * 3;
    static std::string MeshVertexSource(bool gles, int variant = 0);
    static std::string MeshFragmentSource(bool gles, int variant = 0);
    // Sky variants: day or night x the sun's (moon's) disc in view or not.
    static constexpr int kSkyVariants = 4;
    static constexpr int kSkyColumns = 16, kSkyRows = 24;  // the grid that carries the sky's gradient
    static std::string SkyVertexSource(bool gles, int variant = 0);
    static std::string SkyFragmentSource(bool gles, int variant = 0);

   private:
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
        int indexCount = 0;
    };
    struct Target {  // an offscreen colour + depth target of one size
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    };
    struct MeshProgram {
        unsigned id = 0;
        int viewProj = -1, eye = -1, lightDir = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1, fogColor = -1, fog = -1,
            shadowMatrix = -1, shadowMap = -1, shadowTexel = -1, night = -1, time = -1, skyZenith = -1, skyHorizon = -1;
        bool failed = false;  // tried once and refused: not tried again
    };
    void CullAll(const SceneSnapshot& scene, const CameraView& cam, float aspect, bool transparent, bool details);
    void DrawVisible(const SceneSnapshot& scene, const CameraView& cam, const glm::mat4& vp, bool fog, bool shadows);
    bool DrawShadowMap(const SceneSnapshot& scene, const CameraView& cam);
    void DrawGroundLights(const SceneSnapshot& scene, const CameraView& cam);
    void DrawBlobShadows(const SceneSnapshot& scene);
    void DrawSky(const SceneSnapshot& scene, const CameraView& cam, float aspect);
    void SetMeshUniforms(const MeshProgram& m, const SceneSnapshot& scene, const CameraView& cam, const glm::mat4& vp, bool fog,
                         bool shadows);
    bool EnsureTarget(Target& t, int width, int height, int samples, bool colorTexture);
    void FreeTarget(Target& t);
    bool EnsureShadowMap(int size);

    bool ready_ = false;
    bool gles_ = false;
    Quality quality_ = Quality::Medium;
    RenderSettings settings_ = RenderSettings::For(Quality::Medium);
    std::optional<QualityPicker> picker_;
    std::array<MeshProgram, kVariants> programs_{};
    struct SkyProgram {
        unsigned id = 0;
        int forward = -1, right = -1, up = -1, zenith = -1, horizon = -1, ground = -1, sunDir = -1;
        bool failed = false;
    };
    // The program of a variant, linked on first use; null when it does not compile.
    const struct MeshProgram* MeshProgramFor(int variant, std::string* error);
    const SkyProgram* SkyProgramFor(int variant, std::string* error);
    std::array<SkyProgram, kSkyVariants> skyPrograms_{};
    unsigned shadowProgram_ = 0, decalProgram_ = 0, fxaaProgram_ = 0;
    unsigned emptyVao_ = 0, decalVao_ = 0, decalBuffer_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Target scene_, resolve_;
    std::array<MeshBuffers, kMeshKinds> meshes_{};
    std::array<int, kMeshKinds> kindClass_{};  // the program class a kind's mesh needs at least
    std::array<std::array<std::vector<Instance>, kPatternClasses>, kMeshKinds> visible_;  // by kind and pattern
    std::vector<Instance> culled_;
    std::array<std::vector<Instance>, kMeshKinds> lightSources_;
    std::vector<Instance> casters_;
    std::vector<GroundLight> groundLights_, blobs_;
    glm::mat4 shadowMatrix_{1.0f};  // world to shadow-map texture coordinates and depth
    Stats stats_;
    int uShadowViewProj_ = -1;
    int uDecalViewProj_ = -1;
    int uFxaaImage_ = -1, uFxaaTexel_ = -1;
};

// The sky's colours (also the fog's) for a sky kind.
struct SkyColors {
    Vec3 zenith, horizon, ground;
};
SkyColors SkyColorsFor(Sky sky);

}  // namespace tg::desktop
