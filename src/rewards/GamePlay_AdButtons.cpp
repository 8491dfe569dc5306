#include "rewards/GamePlay_AdButtons.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace tg::rewards {

void GamePlay_AdButtons::Describe(ClassBuilder<GamePlay_AdButtons>& c) {
    c.Field("_SmokeOBJ", &GamePlay_AdButtons::_SmokeOBJ);
    c.Op("Smoke_Spawn", &GamePlay_AdButtons::Smoke_Spawn);
    c.Op("Hide_SmokeSpawn", &GamePlay_AdButtons::Hide_SmokeSpawn);
    c.Op("Vehicle_Rotation", &GamePlay_AdButtons::Vehicle_Rotation);
}

void GamePlay_AdButtons::Smoke_Spawn() {
    GameObject* smoke = _SmokeOBJ.get();
    if (!smoke) return;
    smoke->SetActive(true);
    Invoke("Hide_SmokeSpawn", 5);
}

void GamePlay_AdButtons::Hide_SmokeSpawn() {
    if (GameObject* smoke = _SmokeOBJ.get()) smoke->SetActive(false);
}

void GamePlay_AdButtons::Vehicle_Rotation() {
    GameObject* player = nullptr;
    World::Current().ForEachObject([&](GameObject& o) {
        if (!player && o.tag == "Player" && o.activeInHierarchy()) player = &o;
    });
    if (!player) return;
    // The spin is a tween of the tween package, found by its id; whichever tween component the car
    // carries answers "DORestartById".
    for (const auto& comp : player->components()) {
        if (comp->Class().FindOp("DORestartById")) {
            comp->Class().CallByName(comp.get(), "DORestartById", Arg::String("rotate_y"));
            return;
        }
    }
    log::Info("Vehicle_Rotation: \"{}\" carries no tween with the id \"rotate_y\"", player->name);
}

}  // namespace tg::rewards
