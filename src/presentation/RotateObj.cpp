/*
 * Scales speed by the frame's time, so 90 turns 1.8 degrees in a 0.02 s frame, and skips a zero
 * step.
 */
#include "presentation/RotateObj.h"

#include "platform/engine/TransformOps.h"
#include "platform/engine/World.h"

namespace tg::presentation {

void RotateObj::Describe(ClassBuilder<RotateObj>& c) { c.Field("speed", &RotateObj::speed); }

void RotateObj::Update() {
    const float degrees = speed * Time::deltaTime();
    if (degrees != 0.0f) RotateLocal(transform(), Vec3(0, 0, 1), degrees);
}

}  // namespace tg::presentation
