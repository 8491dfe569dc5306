// Scene parts added on top of the two main scene builders: the menu's wheels and offers, the
// cameras and the small visual behaviours. Each runs last in its scene's build, so it can find the
// objects the main builder made by path.
#pragma once

namespace tg {
class World;
}

namespace tg::scenes {

void BuildMenuOffers(World& w);      // "Main Menu": coin wheels, lottery, picker wheel, timed rewards
void BuildGamePlayOffers(World& w);  // "GamePlay": the pending-reward dispatcher
void BuildMenuCameras(World& w);     // "Main Menu": show camera, drags, garage turntable
void BuildGamePlayCameras(World& w);
void BuildMenuVisuals(World& w);     // billboards, paint picker, frame-rate label, ...
void BuildGamePlayVisuals(World& w);

}  // namespace tg::scenes
