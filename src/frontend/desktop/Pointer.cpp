#include "frontend/desktop/Pointer.h"

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/engine/Device.h"
#include "platform/engine/PointerPress.h"
#include "platform/engine/UI.h"

#include <algorithm>
#include <vector>

namespace tg::desktop {
namespace {

void SlideTo(Slider& s, const Rect& r, float x) {
    // The knob's travel, as the slider is drawn (UiDraw).
    float knob = std::max(4.0f, r.h * 0.45f);
    float span = std::max(1.0f, r.w - 2 * knob);
    float t = std::clamp((x - (r.x + knob)) / span, 0.0f, 1.0f);
    s.SetValue(s.minValue + t * (s.maxValue - s.minValue));
}

const UiItem* ItemOf(const UiFrame& f, const Component* c) {
    if (!c) return nullptr;
    for (const UiItem& it : f.items)
        if ((it.kind == UiItem::Kind::Button && it.button == c) || (it.kind == UiItem::Kind::Slider && it.slider == c)) return &it;
    return nullptr;
}

// Something of the UI that a press cannot pass lies under (x, y): a control (usable or not) or a
// picture that can be seen. Captions and invisible containers let it through to the view.
bool Covered(const UiFrame& f, float x, float y) {
    for (auto it = f.items.rbegin(); it != f.items.rend(); ++it) {
        if (!it->reachable || !it->rect.Contains(x, y)) continue;
        switch (it->kind) {
            case UiItem::Kind::Button:
            case UiItem::Kind::Slider: return true;
            case UiItem::Kind::Image:
                if (it->image->color.a * it->alpha > 0.01f) return true;
                break;
            case UiItem::Kind::Text: break;
        }
    }
    return false;
}

// The laid-out objects whose rects hold (x, y): the screen areas a view press began on.
std::vector<Ref<GameObject>> AreasUnder(const UiFrame& f, float x, float y) {
    std::vector<Ref<GameObject>> out;
    for (const UiNode& n : f.nodes)
        if (n.rect.Contains(x, y)) out.emplace_back(n.object);
    return out;
}

}  // namespace

const Component* PointerRouter::held() const { return pressed_ ? pressed_.get() : slider_.get(); }

void PointerRouter::Down(const Context& c, float x, float y, int64_t finger) {
    if (active_ && finger != finger_) {
        // A second finger: only the driving buttons take more than one at a time.
        if (c.touch) c.touch->FingerDown(finger, x, y);
        return;
    }
    AdsOverlay::Hit ad = c.ads.HitTest(x, y);
    if (ad.kind != AdsOverlay::HitKind::None) {
        Device::ReportPress({});
        if (ad.kind != AdsOverlay::HitKind::Blocked) {
            active_ = true, onAd_ = true, adPress_ = ad, finger_ = finger;
        }
        return;
    }
    if (c.touch && c.touch->FingerDown(finger, x, y)) {
        Device::ReportPress({});
        return;
    }
    active_ = true;
    finger_ = finger;
    if (const UiItem* it = HitTest(c.ui, x, y)) {
        Device::ReportPress({});
        if (it->kind == UiItem::Kind::Slider) {
            slider_ = it->slider;
            SlideTo(*it->slider, it->rect, x);
        } else {
            pressed_ = it->button;
        }
        return;
    }
    // A press on a panel's picture or a disabled button is the panel's: it does not turn the view.
    if (Covered(c.ui, x, y)) {
        Device::ReportPress({});
        return;
    }
    Device::ReportPress(AreasUnder(c.ui, x, y));
    cameraDrag_ = true;
    Device::State().pointerDown = true;
}

void PointerRouter::Move(const Context& c, float x, float y, float dx, float dy, int64_t finger) {
    if (finger == kMouse) {
        const UiItem* it = HitTest(c.ui, x, y);
        hovered_ = it ? (it->kind == UiItem::Kind::Slider ? static_cast<Component*>(it->slider) : it->button) : nullptr;
        closeHovered_ = c.ads.fullscreen() && c.ads.fullscreen()->close.Contains(x, y);
    }
    if (c.touch && c.touch->FingerMove(finger, x, y)) return;
    if (!active_ || finger != finger_) return;
    if (auto* s = dynamic_cast<Slider*>(slider_.get())) {
        if (const UiItem* it = ItemOf(c.ui, s); it && Usable(*it)) SlideTo(*s, it->rect, x);
        return;
    }
    if (cameraDrag_) {
        auto& axes = Device::State().axes;
        axes["Mouse X"] += dx * kAxisPerPoint;
        axes["Mouse Y"] -= dy * kAxisPerPoint;  // up is positive
    }
}

bool PointerRouter::Up(const Context& c, float x, float y, int64_t finger) {
    if (c.touch && c.touch->FingerUp(finger)) return false;
    if (!active_ || finger != finger_) return false;
    bool clicked = false;
    if (onAd_) {
        AdsOverlay::Hit now = c.ads.HitTest(x, y);
        if (now.kind == adPress_.kind && now.adUnitId == adPress_.adUnitId) AdsOverlay::Apply(c.network, now);
    } else if (auto* b = dynamic_cast<Button*>(pressed_.get())) {
        const UiItem* it = HitTest(c.ui, x, y);
        if (it && it->kind == UiItem::Kind::Button && it->button == b) {
            b->Press();
            clicked = true;
        }
    }
    Cancel();
    return clicked;
}

void PointerRouter::Cancel() {
    pressed_.reset();
    slider_.reset();
    active_ = false;
    onAd_ = false;
    adPress_ = {};
    finger_ = kMouse;
    if (cameraDrag_) {
        cameraDrag_ = false;
        Device::State().pointerDown = false;
    }
}

}  // namespace tg::desktop
