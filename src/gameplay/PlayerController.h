// The player taxi's level events. Stand-in until the vehicle's level events are built: start-up
// (published instance, checkpoint, passenger groups, route to the pickup) and the failure
// sequence, which the countdown needs.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/PhysicsModel.h"

namespace tg::gameplay {

class GameController;

class PlayerController : public Component {
    TG_COMPONENT(PlayerController)
   public:
    static void Describe(ClassBuilder<PlayerController>& c);
    static inline Ref<PlayerController> instance;

    Ref<GameController> gameController;
    Ref<GameObject> CheckPoint_Save;  // where the taxi is put back
    bool CheckPoint_ = false;
    Ref<GameObject> _WaterCollider;
    Ref<GameObject> Passengers_TrainingMode;  // child "TrainingMode"
    Ref<GameObject> Passengers_OtherModes;    // child "CarrierMode"
    Ref<GameObject> carDoorLeft;
    Ref<GameObject> LastCamera;
    Ref<GameObject> _WinParticles;
    bool carInPoint = false;
    bool isCompletePoint = false;
    bool isLevelComplete = false;  // read by the countdown; never set by the game

    // Start: in the first frame the selected taxi is active (the level set-up activates it).
    void Start() override;
    void OnDestroy() override;

    void LevelFailMethod();
    void WaitForLevelFail();
};

}  // namespace tg::gameplay

using tg::gameplay::PlayerController;
