// On the cash panel: pays the level's coins into the total as soon as the panel opens, then counts
// both numbers up on screen and hands over to the win screen.
#pragma once
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

#include <vector>

namespace tg::rewards {

class LevelCompleteReward : public Component {
    TG_COMPONENT(LevelCompleteReward)
   public:
    static void Describe(ClassBuilder<LevelCompleteReward>& c);

    Ref<Text> earndCoins;         // this level's coins, counting up
    Ref<Text> totalCoinsText;     // the player's total, counting up
    Ref<Text> previousCoinsText;  // the total before this level
    // Coins per level of each mode, indexed by that mode's stored current level.
    std::vector<int> trainingModeCoins;
    std::vector<int> CarrierModeCoins;
    std::vector<int> TimeTrailModeCoins;
    Ref<AudioSource> coinAudioSource;

    // Looked up when the panel opens.
    int trainingCoins = 0;
    int CarrierCoins = 0;
    int timeTrailCoins = 0;
    int previousCoins = 0;
    int tottalCoins = 0;

    // OnEnable: each time the cash panel opens: stores the coins at once, then starts the count.
    void OnEnable() override;

   private:
    Routine Count(int amount, int mode);
};

}  // namespace tg::rewards

using tg::rewards::LevelCompleteReward;
