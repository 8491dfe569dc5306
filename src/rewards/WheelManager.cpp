#include "rewards/WheelManager.h"

#include "menu/MenuController.h"
#include "platform/engine/Prefs.h"
#include "rewards/Shared.h"

#include <string>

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
                if (!detail::ParseDouble(t, v)) return false;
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
    c.Computed("go", [](WheelManager& w) { return detail::ObjectText(w.wheel.go.get()); });
    c.Computed("running", [](WheelManager& w) { return std::string(w.wheel.running() ? "true" : "false"); }, {},
               [](WheelManager& w) -> std::optional<double> { return w.wheel.running() ? 1.0 : 0.0; });
    wheelFloat("lastRunLength", &SpinWheel::lastRunLength);
    c.Computed("lastRunSteps", [](WheelManager& w) { return std::to_string(w.wheel.lastRunSteps); }, {},
               [](WheelManager& w) -> std::optional<double> { return w.wheel.lastRunSteps; });

    c.Op("Spin", &WheelManager::Spin);
    c.Op("OkWin", &WheelManager::OkWin);
    c.Op("show_popup", &WheelManager::show_popup);
    c.Op("UpdateText", &WheelManager::UpdateText);
    c.Op("setMinTime", &WheelManager::setMinTime);
    c.Op("setMaxTime", &WheelManager::setMaxTime);
    c.Op("setSlowingTime", &WheelManager::setSlowingTime);
    c.Op("setVelocity", &WheelManager::setVelocity);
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
    StartRoutine(wheel.StartNewRun());
    UpdateText();
}

void WheelManager::OnWheelReward(int sector) {
    if (sector >= 1 && sector <= static_cast<int>(kPrizes.size())) {
        const int prize = kPrizes[static_cast<size_t>(sector - 1)];
        SetText(winT, std::to_string(prize));
        money += prize;
        Prefs::SetInt(totalcashStr, Prefs::GetInt(totalcashStr) + prize);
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
