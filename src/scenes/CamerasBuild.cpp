#include "scenes/ExtrasBuild.h"

#include "platform/engine/World.h"

namespace tg::scenes {

void BuildMenuCameras(World& w) { (void)w; }

void BuildGamePlayCameras(World& w) { (void)w; }

}  // namespace tg::scenes
