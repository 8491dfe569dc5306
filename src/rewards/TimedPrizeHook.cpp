/*
 * Listens for claims while enabled and adds the claimed amount to a stored balance. OnEnable
 * subscribes and keeps both the package and the subscription id, which OnDisable needs to undo it.
 * An id of 0 stands for not subscribed.
 */
#include "rewards/TimedPrizeHook.h"

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "state/Coins.h"
#include "state/Keys.h"

namespace tg::rewards {

void TimedPrizeHook::Describe(ClassBuilder<TimedPrizeHook>& c) {
    c.Field("timedRewards", &TimedPrizeHook::timedRewards);
    c.Computed("subscribed", [](TimedPrizeHook& h) { return std::string(h.subscribed() ? "true" : "false"); }, {},
               [](TimedPrizeHook& h) -> std::optional<double> { return h.subscribed() ? 1.0 : 0.0; });
    c.Op("OnClaimTimedPrize", &TimedPrizeHook::OnClaimTimedPrize);
}

TimedRewards* TimedPrizeHook::Package() const {
    if (TimedRewards* t = timedRewards.get()) return t;
    return World::Current().FindObjectOfType<TimedRewards>(true);
}

void TimedPrizeHook::OnEnable() {
    TimedRewards* t = Package();
    if (!t) return;
    // Remembered because Package() may find a different object later, and the id belongs to this
    // one.
    subscribedTo_ = t;
    subscription_ = t->Subscribe(this, [this](int index) { OnClaimTimedPrize(index); });
}

void TimedPrizeHook::OnDisable() {
    if (TimedRewards* t = subscribedTo_.get()) t->Unsubscribe(subscription_);
    subscribedTo_.reset();
    subscription_ = 0;
}

void TimedPrizeHook::OnClaimTimedPrize(int index) {
    const TimedRewards* t = Package();
    const TimedPrize* prize = t ? t->GetPrize(index) : nullptr;
    // Covers a missing package as well as an index without a prize; the balance stays untouched in
    // both cases.
    if (!prize) {
        log::Warn("timed prize {} is not one of the package's {} prizes: nothing added", index, t ? t->prizes.size() : 0);
        return;
    }
    log::Info("timed prize claimed: {} {}", prize->amount, prize->unitName);
    Prefs::SetInt(keys::MyRewardKey, state::CappedAdd(Prefs::GetInt(keys::MyRewardKey), prize->amount));
    Prefs::Flush();
}

}  // namespace tg::rewards
