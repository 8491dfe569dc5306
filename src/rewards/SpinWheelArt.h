// The free wheel's picture: UI rects are drawn unrotated, so the prize labels of its sectors are
// moved around the wheel's centre as the wheel turns, each sector's label under the pointer (at
// the top) exactly while the wheel's angle lies in that sector.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <vector>

namespace tg::rewards {

class SpinWheelArt : public Component {
    TG_COMPONENT(SpinWheelArt)
   public:
    static void Describe(ClassBuilder<SpinWheelArt>& c);

    std::vector<Ref<GameObject>> labels;  // sector 1 first; each has a UIRect child of the wheel
    float radius = 130.0f;                // px from the centre

    // Puts each label round the wheel as it stands now: one per sector of the object's WheelManager
    // (every label a sector without one); a label with no sector or no prize is hidden.
    void Place();
    // LateUpdate: after the frame's run step has turned the wheel.
    void LateUpdate() override { Place(); }
    // Start: the labels stand right before the first frame.
    void Start() override { Place(); }
};

}  // namespace tg::rewards

using tg::rewards::SpinWheelArt;
