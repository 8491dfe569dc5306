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

    // Awake: when the panel is first shown, so a click in that same frame already asks for the
    // video; Start wires the button then if it was set only after Awake.
    void Awake() override { Wire(); }
    void Start() override { Wire(); }

    // Reward callback and scheduled call (not buttons of their own).
    void Rewarded_SpinWheel();
    void Hide_RewardedDialog();
    // The wheel's spin end: pays the chosen piece.
    void OnSpinEnd(const WheelPiece& piece);

   private:
    void Wire();
    void SetButtons(bool on);
    Ref<Button> wired_;  // the button the click was wired to
};

}  // namespace tg::rewards

using tg::rewards::Demo;
