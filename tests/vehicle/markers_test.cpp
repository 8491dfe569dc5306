// The small level components: the instant-fail collision rule, the low-memory traffic switch, the
// exact-spot parking check, the ragdoll swap, wheel spin, the checkpoint particle fade and the
// components of the older level layout.
#include "gameplay/LevelMarkers.h"
#include "gameplay/OlderLayout.h"
#include "gameplay/PlayerController.h"
#include "gameplay/TaxiCollussion.h"
#include "gameplay/Traffic.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "presentation/ParticleAlphaControl.h"
#include "presentation/rotatewheel.h"
#include "state/Keys.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace tg::testing {
namespace {

class Markers : public ::testing::Test {
   protected:
    World world;
    Markers() {
        log::SetEcho(false);
        Prefs::DeleteAll();
        Device::Reset();
    }
    ~Markers() override { Prefs::DeleteAll(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
    }
    Collision HitBy(const std::string& tag) {
        GameObject* o = world.CreateObject("Other");
        o->tag = tag;
        Collision c;
        c.gameObject = o;
        c.collider = o->AddComponent<BoxCollider>();
        return c;
    }
};

// A taxi that carries the rule fails on its first traffic hit outside the first two training
// levels, and on its first pedestrian hit everywhere; the fail shows as the scheduled fail screen.
TEST_F(Markers, TaxiCollussionFailsOnTheFirstCountedHit) {
    struct Case {
        int mode, trainingLevel;
        const char* tag;
        bool fails;
    };
    const Case cases[] = {
        {1, 0, "trafic", false}, {1, 1, "trafic", false}, {1, 2, "trafic", true}, {1, 4, "trafic", true},
        {2, 0, "trafic", true},  {3, 0, "trafic", true},  {1, 0, "public", true}, {1, 1, "Human", true},
        {2, 3, "Human", true},   {2, 0, "Untagged", false}, {1, 0, "Player", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << k.mode << " training level " << k.trainingLevel << " tag " << k.tag);
        Prefs::SetInt(keys::Mode, k.mode);
        Prefs::SetInt(keys::CurrentLevelTraining, k.trainingLevel);
        GameObject* taxi = world.CreateObject("Taxi");
        auto* rb = taxi->AddComponent<Rigidbody>();
        auto* pc = taxi->AddComponent<PlayerController>();
        auto* rule = taxi->AddComponent<TaxiCollussion>();
        Frames(1);
        const int vibrations = Device::State().vibrations;
        rule->OnCollisionEnter(HitBy(k.tag));
        EXPECT_EQ(pc->IsInvoking("WaitForLevelFail"), k.fails);
        EXPECT_EQ(rb->isKinematic, k.fails);
        EXPECT_EQ(Device::State().vibrations - vibrations, k.fails ? 1 : 0);
        world.Destroy(taxi);
        Frames(1);
    }
}

// The respawn button runs the taxi's put-back routine as a routine of its own component; the taxi
// may go (a scene change, a respawn) while it waits: the routine then ends without touching it.
class RoutineHost : public Component {
    TG_COMPONENT(RoutineHost)
    static void Describe(ClassBuilder<RoutineHost>&) {}
};

TEST_F(Markers, PutBackRoutineOutlivesItsTaxiSafely) {
    GameObject* taxi = world.CreateObject("Taxi");
    taxi->AddComponent<Rigidbody>();
    auto* pc = taxi->AddComponent<PlayerController>();
    GameObject* save = world.CreateObject("Checkpoint");
    save->transform().localPosition = {4, 0, 9};
    pc->CheckPoint_Save = save;
    auto* host = world.CreateObject("Monetize")->AddComponent<RoutineHost>();
    Frames(1);
    host->StartRoutine(pc->WaterTrig_Delay());
    Frames(20);  // past the black cover, before the move
    world.Destroy(taxi);
    Frames(60);
    EXPECT_EQ(world.routineCount(), 0u);

    // Left alone, the same routine puts the taxi at the checkpoint and frees it.
    GameObject* taxi2 = world.CreateObject("Taxi2");
    auto* rb = taxi2->AddComponent<Rigidbody>();
    auto* pc2 = taxi2->AddComponent<PlayerController>();
    pc2->CheckPoint_Save = save;
    Frames(1);
    host->StartRoutine(pc2->WaterTrig_Delay());
    Frames(50);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_NEAR(glm::length(taxi2->transform().position() - Vec3(4, 0, 9)), 0, 1e-5);
    Frames(20);
    EXPECT_FALSE(rb->isKinematic);
}

TEST_F(Markers, TrafficShowsOnlyAboveThreeThousandMegabytes) {
    for (auto [memory, shown] : {std::pair{2048, false}, {3000, false}, {3001, true}, {4096, true}}) {
        SCOPED_TRACE(memory);
        Device::State().systemMemoryMB = memory;
        GameObject* group = world.CreateObject("Traffic");
        GameObject* controller = world.CreateObject("TrafficController");
        controller->AddComponent<TrafficController>()->_Traffic = group;
        Frames(1);
        EXPECT_EQ(group->activeSelf(), shown);
        world.Destroy(group);
        world.Destroy(controller);
        Frames(1);
    }
}

// Only exact equalities of x and z stop the car: on the spot, or one metre off on both axes in
// the same direction.
TEST_F(Markers, ParkingCheckStopsTheTaxiOnlyOnExactSpots) {
    struct Case {
        Vec3 spot;
        bool stops;
    };
    const Case cases[] = {{{5, 9, 7}, true}, {{4, 0, 6}, true}, {{6, 0, 8}, true}, {{4, 0, 8}, false},
                          {{5.001f, 0, 7}, false}, {{5, 0, 6}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "spot " << k.spot.x << ", " << k.spot.z);
        GameObject* spot = world.CreateObject("Parking");
        spot->transform().localPosition = k.spot;
        GameObject* taxi = world.CreateObject("Taxi");
        taxi->transform().localPosition = {5, 0, 7};
        auto* rb = taxi->AddComponent<Rigidbody>();
        auto* vc = taxi->AddComponent<VehicleController>();
        taxi->AddComponent<parkingcheck>()->parking = spot;
        Frames(2);
        EXPECT_EQ(rb->isKinematic, k.stops);
        EXPECT_EQ(vc->canControl, !k.stops);
        world.Destroy(spot);
        world.Destroy(taxi);
        Frames(1);
    }
}

TEST_F(Markers, OnHitSwapsThePedestrianForItsRagdollWhereItStood) {
    GameObject* ped = world.CreateObject("Pedestrian");
    ped->transform().localPosition = {3, 0.15f, -8};
    ped->transform().localRotation = FromEulerDeg({0, 70, 0});
    auto* capsule = ped->AddComponent<CapsuleCollider>();
    GameObject* limp = world.CreateObject("Ragdoll");
    limp->SetActive(false);
    auto* hit = ped->AddComponent<OnHit>();
    hit->ragdoll = limp;
    Frames(1);
    hit->onHit();
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(ped->activeSelf());
    EXPECT_TRUE(limp->activeSelf());
    EXPECT_NEAR(glm::length(limp->transform().position() - Vec3(3, 0.15f, -8)), 0, 1e-5);
    EXPECT_NEAR(limp->transform().eulerAngles().y, 70, 1e-3);
}

TEST_F(Markers, WheelTurnsAFixedAnglePerFrameScaledByTheTimeScale) {
    GameObject* wheel = world.CreateObject("Wheel");
    wheel->AddComponent<presentation::rotatewheel>()->speed = 10;
    for (auto [scale, perFrame] : {std::pair{1.0, 10.0f}, {0.5, 5.0f}, {0.0, 0.0f}}) {
        SCOPED_TRACE(scale);
        world.SetTimeScale(scale);
        wheel->transform().localRotation = QuatIdentity();
        Frames(3);
        const float angle = glm::degrees(glm::angle(wheel->transform().localRotation));
        EXPECT_NEAR(angle, 3 * perFrame, 1e-3);
        EXPECT_NEAR(glm::length(glm::axis(wheel->transform().localRotation) - Vec3(1, 0, 0)) * (perFrame > 0), 0, 1e-4);
    }
}

// The fade waits while the checkpoint's box is on; once it is off the start colour's alpha falls
// with the effect's own playback time over its duration, and the particles switch themselves off
// at 0.1.
TEST_F(Markers, CheckpointParticlesFadeOnlyOnceTheCheckpointIsPassed) {
    GameObject* checkpoint = world.CreateObject("CheckPoint");
    auto* box = checkpoint->AddComponent<BoxCollider>();
    box->isTrigger = true;
    GameObject* glow = world.CreateObject("Glow", checkpoint);
    auto* ps = glow->AddComponent<ParticleSystem>();
    ps->duration = 2.0f;
    ps->loop = false;
    auto* fade = glow->AddComponent<presentation::ParticleAlphaControl>();
    fade->SetEnabled(false);
    Frames(30);  // switched off: nothing happens
    fade->SetEnabled(true);
    Frames(30);  // the checkpoint's box is still on
    EXPECT_FLOAT_EQ(ps->startColor.a, 1.0f);
    EXPECT_TRUE(glow->activeSelf());
    box->SetEnabled(false);
    Frames(1);  // the effect has played 1 s of its 2: half the alpha, whenever the fade started
    EXPECT_NEAR(ps->startColor.a, 0.5f, 0.02f);
    Frames(30);
    EXPECT_NEAR(ps->startColor.a, 0.25f, 0.02f);
    EXPECT_TRUE(glow->activeSelf());
    Frames(18);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_LE(ps->startColor.a, 0.1f);
    EXPECT_FLOAT_EQ(ps->startColor.r, 1.0f);
}

TEST_F(Markers, OlderLayoutWritesItsModeAndPlacesTheCarAtItsLevel) {
    GameObject* scene = world.CreateObject("OldLevel");
    scene->SetActive(false);
    auto* manager = scene->AddComponent<GameManager>();
    manager->mode = 3;
    manager->mode3lvl = 1;
    auto* layout = scene->AddComponent<levels_positions>();
    for (int i = 0; i < 2; ++i) {
        layout->levelsMode3.emplace_back(world.CreateObject("Level" + std::to_string(i)));
        GameObject* start = world.CreateObject("Start" + std::to_string(i));
        start->transform().localPosition = {10.0f * static_cast<float>(i), 0, 4};
        layout->startpositionsM3.emplace_back(start);
        layout->Cars.emplace_back(world.CreateObject("Car" + std::to_string(i)));
    }
    // The stored keys as GameManager leaves them from an earlier start.
    Prefs::SetInt(keys::Mode, 3);
    Prefs::SetInt(keys::M3LevelNbr, 1);
    Prefs::SetInt(keys::SelectedCar, 1);
    scene->SetActive(true);
    Frames(1);
    EXPECT_EQ(Prefs::GetInt(keys::Mode), 3);
    EXPECT_EQ(levels_positions::instance.get(), layout);
    EXPECT_FALSE(layout->levelsMode3[0]->activeSelf());
    EXPECT_TRUE(layout->levelsMode3[1]->activeSelf());
    EXPECT_NEAR(glm::length(layout->Cars[1]->transform().position() - Vec3(10, 0, 4)), 0, 1e-5);

    // A stored level outside its table picks nothing and places nothing.
    Prefs::SetInt(keys::M3LevelNbr, 7);
    GameObject* again = world.CreateObject("OldLevelAgain");
    again->SetActive(false);
    auto* other = again->AddComponent<levels_positions>();
    other->levelsMode3 = layout->levelsMode3;
    other->startpositionsM3 = layout->startpositionsM3;
    other->Cars = layout->Cars;
    again->SetActive(true);
    Frames(1);
    EXPECT_FALSE(layout->levelsMode3[1]->activeSelf());
    EXPECT_NEAR(glm::length(layout->Cars[1]->transform().position() - Vec3(10, 0, 4)), 0, 1e-5);
}

TEST_F(Markers, PlayerManagerMarksALossForWaterAndForHitsInTheSecondOldLevel) {
    GameManager::loose = false;
    GameObject* taxi = world.CreateObject("Taxi");
    auto* pm = taxi->AddComponent<playerManager>();
    Frames(1);
    Prefs::SetInt(keys::Mode, 1);
    Prefs::SetInt(keys::M1LevelNbr, 0);
    pm->OnCollisionEnter(HitBy("trafic"));
    EXPECT_FALSE(GameManager::loose);
    Prefs::SetInt(keys::M1LevelNbr, 1);
    pm->OnCollisionEnter(HitBy("public"));
    EXPECT_TRUE(GameManager::loose);
    GameManager::loose = false;
    GameObject* water = world.CreateObject("Water");
    water->tag = "water";
    pm->OnTriggerEnter(*water->AddComponent<BoxCollider>());
    EXPECT_TRUE(GameManager::loose);
    GameManager::loose = false;
}

}  // namespace
}  // namespace tg::testing
