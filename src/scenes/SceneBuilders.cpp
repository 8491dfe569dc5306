/*
 * Loads the gameplay content, then registers the three scene builders with the world under their
 * names and indices 0 to 2.
 */
#include "scenes/SceneBuilders.h"

#include "ads/LongLived.h"
#include "platform/engine/World.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SplashScene.h"
#include "scenes/MainMenuScene.h"

namespace tg::scenes {

bool RegisterScenes(World& world, std::string* error) {
    // Content comes first: if it fails to load, no scene is registered.
    if (!LoadGamePlayContent(error)) return false;
    world.RegisterScene({"Splash", 0, [](World& w) { BuildSplash(w); }});
    world.RegisterScene({"Main Menu", 1, BuildMainMenu});
    world.RegisterScene({"GamePlay", 2, BuildGamePlay});
    return true;
}

void EnsureManagers(World& world) { ads::CreateLongLivedManagers(world); }

}  // namespace tg::scenes
