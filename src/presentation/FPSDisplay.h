// A frame-rate label: the average frames per second over the whole run.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::presentation {

class FPSDisplay : public Component {
    TG_COMPONENT(FPSDisplay)
   public:
    static void Describe(ClassBuilder<FPSDisplay>& c);

    int avgFrameRate = 0;
    Ref<Text> display_Text;

    // Update: every frame: frames since start over scaled seconds since start, shown as "N FPS".
    void Update() override;
};

}  // namespace tg::presentation

using tg::presentation::FPSDisplay;
