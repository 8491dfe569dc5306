/*
 * Calls StaticClass() on the menu's component classes in one fixed sequence and discards the
 * results.
 */
#include "menu/Register.h"

#include "menu/CarSelection.h"
#include "menu/LevelSelection.h"
#include "menu/MainMenu_Monetize.h"
#include "menu/MenuController.h"
#include "menu/ModeSelection.h"

namespace tg::menu {
// The calls are made for their effect, hence the casts to void; a component class added to this
// folder needs its own line here.
void RegisterClasses() {
    (void)MenuController::StaticClass();
    (void)PanelsTracker::StaticClass();
    (void)ModeSelection::StaticClass();
    (void)LevelSelection::StaticClass();
    (void)Disable_SelectButton::StaticClass();
    (void)Cars::StaticClass();
    (void)CarSelection::StaticClass();
    (void)CarRotate::StaticClass();
    (void)ShowRandomCars::StaticClass();
    (void)CustomizationButton_Selection::StaticClass();
    (void)Cross_DelayActive::StaticClass();
    (void)gerage::StaticClass();
    (void)MainMenu_Monetize::StaticClass();
}
}  // namespace tg::menu
