// Resizes the mesh collider under its object a second after it starts, once the object's other
// start-up work has placed it.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/PhysicsModel.h"

namespace tg::presentation {

class SetColliderScale : public Component {
    TG_COMPONENT(SetColliderScale)
   public:
    static void Describe(ClassBuilder<SetColliderScale>& c);

    Vec3 scale{1, 1, 1};     // local scale to apply
    Ref<MeshCollider> car;   // the collider scaled, found by SetScale

    // Finds the first mesh collider on its object or below and sets that object's local scale.
    void SetScale();

    // Start: once, before its first Update: schedules "SetScale" 1 s later.
    void Start() override;
};

}  // namespace tg::presentation

using tg::presentation::SetColliderScale;
