/*
 * Builds the analytics manager, the attribution manager and the ad facade with its format
 * managers, and fills in their settings from ad content and credentials. The short overload
 * gathers those two inputs and passes them to the full one, which does the building. Each of the
 * three objects has its own guard on the class-wide reference, so a repeated call adds just what
 * is absent. ResetRunState empties those references, after which the next call builds anew.
 */
#include "ads/LongLived.h"

#include "ads/All_AdsManager.h"
#include "ads/Attribution_Manager.h"
#include "ads/FormatManagers.h"
#include "ads/Mediation_AdsManager.h"
#include "platform/adsdk/Sdk.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace tg::ads {

namespace {

// Sets the two settings shared by all formats and hands the manager back, so that the banner and
// rectangle calls below can also set their anchor, which the full-screen formats lack.
template <class M>
M* AddFormatManager(GameObject* o, const adsdk::UnitContent& unit) {
    M* m = o->AddComponent<M>();
    m->adUnitId = unit.adUnitId;
    m->RAM_CHECK = unit.ramCheck;
    return m;
}

// Names in the post-initialisation list are scene data: a misspelt one is reported when the facade
// is made, not only when its entry comes due.
void CheckPostInitialisationList(const std::vector<adsdk::InitEntry>& entries) {
    // The split is at the last dot: "Mediation_Rect_AdManager.loadRectAd" gives the class before
    // it and the operation after it. Without a dot cls stays null, and the || then skips the
    // second substr. A bad name is only logged; its entry still joins the facade's list.
    for (size_t i = 0; i < entries.size(); ++i) {
        for (const std::string& call : entries[i].calls) {
            const auto dot = call.rfind('.');
            const ClassInfo* cls = dot == std::string::npos ? nullptr : classes::Find(std::string_view(call).substr(0, dot));
            if (!cls || !cls->FindOp(std::string_view(call).substr(dot + 1)))
                log::Error("ads.json: /facade/onInitialized/{}: '{}' is no operation of a component class", i, call);
        }
    }
}

}  // namespace

void CreateLongLivedManagers(World& world) {
    // With all three present, the configuration isn't read again.
    if (All_AdsManager::Instance && Mediation_AdsManager::Instance && Attribution_Manager::instance) return;
    adsdk::AdCredentials credentials;
    try {
        credentials = adsdk::LoadAdCredentials();
    } catch (const adsdk::ConfigError& e) {
        // The message names the file and the field, never a value.
        log::Error("Ad configuration not used: {}", e.what());
    }
    // After a ConfigError the credentials are still default-constructed, and the managers are
    // created all the same.
    CreateLongLivedManagers(world, adsdk::Network().Content(), credentials);
}

void CreateLongLivedManagers(World& world, const adsdk::AdsContent& content, const adsdk::AdCredentials& credentials) {
    world.BeginBuild();  // hooks run once every field below is set
    if (!All_AdsManager::Instance) {
        GameObject* o = world.CreateObject("All_AdsManager");
        o->AddComponent<All_AdsManager>()->isShowLogs = true;
    }
    if (!Attribution_Manager::instance) world.CreateObject("Attribution_Manager")->AddComponent<Attribution_Manager>();
    if (!Mediation_AdsManager::Instance) {
        using adsdk::Slot;
        // The format managers share the facade's object, which its Awake keeps across scene loads,
        // so they survive with it.
        GameObject* o = world.CreateObject("Mediation_AdsManager");
        auto* facade = o->AddComponent<Mediation_AdsManager>();
        facade->appId = credentials.appId;
        facade->appKey = credentials.appKey;
        facade->channel = credentials.channel;
        facade->subChannel = content.facade.subChannel;
        facade->showGdprConsentDialog = content.facade.showGdprConsentDialog;
        facade->Init_RAM = content.facade.initRam;
        facade->adRequestCooldown = static_cast<float>(content.facade.adRequestCooldown);
        CheckPostInitialisationList(content.facade.onInitialized);
        // Order matters: the facade waits out the delays one after another, so delays of 1 and 2
        // run the second entry 3 s after the sequence starts.
        for (const adsdk::InitEntry& e : content.facade.onInitialized)
            facade->_onInitializedUnits.push_back({static_cast<float>(e.delay), e.calls});

        AddFormatManager<Mediation_Banner_AdManager>(o, content.Unit(Slot::Banner))->Banner_position =
            content.Unit(Slot::Banner).position;
        AddFormatManager<Mediation_Banner_AdManager1>(o, content.Unit(Slot::Banner1))->Banner_position =
            content.Unit(Slot::Banner1).position;
        AddFormatManager<Mediation_Rect_AdManager>(o, content.Unit(Slot::MRec))->Rect_position = content.Unit(Slot::MRec).position;
        AddFormatManager<Mediation_Interstitial_AdManager>(o, content.Unit(Slot::Interstitial));
        AddFormatManager<Mediation_AppOpen_AdManager>(o, content.Unit(Slot::AppOpen));
        AddFormatManager<Mediation_Rewarded_AdManager>(o, content.Unit(Slot::Rewarded));
    }
    world.EndBuild();
}

void ResetRunState() {
    All_AdsManager::ResetRunState();
    Mediation_AdsManager::ResetRunState();
    Attribution_Manager::instance.reset();
    Mediation_Banner_AdManager::Instance.reset();
    Mediation_Banner_AdManager1::Instance.reset();
    Mediation_Rect_AdManager::Instance.reset();
    Mediation_Interstitial_AdManager::Instance.reset();
    Mediation_AppOpen_AdManager::Instance.reset();
    // This loaded flag is static, so a new manager would inherit it; the other formats keep theirs
    // in the object.
    Mediation_AppOpen_AdManager::isAppOpenAdLoaded = false;
    Mediation_Rewarded_AdManager::Instance.reset();
}

}  // namespace tg::ads
