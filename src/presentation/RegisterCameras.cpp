/*
 * Asks the camera components for their StaticClass and discards the results, as RegisterClasses
 * does for the other behaviours before it calls this function.
 */
#include "presentation/CameraDrag.h"
#include "presentation/Register.h"
#include "presentation/ShowCamera.h"

namespace tg::presentation {
void RegisterCameraClasses() {
    (void)MyCamera::StaticClass();
    (void)My_Cam_Hori_Movement::StaticClass();
    (void)My_Cam_Vert_Movement::StaticClass();
    (void)camhorizantal::StaticClass();
    (void)My_Drag::StaticClass();
    (void)LookAtMainMenu::StaticClass();
    (void)CameraFarControl::StaticClass();
    (void)cammovement::StaticClass();
}
}  // namespace tg::presentation
