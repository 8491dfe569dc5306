/*
 * Samples a gradient every frame and paints the result on a swatch and, while tinting is on, on
 * the target's materials. The ops only store a position or a flag, so their effect shows at the
 * next Update. Switching tinting off leaves the last colour on the materials, as no earlier one is
 * kept.
 */
#include "presentation/ChangeColor.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"

namespace tg::presentation {

void ChangeColor::Describe(ClassBuilder<ChangeColor>& c) {
    c.Computed(
        "color", [](ChangeColor& self) { return self.color.ToText(); },
        [](ChangeColor& self, std::string_view t) { return ParseGradient(t, self.color); });
    c.Field("color_Value", &ChangeColor::color_Value);
    c.Field("m_changeColor", &ChangeColor::m_changeColor);
    c.Field("m_obj", &ChangeColor::m_obj);
    c.Field("isChangeColor", &ChangeColor::isChangeColor);
    c.Field("m_ColorHandler", &ChangeColor::m_ColorHandler);
    c.Op("ChangeEffectColor", &ChangeColor::ChangeEffectColor);
    c.Op("CheckIsColorChange", &ChangeColor::CheckIsColorChange);
    c.Op("CheckColorState", &ChangeColor::CheckColorState);
}

void ChangeColor::ChangeEffectColor(float value) { color_Value = value; }

void ChangeColor::CheckIsColorChange(bool value) { isChangeColor = value; }

void ChangeColor::CheckColorState() { isChangeColor = !isChangeColor; }

void ChangeColor::Update() {
    m_changeColor = color.Evaluate(color_Value);
    if (Image* swatch = m_ColorHandler.get()) swatch->color = m_changeColor;
    GameObject* target = m_obj.get();
    if (!isChangeColor || !target) return;
    // `true` takes in inactive children as well, so parts that are hidden now already carry the
    // colour when they are shown.
    for (MeshRenderer* r : target->GetComponentsInChildren<MeshRenderer>(true))
        for (Material& m : r->materials) {
            m.SetColor("_TintColor", m_changeColor);
            m.SetColor("_Color", m_changeColor);
            m.SetColor("_RimColor", m_changeColor);
        }
}

}  // namespace tg::presentation
