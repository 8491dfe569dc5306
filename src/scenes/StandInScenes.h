// A bare "Main Menu" until the menu's own builder exists, so that every exit of a level leads
// somewhere real: it shows the chosen mode, level and car and has a button that starts that
// level again through the loading bar.
#pragma once

namespace tg {
class World;
}

namespace tg::scenes {

void BuildMainMenuStandIn(World& world);

}  // namespace tg::scenes
