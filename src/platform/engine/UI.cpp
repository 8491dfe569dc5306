/*
 * Gives the UI components their behaviour: fields that scene data sets as text, and presses and
 * slides that run callbacks. A press or slide first tells the active input listener, then holds a
 * Quiet while it runs the bindings from scene data and after them the listeners added by code.
 * Bindings find their operation by name at each call.
 */
#include "platform/engine/UI.h"

#include "platform/engine/InputTap.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>

namespace tg {

void Image::Describe(ClassBuilder<Image>& c) {
    c.Field("color", &Image::color);
    c.Field("sprite", &Image::sprite);
    c.Computed(
        "fillAmount", [](Image& i) { return detail::FloatText(i.fillAmount()); },
        [](Image& i, std::string_view t) {
            double v;
            if (!detail::ParseDouble(t, v)) return false;
            // Goes through the setter, so "1.5" in scene data is stored as 1.
            i.SetFillAmount(static_cast<float>(v));
            return true;
        },
        [](Image& i) -> std::optional<double> { return i.fillAmount(); });
}

void Image::SetFillAmount(float f) { fill_ = std::clamp(f, 0.0f, 1.0f); }

void UIBinding::Call(float value) const {
    Component* c = target.get();
    if (!c) return;  // its target was destroyed: nothing to call
    const OpInfo* info = c->Class().FindOp(op);
    Arg a = passValue ? Arg::Float(value) : arg;
    // Lets a slider drive an operation that takes no argument: the value is dropped.
    if (info && info->arg == ArgType::None && passValue) a = Arg::None();
    c->Class().CallByName(c, op, a);
}

void Button::Press() {
    if (input::Listener* l = input::Active()) l->Pressed(*this);
    input::Quiet quiet;  // what the bindings press in turn is the game's doing
    // Counted before the callbacks run, so a binding that reads it sees this press included.
    ++pressCount;
    // Copy first: a binding may rebuild this button's listeners or destroy the button.
    auto bindings = onClick;
    auto code = listeners;
    for (auto& b : bindings) b.Call();
    for (auto& l : code) l.Call();
}

void Slider::Describe(ClassBuilder<Slider>& c) {
    c.Field("minValue", &Slider::minValue);
    c.Field("maxValue", &Slider::maxValue);
    c.Field("interactable", &Slider::interactable);
    c.Computed(
        "value", [](Slider& s) { return detail::FloatText(s.value()); },
        [](Slider& s, std::string_view t) {
            double v;
            if (!detail::ParseDouble(t, v)) return false;
            // Sets quietly, so loading scene data fires no bindings. The limits of this moment
            // apply: with the default maximum of 1, "5" becomes 1 unless maxValue was set first.
            s.SetValueWithoutNotify(static_cast<float>(v));
            return true;
        },
        [](Slider& s) -> std::optional<double> { return s.value(); });
}

float Slider::Clamp(float v) const {
    // The limits may be given in either order; std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

void Slider::SetValue(float v) {
    // The listener gets the value asked for, before clamping, even when the slider then stays
    // where it is.
    if (input::Listener* l = input::Active()) l->Slid(*this, v);
    input::Quiet quiet;
    float nv = Clamp(v);
    // Compared after clamping: a slider at its maximum of 1 that is asked for 5 fires nothing.
    if (nv == value_) return;
    value_ = nv;
    auto bindings = onValueChanged;
    auto code = listeners;
    for (auto& b : bindings) b.Call(value_);
    for (auto& [owner, fn] : code)
        if (owner) fn(value_);
}

void RegisterUIClasses() {
    (void)UIRect::StaticClass();
    (void)Canvas::StaticClass();
    (void)CanvasGroup::StaticClass();
    (void)Text::StaticClass();
    (void)Image::StaticClass();
    (void)Button::StaticClass();
    (void)Slider::StaticClass();
}

}  // namespace tg
