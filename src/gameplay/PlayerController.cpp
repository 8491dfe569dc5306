#include "gameplay/PlayerController.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "gameplay/GameController.h"
#include "gameplay/Player_Extras.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "state/Keys.h"

#include <fmt/format.h>

namespace tg::gameplay {

namespace {
void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
GameObject* At(const std::vector<Ref<GameObject>>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)].get() : nullptr;
}
void Freeze(GameObject* car, bool on) {
    if (!car) return;
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) rb->isKinematic = on;
}
void Ad(void (ads::Mediation_AdsManager::*op)()) {
    if (ads::Mediation_AdsManager* m = ads::Mediation_AdsManager::Instance.get()) (m->*op)();
}
}  // namespace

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
    c.Op("LevelFailMethod", &PlayerController::LevelFailMethod);
    c.Op("WaitForLevelFail", &PlayerController::WaitForLevelFail);
}

void PlayerController::Start() {
    if (SceneManager::ActiveSceneName() == "Main Menu") return;
    instance = this;
    gameController = GameController::instance;
    GameController* gc = gameController.get();
    const bool free = Prefs::GetInt(keys::FreeMode) != 0;
    const int mode = Prefs::GetInt(keys::Mode);
    if (gc && !free && mode == 1) {
        CheckPoint_Save = At(gc->trainigMode_SpawnPoints, GameController::CurrentLevelIndex());
        Passengers_TrainingMode = gameObject()->Find("TrainingMode");
        Passengers_OtherModes = gameObject()->Find("CarrierMode");
    } else if (gc && (free || mode == 2 || mode == 3)) {
        Passengers_OtherModes = gameObject()->Find("CarrierMode");
        const int level = GameController::CurrentLevelIndex();
        const bool career = free || mode == 2;
        GameObject* levelObject = At(career ? gc->carrierMode__Levels : gc->timeTrail__Levels, level);
        if (levelObject) gc->SetRouteDestination(levelObject->Child(1));
        CheckPoint_Save = At(career ? gc->carrierMode__SpawnPoints : gc->timeTrail__SpawnPoints, level);
    }
    Prefs::SetInt(keys::Fail, 0);
}

void PlayerController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void PlayerController::LevelFailMethod() {
    if (Prefs::GetInt(keys::Fail) != 0) return;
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
    GameController* gc = gameController.get();
    if (Prefs::GetInt(keys::Fail) == 0) {
        Prefs::SetInt(keys::Fail, 1);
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
        if (Prefs::GetInt(keys::FreeMode) == 0) {
            const int mode = Prefs::GetInt(keys::Mode);
            const char* prefix = mode == 1 ? "trainingmode_lvl_" : mode == 2 ? "careermode_lvl_" : mode == 3 ? "timetrailmode_lvl_" : nullptr;
            if (prefix)
                if (auto* a = ads::All_AdsManager::Instance.get())
                    a->LogEvent(fmt::format("{}{}_failed", prefix, Prefs::GetInt(keys::ForMode(mode)->currentLevel) + 1));
        }
    }
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    Ad(&ads::Mediation_AdsManager::show_banner_ad);
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
}

}  // namespace tg::gameplay
