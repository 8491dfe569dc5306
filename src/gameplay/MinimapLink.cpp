#include "gameplay/MinimapLink.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tg::gameplay::minimap {

// The route drawer is a platform component; until it is wired these calls have nothing to drive.
void ShowCameraOf(Component*, GameObject*) {}
void SetStart(Component*, GameObject*) {}
void SetDestination(Component*, GameObject*) {}
void StartDrawing(Component*) {}
void StopDrawing(Component*) {}

}  // namespace tg::gameplay::minimap
