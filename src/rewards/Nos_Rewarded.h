// Under the driving display: a nitro charge for a rewarded video. Stand-in with its scene fields only,
// until the level-end rewards and gameplay offers are built.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class Nos_Rewarded : public Component {
    TG_COMPONENT(Nos_Rewarded)
   public:
    static void Describe(ClassBuilder<Nos_Rewarded>& c) {
        c.Instance("instance", &Nos_Rewarded::instance);
        c.Static("Nos_Value", &Nos_Rewarded::Nos_Value);
        c.Field("Nos_RewardedButton", &Nos_Rewarded::Nos_RewardedButton);
        c.Field("Nos_RewardedTxt", &Nos_Rewarded::Nos_RewardedTxt);
    }
    static inline Ref<Nos_Rewarded> instance;
    static inline int Nos_Value = 0;
    Ref<Button> Nos_RewardedButton;
    Ref<Text> Nos_RewardedTxt;
};
}  // namespace tg::rewards

using tg::rewards::Nos_Rewarded;
