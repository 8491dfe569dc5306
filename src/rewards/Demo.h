// The menu's picker wheel: a rewarded video spins the picker-wheel package's wheel once, and the
// piece it chooses pays its amount in coins.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/packages/PickerWheel.h"

namespace tg::rewards {

class Demo : public Component {
    TG_COMPONENT(Demo)
   public:
    static void Describe(ClassBuilder<Demo>& c);

    Ref<Button> uiSpinButton;
    Ref<Button> uiCrossButton;
    Ref<PickerWheel> pickerWheel;  // its pieces carry the amounts

    static constexpr float kMessageTime = 2.0f;  // s the reward message stays up

    // Start: before the panel's first frame; wires the spin button to the rewarded video.
    void Start() override;

    // Reward callback and scheduled call (not buttons of their own).
    void Rewarded_SpinWheel();
    void Hide_RewardedDialog();
    // The wheel's spin end: pays the chosen piece.
    void OnSpinEnd(const WheelPiece& piece);

   private:
    void SetButtons(bool on);
};

}  // namespace tg::rewards

using tg::rewards::Demo;
