#include "rewards/SpinWheelArt.h"

#include "platform/engine/UI.h"
#include "rewards/SpinWheel.h"
#include "rewards/WheelManager.h"

#include <algorithm>
#include <cmath>

namespace tg::rewards {

void SpinWheelArt::Describe(ClassBuilder<SpinWheelArt>& c) {
    c.Field("labels", &SpinWheelArt::labels);
    c.Field("radius", &SpinWheelArt::radius);
}

void SpinWheelArt::Place() {
    if (labels.empty()) return;
    int sectors = static_cast<int>(labels.size());
    size_t prizes = labels.size();
    if (const auto* wm = gameObject()->GetComponent<WheelManager>()) {
        sectors = wm->wheel.numberOfRewards;  // a script may give the wheel more or fewer
        prizes = WheelManager::kPrizes.size();
    }
    const float z = SpinWheel::AngleOf(*gameObject());
    const float slice = sectors > 0 ? 360.0f / static_cast<float>(sectors) : 0.0f;
    // Narrow sectors push the labels out until neighbours stand a label's width apart.
    constexpr float kSpacing = 55.0f;
    const float r = sectors > 2 ? std::max(radius, kSpacing / (2.0f * std::sin(glm::radians(slice * 0.5f)))) : radius;
    for (size_t i = 0; i < labels.size(); ++i) {
        GameObject* o = labels[i].get();
        if (!o) continue;
        const bool shown = static_cast<int>(i) < sectors && i < prizes;
        o->SetActive(shown);
        UIRect* rect = o->GetComponent<UIRect>();
        if (!shown || !rect) continue;
        // Sector k covers [slice (k-1), slice k) of the wheel's angle; its label sits that far
        // clockwise of the pointer, so turning the wheel counter-clockwise brings it to the top.
        const float at = glm::radians(z - slice * (static_cast<float>(i) + 0.5f));  // counter-clockwise from the top
        rect->offset = Vec3(-r * std::sin(at), r * std::cos(at), 0);
    }
}

}  // namespace tg::rewards
