// The "GamePlay" scene as built from content: the facts other components and the scenarios rely on,
// every scene reference wired, and the level set-up placing the chosen taxi for each mode.
#include "frontend/headless/Host.h"
#include "gameplay/Countdown.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelMarkers.h"
#include "gameplay/ParkingInOutChecker.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Player_Extras.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "rewards/DoubleReward_TimerOnWin.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/Nos_Rewarded.h"
#include "scenes/Content.h"
#include "scenes/Game.h"
#include "scenes/GamePlayScene.h"
#include "state/Keys.h"
#include "state/Loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tg {
namespace {

// Installs a headless host for each test and builds the "GamePlay" scene in it from content. Most
// tests look at the scene as Build leaves it, before a frame has run, and compare it with the
// content tables. The placement test also stores a mode, level and car first, then ticks once so
// that the set-up acts on them.
class GamePlaySceneTest : public ::testing::Test {
   protected:
    void SetUp() override {
        log::SetEcho(false);
        std::string why;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // content_ without checking it for null.
        ASSERT_TRUE(host_.Install(&why)) << why;
        content_ = scenes::GamePlayContent();
        ASSERT_NE(content_, nullptr);
    }
    // Builds the level without running a frame: the scene exactly as its builder leaves it.
    GameController& Build() {
        game::EnsureManagers(world());
        world().LoadSceneNow("GamePlay");
        // The argument true lets the search reach inactive objects too. The countdown is found
        // this way while its object is still switched off.
        GameController* gc = world().FindObjectOfType<GameController>(true);
        EXPECT_NE(gc, nullptr);
        return *gc;
    }
    World& world() { return host_.world(); }

    sim::GameHost host_{sim::GameHost::Options{}};
    // Borrowed from scenes::GamePlayContent(); the fixture reads it and does not free it.
    const content::Content* content_ = nullptr;
};

// The walk starts at the parent, so an object is not under itself, and a null object is under
// nothing.
bool Under(const GameObject* o, const GameObject* ancestor) {
    for (const GameObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// Every reference field of `c` names something, and every array of references is full.
void ExpectWired(Component& c, std::initializer_list<std::string_view> exempt = {}) {
    // Goes through the class's field table instead of a list kept here, so a reference field added
    // to that table later is checked without a change to this test.
    for (const FieldInfo* f : c.Class().AllFields()) {
        // A static field belongs to the class, not to the one component in the scene that is being
        // checked.
        if (f->isStatic()) continue;
        // Exemption goes by the field's exact name, so renaming a field means changing the
        // caller's list as well.
        if (std::find(exempt.begin(), exempt.end(), f->name) != exempt.end()) continue;
        auto h = f->bind(&c);
        switch (h->kind()) {
            case FieldHandle::Kind::Object:
                EXPECT_NE(h->AsObject(), nullptr) << c.TypeName() << "." << f->name;
                break;
            case FieldHandle::Kind::Component:
                EXPECT_NE(h->AsComponent(), nullptr) << c.TypeName() << "." << f->name;
                break;
            case FieldHandle::Kind::Array:
                // An empty array fails whatever its elements are. An array of plain values passes
                // once it holds one element, since only references are looked at below.
                EXPECT_GT(h->Size(), 0u) << c.TypeName() << "." << f->name;
                for (size_t i = 0; i < h->Size(); ++i) {
                    auto e = h->At(i);
                    if (e->kind() == FieldHandle::Kind::Object || e->kind() == FieldHandle::Kind::Component) {
                        // An empty reference reads as the text "null", which lets one comparison
                        // serve both object and component elements.
                        EXPECT_NE(e->Get(), "null") << c.TypeName() << "." << f->name << "[" << i << "]";
                    }
                }
                break;
            case FieldHandle::Kind::Scalar: break;
        }
    }
}

TEST_F(GamePlaySceneTest, EverySceneReferenceIsWired) {
    GameController& gc = Build();
    // The decoration is created by the set-up itself.
    ExpectWired(gc, {"Game_Environment"});
    ExpectWired(*world().FindObjectOfType<Player_Extras>(true), {"carDoorCloseAnimator", "carDoorOpenAnimator"});
    ExpectWired(*world().FindObjectOfType<GamePlay_Monetize>(true));
    ExpectWired(*world().FindObjectOfType<Timer1>(true), {"playerController"});
    ExpectWired(*world().FindObjectOfType<loading>(true));
    ExpectWired(*world().FindObjectOfType<Loading_for_ads>(true));
    ExpectWired(*world().FindObjectOfType<EngineOnAlert>(true));
}

TEST_F(GamePlaySceneTest, ContentFactsTheGameReliesOn) {
    GameController& gc = Build();
    // Start inactive: every level object, the countdown, the loading bar and the ad break.
    for (const auto* levels : {&gc.trainigMode_Levels, &gc.carrierMode__Levels, &gc.timeTrail__Levels})
        for (const auto& l : *levels) EXPECT_FALSE(l->activeSelf()) << l->Path();
    EXPECT_FALSE(gc.timer->activeSelf());
    EXPECT_FALSE(gc.loadingPanel->activeSelf());
    EXPECT_FALSE(gc.loading_for_ads->activeSelf());
    EXPECT_NE(gc.loadingPanel->GetComponent<loading>(), nullptr);
    EXPECT_NE(gc.loading_for_ads->GetComponent<Loading_for_ads>(), nullptr);
    // The countdown is not under the driving display or a panel that pause hides.
    for (const Ref<GameObject>& hidden : {gc.gamePlayUI, gc.pausePanel, gc.settingPanel, gc.InstrcutionPanel})
        EXPECT_FALSE(Under(gc.timer.get(), hidden.get())) << hidden->name;
    EXPECT_NE(gc.timer->GetComponent<Timer1>(), nullptr);
    // Started with play: the nitro offer and the gameplay screen view.
    GameObject* nos = world().FindObjectOfType<rewards::Nos_Rewarded>(true)->gameObject();
    GameObject* screenView = world().FindObject("/Canvas/gamePlayUI/LogScreenViewGamePlay");
    // The offer may sit at any depth under the driving display, hence Under and not a comparison
    // of the direct parent.
    EXPECT_TRUE(Under(nos, gc.gamePlayUI.get()));
    ASSERT_NE(screenView, nullptr);
    EXPECT_NE(screenView->FindComponentByClass("LogScreenViewGamePlay"), nullptr);
    ASSERT_FALSE(gc.audioSources.empty());
    EXPECT_TRUE(gc.audioSources[0]->loop);
    // The win and fail panels and their countdowns.
    auto* m = world().FindObjectOfType<GamePlay_Monetize>(true);
    auto* x = world().FindObjectOfType<Player_Extras>(true);
    // These panels must be direct children of the win panel; one nested deeper would fail.
    for (const Ref<GameObject>& p : {m->WinPanel_2XReward, m->WinPanel_RewardSlider, m->WinPanel_CarOffer, m->WinPanel_LastPanel,
                                     m->WinPanel_LastFreeMode})
        EXPECT_EQ(p->parent(), x->levelComplete.get()) << p->name;
    for (const Ref<GameObject>& p : {m->LosePanel_VehicleSpawn, m->LosePanel_SkipLevelReward})
        EXPECT_EQ(p->parent(), x->LevelFail.get()) << p->name;
    EXPECT_NE(m->WinPanel_2XReward->GetComponent<DoubleReward_TimerOnWin>(), nullptr);
    EXPECT_NE(m->LosePanel_VehicleSpawn->GetComponent<DoubleReward_TimerOnWin>(), nullptr);
    // The reward dispatcher's object is active when the scene starts.
    ASSERT_NE(world().FindObject("/grantreward"), nullptr);
    EXPECT_TRUE(world().FindObject("/grantreward")->activeSelf());
    // Water triggers are live before the call: outside every level object.
    int water = 0;
    // An ASSERT inside the lambda leaves only that call, so the remaining objects are still
    // visited after a failure.
    world().ForEachObject([&](GameObject& o) {
        if (o.tag != "water") return;
        ++water;
        auto* box = o.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        // Unlike activeSelf, this also depends on the parents: a trigger that is switched on under
        // an inactive object would fail.
        EXPECT_TRUE(o.activeInHierarchy());
    });
    // Without the count, a scene with no water at all would pass, because the checks above would
    // never run.
    EXPECT_GT(water, 0);
}

TEST_F(GamePlaySceneTest, TaxisFollowTheCarTable) {
    GameController& gc = Build();
    // Equal sizes are required first because the same index then reads both the taxis and the car
    // table.
    ASSERT_EQ(gc.player.size(), content_->cars.size());
    for (size_t i = 0; i < gc.player.size(); ++i) {
        SCOPED_TRACE(i);
        GameObject* taxi = gc.player[i].get();
        const content::Car& car = content_->cars[i];
        // No taxi is active until the set-up chooses one; the placement test checks that exactly
        // one is active afterwards.
        EXPECT_FALSE(taxi->activeSelf());
        EXPECT_EQ(taxi->tag, "Player");
        EXPECT_NE(taxi->GetComponent<PlayerController>(), nullptr);
        EXPECT_NE(taxi->GetComponent<Rigidbody>(), nullptr);
        // Compares presence with the table's flag, so a component that is missing and one that
        // should not be there both fail.
        EXPECT_EQ(taxi->FindComponentByClass("TaxiCollussion") != nullptr, car.taxiCollussion);
        auto* vc = taxi->GetComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);
        EXPECT_FLOAT_EQ(vc->handling.mass, car.handling.mass);
        EXPECT_FLOAT_EQ(vc->handling.engineForce, car.handling.engineForce);
        EXPECT_FLOAT_EQ(vc->handling.topSpeed, car.handling.topSpeed);
        // The wheelbase comes from the car's body data, while the other handling values come from
        // its handling data.
        EXPECT_FLOAT_EQ(vc->handling.wheelbase, car.body.wheelbase);
        ASSERT_NE(vc->chassis.get(), nullptr);
        EXPECT_FALSE(vc->chassis->isTrigger);
        // Passenger groups by the index rules of the vehicle's level events.
        GameObject* training = taxi->Find("TrainingMode");
        GameObject* other = taxi->Find("CarrierMode");
        ASSERT_NE(training, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(training->childCount(), static_cast<size_t>(content::kTrainingLevels));
        // The count grows by two for each career level, plus one: a kCareerLevels of 10 would ask
        // for 21 children.
        EXPECT_EQ(other->childCount(), static_cast<size_t>(2 * content::kCareerLevels + 1));
        for (auto& ch : other->children()) EXPECT_FALSE(ch->activeSelf()) << ch->name;
        ASSERT_NE(taxi->Find("DoorLeft"), nullptr);
        EXPECT_NE(taxi->Find("DoorLeft")->GetComponent<Animator>(), nullptr);
        ASSERT_NE(taxi->Find("LastCamera"), nullptr);
        EXPECT_FALSE(taxi->Find("LastCamera")->activeSelf());
        EXPECT_NE(taxi->Find("LastCamera")->GetComponent<Camera>(), nullptr);
        ASSERT_NE(taxi->Find("MinimapCamera"), nullptr);
        EXPECT_TRUE(taxi->Find("MinimapCamera")->GetComponent<Camera>()->minimap);
    }
}

TEST_F(GamePlaySceneTest, LevelObjectsFollowTheLevelTable) {
    GameController& gc = Build();
    // Holds references only, so one loop body can serve three modes without copying their tables.
    // Index i means the same level in all three members.
    struct ModeTables {
        const std::vector<content::Level>& levels;
        const std::vector<Ref<GameObject>>& objects;
        const std::vector<Ref<GameObject>>& spawns;
    };
    for (const ModeTables& t : {ModeTables{content_->levels.training, gc.trainigMode_Levels, gc.trainigMode_SpawnPoints},
                                ModeTables{content_->levels.career, gc.carrierMode__Levels, gc.carrierMode__SpawnPoints},
                                ModeTables{content_->levels.timeTrial, gc.timeTrail__Levels, gc.timeTrail__SpawnPoints}}) {
        ASSERT_EQ(t.objects.size(), t.levels.size());
        ASSERT_EQ(t.spawns.size(), t.levels.size());
        for (size_t i = 0; i < t.levels.size(); ++i) {
            const content::Level& lv = t.levels[i];
            GameObject* o = t.objects[i].get();
            SCOPED_TRACE(o->Path());
            // The checks below take children 0, 1 and 2 by position: the passenger, the pickup and
            // the drop-off.
            ASSERT_GE(o->childCount(), 3u);
            EXPECT_LT(glm::length(t.spawns[i]->transform().position() - lv.spawn.pos), 1e-3f);
            // Child 1 the pickup zone, child 2 the drop-off zone; each zone's trigger carries its flags.
            for (auto [child, zone] : {std::pair{1, &lv.pickup}, std::pair{2, &lv.dropoff}}) {
                GameObject* z = o->Child(static_cast<size_t>(child));
                if (!zone->has_value()) {
                    // A level without this zone still has the child, switched off, so the later
                    // positions do not shift.
                    EXPECT_FALSE(z->activeSelf());
                    continue;
                }
                GameObject* trigger = z->Find("Trigger");
                ASSERT_NE(trigger, nullptr);
                EXPECT_EQ(trigger->tag, "park_collider");
                auto* flags = trigger->GetComponent<ParkingInOutChecker>();
                ASSERT_NE(flags, nullptr);
                // zone points to an optional, so it is dereferenced once here and the arrow then
                // reaches the zone itself.
                EXPECT_EQ(flags->isCarInPoint, (*zone)->isCarInPoint);
                EXPECT_EQ(flags->isLevelCompletePoint, (*zone)->isLevelCompletePoint);
                // This tests the content as well: a zone with both flags false would match the
                // table above and still fail here.
                EXPECT_TRUE(flags->isCarInPoint || flags->isLevelCompletePoint);
            }
            // The drop-off waits for the passenger where there is a pickup first.
            if (lv.pickup && lv.dropoff) {
                // Where a level has only one of the two zones, this check does not apply.
                EXPECT_FALSE(o->Child(2)->activeSelf());
            }
            EXPECT_EQ(o->Child(0)->activeSelf(), lv.passenger.has_value());
            GameObject* cps = o->Find("Checkpoints");
            ASSERT_NE(cps, nullptr);
            ASSERT_EQ(cps->childCount(), lv.checkpoints.size());
            for (size_t k = 0; k < lv.checkpoints.size(); ++k) {
                GameObject* cp = cps->Child(k);
                EXPECT_EQ(cp->tag, "CheckPoint");
                ASSERT_GE(cp->childCount(), 1u);
                // The respawn pose is held by the checkpoint's first child, not by the checkpoint
                // object itself.
                EXPECT_LT(glm::length(cp->Child(0)->transform().position() - lv.checkpoints[k].respawn.pos), 1e-3f);
            }
            ASSERT_EQ(o->Find("Arrows")->childCount(), lv.arrows.size());
        }
    }
    // The countdown's limits are the levels' time limits.
    auto* countdown = gc.timer->GetComponent<Timer1>();
    // The countdown picks its limit by the stored level index and falls back to the first limit
    // when the index is outside the table, so a short table would give later levels the wrong
    // time.
    ASSERT_EQ(countdown->trainigMode_Time.size(), content_->levels.training.size());
    ASSERT_EQ(countdown->timeTrail__Time.size(), content_->levels.timeTrial.size());
    // A level without a limit must appear as -1 in the countdown's table; one with a limit must
    // appear with that number.
    for (size_t i = 0; i < content_->levels.timeTrial.size(); ++i)
        EXPECT_FLOAT_EQ(countdown->timeTrail__Time[i], content_->levels.timeTrial[i].timeLimit.value_or(-1));
}

// All three are the numbers as stored in the preferences; level and car are indices from 0.
struct PlacementCase {
    int mode;
    int level;
    int car;
};

TEST_F(GamePlaySceneTest, SetUpPlacesTheSelectedTaxiAtTheLevelsSpawnPoint) {
    // The cases cover all three modes. {1, 4, 9}, for example, is the fifth training level with
    // the tenth taxi.
    for (PlacementCase pc : {PlacementCase{1, 0, 0}, PlacementCase{1, 4, 9}, PlacementCase{2, 7, 2}, PlacementCase{3, 9, 5}}) {
        SCOPED_TRACE(testing::Message() << "mode " << pc.mode << " level " << pc.level << " car " << pc.car);
        Prefs::SetInt(keys::Mode, pc.mode);
        // Each mode keeps its current level under its own key, so the key has to be looked up from
        // the mode.
        Prefs::SetInt(keys::ForMode(pc.mode)->currentLevel, pc.level);
        Prefs::SetInt(keys::SelectedCar, pc.car);
        // Every round loads the scene again, so objects found in the round before must not be used
        // here.
        GameController& gc = Build();
        // Build runs no frame, and the set-up that places the taxi needs one.
        host_.Tick(1.0 / 60.0);
        const std::vector<content::Level>& levels = pc.mode == 1   ? content_->levels.training
                                                    : pc.mode == 2 ? content_->levels.career
                                                                   : content_->levels.timeTrial;
        const content::Pose& spawn = levels[static_cast<size_t>(pc.level)].spawn;
        // Checks every taxi, so a second one left active fails as surely as the chosen one left
        // inactive.
        for (size_t i = 0; i < gc.player.size(); ++i) EXPECT_EQ(gc.player[i]->activeSelf(), static_cast<int>(i) == pc.car);
        GameObject* taxi = gc.player[static_cast<size_t>(pc.car)].get();
        const Vec3 p = taxi->transform().position();
        // Only the distance on the ground plane counts; the height is not compared.
        EXPECT_LT(std::hypot(p.x - spawn.pos.x, p.z - spawn.pos.z), 0.05f);
        // Brings the content's yaw into the range from 0 to 360 before comparing: -90 becomes 270,
        // and 90 becomes 450 and then 90 again.
        EXPECT_NEAR(taxi->transform().eulerAngles().y, std::fmod(spawn.yaw + 360.0f, 360.0f), 0.5f);
        // Every taxi carries a PlayerController, so the shared instance has to be the one on the
        // chosen taxi.
        EXPECT_EQ(PlayerController::instance.get(), taxi->GetComponent<PlayerController>());
        auto* cam = world().FindObjectOfType<ChaseCamera>();
        ASSERT_NE(cam, nullptr);
        // The chase camera, the route line and the minimap must all be handed the same taxi;
        // otherwise one of them would follow a car that is switched off.
        EXPECT_EQ(cam->target.get(), taxi);
        EXPECT_EQ(gc.minimap_Routes->routeStart.get(), taxi);
        EXPECT_EQ(gc.minimap_Renderer->minimapCamera.get(), taxi->Find("MinimapCamera")->GetComponent<Camera>());
    }
}

}  // namespace
}  // namespace tg
