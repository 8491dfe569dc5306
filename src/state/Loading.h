// Boot, consent and the loading screens: the consent panel, every scene's loading bar, the ad-break
// overlay and a few small companions (a fill-only bar, the gameplay-interstitial entry point, the
// menu loader and the surviving position marker).
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <string>

namespace tg {

// The "Splash" scene's choice between the consent panel and the loading bar.
class LoadMenu : public Component {
    TG_COMPONENT(LoadMenu)
    static void Describe(ClassBuilder<LoadMenu>& c);
    Ref<GameObject> privacy_panel;
    Ref<GameObject> loading_panel;
    // Start: writes "splash" = 0 and shows the consent panel unless "privacyAccepted" is 1.
    void Start() override;
    void Accept_policy();
    void cross();
    void MediationDebugger1();
    void MediationDebugger2();

   private:
    void ShowLoading();
};

// Every scene's loading bar; it leads to the next scene when full.
class loading : public Component {
    TG_COMPONENT(loading)
    static void Describe(ClassBuilder<loading>& c);
    bool ad_show = false;    // the 80 % step has run
    bool splash_ad = false;  // the splash interstitial has been requested
    Ref<Image> bar;
    Ref<Text> percentage;
    // OnEnable: clears the flags, time scale 1, starts the scene's steps.
    void OnEnable() override;
    void OnDisable() override;
    void loadingbarsplash();
    void loadscene();
    void show_rectangle();
    void show_Banner();
};

// The 6.5 s ad-break overlay of the menu and the level.
class Loading_for_ads : public Component {
    TG_COMPONENT(Loading_for_ads)
    static void Describe(ClassBuilder<Loading_for_ads>& c);
    float num = 0.0f;
    float load = 1.0f;
    Ref<Image> loadbar;
    Ref<Text> percentage;
    static inline bool adsshow = false;  // the 70 % step has run
    static inline bool ad_show = false;  // the 80 % step has run
    // OnEnable: restarts the bar from 0 and requests the banner layout of the overlay.
    void OnEnable() override;
    void OnDisable() override;
    void loadingnum();
    void hide_ads();
    void show_rectangle();
    void show_Banner();
};

// A bar that only fills (it loads nothing despite its name).
class LoadingAnimation : public Component {
    TG_COMPONENT(LoadingAnimation)
    static void Describe(ClassBuilder<LoadingAnimation>& c);
    Ref<Image> loadingBar;
    Ref<Text> loadingText;
    int num = 0;
    // Awake ("when created"): starts the fill steps.
    void Awake() override;
    void LoadNextScene();
    void ShowText();
};

// Shows the gameplay interstitial now; bound in scene data.
class LoadingAnimationGP_AD : public Component {
    TG_COMPONENT(LoadingAnimationGP_AD)
    static void Describe(ClassBuilder<LoadingAnimationGP_AD>& c) { c.Op("ShowAD", &LoadingAnimationGP_AD::ShowAD); }
    void ShowAD();
};

// Loads "Main Menu" (build index 1) as soon as it exists.
class LoadingNew1 : public Component {
    TG_COMPONENT(LoadingNew1)
    static void Describe(ClassBuilder<LoadingNew1>&) {}
    void Awake() override;
};

// The position marker that survives scene loads; a later copy removes itself.
class donttt : public Component {
    TG_COMPONENT(donttt)
    static void Describe(ClassBuilder<donttt>& c) { c.Instance("Instance", &donttt::Instance); }
    static inline Ref<donttt> Instance;
    // Awake ("when created"): the first marker becomes Instance and survives; a second destroys itself.
    void Awake() override;
};

// "F0": the value rounded to a whole number, without a percent sign.
std::string FormatF0(float value);

}  // namespace tg
