/*
 * Drives the menu's cameras. MyCamera takes its orbit centre in OnEnable, circles it in Update,
 * and in LateUpdate hands the resulting position and yaw to SmoothFollow, which works out the
 * final place around the target. The shared isDrag flag stops the circling but not the follow.
 * LookAtMainMenu aims at the object the menu controller names, while CameraFarControl picks a far
 * clip in Start and remembers which camera received it.
 */
#include "presentation/ShowCamera.h"

#include "menu/MenuController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/TransformOps.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace tg::presentation {

// =============================================================================================
// math
// =============================================================================================

float LerpAngleDeg(float from, float to, float t) {
    // fmod keeps the sign of its first argument, so delta can be anywhere between -360 and 360;
    // the next two lines bring it to the shorter turn, above -180 and up to 180. From 350 to 10,
    // -340 becomes 20, and t = 0.5 returns 360: the result is not wrapped back to 0.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

// Of the camera's position only y matters here; x and z are rebuilt from the target and the eased
// yaw.
FollowPose SmoothFollow(const Vec3& cameraPosition, float cameraYaw, const Vec3& targetPosition, float targetYaw, float distance,
                        float height, float rotationShare, float heightShare) {
    FollowPose pose;
    pose.yaw = LerpAngleDeg(cameraYaw, targetYaw, rotationShare);
    const float wantedHeight = targetPosition.y + height;
    // A camera at height 2 that wants 6 moves to 3 with a share of 0.25.
    const float h = cameraPosition.y + (wantedHeight - cameraPosition.y) * std::clamp(heightShare, 0.0f, 1.0f);
    // The horizontal forward direction at the eased yaw: yaw 90 gives (1, 0, 0), so a distance of
    // 10 puts the camera 10 m to the negative x side of the target.
    const Vec3 back = glm::angleAxis(glm::radians(pose.yaw), Vec3(0, 1, 0)) * Vec3(0, 0, 1);
    pose.position = targetPosition - back * distance;
    // The offset has no vertical part, so y is still the target's own height until the eased one
    // replaces it.
    pose.position.y = h;
    return pose;
}

// Each bound belongs to the tier above it: 1199 MB gives 100 and 1200 MB gives 150. Zero or a
// negative size falls into the lowest tier.
float FarClipForMemory(int memoryMB) {
    if (memoryMB < 1200) return 100.0f;
    if (memoryMB < 2500) return 150.0f;
    if (memoryMB < 3200) return 300.0f;
    return 400.0f;
}

// =============================================================================================
// MyCamera
// =============================================================================================

void MyCamera::Describe(ClassBuilder<MyCamera>& c) {
    c.Instance("instance", &MyCamera::instance);
    c.Static("isDrag", &MyCamera::isDrag);
    c.Static("inverse", &MyCamera::inverse);
    c.Field("target", &MyCamera::target);
    c.Field("point", &MyCamera::point);
    c.Field("speed", &MyCamera::speed);
    c.Field("distance", &MyCamera::distance);
    c.Field("height", &MyCamera::height);
    c.Field("rotationDamping", &MyCamera::rotationDamping);
    c.Field("heightDamping", &MyCamera::heightDamping);
    c.Field("isfirstTime", &MyCamera::isfirstTime);
}

void MyCamera::Awake() {
    instance = this;
    isDrag = false;
    inverse = false;
}

void MyCamera::OnDestroy() {
    // If another camera has since taken over the instance in its Awake, destroying this one must
    // not clear it.
    if (instance.get() == this) instance.reset();
}

void MyCamera::OnEnable() {
    GameObject* t = target.get();
    // Without a target, point keeps its earlier value, and Update still circles that.
    if (!t) return;
    point = t->transform().position();
    LookAt(transform(), point);
}

void MyCamera::Update() {
    if (isDrag) return;
    RotateAround(transform(), point, Vec3(0, 0.1f, 0), Time::deltaTime() * 3.0f * speed);
}

void MyCamera::LateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    const float dt = Time::deltaTime();
    Transform& self = transform();
    const Transform& aim = t->transform();
    const Vec3 aimAt = aim.position();
    // Damping times frame time is this frame's share: 3 at 0.02 s gives 0.06. A damping of 0 keeps
    // the camera's own yaw and height, and the clamp makes a long frame land on the target's
    // values instead of overshooting.
    const FollowPose pose = SmoothFollow(self.position(), self.eulerAngles().y, aimAt, aim.eulerAngles().y, distance, height,
                                         std::clamp(rotationDamping * dt, 0.0f, 1.0f), std::clamp(heightDamping * dt, 0.0f, 1.0f));
    self.SetPosition(pose.position);
    // Aimed after the move, because the direction depends on the new position.
    LookAt(self, aimAt);
}

// =============================================================================================
// LookAtMainMenu
// =============================================================================================

void LookAtMainMenu::Describe(ClassBuilder<LookAtMainMenu>& c) { c.Field("_target", &LookAtMainMenu::_target); }

void LookAtMainMenu::Update() {
    const menu::MenuController* mc = menu::MenuController::instance.get();
    GameObject* focus = mc ? mc->looakat.get() : nullptr;
    if (!focus) return;
    const Transform& f = focus->transform();
    transform().localRotation = FromEulerDeg(Vec3(0, f.eulerAngles().y, 0));
    LookAt(transform(), f.position());
}

// =============================================================================================
// CameraFarControl, cammovement
// =============================================================================================

void CameraFarControl::Describe(ClassBuilder<CameraFarControl>& c) {
    // Read-only: the far clip of the camera it set, so checks need not know where that camera is.
    for (const char* name : {"farClip", "farClipPlane"})
        c.Computed(
            name,
            [](CameraFarControl& self) {
                const Camera* cam = self.controlled();
                return cam ? detail::FloatText(cam->farClip) : std::string("none");
            },
            {},
            [](CameraFarControl& self) -> std::optional<double> {
                const Camera* cam = self.controlled();
                if (!cam) return std::nullopt;
                return static_cast<double>(cam->farClip);
            });
}

// Before Start has set a camera, or once that camera is gone, this falls back to the world's main
// camera. That can be null too, so the computed fields answer "none" and no number.
Camera* CameraFarControl::controlled() const {
    if (Camera* c = camera_.get()) return c;
    return MainCamera(gameObject()->world());
}

void CameraFarControl::Start() {
    Camera* cam = MainCamera(gameObject()->world());
    // A camera on its own object is used only when the world has no main camera.
    if (!cam) cam = gameObject()->GetComponent<Camera>();
    if (!cam) {
        log::Warn("CameraFarControl: no camera to set a far clip on");
        return;
    }
    cam->farClip = FarClipForMemory(Device::systemMemorySize());
    camera_ = cam;
}

void cammovement::Describe(ClassBuilder<cammovement>& /*c*/) {}

}  // namespace tg::presentation
