/*
 * Start only schedules SetScale, which looks the collider up when it runs and overwrites its
 * object's local scale.
 */
#include "presentation/SetColliderScale.h"

#include "platform/engine/GameObject.h"

#include <cmath>

namespace tg::presentation {

void SetColliderScale::Describe(ClassBuilder<SetColliderScale>& c) {
    c.Field("scale", &SetColliderScale::scale);
    c.Field("car", &SetColliderScale::car);
    // Start passes this same name to Invoke, so rename both together.
    c.Op("SetScale", &SetColliderScale::SetScale);
}

void SetColliderScale::Start() { Invoke("SetScale", 1.0f); }

void SetColliderScale::SetScale() {
    MeshCollider* found = gameObject()->GetComponentInChildren<MeshCollider>();
    // Stored even when null, so car does not keep an earlier result.
    car = found;
    if (found) found->gameObject()->transform().localScale = scale;
}

}  // namespace tg::presentation
