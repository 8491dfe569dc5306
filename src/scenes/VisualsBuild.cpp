#include "scenes/ExtrasBuild.h"

#include "platform/engine/World.h"

namespace tg::scenes {

void BuildMenuVisuals(World& w) { (void)w; }

void BuildGamePlayVisuals(World& w) { (void)w; }

}  // namespace tg::scenes
