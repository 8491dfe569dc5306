// Between the timed rewards package and the saved game: every claimed timed prize is added to
// "MY_REWARD_KEY" (never to the coins) and written to storage at once.
#pragma once
#include "platform/engine/Component.h"
#include "platform/packages/TimedRewards.h"

namespace tg::rewards {

class TimedPrizeHook : public Component {
    TG_COMPONENT(TimedPrizeHook)
   public:
    static void Describe(ClassBuilder<TimedPrizeHook>& c);

    Ref<TimedRewards> timedRewards;  // the package; the scene's one when empty

    // OnEnable / OnDisable: subscribed to the package's claim event exactly while active.
    void OnEnable() override;
    void OnDisable() override;

    void OnClaimTimedPrize(int index);

    bool subscribed() const { return subscription_ != 0; }

   private:
    TimedRewards* Package() const;
    Ref<TimedRewards> subscribedTo_;
    int subscription_ = 0;
};

}  // namespace tg::rewards

using tg::rewards::TimedPrizeHook;
