#include "rewards/Register.h"

#include "rewards/DoubleReward_TimerOnWin.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/LevelCompleteReward.h"
#include "rewards/Nos_Rewarded.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "rewards/XmultiScript.h"

namespace tg::rewards {
void RegisterClasses() {
    (void)GamePlay_Monetize::StaticClass();
    (void)Show_GamePlayInterstitialAD::StaticClass();
    (void)LevelCompleteReward::StaticClass();
    (void)DoubleReward_TimerOnWin::StaticClass();
    (void)XmultiScript::StaticClass();
    (void)Nos_Rewarded::StaticClass();
}
}  // namespace tg::rewards
