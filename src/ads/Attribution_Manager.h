// The attribution SDK's manager: starts the SDK and reports each paid ad impression to it, with the
// eCPM event to analytics.
#pragma once
#include "platform/adsdk/AdTypes.h"
#include "platform/engine/Component.h"

#include <string>

namespace tg::ads {

class Attribution_Manager : public Component {
    TG_COMPONENT(Attribution_Manager)
   public:
    static void Describe(ClassBuilder<Attribution_Manager>& c);

    static inline Ref<Attribution_Manager> instance;

    // The eCPM event is this word, then " ad impression ECPM value : ", then the eCPM.
    static constexpr const char* kEcpmEventPrefix = "AdSdk";

    // Awake: the first one becomes `instance` and survives scene loads; later copies remove themselves.
    void Awake() override;
    // Start: starts the attribution SDK.
    void Start() override;

    void track_mediation_ipression(const adsdk::AdInfo& adInfo);
};

// The eCPM (revenue x 1000) as the eCPM event's name writes it: plain decimal, no float noise.
std::string EcpmText(double ecpm);

}  // namespace tg::ads

using tg::ads::Attribution_Manager;
