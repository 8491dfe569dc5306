#include "ads/Mediation_AdsManager.h"

namespace tg::ads {

void Mediation_AdsManager::Describe(ClassBuilder<Mediation_AdsManager>& c) {
    c.Instance("Instance", &Mediation_AdsManager::Instance);
    c.Op("show_banner_ad", &Mediation_AdsManager::show_banner_ad);
    c.Op("hide_banner_ad", &Mediation_AdsManager::hide_banner_ad);
    c.Op("show_banner1_ad", &Mediation_AdsManager::show_banner1_ad);
    c.Op("hide_banner1_ad", &Mediation_AdsManager::hide_banner1_ad);
    c.Op("show_Rect_ad", &Mediation_AdsManager::show_Rect_ad);
    c.Op("hide_Rect_ad", &Mediation_AdsManager::hide_Rect_ad);
    c.Op("show_intersetial_ad", &Mediation_AdsManager::show_intersetial_ad);
}

void Mediation_AdsManager::Awake() {}
void Mediation_AdsManager::Start() {}
void Mediation_AdsManager::Update() {}
void Mediation_AdsManager::OnApplicationPause(bool) {}
void Mediation_AdsManager::show_banner_ad() {}
void Mediation_AdsManager::hide_banner_ad() {}
void Mediation_AdsManager::hide_banner_adforAppOpen() {}
void Mediation_AdsManager::destroy_banner_ad() {}
void Mediation_AdsManager::destroy_Request_banner_ad() {}
void Mediation_AdsManager::Menu_banner_position_Change() {}
void Mediation_AdsManager::Gameplay_banner_position_Change() {}
void Mediation_AdsManager::show_banner1_ad() {}
void Mediation_AdsManager::hide_banner1_ad() {}
void Mediation_AdsManager::destroy_banner1_ad() {}
void Mediation_AdsManager::show_Rect_ad() {}
void Mediation_AdsManager::hide_Rect_ad() {}
void Mediation_AdsManager::hid_rect_forAppOpen() {}
void Mediation_AdsManager::destroy_Rect_ad() {}
void Mediation_AdsManager::destroy_Request_Rect_ad() {}
void Mediation_AdsManager::change_menu_rect_posetion() {}
void Mediation_AdsManager::change_GP_rect_posetion() {}
void Mediation_AdsManager::show_intersetial_ad() {}
void Mediation_AdsManager::show_splash_ad() {}
void Mediation_AdsManager::show_rewarded_ad(Callback reward) { _RewardedCallback = std::move(reward); }
void Mediation_AdsManager::ShowMediationDebugger1() {}
void Mediation_AdsManager::ShowMediationDebugger2() {}
void Mediation_AdsManager::GrantReward() {}
void Mediation_AdsManager::revert_app_stat_change_bool() {}
void Mediation_AdsManager::hide_all_banners_for_AppOpen() {}
void Mediation_AdsManager::show_banners_after_appOpen() {}
void Mediation_AdsManager::revert_bool() {}
void Mediation_AdsManager::InitSDK() {}
void Mediation_AdsManager::ResetRunState() {}

}  // namespace tg::ads
