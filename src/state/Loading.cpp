/*
 * Fills progress bars by timed steps and hangs ad requests and scene changes on how full they are.
 * LoadMenu chooses the consent or loading panel from a stored preference. In loading, OnEnable
 * picks the step rate by active scene, loadingbarsplash fills the bar and makes the ad calls, and
 * loadscene chooses the next scene once it is full. Loading_for_ads steps in a similar way but
 * loads no scene: it closes itself and, in the menu, runs the panel hook. Both reset their flags
 * on enable, so the 70 % and 80 % steps run once per showing.
 */
#include "state/Loading.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "rewards/Show_GamePlayInterstitialAD.h"
#include "gameplay/GameController.h"
#include "state/Keys.h"
#include "state/PanelsTrackerHook.h"

#include <cmath>

namespace tg {

namespace {
constexpr std::string_view kSplash = "Splash";
constexpr std::string_view kMainMenu = "Main Menu";
constexpr std::string_view kGamePlay = "GamePlay";

// Looked up again at each use and null while no manager exists; callers test the pointer, so the
// bars still fill and scenes still load without ads.
Mediation_AdsManager* Ads() { return Mediation_AdsManager::Instance.get(); }
const std::string& SceneName() { return SceneManager::ActiveSceneName(); }
}  // namespace

// Built by hand because a plain zero-decimal format rounds ties to even: 2.5 gives "3" here, not
// "2". Going through an integer also turns -0.4 into "0" instead of "-0".
std::string FormatF0(float value) {
    // Half away from zero, like the number format the game was written against.
    return fmt::format("{}", static_cast<long long>(std::round(static_cast<double>(value))));
}

// ---- LoadMenu -------------------------------------------------------------------------------

void LoadMenu::Describe(ClassBuilder<LoadMenu>& c) {
    c.Field("privacy_panel", &LoadMenu::privacy_panel);
    c.Field("loading_panel", &LoadMenu::loading_panel);
    c.Op("Accept_policy", &LoadMenu::Accept_policy);
    c.Op("cross", &LoadMenu::cross);
    c.Op("MediationDebugger1", &LoadMenu::MediationDebugger1);
    c.Op("MediationDebugger2", &LoadMenu::MediationDebugger2);
}

void LoadMenu::ShowLoading() {
    if (loading_panel) loading_panel->SetActive(true);
    if (privacy_panel) privacy_panel->SetActive(false);
}

void LoadMenu::Start() {
    Prefs::SetInt(keys::Splash, 0);
    if (Prefs::GetInt(keys::PrivacyAccepted) == 1) {
        ShowLoading();
    } else {
        if (loading_panel) loading_panel->SetActive(false);
        if (privacy_panel) privacy_panel->SetActive(true);
    }
}

// Stores the acceptance before switching panels, so the next Start finds 1 and goes straight to
// the loading panel. cross skips this write, which is its one difference.
void LoadMenu::Accept_policy() {
    Prefs::SetInt(keys::PrivacyAccepted, 1);
    ShowLoading();
}

// Closing without accepting still goes on, but asks again at the next launch.
void LoadMenu::cross() { ShowLoading(); }

void LoadMenu::MediationDebugger1() {
    if (auto* a = Ads()) a->ShowMediationDebugger1();
}
void LoadMenu::MediationDebugger2() {
    if (auto* a = Ads()) a->ShowMediationDebugger2();
}

// ---- loading --------------------------------------------------------------------------------

void loading::Describe(ClassBuilder<loading>& c) {
    c.Field("ad_show", &loading::ad_show);
    c.Field("splash_ad", &loading::splash_ad);
    c.Field("bar", &loading::bar);
    c.Field("percentage", &loading::percentage);
    // The names given to Op match the strings passed to Invoke, InvokeRepeating and CancelInvoke,
    // so a rename has to change both.
    c.Op("loadingbarsplash", &loading::loadingbarsplash);
    c.Op("loadscene", &loading::loadscene);
    c.Op("show_rectangle", &loading::show_rectangle);
    c.Op("show_Banner", &loading::show_Banner);
}

void loading::OnEnable() {
    ad_show = false;
    splash_ad = false;
    Time::SetTimeScale(1);
    const std::string& scene = SceneName();
    // A bar shown again restarts its one step; a step left over from before would double its speed.
    CancelInvoke("loadingbarsplash");
    if (scene == kSplash) {
        Prefs::SetInt(keys::FromNext, 0);
        InvokeRepeating("loadingbarsplash", 0.035f, 0.035f);
        return;  // no banner or rectangle calls in the "Splash" scene
    }
    if (scene == kMainMenu) {
        Prefs::SetInt(keys::FromNext, 0);
        InvokeRepeating("loadingbarsplash", 0.02f, 0.03f);
    } else if (scene == kGamePlay) {
        // The step size is the same in both modes; only the interval differs. From an empty bar,
        // 358 steps of 0.0028 take nominally 1.4 s at 0.004 s and 10.7 s at 0.03 s.
        if (Prefs::GetInt(keys::FreeMode) != 0) InvokeRepeating("loadingbarsplash", 0.004f, 0.004f);
        else InvokeRepeating("loadingbarsplash", 0.02f, 0.03f);
    } else {
        return;
    }
    // The rectangle follows 0.15 s later, while the banner1 ad is hidden at once and stays so
    // until the 80 % step shows it again.
    Invoke("show_rectangle", 0.15f);
    if (auto* a = Ads()) a->hide_banner1_ad();
    show_Banner();
}

void loading::OnDisable() {
    ad_show = false;
    splash_ad = false;
}

// One step of the bar. The full check comes before the increment, so the scene changes on the call
// after the one that filled the bar, and 100 has been written by then. The repeat is cancelled
// before loadscene so that the change is requested once. Without a bar nothing advances and no
// scene is loaded.
void loading::loadingbarsplash() {
    Image* b = bar.get();
    if (!b) return;
    if (b->fillAmount() >= 1.0f) {
        CancelInvoke("loadingbarsplash");
        loadscene();
        return;
    }
    const bool splash = SceneName() == kSplash;
    // In the "Splash" scene an empty bar needs 435 steps of 0.0023, about 15 s at 0.035 s each.
    // The text is taken from the fill read back afterwards, not from the sum.
    b->SetFillAmount(b->fillAmount() + (splash ? 0.0023f : 0.0028f));
    if (percentage) percentage->text = FormatF0(b->fillAmount() * 100.0f);
    if (b->fillAmount() >= 0.7f && !splash_ad && splash) {
        if (auto* a = Ads()) a->show_intersetial_ad();
        splash_ad = true;
        return;  // the 80 % step waits for the next call
    }
    // Places the ads for the scene about to load, before banner1 is shown: leaving the menu uses
    // the gameplay positions, going home uses the menu ones, and a reload of "GamePlay" leaves
    // them as they are. In "Splash" only the flag is set.
    if (b->fillAmount() >= 0.8f && !ad_show) {
        if (!splash) {
            auto* a = Ads();
            if (SceneName() == kMainMenu) {
                if (a) a->change_GP_rect_posetion();
                if (a) a->Gameplay_banner_position_Change();
            } else if (SceneName() == kGamePlay && GameController::loadingHome) {
                if (a) a->change_menu_rect_posetion();
                if (a) a->Menu_banner_position_Change();
            }
            if (a) a->show_banner1_ad();
        }
        ad_show = true;
    }
}

// The active scene decides the target. From "GamePlay" it depends on two flags, with loadingHome
// tested first; if neither is set, no scene is loaded. The flag is cleared here and not earlier
// because the 80 % step still reads loadingHome, and a flag left set would steer the next loading
// screen too.
void loading::loadscene() {
    const std::string scene = SceneName();
    if (scene == kSplash) {
        SceneManager::LoadScene("Main Menu");
    } else if (scene == kMainMenu) {
        SceneManager::LoadScene("GamePlay");
        if (auto* m = All_AdsManager::Instance.get()) m->LogEvent("loading_mainmenu_to_gameplay");
    } else if (scene == kGamePlay) {
        if (GameController::loadingHome) {
            GameController::loadingHome = false;
            SceneManager::LoadScene("Main Menu");
        } else if (GameController::loadingnext) {
            GameController::loadingnext = false;
            SceneManager::LoadScene("GamePlay");
        }
    }
}

// The cancel matters when this is called directly: it drops the delayed call from OnEnable, which
// would otherwise request the rectangle a second time.
void loading::show_rectangle() {
    if (auto* a = Ads()) a->show_Rect_ad();
    CancelInvoke("show_rectangle");
}

void loading::show_Banner() {
    if (auto* a = Ads()) a->show_banner_ad();
}

// ---- Loading_for_ads ------------------------------------------------------------------------

void Loading_for_ads::Describe(ClassBuilder<Loading_for_ads>& c) {
    c.Field("num", &Loading_for_ads::num);
    c.Field("load", &Loading_for_ads::load);
    c.Field("loadbar", &Loading_for_ads::loadbar);
    c.Field("percentage", &Loading_for_ads::percentage);
    c.Static("adsshow", &Loading_for_ads::adsshow);
    c.Static("ad_show", &Loading_for_ads::ad_show);
    c.Op("loadingnum", &Loading_for_ads::loadingnum);
    c.Op("hide_ads", &Loading_for_ads::hide_ads);
    c.Op("show_rectangle", &Loading_for_ads::show_rectangle);
    c.Op("show_Banner", &Loading_for_ads::show_Banner);
}

void Loading_for_ads::OnEnable() {
    num = 0.0f;
    load = 1.0f;
    adsshow = false;
    ad_show = false;
    Time::SetTimeScale(1);
    Prefs::SetInt(keys::FromNext, 0);
    // Closed by others, the overlay's step is still pending; opened again it must not run twice.
    CancelInvoke("loadingnum");
    InvokeRepeating("loadingnum", 0.0001f, 0.065f);
    if (SceneName() != kSplash) Invoke("show_rectangle", 0.15f);
    if (auto* a = Ads()) a->hide_banner1_ad();
    show_Banner();
}

// With load at 0, a step that still fires after closing sees 0.01 > 0, takes the closing branch
// and cancels itself. OnEnable sets load back to 1.
void Loading_for_ads::OnDisable() {
    num = 0.0f;
    load = 0.0f;
    adsshow = false;
    ad_show = false;
}

// Adds 0.01 per call until num passes load. The 101st call gets there, 100 intervals of 0.065 s
// after the first, which makes 6.5 s. Closing runs the menu hook first, while the overlay is still
// up, then hides the object and stops the repeat.
void Loading_for_ads::loadingnum() {
    num += 0.01f;
    auto* a = Ads();
    if (num > load) {
        if (SceneName() == kMainMenu) PanelsTrackerHook::PanelsHandling();
        hide_ads();
        CancelInvoke("loadingnum");
        return;
    }
    if (num >= 0.7f && !adsshow) {
        // A set TryLevel_Reward suppresses the interstitial, but adsshow is set either way, so
        // clearing it later in the same showing does not bring the ad back.
        if (!All_AdsManager::TryLevel_Reward && a) a->show_intersetial_ad();
        adsshow = true;
    } else if (num >= 0.8f && !ad_show) {
        if (a) a->hide_Rect_ad();
        if (SceneName() == kMainMenu) {
            if (a) a->show_banner1_ad();
            if (a) a->show_banner_ad();
        } else if (a) {
            a->show_banner1_ad();
        }
        ad_show = true;
    }
    if (loadbar) {
        loadbar->SetFillAmount(num);
        if (percentage) percentage->text = FormatF0(loadbar->fillAmount() * 100.0f);
    }
}

void Loading_for_ads::hide_ads() {
    gameObject()->SetActive(false);
    Time::SetTimeScale(1);
}

void Loading_for_ads::show_rectangle() {
    if (auto* a = Ads()) a->show_Rect_ad();
    CancelInvoke("show_rectangle");
}

void Loading_for_ads::show_Banner() {
    if (auto* a = Ads()) a->show_banner_ad();
}

// ---- small companions -----------------------------------------------------------------------

void LoadingAnimation::Describe(ClassBuilder<LoadingAnimation>& c) {
    c.Field("loadingBar", &LoadingAnimation::loadingBar);
    c.Field("loadingText", &LoadingAnimation::loadingText);
    c.Field("num", &LoadingAnimation::num);
    c.Op("LoadNextScene", &LoadingAnimation::LoadNextScene);
    c.Op("ShowText", &LoadingAnimation::ShowText);
}

// From an empty bar, steps of 0.01 every 0.01 s fill it in about one second.
void LoadingAnimation::Awake() { InvokeRepeating("LoadNextScene", 0.01f, 0.01f); }

void LoadingAnimation::LoadNextScene() {
    Image* b = loadingBar.get();
    if (!b) return;
    // The fill stops at 1, so it can never go past it: a full bar is where the step ends.
    if (b->fillAmount() < 1.0f) b->SetFillAmount(b->fillAmount() + 0.01f);
    else CancelInvoke("LoadNextScene");
}

// Counts its own calls and does not read the bar: the first call writes "1%", the hundredth
// "100%", and later ones leave the text alone.
void LoadingAnimation::ShowText() {
    ++num;
    if (num <= 100 && loadingText) loadingText->text = std::to_string(num) + "%";
}

void LoadingAnimationGP_AD::ShowAD() {
    if (auto* p = Show_GamePlayInterstitialAD::instance.get()) p->ShowInterstitialAd_GamePlay();
}

void LoadingNew1::Awake() { SceneManager::LoadScene(1); }

// A later copy destroys its whole game object, and the return keeps it from taking over Instance.
// Only the marker that claims Instance is kept across scene loads.
void donttt::Awake() {
    if (Instance && Instance.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->DontDestroyOnLoad();
}

}  // namespace tg
