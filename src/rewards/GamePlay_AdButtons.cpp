/*
 * Carries out two effects that are registered as operations: showing a smoke object for five
 * seconds, and restarting the spin tween on the player's car.
 */
#include "rewards/GamePlay_AdButtons.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/packages/Tween.h"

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

// Reads the reference again, since the smoke object may have gone in the meantime.
void GamePlay_AdButtons::Hide_SmokeSpawn() {
    if (GameObject* smoke = _SmokeOBJ.get()) smoke->SetActive(false);
}

void GamePlay_AdButtons::Vehicle_Rotation() {
    GameObject* player = nullptr;
    World::Current().ForEachObject([&](GameObject& o) {
        // Takes the first active object tagged "Player" and ignores later matches; an inactive car
        // is passed over.
        if (!player && o.tag == "Player" && o.activeInHierarchy()) player = &o;
    });
    if (!player) return;
    // Every tween of the car with that id restarts, as a restart by id does in the tween package.
    bool found = false;
    for (TweenAnimation* tween : player->GetComponents<TweenAnimation>()) {
        if (tween->id != kSpinTween) continue;
        tween->DORestart();
        found = true;
    }
    // A car without a matching tween is left as it is, and this line is the only sign of it.
    if (!found) log::Info("Vehicle_Rotation: \"{}\" carries no tween with the id \"{}\"", player->name, kSpinTween);
}

}  // namespace tg::rewards
