/*
 * Starts the game's world by registering the component classes of the engine UI and of each game
 * module, then the scenes, whose registration alone decides the result; manager creation is passed
 * on to the scene layer.
 */
#include "scenes/Game.h"

#include "ads/Register.h"
#include "gameplay/Register.h"
#include "menu/Register.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "presentation/Register.h"
#include "rewards/Register.h"
#include "scenes/SceneBuilders.h"
#include "state/Register.h"

namespace tg::game {

bool Install(World& world, std::string* error) {
    RegisterUIClasses();
    state::RegisterClasses();
    ads::RegisterClasses();
    gameplay::RegisterClasses();
    rewards::RegisterClasses();
    menu::RegisterClasses();
    presentation::RegisterClasses();
    return scenes::RegisterScenes(world, error);
}

void EnsureManagers(World& world) { scenes::EnsureManagers(world); }

}  // namespace tg::game
