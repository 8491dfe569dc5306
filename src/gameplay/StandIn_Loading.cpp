/*
 * Runs two timed bars that start over whenever their object is enabled. The scene bar picks its
 * tick rate from the active scene; loadingbarsplash then advances the fill, requests ads at set
 * levels and ends in loadscene, which routes by scene name and, in GamePlay, by GameController's
 * static flags. The ad-break bar counts in its own number rather than in the image, so it finishes
 * without an image too, and then deactivates its object. Both reach the ad manager through one
 * helper that does nothing when no manager exists.
 */
#include "gameplay/StandIn_Loading.h"

#include "ads/All_AdsManager.h"
#include "ads/Mediation_AdsManager.h"
#include "gameplay/GameController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "state/Keys.h"

#include <fmt/format.h>

namespace tg::gameplay {

namespace {
void Ad(void (ads::Mediation_AdsManager::*op)()) {
    if (ads::Mediation_AdsManager* m = ads::Mediation_AdsManager::Instance.get()) (m->*op)();
}
// Rounds to a whole number without a percent sign: a fill of 0.456 is shown as "46".
void ShowPercent(const Ref<Text>& t, float fill) {
    if (Text* x = t.get()) x->text = fmt::format("{:.0f}", fill * 100.0f);
}
}  // namespace

// ---- loading bar ------------------------------------------------------------------------------

void StandIn_loading::Describe(ClassBuilder<StandIn_loading>& c) {
    c.Field("ad_show", &StandIn_loading::ad_show);
    c.Field("splash_ad", &StandIn_loading::splash_ad);
    c.Field("bar", &StandIn_loading::bar);
    c.Field("percentage", &StandIn_loading::percentage);
    c.Op("loadingbarsplash", &StandIn_loading::loadingbarsplash);
    c.Op("loadscene", &StandIn_loading::loadscene);
    c.Op("show_rectangle", &StandIn_loading::show_rectangle);
    c.Op("show_Banner", &StandIn_loading::show_Banner);
}

void StandIn_loading::OnEnable() {
    ad_show = splash_ad = false;
    Time::SetTimeScale(1);
    const std::string& scene = SceneManager::ActiveSceneName();
    if (scene == "Splash") {
        Prefs::SetInt(keys::FromNext, 0);
        InvokeRepeating("loadingbarsplash", 0.035f, 0.035f);
        return;
    }
    if (scene == "Main Menu") {
        Prefs::SetInt(keys::FromNext, 0);
        InvokeRepeating("loadingbarsplash", 0.02f, 0.03f);
    } else if (scene == "GamePlay") {
        // A tick adds 0.0028, so a full bar takes about 358 ticks: near 11 s at the 0.03 s
        // interval, and nominally 1.4 s at free mode's 0.004 s.
        if (Prefs::GetInt(keys::FreeMode) != 0) InvokeRepeating("loadingbarsplash", 0.004f, 0.004f);
        else InvokeRepeating("loadingbarsplash", 0.02f, 0.03f);
    } else {
        return;
    }
    Invoke("show_rectangle", 0.15f);
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    show_Banner();
}

void StandIn_loading::OnDisable() { ad_show = splash_ad = false; }

void StandIn_loading::loadingbarsplash() {
    Image* b = bar.get();
    // The fill is tested before it is advanced, so the full bar stays up for one interval before
    // the scene changes. With no bar image the first tick loads at once.
    if (!b || b->fillAmount() >= 1.0f) {
        // Stops the ticking first, so that a later tick cannot ask for the scene a second time.
        CancelInvoke("loadingbarsplash");
        loadscene();
        return;
    }
    const bool splash = SceneManager::ActiveSceneName() == "Splash";
    b->SetFillAmount(b->fillAmount() + (splash ? 0.0023f : 0.0028f));
    ShowPercent(percentage, b->fillAmount());
    // splash_ad keeps this to one request, as the fill stays above 0.7 for all the remaining
    // ticks.
    if (b->fillAmount() >= 0.7f && !splash_ad && splash) {
        Ad(&ads::Mediation_AdsManager::show_intersetial_ad);
        splash_ad = true;
        return;
    }
    // On the splash this step just sets the flag. In GamePlay the menu positions are applied
    // solely on the way home, before the banner is shown.
    if (b->fillAmount() >= 0.8f && !ad_show) {
        const std::string& scene = SceneManager::ActiveSceneName();
        if (scene == "Main Menu") {
            Ad(&ads::Mediation_AdsManager::change_GP_rect_posetion);
            Ad(&ads::Mediation_AdsManager::Gameplay_banner_position_Change);
        } else if (scene == "GamePlay" && GameController::loadingHome) {
            Ad(&ads::Mediation_AdsManager::change_menu_rect_posetion);
            Ad(&ads::Mediation_AdsManager::Menu_banner_position_Change);
        }
        if (!splash) Ad(&ads::Mediation_AdsManager::show_banner1_ad);
        ad_show = true;
    }
}

void StandIn_loading::loadscene() {
    const std::string scene = SceneManager::ActiveSceneName();
    if (scene == "Splash") {
        SceneManager::LoadScene("Main Menu");
    } else if (scene == "Main Menu") {
        SceneManager::LoadScene("GamePlay");
        if (ads::All_AdsManager* a = ads::All_AdsManager::Instance.get()) a->LogEvent("loading_mainmenu_to_gameplay");
    } else if (scene == "GamePlay") {
        // Going home wins if both flags are set. Each flag is static and outlives the scene, so it
        // is cleared before loading; with neither set, no scene is loaded.
        if (GameController::loadingHome) {
            GameController::loadingHome = false;
            SceneManager::LoadScene("Main Menu");
        } else if (GameController::loadingnext) {
            GameController::loadingnext = false;
            SceneManager::LoadScene("GamePlay");
        }
    }
}

void StandIn_loading::show_rectangle() {
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
    CancelInvoke("show_rectangle");
}

void StandIn_loading::show_Banner() { Ad(&ads::Mediation_AdsManager::show_banner_ad); }

// ---- ad-break overlay -------------------------------------------------------------------------

void StandIn_Loading_for_ads::Describe(ClassBuilder<StandIn_Loading_for_ads>& c) {
    c.Field("num", &StandIn_Loading_for_ads::num);
    c.Field("load", &StandIn_Loading_for_ads::load);
    c.Field("loadbar", &StandIn_Loading_for_ads::loadbar);
    c.Field("percentage", &StandIn_Loading_for_ads::percentage);
    c.Static("adsshow", &StandIn_Loading_for_ads::adsshow);
    c.Static("ad_show", &StandIn_Loading_for_ads::ad_show);
    c.Op("loadingnum", &StandIn_Loading_for_ads::loadingnum);
    c.Op("hide_ads", &StandIn_Loading_for_ads::hide_ads);
    c.Op("show_rectangle", &StandIn_Loading_for_ads::show_rectangle);
    c.Op("show_Banner", &StandIn_Loading_for_ads::show_Banner);
}

void StandIn_Loading_for_ads::OnEnable() {
    num = 0.0f;
    load = 1.0f;
    // These two flags are static, so a value from an earlier showing would otherwise suppress the
    // ad steps of this one.
    adsshow = ad_show = false;
    Time::SetTimeScale(1);
    Prefs::SetInt(keys::FromNext, 0);
    InvokeRepeating("loadingnum", 0.0001f, 0.065f);
    if (SceneManager::ActiveSceneName() != "Splash") Invoke("show_rectangle", 0.15f);
    Ad(&ads::Mediation_AdsManager::hide_banner1_ad);
    show_Banner();
}

void StandIn_Loading_for_ads::OnDisable() {
    num = 0.0f;
    load = 1.0f;
    adsshow = ad_show = false;
}

void StandIn_Loading_for_ads::loadingnum() {
    num += 0.01f;
    // At 0.01 per tick, num passes load = 1 after about 100 ticks of 0.065 s.
    if (num > load) {
        hide_ads();
        CancelInvoke("loadingnum");
        return;
    }
    if (num >= 0.7f && !adsshow) {
        // With TryLevel_Reward set no interstitial is requested, yet the step still counts as
        // done, which lets the 0.8 branch below be reached.
        if (!ads::All_AdsManager::TryLevel_Reward) Ad(&ads::Mediation_AdsManager::show_intersetial_ad);
        adsshow = true;
    } else if (num >= 0.8f && !ad_show) {
        Ad(&ads::Mediation_AdsManager::hide_Rect_ad);
        Ad(&ads::Mediation_AdsManager::show_banner1_ad);
        if (SceneManager::ActiveSceneName() == "Main Menu") Ad(&ads::Mediation_AdsManager::show_banner_ad);
        ad_show = true;
    }
    if (Image* b = loadbar.get()) {
        b->SetFillAmount(num);
        ShowPercent(percentage, b->fillAmount());
    }
}

void StandIn_Loading_for_ads::hide_ads() {
    gameObject()->SetActive(false);
    Time::SetTimeScale(1);
}

void StandIn_Loading_for_ads::show_rectangle() {
    Ad(&ads::Mediation_AdsManager::show_Rect_ad);
    CancelInvoke("show_rectangle");
}

void StandIn_Loading_for_ads::show_Banner() { Ad(&ads::Mediation_AdsManager::show_banner_ad); }

}  // namespace tg::gameplay
