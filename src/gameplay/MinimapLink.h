// The level's few calls into the minimap and its route drawer, in one place.
#pragma once

namespace tg {
class Component;
class GameObject;
}  // namespace tg

namespace tg::gameplay::minimap {

// `renderer` shows what the minimap camera under `vehicle` sees.
void ShowCameraOf(Component* renderer, GameObject* vehicle);
// The route runs from `start` (followed as it moves) to `destination`.
void SetStart(Component* routes, GameObject* start);
void SetDestination(Component* routes, GameObject* destination);
void StartDrawing(Component* routes);
void StopDrawing(Component* routes);

}  // namespace tg::gameplay::minimap
