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

// One end of a level shows at a time: a fail screen left up under the win screen (the win is the
// one that counts) is not drawn, and the countdown clock, which shares the end screens' title strip,
// is not drawn under either. Both stay active for the game; only what a player sees changes. On both
// end screens, so the change is there the moment one opens or closes, even with no frame between
// (an ad that follows at once).
class EndScreenShown : public Component {
    TG_COMPONENT(EndScreenShown)
   public:
    static void Describe(ClassBuilder<EndScreenShown>& c);
    Ref<GameObject> win, fail, clock;
    // OnEnable, OnDisable: when its screen opens or closes (already in its new state).
    void OnEnable() override { Refresh(); }
    void OnDisable() override { Refresh(); }
    // LateUpdate: also a screen opened by writing its flag.
    void LateUpdate() override { Refresh(); }
    void Refresh();
};

// While its object shows, `others` are not drawn (they stay active for the game): things that take
// turns in one place, such as two indicators when the game brings the first back before it hides the
// second, or the reward message over an end screen's title.
class HidesWhileShown : public Component {
    TG_COMPONENT(HidesWhileShown)
   public:
    static void Describe(ClassBuilder<HidesWhileShown>& c);
    std::vector<Ref<GameObject>> others;  // each given a CanvasGroup when the level is built
    void OnEnable() override { Show(false); }
    void OnDisable() override { Show(true); }

   private:
    void Show(bool shown);
};

// Adds them to a level built by BuildGamePlay, wiring them to its components. Call at its end.
void BuildGamePlayRewards(World& w);

}  // namespace tg::scenes
