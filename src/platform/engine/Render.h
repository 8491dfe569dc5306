// What the renderer draws: primitive meshes with their materials, cameras, lights and particles.
#pragma once
#include "platform/engine/Component.h"

#include <map>
#include <string>
#include <vector>

namespace tg {

// A material's state as shaders read it: named colours ("_Color", "_TintColor", "_RimColor") and
// the main texture's name, scale (repeat count) and offset. The desktop draws "_Color" as the
// surface colour and a named main texture as a procedural pattern repeated by the scale.
struct Material {
    std::string name = "Default";
    std::map<std::string, Color, std::less<>> colors;
    std::string mainTexture;           // "" plain; "checker", "ripples", "dots": patterns the desktop knows
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};

    void SetColor(std::string_view property, const Color& c) { colors[std::string(property)] = c; }
    bool HasColor(std::string_view property) const { return colors.find(property) != colors.end(); }
    // The colour under `property`, or `fallback` when the material has none.
    Color GetColor(std::string_view property, const Color& fallback = Color{1, 1, 1, 1}) const {
        auto it = colors.find(property);
        return it == colors.end() ? fallback : it->second;
    }
};

class MeshRenderer : public Component {
    TG_COMPONENT(MeshRenderer)
    static void Describe(ClassBuilder<MeshRenderer>& c);
    // "cube", "sphere", "cylinder", "capsule", "plane", "wheel".
    std::string mesh = "cube";
    // The colour set in the scene; a material's "_Color" overrides it once set.
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    bool emissive = false;  // drawn unlit (lamps, markers)
    Vec3 size{1, 1, 1};     // mesh size before the object's scale, metres
    // Materials of the mesh. None: the mesh is drawn in `color` and has nothing to tint.
    std::vector<Material> materials;

    // The first material, made when the renderer has none yet (as the engine instantiates a
    // renderer's own material on first access).
    Material& material();
    // The surface colour drawn: the first material's "_Color", else `color`.
    Color MainColor() const;
};

// A mesh deformed by bones and blend shapes. The model keeps what the game reads (its mesh's blend
// shape names and their weights); it draws as its primitive mesh.
struct SharedMesh {
    std::string name;
    std::vector<std::string> blendShapeNames;
    int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
    const std::string& GetBlendShapeName(int index) const;  // "" when out of range
};

class SkinnedMeshRenderer : public MeshRenderer {
    TG_COMPONENT(SkinnedMeshRenderer)
    static void Describe(ClassBuilder<SkinnedMeshRenderer>& c);
    SharedMesh sharedMesh;
    std::vector<float> blendShapeWeights;  // 0..100 each, by blend shape index
    // Out-of-range indices are ignored / read as 0.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
};

class Camera : public Component {
    TG_COMPONENT(Camera)
    static void Describe(ClassBuilder<Camera>& c) {
        c.Field("fieldOfView", &Camera::fieldOfView);
        c.Field("nearClip", &Camera::nearClip);
        c.Field("farClip", &Camera::farClip);
        // The same two distances under the names scripts written for the engine's API use.
        c.Field("nearClipPlane", &Camera::nearClip);
        c.Field("farClipPlane", &Camera::farClip);
        c.Field("depth", &Camera::depth);
        c.Field("orthographic", &Camera::orthographic);
        // Published as the engine API's `Camera.main`, so a bare `Camera` in a scene with
        // several (each taxi's, the minimap's) names the one drawing the view.
        c.DerivedInstance("main", [] { return static_cast<Component*>(Main()); });
    }
    // The camera drawing the current world's main view (MainCamera); null when there is none.
    static Camera* Main();
    float fieldOfView = 60.0f;  // degrees, vertical
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int depth = 0;  // the highest active camera draws the main view
    bool orthographic = false;
    float orthographicSize = 50.0f;
    bool minimap = false;  // drawn into the minimap instead of the main view

    // OnEnable / OnDisable: each time it becomes active and enabled, or stops being so; the live
    // cameras are kept in a list so that finding the main one does not walk the scene.
    void OnEnable() override;
    void OnDisable() override;
};

class World;
// The camera that draws the main view: the active, enabled, non-minimap camera of the highest
// depth (the one enabled first on a tie), or null. The camera-facing behaviours ask every frame.
Camera* MainCamera(const World& w);

class Light : public Component {
    TG_COMPONENT(Light)
    static void Describe(ClassBuilder<Light>& c) {
        c.Field("color", &Light::color);
        c.Field("intensity", &Light::intensity);
    }
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    bool directional = true;
};

// A particle effect. The model keeps its playback clock: `time` runs in scaled seconds while it
// plays, wraps at `duration` when it loops, and a non-looping effect stops at its end.
class ParticleSystem : public Component {
    TG_COMPONENT(ParticleSystem)
    static void Describe(ClassBuilder<ParticleSystem>& c);
    bool playOnAwake = true;
    bool isPlaying = false;
    bool loop = true;
    float duration = 5.0f;  // s, one cycle of the effect
    float time = 0.0f;      // s, playback position within the cycle
    Color startColor{1, 1, 1, 1};
    // From the start when stopped; a playing effect goes on where it is.
    void Play();
    // Stops and rewinds.
    void Stop();
    // OnEnable: an effect that plays on awake starts over each time its object is switched on.
    void OnEnable() override;
    // Update: advances the clock while playing.
    void Update() override;
};

}  // namespace tg
