// Keeps an object facing the main camera (a sign over a level marker), optionally holding some of
// its start angles.
#pragma once
#include "platform/engine/Component.h"

namespace tg::presentation {

enum class BillboardType { LookAtCamera = 0, CameraForward = 1 };

class Billboard : public Component {
    TG_COMPONENT(Billboard)
   public:
    static void Describe(ClassBuilder<Billboard>& c);

    BillboardType billboardType = BillboardType::LookAtCamera;
    bool lockX = false;  // keep the start angle about that axis
    bool lockY = false;
    bool lockZ = false;
    Vec3 originalRotation{0, 0, 0};  // degrees, each in 0..360; taken in Awake

    // Awake: once, when the object is first active: records the start rotation.
    void Awake() override;
    // LateUpdate: after the cameras have moved this frame: faces the main camera.
    void LateUpdate() override;
};

}  // namespace tg::presentation

using tg::presentation::Billboard;
using tg::presentation::BillboardType;
