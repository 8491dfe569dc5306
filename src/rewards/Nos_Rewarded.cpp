/*
 * Offers one nitro charge for a rewarded video. Start opens the offer, NOSRewarded_AD requests the
 * video, and its callback runs NOSRewarded, which swaps the button for the count and gives the
 * charge to a vehicle controller. Nos_Value and the label only record the payment; the usable
 * charge is held by the car.
 */
#include "rewards/Nos_Rewarded.h"

#include "ads/Mediation_AdsManager.h"
#include "gameplay/GameController.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "rewards/Shared.h"
#include "rewards/Show_GamePlayInterstitialAD.h"

namespace tg::rewards {

void Nos_Rewarded::Describe(ClassBuilder<Nos_Rewarded>& c) {
    c.Instance("instance", &Nos_Rewarded::instance);
    c.Static("Nos_Value", &Nos_Rewarded::Nos_Value);
    c.Field("Nos_RewardedButton", &Nos_Rewarded::Nos_RewardedButton);
    c.Field("Nos_RewardedTxt", &Nos_Rewarded::Nos_RewardedTxt);
    c.Op("NOSRewarded_AD", &Nos_Rewarded::NOSRewarded_AD);
    c.Op("NOSRewarded", &Nos_Rewarded::NOSRewarded);
}

void Nos_Rewarded::Start() {
    instance = this;
    // The value is static and outlives the component, so without this reset a new level would
    // start with the previous one's payment.
    Nos_Value = 0;
    ShowButton(Nos_RewardedButton, true);
    if (Text* t = Nos_RewardedTxt.get()) t->gameObject()->SetActive(false);
}

void Nos_Rewarded::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void Nos_Rewarded::NOSRewarded_AD() {
    if (ads::Mediation_AdsManager* m = ads::Mediation_AdsManager::Instance.get())
        m->show_rewarded_ad(Callback(this, [this] { NOSRewarded(); }));
}

void Nos_Rewarded::NOSRewarded() {
    if (Show_GamePlayInterstitialAD* p = Show_GamePlayInterstitialAD::instance.get()) p->_Restart_Timer();
    Nos_Value = 1;
    SetText(Nos_RewardedTxt, "1");
    ShowButton(Nos_RewardedButton, false);
    if (Text* t = Nos_RewardedTxt.get()) t->gameObject()->SetActive(true);
    // The charge itself: the selected taxi's controller spends it when the nitro control is pressed.
    VehicleController* car = nullptr;
    // The selected car comes first, searched with inactive children included; any controller in
    // the world is only the fallback.
    if (gameplay::GameController* gc = gameplay::GameController::instance.get())
        if (GameObject* o = gc->SelectedVehicle()) car = o->GetComponentInChildren<VehicleController>(true);
    if (!car) car = World::Current().FindObjectOfType<VehicleController>();
    if (car) car->AddNitroCharge();
    else log::Warn("nitro reward paid with no vehicle controller in the level");
}

}  // namespace tg::rewards
