#include "rewards/Register.h"

#include "rewards/DoubleReward_TimerOnWin.h"
#include "rewards/GamePlay_AdButtons.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/GiftBox_TimerGamePlay.h"
#include "rewards/LevelCompleteReward.h"
#include "rewards/Nos_Rewarded.h"
#include "rewards/PanelFadeinOut.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "rewards/XmultiScript.h"

namespace tg::rewards {
void RegisterClasses() {
    (void)LevelCompleteReward::StaticClass();
    (void)DoubleReward_TimerOnWin::StaticClass();
    (void)XmultiScript::StaticClass();
    (void)Show_GamePlayInterstitialAD::StaticClass();
    (void)PanelFadeinOut::StaticClass();
    (void)GamePlay_Monetize::StaticClass();
    (void)Nos_Rewarded::StaticClass();
    (void)GamePlay_AdButtons::StaticClass();
    (void)GiftBox_TimerGamePlay::StaticClass();
}
}  // namespace tg::rewards
