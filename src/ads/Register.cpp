/*
 * Touches the class object of each ad, analytics and attribution component listed, through one
 * StaticClass call apiece. The results are thrown away, so the calls matter only for what
 * StaticClass does when it is first reached from here.
 */
#include "ads/Register.h"

#include "ads/All_AdsManager.h"
#include "ads/Attribution_Manager.h"
#include "ads/FormatManagers.h"
#include "ads/Mediation_AdsManager.h"
#include "ads/ScreenViewLoggers.h"

namespace tg::ads {
void RegisterClasses() {
    (void)All_AdsManager::StaticClass();
    (void)AnalyticsScreenViewLogger::StaticClass();
    (void)LogScreenViewGamePlay::StaticClass();
    (void)Mediation_AdsManager::StaticClass();
    (void)Attribution_Manager::StaticClass();
    (void)Mediation_Banner_AdManager::StaticClass();
    (void)Mediation_Banner_AdManager1::StaticClass();
    (void)Mediation_Rect_AdManager::StaticClass();
    (void)Mediation_Interstitial_AdManager::StaticClass();
    (void)Mediation_AppOpen_AdManager::StaticClass();
    (void)Mediation_Rewarded_AdManager::StaticClass();
}
}  // namespace tg::ads
