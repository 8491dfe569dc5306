#include "rewards/GamePlay_Monetize.h"

#include "ads/All_AdsManager.h"
#include "gameplay/GameController.h"
#include "gameplay/Player_Extras.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "state/Keys.h"

namespace tg::rewards {

namespace {
void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void GamePlay_Monetize::Describe(ClassBuilder<GamePlay_Monetize>& c) {
    c.Instance("instance", &GamePlay_Monetize::instance);
    c.Field("WinPanel_2XReward", &GamePlay_Monetize::WinPanel_2XReward);
    c.Field("WinPanel_RewardSlider", &GamePlay_Monetize::WinPanel_RewardSlider);
    c.Field("WinPanel_CarOffer", &GamePlay_Monetize::WinPanel_CarOffer);
    c.Field("WinPanel_LastPanel", &GamePlay_Monetize::WinPanel_LastPanel);
    c.Field("WinPanel_LastFreeMode", &GamePlay_Monetize::WinPanel_LastFreeMode);
    c.Field("LosePanel_VehicleSpawn", &GamePlay_Monetize::LosePanel_VehicleSpawn);
    c.Field("LosePanel_SkipLevelReward", &GamePlay_Monetize::LosePanel_SkipLevelReward);
    c.Field("FailPanel_SkipLevelRewardedButton", &GamePlay_Monetize::FailPanel_SkipLevelRewardedButton);
    c.Field("PremiumOfferPanel_RewardedButton", &GamePlay_Monetize::PremiumOfferPanel_RewardedButton);
    c.Field("NoThanks_OnLevelWin", &GamePlay_Monetize::NoThanks_OnLevelWin);
    c.Field("NoThanks_OnXMultiPanel", &GamePlay_Monetize::NoThanks_OnXMultiPanel);
    c.Field("gamePlayReward_txt", &GamePlay_Monetize::gamePlayReward_txt);
    c.Field("RewardedPanel", &GamePlay_Monetize::RewardedPanel);
    c.Field("RewardedPanelText", &GamePlay_Monetize::RewardedPanelText);
    c.Op("TryLevelCheckOnWin_GamePlay", &GamePlay_Monetize::TryLevelCheckOnWin_GamePlay);
    c.Op("AfterDoubleRewarded_OnTimerPanel", &GamePlay_Monetize::AfterDoubleRewarded_OnTimerPanel);
    c.Op("TryLevelCheckOnFailSkip_GamePlay", &GamePlay_Monetize::TryLevelCheckOnFailSkip_GamePlay);
    c.Op("Hide_RewardedDialog", &GamePlay_Monetize::Hide_RewardedDialog);
}

void GamePlay_Monetize::Awake() { instance = this; }
void GamePlay_Monetize::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

bool GamePlay_Monetize::ModeFullyUnlocked() {
    const keys::ModeKeys* k = keys::ForMode(Prefs::GetInt(keys::Mode));
    return k && Prefs::GetInt(k->unlockLevel) == k->lastIndex;
}

void GamePlay_Monetize::TryLevelCheckOnWin_GamePlay() {
    GameController* gc = GameController::instance.get();
    if (gc) {
        if (GameObject* car = gc->SelectedVehicle())
            if (Rigidbody* rb = car->GetComponent<Rigidbody>()) rb->isKinematic = true;
        SetActive(gc->Game_Environment, false);
    }
    if (Player_Extras* x = Player_Extras::Instance.get()) {
        if (AudioListener* l = x->cameraAudioListner.get()) l->SetEnabled(false);
        SetActive(x->levelComplete, true);
    }
    if (ads::All_AdsManager::TryLevel_Reward) {
        SetActive(WinPanel_2XReward, false);
        SetActive(WinPanel_RewardSlider, false);
        SetActive(WinPanel_CarOffer, false);
        SetActive(Prefs::GetInt(keys::FreeMode) != 0 ? WinPanel_LastFreeMode : WinPanel_LastPanel, true);
        return;
    }
    SetActive(WinPanel_2XReward, true);
    SetActive(WinPanel_RewardSlider, false);
    SetActive(WinPanel_CarOffer, false);
    SetActive(WinPanel_LastPanel, false);
}

void GamePlay_Monetize::AfterDoubleRewarded_OnTimerPanel() {
    SetActive(WinPanel_2XReward, false);
    SetActive(WinPanel_RewardSlider, true);
    SetActive(WinPanel_CarOffer, false);
    SetActive(WinPanel_LastPanel, false);
}

void GamePlay_Monetize::TryLevelCheckOnFailSkip_GamePlay() {
    if (Player_Extras* x = Player_Extras::Instance.get()) SetActive(x->LevelFail, true);
    if (ads::All_AdsManager::TryLevel_Reward || ModeFullyUnlocked()) {
        SetActive(LosePanel_VehicleSpawn, false);
        SetActive(LosePanel_SkipLevelReward, true);
        if (Button* b = FailPanel_SkipLevelRewardedButton.get()) b->interactable = false;
        log::Info("skip btn check : ");
        return;
    }
    SetActive(LosePanel_VehicleSpawn, true);
    SetActive(LosePanel_SkipLevelReward, false);
}

void GamePlay_Monetize::Hide_RewardedDialog() { SetActive(RewardedPanel, false); }

}  // namespace tg::rewards
