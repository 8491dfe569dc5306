#include "scenes/SceneBuilders.h"

#include "ads/LongLived.h"
#include "platform/engine/World.h"
#include "scenes/SplashScene.h"

namespace tg::scenes {

bool RegisterScenes(World& world, std::string*) {
    world.RegisterScene({"Splash", 0, [](World& w) { BuildSplash(w); }});
    // Bare stand-ins until the real scenes are built.
    world.RegisterScene({"Main Menu", 1, [](World& w) { w.CreateObject("MainMenu"); }});
    world.RegisterScene({"GamePlay", 2, [](World& w) { w.CreateObject("GamePlay"); }});
    return true;
}

void EnsureManagers(World& world) { ads::CreateLongLivedManagers(world); }

}  // namespace tg::scenes
