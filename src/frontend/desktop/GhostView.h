// The time-trial ghost on the window: a translucent copy of the taxi's meshes at the ghost's pose
// (drawn only: it is not in the world), and the gap to it in seconds.
#pragma once
#include "frontend/desktop/SceneView.h"
#include "frontend/headless/Ghost.h"

#include <string>

struct ImDrawList;
struct ImFont;

namespace tg::desktop {

// Adds the taxi's meshes, moved to `ghost` and made translucent, to the view.
void AddGhost(World& world, const sim::GhostTracker::Pose& ghost, SceneSnapshot& scene);
// "+1.3 s" behind, "-0.8 s" ahead of the ghost.
std::string GapText(double gap);
// The gap under the top edge, left of centre, where the level shows nothing.
void DrawGap(ImDrawList* dl, ImFont* font, float w, float h, float scale, double gap);

}  // namespace tg::desktop
