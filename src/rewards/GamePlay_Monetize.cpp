// Index
//   1. Registration and lifecycle
//   2. Win screen: double reward, multiplier, new car, last panel
//   3. Fail screen: respawn, skip level
//   4. Offers and buttons during play
#include "rewards/GamePlay_Monetize.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Player_Extras.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "rewards/Shared.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "rewards/XmultiScript.h"
#include "state/Coins.h"
#include "state/Keys.h"

namespace tg::rewards {

// =============================================================================================
// 1. Registration and lifecycle
// =============================================================================================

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
    // Every delayed step in this class is started with Invoke and a string that is also registered
    // here as an Op, so renaming a method means changing both its entry and the matching Invoke
    // string.
    c.Op("TryLevelCheckOnWin_GamePlay", &GamePlay_Monetize::TryLevelCheckOnWin_GamePlay);
    c.Op("NoThanks_OnDoubleRewarded", &GamePlay_Monetize::NoThanks_OnDoubleRewarded);
    c.Op("AfterDoubleRewarded_OnTimerPanel", &GamePlay_Monetize::AfterDoubleRewarded_OnTimerPanel);
    c.Op("Invoke_NoThanksMultiXRewardedButton", &GamePlay_Monetize::Invoke_NoThanksMultiXRewardedButton);
    c.Op("RewardedOn_MultiXPanel", &GamePlay_Monetize::RewardedOn_MultiXPanel);
    c.Op("NoThanksBtnOnWin_Delay", &GamePlay_Monetize::NoThanksBtnOnWin_Delay);
    c.Op("Reward_CarOffer", &GamePlay_Monetize::Reward_CarOffer);
    c.Op("Rewarded_CarOffer", &GamePlay_Monetize::Rewarded_CarOffer);
    c.Op("CompletePanel_NoThanks", &GamePlay_Monetize::CompletePanel_NoThanks);
    c.Op("NextLevelLoading", &GamePlay_Monetize::NextLevelLoading);
    c.Op("NextLevelLoading_FreeMode", &GamePlay_Monetize::NextLevelLoading_FreeMode);
    c.Op("TryLevelCheckOnFailSkip_GamePlay", &GamePlay_Monetize::TryLevelCheckOnFailSkip_GamePlay);
    c.Op("FailPanel_NoThanks", &GamePlay_Monetize::FailPanel_NoThanks);
    c.Op("Reward_RespawnGame", &GamePlay_Monetize::Reward_RespawnGame);
    c.Op("Rewarded_RespawnGame", &GamePlay_Monetize::Rewarded_RespawnGame);
    c.Op("Spawn_VehicleOnFail", &GamePlay_Monetize::Spawn_VehicleOnFail);
    c.Op("Reward_GamePlay", &GamePlay_Monetize::Reward_GamePlay);
    c.Op("Rewarded_GamePlay", &GamePlay_Monetize::Rewarded_GamePlay);
    c.Op("GamePlayRewarded_Txt", &GamePlay_Monetize::GamePlayRewarded_Txt);
    c.Op("Hide_RewardedDialog", &GamePlay_Monetize::Hide_RewardedDialog);
    c.Op("Spawn_VehicleGamePlayBtn", &GamePlay_Monetize::Spawn_VehicleGamePlayBtn);
    c.Op("Spawn_VehicleGamePlayAD", &GamePlay_Monetize::Spawn_VehicleGamePlayAD);
    c.Op("Spawn_VehicleGamePlayAdDelay", &GamePlay_Monetize::Spawn_VehicleGamePlayAdDelay);
    c.Op("LoadingScene", &GamePlay_Monetize::LoadingScene);
}

void GamePlay_Monetize::Awake() { instance = this; }
void GamePlay_Monetize::OnDestroy() {
    // Cleared only while it still points at this component: if a newer one has already published
    // itself in Awake, the late destruction of the old one must not wipe it.
    if (instance.get() == this) instance.reset();
}

namespace {

// Any stored value other than 0 counts as free mode.
bool FreeMode() { return Prefs::GetInt(keys::FreeMode) != 0; }

// Null when there is no game controller, or when it has no car to give; SetKinematic accepts that
// null, so callers pass the result straight on.
GameObject* SelectedCar() {
    gameplay::GameController* gc = gameplay::GameController::instance.get();
    return gc ? gc->SelectedVehicle() : nullptr;
}

// A kinematic body is no longer moved by forces or gravity, which holds the car in place behind
// the win screen; the respawn passes false to hand it back to physics. A null car or one without a
// Rigidbody is left alone.
void SetKinematic(GameObject* car, bool on) {
    if (!car) return;
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) rb->isKinematic = on;
}

void PausePacer() {
    if (Show_GamePlayInterstitialAD* p = Show_GamePlayInterstitialAD::instance.get()) p->_Pause_Timer();
}

void RestartPacer() {
    if (Show_GamePlayInterstitialAD* p = Show_GamePlayInterstitialAD::instance.get()) p->_Restart_Timer();
}

// Only asks for the video; the payment sits entirely in `reward`, handed over as a callback. With
// no ads manager nothing is requested and the reward does not run.
void AskForVideo(Component* owner, std::function<void()> reward) {
    if (ads::Mediation_AdsManager* m = ads::Mediation_AdsManager::Instance.get()) m->show_rewarded_ad(Callback(owner, std::move(reward)));
}

}  // namespace

bool GamePlay_Monetize::ModeFullyUnlocked() {
    const keys::ModeKeys* k = keys::ForMode(Prefs::GetInt(keys::Mode));
    // The null test comes first because a stored mode may have no keys; such a mode counts as not
    // fully unlocked. The comparison is exact: with a last index of 9, a stored 8 still leaves a
    // level to unlock.
    return k && Prefs::GetInt(k->unlockLevel) == k->lastIndex;
}

void GamePlay_Monetize::ShowRewardMessage(const std::string& text) {
    SetActive(RewardedPanel, true);
    SetText(RewardedPanelText, text);
}

void GamePlay_Monetize::Hide_RewardedDialog() { SetActive(RewardedPanel, false); }

// Shared end of the win chain, reached from a tried level and from a declined car offer, so both
// pick the same panel for the current mode.
void GamePlay_Monetize::ShowLastPanel() { SetActive(FreeMode() ? WinPanel_LastFreeMode : WinPanel_LastPanel, true); }

// =============================================================================================
// 2. Win screen
// =============================================================================================

void GamePlay_Monetize::TryLevelCheckOnWin_GamePlay() {
    // Stopped here too, not only by the cash panel and the double-reward countdown: free mode
    // reaches the win screen without the cash panel, and a tried level skips the countdown.
    PausePacer();
    // The car is frozen before the environment is switched off on the next line; otherwise it
    // could drop once the ground under it is gone.
    SetKinematic(SelectedCar(), true);
    if (gameplay::GameController* gc = gameplay::GameController::instance.get()) SetActive(gc->Game_Environment, false);
    if (gameplay::Player_Extras* x = gameplay::Player_Extras::Instance.get()) {
        if (AudioListener* l = x->cameraAudioListner.get()) l->SetEnabled(false);
        SetActive(x->levelComplete, true);
    }
    if (ads::All_AdsManager::TryLevel_Reward) {
        // A level tried for a video earns no offers.
        SetActive(WinPanel_2XReward, false);
        // The three offer panels are closed explicitly, because opening the last panel does not
        // close the others.
        SetActive(WinPanel_RewardSlider, false);
        SetActive(WinPanel_CarOffer, false);
        ShowLastPanel();
        return;
    }
    // A normal win opens on the double reward alone. The later panels are switched off here and
    // opened one at a time by the methods below, each of which sets all four panels rather than
    // relying on what was open before.
    SetActive(WinPanel_2XReward, true);
    SetActive(WinPanel_RewardSlider, false);
    SetActive(WinPanel_CarOffer, false);
    SetActive(WinPanel_LastPanel, false);
}

// Second link of the win chain: the double reward gives way to the multiplier. It also serves the
// no-thanks path, so it must not request an ad itself.
void GamePlay_Monetize::AfterDoubleRewarded_OnTimerPanel() {
    SetActive(WinPanel_2XReward, false);
    SetActive(WinPanel_RewardSlider, true);
    SetActive(WinPanel_CarOffer, false);
    SetActive(WinPanel_LastPanel, false);
    if (XmultiScript* x = XmultiScript::instance.get()) x->show_xmulti_panel();
    // Hidden first and brought back by the Invoke below, so for 5 s the multiplier offer stands
    // without a way to decline it.
    ShowButton(NoThanks_OnXMultiPanel, false);
    Invoke("Invoke_NoThanksMultiXRewardedButton", 5);
}

void GamePlay_Monetize::NoThanks_OnDoubleRewarded() {
    // The next panel is set up before the ad is requested, so moving along the chain does not
    // depend on an ad being shown.
    AfterDoubleRewarded_OnTimerPanel();
    Ad(&ads::Mediation_AdsManager::show_intersetial_ad);
}

void GamePlay_Monetize::Invoke_NoThanksMultiXRewardedButton() { ShowButton(NoThanks_OnXMultiPanel, true); }

// Third link: the multiplier gives way to the car offer. Opening this panel is also what makes the
// offer payable again, since carOfferPaid_ is cleared only here.
void GamePlay_Monetize::RewardedOn_MultiXPanel() {
    SetActive(WinPanel_2XReward, false);
    SetActive(WinPanel_RewardSlider, false);
    SetActive(WinPanel_CarOffer, true);
    SetActive(WinPanel_LastPanel, false);
    ShowButton(NoThanks_OnLevelWin, false);
    if (carOfferPaid_) {
        // Only the button this component switched off after the last payment comes back.
        carOfferPaid_ = false;
        SetInteractable(PremiumOfferPanel_RewardedButton, true);
    }
    // Must follow the block above: that one may switch the button back on, and a mode at its last
    // level has to end with it off, whatever happened on the previous win.
    if (ModeFullyUnlocked()) SetInteractable(PremiumOfferPanel_RewardedButton, false);
    Invoke("NoThanksBtnOnWin_Delay", 5);
}

void GamePlay_Monetize::NoThanksBtnOnWin_Delay() { ShowButton(NoThanks_OnLevelWin, true); }

void GamePlay_Monetize::Reward_CarOffer() {
    AskForVideo(this, [this] { Rewarded_CarOffer(); });
}

void GamePlay_Monetize::Rewarded_CarOffer() {
    // Tested before anything is changed, so a repeated callback neither picks another car nor
    // schedules a second move to the next level.
    if (carOfferPaid_) {
        log::Info("new-car offer already paid for this win: the repeat changes nothing");
        return;
    }
    carOfferPaid_ = true;
    SetInteractable(PremiumOfferPanel_RewardedButton, false);
    // Normal speed is restored before the two delayed calls below are scheduled.
    Time::SetTimeScale(1);
    ads::All_AdsManager::CarOffer_Reward = true;
    // Only chooses the next level's car (never car 0); nothing is bought.
    Prefs::SetInt(keys::SelectedCar, Random::Range(1, 5));
    ShowRewardMessage("YOU HAVE BEEN REWARDED A NEW CAR");
    Invoke("Hide_RewardedDialog", 2);
    // Message and panel stay up for the same 2 s, then the level changes. Free mode goes on
    // through continue_freemode and the other modes through NextLevel_Click, hence two delayed
    // methods.
    Invoke(FreeMode() ? "NextLevelLoading_FreeMode" : "NextLevelLoading", 2);
}

// Declining the car leads straight to the closing panel, with no interstitial on this step, unlike
// the no-thanks of the double reward.
void GamePlay_Monetize::CompletePanel_NoThanks() {
    SetActive(WinPanel_CarOffer, false);
    ShowLastPanel();
}

void GamePlay_Monetize::NextLevelLoading() {
    if (gameplay::GameController* gc = gameplay::GameController::instance.get()) gc->NextLevel_Click();
}

void GamePlay_Monetize::NextLevelLoading_FreeMode() {
    if (gameplay::GameController* gc = gameplay::GameController::instance.get()) gc->continue_freemode();
}

// =============================================================================================
// 3. Fail screen
// =============================================================================================

void GamePlay_Monetize::TryLevelCheckOnFailSkip_GamePlay() {
    // The fail screen stops the play-time interstitial countdown whichever panel it opens with: a
    // failure in the water comes here without the pause every other failure makes, and the skip
    // panel has no countdown of its own to stop it, so interstitials would keep coming over it.
    PausePacer();
    // The fail screen is the parent of both panels set below, so neither would be visible until it
    // is active.
    if (gameplay::Player_Extras* x = gameplay::Player_Extras::Instance.get()) SetActive(x->LevelFail, true);
    // Two cases pass over the respawn offer: a level tried for a video, and a mode with nothing
    // left to unlock. Both land on the skip panel with its video button disabled, as there is no
    // level the skip could open.
    if (ads::All_AdsManager::TryLevel_Reward || ModeFullyUnlocked()) {
        SetActive(LosePanel_VehicleSpawn, false);
        SetActive(LosePanel_SkipLevelReward, true);
        SetInteractable(FailPanel_SkipLevelRewardedButton, false);
        log::Info("skip btn check : ");
        return;
    }
    // Any other failure starts with the respawn offer; the skip panel follows only when the player
    // declines it through FailPanel_NoThanks.
    SetActive(LosePanel_VehicleSpawn, true);
    SetActive(LosePanel_SkipLevelReward, false);
}

// Moves from the respawn offer to the skip offer and decides afresh whether skipping is possible.
// All three conditions must hold: in free mode, for example, the button stays off even when the
// stored mode still has levels to unlock.
void GamePlay_Monetize::FailPanel_NoThanks() {
    SetActive(LosePanel_VehicleSpawn, false);
    SetActive(LosePanel_SkipLevelReward, true);
    // Free mode has no level to skip to: its skip would advance whatever mode is stored (or, with
    // none, leave the loading bar up for good after the player watched the video).
    SetInteractable(FailPanel_SkipLevelRewardedButton,
                    !ads::All_AdsManager::TryLevel_Reward && !ModeFullyUnlocked() && !FreeMode());
    log::Info("skip btn check on no thanks");
    Ad(&ads::Mediation_AdsManager::show_intersetial_ad);
}

void GamePlay_Monetize::Reward_RespawnGame() {
    AskForVideo(this, [this] { Rewarded_RespawnGame(); });
}

// Runs when the respawn video pays out. The interstitial countdown that the fail screen paused
// starts again here, while the car itself returns 2 s later, at the same delay at which the
// message closes.
void GamePlay_Monetize::Rewarded_RespawnGame() {
    RestartPacer();
    Time::SetTimeScale(1);
    Invoke("Spawn_VehicleOnFail", 2);
    ShowRewardMessage("VEHICLE HAS BEEN SPAWNED IN THE GAME");
    Invoke("Hide_RewardedDialog", 2);
}

void GamePlay_Monetize::Spawn_VehicleOnFail() {
    // The stored failure is cleared before the car is released and reset, so the resumed run does
    // not begin already marked as failed.
    Prefs::SetInt(keys::Fail, 0);
    // Physics gets the car back before Reset_Vehicle places it; a body left kinematic would not
    // react to driving forces.
    SetKinematic(SelectedCar(), false);
    gameplay::PlayerController* pc = gameplay::PlayerController::instance.get();
    if (pc) {
        pc->Reset_Vehicle();
        // Only the water's trigger boxes are switched on again, so that it can detect the car on
        // another fall; solid boxes keep their state.
        if (GameObject* water = pc->_WaterCollider.get())
            for (BoxCollider* box : water->GetComponents<BoxCollider>())
                if (box->isTrigger) box->SetEnabled(true);
    }
    // The rest undoes the fail screen: the screen closes, then the driving display, environment
    // and camera return. Each object is looked up and tested separately, so one that is absent
    // does not stop the others from being restored.
    if (gameplay::Player_Extras* x = gameplay::Player_Extras::Instance.get()) SetActive(x->LevelFail, false);
    if (gameplay::GameController* gc = gameplay::GameController::instance.get()) {
        SetActive(gc->gamePlayUI, true);
        SetActive(gc->Game_Environment, true);
    }
    if (VehicleController* v = World::Current().FindObjectOfType<VehicleController>()) v->CameraOn();
    // Both hide requests go out before the play-time banner is asked for, so the fail screen's ads
    // are withdrawn first.
    Ad(&ads::Mediation_AdsManager::hide_banner_ad);
    Ad(&ads::Mediation_AdsManager::hide_Rect_ad);
    Ad(&ads::Mediation_AdsManager::show_banner1_ad);
}

// =============================================================================================
// 4. Offers and buttons during play
// =============================================================================================

void GamePlay_Monetize::Reward_GamePlay() {
    AskForVideo(this, [this] { Rewarded_GamePlay(); });
}

void GamePlay_Monetize::Rewarded_GamePlay() {
    RestartPacer();
    // The total is read from storage at the moment of payment, so coins paid in elsewhere are
    // kept: a stored 500 becomes 700, unless the limit in CappedAdd cuts it short.
    Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), 200));
    ShowRewardMessage("200 COINS HAVE REWARDED");
    Invoke("Hide_RewardedDialog", 2);
}

void GamePlay_Monetize::GamePlayRewarded_Txt() { SetActive(gamePlayReward_txt, false); }

void GamePlay_Monetize::Spawn_VehicleGamePlayBtn() {
    RestartPacer();
    // The routine is written in the player controller but started on this component.
    if (gameplay::PlayerController* pc = gameplay::PlayerController::instance.get()) StartRoutine(pc->WaterTrig_Delay());
}

// Leaves 0.7 s between the press and the interstitial; the request itself is in the delayed method
// below.
void GamePlay_Monetize::Spawn_VehicleGamePlayAD() { Invoke("Spawn_VehicleGamePlayAdDelay", 0.7f); }

void GamePlay_Monetize::Spawn_VehicleGamePlayAdDelay() { Ad(&ads::Mediation_AdsManager::show_intersetial_ad); }

// Loading the scene that is already active starts it over from its initial state.
void GamePlay_Monetize::LoadingScene() { SceneManager::LoadScene(SceneManager::ActiveSceneName()); }

}  // namespace tg::rewards
