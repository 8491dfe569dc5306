// Turns a wheel about its own x axis by a fixed angle per frame, scaled by the global time scale:
// it stands still while the game is paused and when its car stops for something in front of it.
#pragma once
#include "platform/engine/Component.h"

namespace tg::presentation {

class rotatewheel : public Component {
    TG_COMPONENT(rotatewheel)
   public:
    static void Describe(ClassBuilder<rotatewheel>& c);

    float speed = 0.0f;  // degrees per frame at time scale 1

    // Update: every frame while enabled; not tied to the frame's duration, only to the time scale.
    void Update() override;
};

}  // namespace tg::presentation

using tg::presentation::rotatewheel;
