#include "presentation/Indicator_Blinking.h"

#include "platform/engine/GameObject.h"

namespace tg::presentation {

void Indicator_Blinking::Describe(ClassBuilder<Indicator_Blinking>& c) {
    c.Field("leftIndicator", &Indicator_Blinking::leftIndicator);
    c.Field("blinkRate", &Indicator_Blinking::blinkRate);
    c.Field("isBlinking", &Indicator_Blinking::isBlinking);
    c.Op("ToggleLeftIndicator", &Indicator_Blinking::ToggleLeftIndicator);
}

void Indicator_Blinking::SetLamp(bool on) {
    if (Image* lamp = leftIndicator.get()) lamp->gameObject()->SetActive(on);
}

void Indicator_Blinking::Start() {
    SetLamp(false);
    // Switched on while its screen was still hidden: it blinks from its first frame.
    if (isBlinking) StartRoutine(Blink());
}

void Indicator_Blinking::OnEnable() {
    // The first time, Start (which runs next) darkens the lamp and then starts the blink.
    if (hasStarted() && isBlinking) StartRoutine(Blink());
}

void Indicator_Blinking::ToggleLeftIndicator() {
    isBlinking = !isBlinking;
    if (!isBlinking) return;  // the running routine hides the lamp at its next step
    // One blink routine at a time: a quick off-and-on would otherwise leave two, and the lamp,
    // switched twice per step, would seem to stop blinking.
    StopAllRoutines();
    StartRoutine(Blink());
}

Routine Indicator_Blinking::Blink() {
    while (true) {
        if (!isBlinking) {
            SetLamp(false);
            co_return;
        }
        if (Image* lamp = leftIndicator.get()) lamp->gameObject()->SetActive(!lamp->gameObject()->activeSelf());
        co_await WaitSeconds(blinkRate);
    }
}

}  // namespace tg::presentation
