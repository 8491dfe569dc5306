// Creation of the long-lived ad and analytics managers, and the reset of their run state.
#pragma once
#include "platform/adsdk/AdsContent.h"
#include "platform/adsdk/Config.h"

namespace tg {
class World;
}

namespace tg::ads {

// Creates, when they do not exist yet, the analytics manager ("All_AdsManager"), the attribution
// manager ("Attribution_Manager") and the ad facade with its six format managers on one object
// ("Mediation_AdsManager"); all survive scene loads. Ad units, thresholds and the
// post-initialisation list come from the ad network's content (content/ads.json, installed with
// adsdk::ResetNetwork); the credentials and channel from the user's configuration.
void CreateLongLivedManagers(World& world);
void CreateLongLivedManagers(World& world, const adsdk::AdsContent& content, const adsdk::AdCredentials& credentials);

// Forgets every class-wide reference and flag of this folder, as a fresh process would start.
void ResetRunState();

}  // namespace tg::ads
