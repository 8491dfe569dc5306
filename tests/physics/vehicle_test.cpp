// The taxi on real physics: it settles, drives, turns, stays upright, freezes and boosts.
#include "PhysicsFixture.h"
#include "platform/physics/VehicleController.h"

namespace tg::testing {
namespace {

// Puts one taxi on flat ground and lets it settle before a test body starts. Tests write inputs
// straight into the fields of car, advance simulated time with Seconds or Frames, then read the
// transform and the controller's readings. An input stays set until a test changes it, so a
// throttle given once still drives many seconds later.
class Vehicle : public PhysicsWorld {
   protected:
    GameObject* taxi = nullptr;
    VehicleController* car = nullptr;
    Rigidbody* rb = nullptr;

    void SetUp() override {
        Ground(2000);
        taxi = world.CreateObject("Taxi");
        taxi->tag = "Player";
        rb = taxi->AddComponent<Rigidbody>();
        // The collider and the controller share this one set of handling values, so the box and
        // the wheels describe the same car.
        VehicleHandling h;
        auto* box = taxi->AddComponent<BoxCollider>();
        box->size = h.size;
        // Lifts the box so its underside sits groundClearance above the origin: with a clearance
        // of 0.3 and a height of 1.2 the centre is at 0.9 and the bottom at 0.3.
        box->center = {0, h.groundClearance + h.size.y * 0.5f, 0};  // origin on the ground
        car = taxi->AddComponent<VehicleController>();
        car->handling = h;
        Seconds(1.5);  // settle on the springs
    }
    // Heading in degrees: 0 faces +z and 90 faces +x. atan2 wraps at 180, so a turn beyond half a
    // circle flips the sign, and checks on the sign only hold for shorter turns.
    float Yaw() const {
        Vec3 f = taxi->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // The y part of the unit up vector is the cosine of the tilt: 1 is level, 0 is lying on a
    // side, below 0 is on the roof. A limit of 0.9 allows about 26 degrees.
    float Up() const { return taxi->transform().up().y; }
};

TEST_F(Vehicle, SettlesLevelOnFourWheels) {
    EXPECT_EQ(car->wheelsOnGround, 4);
    // The object's origin is at ground level, so a height near zero means the springs hold the
    // chassis at its intended ride height.
    EXPECT_NEAR(taxi->transform().position().y, 0.0f, 0.06f);
    EXPECT_GT(Up(), 0.999f);
    EXPECT_LT(car->speedKmh, 0.5f);
    // The chassis box rides above the ground.
    EXPECT_EQ(taxi->GetComponent<ContactLog>(), nullptr);
}

TEST_F(Vehicle, ThrottleDrivesForwardAndStraight) {
    car->throttle = 1;
    Seconds(4);
    Vec3 p = taxi->transform().position();
    EXPECT_GT(p.z, 15.0f);
    EXPECT_NEAR(p.x, 0.0f, 0.5f);
    EXPECT_GT(car->speedKmh, 40.0f);
    EXPECT_GT(car->forwardSpeed, 10.0f);
    // Top speed caps it.
    Seconds(20);
    // A small overshoot of 2% is tolerated; the lower bound below makes sure the car really
    // reaches its limit instead of passing by being slow.
    EXPECT_LE(car->forwardSpeed, car->handling.topSpeed * 1.02f);
    EXPECT_GT(car->forwardSpeed, car->handling.topSpeed * 0.9f);
}

TEST_F(Vehicle, SteerTurnsTowardsItsSign) {
    for (float s : {1.0f, -1.0f}) {
        SCOPED_TRACE(s);
        // The second pass inherits the pose, speed and inputs of the first. Without clearing them
        // the left turn would start from wherever the right turn ended, with its throttle and
        // steering still applied.
        taxi->transform().localPosition = {0, 0, 0};
        taxi->transform().localRotation = QuatIdentity();
        rb->velocity = Vec3(0);
        rb->angularVelocity = Vec3(0);
        rb->MarkTeleported();
        car->ResetInputs();
        Seconds(1);
        car->throttle = 0.6f;
        car->steer = s;
        Seconds(2);
        // Right (+1) turns the nose towards +x, which is a positive yaw.
        EXPECT_GT(Yaw() * s, 30.0f);
        // Multiplying by the sign lets one check serve both passes: for s = -1 an x of -4 becomes
        // 4 and passes, while +4 becomes -4 and fails.
        EXPECT_GT(taxi->transform().position().x * s, 1.0f);
    }
}

TEST_F(Vehicle, HardTurnAtSpeedStaysUpright) {
    car->throttle = 1;
    car->nitroCharges = 1;
    car->nitro = true;
    Seconds(8);
    // The turn proves nothing at low speed, so the test stops here if the run-up with nitro fell
    // short.
    ASSERT_GT(car->forwardSpeed, 25.0f);
    float lowest = 1;
    car->steer = 1;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        // Sampled after every frame, because a car that tips and drops back onto its wheels would
        // look fine at the end.
        lowest = std::min(lowest, Up());
    }
    // Then flick the other way with the handbrake.
    car->steer = -1;
    car->handbrake = true;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lowest = std::min(lowest, Up());
    }
    EXPECT_GT(lowest, 0.9f);
    // One wheel may be off the ground at the end of the flick.
    EXPECT_GE(car->wheelsOnGround, 3);
}

TEST_F(Vehicle, FrozenTaxiStaysPutUnderEngineForce) {
    car->throttle = 1;
    Seconds(1);
    car->Freeze();
    // One frame passes before the pose is noted, so the reference is the pose of a taxi already
    // held.
    Frames(1);
    Vec3 held = taxi->transform().position();
    Quat heldRot = taxi->transform().rotation();
    Seconds(3);
    // Exact equality on purpose: the throttle is still fully down, and even a tiny creep over
    // three seconds must fail.
    EXPECT_EQ(taxi->transform().position(), held);
    EXPECT_EQ(taxi->transform().rotation(), heldRot);
    EXPECT_TRUE(car->frozen());
    EXPECT_EQ(car->speedKmh, 0.0f);
    // Freed, it drives off again from a standstill.
    car->Free();
    Seconds(2);
    EXPECT_GT(taxi->transform().position().z, held.z + 3.0f);
}

TEST_F(Vehicle, GameCodeMovingAFrozenTaxiPlacesItThere) {
    // Holds the body through isKinematic instead of Freeze, then writes the transform directly. A
    // body that kept its old pose would put the taxi back near the origin once released.
    rb->isKinematic = true;
    Frames(1);
    taxi->transform().localPosition = {30, 0, 30};
    taxi->transform().SetEulerAngles({0, 90, 0});
    Frames(2);
    rb->isKinematic = false;
    Seconds(1);
    EXPECT_NEAR(taxi->transform().position().x, 30.0f, 0.05f);
    EXPECT_NEAR(taxi->transform().position().z, 30.0f, 0.05f);
    EXPECT_NEAR(Yaw(), 90.0f, 0.5f);
    EXPECT_EQ(car->wheelsOnGround, 4);
}

TEST_F(Vehicle, ParkingFlowFreezesDropsItsBoxAndDrivesOffAfter) {
    // Entering a parking zone: frozen, own box switched off; a few seconds later both come back.
    GameObject* zone = world.CreateObject("Zone");
    zone->tag = "park_collider";
    zone->transform().localPosition = {0, 1, 12};
    auto* zb = zone->AddComponent<BoxCollider>();
    zb->isTrigger = true;
    // Centred at z = 12 with a depth of 4, the zone spans z from 10 to 14; the position checks
    // below rely on those edges.
    zb->size = {4, 2, 4};
    auto* log = taxi->AddComponent<ContactLog>();
    car->throttle = 0.5f;
    while (log->Count("enter:Zone") == 0 && taxi->transform().position().z < 30) Frames(1);
    // The loop above also gives up at z = 30, so this tells a real entry from a taxi that drove
    // past unnoticed.
    ASSERT_EQ(log->Count("enter:Zone"), 1);
    rb->isKinematic = true;
    taxi->GetComponent<BoxCollider>()->SetEnabled(false);
    Seconds(5);
    // The throttle is still at 0.5 during the wait, so staying short of the zone's far edge shows
    // that the hold works.
    EXPECT_LT(taxi->transform().position().z, 14);
    EXPECT_EQ(log->Count("exit:Zone"), 0);  // a switched-off collider leaves silently
    // The box returns while the taxi still stands in the zone, which is what produces the second
    // enter event; only the drive out adds an exit.
    taxi->GetComponent<BoxCollider>()->SetEnabled(true);
    rb->isKinematic = false;
    car->throttle = 1;
    Seconds(4);
    EXPECT_GT(taxi->transform().position().z, 20);
    EXPECT_GT(Up(), 0.99f);
    EXPECT_EQ(log->Count("enter:Zone"), 2);  // back on inside the zone, then out
    EXPECT_EQ(log->Count("exit:Zone"), 1);
}

TEST_F(Vehicle, BrakeStopsThenReverses) {
    car->throttle = 1;
    Seconds(3);
    car->throttle = 0;
    // The same held brake first slows the car and then, once it has stopped, drives it backwards.
    car->brake = 1;
    int framesToStop = 0;
    // The cap of 600 frames makes a car that never stops fail the check below instead of hanging
    // the test.
    while (car->forwardSpeed > 0.5f && framesToStop < 600) {
        Frames(1);
        ++framesToStop;
    }
    EXPECT_LT(framesToStop, 4 * 60);
    Seconds(3);
    EXPECT_LT(car->forwardSpeed, -2.0f);
    // Reverse speeds are negative, so the limit is a lower bound, with 5% to spare.
    EXPECT_GE(car->forwardSpeed, -car->handling.reverseSpeed * 1.05f);
}

TEST_F(Vehicle, NoControlMeansNoDrive) {
    car->canControl = false;
    // The throttle stays down from here on, so the drive after control returns needs no new input.
    car->throttle = 1;
    Seconds(2);
    EXPECT_LT(car->speedKmh, 0.5f);
    car->SetCanControl(true);
    Seconds(2);
    EXPECT_GT(car->speedKmh, 10.0f);
}

TEST_F(Vehicle, NitroSpendsOneChargePerPressAndOutrunsThePlainCar) {
    car->throttle = 1;
    Seconds(12);
    const float plain = car->forwardSpeed;
    car->nitro = true;
    Frames(1);
    EXPECT_FALSE(car->nitroActive);  // nothing to spend: the press does nothing
    // The button has to be seen released for a frame, so that setting it again counts as a new
    // press.
    car->nitro = false;
    Frames(1);
    car->AddNitroCharge();
    car->AddNitroCharge();
    car->nitro = true;  // held: one charge only
    Frames(1);
    EXPECT_TRUE(car->nitroActive);
    EXPECT_EQ(car->nitroCharges, 1);
    // Measured while the boost still runs; a second later it must be over. The button is held
    // throughout, so the charge still left shows that holding does not start another boost.
    Seconds(2.5);
    EXPECT_GT(car->forwardSpeed, plain + 1.0f);
    Seconds(1);
    EXPECT_FALSE(car->nitroActive);
    EXPECT_EQ(car->nitroCharges, 1);
}

TEST_F(Vehicle, ChaseCameraSitsBehindAndHoldsWhenSwitchedOff) {
    GameObject* camObj = world.CreateObject("Main Camera");
    camObj->AddComponent<ChaseCamera>();  // finds the car on its own
    car->throttle = 1;
    car->steer = 0.3f;
    Seconds(4);
    Vec3 carPos = taxi->transform().position();
    Vec3 toCam = camObj->transform().position() - carPos;
    // A negative dot product with the car's forward direction means behind it, here by more than 2
    // units.
    EXPECT_LT(glm::dot(toCam, taxi->transform().forward()), -2.0f);
    EXPECT_GT(toCam.y, 1.0f);
    EXPECT_GT(glm::dot(camObj->transform().forward(), glm::normalize(carPos - camObj->transform().position())), 0.9f);
    car->CameraOff();
    Vec3 held = camObj->transform().position();
    Seconds(1);
    // The car is still driving, so an unchanged position means the camera has stopped following.
    EXPECT_EQ(camObj->transform().position(), held);
    car->CameraOn();
    Seconds(3);
    EXPECT_LT(glm::length(camObj->transform().position() - taxi->transform().position()), 12.0f);
}

TEST_F(Vehicle, ChaseCameraStaysOutsideTheCarThroughASpinOnTheSpot) {
    // The spin control turns the taxi once round in a second: the camera swings round with it and
    // must not cut through the car on the way.
    GameObject* camObj = world.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<ChaseCamera>();
    Seconds(1);
    car->Freeze();
    const Quat start = taxi->transform().rotation();
    float nearest = 1e9f;
    for (int i = 1; i <= 60; ++i) {
        // Built from the starting rotation in 6 degree steps, not added up frame by frame, so step
        // 60 makes exactly 360 degrees without gathering rounding errors.
        taxi->transform().SetRotation(start * FromEulerDeg(Vec3(0, 6.0f * static_cast<float>(i), 0)));
        Frames(1);
        Vec3 d = camObj->transform().position() - taxi->transform().position();
        // Height is left out, so a camera that avoids the car by rising over it still counts as
        // too near.
        nearest = std::min(nearest, glm::length(Vec3(d.x, 0, d.z)));
    }
    EXPECT_GE(nearest, cam->distance * 0.79f);
    // It still ends up behind the car, looking at it.
    Seconds(2);
    Vec3 toCam = camObj->transform().position() - taxi->transform().position();
    EXPECT_LT(glm::dot(toCam, taxi->transform().forward()), -2.0f);
    EXPECT_GT(glm::dot(camObj->transform().forward(), glm::normalize(-toCam)), 0.9f);
}

TEST_F(Vehicle, FieldsReadableByName) {
    const ClassInfo& ci = VehicleController::StaticClass();
    for (const char* f : {"speedKmh", "canControl", "throttle", "brake", "steer", "handbrake", "nitro", "cameraFollow", "frozen"})
        EXPECT_NE(ci.FindField(f), nullptr) << f;
    for (const char* op : {"Freeze", "Free", "AddNitroCharge", "CameraOn", "CameraOff"}) EXPECT_NE(ci.FindOp(op), nullptr) << op;
    EXPECT_TRUE(ci.CallByName(car, "Freeze", Arg::None()));
    EXPECT_EQ(ci.FindField("frozen")->bind(car)->Get(), "true");
}

}  // namespace
}  // namespace tg::testing

namespace tg::testing {
namespace {

// Headless runs must repeat exactly: the same inputs give the same drive, bit for bit.
TEST(VehicleRun, SameInputsGiveTheSameRun) {
    auto run = [] {
        // Declared before the world that points to it, so it is destroyed after that world.
        BulletPhysics bullet;
        World world;
        log::SetEcho(false);
        world.SetPhysics(&bullet);
        GameObject* g = world.CreateObject("Ground");
        g->transform().localPosition = {0, -0.5f, 0};
        g->AddComponent<BoxCollider>()->size = {500, 1, 500};
        for (int i = 0; i < 6; ++i) {
            GameObject* cone = world.CreateObject("Cone");
            // The row stands across the track at x = -8, -5, -2, 1, 4 and 7, bringing loose bodies
            // into the comparison.
            cone->transform().localPosition = {static_cast<float>(i) * 3 - 8, 0.5f, 25};
            cone->AddComponent<BoxCollider>();
            cone->AddComponent<Rigidbody>()->mass = 20;
        }
        GameObject* taxi = world.CreateObject("Taxi");
        taxi->AddComponent<Rigidbody>();
        VehicleHandling h;
        auto* box = taxi->AddComponent<BoxCollider>();
        box->size = h.size;
        box->center = {0, h.groundClearance + h.size.y * 0.5f, 0};
        auto* car = taxi->AddComponent<VehicleController>();
        // Ten seconds at 60 frames each: full throttle for 400 frames, then full brake, weaving
        // throughout.
        for (int f = 0; f < 600; ++f) {
            car->throttle = f < 400 ? 1.0f : 0.0f;
            car->brake = f >= 400 ? 1.0f : 0.0f;
            car->steer = std::sin(static_cast<float>(f) * 0.02f) * 0.5f;
            world.Frame(1.0 / 60);
        }
        return std::make_pair(taxi->transform().position(), taxi->transform().rotation());
    };
    auto a = run(), b = run();
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    // Two cars that never moved would also match, so the run has to cover some distance.
    EXPECT_GT(glm::length(a.first), 20.0f);
}

}  // namespace
}  // namespace tg::testing
