// The menu's show camera that follows and slowly circles the car on show, a camera that faces the
// menu's focus object, and the far clip chosen by the device's memory.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"

namespace tg::presentation {

// ---- the smooth follow's math -----------------------------------------------------------------

// From `from` towards `to` by the share `t` (0..1) of the shorter turn between them; degrees.
float LerpAngleDeg(float from, float to, float t);

struct FollowPose {
    Vec3 position;
    float yaw = 0;  // degrees
};
// Where the follow puts the camera this frame: its yaw eased towards the target's, its height
// towards the target's plus `height`, `distance` behind the target along that yaw.
FollowPose SmoothFollow(const Vec3& cameraPosition, float cameraYaw, const Vec3& targetPosition, float targetYaw, float distance,
                        float height, float rotationShare, float heightShare);

// The far clip for a device with `memoryMB` of system memory, m.
float FarClipForMemory(int memoryMB);

// ---- components -----------------------------------------------------------------------------------

class MyCamera : public Component {
    TG_COMPONENT(MyCamera)
   public:
    static void Describe(ClassBuilder<MyCamera>& c);

    static inline Ref<MyCamera> instance;
    static inline bool isDrag = false;   // a drag is turning the view: no circling meanwhile
    static inline bool inverse = false;  // the last horizontal drag went left

    Ref<GameObject> target;  // the car or object on show
    Vec3 point{0, 0, 0};     // the orbit centre, where the target was when the camera came on
    float speed = 1.0f;      // circling: 3 * speed degrees per second
    float distance = 10.0f;  // m behind the target
    float height = 5.0f;     // m above the target
    float rotationDamping = 0.0f;  // 1/s, how fast the yaw follows the target's
    float heightDamping = 0.0f;    // 1/s, how fast the height follows the target's
    bool isfirstTime = true;       // kept for the scene data; nothing reads it

    // Awake: publishes the instance; no drag, no direction yet.
    void Awake() override;
    // OnEnable: remembers the target's position as the orbit centre and faces it.
    void OnEnable() override;
    // Update: every frame: circles the orbit centre unless a drag holds the view.
    void Update() override;
    // LateUpdate: after the frame's drags: follows the target and looks at it.
    void LateUpdate() override;
    void OnDestroy() override;
};

// Faces the menu's focus object (`MenuController.looakat`) every frame.
class LookAtMainMenu : public Component {
    TG_COMPONENT(LookAtMainMenu)
   public:
    static void Describe(ClassBuilder<LookAtMainMenu>& c);
    Ref<GameObject> _target;  // kept for the scene data; the focus comes from the menu
    // Update: every frame while enabled, once the menu has published its controller.
    void Update() override;
};

// Sets the main camera's far clip from the device's memory, once.
class CameraFarControl : public Component {
    TG_COMPONENT(CameraFarControl)
   public:
    static void Describe(ClassBuilder<CameraFarControl>& c);
    // Start: before its first frame, when the scene's cameras are all there.
    void Start() override;
    // The camera it set (the main view's then), for checks; else the main view's now.
    Camera* controlled() const;

   private:
    Ref<Camera> camera_;
};

// Present in the scene data; it has no behaviour.
class cammovement : public Component {
    TG_COMPONENT(cammovement)
   public:
    static void Describe(ClassBuilder<cammovement>& c);
};

}  // namespace tg::presentation

using tg::presentation::CameraFarControl;
using tg::presentation::cammovement;
using tg::presentation::LookAtMainMenu;
using tg::presentation::MyCamera;
