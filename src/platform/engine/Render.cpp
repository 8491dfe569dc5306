#include "platform/engine/Render.h"

#include "platform/engine/World.h"

namespace tg {

Camera* MainCamera(const World& w) {
    Camera* best = nullptr;
    for (Camera* c : w.FindObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled() || c->minimap) continue;
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

}  // namespace tg
