// The camera behaviours on the scenes' cameras.
//
// Menu: the show camera circles the car on its floor (the menu's focus object stands at the car),
// a horizontal drag on the 3D view swings it round, a vertical one lifts it between two heights,
// and it always looks at the car. It keeps where a drag left it: its yaw and height follow nothing
// (both dampings 0), only its distance to the focus is held. The garage's camera faces the same
// focus and its drag turns the taxi on display.
#include "platform/engine/Log.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "presentation/CameraDrag.h"
#include "presentation/ShowCamera.h"
#include "scenes/ExtrasBuild.h"

namespace tg::scenes {

void BuildMenuCameras(World& w) {
    GameObject* cam = w.FindObject("/MainMenuObjects/MenuCamera");
    GameObject* focus = w.FindObject("/MainMenuObjects/LookAt");
    if (!cam || !focus) {
        log::Error("\"Main Menu\" has no MenuCamera or LookAt under MainMenuObjects; its camera stays still");
    } else {
        // The whole screen is the drag area; buttons, sliders and opaque panels keep their presses.
        if (GameObject* canvas = w.FindObject("/Canvas")) {
            GameObject* area = w.CreateObject("DragArea", canvas);
            auto* rect = area->AddComponent<UIRect>();
            rect->anchor = "stretch";
            rect->size = Vec3(0, 0, 0);
            area->AddComponent<My_Drag>();
        }
        cam->AddComponent<CameraFarControl>();
        cam->AddComponent<cammovement>();
        auto* show = cam->AddComponent<MyCamera>();
        show->target = focus;
        // The component's own speed (a turn in two minutes), distance and height; the height
        // follows nothing while its damping is 0, so the vertical drag alone sets it.
        show->speed = 1.0f;
        show->distance = 10.0f;
        show->height = 5.0f;
        show->rotationDamping = 0.0f;
        show->heightDamping = 0.0f;

        auto* hori = cam->AddComponent<My_Cam_Hori_Movement>();
        hori->target = cam;
        hori->rotationSpeed = 3.0f;  // a 100-point drag swings it about 30 degrees
        hori->lerpSpeed = 3.0f;

        auto* vert = cam->AddComponent<My_Cam_Vert_Movement>();
        vert->target = cam;
        vert->cameraBottomLimit = 1.0f;
        vert->cameraTopLimit = 4.5f;
        vert->thresholdBottom = 1.3f;
        vert->thresholdTop = 4.0f;
        vert->moveSpeed = 0.05f;
        vert->rotationSpeed = 1.0f;
        vert->lerpSpeed = 4.0f;
    }

    GameObject* storeCam = w.FindObject("/Garage/StoreCam");
    GameObject* taxis = w.FindObject("/Garage/Taxis");
    if (!storeCam || !taxis) {
        log::Error("\"Main Menu\" has no garage camera or taxis; the turntable does not turn");
        return;
    }
    storeCam->AddComponent<LookAtMainMenu>();
    auto* table = storeCam->AddComponent<camhorizantal>();
    for (const auto& t : taxis->children()) table->target.emplace_back(t.get());
    table->rotationSpeed = 4.0f;
    table->lerpSpeed = 3.0f;
}

void BuildGamePlayCameras(World& w) {
    GameObject* cam = w.FindObject("/Main Camera");
    if (!cam || !cam->GetComponent<Camera>()) {
        log::Error("\"GamePlay\" has no Main Camera; the far clip stays as built");
        return;
    }
    cam->AddComponent<CameraFarControl>();
}

}  // namespace tg::scenes
