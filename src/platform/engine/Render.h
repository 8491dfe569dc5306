// What the renderer draws: primitive meshes, cameras, lights and particles.
#pragma once
#include "platform/engine/Component.h"

#include <string>

namespace tg {

class MeshRenderer : public Component {
    TG_COMPONENT(MeshRenderer)
    static void Describe(ClassBuilder<MeshRenderer>& c) {
        c.Field("mesh", &MeshRenderer::mesh);
        c.Field("color", &MeshRenderer::color);
    }
    // "cube", "sphere", "cylinder", "capsule", "plane", "wheel".
    std::string mesh = "cube";
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    bool emissive = false;  // drawn unlit (lamps, markers)
    Vec3 size{1, 1, 1};     // mesh size before the object's scale, metres
};

class Camera : public Component {
    TG_COMPONENT(Camera)
    static void Describe(ClassBuilder<Camera>& c) {
        c.Field("fieldOfView", &Camera::fieldOfView);
        c.Field("depth", &Camera::depth);
        c.Field("orthographic", &Camera::orthographic);
    }
    float fieldOfView = 60.0f;  // degrees, vertical
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int depth = 0;  // the highest active camera draws the main view
    bool orthographic = false;
    float orthographicSize = 50.0f;
    bool minimap = false;  // drawn into the minimap instead of the main view
};

class World;
// The camera that draws the main view: the active, enabled, non-minimap camera of the highest
// depth (the first found on a tie), or null. The desktop renderer and the camera-facing behaviours
// agree through this.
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

class ParticleSystem : public Component {
    TG_COMPONENT(ParticleSystem)
    static void Describe(ClassBuilder<ParticleSystem>& c) {
        c.Field("isPlaying", &ParticleSystem::isPlaying);
        c.Field("startColor", &ParticleSystem::startColor);
        c.Op("Play", &ParticleSystem::Play);
        c.Op("Stop", &ParticleSystem::Stop);
    }
    bool playOnAwake = true;
    bool isPlaying = false;
    Color startColor{1, 1, 1, 1};
    void Play() { isPlaying = true; }
    void Stop() { isPlaying = false; }
    void OnEnable() override {
        if (playOnAwake) isPlaying = true;
    }
};

}  // namespace tg
