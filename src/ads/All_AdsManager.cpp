#include "ads/All_AdsManager.h"

namespace tg::ads {

void All_AdsManager::Describe(ClassBuilder<All_AdsManager>& c) {
    c.Instance("Instance", &All_AdsManager::Instance);
    c.Static("ADCOUNTER", &All_AdsManager::ADCOUNTER);
    c.Static("DailyRewardCheck", &All_AdsManager::DailyRewardCheck);
    c.Static("TryLevel_Reward", &All_AdsManager::TryLevel_Reward);
    c.Static("TryCar_Reward", &All_AdsManager::TryCar_Reward);
    c.Static("CarOffer_Reward", &All_AdsManager::CarOffer_Reward);
    c.Field("isShowLogs", &All_AdsManager::isShowLogs);
    c.Op("LogEvent", &All_AdsManager::LogEvent);
}

bool All_AdsManager::AllAds() const { return true; }
void All_AdsManager::Awake() {}
void All_AdsManager::Start() {}
void All_AdsManager::LogEvent(const std::string&) {}
void All_AdsManager::online_event(const std::string&) {}
void All_AdsManager::offline_event(const std::string&) {}
void All_AdsManager::LogEventforsplash(const std::string&) {}
void All_AdsManager::uneque_event(const std::string&) {}
void All_AdsManager::change_velue_forunique_event() {}
void All_AdsManager::call_backs_events() {}
void All_AdsManager::intersetial_events() {}
void All_AdsManager::AnalyticsInitilization() {}
void All_AdsManager::InitializeRemoteConfig() {}
void All_AdsManager::FetchDataAsync() {}
void All_AdsManager::DebugLog(const std::string&) const {}
void All_AdsManager::SendEvent(const std::string&) const {}
void All_AdsManager::ResetRunState() {}
void All_AdsManager::FetchComplete(bool, bool, bool) {}
bool IsOnline() { return true; }

}  // namespace tg::ads
