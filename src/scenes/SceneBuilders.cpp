#include "scenes/SceneBuilders.h"

#include "platform/engine/World.h"

namespace tg::scenes {

// Bare stand-ins until the real scenes are built.
bool RegisterScenes(World& world, std::string*) {
    world.RegisterScene({"Splash", 0, [](World& w) { w.CreateObject("Splash"); }});
    world.RegisterScene({"Main Menu", 1, [](World& w) { w.CreateObject("MainMenu"); }});
    world.RegisterScene({"GamePlay", 2, [](World& w) { w.CreateObject("GamePlay"); }});
    return true;
}

void EnsureManagers(World&) {}

}  // namespace tg::scenes
