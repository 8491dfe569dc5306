// The cameras' math where scripts are clumsy: the follow's shorter turn, the lift's limits and the
// tilt clamps, and where a drag began.
#include "platform/engine/Device.h"
#include "platform/engine/PointerPress.h"
#include "platform/engine/TransformOps.h"
#include "platform/engine/World.h"
#include "presentation/CameraDrag.h"
#include "presentation/ShowCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tg::presentation {
namespace {

constexpr double kDt = 1.0 / 60.0;

// The same direction, whatever the number of whole turns.
float Heading(float degrees) {
    float h = std::fmod(degrees, 360.0f);
    return h < 0 ? h + 360.0f : h;
}

// ---- the smooth follow ------------------------------------------------------------------------

TEST(SmoothFollow, YawTakesTheShorterTurn) {
    struct Case {
        float from, to, share, heading;
    };
    const Case cases[] = {
        {350, 10, 0.5f, 0},     // across north, not the long way round through 180
        {10, 350, 0.5f, 0},
        {-170, 170, 0.5f, 180},
        {90, 90 + 720, 0.5f, 90},  // whole turns apart: already there
        {0, 100, 2.0f, 100},       // the share never overshoots
        {0, 100, -1.0f, 0},
    };
    for (const Case& c : cases) {
        const float got = LerpAngleDeg(c.from, c.to, c.share);
        EXPECT_NEAR(Heading(got), c.heading, 1e-3f) << c.from << " -> " << c.to;
    }
}

class ShowCameraRig : public ::testing::Test {
   protected:
    World w;
    GameObject* car = nullptr;
    GameObject* eye = nullptr;
    MyCamera* cam = nullptr;

    void SetUp() override {
        Device::Reset();
        Device::ResetPress();
        car = w.CreateObject("Car");
        car->transform().SetPosition({0, 0.5f, 0});
        eye = w.CreateObject("Eye");
        eye->SetActive(false);
        cam = eye->AddComponent<MyCamera>();
        cam->target = car;
        cam->speed = 0;  // no circling: only the follow moves it
        cam->distance = 6;
        cam->height = 2;
    }
};

TEST_F(ShowCameraRig, FollowTurnsTheShortWayAndStaysBehindTheCar) {
    car->transform().SetEulerAngles({0, 10, 0});
    eye->transform().SetPosition({std::sin(glm::radians(350.0f)) * -6, 2.5f, std::cos(glm::radians(350.0f)) * -6});
    eye->SetActive(true);  // faces the car: yaw 350
    ASSERT_NEAR(Heading(eye->transform().eulerAngles().y), 350, 1e-3f);
    cam->rotationDamping = 30;  // half the way in one 1/60 s frame
    cam->heightDamping = 30;
    w.Frame(kDt);
    EXPECT_NEAR(Heading(eye->transform().eulerAngles().y + 180) - 180, 0, 0.01f);
    const Vec3 p = eye->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.z, -6, 1e-3f);
    EXPECT_NEAR(p.y, 2.5f, 1e-3f);  // halfway from 2.5 towards 0.5 + 2 (= 2.5): stays
    for (int i = 0; i < 60; ++i) w.Frame(kDt);
    EXPECT_NEAR(Heading(eye->transform().eulerAngles().y), 10, 0.01f);
    EXPECT_NEAR(glm::length(Vec3(eye->transform().position().x, 0, eye->transform().position().z)), 6, 1e-3f);
}

TEST_F(ShowCameraRig, CirclesItsCentreUnlessADragHoldsIt) {
    eye->transform().SetPosition({0, 2.5f, -6});
    eye->SetActive(true);
    EXPECT_EQ(cam->point, car->transform().position());
    cam->speed = 2;  // 6 degrees a second
    for (int i = 0; i < 60; ++i) w.Frame(kDt);
    EXPECT_NEAR(Heading(eye->transform().eulerAngles().y), 6, 0.01f);
    MyCamera::isDrag = true;
    for (int i = 0; i < 60; ++i) w.Frame(kDt);
    EXPECT_NEAR(Heading(eye->transform().eulerAngles().y), 6, 0.01f);
    MyCamera::isDrag = false;
}

// ---- the vertical drag ------------------------------------------------------------------------

TEST(Tilt, ClampsOnlyBeyondTheThresholds) {
    const TiltLimits l{4.0f, 1.5f, -30.0f, 30.0f};
    struct Case {
        float rotationY, y, speed, want;
    };
    const Case cases[] = {
        {5, 2.5f, 10, 5},       // between the thresholds: kept as it is
        {0, 4.0f, 10, -8},      // at the top threshold: speed * rotationSpeed * -0.8
        {0, 4.5f, 100, -30},    // above: no lower than -maximumTilt
        {0, 4.5f, -100, 1},     // and no higher than 1
        {0, 1.5f, -10, 8},      // at the bottom threshold
        {0, 1.0f, -100, 30},    // below: no higher than -minimumTilt
        {0, 1.0f, 100, 1},      // and no lower than 1
        {700, 2.0f, 1, 700},    // out of range between the thresholds: left alone
        {-725, 4.5f, 0, -5},    // wrapped into one turn before the clamp
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NextTilt(c.rotationY, c.y, c.speed, 1.0f, l), c.want, 1e-4f) << c.rotationY << " at " << c.y;
}

TEST(Tilt, ReversedLimitsDoNotMisbehave) {
    // Scene data may swap the two ends: the value still lands on one of them.
    EXPECT_EQ(ClampFloat(5, 3, 1), 1);
    EXPECT_EQ(ClampFloat(0, 3, 1), 3);
    EXPECT_EQ(WrapTurn(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

class VerticalDrag : public ::testing::Test {
   protected:
    World w;
    GameObject* eye = nullptr;
    My_Cam_Vert_Movement* vert = nullptr;

    void SetUp() override {
        Device::Reset();
        Device::ResetPress();
        GameObject* area = w.CreateObject("DragArea");
        area->AddComponent<My_Drag>();
        eye = w.CreateObject("Eye");
        eye->transform().SetPosition({1, 2.5f, -6});
        vert = eye->AddComponent<My_Cam_Vert_Movement>();
        vert->target = eye;
        vert->cameraBottomLimit = 1.0f;
        vert->cameraTopLimit = 4.5f;
        vert->thresholdBottom = 1.5f;
        vert->thresholdTop = 4.0f;
        vert->moveSpeed = 0.1f;
        vert->rotationSpeed = 1.0f;
    }
    // One frame with the pointer held and moved by `dy` (up positive).
    void Drag(float dy) {
        Device::State().pointerDown = true;
        Device::State().axes["Mouse Y"] = dy;
        w.Frame(kDt);
        Device::State().axes.clear();
    }
};

TEST_F(VerticalDrag, LiftsWithinTheLimitsAndKeepsXAndZ) {
    for (int i = 0; i < 4; ++i) Drag(0);  // the hold becomes a drag on its fourth frame
    Drag(-100);                           // finger down: the view rises, stopped at the top
    EXPECT_FLOAT_EQ(eye->transform().position().y, 4.5f);
    EXPECT_FLOAT_EQ(vert->rotationY, -30.0f);
    EXPECT_FLOAT_EQ(vert->yaxis, -100.0f);
    EXPECT_TRUE(MyCamera::isDrag);
    Drag(100);
    EXPECT_FLOAT_EQ(eye->transform().position().y, 1.0f);
    EXPECT_FLOAT_EQ(vert->rotationY, 30.0f);
    Drag(-15);  // back between the thresholds: the tilt stays where it was
    EXPECT_FLOAT_EQ(eye->transform().position().y, 2.5f);
    EXPECT_FLOAT_EQ(vert->rotationY, 30.0f);
    EXPECT_FLOAT_EQ(eye->transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(eye->transform().position().z, -6.0f);
}

TEST_F(VerticalDrag, OnlyDragsThatBeganOnTheAreaMoveIt) {
    // A front end that lays the UI out reports where each press began.
    Device::ReportPress({});  // on a button
    for (int i = 0; i < 5; ++i) Drag(-10);
    EXPECT_FALSE(My_Drag::isdrag);
    EXPECT_FLOAT_EQ(eye->transform().position().y, 2.5f);
    Device::State().pointerDown = false;
    w.Frame(kDt);

    Device::ReportPress({Ref<GameObject>(w.FindObject("/DragArea"))});
    for (int i = 0; i < 5; ++i) Drag(-10);
    EXPECT_TRUE(My_Drag::isdrag);
    EXPECT_GT(eye->transform().position().y, 2.5f);
    Device::State().pointerDown = false;
    w.Frame(kDt);
    EXPECT_FALSE(My_Drag::isdrag);

    // Hiding the area ends its drag.
    Device::ReportPress({Ref<GameObject>(w.FindObject("/DragArea"))});
    Drag(0);
    EXPECT_TRUE(My_Drag::isdrag);
    w.FindObject("/DragArea")->SetActive(false);
    EXPECT_FALSE(My_Drag::isdrag);
    Device::ResetPress();
}

// ---- the far clip -----------------------------------------------------------------------------

TEST(FarClip, SetsTheMainViewsCameraOnce) {
    Device::Reset();
    World w;
    GameObject* minimap = w.CreateObject("Minimap");
    auto* map = minimap->AddComponent<Camera>();
    map->minimap = true;
    map->depth = 5;
    GameObject* main = w.CreateObject("Main Camera");
    auto* view = main->AddComponent<Camera>();
    Device::State().systemMemoryMB = 1199;
    main->AddComponent<CameraFarControl>();
    w.Frame(kDt);
    EXPECT_FLOAT_EQ(view->farClip, 100.0f);
    EXPECT_FLOAT_EQ(map->farClip, 1000.0f);  // the minimap is not the main view
    Device::State().systemMemoryMB = 4096;
    w.Frame(kDt);
    EXPECT_FLOAT_EQ(view->farClip, 100.0f);  // at start only
    Device::Reset();
}

// `Camera.main` follows the view's camera as cameras come and go, and never dangles.
TEST(MainCamera, PublishedCameraFollowsTheViewsCamera) {
    World w;
    GameObject* low = w.CreateObject("Low");
    auto* lowCam = low->AddComponent<Camera>();
    GameObject* high = w.CreateObject("High");
    auto* highCam = high->AddComponent<Camera>();
    highCam->depth = 3;  // set after it came on
    GameObject* map = w.CreateObject("Minimap");
    auto* mapCam = map->AddComponent<Camera>();
    mapCam->minimap = true;
    mapCam->depth = 9;
    w.Frame(kDt);
    EXPECT_EQ(Camera::Main(), highCam);
    high->SetActive(false);
    EXPECT_EQ(Camera::Main(), lowCam);
    high->SetActive(true);
    EXPECT_EQ(Camera::Main(), highCam);
    w.Destroy(high);
    w.Frame(kDt);
    EXPECT_EQ(Camera::Main(), lowCam);
    w.Destroy(low);
    w.Frame(kDt);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace tg::presentation
