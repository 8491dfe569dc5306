#include "rewards/Demo.h"

#include "menu/MenuController.h"
#include "menu/MenuShared.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "state/Coins.h"
#include "state/Keys.h"

#include <string>

namespace tg::rewards {

void Demo::Describe(ClassBuilder<Demo>& c) {
    c.Field("uiSpinButton", &Demo::uiSpinButton);
    c.Field("uiCrossButton", &Demo::uiCrossButton);
    c.Field("pickerWheel", &Demo::pickerWheel);
    c.Op("Rewarded_SpinWheel", &Demo::Rewarded_SpinWheel);
    c.Op("Hide_RewardedDialog", &Demo::Hide_RewardedDialog);
}

void Demo::Wire() {
    Button* b = uiSpinButton.get();
    if (!b || wired_.get() == b) return;
    b->AddListener(this, [this] { menu::ShowRewarded(this, [this] { Rewarded_SpinWheel(); }); });
    wired_ = b;
}

void Demo::SetButtons(bool on) {
    menu::SetInteractable(uiSpinButton, on);
    menu::SetInteractable(uiCrossButton, on);
}

void Demo::Rewarded_SpinWheel() {
    PickerWheel* w = pickerWheel.get();
    if (!w) {
        log::Error("{}: no picker wheel to spin", gameObject()->name);
        return;
    }
    // The wheel turns in its frame updates, which a hidden panel does not get: a paid spin shows it.
    for (GameObject* o = w->gameObject(); o && !o->activeInHierarchy(); o = o->parent()) o->SetActive(true);
    SetButtons(false);
    w->SetSpinEndHandler(this, [this](const WheelPiece& piece) { OnSpinEnd(piece); });
    w->Spin();
    // A wheel that cannot spin (no piece has a chance) would leave the panel without its buttons.
    if (!w->isSpinning()) SetButtons(true);
}

void Demo::OnSpinEnd(const WheelPiece& piece) {
    Prefs::SetInt(keys::SpinReward, piece.amount);
    Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), piece.amount));
    if (menu::MenuController* mc = menu::MenuController::instance.get()) mc->update_earnings();
    menu::ShowRewardMessage(std::to_string(piece.amount) + " COINS HAVE REWARDED");
    Invoke("Hide_RewardedDialog", kMessageTime);
    SetButtons(true);
}

void Demo::Hide_RewardedDialog() { menu::HideRewardMessage(); }

}  // namespace tg::rewards
