// The "Main Menu" scene: the menu's panels and buttons wired to the menu components, the showroom
// (its environment, one display model per car of content/cars.json, the display effect, all
// resources by path), the loading panel and the ad-break overlay, and the separate taxi garage.
#pragma once

namespace tg {
class World;
}

namespace tg::scenes {

// Registers the showroom's resources ("MainMenu/LiveMainMenu", "MainMenu/Car0".."Car9",
// "MainMenu/Car_VFX") and builds the scene. Logs an error and builds nothing when no content is
// loaded.
void BuildMainMenu(World& world);

}  // namespace tg::scenes
