// The six ad format managers: one skeleton (AdFormatManager) and six members, each looking after one
// placement of the facade. The skeleton subscribes the format's SDK events, keeps the loaded flag,
// retries failed loads with a back-off, reloads full-screen ads on display and close, and reports
// every paid impression; each member adds its show/hide/destroy operations and its few differences.
#pragma once
#include "platform/adsdk/AdTypes.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace tg::ads {

// What distinguishes one member of the family: names, lines and the events it listens to.
struct FormatMember {
    adsdk::AdFormat format;
    const char* logName;      // starts every per-event line: "Banner", "Banner1", "MRec", ...
    const char* adFormat;     // the impression report's "ad_format"
    const char* startLine;    // written by the request
    const char* secondLine;   // written by the request once the ad is asked for
    const char* loadOp;       // the load operation, scheduled by name for retries
    std::vector<adsdk::AdEventKind> events;  // subscribed by a request
};

// The skeleton every format manager shares. Not a component class of its own: the members are.
class AdFormatManager : public Component {
   public:
    explicit AdFormatManager(const FormatMember& member) : member_(member) {}

    // ---- scene settings and state (registered by each member under its own names) -------------
    std::string adUnitId;      // BannerAdUnitId, RectAdUnitId, ...
    bool isLoaded = false;     // isBannerAdLoaded, ... (the app-open flag is class-wide instead)
    int retryAttempt = 0;      // bannerRetryAttempt, ... : failed attempts since the last load
    int RAM_CHECK = 0;         // MB; requests and shows happen only above this

    // The device is reachable and has more memory than RAM_CHECK.
    bool Allowed() const;
    // 2, 4, 8, 16, 32, then 64 s for every later failure; counts the failure.
    float NextRetryDelay();

    const FormatMember& member() const { return member_; }

    // OnDestroy: removes one subscription of each handler (a second request's copies do nothing
    // once this manager is gone: every handler holds it by reference).
    void OnDestroy() override;

   protected:
    // A request's subscription of every event of the format; a second request doubles them.
    void SubscribeAll();
    void UnsubscribeOnce();
    // The event is about this manager's own ad unit.
    bool OwnsEvent(const adsdk::AdEvent& e) const;
    // Runs the member's load operation (by name, as a retry would).
    void RunLoad();
    void ScheduleLoadRetry();

    bool& LoadedFlag() { return *loadedFlag_; }
    void UseClassWideLoadedFlag(bool* flag) { loadedFlag_ = flag; }

    // One SDK event. The default handling is the skeleton's; members override the few events they
    // treat differently and call back here for the rest.
    virtual void OnAdEvent(const adsdk::AdEvent& e);
    void OnLoaded(const adsdk::AdEvent& e);
    void OnLoadFailed(const adsdk::AdEvent& e);
    void ReportImpression(const adsdk::AdInfo& info);
    std::string Line(const char* text) const { return std::string(member_.logName) + text; }

    // A scene-set anchor outside the nine falls back to `fallback`, with one log line.
    adsdk::Anchor SceneAnchor(adsdk::Anchor anchor, adsdk::Anchor fallback, const char* field) const;

    // Member-specific view handling for the banner and rectangle skeleton operations.
    void CreateView(adsdk::Anchor anchor);
    void HideView();
    void ShowView();
    void DestroyView();
    void LoadView();

   private:
    static std::string HandlerName(adsdk::AdEventKind k);
    std::uint64_t OwnerKey() const;

    const FormatMember& member_;
    bool* loadedFlag_ = &isLoaded;
};

// The class-wide `Instance` of each member, set before its first frame when empty.
template <class Self>
class FormatManagerOf : public AdFormatManager {
   public:
    using AdFormatManager::AdFormatManager;
    static inline Ref<Self> Instance;
    // Start: before the first frame; the first manager of its kind is published.
    void Start() override {
        if (!Instance) Instance = static_cast<Self*>(this);
    }

   protected:
    // Registers the skeleton's fields under the member's own names.
    template <class B>
    static void DescribeSkeleton(B& c, const char* unitId, const char* loaded, const char* retry) {
        c.Instance("Instance", &Self::Instance);
        c.Field(unitId, static_cast<std::string Self::*>(&AdFormatManager::adUnitId));
        if (loaded) c.Field(loaded, static_cast<bool Self::*>(&AdFormatManager::isLoaded));
        c.Field(retry, static_cast<int Self::*>(&AdFormatManager::retryAttempt));
        c.Field("RAM_CHECK", static_cast<int Self::*>(&AdFormatManager::RAM_CHECK));
    }
};

// ---- the banners ----------------------------------------------------------------------------------

// First banner: bottom-centre in the menus, top-centre in a level; keeps the facade's showing flag.
class Mediation_Banner_AdManager final : public FormatManagerOf<Mediation_Banner_AdManager> {
    TG_COMPONENT(Mediation_Banner_AdManager)
   public:
    static void Describe(ClassBuilder<Mediation_Banner_AdManager>& c);
    Mediation_Banner_AdManager();

    adsdk::Anchor Banner_position = adsdk::Anchor::BottomCentre;  // scene setting; not used by this one

    void ShowBannerAd();
    void HideBannerAd();
    void justBannerAd();
    void DestroyBannerAd();
    void Request_Mediation_BannerAd();
    void Request_Gp_Mediation_BannerAd();
    void loadBannerAd();
    void destroy_and_request_banner();

   private:
    void Request(adsdk::Anchor anchor, bool writeLines);
};

// Second banner: at its scene position, never moved; has no showing flag.
class Mediation_Banner_AdManager1 final : public FormatManagerOf<Mediation_Banner_AdManager1> {
    TG_COMPONENT(Mediation_Banner_AdManager1)
   public:
    static void Describe(ClassBuilder<Mediation_Banner_AdManager1>& c);
    Mediation_Banner_AdManager1();

    adsdk::Anchor Banner_position = adsdk::Anchor::BottomCentre;  // scene setting

    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    void Request_Mediation_BannerAd();
    void loadBannerAd();
    void destroy_and_request_banner();
};

// ---- the medium rectangle -------------------------------------------------------------------------

class Mediation_Rect_AdManager final : public FormatManagerOf<Mediation_Rect_AdManager> {
    TG_COMPONENT(Mediation_Rect_AdManager)
   public:
    static void Describe(ClassBuilder<Mediation_Rect_AdManager>& c);
    Mediation_Rect_AdManager();

    adsdk::Anchor Rect_position = adsdk::Anchor::TopRight;  // scene setting: the menus' anchor

    void ShowRect_Ad();
    void HideRectAd();
    void justHideRectAd();
    void DestroyRectAd();
    void Request_Mediation_RectAd();
    void Request_Mediation_GP_RectAd();
    void loadRectAd();
    void destroy_and_request_Rect();

   private:
    void Request(adsdk::Anchor anchor);
};

// ---- the full-screen formats ----------------------------------------------------------------------

class Mediation_Interstitial_AdManager final : public FormatManagerOf<Mediation_Interstitial_AdManager> {
    TG_COMPONENT(Mediation_Interstitial_AdManager)
   public:
    static void Describe(ClassBuilder<Mediation_Interstitial_AdManager>& c);
    Mediation_Interstitial_AdManager();

    void ShowInterstitialAd();
    void Request_Mediation_InterstitialAd();
    void LoadInterstitial();

   protected:
    void OnAdEvent(const adsdk::AdEvent& e) override;
};

class Mediation_AppOpen_AdManager final : public FormatManagerOf<Mediation_AppOpen_AdManager> {
    TG_COMPONENT(Mediation_AppOpen_AdManager)
   public:
    static void Describe(ClassBuilder<Mediation_AppOpen_AdManager>& c);
    Mediation_AppOpen_AdManager();

    static inline bool isAppOpenAdLoaded = false;  // class-wide
    static constexpr int kFetchTimeoutMs = 15000;

    void ShowAppOpenhAd();
    void Request_Mediation_AppOpenAd();
    void LoadAppOpenAd();
    void delay_check_revert();

   protected:
    void OnAdEvent(const adsdk::AdEvent& e) override;
};

class Mediation_Rewarded_AdManager final : public FormatManagerOf<Mediation_Rewarded_AdManager> {
    TG_COMPONENT(Mediation_Rewarded_AdManager)
   public:
    static void Describe(ClassBuilder<Mediation_Rewarded_AdManager>& c);
    Mediation_Rewarded_AdManager();

    void ShowRewardedAd();
    void Request_Mediation_RewardedAd();
    void LoadRewardedAd();

   protected:
    void OnAdEvent(const adsdk::AdEvent& e) override;
};

// The mediation label of an impression: one fixed word for mediation id "1", one for "2", one for
// anything else (the ad SDK's own demand).
const char* MediationLabel(const std::string& mediationId);

}  // namespace tg::ads

using tg::ads::Mediation_AppOpen_AdManager;
using tg::ads::Mediation_Banner_AdManager;
using tg::ads::Mediation_Banner_AdManager1;
using tg::ads::Mediation_Interstitial_AdManager;
using tg::ads::Mediation_Rect_AdManager;
using tg::ads::Mediation_Rewarded_AdManager;
