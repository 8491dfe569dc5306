/*
 * Registers the gameplay components by calling StaticClass() on each in turn, so that scenes and
 * scenarios can refer to them by name. The returned class objects are dropped, since the
 * registration is what the calls are for.
 */
#include "gameplay/Register.h"

#include "gameplay/Countdown.h"
#include "gameplay/GamePlay_Timer.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Player_Extras.h"
#include "gameplay/ParkingInOutChecker.h"
#include "gameplay/TaxiCollussion.h"
#include "gameplay/LevelMarkers.h"
#include "gameplay/OlderLayout.h"
#include "gameplay/Traffic.h"

namespace tg::gameplay {
// Has to run before a scene that names these classes is built. A component added to the list also
// needs its header included above.
void RegisterClasses() {
    (void)GameController::StaticClass();
    (void)Timer1::StaticClass();
    (void)timer::StaticClass();
    (void)GamePlay_Timer::StaticClass();
    (void)PlayerController::StaticClass();
    (void)Player_Extras::StaticClass();
    (void)ParkingInOutChecker::StaticClass();
    (void)TaxiCollussion::StaticClass();
    (void)stoptraffic::StaticClass();
    (void)TrafficController::StaticClass();
    (void)OnHit::StaticClass();
    (void)publicstop::StaticClass();
    (void)HumanAnim::StaticClass();
    (void)parkingcheck::StaticClass();
    (void)EngineOnAlert::StaticClass();
    (void)distance::StaticClass();
    (void)taxipositions::StaticClass();
    (void)CarFun_DriftMode::StaticClass();
    (void)GameManager::StaticClass();
    (void)levels_positions::StaticClass();
    (void)playerManager::StaticClass();
}
}  // namespace tg::gameplay
