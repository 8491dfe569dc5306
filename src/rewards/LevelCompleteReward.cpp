/*
 * Pays the level's coins when the cash panel is enabled and then plays the count. OnEnable looks
 * up the amount for the current mode, stores the new total and starts Count, which only animates
 * numbers that are already saved. Count ends by handing over to the player controller and storing
 * the total a last time. previousCoins and tottalCoins link the two, so they must not change while
 * the count runs.
 */
#include "rewards/LevelCompleteReward.h"

#include "gameplay/PlayerController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "rewards/Shared.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "state/Coins.h"
#include "state/Keys.h"

#include <algorithm>

namespace tg::rewards {

namespace {
// One step of the on-screen count: 4 to 6 coins.
int Step() { return Random::Range(4, 7); }
// The count waits "0.0000001 s" between steps, which is one frame in practice.
constexpr double kStepWait = 0.0000001;
}  // namespace

void LevelCompleteReward::Describe(ClassBuilder<LevelCompleteReward>& c) {
    c.Field("earndCoins", &LevelCompleteReward::earndCoins);
    c.Field("totalCoinsText", &LevelCompleteReward::totalCoinsText);
    c.Field("previousCoinsText", &LevelCompleteReward::previousCoinsText);
    c.Field("trainingModeCoins", &LevelCompleteReward::trainingModeCoins);
    c.Field("CarrierModeCoins", &LevelCompleteReward::CarrierModeCoins);
    c.Field("TimeTrailModeCoins", &LevelCompleteReward::TimeTrailModeCoins);
    c.Field("coinAudioSource", &LevelCompleteReward::coinAudioSource);
    c.Field("trainingCoins", &LevelCompleteReward::trainingCoins);
    c.Field("CarrierCoins", &LevelCompleteReward::CarrierCoins);
    c.Field("timeTrailCoins", &LevelCompleteReward::timeTrailCoins);
    c.Field("previousCoins", &LevelCompleteReward::previousCoins);
    c.Field("tottalCoins", &LevelCompleteReward::tottalCoins);
}

void LevelCompleteReward::OnEnable() {
    // Keeps the play-time interstitial from coming up over the count.
    if (Show_GamePlayInterstitialAD* p = Show_GamePlayInterstitialAD::instance.get()) p->_Pause_Timer();

    previousCoins = Prefs::GetInt(keys::TotalCash);
    // All three amounts are looked up whatever the mode; the switch below pays just one of them.
    trainingCoins = StoredIndexLookup(trainingModeCoins, Prefs::GetInt(keys::CurrentLevelTraining), keys::CurrentLevelTraining,
                                      "the training coins");
    CarrierCoins = StoredIndexLookup(CarrierModeCoins, Prefs::GetInt(keys::CurrentLevelCareer), keys::CurrentLevelCareer,
                                     "the career coins");
    timeTrailCoins = StoredIndexLookup(TimeTrailModeCoins, Prefs::GetInt(keys::CurrentLevelTimeTrial), keys::CurrentLevelTimeTrial,
                                       "the time-trial coins");
    SetText(previousCoinsText, std::to_string(previousCoins));

    const int mode = Prefs::GetInt(keys::Mode);
    int amount = 0;
    switch (mode) {
        case 1: amount = trainingCoins; break;
        case 2: amount = CarrierCoins; break;
        case 3: amount = timeTrailCoins; break;
        default: return;  // the cash panel belongs to the three modes; free mode ends elsewhere
    }
    // Stored before anything is counted: closing the game during the count keeps the coins.
    tottalCoins = state::CappedAdd(previousCoins, amount);
    Prefs::SetInt(keys::TotalCash, tottalCoins);
    Prefs::SetInt(keys::ThisLevelCash, amount);
    StartRoutine(Count(amount, mode));
}

Routine LevelCompleteReward::Count(int amount, int mode) {
    co_await WaitSeconds(2);
    tottalCoins = state::CappedAdd(previousCoins, amount);
    if (AudioSource* a = coinAudioSource.get()) {
        a->SetEnabled(true);
        a->Play();
    }
    // Steps are random, so the loop usually misses the exact amount: with 10 coins and steps of 5,
    // 4 and 6 it shows 0, 5 and 9, stops at 15, and the line after it writes 10. The wide counter
    // keeps the last step from overflowing near the largest int.
    for (long long i = 0; i <= amount; i += Step()) {
        SetText(earndCoins, std::to_string(i));
        co_await WaitSeconds(kStepWait);
    }
    SetText(earndCoins, std::to_string(amount));
    // Starts from the old total, so the number climbs by this level's coins only.
    for (long long i = previousCoins; i <= tottalCoins; i += Step()) {
        SetText(totalCoinsText, std::to_string(i));
        co_await WaitSeconds(kStepWait);
    }
    SetText(totalCoinsText, std::to_string(tottalCoins));
    if (AudioSource* a = coinAudioSource.get()) a->Stop();
    // Mode 1 holds the finished numbers for 2 s, the others for 1 s.
    co_await WaitSeconds(mode == 1 ? 2 : 1);
    if (gameplay::PlayerController* pc = gameplay::PlayerController::instance.get()) pc->WaitForLevelComplete();
    // The total once more, without taking back coins another offer paid in during the count.
    Prefs::SetInt(keys::TotalCash, std::max(Prefs::GetInt(keys::TotalCash), tottalCoins));
    // Comes last because it also ends this routine; the handover and the final store must already
    // be done.
    StopAllRoutines();
}

}  // namespace tg::rewards
