// Two small controls during play: a smoke effect and a spin of the player's car. They request no ad.
#pragma once
#include "platform/engine/Component.h"

namespace tg::rewards {

class GamePlay_AdButtons : public Component {
    TG_COMPONENT(GamePlay_AdButtons)
   public:
    static void Describe(ClassBuilder<GamePlay_AdButtons>& c);

    Ref<GameObject> _SmokeOBJ;  // may be empty
    // The id of the spin tween the player's car carries.
    static constexpr const char* kSpinTween = "rotate_y";

    void Smoke_Spawn();
    void Hide_SmokeSpawn();
    void Vehicle_Rotation();
};

}  // namespace tg::rewards

using tg::rewards::GamePlay_AdButtons;
