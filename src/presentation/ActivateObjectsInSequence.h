// Reveals its children one per frame after it starts, stepping by three: children 0, 3, 6, ...
// are shown, the rest stay hidden.
#pragma once
#include "platform/engine/Component.h"

#include <vector>

namespace tg::presentation {

class ActivateObjectsInSequence : public Component {
    TG_COMPONENT(ActivateObjectsInSequence)
   public:
    static void Describe(ClassBuilder<ActivateObjectsInSequence>& c);

    std::vector<Ref<GameObject>> objectsToActivate;  // its direct children, collected at Start
    int currentIndex = 0;                            // the next one to reveal

    // Start: once, before its first Update: collects and hides the children.
    void Start() override;
    // Update: every frame: reveals the next child, if any is left.
    void Update() override;
};

}  // namespace tg::presentation

using tg::presentation::ActivateObjectsInSequence;
