// Animates an offer button during play; its operations are bound to animation events and buttons.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::gameplay {

class GamePlay_Timer : public Component {
    TG_COMPONENT(GamePlay_Timer)
   public:
    static void Describe(ClassBuilder<GamePlay_Timer>& c);

    Ref<GameObject> TimerButton;  // carries an animator
    Ref<Button> RewardedButton;
    float anim_SpeedF = 1.0f;
    bool Timer_Active = false;
    // Declared by the scene, used by nothing.
    Ref<GameObject> CarOffer_Panel;
    Ref<Text> TimerText;
    float timerDuration = 20.0f;
    float Delay_Time = 5.0f;
    float anim_SpeedR = -1.0f;

    void Start_Timer();
    void Delay_Add();
    void Animator_Activation();
};

}  // namespace tg::gameplay

using tg::gameplay::GamePlay_Timer;
