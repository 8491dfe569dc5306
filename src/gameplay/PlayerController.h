// The player taxi's level events: what the taxi touches (checkpoints, arrows, water, traffic,
// pedestrians, the parking zones) becomes the level's progress: the passenger's cut-scenes, the
// route from the pickup to the drop-off, hits against the lives, and the win and fail sequences
// with their delays. The vehicle controller beside it does the driving.
//
// Index
//   fields ........ scene references and the zone flags copied on arrival
//   engine ........ start, triggers, collisions
//   operations .... what other level components, the scene's bindings and scheduled calls run
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Routine.h"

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
    // Does nothing in "Main Menu", where the showroom carries the same taxis.
    void Start() override;
    void OnDestroy() override;
    // Trigger and collision callbacks, after the frame's physics steps.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    // ---- called by other level components ---------------------------------------------------
    void LevelFailMethod();
    void WaitForLevelComplete();
    void Reset_Vehicle();
    // Training water and the respawn button: black cover, the taxi back at the last checkpoint,
    // the water trigger on again. A routine the caller may run as its own; it stops early, doing
    // nothing more, if this controller is destroyed meanwhile.
    Routine WaterTrig_Delay();

    // ---- scheduled calls ------------------------------------------------------------------------
    void WaitForLevelFail();
    void hide_hit_screen();
    void Hide_Text();
    void GoForDropPoint();
    void show_again();
    void waitForCashPanel();
    void free_mode_next();

    // ---- bound in the scene --------------------------------------------------------------------
    void Park_Car();
    void hideblankscreen();
    void invokeafter_loading();
    void CarOutAnimation();
    void ParkingSlider(bool on);
    void ScreenBlackMethod(bool on);

    // ---- steps of the level's events -------------------------------------------------------------
    void fail_check();
    void LevelCompleted();
    void CarInAnimation();
    void CarOutAnimationFinal();

   private:
    Routine WaitForCarInAnimation();
    void StartWaterTrig_Delay();
    void OnWater(GameObject* water);
    void OnParkingZone(GameObject* zone);
    void OnCheckPoint(GameObject* checkpoint);
    void Flash();
    GameObject* LevelObject() const;
    GameObject* Vehicle() const;
    bool ZoneEndsLevel() const;

    // Set when the taxi reaches the zone that ends the level: from then on the level is won, and
    // a clock running out or a last hit in the seconds before the cash panel fails nothing.
    bool levelWon_ = false;
    // Set when a failure starts (its screen follows 2 s later), cleared by the respawn. While set
    // the level's pending job steps do nothing: the ride to the drop-off would free the taxi and
    // bring the driving display back over the fail screen.
    bool failing_ = false;
    // The ride to the drop-off came due while the level had ended; a respawn starts it then.
    bool dropHeld_ = false;
    bool LevelEnded() const;
};

}  // namespace tg::gameplay

using tg::gameplay::PlayerController;
