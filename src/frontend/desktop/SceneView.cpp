/*
 * Flattens the world's active objects into instance lists by mesh kind, and supplies the camera
 * maths to view them. Snapshot resets its output and sends a Walker down from each root; the
 * walker composes poses from parent to child and files meshes, particles, cameras and the first
 * directional light on the way. The sky is settled after the walk because it may depend on that
 * light. ViewMatrix and ProjectionMatrix turn a CameraView into matrices, Frustum takes its planes
 * from a combined matrix, and Cull filters a list with them.
 */
#include "frontend/desktop/SceneView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tg::desktop {
namespace {

// An object's placement in the world, built up on the way down. The default is the identity, which
// serves as the parent of a root.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation = QuatIdentity();
    Vec3 scale{1, 1, 1};
};

struct Walker {
    SceneSnapshot& out;
    double time = 0;  // scaled game time: particles stand still while the game is paused
    int mainDepth = 0;
    int miniDepth = 0;
    bool haveLight = false;

    // The caller has already checked that `o` itself is active, so an inactive or destroyed object
    // drops out with everything below it. A disabled component is skipped alone; the children are
    // still visited.
    void Visit(const GameObject& o, const Pose& parent) {
        const Transform& t = o.transform();
        Pose p;
        // Scale, then rotate, then move: under an unrotated parent at (10, 0, 0) with scale 2, a
        // child at local (1, 0, 0) lands at (12, 0, 0).
        p.position = parent.position + parent.rotation * (parent.scale * t.localPosition);
        p.rotation = parent.rotation * t.localRotation;
        p.scale = parent.scale * t.localScale;
        for (const auto& comp : o.components()) {
            Component* c = comp.get();
            if (!c->enabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
                AddMesh(*mr, p);
            } else if (auto* cam = dynamic_cast<Camera*>(c)) {
                AddCamera(*cam, p);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
                if (ps->isPlaying) AddParticles(*ps, p);
            } else if (auto* light = dynamic_cast<Light*>(c)) {
                // The first directional light met in the walk wins. haveLight also tells Snapshot
                // that the intensity came from the scene and not from the defaults.
                if (!haveLight && light->directional) {
                    haveLight = true;
                    out.lightDirection = glm::normalize(Forward(p.rotation));
                    out.lightColor = light->color;
                    out.lightIntensity = light->intensity;
                }
            }
        }
        for (const auto& child : o.children())
            if (child->activeSelf() && !child->destroyed()) Visit(*child, p);
    }

    void AddMesh(const MeshRenderer& mr, const Pose& p) {
        const Color color = mr.MainColor();
        if (color.a <= 0.0f) return;
        Instance in{};
        in.position[0] = p.position.x, in.position[1] = p.position.y, in.position[2] = p.position.z;
        in.emissive = mr.emissive ? 1.0f : 0.0f;
        // A long chain of rotation products drifts from unit length.
        Quat q = glm::normalize(p.rotation);
        in.rotation[0] = q.x, in.rotation[1] = q.y, in.rotation[2] = q.z, in.rotation[3] = q.w;
        // Sizes are made positive because a mirrored scale would turn the mesh's winding round.
        in.scale[0] = std::abs(p.scale.x * mr.size.x);
        in.scale[1] = std::abs(p.scale.y * mr.size.y);
        in.scale[2] = std::abs(p.scale.z * mr.size.z);
        if (!mr.materials.empty() && !mr.materials.front().mainTexture.empty()) {
            // A scale that is zero, negative or not finite gives 0, a plain surface; large ones
            // stop at 4096.
            const float t = mr.materials.front().mainTextureScale.x;
            in.tiling = std::isfinite(t) && t > 0.0f ? std::min(t, 4096.0f) : 0.0f;
        }
        in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
        // The kind depends on the pose as well as the mesh name, so position and rotation must be
        // filled in before this.
        auto kind = static_cast<size_t>(PosedKind(MeshKindFromName(mr.mesh), in.position, in.rotation));
        (color.a < 1.0f ? out.transparent : out.opaque)[kind].push_back(in);
    }

    // A small fountain of puffs, the same for a system at the same moment: each puff starts at the
    // system's origin, flies up and out, falls back a little, shrinks and fades over its life.
    void AddParticles(const ParticleSystem& ps, const Pose& p) {
        constexpr int kPuffs = 24;
        constexpr double kLife = 1.2;  // seconds
        const HandleId id = ps.handle();
        for (int i = 0; i < kPuffs; ++i) {
            // No particle state is kept between frames: the seed comes from the system's handle
            // and the puff's number, so the same moment gives the same picture.
            uint32_t h = id.index * 2654435761u + static_cast<uint32_t>(i) * 40503u + id.generation;
            auto rnd = [&h] {
                h ^= h << 13, h ^= h >> 17, h ^= h << 5;
                return static_cast<float>(h & 0xFFFF) / 65535.0f;
            };
            // Puffs start 0.05 s apart, which spreads their ages over the whole life. At time 3.0,
            // puff 6 has phase 3.3: cycle 2, 0.9 s old, age 0.75.
            const double phase = time + kLife * i / kPuffs;
            const auto cycle = static_cast<uint32_t>(phase / kLife);
            h += cycle * 374761393u;  // every cycle sends the puff another way
            const float age = static_cast<float>(std::fmod(phase, kLife) / kLife);
            // The three draws advance one generator, so changing their order changes every puff's
            // path.
            const float angle = rnd() * 6.2831853f, spread = 0.6f + rnd() * 1.4f, up = 2.0f + rnd() * 2.0f;
            const float t = age * static_cast<float>(kLife);
            Vec3 local(std::cos(angle) * spread * t, up * t - 1.5f * t * t, std::sin(angle) * spread * t);
            Vec3 at = p.position + p.rotation * (p.scale * local);
            // The size is in world units and ignores the system's scale, which affects only the
            // path. At age 0.75 it is 0.22, with a quarter of the starting alpha left.
            const float size = 0.4f * (1.0f - 0.6f * age);
            Instance in{};
            in.position[0] = at.x, in.position[1] = at.y, in.position[2] = at.z;
            in.emissive = 1.0f;
            in.rotation[3] = 1.0f;
            in.scale[0] = in.scale[1] = in.scale[2] = size;
            in.color[0] = ps.startColor.r, in.color[1] = ps.startColor.g, in.color[2] = ps.startColor.b;
            in.color[3] = ps.startColor.a * (1.0f - age);
            out.transparent[static_cast<size_t>(MeshKind::Sphere)].push_back(in);
        }
    }

    void AddCamera(const Camera& cam, const Pose& p) {
        CameraView v;
        v.eye = p.position;
        v.rotation = glm::normalize(p.rotation);
        v.fieldOfView = cam.fieldOfView;
        v.nearClip = cam.nearClip;
        v.farClip = cam.farClip;
        v.orthographic = cam.orthographic;
        v.orthographicSize = cam.orthographicSize;
        auto& slot = cam.minimap ? out.minimap : out.main;
        int& depth = cam.minimap ? miniDepth : mainDepth;
        // The first camera fills an empty slot whatever its depth, even a negative one. After that
        // only a greater depth replaces it, so a tie keeps the camera visited first.
        if (!slot || cam.depth > depth) {
            slot = v;
            depth = cam.depth;
        }
    }
};

}  // namespace

size_t SceneSnapshot::instanceCount() const {
    size_t n = 0;
    for (auto& v : opaque) n += v.size();
    for (auto& v : transparent) n += v.size();
    return n;
}

void Snapshot(World& world, SceneSnapshot& out, SkyChoice sky) {
    // Clearing keeps the vectors' capacity, so a snapshot reused from frame to frame seldom
    // allocates.
    for (auto& v : out.opaque) v.clear();
    for (auto& v : out.transparent) v.clear();
    out.main.reset();
    out.minimap.reset();
    // The walker writes the light only if it finds one; without these defaults a reused snapshot
    // would keep the light of an earlier scene.
    out.lightDirection = glm::normalize(Vec3(-0.35f, -0.85f, 0.4f));
    out.lightColor = {1.0f, 0.96f, 0.9f, 1.0f};
    out.lightIntensity = 1.0f;
    Walker w{out};
    w.time = world.time().time;
    for (const auto& root : world.Roots())
        if (root->activeSelf() && !root->destroyed()) w.Visit(*root, Pose{});
    // In the automatic case night needs a light that was really found and is below 0.5; a scene
    // without one gets day.
    if (sky == SkyChoice::Day) out.sky = Sky::Day;
    else if (sky == SkyChoice::Night) out.sky = Sky::Night;
    else out.sky = w.haveLight && out.lightIntensity < 0.5f ? Sky::Night : Sky::Day;
}

// Fills the same fields as Walker::AddCamera but takes the pose from the transform, so a new
// camera field has to be added in both.
CameraView ViewOf(const Camera& cam) {
    CameraView v;
    v.eye = cam.transform().position();
    v.rotation = glm::normalize(cam.transform().rotation());
    v.fieldOfView = cam.fieldOfView;
    v.nearClip = cam.nearClip;
    v.farClip = cam.farClip;
    v.orthographic = cam.orthographic;
    v.orthographicSize = cam.orthographicSize;
    return v;
}

// The rows are right, up and reversed forward, written as v[column][row]. With the eye at (0, 0,
// -10) and no rotation, the world's origin gets z = -10: in front of the eye is negative, as GL
// expects.
glm::mat4 ViewMatrix(const CameraView& c) {
    Vec3 r = Right(c.rotation), u = Up(c.rotation), f = Forward(c.rotation);
    glm::mat4 v(1.0f);
    v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
    v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
    v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z;
    v[3][0] = -glm::dot(r, c.eye);
    v[3][1] = -glm::dot(u, c.eye);
    v[3][2] = glm::dot(f, c.eye);
    return v;
}

glm::mat4 ProjectionMatrix(const CameraView& c, float aspect) {
    // The limits here keep the divisions in both projections away from zero: the far plane stays
    // beyond the near one, and an aspect of zero or less counts as 1.
    float nearClip = std::max(c.nearClip, 0.01f);
    float farClip = std::max(c.farClip, nearClip + 0.1f);
    if (aspect <= 0) aspect = 1;
    if (c.orthographic) {
        float h = std::max(c.orthographicSize, 0.01f);
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    }
    float fov = std::clamp(c.fieldOfView, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
}

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix (glm is column-major).
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Left, right, bottom, top, near, far. Each comes from a clip test such as -w <= x, so a point
    // inside gives a value of zero or more for all six.
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : planes) {
        // With unit normals the plane equation gives a true distance, which SphereVisible compares
        // with a radius.
        float len = glm::length(glm::vec3(p));
        if (len > 0) p /= len;
    }
}

// Errs towards keeping: a sphere outside near a corner can pass all six tests, but one that
// reaches into the view is not dropped.
bool Frustum::SphereVisible(const glm::vec3& c, float radius) const {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    return true;
}

void Cull(const std::vector<Instance>& in, const Frustum& f, const glm::vec3& eye, float maxDistance,
          std::vector<Instance>& out) {
    // `out` is emptied first, so it must not be the same vector as `in`.
    out.clear();
    for (const Instance& i : in) {
        glm::vec3 c(i.position[0], i.position[1], i.position[2]);
        // Half the diagonal of the scaled unit box, which holds it in any rotation: scale (3, 4,
        // 12) gives 6.5. Distance is then measured to the sphere's near side, so with a limit of
        // 100 a centre 105 away is still kept.
        float radius = 0.5f * glm::length(glm::vec3(i.scale[0], i.scale[1], i.scale[2]));
        if (glm::length(c - eye) - radius > maxDistance) continue;
        if (f.SphereVisible(c, radius)) out.push_back(i);
    }
}

}  // namespace tg::desktop
