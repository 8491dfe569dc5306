// A one-off transition: fades a panel in, passes a placeholder ad step, and fades it out again.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class PanelFadeinOut : public Component {
    TG_COMPONENT(PanelFadeinOut)
   public:
    static void Describe(ClassBuilder<PanelFadeinOut>& c);

    Ref<GameObject> panel;       // must carry a CanvasGroup
    float fadeDuration = 1.0f;   // = 1 // seconds of scaled game time per fade
    Ref<CanvasGroup> canvasGroup;  // looked up from `panel` at start

    // Start: once, before the first frame: finds the panel's transparency and runs the transition.
    void Start() override;

   private:
    Routine Transition();
};

}  // namespace tg::rewards

using tg::rewards::PanelFadeinOut;
