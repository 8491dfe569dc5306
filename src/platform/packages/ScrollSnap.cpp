/*
 * Tracks which panel is selected and slides a strip towards it. Each change of selection goes
 * through GoToPanel, which brings the index into range and recolours the panels at once; Update
 * then eases offset_ towards the matching position over the following frames.
 */
#include "platform/packages/ScrollSnap.h"

#include "platform/engine/UI.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace tg {

void ScrollSnap::Describe(ClassBuilder<ScrollSnap>& c) {
    c.Field("panels", &ScrollSnap::panels);
    c.Field("content", &ScrollSnap::content);
    c.Field("selectedColor", &ScrollSnap::selectedColor);
    c.Field("unselectedColor", &ScrollSnap::unselectedColor);
    c.Field("spacing", &ScrollSnap::spacing);
    c.Field("snapSpeed", &ScrollSnap::snapSpeed);
    c.Field("wrap", &ScrollSnap::wrap);
    c.Computed(
        "selected", [](ScrollSnap& s) { return std::to_string(s.selected()); },
        [](ScrollSnap& s, std::string_view t) {
            // Only text that is no int is refused; an index outside the row is accepted and left
            // to GoToPanel to bring into range.
            long long v;
            if (!detail::ParseInt(t, v) || v < INT32_MIN || v > INT32_MAX) return false;
            s.GoToPanel(static_cast<int>(v));
            return true;
        },
        [](ScrollSnap& s) -> std::optional<double> { return s.selected(); });
    c.Computed("stripOffset", [](ScrollSnap& s) { return detail::FloatText(s.stripOffset()); }, {},
               [](ScrollSnap& s) -> std::optional<double> { return s.stripOffset(); });
    c.Op("NextPanel", &ScrollSnap::NextPanel);
    c.Op("PreviousPanel", &ScrollSnap::PreviousPanel);
    c.Op("GoToPanel", &ScrollSnap::GoToPanel);
}

void ScrollSnap::Start() {
    // Runs first because it may correct selected_, from which the next line sets the offset
    // directly, without easing.
    GoToPanel(selected_);
    offset_ = -spacing * static_cast<float>(selected_);
}

void ScrollSnap::Update() {
    const float target = -spacing * static_cast<float>(selected_);
    // At 12 per second a frame of 1/60 s closes 0.2 of the gap. A 0.1 s frame would give 1.2 and
    // overshoot, hence the limit of 1.
    const float k = std::clamp(snapSpeed * Time::unscaledDeltaTime(), 0.0f, 1.0f);
    offset_ += (target - offset_) * k;
    // Closing a share of the gap per frame only creeps nearer, so the last hundredth is skipped.
    if (std::fabs(target - offset_) < 0.01f) offset_ = target;
    if (GameObject* strip = content.get())
        if (UIRect* r = strip->GetComponent<UIRect>()) r->offset.x = offset_;
}

void ScrollSnap::NextPanel() { GoToPanel(selected_ + 1); }

void ScrollSnap::PreviousPanel() { GoToPanel(selected_ - 1); }

void ScrollSnap::GoToPanel(int index) {
    const int n = panelCount();
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, so n is added: -1 of 5 gives -1 + 5 =
    // 4, and 5 gives 0.
    if (wrap) selected_ = ((index % n) + n) % n;
    else selected_ = std::clamp(index, 0, n - 1);
    Refresh();
}

void ScrollSnap::Refresh() {
    for (int i = 0; i < panelCount(); ++i)
        if (GameObject* p = panels[static_cast<size_t>(i)].get())
            if (Image* img = p->GetComponent<Image>()) img->color = i == selected_ ? selectedColor : unselectedColor;
}

}  // namespace tg
