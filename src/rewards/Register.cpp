#include "rewards/Register.h"

#include "rewards/GamePlay_Monetize.h"
#include "rewards/Show_GamePlayInterstitialAD.h"

namespace tg::rewards {
void RegisterClasses() {
    (void)GamePlay_Monetize::StaticClass();
    (void)Show_GamePlayInterstitialAD::StaticClass();
}
}  // namespace tg::rewards
