/*
 * Touches the class objects of this folder's components and of the three platform packages they
 * work with, all through a single function that keeps no state. SpinWheel has no entry because it
 * is a plain object owned by WheelManager, not a component.
 */
#include "rewards/Register.h"

#include "platform/packages/PickerWheel.h"
#include "platform/packages/ScrollSnap.h"
#include "platform/packages/TimedRewards.h"
#include "rewards/Demo.h"
#include "rewards/DoubleReward_TimerOnWin.h"
#include "rewards/GamePlay_AdButtons.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/GiftBox_TimerGamePlay.h"
#include "rewards/LevelCompleteReward.h"
#include "rewards/Nos_Rewarded.h"
#include "rewards/PanelFadeinOut.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "rewards/SlideSpinManager.h"
#include "rewards/SpinWheelArt.h"
#include "rewards/TimedPrizeHook.h"
#include "rewards/WheelManager.h"
#include "rewards/XmultiScript.h"
#include "rewards/grantreward.h"

namespace tg::rewards {
// The values returned by StaticClass are discarded through the void casts, so the calls are made
// for their effect alone. A new component of this folder needs its own line here as well as its
// include above.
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
    (void)WheelManager::StaticClass();
    (void)SpinWheelArt::StaticClass();
    (void)SlideSpinManager::StaticClass();
    (void)Demo::StaticClass();
    (void)TimedPrizeHook::StaticClass();
    (void)grantreward::StaticClass();
    // The packages the menu offers are built on.
    (void)ScrollSnap::StaticClass();
    (void)PickerWheel::StaticClass();
    (void)TimedRewards::StaticClass();
}
}  // namespace tg::rewards
