#include "rewards/WheelManager.h"

#include "menu/MenuController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "rewards/Shared.h"
#include "state/Coins.h"

#include <cmath>
#include <memory>
#include <string>

namespace tg {

namespace {

// Points the wheel at the object at `path`, or at nothing for "" and "null"; false when no object
// is there.
bool PointWheelAt(rewards::SpinWheel& wheel, std::string_view path) {
    if (path.empty() || path == "null") {
        wheel.go.reset();
        return true;
    }
    GameObject* o = World::Current().FindObject(path);
    if (o) wheel.setWheel(o);
    return o != nullptr;
}

// The wheel's `go` as an object reference: followed like any other (`WheelManager.wheel.go/0`,
// `expect visible`), written with an object path or "null".
class WheelGoField final : public FieldHandle {
   public:
    explicit WheelGoField(rewards::SpinWheel* wheel) : wheel_(wheel) {}
    Kind kind() const override { return Kind::Object; }
    std::string Get() const override { return detail::ObjectText(wheel_->go.get()); }
    bool Set(std::string_view text) override { return PointWheelAt(*wheel_, text); }
    GameObject* AsObject() const override { return wheel_->go.get(); }

   private:
    rewards::SpinWheel* wheel_;
};

}  // namespace

template <>
std::unique_ptr<FieldHandle> MakeFieldHandle<rewards::WheelGoSlot>(rewards::WheelGoSlot* slot) {
    return std::make_unique<WheelGoField>(slot->wheel);
}

}  // namespace tg

namespace tg::rewards {

void WheelManager::Describe(ClassBuilder<WheelManager>& c) {
    // `wheel` is a plain object: a reference to it stands on this component's object, where the
    // wheel's fields and setters below are found (`WheelManager.wheel.speed`).
    c.Field("wheel", &WheelManager::wheelObject_);
    c.Field("money", &WheelManager::money);
    c.Field("text", &WheelManager::text);
    c.Field("win", &WheelManager::win);
    c.Field("winT", &WheelManager::winT);
    c.Field("spin", &WheelManager::spin);
    c.Field("totalcashStr", &WheelManager::totalcashStr);

    auto wheelFloat = [&c](const char* name, float SpinWheel::*m) {
        c.Computed(
            name, [m](WheelManager& w) { return detail::FloatText(w.wheel.*m); },
            [m](WheelManager& w, std::string_view t) {
                double v;
                // Refused when a float cannot hold it: an endless run or a wheel that never turns.
                if (!detail::ParseDouble(t, v) || !std::isfinite(static_cast<float>(v))) return false;
                w.wheel.*m = static_cast<float>(v);
                return true;
            },
            [m](WheelManager& w) -> std::optional<double> { return w.wheel.*m; });
    };
    c.Computed(
        "numberOfRewards", [](WheelManager& w) { return std::to_string(w.wheel.numberOfRewards); },
        [](WheelManager& w, std::string_view t) {
            long long v;
            if (!detail::ParseInt(t, v) || v < 0 || v > 360) return false;
            w.wheel.numberOfRewards = static_cast<int>(v);
            return true;
        },
        [](WheelManager& w) -> std::optional<double> { return w.wheel.numberOfRewards; });
    wheelFloat("minTime", &SpinWheel::minTime);
    wheelFloat("maxTime", &SpinWheel::maxTime);
    wheelFloat("timeToSlow", &SpinWheel::timeToSlow);
    wheelFloat("speed", &SpinWheel::speed);
    c.Field("go", &WheelManager::goSlot_);
    // The subscribers to the end of runs, as a count: a callback has no text of its own.
    c.Computed("reward", [](WheelManager& w) { return std::to_string(w.wheel.callbackCount()); }, {},
               [](WheelManager& w) -> std::optional<double> { return static_cast<double>(w.wheel.callbackCount()); });
    c.Computed("running", [](WheelManager& w) { return std::string(w.wheel.running() ? "true" : "false"); }, {},
               [](WheelManager& w) -> std::optional<double> { return w.wheel.running() ? 1.0 : 0.0; });
    wheelFloat("lastRunLength", &SpinWheel::lastRunLength);
    c.Computed("lastRunSteps", [](WheelManager& w) { return std::to_string(w.wheel.lastRunSteps); }, {},
               [](WheelManager& w) -> std::optional<double> { return w.wheel.lastRunSteps; });

    c.Op("Spin", &WheelManager::Spin);
    c.Op("StartNewRun", &WheelManager::StartNewRun);
    c.Op("OkWin", &WheelManager::OkWin);
    c.Op("show_popup", &WheelManager::show_popup);
    c.Op("UpdateText", &WheelManager::UpdateText);
    c.Op("setMinTime", &WheelManager::setMinTime);
    c.Op("setMaxTime", &WheelManager::setMaxTime);
    c.Op("setSlowingTime", &WheelManager::setSlowingTime);
    c.Op("setVelocity", &WheelManager::setVelocity);
    c.Op("setWheel", &WheelManager::setWheel);
}

void WheelManager::OnEnable() {
    if (wheel.TakeInterrupted()) SetInteractable(spin, true);
}

void WheelManager::Start() {
    money = 0;
    UpdateText();
    wheel.setWheel(gameObject());
    callbackId_ = wheel.AddCallback(this, [this](int sector) { OnWheelReward(sector); });
}

void WheelManager::OnDestroy() { wheel.RemoveCallback(callbackId_); }

void WheelManager::Spin() {
    SetInteractable(spin, false);
    StartNewRun();
    UpdateText();
}

void WheelManager::StartNewRun() {
    if (wheel.running()) {
        log::Warn("{}: the wheel is already turning; no second run", gameObject()->name);
        return;
    }
    for (GameObject* o = gameObject(); o && !o->activeInHierarchy(); o = o->parent()) o->SetActive(true);
    StartRoutine(wheel.StartNewRun());
}

void WheelManager::setWheel(const std::string& path) {
    if (!PointWheelAt(wheel, path)) log::Error("{}: no object at '{}' for the wheel to turn", gameObject()->name, path);
}

void WheelManager::OnWheelReward(int sector) {
    if (sector >= 1 && sector <= static_cast<int>(kPrizes.size())) {
        const int prize = kPrizes[static_cast<size_t>(sector - 1)];
        SetText(winT, std::to_string(prize));
        money = state::CappedAdd(money, prize);
        Prefs::SetInt(totalcashStr, state::CappedAdd(Prefs::GetInt(totalcashStr), prize));
    } else {
        SetText(winT, "0");  // no sector of the table: nothing won, and the popup says so
    }
    Invoke("show_popup", kPopupDelay);
    UpdateText();
}

void WheelManager::show_popup() {
    SetActive(win, true);
    CancelInvoke("show_popup");
}

void WheelManager::OkWin() {
    SetActive(win, false);
    SetInteractable(spin, true);
    // The menu's coin counters show the wins once the popup is closed.
    if (menu::MenuController* mc = menu::MenuController::instance.get()) mc->update_earnings();
}

void WheelManager::UpdateText() { SetText(text, std::to_string(money)); }

}  // namespace tg::rewards
