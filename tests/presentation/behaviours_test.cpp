// Behaviours whose checks need geometry or set-ups a scene script cannot make: billboard locks,
// the turning coin, sound restarts and the diagnostics' listing.
#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Render.h"
#include "platform/engine/TransformOps.h"
#include "platform/engine/World.h"
#include "presentation/ActivateObjectsInSequence.h"
#include "presentation/Billboard.h"
#include "presentation/RotateObj.h"
#include "presentation/Sound.h"
#include "presentation/Test.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

// gtest builds a new fixture for each test, so a test starts with an empty world; the log lives
// outside the fixture, which is why the constructor clears it.
class Behaviours : public ::testing::Test {
   protected:
    World world;
    Behaviours() {
        log::SetEcho(false);
        log::Clear();
    }
    // Runs n steps of 1/60 s, so 60 frames make one second of unscaled time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
    }
    Camera* MakeCamera(const Vec3& at, const Vec3& euler) {
        GameObject* c = world.CreateObject("Camera");
        c->transform().SetPosition(at);
        c->transform().SetEulerAngles(euler);
        return c->AddComponent<Camera>();
    }
};

// Gives the shorter way round between two angles in degrees, since an Euler angle may come back as
// 359.99 where 0.01 is expected: the remainder 359.98 becomes 360 - 359.98 = 0.02.
float AngleDiff(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST_F(Behaviours, BillboardFacesTheCameraKeepingItsLockedAngles) {
    MakeCamera(Vec3(10, 10, 10), Vec3(20, 200, 0));
    struct Case {
        BillboardType type;
        bool lockX, lockY, lockZ;
    };
    const Case cases[] = {{BillboardType::LookAtCamera, false, false, false}, {BillboardType::LookAtCamera, false, true, false},
                          {BillboardType::LookAtCamera, true, false, true}, {BillboardType::CameraForward, false, false, false},
                          {BillboardType::CameraForward, false, true, false}};
    // Each start angle differs from the free one of both billboard types, so a locked axis cannot
    // pass by having turned with the others.
    const Vec3 start(10, 300, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << c.lockX << c.lockY << c.lockZ);
        GameObject* o = world.CreateObject("Sign");
        o->transform().SetEulerAngles(start);
        auto* b = o->AddComponent<Billboard>();
        b->billboardType = c.type;
        b->lockX = c.lockX, b->lockY = c.lockY, b->lockZ = c.lockZ;
        EXPECT_NEAR(b->originalRotation.y, 300, 1e-3);
        Frames(1);
        // The sign is never moved from the origin, so the camera's position doubles as the
        // direction to it. CameraForward ignores where the camera stands and takes its forward
        // direction, which carries no roll.
        const Vec3 free = ToEulerDeg(c.type == BillboardType::CameraForward ? LookRotation(Forward(FromEulerDeg(Vec3(20, 200, 0))))
                                                                             : LookRotation(Vec3(10, 10, 10)));
        const Vec3 e = o->transform().eulerAngles();
        EXPECT_LT(AngleDiff(e.x, c.lockX ? start.x : free.x), 0.05f);
        EXPECT_LT(AngleDiff(e.y, c.lockY ? start.y : free.y), 0.05f);
        EXPECT_LT(AngleDiff(e.z, c.lockZ ? start.z : free.z), 0.05f);
        world.Destroy(o);
        Frames(1);
    }
}

TEST_F(Behaviours, BillboardWithoutACameraStaysAsItIs) {
    GameObject* o = world.CreateObject("Sign");
    o->transform().SetEulerAngles(Vec3(0, 45, 0));
    o->AddComponent<Billboard>();
    Frames(3);
    EXPECT_NEAR(o->transform().eulerAngles().y, 45, 1e-3);
}

TEST_F(Behaviours, RotateObjTurnsAboutItsOwnZByDegreesPerSecond) {
    GameObject* o = world.CreateObject("Coin");
    o->transform().SetEulerAngles(Vec3(-90, 0, 0));
    o->AddComponent<presentation::RotateObj>()->speed = 90;
    // The object's own z axis in world space, taken before it turns; subtracting the position
    // leaves a pure direction.
    const Vec3 axis = o->transform().TransformPoint(Vec3(0, 0, 1)) - o->transform().position();
    Frames(60);
    // Multiplying by the inverse of the start rotation leaves the turn since then in world space,
    // so its axis can be compared with the one above. 90 degrees per second over 60 frames is 90
    // degrees.
    Quat turn = o->transform().rotation() * glm::inverse(FromEulerDeg(Vec3(-90, 0, 0)));
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 90, 0.05);
    EXPECT_NEAR(glm::length(glm::axis(turn) - glm::normalize(axis)), 0, 1e-3);
    world.SetTimeScale(0);
    const Quat held = o->transform().rotation();
    Frames(10);
    EXPECT_NEAR(glm::length(glm::vec4(held.x, held.y, held.z, held.w) -
                            glm::vec4(o->transform().rotation().x, o->transform().rotation().y, o->transform().rotation().z,
                                      o->transform().rotation().w)),
                0, 1e-6);
}

TEST_F(Behaviours, DoorSoundRestartsItsSourceEachTime) {
    GameObject* door = world.CreateObject("Door");
    auto* sound = door->AddComponent<presentation::Sound>();
    auto* open = world.CreateObject("Open", door)->AddComponent<AudioSource>();
    open->playOnAwake = true;
    // Disabled before a frame runs, so playOnAwake adds no play of its own and the count of 2
    // below comes from the two DoorOpen calls.
    open->SetEnabled(false);
    sound->doorOpenAudioSource = open;
    EXPECT_EQ(open->playCount, 0);
    sound->DoorOpen();
    sound->DoorOpen();
    EXPECT_EQ(open->playCount, 2);
    EXPECT_TRUE(open->isPlaying);
    sound->DoorClose();  // no source set: nothing happens
    world.Destroy(open->gameObject());
    Frames(1);
    sound->DoorOpen();  // its source is gone: nothing happens
}

TEST_F(Behaviours, DiagnosticsListActiveSkinnedMeshesAndTheirBlendShapes) {
    GameObject* root = world.CreateObject("Root");
    // The root stays inactive while the tree is built, so the diagnostics component starts with
    // both meshes in place.
    root->SetActive(false);
    auto* a = world.CreateObject("Driver", root)->AddComponent<SkinnedMeshRenderer>();
    a->sharedMesh = {"Head", {"Blink", "Smile"}};
    GameObject* hidden = world.CreateObject("Spare", root);
    hidden->AddComponent<SkinnedMeshRenderer>()->sharedMesh = {"Head", {"Talk"}};
    // Inactive in its own right, so it stays out of the listing even when the root is switched on.
    hidden->SetActive(false);
    root->AddComponent<presentation::Test>();
    root->SetActive(true);
    Frames(1);
    std::vector<std::string> warnings;
    for (const LogLine& l : log::Lines())
        if (l.level == LogLevel::Warning) warnings.push_back(l.text);
    // A fatal check, because the lines below index the vector. The entry names the object, Driver,
    // and not its mesh, Head.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "hello");
    EXPECT_EQ(warnings[1], "Driver\n    Blink\n    Smile\n");
}

TEST_F(Behaviours, SequenceIgnoresAnIndexWrittenOutsideItsList) {
    GameObject* o = world.CreateObject("Row");
    for (int i = 0; i < 4; ++i) world.CreateObject("C" + std::to_string(i), o);
    auto* seq = o->AddComponent<presentation::ActivateObjectsInSequence>();
    Frames(1);
    EXPECT_TRUE(o->Child(0)->activeSelf());
    // An index below zero matches no child: after two frames neither C1 nor C2 has been shown.
    seq->currentIndex = -2;
    Frames(2);
    EXPECT_FALSE(o->Child(1)->activeSelf());
    EXPECT_FALSE(o->Child(2)->activeSelf());
    seq->currentIndex = 3;
    world.Destroy(o->Child(3));
    Frames(2);  // its child is gone: nothing to show, nothing breaks
    // The index still moves on, from 3 to 6, although the row has nothing to show there.
    EXPECT_EQ(seq->currentIndex, 6);
}

}  // namespace
}  // namespace tg
