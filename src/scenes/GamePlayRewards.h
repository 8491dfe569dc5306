// The parts of the "GamePlay" scene that the level's rewards need beyond the level's own screens:
// the gift-box cycle, the smoke and spin controls with the taxis' spin, the reward hint and the ad
// warning screen's real-time trigger.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

#include <vector>

namespace tg {
class World;
}

namespace tg::scenes {

// Stands for an animation on a screen that runs in real time (the game may be frozen under it):
// each time the object is shown, `delay` unscaled seconds later it fires its bindings once.
class ScreenAnimationEvent : public Component {
    TG_COMPONENT(ScreenAnimationEvent)
   public:
    static void Describe(ClassBuilder<ScreenAnimationEvent>& c);
    float delay = 2.0f;  // = 2 // seconds of real time
    std::vector<UIBinding> onEvent;
    // OnEnable: each time the screen shows: the animation starts again.
    void OnEnable() override;

   private:
    Routine Play();
};

// On the ad warning screen, bound after its request: if the request could not show an ad (the
// network went while the screen was up), the screen would hold the game frozen for good, so it
// resumes play without one.
class GamePlayAdWarning : public Component {
    TG_COMPONENT(GamePlayAdWarning)
   public:
    static void Describe(ClassBuilder<GamePlayAdWarning>& c);
    void ResumeIfStillUp();
};

// The win screen's coin lines: what the level paid and the balance, as stored, so a doubled or
// multiplied reward shows at once (the level-reward count below shows the first payment).
class WinCoinsSummary : public Component {
    TG_COMPONENT(WinCoinsSummary)
   public:
    static void Describe(ClassBuilder<WinCoinsSummary>& c);
    std::vector<Ref<Text>> lines;
    void Update() override;
};

// Adds them to a level built by BuildGamePlay, wiring them to its components. Call at its end.
void BuildGamePlayRewards(World& w);

}  // namespace tg::scenes
