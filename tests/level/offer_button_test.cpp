// The animated offer button: its animation events drive the animator's "Speed" and "animation_in"
// parameters and show or hide the rewarded button.
#include "gameplay/GamePlay_Timer.h"
#include "platform/engine/Animator.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

TEST(OfferButtonTest, AnimationEventsDriveTheAnimatorAndTheRewardedButton) {
    World w;
    GameObject* offer = w.CreateObject("OfferButton");
    auto* anim = offer->AddComponent<Animator>();
    anim->SetEnabled(false);
    anim->SetBool("animation_in", true);
    auto* t = offer->AddComponent<GamePlay_Timer>();
    t->TimerButton = offer;
    GameObject* rewarded = w.CreateObject("RewardedButton", offer);
    t->RewardedButton = rewarded->AddComponent<Button>();
    t->anim_SpeedF = 1.5f;

    t->Animator_Activation();
    EXPECT_TRUE(anim->enabled());
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(t->Timer_Active);

    t->Timer_Active = false;
    anim->SetFloat("Speed", -1.0f);
    t->Delay_Add();
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.5f);
    EXPECT_FALSE(anim->GetBool("animation_in"));
    EXPECT_FALSE(rewarded->activeSelf());
    EXPECT_TRUE(t->Timer_Active);
    t->Delay_Add();
    EXPECT_TRUE(rewarded->activeSelf());
}

}  // namespace
}  // namespace tg
