/*
 * Goes through the mesh renderers under its object each frame and names the material "Paint" on
 * those that have no materials yet and whose object name is listed in partNames.
 */
#include "presentation/PaintParts.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"

#include <algorithm>

namespace tg::presentation {

void PaintParts::Describe(ClassBuilder<PaintParts>& c) { c.Field("partNames", &PaintParts::partNames); }

void PaintParts::Update() {
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->materials.empty()) continue;
        const std::string& n = r->gameObject()->name;
        if (std::find(partNames.begin(), partNames.end(), n) == partNames.end()) continue;
        r->material().name = "Paint";
    }
}

}  // namespace tg::presentation
