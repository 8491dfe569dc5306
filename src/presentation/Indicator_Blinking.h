// The turn-indicator lamp on the driving screen: a button switches its blinking on and off.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::presentation {

class Indicator_Blinking : public Component {
    TG_COMPONENT(Indicator_Blinking)
   public:
    static void Describe(ClassBuilder<Indicator_Blinking>& c);

    Ref<Image> leftIndicator;  // the lamp
    float blinkRate = 0.5f;    // s between on and off
    bool isBlinking = false;

    // Turns blinking on or off.
    void ToggleLeftIndicator();

    // Start: once, before its first Update: the lamp starts dark.
    void Start() override;
    // OnEnable: a lamp that was blinking when its screen was hidden blinks again when it returns.
    void OnEnable() override;

   private:
    Routine Blink();
    void SetLamp(bool on);
};

}  // namespace tg::presentation

using tg::presentation::Indicator_Blinking;
