/*
 * Publishes renderer, blend shape and particle state to scripts and the inspector, and keeps the
 * runtime state behind it. Colour and texture scale reads fall back to defaults while a renderer
 * has no material; writes go through material(), which makes one. Cameras join a process-wide list
 * in OnEnable and leave it in OnDisable, and MainCamera picks from that list for one world.
 * Particle systems run a clock in Update that Play and Stop control.
 */
#include "platform/engine/Render.h"

#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tg {
namespace {

// A colour of the first material, for scripts and the inspector ("_Color", ...).
void MaterialColorField(ClassBuilder<MeshRenderer>& c, const char* property) {
    // Reading does not create a material: with none, or with one that lacks the property, the
    // renderer's own `color` is returned, even for "_RimColor".
    c.Computed(
        property, [property](MeshRenderer& r) { return ToText(r.materials.empty() ? r.color : r.materials.front().GetColor(property, r.color)); },
        [property](MeshRenderer& r, std::string_view t) {
            Color v;
            // Parsing comes before material(), so text that is not a colour leaves a renderer
            // without materials as it was.
            if (!ParseColor(t, v)) return false;
            r.material().SetColor(property, v);
            return true;
        });
}

// `axis` indexes the scale vector, 0 for X and 1 for Y. The last function gives the same value as
// a number, without going through text.
void TextureScaleField(ClassBuilder<MeshRenderer>& c, const char* name, int axis) {
    c.Computed(
        name, [axis](MeshRenderer& r) { return detail::FloatText(r.materials.empty() ? 1.0 : r.materials.front().mainTextureScale[axis]); },
        [axis](MeshRenderer& r, std::string_view t) {
            double v;
            if (!detail::ParseDouble(t, v)) return false;
            r.material().mainTextureScale[axis] = static_cast<float>(v);
            return true;
        },
        [axis](MeshRenderer& r) -> std::optional<double> { return r.materials.empty() ? 1.0 : r.materials.front().mainTextureScale[axis]; });
}

}  // namespace

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("mesh", &MeshRenderer::mesh);
    c.Field("color", &MeshRenderer::color);
    c.Field("emissive", &MeshRenderer::emissive);
    // The empty braces stand where the setter would be, so the count has none.
    c.Computed("materialCount", [](MeshRenderer& r) { return fmt::format("{}", r.materials.size()); }, {},
               [](MeshRenderer& r) -> std::optional<double> { return static_cast<double>(r.materials.size()); });
    MaterialColorField(c, "_Color");
    MaterialColorField(c, "_TintColor");
    MaterialColorField(c, "_RimColor");
    c.Computed("mainTextureScale", [](MeshRenderer& r) { return ToText(r.materials.empty() ? Vec2(1, 1) : r.materials.front().mainTextureScale); });
    TextureScaleField(c, "mainTextureScaleX", 0);
    TextureScaleField(c, "mainTextureScaleY", 1);
}

// The reference points into `materials`, so it is valid only until that vector reallocates or is
// cleared.
Material& MeshRenderer::material() {
    if (materials.empty()) {
        Material m;
        // Seeding "_Color" keeps the drawn colour unchanged when the material is made just to set
        // something else, such as a texture scale.
        m.SetColor("_Color", color);
        materials.push_back(std::move(m));
    }
    return materials.front();
}

Color MeshRenderer::MainColor() const { return materials.empty() ? color : materials.front().GetColor("_Color", color); }

const std::string& SharedMesh::GetBlendShapeName(int index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return index >= 0 && index < blendShapeCount() ? blendShapeNames[static_cast<size_t>(index)] : none;
}

void SkinnedMeshRenderer::Describe(ClassBuilder<SkinnedMeshRenderer>& c) {
    c.Base<MeshRenderer>();
    c.Computed("blendShapeCount", [](SkinnedMeshRenderer& r) { return fmt::format("{}", r.sharedMesh.blendShapeCount()); }, {},
               [](SkinnedMeshRenderer& r) -> std::optional<double> { return r.sharedMesh.blendShapeCount(); });
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= sharedMesh.blendShapeCount() || !std::isfinite(weight)) return;
    // Weights are sized on first write: with 5 shapes and no weights yet, setting index 3 makes 5
    // entries, the other four 0.
    if (blendShapeWeights.size() < sharedMesh.blendShapeNames.size()) blendShapeWeights.resize(sharedMesh.blendShapeNames.size(), 0.0f);
    blendShapeWeights[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    // Checks the weights and not the shape names, because the weights stay shorter until something
    // is set.
    return index >= 0 && static_cast<size_t>(index) < blendShapeWeights.size() ? blendShapeWeights[static_cast<size_t>(index)] : 0.0f;
}

namespace {
// Active and enabled cameras of every world, in the order they became so. Handles, so a camera
// freed without its disable call reads as empty instead of dangling.
std::vector<Ref<Camera>>& LiveCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable() { LiveCameras().emplace_back(this); }

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    return w ? MainCamera(*w) : nullptr;
}

void Camera::OnDisable() {
    auto& live = LiveCameras();
    // Empty handles are swept out along with this camera. remove_if keeps the order of the rest,
    // which MainCamera's tie-break relies on.
    live.erase(std::remove_if(live.begin(), live.end(), [this](const Ref<Camera>& c) { return !c.get() || c.get() == this; }),
               live.end());
}

Camera* MainCamera(const World& w) {
    Camera* best = nullptr;
    for (const Ref<Camera>& r : LiveCameras()) {
        Camera* c = r.get();
        // The list spans all worlds, so cameras of other worlds are passed over here. The null
        // test must come first, as the others dereference `c`.
        if (!c || c->minimap || &c->gameObject()->world() != &w || !c->isActiveAndEnabled()) continue;
        // Strictly greater, so the earlier camera keeps a tie: depths 0, 2, 2 pick the second
        // camera.
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
    c.Field("isPlaying", &ParticleSystem::isPlaying);
    c.Field("startColor", &ParticleSystem::startColor);
    c.Field("loop", &ParticleSystem::loop);
    c.Field("duration", &ParticleSystem::duration);
    c.Field("time", &ParticleSystem::time);
    c.Op("Play", &ParticleSystem::Play);
    c.Op("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Play() {
    // An effect that ran to its end is not playing but has `time` at `duration`, so it rewinds
    // here too.
    if (!isPlaying) time = 0.0f;
    isPlaying = true;
}

void ParticleSystem::Stop() {
    isPlaying = false;
    time = 0.0f;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        // Cleared first so that Play() rewinds even if the effect was still playing when it was
        // switched off.
        isPlaying = false;
        Play();
    }
}

void ParticleSystem::Update() {
    if (!isPlaying) return;
    // Catches zero, negative, NaN and infinite lengths before the fmod below, which gives NaN for
    // a zero divisor.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        // An effect without a length has nothing to play through.
        time = 0.0f;
        // A looping effect stays marked as playing with its clock held at 0, so it starts to
        // advance once it gets a usable duration.
        if (!loop) isPlaying = false;
        return;
    }
    time += Time::deltaTime();
    if (time < duration) return;
    // Keeps the overshoot, so loops do not drift: with a duration of 5, a time of 5.2 becomes 0.2.
    if (loop) time = std::fmod(time, duration);
    else {
        time = duration;
        isPlaying = false;
    }
}

}  // namespace tg
