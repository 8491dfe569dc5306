#include "presentation/rotatewheel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

#include <glm/gtc/quaternion.hpp>

namespace tg::presentation {

void rotatewheel::Describe(ClassBuilder<rotatewheel>& c) { c.Field("speed", &rotatewheel::speed); }

void rotatewheel::Update() {
    const float degrees = speed * Time::timeScale();
    if (degrees == 0.0f) return;
    // Every wheel of the traffic turns by the same step in a frame: the step's quaternion is made
    // once for that angle instead of once per wheel.
    static float lastDegrees = 0.0f;
    static Quat step = QuatIdentity();
    if (degrees != lastDegrees) {
        lastDegrees = degrees;
        step = glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
    }
    Transform& t = transform();
    // About the wheel's own axis: the turn is applied on the local side of the rotation.
    t.localRotation = glm::normalize(t.localRotation * step);
}

}  // namespace tg::presentation
