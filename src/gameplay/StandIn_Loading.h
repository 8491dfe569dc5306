// Stand-ins for the loading bar (`loading`) and the ad-break overlay (`Loading_for_ads`) until the
// boot and loading screens bring the real components. They keep the real timings and the scene
// routing, so that every exit of a level leads somewhere real.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg::gameplay {

// The loading bar of a scene: fills when its object becomes active, then loads the next scene.
class StandIn_loading : public Component {
    TG_COMPONENT(StandIn_loading)
   public:
    static void Describe(ClassBuilder<StandIn_loading>& c);
    bool ad_show = false;    // the 80 % step has run
    bool splash_ad = false;  // the splash interstitial was requested
    Ref<Image> bar;
    Ref<Text> percentage;

    // OnEnable: each time the panel is shown: starts the bar with the active scene's timing.
    void OnEnable() override;
    void OnDisable() override;
    void loadingbarsplash();
    void loadscene();
    void show_rectangle();
    void show_Banner();
};

// The 6.5 s ad-break overlay: a bar with an interstitial request at 70 %, then it hides itself.
class StandIn_Loading_for_ads : public Component {
    TG_COMPONENT(StandIn_Loading_for_ads)
   public:
    static void Describe(ClassBuilder<StandIn_Loading_for_ads>& c);
    float num = 0.0f;
    float load = 1.0f;
    Ref<Image> loadbar;
    Ref<Text> percentage;
    static inline bool adsshow = false;  // the 70 % step has run
    static inline bool ad_show = false;  // the 80 % step has run

    // OnEnable: each time the overlay is shown: the bar starts from 0 at time scale 1.
    void OnEnable() override;
    void OnDisable() override;
    void loadingnum();
    void hide_ads();
    void show_rectangle();
    void show_Banner();
};

}  // namespace tg::gameplay

using tg::gameplay::StandIn_loading;
using tg::gameplay::StandIn_Loading_for_ads;
