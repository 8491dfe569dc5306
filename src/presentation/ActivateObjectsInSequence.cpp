/*
 * Hides all live children at start, then each update shows the one at the current index and moves
 * on by three until the index leaves the list.
 */
#include "presentation/ActivateObjectsInSequence.h"

#include "platform/engine/GameObject.h"

namespace tg::presentation {

void ActivateObjectsInSequence::Describe(ClassBuilder<ActivateObjectsInSequence>& c) {
    c.Field("objectsToActivate", &ActivateObjectsInSequence::objectsToActivate);
    c.Field("currentIndex", &ActivateObjectsInSequence::currentIndex);
}

void ActivateObjectsInSequence::Start() {
    objectsToActivate.clear();
    for (const auto& child : gameObject()->children()) {
        // Skipped children take no slot, so later ones move up an index.
        if (child->destroyed()) continue;
        objectsToActivate.emplace_back(child.get());
        child->SetActive(false);
    }
}

void ActivateObjectsInSequence::Update() {
    // A script may write any index: only one inside the list reveals anything.
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= objectsToActivate.size()) return;
    if (GameObject* o = objectsToActivate[static_cast<size_t>(currentIndex)].get()) o->SetActive(true);
    // Advances even if the object is gone. With seven children 0, 3 and 6 appear, then 9 ends it.
    currentIndex += 3;
}

}  // namespace tg::presentation
