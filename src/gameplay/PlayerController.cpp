// Index
//   1. Registration, start, the fail sequence
//   2. Helpers of the level's events
//   3. Triggers and collisions: water, arrows, parking zones, checkpoints, hits and lives
//   4. Parking zones, passengers and the ride: cut-scenes, route switch, cash panel, win
//   5. Respawn
//   6. Bound in the scene
#include "gameplay/PlayerController.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "gameplay/GameController.h"
#include "gameplay/ParkingInOutChecker.h"
#include "gameplay/Player_Extras.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "presentation/ParticleAlphaControl.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "state/Keys.h"

#include <fmt/format.h>

#include <algorithm>

namespace tg::gameplay {

namespace {
// An unset reference, or one whose object is gone, is passed over, so callers needn't check scene
// links first.
void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
GameObject* At(const std::vector<Ref<GameObject>>& v, int i) {
    // The sign is tested before the cast, since -1 as size_t would be a huge index. With 10
    // entries, index 9 gives the last one, and 10 or -1 gives null.
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)].get() : nullptr;
}
void Freeze(GameObject* car, bool on) {
    if (!car) return;
    // A kinematic body is no longer moved by forces or collisions, which holds the car still until
    // a call with `on` false releases it.
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) rb->isKinematic = on;
}
using ads::Ad;
void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
bool Showing(const Ref<GameObject>& o) { return o && o->activeSelf(); }
// Free mode is a key of its own beside "Mode", which can hold any value at the same time. That is
// why the code that picks a level table asks for free mode first.
bool FreeMode() { return Prefs::GetInt(keys::FreeMode) != 0; }
int Mode() { return Prefs::GetInt(keys::Mode); }
// Training proper: "Mode" 1 with free mode off.
bool Training() { return !FreeMode() && Mode() == 1; }
// Career, time trial and free mode: the jobs with a customer.
bool JobModes() { return FreeMode() || Mode() == 2 || Mode() == 3; }
int TrainingLevel() { return Prefs::GetInt(keys::CurrentLevelTraining); }

// The analytics name of a level's end: prefix and level key follow "Mode"; other values log nothing.
void LogLevelEnd(const char* suffix) {
    // With "Mode" 2, a stored level index of 3 and the suffix "_completed" the event is
    // "careermode_lvl_4_completed". The early return on other modes also protects the ForMode
    // result, which is dereferenced unchecked.
    const int mode = Mode();
    const char* prefix = mode == 1 ? "trainingmode_lvl_" : mode == 2 ? "careermode_lvl_" : mode == 3 ? "timetrailmode_lvl_" : nullptr;
    if (!prefix) return;
    if (auto* a = ads::All_AdsManager::Instance.get())
        a->LogEvent(fmt::format("{}{}{}", prefix, Prefs::GetInt(keys::ForMode(mode)->currentLevel) + 1, suffix));
}

void EndScreenAds() {
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    Ad(&ads::Mediation_AdsManager::show_banner_ad);
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
}

void PauseInterstitialTimer() {
    if (auto* p = rewards::Show_GamePlayInterstitialAD::instance.get()) p->_Pause_Timer();
}

void SetBoxCollider(GameObject* o, bool on) {
    if (!o) return;
    // Reaches the boxes on the object itself, not those on its children.
    for (BoxCollider* b : o->GetComponents<BoxCollider>()) b->SetEnabled(on);
}

// The taxi's own solid box (its chassis), not a trigger it may carry.
BoxCollider* OwnBox(GameObject* taxi) {
    for (BoxCollider* b : taxi->GetComponents<BoxCollider>())
        if (!b->isTrigger) return b;
    return nullptr;
}

// Puts a car at a pose; the physics takes it from there at rest.
void MoveTo(GameObject* car, GameObject* pose) {
    // A missing car or pose leaves everything as it was, so a respawn without a saved checkpoint
    // doesn't move the car.
    if (!car || !pose) return;
    car->transform().SetPosition(pose->transform().position());
    car->transform().SetRotation(pose->transform().rotation());
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) {
        rb->velocity = Vec3(0, 0, 0);
        rb->angularVelocity = Vec3(0, 0, 0);
        rb->MarkTeleported();
    }
}

Animator* DoorAnimator(const Ref<GameObject>& door) { return door ? door->GetComponent<Animator>() : nullptr; }
}  // namespace

// =============================================================================================
// 1. Registration, start, the fail sequence
// =============================================================================================

void PlayerController::Describe(ClassBuilder<PlayerController>& c) {
    c.Instance("instance", &PlayerController::instance);
    c.Field("gameController", &PlayerController::gameController);
    c.Field("CheckPoint_Save", &PlayerController::CheckPoint_Save);
    c.Field("CheckPoint_", &PlayerController::CheckPoint_);
    c.Field("_WaterCollider", &PlayerController::_WaterCollider);
    c.Field("Passengers_TrainingMode", &PlayerController::Passengers_TrainingMode);
    c.Field("Passengers_OtherModes", &PlayerController::Passengers_OtherModes);
    c.Field("carDoorLeft", &PlayerController::carDoorLeft);
    c.Field("LastCamera", &PlayerController::LastCamera);
    c.Field("_WinParticles", &PlayerController::_WinParticles);
    c.Field("carInPoint", &PlayerController::carInPoint);
    c.Field("isCompletePoint", &PlayerController::isCompletePoint);
    c.Field("isLevelComplete", &PlayerController::isLevelComplete);
    // Invoke and CancelInvoke name these operations by string, for example "WaitForLevelFail" or
    // "hide_hit_screen", so a name changed here must change in those calls as well.
    c.Op("LevelFailMethod", &PlayerController::LevelFailMethod);
    c.Op("WaitForLevelComplete", &PlayerController::WaitForLevelComplete);
    c.Op("Reset_Vehicle", &PlayerController::Reset_Vehicle);
    // The name leads to a wrapper: WaterTrig_Delay itself is a coroutine and has to be handed to
    // StartRoutine to run.
    c.Op("WaterTrig_Delay", &PlayerController::StartWaterTrig_Delay);
    c.Op("WaitForLevelFail", &PlayerController::WaitForLevelFail);
    c.Op("hide_hit_screen", &PlayerController::hide_hit_screen);
    c.Op("Hide_Text", &PlayerController::Hide_Text);
    c.Op("GoForDropPoint", &PlayerController::GoForDropPoint);
    c.Op("show_again", &PlayerController::show_again);
    c.Op("waitForCashPanel", &PlayerController::waitForCashPanel);
    c.Op("free_mode_next", &PlayerController::free_mode_next);
    c.Op("Park_Car", &PlayerController::Park_Car);
    c.Op("hideblankscreen", &PlayerController::hideblankscreen);
    c.Op("invokeafter_loading", &PlayerController::invokeafter_loading);
    c.Op("CarOutAnimation", &PlayerController::CarOutAnimation);
    c.Op("ParkingSlider", &PlayerController::ParkingSlider);
    c.Op("ScreenBlackMethod", &PlayerController::ScreenBlackMethod);
    c.Op("fail_check", &PlayerController::fail_check);
    c.Op("LevelCompleted", &PlayerController::LevelCompleted);
    c.Op("CarInAnimation", &PlayerController::CarInAnimation);
    c.Op("CarOutAnimationFinal", &PlayerController::CarOutAnimationFinal);
}

void PlayerController::Start() {
    if (SceneManager::ActiveSceneName() == "Main Menu") return;
    instance = this;
    // The link is taken once, here, so the game controller must have published itself by now. With
    // a null one the checkpoint, passenger and route set-up below is skipped, and later methods
    // pass over their controller steps.
    gameController = GameController::instance;
    GameController* gc = gameController.get();
    const bool free = Prefs::GetInt(keys::FreeMode) != 0;
    const int mode = Prefs::GetInt(keys::Mode);
    if (gc && !free && mode == 1) {
        // The spawn point is the first saved pose, so a car that falls into the water before
        // reaching a checkpoint goes back to the start of the level.
        CheckPoint_Save = At(gc->trainigMode_SpawnPoints, GameController::CurrentLevelIndex());
        Passengers_TrainingMode = gameObject()->Find("TrainingMode");
        Passengers_OtherModes = gameObject()->Find("CarrierMode");
    } else if (gc && (free || mode == 2 || mode == 3)) {
        Passengers_OtherModes = gameObject()->Find("CarrierMode");
        const int level = GameController::CurrentLevelIndex();
        const bool career = free || mode == 2;
        GameObject* levelObject = At(career ? gc->carrierMode__Levels : gc->timeTrail__Levels, level);
        // The children of a level object have fixed places: 0 is hidden when the passenger boards,
        // 1 is the first route destination, and 2 is the drop-off that GoForDropPoint switches on.
        if (levelObject) gc->SetRouteDestination(levelObject->Child(1));
        CheckPoint_Save = At(career ? gc->carrierMode__SpawnPoints : gc->timeTrail__SpawnPoints, level);
    }
    // The key lives in the stored preferences and outlasts a scene. Left at 1 from an earlier
    // failure, it would make LevelFailMethod return at once and hold back each ride to the
    // drop-off.
    Prefs::SetInt(keys::Fail, 0);
}

void PlayerController::OnDestroy() {
    // Clears the link only while it names this object, so a controller that has published itself
    // since stays reachable.
    if (instance.get() == this) instance.reset();
}

// First half of a failure: stops play at once and leaves the panel to WaitForLevelFail two seconds
// later. A level that is won or already marked failed is left alone.
void PlayerController::LevelFailMethod() {
    if (levelWon_ || Prefs::GetInt(keys::Fail) != 0) return;
    // Set now, ahead of the stored key, so that a ride or cash panel already scheduled finds the
    // failure during the two seconds before WaitForLevelFail.
    failing_ = true;
    if (auto* p = rewards::Show_GamePlayInterstitialAD::instance.get()) p->_Pause_Timer();
    Freeze(gameObject(), true);
    GameController* gc = gameController.get();
    if (gc) {
        gc->stop_Call();
        SetActive(gc->gamePlayUI, false);
        SetActive(gc->timer, false);
    }
    Invoke("WaitForLevelFail", 2);
}

void PlayerController::WaitForLevelFail() {
    if (levelWon_) return;
    GameController* gc = gameController.get();
    // The stored key lets the body run once per failure: if two calls were queued, the second only
    // repeats the ad calls at the end.
    if (Prefs::GetInt(keys::Fail) == 0) {
        failing_ = true;
        Prefs::SetInt(keys::Fail, 1);
        // After a fall into the water this is the first freeze, because OnWater schedules this
        // method directly without going through LevelFailMethod.
        if (gc) Freeze(gc->SelectedVehicle(), true);
        Player_Extras* x = Player_Extras::Instance.get();
        if (x) SetActive(x->LevelFail, true);
        if (auto* m = rewards::GamePlay_Monetize::instance.get()) m->TryLevelCheckOnFailSkip_GamePlay();
        if (gc) {
            SetActive(gc->Game_Environment, false);
            gc->stop_Call();
        }
        if (x)
            if (AudioListener* l = x->cameraAudioListner.get()) l->SetEnabled(false);
        // LogLevelEnd looks at "Mode" alone, so a free-mode job has to be kept out here or it
        // would be logged under whichever mode is stored.
        if (!FreeMode()) LogLevelEnd("_failed");
    }
    EndScreenAds();
}


// =============================================================================================
// 2. Helpers of the level's events
// =============================================================================================

// The current level's object of the mode being played (free mode: the career job), or null.
GameObject* PlayerController::LevelObject() const {
    GameController* gc = gameController.get();
    if (!gc) return nullptr;
    const int level = GameController::CurrentLevelIndex();
    if (FreeMode()) return At(gc->carrierMode__Levels, level);
    switch (Mode()) {
        case 1: return At(gc->trainigMode_Levels, level);
        case 2: return At(gc->carrierMode__Levels, level);
        case 3: return At(gc->timeTrail__Levels, level);
        default: return nullptr;
    }
}

// The selected vehicle (the element of "SelectedCar"); this taxi when the level has no table.
GameObject* PlayerController::Vehicle() const {
    if (GameController* gc = gameController.get())
        if (GameObject* car = gc->SelectedVehicle()) return car;
    return gameObject();
}

// The red flash of a hit, with its 1.5 s timer.
void PlayerController::Flash() {
    GameController* gc = gameController.get();
    // While the flash is up, its timer is already running, so no second one is started.
    if (!gc || Showing(gc->hit_screen)) return;
    SetActive(gc->hit_screen, true);
    Invoke("hide_hit_screen", 1.5f);
}

// =============================================================================================
// 3. Triggers and collisions
// =============================================================================================

void PlayerController::OnTriggerEnter(Collider& other) {
    GameObject* o = other.gameObject();
    // Tags choose the handler, and a trigger with another tag has no effect. An arrow switches
    // itself off once the taxi touches it.
    const std::string& tag = o->tag;
    if (tag == "water") OnWater(o);
    else if (tag == "arrow") o->SetActive(false);
    else if (tag == "park_collider") OnParkingZone(o);
    else if (tag == "CheckPoint") OnCheckPoint(o);
}

void PlayerController::OnTriggerExit(Collider& other) {
    if (other.gameObject()->tag != "park_collider") return;
    if (Player_Extras* x = Player_Extras::Instance.get())
        if (Image* bar = x->slider.get()) {
            bar->SetFillAmount(0.0f);
            bar->gameObject()->SetActive(false);
        }
}

void PlayerController::OnWater(GameObject* water) {
    _WaterCollider = water;
    // Switched off at once so the car can't set off the same water again while still in it. In
    // training, WaterTrig_Delay switches it back on after the car has been moved.
    SetBoxCollider(water, false);
    if (JobModes()) {
        failing_ = true;
        if (auto* vc = gameObject()->GetComponent<VehicleController>()) vc->CameraOff();
        if (GameController* gc = gameController.get()) {
            SetActive(gc->gamePlayUI, false);
            gc->stop_Call();
        }
        // Job modes lose the level in the water. The car isn't frozen yet, so physics keeps moving
        // it for the two seconds until WaitForLevelFail.
        Invoke("WaitForLevelFail", 2);
    } else if (Training()) {
        // Training never fails in the water: the car is taken back to the last saved pose.
        if (CheckPoint_Save) StartRoutine(WaterTrig_Delay());
    }
}

// Arrival at a parking zone. The order matters: the flags are copied and the win decided before
// LevelCompleted starts the cut-scene, and the zone is switched off last.
void PlayerController::OnParkingZone(GameObject* zone) {
    Freeze(gameObject(), true);
    if (JobModes() || (Training() && TrainingLevel() >= 2))
        if (auto* flags = zone->GetComponent<ParkingInOutChecker>()) {
            // Copied because WaitForCarInAnimation reads them half a second later, when the zone
            // is already inactive. The first two training levels skip this, as they are won
            // without flags.
            carInPoint = flags->isCarInPoint;
            isCompletePoint = flags->isLevelCompletePoint;
        }
    // Must be set on arrival and not when the cash panel opens: a hit or a timeout in between
    // would otherwise still fail the level.
    if (ZoneEndsLevel()) levelWon_ = true;
    // The chassis box stays off for the whole stop; GoForDropPoint switches it on again when the
    // ride continues.
    if (BoxCollider* box = OwnBox(gameObject())) box->SetEnabled(false);
    LevelCompleted();
    // Takes the zone's whole group out of play, so the zone can't be entered a second time.
    SetActive(zone->parent(), false);
}

// Whether the zone just entered leads to the cash panel or the next free-mode job, by the same
// rules as the arrival sequence below (which acts half a second later).
bool PlayerController::ZoneEndsLevel() const {
    if (Training() && TrainingLevel() < 2) return true;
    if (!carInPoint && isCompletePoint) return true;
    // Matches cases 2 and 3 of the switch in WaitForCarInAnimation. Training index 4 with both
    // flags set gives false, because there a drop-off ride follows. Keep the two in step: a wrong
    // true would make GoForDropPoint refuse the ride.
    if (carInPoint && isCompletePoint && !FreeMode()) return TrainingLevel() == 2 || TrainingLevel() == 3;
    return false;
}

void PlayerController::OnCheckPoint(GameObject* checkpoint) {
    // The flag stays up for the two seconds the text shows, until Hide_Text lowers it; a
    // checkpoint touched in that time is ignored.
    if (CheckPoint_) return;
    if (CheckPoint_Save) {
        // The pose to return to is the checkpoint's first child, not the checkpoint object itself.
        CheckPoint_Save = checkpoint->Child(0);
        GameController* gc = gameController.get();
        if (gc)
            if (Text* t = gc->_CheckPoint_Text.get()) t->gameObject()->SetActive(true);
        // Each checkpoint counts once: without its box it no longer triggers.
        SetBoxCollider(checkpoint, false);
        for (auto* fade : checkpoint->GetComponentsInChildren<presentation::ParticleAlphaControl>(true)) fade->SetEnabled(true);
        if (gc && Prefs::GetFloat(keys::GameVolume) > 0)
            if (AudioSource* a = gc->_CheckPoint_Sound.get()) a->Play();
        Invoke("Hide_Text", 2);
    }
    CheckPoint_ = true;
}

void PlayerController::Hide_Text() {
    CheckPoint_ = false;
    if (GameController* gc = gameController.get())
        if (Text* t = gc->_CheckPoint_Text.get()) t->gameObject()->SetActive(false);
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
    const std::string& tag = collision.tag();
    if (tag == "trafic") {
        // In training proper a hit on traffic vibrates and flashes but costs nothing.
        if (Mode() != 1 || FreeMode()) fail_check();
    } else if (tag == "public" || tag == "Human") {
        if (Mode() != 1) fail_check();
    } else {
        return;
    }
    Device::Vibrate();
    // Has to come after fail_check, which ignores hits while the red screen shows: flashing first
    // would keep the hit from being counted. When fail_check has already raised the screen, this
    // call does nothing.
    Flash();
}

void PlayerController::fail_check() {
    GameController* gc = gameController.get();
    if (!gc || Showing(gc->hit_screen)) return;  // the flash is the grace period: one hit per 1.5 s
    SetActive(gc->hit_screen, true);
    Device::Vibrate();
    // Counts hits upwards, and the text shows hits taken, not lives left. With the default total
    // of 10, hits 1 to 10 raise the count and the 11th fails the level.
    if (gc->current_chance < gc->total_lives) {
        ++gc->current_chance;
        if (Text* t = gc->lives.get()) t->text = std::to_string(gc->current_chance);
    } else {
        LevelFailMethod();
    }
    Invoke("hide_hit_screen", 1.5f);
}

void PlayerController::hide_hit_screen() {
    if (GameController* gc = gameController.get()) SetActive(gc->hit_screen, false);
}

// =============================================================================================
// 4. Parking zones, passengers and the ride
// =============================================================================================

void PlayerController::LevelCompleted() {
    // Clears the driving display, then splits: the first two training levels go straight to the
    // cash panel, while the others go dark and leave the rest to WaitForCarInAnimation.
    GameController* gc = gameController.get();
    Player_Extras* x = Player_Extras::Instance.get();
    if (gc) SetActive(gc->gamePlayUI, false);
    ParkingSlider(false);
    if (x)
        if (Image* bar = x->slider.get()) bar->SetFillAmount(0.0f);
    if (Training()) {
        if (TrainingLevel() >= 2) {
            if (x) SetActive(x->ScreenBlack, true);
            StartRoutine(WaitForCarInAnimation());
        } else {
            // The first two training levels are won at the first zone.
            SetActive(_WinParticles, true);
            if (x) {
                SetActive(x->cashPanel, true);
                SetActive(x->sounds, false);
            }
        }
    } else if (JobModes()) {
        if (x) SetActive(x->ScreenBlack, true);
        StartRoutine(WaitForCarInAnimation());
    }
}

// The arrival cut-scene, chosen by the two zone flags: a pickup leads to boarding and the ride, a
// final zone to the cash panel or the next free-mode job.
Routine PlayerController::WaitForCarInAnimation() {
    co_await WaitSeconds(0.3);
    // The camera changes while the screen is still black, so the cut isn't seen; the picture
    // returns 0.2 s later.
    SetActive(LastCamera, true);
    co_await WaitSeconds(0.2);
    if (Player_Extras* x = Player_Extras::Instance.get()) SetActive(x->ScreenBlack, false);

    if (carInPoint && !isCompletePoint) {
        CarInAnimation();  // a pickup
    } else if (carInPoint && isCompletePoint) {
        if (FreeMode()) co_return;
        switch (TrainingLevel()) {
            case 2:
                CarInAnimation();
                Invoke("waitForCashPanel", 5);
                break;
            case 3:
                CarOutAnimationFinal();
                Invoke("waitForCashPanel", 5);
                break;
            case 4:
                // CarInAnimation activates this same child, since the level index is 4. Switching
                // it off first gives a child that was already showing a fresh activation.
                SetActive(Passengers_TrainingMode ? Passengers_TrainingMode->Child(4) : nullptr, false);
                CarInAnimation();  // its drop-off follows
                break;
            default: break;
        }
    } else if (!carInPoint && isCompletePoint) {
        if (FreeMode()) {
            CarOutAnimationFinal();
            if (GameController* gc = gameController.get()) SetActive(gc->objectivecompleted, true);
            // Free mode has no cash panel: the completed message stays for five seconds, then
            // free_mode_next moves on to the next job.
            Invoke("free_mode_next", 5);
        } else {
            GameController* gc = gameController.get();
            // An inactive countdown object no longer updates, so the clock stops at the drop-off
            // and doesn't run on behind the cut-scene.
            if (gc && Mode() != 2) SetActive(gc->timer, false);
            if (Mode() == 1 && TrainingLevel() == 4)
                SetActive(Passengers_TrainingMode ? Passengers_TrainingMode->Child(4) : nullptr, false);
            CarOutAnimationFinal();
            Invoke("waitForCashPanel", 5);
        }
    }
}

void PlayerController::CarInAnimation() {
    if (GameObject* door = carDoorLeft.get()) {
        const Vec3 e = door->transform().localEulerAngles();
        door->transform().SetLocalEulerAngles(Vec3(e.x, 90, e.z));
    }
    const int level = GameController::CurrentLevelIndex();
    if (GameObject* lv = LevelObject()) SetActive(lv->Child(0), false);
    // The index is raised to at least 0 before the cast, since a negative one would turn into a
    // huge child number.
    if (Training()) SetActive(Passengers_TrainingMode ? Passengers_TrainingMode->Child(static_cast<size_t>(std::max(level, 0))) : nullptr, true);
    else if (JobModes())
        SetActive(Passengers_OtherModes ? Passengers_OtherModes->Child(static_cast<size_t>(std::max(level, 0))) : nullptr, true);
    if (Animator* a = DoorAnimator(carDoorLeft)) a->SetEnabled(true);
    // The ride starts 5.2 s later, once the boarding has had its time. Training index 2 also
    // boards through this method but ends at the cash panel, so it gets no ride.
    if (JobModes() || (Training() && level == 4)) Invoke("GoForDropPoint", 5.2f);
}

// True from the first moment of a failure: failing_ covers the two seconds before the stored key
// is written.
bool PlayerController::LevelEnded() const { return levelWon_ || failing_ || Prefs::GetInt(keys::Fail) != 0; }

void PlayerController::GoForDropPoint() {
    if (LevelEnded()) {
        // A failed level can still be taken up again by Reset_Vehicle, so its ride is remembered;
        // a won level has no ride left to hold.
        dropHeld_ = !levelWon_;
        log::Info("the level has ended: the ride to the drop-off waits");
        return;
    }
    dropHeld_ = false;
    GameController* gc = gameController.get();
    SetActive(LastCamera, false);
    if (gc) SetActive(gc->gamePlayUI, true);
    if (Animator* a = DoorAnimator(carDoorLeft)) a->SetEnabled(false);
    if (Training()) {
        Player_Extras* x = Player_Extras::Instance.get();
        if (x) {
            SetActive(x->pickPointsTrainingMode, false);
            SetActive(x->DropPointsTrainingMode, true);
        }
        if (gc) {
            // The old route is stopped before its destination changes. The controller's show_again
            // follows 0.25 s later through the forwarding method below, which gives Invoke an
            // operation on this component.
            gc->StopRoute();
            gc->SetRouteDestination(x ? x->DropPointsTrainingMode.get() : nullptr);
        }
    } else if (JobModes()) {
        GameObject* lv = LevelObject();
        GameObject* drop = lv ? lv->Child(2) : nullptr;
        if (lv) SetActive(lv->Child(1), false);
        SetActive(drop, true);
        if (gc) {
            gc->StopRoute();
            gc->SetRouteDestination(drop);
        }
    }
    Invoke("show_again", 0.25f);
    // Undoes what OnParkingZone did, box first: releasing the body before its box is back would
    // let physics move the car without it.
    if (BoxCollider* box = OwnBox(gameObject())) box->SetEnabled(true);
    Freeze(gameObject(), false);
}

void PlayerController::show_again() {
    if (GameController* gc = gameController.get()) gc->show_again();
}

void PlayerController::CarOutAnimationFinal() {
    const int level = GameController::CurrentLevelIndex();
    GameObject* others = Passengers_OtherModes.get();
    if (JobModes()) {
        if (others && level >= 0) {
            SetActive(others->Child(static_cast<size_t>(level)), false);
            // The passengers getting out sit ten places after those getting in: for level index 3,
            // child 3 is hidden and child 13 shown.
            SetActive(others->Child(static_cast<size_t>(level) + 10), true);
        }
    } else if (Training()) {
        if (GameObject* lv = LevelObject()) SetActive(lv->Child(0), false);
        if (others && others->childCount() > 0) SetActive(others->Child(others->childCount() - 1), true);
    }
    if (Animator* a = DoorAnimator(carDoorLeft)) {
        // The door's animator was off during the ride. It now takes over the controller of the
        // animator in Player_Extras, or keeps its own when there is none.
        a->SetEnabled(true);
        if (Player_Extras* x = Player_Extras::Instance.get())
            if (Animator* open = x->carDoorOpenAnimator.get()) a->controller = open->controller;
    }
}

void PlayerController::waitForCashPanel() {
    // This call was queued five seconds earlier, so a failure that began before it fires must keep
    // the cash panel closed.
    if (failing_) return;
    PauseInterstitialTimer();
    SetActive(_WinParticles, true);
    if (Player_Extras* x = Player_Extras::Instance.get()) {
        SetActive(x->cashPanel, true);
        SetActive(x->sounds, false);
    }
}

void PlayerController::WaitForLevelComplete() {
    GameController* gc = gameController.get();
    // While TryLevel_Reward is set the controller's completion step is left out, but the win
    // panel, the log entry and the ads still follow.
    if (!ads::All_AdsManager::TryLevel_Reward && gc) gc->LevelCompleteMethod();
    if (Player_Extras* x = Player_Extras::Instance.get()) SetActive(x->levelComplete, true);
    if (auto* m = rewards::GamePlay_Monetize::instance.get()) m->TryLevelCheckOnWin_GamePlay();
    if (!FreeMode()) LogLevelEnd("_completed");
    EndScreenAds();
}

void PlayerController::free_mode_next() {
    GameController* gc = gameController.get();
    if (!gc || failing_) return;
    SetActive(gc->objectivecompleted, false);
    gc->NextLevel_Click();
}

// =============================================================================================
// 5. Respawn
// =============================================================================================

Routine PlayerController::WaterTrig_Delay() {
    // The routine may belong to another component: after each wait, stop if this one is gone.
    Ref<PlayerController> self(this);
    co_await WaitSeconds(0.25);
    if (!self) co_return;
    if (Player_Extras* x = Player_Extras::Instance.get()) SetActive(x->ScreenBlack, true);
    co_await WaitSeconds(0.5);
    if (!self) co_return;
    GameObject* car = Vehicle();
    // Held still behind the black screen, 0.75 s after the splash, and released only when the
    // picture returns at 1 s, so the player doesn't see the jump or lose control time to it.
    Freeze(car, true);
    MoveTo(car, CheckPoint_Save.get());
    co_await WaitSeconds(0.25);
    if (!self) co_return;
    if (Player_Extras* x = Player_Extras::Instance.get()) SetActive(x->ScreenBlack, false);
    // Looked up again instead of reusing `car`, since a raw pointer kept across a wait could
    // outlive its object.
    Freeze(Vehicle(), false);
    // Comes after the move: switched on while the car was still in the water, the box would
    // trigger the whole sequence again.
    if (_WaterCollider) SetBoxCollider(_WaterCollider.get(), true);
    co_await NextFrame();
}

void PlayerController::StartWaterTrig_Delay() { StartRoutine(WaterTrig_Delay()); }

void PlayerController::Reset_Vehicle() {
    // Cleared first because the LevelEnded check below reads it. The stored failure key isn't
    // touched here, so while it is still set a held ride keeps waiting.
    failing_ = false;
    if (GameController* gc = gameController.get()) gc->Call_Handler_();
    GameObject* car = Vehicle();
    Freeze(car, false);
    MoveTo(car, CheckPoint_Save.get());
    // A failure during the pickup cut-scene held the ride back: the respawned job goes on from there.
    if (dropHeld_ && !LevelEnded()) GoForDropPoint();
}

// =============================================================================================
// 6. Bound in the scene
// =============================================================================================

void PlayerController::Park_Car() { Freeze(gameObject(), true); }

void PlayerController::hideblankscreen() {
    if (Player_Extras* x = Player_Extras::Instance.get()) SetActive(x->ScreenBlack, false);
    if (GameController* gc = gameController.get()) SetActive(gc->InstrcutionPanel, true);
}

// Starts a free-mode job with the passenger already boarding: it takes the job index straight from
// the store and goes on to the drop-off ride without a parking zone.
void PlayerController::invokeafter_loading() {
    GameController* gc = gameController.get();
    const int job = Prefs::GetInt(keys::FreeRandomLevel);
    if (gc)
        if (GameObject* lv = At(gc->carrierMode__Levels, job)) SetActive(lv->Child(0), false);
    if (Passengers_OtherModes && job >= 0) SetActive(Passengers_OtherModes->Child(static_cast<size_t>(job)), true);
    if (Animator* a = DoorAnimator(carDoorLeft)) a->SetEnabled(true);
    Invoke("GoForDropPoint", 5.2f);
    // Drops calls of this method that are still queued, so the boarding isn't started over during
    // the ride.
    CancelInvoke("invokeafter_loading");
}

// Does nothing when called; the name stays registered in Describe, so it can still be bound.
void PlayerController::CarOutAnimation() {}

void PlayerController::ParkingSlider(bool on) {
    // Switches the bar's whole object, leaving its fill amount alone; LevelCompleted and
    // OnTriggerExit set that to zero themselves.
    if (Player_Extras* x = Player_Extras::Instance.get())
        if (Image* bar = x->slider.get()) bar->gameObject()->SetActive(on);
}

void PlayerController::ScreenBlackMethod(bool on) {
    if (Player_Extras* x = Player_Extras::Instance.get()) SetActive(x->ScreenBlack, on);
}

}  // namespace tg::gameplay
