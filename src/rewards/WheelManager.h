// The menu's free coin wheel: the spin button starts a run of its SpinWheel on this object; the
// sector it stops on pays a fixed prize into the coins won this visit and into the stored total,
// and a popup shows it 0.7 s later.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "rewards/SpinWheel.h"

#include <array>
#include <string>

namespace tg::rewards {

// What the reflection binds for the wheel's `go`: an object reference that scripts can follow
// and write, although it lives in the plain `wheel` rather than on the component.
struct WheelGoSlot {
    SpinWheel* wheel;
};

class WheelManager : public Component {
    TG_COMPONENT(WheelManager)
   public:
    static void Describe(ClassBuilder<WheelManager>& c);

    SpinWheel wheel{8};
    int money = 0;             // coins won during this visit
    Ref<Text> text;            // shows money
    Ref<GameObject> win;       // the win popup
    Ref<Text> winT;            // the prize on the popup
    Ref<Button> spin;          // the spin button
    std::string totalcashStr;  // the stored key that receives the wins ("TotalCash")

    // Prize of sectors 1 to 8.
    static constexpr std::array<int, 8> kPrizes{100, 500, 100, 100, 200, 100, 200, 300};
    static constexpr float kPopupDelay = 0.7f;  // s from the end of a run to the popup

    // Awake: when first shown; references to `wheel` reach its fields through this object from now
    // on. A scene builder calls PublishWheel right after adding the component, so that they do so
    // before the panel is first shown.
    void Awake() override { PublishWheel(); }
    void PublishWheel() {
        wheelObject_ = gameObject();
        wheel.setWheel(gameObject());
    }
    // OnEnable: each time the wheel is shown; a run cut off by hiding it gives the spin button back.
    void OnEnable() override;
    // Start: before the first frame it is shown; a new visit starts with nothing won.
    void Start() override;
    void OnDestroy() override;

    void Spin();
    // One run of `wheel` as a routine of this component; a wheel still hidden is shown first, since
    // a routine cannot run on a hidden object, and a run already going is left to finish alone.
    void StartNewRun();
    void OkWin();
    void show_popup();
    void UpdateText();
    // The prize handler, told the sector a run stopped on.
    void OnWheelReward(int sector);

    // The wheel's guarded setters, for scene bindings and scripts.
    void setMinTime(float t) { wheel.setMinTime(t); }
    void setMaxTime(float t) { wheel.setMaxTime(t); }
    void setSlowingTime(float t) { wheel.setSlowingTime(t); }
    void setVelocity(float v) { wheel.setVelocity(v); }
    // `path` names the object to turn; "" or "null" leaves the wheel turning nothing.
    void setWheel(const std::string& path);

   private:
    Ref<GameObject> wheelObject_;  // what `wheel` reads as: the object that carries its fields
    WheelGoSlot goSlot_{&wheel};
    int callbackId_ = 0;
};

}  // namespace tg::rewards

using tg::rewards::WheelManager;
