/*
 * Keeps one Attribution_Manager alive across scene loads and turns a paid ad impression into two
 * reports. Awake settles which copy holds the role and Start acts only for that one. Later the
 * format managers call track_mediation_ipression from their revenue events, which fills the
 * attribution record and logs the eCPM event.
 */
#include "ads/Attribution_Manager.h"

#include "ads/All_AdsManager.h"
#include "ads/FormatManagers.h"
#include "platform/analytics/Services.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace tg::ads {

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
// 0.30000000000000004.
std::string EcpmText(double ecpm) { return fmt::format("{:.15g}", ecpm); }

void Attribution_Manager::Describe(ClassBuilder<Attribution_Manager>& c) {
    c.Instance("instance", &Attribution_Manager::instance);
}

void Attribution_Manager::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    gameObject()->DontDestroyOnLoad();
}

void Attribution_Manager::Start() {
    // The test keeps a rejected copy from starting the SDK a second time.
    if (instance.get() == this) analytics::Attribution().Start();
}

void Attribution_Manager::track_mediation_ipression(const adsdk::AdInfo& adInfo) {
    log::Info("MediationId :{}", adInfo.mediationId);
    const char* label = MediationLabel(adInfo.mediationId);
    // Revenue is for one impression, eCPM for a thousand: 0.0025 becomes 2.5.
    const double ecpm = adInfo.revenue * 1000.0;

    analytics::AdImpressionRecord record;
    record.adPlatform = adInfo.networkName;
    record.mediationPlatform = label;
    record.adAppId = std::nullopt;
    record.adId = adInfo.networkPlacement;
    record.adType = 0;
    record.ecpm = ecpm;
    record.currencyType = adInfo.currency;
    record.rendered = true;
    record.customProperties = std::nullopt;
    if (const analytics::Result r = analytics::Attribution().TrackAdImpression(record); !r)
        log::Warn("Attribution: impression not accepted: {}", r.error);

    if (All_AdsManager* m = All_AdsManager::Instance.get())
        m->LogEvent(fmt::format("{} ad impression ECPM value : {}", kEcpmEventPrefix, EcpmText(ecpm)));
    log::Info("Impression eCPM {} mediation {} placement {}", EcpmText(ecpm), label, adInfo.networkPlacement);
}

}  // namespace tg::ads
