// Under the driving display: one nitro charge for a rewarded video.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::rewards {

class Nos_Rewarded : public Component {
    TG_COMPONENT(Nos_Rewarded)
   public:
    static void Describe(ClassBuilder<Nos_Rewarded>& c);
    static inline Ref<Nos_Rewarded> instance;
    static inline int Nos_Value = 0;  // 1 once the reward was paid in this level

    Ref<Button> Nos_RewardedButton;  // the video button
    Ref<Text> Nos_RewardedTxt;       // the nitro count

    // Start: when the driving display first shows: the offer is open again.
    void Start() override;
    void OnDestroy() override;

    void NOSRewarded_AD();
    void NOSRewarded();
};

}  // namespace tg::rewards

using tg::rewards::Nos_Rewarded;
