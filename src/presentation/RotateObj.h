// Turns an object steadily about its own z axis (a spinning coin, a fan).
#pragma once
#include "platform/engine/Component.h"

namespace tg::presentation {

class RotateObj : public Component {
    TG_COMPONENT(RotateObj)
   public:
    static void Describe(ClassBuilder<RotateObj>& c);

    float speed = 0.0f;  // degrees per second of scaled time

    // Update: every frame: turns by speed x the frame's scaled duration.
    void Update() override;
};

}  // namespace tg::presentation

using tg::presentation::RotateObj;
