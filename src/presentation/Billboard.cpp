/*
 * Turns its object to face the main camera late in each frame, then puts back the start angles of
 * the locked axes. Awake has to run first, since the angles it records are what the locks restore.
 * Without a main camera the object keeps the rotation it has.
 */
#include "presentation/Billboard.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/engine/TransformOps.h"
#include "platform/engine/World.h"

namespace tg::presentation {

void Billboard::Describe(ClassBuilder<Billboard>& c) {
    // Read as its name with its number beside it, so checks may compare either; written as either.
    c.Computed(
        "billboardType",
        [](Billboard& self) -> std::string {
            return self.billboardType == BillboardType::CameraForward ? "CameraForward" : "LookAtCamera";
        },
        [](Billboard& self, std::string_view t) {
            if (t == "LookAtCamera" || t == "0") self.billboardType = BillboardType::LookAtCamera;
            else if (t == "CameraForward" || t == "1") self.billboardType = BillboardType::CameraForward;
            else return false;
            return true;
        },
        [](Billboard& self) -> std::optional<double> { return static_cast<int>(self.billboardType); });
    c.Field("lockX", &Billboard::lockX);
    c.Field("lockY", &Billboard::lockY);
    c.Field("lockZ", &Billboard::lockZ);
    c.Field("originalRotation", &Billboard::originalRotation);
}

void Billboard::Awake() { originalRotation = transform().eulerAngles(); }

void Billboard::LateUpdate() {
    Camera* cam = MainCamera(gameObject()->world());
    if (!cam) return;
    Transform& t = transform();
    if (billboardType == BillboardType::CameraForward) t.SetRotation(LookRotation(cam->transform().forward()));
    else LookAt(t, cam->transform().position());
    // The locks work on the finished rotation, one Euler angle at a time. With a start of (0, 90,
    // 0), lockX and lockZ set and a facing of (20, 135, 0), the result is (0, 135, 0): the object
    // stays upright and only swings round.
    Vec3 e = t.eulerAngles();
    if (lockX) e.x = originalRotation.x;
    if (lockY) e.y = originalRotation.y;
    if (lockZ) e.z = originalRotation.z;
    t.SetEulerAngles(e);
}

}  // namespace tg::presentation
