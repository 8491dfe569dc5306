// The composition root of the game: scenes, classes, resources and the long-lived managers. Both
// front ends and the scenario runner start the game through it.
#pragma once
#include <string>

namespace tg {
class World;
}

namespace tg::game {

// Registers every component class, the three scenes ("Splash" 0, "Main Menu" 1, "GamePlay" 2) and the
// prefab resources with `world`. Content is loaded and validated here: false (with the error logged
// and in `error`) when it is broken.
bool Install(World& world, std::string* error = nullptr);

// Creates the long-lived managers (analytics manager, ad facade with its format managers) when they
// do not exist yet, as "Splash" would. The runner's `scene NAME` calls it before loading the scene.
void EnsureManagers(World& world);

}  // namespace tg::game
