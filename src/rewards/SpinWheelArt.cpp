#include "rewards/SpinWheelArt.h"

#include "platform/engine/UI.h"
#include "rewards/SpinWheel.h"

#include <cmath>

namespace tg::rewards {

void SpinWheelArt::Describe(ClassBuilder<SpinWheelArt>& c) {
    c.Field("labels", &SpinWheelArt::labels);
    c.Field("radius", &SpinWheelArt::radius);
}

void SpinWheelArt::LateUpdate() {
    if (labels.empty()) return;
    const float z = SpinWheel::AngleOf(*gameObject());
    const float slice = 360.0f / static_cast<float>(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        GameObject* o = labels[i].get();
        UIRect* r = o ? o->GetComponent<UIRect>() : nullptr;
        if (!r) continue;
        // Sector k covers [slice (k-1), slice k) of the wheel's angle; its label sits that far
        // clockwise of the pointer, so turning the wheel counter-clockwise brings it to the top.
        const float at = glm::radians(z - slice * (static_cast<float>(i) + 0.5f));  // counter-clockwise from the top
        r->offset = Vec3(-radius * std::sin(at), radius * std::cos(at), 0);
    }
}

}  // namespace tg::rewards
