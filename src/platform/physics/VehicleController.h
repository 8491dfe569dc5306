// The player's car: a raycast vehicle on its object's Rigidbody, driven by throttle, brake, steer,
// handbrake and nitro inputs that the front end or the bot set every frame. Tuned for an arcade taxi:
// quick to answer, steering that tightens with speed, a low centre of mass, anti-roll and an upright
// assist, so that it is hard to flip.
//
// Needs on its object: a Rigidbody (its mass is set from the handling) and, normally, a non-trigger
// BoxCollider for the chassis. Without that box the body is taken as `handling.size` standing on the
// object's origin. Without a BulletPhysics backend it does nothing.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsModel.h"

#include <array>

namespace tg {

enum class VehicleDrive { Front = 0, Rear = 1, All = 2 };

// One car's handling and body, filled by the scene builder from the car table. Units noted; the
// defaults are a plain city taxi.
struct VehicleHandling {
    float mass = 1400;                  // kg
    float engineForce = 5000;           // N, total at the driven wheels
    float brakeForce = 10000;           // N, total
    float maxSteerAngle = 32;           // degrees at the front wheels, standing still
    float steerAtTopSpeed = 0.35f;      // fraction of maxSteerAngle left at top speed
    float steerSpeed = 4.0f;            // full locks per second the wheels can turn
    float suspensionStiffness = 30;     // Bullet: per wheel, scaled by chassis mass
    float suspensionDamping = 3.5f;     // Bullet wheelsDampingRelaxation
    float suspensionCompression = 2.4f; // Bullet wheelsDampingCompression
    float suspensionRestLength = 0.3f;  // m
    float suspensionTravel = 0.25f;     // m, most the spring compresses
    float wheelFriction = 2.6f;         // Bullet frictionSlip
    float rollInfluence = 0.05f;        // 0 keeps the body level in corners, 1 is real physics
    float topSpeed = 32;                // m/s, without nitro
    float reverseSpeed = 8;             // m/s
    float nitroBoost = 1.5f;            // engine force and top speed multiplier while nitro burns
    float nitroSeconds = 3;             // one charge
    VehicleDrive drive = VehicleDrive::Rear;
    float handbrakeGrip = 0.45f;        // rear friction left with the handbrake on
    float antiRoll = 12000;             // N per metre of left/right spring difference, per axle
    float downforce = 0.4f;             // extra weight at top speed, fraction of the car's weight
    float uprightAssist = 4.0f;         // 1/s² of roll and pitch correction per radian of tilt
    float coastDecel = 0.6f;            // m/s², rolling resistance when no pedal is pressed
    float autoRightAfter = 2.5f;        // s on its roof (nearly still) before it is put back on its wheels; 0: never
    // body
    Vec3 size{1.85f, 1.45f, 4.5f};      // width, height, length (used when there is no chassis box)
    float wheelRadius = 0.36f;          // m
    float wheelbase = 2.7f;             // m, front to rear axle
    float track = 1.6f;                 // m, left to right wheel
    float centerOfMassHeight = 0.35f;   // m above the ground at rest
    float groundClearance = 0.2f;       // m, chassis box bottom above the ground at rest
};

class VehicleController : public Component {
    TG_COMPONENT(VehicleController)
    static void Describe(ClassBuilder<VehicleController>& c);

    VehicleHandling handling;
    Ref<BoxCollider> chassis;  // empty: the first solid box on this object

    // ---- inputs, set every frame by whoever drives -----------------------------------------------
    float throttle = 0;      // 0..1
    float brake = 0;         // 0..1; reverses once the car has stopped
    float steer = 0;         // -1 (left) .. 1 (right)
    bool handbrake = false;
    bool nitro = false;      // pressing it spends one charge

    // ---- switches ------------------------------------------------------------------------------
    bool canControl = true;     // the player-control switch: off, the inputs are ignored and the car brakes
    bool cameraFollow = true;   // the follow-camera switch, read by ChaseCamera

    // ---- read-outs -----------------------------------------------------------------------------
    float speedKmh = 0;       // ground speed
    float forwardSpeed = 0;   // m/s along the car, negative when reversing
    float steerAngle = 0;     // degrees at the front wheels now
    int nitroCharges = 0;
    bool nitroActive = false;
    float nitroTimeLeft = 0;  // s
    int wheelsOnGround = 0;
    struct WheelState {
        Vec3 localPosition{0, 0, 0};  // wheel centre in the car's frame
        float steerDegrees = 0;
        float spinDegrees = 0;
        bool grounded = false;
    };
    std::array<WheelState, 4> wheels{};  // front left, front right, rear left, rear right
    // Optional wheel objects (children of the car) posed from `wheels` each frame, same order.
    std::array<Ref<GameObject>, 4> wheelObjects{};

    // ---- operations ----------------------------------------------------------------------------
    void Freeze();  // the body becomes kinematic: it stays where it is, whatever the inputs
    void Free();    // back to a driven body
    bool frozen() const;
    void AddNitroCharge();
    void SetCanControl(bool on) { canControl = on; }
    void SetCameraFollow(bool on) { cameraFollow = on; }
    void CameraOn() { cameraFollow = true; }
    void CameraOff() { cameraFollow = false; }
    void ResetInputs();

    // Start: once, before the first frame it drives; the Rigidbody takes the handling's mass here.
    void Start() override;
    // FixedUpdate: before each physics step: turns the inputs into wheel forces.
    void FixedUpdate() override;
    // Update: after the frame's physics steps: refreshes the read-outs and the wheel objects.
    void Update() override;
    // OnDisable: inputs are dropped, so a re-enabled car does not lurch.
    void OnDisable() override;

   private:
    void ReadOut();
    void AutoRight(float dt);
    bool nitroHeld_ = false;
    float upsideDownFor_ = 0;
    float spin_[4] = {0, 0, 0, 0};
};

// A camera that chases a car from behind and above, smoothed, looking a little ahead of where the
// car is going. It follows while it is enabled and the car's `cameraFollow` is on.
class ChaseCamera : public Component {
    TG_COMPONENT(ChaseCamera)
    static void Describe(ClassBuilder<ChaseCamera>& c);

    Ref<GameObject> target;
    bool autoTarget = true;       // no target: follow the first active VehicleController (looked up twice a second)
    float distance = 6.5f;        // m behind
    float height = 2.6f;          // m above the car's origin
    float lookHeight = 1.1f;      // m above the car's origin that it looks at
    float lookAhead = 0.3f;       // s of the car's velocity added to the look point
    float positionDamping = 5.0f; // 1/s
    float rotationDamping = 8.0f; // 1/s
    float snapDistance = 40.0f;   // m: further than this from where it should be, it jumps there

    // Snaps to the wanted pose at once (level start, respawn).
    void Snap();
    // LateUpdate: after the car moved this frame. Scaled time: a paused game holds the view.
    void LateUpdate() override;

   private:
    bool Wanted(Vec3& pos, Quat& rot) const;
    bool placed_ = false;
    int searchIn_ = 0;  // frames until the next look for a car to follow
};

}  // namespace tg
