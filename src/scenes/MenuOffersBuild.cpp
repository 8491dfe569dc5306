#include "scenes/ExtrasBuild.h"

#include "platform/engine/World.h"

namespace tg::scenes {

void BuildMenuOffers(World& w) { (void)w; }

void BuildGamePlayOffers(World& w) { (void)w; }

}  // namespace tg::scenes
