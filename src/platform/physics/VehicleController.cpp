/*
 * Turns driver inputs into wheel forces on a Bullet raycast vehicle, and drives a camera that
 * trails a car. Each fixed step the controller lays out wheels and springs from the handling, asks
 * the Bullet backend for the matching vehicle, and sets engine, brake and steering per wheel plus
 * stabilising forces on the chassis. Each Update reads the vehicle back into speeds, wheel poses
 * and wheel objects. The Rigidbody's kinematic flag is the frozen state shared by both paths. The
 * camera needs only the target's transform, velocity and cameraFollow flag, and keeps its own
 * smoothed pose.
 */
#include "platform/physics/VehicleController.h"

#include "platform/engine/World.h"
#include "platform/physics/BulletWorld.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

// Fixed for spring sag, spring force limit and downforce; BulletPhysics::SetGravity does not
// change it.
constexpr float kGravity = 9.81f;

// The setup's wheel connections are relative to the centre of mass, so com is needed to bring them
// back into the object's frame, as ReadOut does.
struct Geometry {
    bullet::VehicleSetup setup;
    Vec3 com{0, 0, 0};  // in the object's frame
};

// Where the wheels, the springs and the centre of mass sit, from the chassis box and the handling.
Geometry Layout(const VehicleHandling& h, const BoxCollider* box) {
    Vec3 size = box ? box->size : h.size;
    Vec3 center = box ? box->center : Vec3(0, h.groundClearance + h.size.y * 0.5f, 0);
    // The road level under a settled car, in the object's frame: groundClearance below the bottom
    // of the box.
    float ground = center.y - size.y * 0.5f - h.groundClearance;
    // The floor of 1 keeps the sag division below away from zero.
    float stiffness = std::max(h.suspensionStiffness, 1.0f);
    // At rest each spring carries a quarter of the weight: k * sag * mass = mass * g / 4.
    float sag = std::min(kGravity / (4.0f * stiffness), h.suspensionRestLength * 0.8f);
    // A settled spring is rest length minus sag long, which puts the wheel centre exactly one
    // radius above the ground. With stiffness 30 and rest length 0.3, sag is 9.81 / 120 = 0.082,
    // so the connection sits 0.218 above the wheel centre.
    float connectY = ground + h.wheelRadius + (h.suspensionRestLength - sag);
    Geometry g;
    g.com = Vec3(center.x, ground + h.centerOfMassHeight, center.z);
    const float x = h.track * 0.5f, z = h.wheelbase * 0.5f;
    // Front pair first, then rear, with -x before +x in each. The rest of the code relies on this
    // order: index below 2 means front, and axle * 2 and axle * 2 + 1 are the two ends of one
    // axle.
    const Vec3 at[4] = {{-x, connectY, center.z + z}, {x, connectY, center.z + z}, {-x, connectY, center.z - z}, {x, connectY, center.z - z}};
    for (int i = 0; i < 4; ++i) g.setup.wheels.push_back({at[i] - g.com, i < 2});
    g.setup.restLength = h.suspensionRestLength;
    g.setup.radius = h.wheelRadius;
    g.setup.stiffness = stiffness;
    g.setup.damping = h.suspensionDamping;
    g.setup.compression = h.suspensionCompression;
    g.setup.friction = h.wheelFriction;
    g.setup.rollInfluence = h.rollInfluence;
    // Bullet takes the travel in centimetres, while the handling is in metres.
    g.setup.maxTravelCm = std::max(h.suspensionTravel, 0.01f) * 100.0f;
    // The limit is per wheel: six times the weight of the whole car.
    g.setup.maxForce = std::max(h.mass, 1.0f) * kGravity * 6.0f;  // a hard landing must not bottom out
    g.setup.com = g.com;
    return g;
}

// Null when the world has no physics backend or one that is not BulletPhysics, so callers must
// check.
bullet::Impl* BackendOf(const Component& c) {
    auto* bp = dynamic_cast<BulletPhysics*>(c.gameObject()->world().physics());
    return bp ? &bp->impl() : nullptr;
}

// The assigned chassis wins, then the first box that is not a trigger. Null is a valid answer:
// Layout then falls back to the size in the handling.
BoxCollider* ChassisBox(const VehicleController& v) {
    if (BoxCollider* b = v.chassis.get()) return b;
    for (BoxCollider* b : v.gameObject()->GetComponents<BoxCollider>())
        if (!b->isTrigger) return b;
    return nullptr;
}

// Lands exactly on the goal once it is within one step, so the value does not overshoot and jitter
// around it.
float MoveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

// The member pointers tie these names to the live fields, so a write through them is picked up by
// the next FixedUpdate.
void VehicleController::Describe(ClassBuilder<VehicleController>& c) {
    c.Field("throttle", &VehicleController::throttle);
    c.Field("brake", &VehicleController::brake);
    c.Field("steer", &VehicleController::steer);
    c.Field("handbrake", &VehicleController::handbrake);
    c.Field("nitro", &VehicleController::nitro);
    c.Field("canControl", &VehicleController::canControl);
    c.Field("cameraFollow", &VehicleController::cameraFollow);
    c.Field("speedKmh", &VehicleController::speedKmh);
    c.Field("forwardSpeed", &VehicleController::forwardSpeed);
    c.Field("steerAngle", &VehicleController::steerAngle);
    c.Field("nitroCharges", &VehicleController::nitroCharges);
    c.Field("nitroActive", &VehicleController::nitroActive);
    c.Field("wheelsOnGround", &VehicleController::wheelsOnGround);
    c.Computed(
        "frozen", [](VehicleController& v) { return std::string(v.frozen() ? "true" : "false"); }, {},
        [](VehicleController& v) -> std::optional<double> { return v.frozen() ? 1.0 : 0.0; });
    // Text that does not parse as a number is refused and leaves the handling as it was.
    c.Computed(
        "topSpeed", [](VehicleController& v) { return detail::FloatText(v.handling.topSpeed); },
        [](VehicleController& v, std::string_view t) {
            double d;
            if (!detail::ParseDouble(t, d)) return false;
            v.handling.topSpeed = static_cast<float>(d);
            return true;
        },
        [](VehicleController& v) -> std::optional<double> { return v.handling.topSpeed; });
    c.Op("Freeze", &VehicleController::Freeze);
    c.Op("Free", &VehicleController::Free);
    c.Op("AddNitroCharge", &VehicleController::AddNitroCharge);
    c.Op("SetCanControl", &VehicleController::SetCanControl);
    c.Op("SetCameraFollow", &VehicleController::SetCameraFollow);
    c.Op("CameraOn", &VehicleController::CameraOn);
    c.Op("CameraOff", &VehicleController::CameraOff);
    c.Op("ResetInputs", &VehicleController::ResetInputs);
}

// The kinematic flag is the whole frozen state and frozen() reads it back, so game code that sets
// isKinematic directly freezes the car just the same. Without a Rigidbody this does nothing.
void VehicleController::Freeze() {
    if (auto* rb = gameObject()->GetComponent<Rigidbody>()) rb->isKinematic = true;
}

void VehicleController::Free() {
    if (auto* rb = gameObject()->GetComponent<Rigidbody>()) rb->isKinematic = false;
}

bool VehicleController::frozen() const {
    auto* rb = gameObject()->GetComponent<Rigidbody>();
    return rb && rb->isKinematic;
}

void VehicleController::AddNitroCharge() { ++nitroCharges; }

void VehicleController::ResetInputs() {
    throttle = brake = steer = 0;
    handbrake = nitro = false;
}

// Clearing the held flag as well lets a nitro press after re-enabling count as a new one.
void VehicleController::OnDisable() {
    ResetInputs();
    nitroHeld_ = false;
}

void VehicleController::Start() {
    if (auto* rb = gameObject()->GetComponent<Rigidbody>()) rb->mass = handling.mass;
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    bullet::Impl* phys = BackendOf(*this);
    if (!rb || !phys) return;
    const float dt = static_cast<float>(gameObject()->world().time().fixedDeltaTime);
    const VehicleHandling& h = handling;
    // Written every step so that a change to the handling takes effect while driving; a mass set
    // directly on the Rigidbody is overwritten here.
    rb->mass = h.mass;
    Geometry geo = Layout(h, ChassisBox(*this));
    // The vehicle pointer is valid only until the next step, so it is fetched again each time and
    // must not be stored. A handling change that alters the setup makes the backend build a new
    // vehicle.
    btRaycastVehicle* v = phys->AcquireVehicle(this, rb, geo.setup);
    btRigidBody* body = phys->ChassisOf(rb);
    if (!v || !body) return;
    if (rb->isKinematic) {
        // Frozen: nothing drives, nothing burns; the car is where game code put it.
        steerAngle = 0;
        // Time spent frozen must not count towards the automatic righting.
        upsideDownFor_ = 0;
        // A Bullet vehicle keeps its last forces and steering until they are set again, so they
        // are cleared here.
        for (int i = 0; i < v->getNumWheels(); ++i) {
            v->applyEngineForce(0, i);
            v->setBrake(0, i);
            v->setSteeringValue(0, i);
        }
        return;
    }

    const Transform& t = transform();
    const Vec3 fwd = t.forward(), up = t.up();
    const Vec3 vel = rb->velocity;
    const float vF = glm::dot(vel, fwd);

    // ---- inputs (a non-number from a front end or a script counts as a released pedal) ----
    const bool driving = canControl && isActiveAndEnabled();
    // The finiteness test is needed because std::clamp passes a NaN straight through, and it would
    // then reach the wheel forces.
    auto pedal = [driving](float x, float lo) { return driving && std::isfinite(x) ? std::clamp(x, lo, 1.0f) : 0.0f; };
    float thr = pedal(throttle, 0.0f);
    float brk = pedal(brake, 0.0f);
    float str = pedal(steer, -1.0f);
    bool hb = driving && handbrake;
    bool nos = driving && nitro;
    // A charge is spent only on a fresh press with no burn running. Holding the button does not
    // start a second burn, and releasing it does not end the current one.
    if (nos && !nitroHeld_ && nitroCharges > 0 && nitroTimeLeft <= 0) {
        --nitroCharges;
        nitroTimeLeft = h.nitroSeconds;
    }
    nitroHeld_ = nos;
    // Taken before the countdown, so the step in which the time runs out still gets the full
    // boost.
    nitroActive = nitroTimeLeft > 0;
    if (nitroActive) nitroTimeLeft = std::max(0.0f, nitroTimeLeft - dt);
    const float boost = nitroActive ? std::max(h.nitroBoost, 1.0f) : 1.0f;
    const float top = h.topSpeed * boost;

    // ---- pedals: forward drive, braking, reverse once stopped ----
    float drive = 0, braking = 0;
    // Both pedals together brake and give no drive, whichever is pressed harder.
    if (thr > 0 && brk > 0) braking = std::max(thr, brk);
    else if (thr > 0) {
        // Throttle brakes while the car rolls back faster than 1 m/s. Otherwise the drive is full
        // until near top speed, then fades linearly to zero: with top 50 the fade is 4.1 wide, so
        // 45.9 gives full drive, 47.95 half and 50 none. The 0.1 keeps the divisor above zero when
        // top is 0.
        if (vF < -1.0f) braking = thr;
        else drive = thr * std::clamp((top - vF) / (0.08f * top + 0.1f), 0.0f, 1.0f);
    } else if (brk > 0) {
        // The mirror case: brake first, then reverse. With reverseSpeed 10 the fade is 2.1 wide,
        // so at -8.95 the drive is halved and at -10 it is gone.
        if (vF > 1.0f) braking = brk;
        else drive = -brk * std::clamp((h.reverseSpeed + vF) / (0.2f * h.reverseSpeed + 0.1f), 0.0f, 1.0f);
    }
    // A car nobody controls brakes itself at 30 percent instead of rolling on.
    if (!driving) braking = std::max(braking, 0.3f);

    const int n = v->getNumWheels();
    auto driven = [&](int i) {
        bool front = i < 2;
        // The second test reads as "front wheels for front drive, rear wheels for the remaining
        // case".
        return h.drive == VehicleDrive::All || (h.drive == VehicleDrive::Front) == front;
    };
    int nDriven = 0;
    for (int i = 0; i < n; ++i) nDriven += driven(i) ? 1 : 0;
    // Split over the driven wheels, so total force does not depend on the drive layout; the floor
    // of 1 avoids dividing by zero.
    const float engine = drive * h.engineForce * boost / static_cast<float>(std::max(nDriven, 1));
    // Bullet takes the engine as a force but the brake as an impulse per step, hence the dt here
    // and not above.
    const float brakeImpulse = braking * h.brakeForce * dt / static_cast<float>(std::max(n, 1));
    // Over all wheels this adds up to a deceleration of coastDecel: 1200 kg at 0.5 m/s² with dt
    // 0.02 gives 3 per wheel on four wheels.
    const float coastImpulse = h.mass * h.coastDecel * dt / static_cast<float>(std::max(n, 1));

    // ---- steering: quick, tighter with speed ----
    const float speedFrac = std::clamp(std::fabs(vF) / std::max(h.topSpeed, 1.0f), 0.0f, 1.0f);
    // The lock shrinks linearly from maxSteerAngle at rest to that angle times steerAtTopSpeed.
    // With 30 degrees and 0.3, half of top speed leaves 19.5. Nitro does not stretch the scale, as
    // speedFrac uses the unboosted top speed and stops at 1.
    const float lock = h.maxSteerAngle * (1.0f + (h.steerAtTopSpeed - 1.0f) * speedFrac);
    const float wanted = str * lock;
    // steerSpeed counts full locks per second. The wheels turn 1.5 times faster when the wanted
    // angle is smaller in size than the current one, so the car straightens quicker than it turns
    // in.
    const float rate = h.steerSpeed * h.maxSteerAngle * dt * (std::fabs(wanted) < std::fabs(steerAngle) ? 1.5f : 1.0f);
    steerAngle = MoveTowards(steerAngle, wanted, rate);
    const float steerRad = glm::radians(steerAngle);

    for (int i = 0; i < n; ++i) {
        btWheelInfo& w = v->getWheelInfo(i);
        const bool rear = i >= 2;
        float e = driven(i) ? engine : 0.0f;
        float b = brakeImpulse;
        // Reset each step, otherwise the reduced handbrake grip would remain after release.
        w.m_frictionSlip = h.wheelFriction;
        if (hb && rear) {
            e = 0;
            // The handbrake's share is split over the two rear wheels, and a harder foot brake
            // still wins.
            b = std::max(b, h.brakeForce * 0.6f * dt / 2.0f);
            w.m_frictionSlip = h.wheelFriction * h.handbrakeGrip;
        }
        // Undriven wheels also land here under throttle, so they drag slightly while the others
        // pull.
        if (e == 0 && b == 0) b = coastImpulse;
        v->applyEngineForce(e, i);
        // Bullet ignores the brake on a wheel that has engine force, so only one of the two is
        // passed.
        v->setBrake(e != 0 ? 0 : b, i);
        v->setSteeringValue(i < 2 ? steerRad : 0.0f, i);
    }

    // ---- keeping it on its wheels ----
    // Anti-roll bars: the more extended spring of an axle is pulled down, the other pushed up.
    for (int axle = 0; axle < 2 && n >= 4; ++axle) {
        const btWheelInfo& l = v->getWheelInfo(axle * 2);
        const btWheelInfo& r = v->getWheelInfo(axle * 2 + 1);
        if (!l.m_raycastInfo.m_isInContact && !r.m_raycastInfo.m_isInContact) continue;
        // Positive when the first wheel of the axle hangs lower. A wheel off the ground gets no
        // force of its own, but its length still counts in the difference.
        float f = (l.m_raycastInfo.m_suspensionLength - r.m_raycastInfo.m_suspensionLength) * h.antiRoll;
        btVector3 upW = bullet::ToBt(up);
        btVector3 com = body->getCenterOfMassPosition();
        // applyForce expects the point relative to the centre of mass, in world axes.
        if (l.m_raycastInfo.m_isInContact) body->applyForce(-upW * f, l.m_raycastInfo.m_hardPointWS - com);
        if (r.m_raycastInfo.m_isInContact) body->applyForce(upW * f, r.m_raycastInfo.m_hardPointWS - com);
    }
    int grounded = 0;
    for (int i = 0; i < n; ++i) grounded += v->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    if (grounded > 0 && h.topSpeed > 0) {
        float s = std::fabs(vF) / h.topSpeed;
        // Pushes along the car's own down axis, growing with the square of speed. With downforce
        // 0.5, half of top speed adds an eighth of the weight; under nitro the ratio may pass 1.
        body->applyCentralForce(bullet::ToBt(-up * (h.downforce * h.mass * kGravity * s * s)));
    }
    // Upright assist: a spring and damper on roll and pitch only, scaled by the body's inertia.
    {
        const Vec3 worldUp(0, 1, 0);
        Vec3 axis = glm::cross(up, worldUp);
        float sinA = glm::length(axis);
        // atan2 keeps the angle growing past 90 degrees, where the sine alone would shrink again.
        float angle = std::atan2(sinA, glm::dot(up, worldUp));
        // Upright and exactly upside down both have no usable axis, so neither gets a correction.
        Vec3 corr = sinA > 1e-5f ? axis / sinA * angle : Vec3(0);
        Vec3 w = bullet::FromBt(body->getAngularVelocity());
        Vec3 wTilt = w - worldUp * glm::dot(w, worldUp);
        // Twice the root of the spring constant is critical damping: the car returns without
        // swinging past. An assist of 4 gives a damping of 4. Yaw was removed from wTilt, so
        // steering is not resisted.
        Vec3 alpha = corr * h.uprightAssist - wTilt * (2.0f * std::sqrt(std::max(h.uprightAssist, 0.0f)));
        // Despite its name this holds the inverse tensor; it is inverted again below to turn the
        // wanted angular acceleration into a torque. The determinant test skips a body whose
        // inverse is singular, such as one that cannot rotate.
        btMatrix3x3 inertia = body->getInvInertiaTensorWorld();
        if (inertia.determinant() > 1e-12f) body->applyTorque(inertia.inverse() * bullet::ToBt(alpha));
    }
    AutoRight(dt);
}

void VehicleController::AutoRight(float dt) {
    if (handling.autoRightAfter <= 0) return;
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    if (!rb) return;
    // An up.y below 0.3 is a tilt of more than about 72 degrees. The car must stay tilted and slow
    // without a break, since one step outside the limits restarts the count.
    bool stuck = transform().up().y < 0.3f && glm::length(rb->velocity) < 2.0f;
    upsideDownFor_ = stuck ? upsideDownFor_ + dt : 0.0f;
    if (upsideDownFor_ < handling.autoRightAfter) return;
    upsideDownFor_ = 0;
    // Back on its wheels where it lies, facing the way it was heading.
    Vec3 f = transform().forward();
    float yaw = std::atan2(f.x, f.z);
    transform().SetRotation(glm::angleAxis(yaw, Vec3(0, 1, 0)));
    // Lifted by a metre so that the turned car drops onto its wheels instead of starting inside
    // the ground.
    transform().SetPosition(transform().position() + Vec3(0, 1.0f, 0));
    rb->velocity = Vec3(0);
    rb->angularVelocity = Vec3(0);
    // Raises the teleport counter, which tells the physics to move the body to this pose before
    // its next step.
    rb->MarkTeleported();
}

void VehicleController::ReadOut() {
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    if (!rb) return;
    Vec3 vel = rb->isKinematic ? Vec3(0) : rb->velocity;
    forwardSpeed = glm::dot(vel, transform().forward());
    // Horizontal speed only, so falling does not show as driving; 10 m/s reads as 36.
    speedKmh = glm::length(Vec3(vel.x, 0, vel.z)) * 3.6f;
    bullet::Impl* phys = BackendOf(*this);
    btRaycastVehicle* v = phys ? phys->FindVehicle(this) : nullptr;
    // With no vehicle yet, the speeds above are current but the wheel states keep their last
    // values.
    if (!v) return;
    Geometry geo = Layout(handling, ChassisBox(*this));
    wheelsOnGround = 0;
    const float dt = gameObject()->world().time().deltaTime > 0 ? static_cast<float>(gameObject()->world().time().deltaTime) : 0.0f;
    for (int i = 0; i < v->getNumWheels() && i < 4; ++i) {
        const btWheelInfo& w = v->getWheelInfo(i);
        WheelState& s = wheels[static_cast<size_t>(i)];
        bool contact = w.m_raycastInfo.m_isInContact && !rb->isKinematic;
        // In the air or frozen, the wheel is drawn at the full rest length.
        float len = contact ? w.m_raycastInfo.m_suspensionLength : handling.suspensionRestLength;
        s.localPosition = geo.setup.wheels[static_cast<size_t>(i)].connection + geo.com + Vec3(0, -len, 0);
        s.steerDegrees = glm::degrees(w.m_steering);
        // Rolling without slip: the distance travelled over the radius.
        spin_[i] = std::fmod(spin_[i] + glm::degrees(forwardSpeed * dt / std::max(handling.wheelRadius, 0.05f)), 360.0f);
        s.spinDegrees = spin_[i];
        s.grounded = contact;
        wheelsOnGround += contact ? 1 : 0;
        if (GameObject* o = wheelObjects[static_cast<size_t>(i)].get()) {
            // This pose is in the car's frame, so the wheel object should be a direct child of the
            // car.
            o->transform().localPosition = s.localPosition;
            // The right-hand factor applies first: the wheel spins about its axle, and the
            // spinning wheel is then steered.
            o->transform().localRotation = glm::angleAxis(glm::radians(s.steerDegrees), Vec3(0, 1, 0)) *
                                           glm::angleAxis(glm::radians(s.spinDegrees), Vec3(1, 0, 0));
        }
    }
}

void VehicleController::Update() { ReadOut(); }

// ---- ChaseCamera --------------------------------------------------------------------------------

void ChaseCamera::Describe(ClassBuilder<ChaseCamera>& c) {
    c.Field("target", &ChaseCamera::target);
    c.Field("autoTarget", &ChaseCamera::autoTarget);
    c.Field("distance", &ChaseCamera::distance);
    c.Field("height", &ChaseCamera::height);
    c.Field("lookAhead", &ChaseCamera::lookAhead);
    c.Op("Snap", &ChaseCamera::Snap);
}

// Works out the ideal pose without moving the camera; false, with the outputs untouched, when
// there is no target.
bool ChaseCamera::Wanted(Vec3& pos, Quat& rot) const {
    GameObject* t = target.get();
    if (!t) return false;
    const Vec3 carPos = t->transform().position();
    Vec3 fwd = t->transform().forward();
    Vec3 flat(fwd.x, 0, fwd.z);
    // A car standing on its nose or tail has no horizontal heading, and normalising a zero vector
    // would give NaN.
    if (glm::length(flat) < 1e-3f) flat = Vec3(0, 0, 1);
    flat = glm::normalize(flat);
    Vec3 vel(0);
    if (auto* rb = t->GetComponent<Rigidbody>(); rb && !rb->isKinematic) vel = rb->velocity;
    pos = carPos - flat * distance + Vec3(0, height, 0);
    // lookAhead is in seconds: at 20 m/s, 0.1 aims two metres ahead of the car along its travel.
    Vec3 look = carPos + Vec3(0, lookHeight, 0) + Vec3(vel.x, 0, vel.z) * lookAhead;
    Vec3 dir = look - pos;
    if (glm::length(dir) < 1e-3f) dir = flat;
    rot = glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0));
    return true;
}

void ChaseCamera::Snap() {
    Vec3 p;
    Quat r;
    if (!Wanted(p, r)) return;
    transform().SetPosition(p);
    transform().SetRotation(r);
    placed_ = true;
}

void ChaseCamera::LateUpdate() {
    // The countdown runs only while a target is missing, so the whole world is searched once in 30
    // calls and not every frame.
    if (!target && autoTarget && --searchIn_ <= 0) {
        searchIn_ = 30;
        if (auto* v = gameObject()->world().FindObjectOfType<VehicleController>()) {
            target = v->gameObject();
            placed_ = false;
        }
    }
    GameObject* t = target.get();
    if (!t) return;
    if (auto* v = t->GetComponent<VehicleController>(); v && !v->cameraFollow) return;
    Vec3 p;
    Quat r;
    if (!Wanted(p, r)) return;
    // A new target or a jump beyond snapDistance, such as a teleport, places the camera at once
    // instead of sweeping it across the world.
    if (!placed_ || glm::length(p - transform().position()) > snapDistance) {
        Snap();
        return;
    }
    const float dt = static_cast<float>(gameObject()->world().time().deltaTime);
    if (dt <= 0) return;
    // The exponential makes smoothing independent of frame rate: damping 6 at 1/60 s closes 9.5
    // percent of the gap, and two such frames close as much as one of 1/30 s.
    float kp = 1.0f - std::exp(-positionDamping * dt);
    float kr = 1.0f - std::exp(-rotationDamping * dt);
    Vec3 next = glm::mix(transform().position(), p, kp);
    // Smoothing moves the camera along a straight line to where it should be; when the car turns
    // round quickly (a spin on the spot) that line runs through the car. Keep it outside, round the
    // car, and looking at it.
    const Vec3 carPos = t->transform().position();
    Vec3 flat(next.x - carPos.x, 0, next.z - carPos.z);
    const float minDistance = distance * 0.8f;
    if (glm::length(flat) < minDistance) {
        // Straight above the car there is no outward direction, so the camera goes behind it, or
        // to -z when the car points straight up or down.
        Vec3 away = glm::length(flat) > 1e-3f ? glm::normalize(flat) : -t->transform().forward();
        away.y = 0;
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : Vec3(0, 0, -1);
        next = Vec3(carPos.x, next.y, carPos.z) + away * minDistance;
        const Vec3 dir = carPos + Vec3(0, lookHeight, 0) - next;
        // The rotation from Wanted was aimed from the ideal position, so it is worked out again
        // from the corrected one.
        if (glm::length(dir) > 1e-3f) r = glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0));
    }
    transform().SetPosition(next);
    transform().SetRotation(glm::slerp(transform().rotation(), r, kr));
}

}  // namespace tg
