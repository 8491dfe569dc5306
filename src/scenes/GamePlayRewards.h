// The parts of the "GamePlay" scene that the level's rewards need beyond the level's own screens:
// the gift-box cycle, the smoke control and the ad warning screen's real-time trigger.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

#include <vector>

namespace tg {
class World;
}

namespace tg::scenes {

// Stands for an animation on a screen that runs in real time (the game may be frozen under it):
// each time the object is shown, `delay` unscaled seconds later it fires its bindings once.
class ScreenAnimationEvent : public Component {
    TG_COMPONENT(ScreenAnimationEvent)
   public:
    static void Describe(ClassBuilder<ScreenAnimationEvent>& c);
    float delay = 2.0f;  // = 2 // seconds of real time
    std::vector<UIBinding> onEvent;
    // OnEnable: each time the screen shows: the animation starts again.
    void OnEnable() override;

   private:
    Routine Play();
};

// Adds them to a level built by BuildGamePlay, wiring them to its components. Call at its end.
void BuildGamePlayRewards(World& w);

}  // namespace tg::scenes
