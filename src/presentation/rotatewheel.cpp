#include "presentation/rotatewheel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

#include <glm/gtc/quaternion.hpp>

namespace tg::presentation {

void rotatewheel::Describe(ClassBuilder<rotatewheel>& c) { c.Field("speed", &rotatewheel::speed); }

void rotatewheel::Update() {
    const float degrees = speed * Time::timeScale();
    if (degrees == 0.0f) return;
    Transform& t = transform();
    // About the wheel's own axis: the turn is applied on the local side of the rotation.
    t.localRotation = glm::normalize(t.localRotation * glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0)));
}

}  // namespace tg::presentation
