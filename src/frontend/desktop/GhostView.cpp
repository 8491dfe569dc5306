/*
 * Draws the time-trial ghost by copying the live taxi's meshes into the transparent part of the
 * view, moved to the ghost's pose. AddGhost takes the taxi's own pose as the origin, and AddMeshes
 * walks the object tree, carrying each part from that origin to the ghost. Nothing is added to the
 * world, only to the snapshot for this frame. GapText and DrawGap put the time difference on the
 * overlay.
 */
#include "frontend/desktop/GhostView.h"

#include "frontend/desktop/UiDraw.h"
#include "frontend/headless/Taxi.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"

#include <fmt/format.h>
#include <imgui.h>

#include <cmath>

namespace tg::desktop {
namespace {

void AddMeshes(const GameObject& o, const Vec3& rootPos, const Quat& rootInv, const sim::GhostTracker::Pose& ghost,
               SceneSnapshot& scene) {
    if (!o.activeInHierarchy()) return;
    for (const MeshRenderer* mr : o.GetComponents<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        const Color c = mr->MainColor();
        // The copy gets a fixed alpha of 0.38, so a part that is fully transparent on the taxi
        // would become visible if it were not skipped.
        if (c.a <= 0.0f) continue;
        const Transform& t = o.transform();
        // The mesh's place in the taxi, carried over to the ghost's pose.
        const Vec3 local = rootInv * (t.position() - rootPos);
        // With the taxi unrotated at (10,0,5), a mesh at (10,1,7) has local (0,1,2). A ghost at
        // (20,0,0) turned 90 degrees about Y puts it at (22,1,0).
        const Vec3 at = ghost.position + ghost.rotation * local;
        const Quat q = glm::normalize(ghost.rotation * (rootInv * t.rotation()));
        const Vec3 ls = t.lossyScale();
        Instance in{};
        in.position[0] = at.x, in.position[1] = at.y, in.position[2] = at.z;
        in.emissive = 0.35f;
        in.rotation[0] = q.x, in.rotation[1] = q.y, in.rotation[2] = q.z, in.rotation[3] = q.w;
        // A mirrored part has a negative scale; the instance takes its size without the sign.
        in.scale[0] = std::abs(ls.x * mr->size.x);
        in.scale[1] = std::abs(ls.y * mr->size.y);
        in.scale[2] = std::abs(ls.z * mr->size.z);
        // A pale blue glass copy: the same shape, clearly not a car in the way.
        in.color[0] = 0.45f + 0.3f * c.r, in.color[1] = 0.75f + 0.2f * c.g, in.color[2] = 1.0f, in.color[3] = 0.38f;
        scene.transparent[static_cast<size_t>(MeshKindFromName(mr->mesh))].push_back(in);
    }
    // Children get the taxi's root pose, not their parent's, because world positions are used
    // throughout.
    for (const auto& child : o.children())
        if (child->activeSelf()) AddMeshes(*child, rootPos, rootInv, ghost, scene);
}

}  // namespace

void AddGhost(World& world, const sim::GhostTracker::Pose& ghost, SceneSnapshot& scene) {
    GameObject* taxi = sim::FindTaxi(world);
    if (!taxi) return;
    // The taxi's body may sit on a parent that carries the car: start from the top of the car.
    GameObject* root = taxi;
    const Vec3 rootPos = root->transform().position();
    const Quat rootInv = glm::inverse(glm::normalize(root->transform().rotation()));
    AddMeshes(*root, rootPos, rootInv, ghost, scene);
}

std::string GapText(double gap) {
    const double r = std::round(gap * 10.0) / 10.0;
    if (std::abs(r) < 0.05) return "ghost  0.0 s";
    return fmt::format("ghost  {}{:.1f} s", r > 0 ? "+" : "-", std::abs(r));
}

void DrawGap(ImDrawList* dl, ImFont* font, float w, float, float scale, double gap) {
    const Rect r{w * 0.5f - 360 * scale, 92 * scale, 170 * scale, 38 * scale};
    const ImU32 back = gap > 0.05 ? IM_COL32(120, 30, 30, 190) : IM_COL32(20, 90, 50, 190);
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), back, 8 * scale);
    DrawTextBlock(dl, font, 22 * scale, r, GapText(gap), IM_COL32(255, 255, 255, 255), TextAlign::Centre, false);
}

}  // namespace tg::desktop
