// A paint picker: a slider picks a colour on a gradient, a swatch previews it and, while tinting
// is on, every material under the target object (the showroom car) takes it.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/UI.h"

namespace tg::presentation {

class ChangeColor : public Component {
    TG_COMPONENT(ChangeColor)
   public:
    static void Describe(ClassBuilder<ChangeColor>& c);

    Gradient color;              // the colours to choose from
    float color_Value = 0.0f;    // 0..1, position on the gradient
    Color m_changeColor{1, 1, 1, 1};
    Ref<GameObject> m_obj;       // may be empty: then only the swatch changes
    bool isChangeColor = false;  // tinting of m_obj is on
    Ref<Image> m_ColorHandler;   // the preview swatch

    void ChangeEffectColor(float value);  // a slider
    void CheckIsColorChange(bool value);  // a toggle
    void CheckColorState();               // flips tinting

    // Update: every frame: samples the gradient, paints the swatch and, when on, the target.
    void Update() override;
};

}  // namespace tg::presentation

using tg::presentation::ChangeColor;
