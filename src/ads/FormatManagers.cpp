/*
 * Drives six ad units of one ad SDK: two banners, a rectangle, an interstitial, an app-open ad and
 * a rewarded video. A shared skeleton checks preconditions, subscribes to SDK events, keeps a
 * loaded flag and retries failed loads with growing delays; the members add their own show, hide
 * and load operations. A request subscribes before it loads, the SDK answers through OnAdEvent,
 * and a show call displays an ad once the loaded flag is set. Static flags on Mediation_AdsManager
 * carry what is showing, and the app-open pacing, between the members.
 */
#include "ads/FormatManagers.h"

#include "ads/All_AdsManager.h"
#include "ads/Attribution_Manager.h"
#include "ads/Mediation_AdsManager.h"
#include "platform/adsdk/Sdk.h"
#include "platform/analytics/Services.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>

// Index
//   1. The members
//   2. The skeleton: preconditions, subscriptions, events, impression report
//   3. First banner, second banner
//   4. Rectangle
//   5. Interstitial, app-open, rewarded

namespace tg::ads {

using adsdk::AdEvent;
using adsdk::AdEventKind;
using adsdk::AdFormat;
using adsdk::Anchor;
using adsdk::Sdk;

// ============================================================================================
// 1. The members
// ============================================================================================

namespace {

using K = AdEventKind;

// The event list decides what SubscribeAll asks the SDK for, so a case in OnAdEvent is reached
// only if its kind is listed here. The load operation's name must match the one registered in
// Describe, because retries call it by name.
const FormatMember kFirstBanner{AdFormat::Banner, "Banner", "Banner", "Starting to initialize Banner ads...",
                                "Banner Ad InitializeBannerAds", "loadBannerAd",
                                {K::Loaded, K::LoadFailed, K::Clicked, K::RevenuePaid, K::Expanded, K::Collapsed,
                                 K::LoadFinished}};
// Same format and same events as the first banner, so the SDK's banner events reach both;
// OwnsEvent tells them apart by ad unit id.
const FormatMember kSecondBanner{AdFormat::Banner, "Banner1", "Banner", "Starting to initialize Banner1 ads...",
                                 "Banner1 Ad InitializeBannerAds", "loadBannerAd",
                                 {K::Loaded, K::LoadFailed, K::Clicked, K::RevenuePaid, K::Expanded, K::Collapsed,
                                  K::LoadFinished}};
// Lists Displayed on top of the banner kinds; the base OnAdEvent logs it, as the rectangle has no
// handler of its own.
const FormatMember kRect{AdFormat::MRec, "MRec", "Mrect", "Starting to initialize MRec ads...", "MRec Ad InitializeMRecAds",
                         "loadRectAd",
                         {K::Loaded, K::LoadFailed, K::Clicked, K::RevenuePaid, K::Expanded, K::Collapsed, K::LoadFinished,
                          K::Displayed}};
// Has no LoadFinished, so the "ad load finished" line is not written for interstitials.
const FormatMember kInterstitial{AdFormat::Interstitial, "Interstitial", "IntersetitialAd", "Start InterstitialAds...",
                                 "Interstitial Ad InitializeInterstitialAds", "LoadInterstitial",
                                 {K::Loaded, K::LoadFailed, K::DisplayFailed, K::Displayed, K::Clicked, K::Closed,
                                  K::RevenuePaid}};
// Closed and DisplayFailed matter here beyond reloading: they are the two moments at which the
// banners hidden for this ad are brought back.
const FormatMember kAppOpen{AdFormat::AppOpen, "AppOpen", "AppOpen", "Starting to initialize app open ads...",
                            "AppOpen Ad InitializeAppOpenAds", "LoadAppOpenAd",
                            {K::Loaded, K::LoadFailed, K::DisplayFailed, K::Displayed, K::Clicked, K::Closed,
                             K::RevenuePaid, K::LoadFinished}};
// RewardReceived is the event that leads to GrantReward; without it in this list a watched video
// would pay nothing.
const FormatMember kRewarded{AdFormat::Rewarded, "Rewarded", "RewardedAd", "Starting to initialize rewarded ads...",
                             "Rewarded Ad InitializeRewardedAds", "LoadRewardedAd",
                             {K::Loaded, K::LoadFailed, K::DisplayFailed, K::Displayed, K::Clicked, K::Closed,
                              K::RewardReceived, K::RevenuePaid, K::LoadFinished}};

// May be null when no manager exists, so callers test the result before using it.
Mediation_AdsManager* Facade() { return Mediation_AdsManager::Instance.get(); }

// An anchor field reads as its name ("top-right") and compares as its number in scene order; it
// takes either. Any number is kept as written: the request falls back from one outside the nine.
template <class C>
void AnchorField(ClassBuilder<C>& c, const char* name, Anchor C::*member) {
    // The three functions are, in order, the text getter, the text setter and the numeric value
    // used for comparisons.
    c.Computed(
        name,
        [member](C& m) {
            // A value with no name is printed as its number, so text read from the field can be
            // written back unchanged: a stored 12 reads as "12", and setting "12" stores 12 again.
            const Anchor a = m.*member;
            return adsdk::AnchorFromIndex(static_cast<int>(a)) ? std::string(adsdk::AnchorName(a))
                                                                : std::to_string(static_cast<int>(a));
        },
        [member](C& m, std::string_view text) {
            // Names are tried first; text that is not a name has to parse as a whole number.
            if (const auto a = adsdk::ParseAnchor(text)) {
                m.*member = *a;
                return true;
            }
            // Parsed wide and then range-checked, so a number too big for an int is refused
            // instead of being cut down by the cast. On refusal the field keeps its old value.
            long long n = 0;
            if (!detail::ParseInt(text, n) || n < INT32_MIN || n > INT32_MAX) return false;
            // May leave a value that is not one of the enumerators; SceneAnchor has to filter it
            // before it is given to the SDK.
            m.*member = static_cast<Anchor>(static_cast<int>(n));
            return true;
        },
        [member](C& m) -> std::optional<double> { return static_cast<double>(static_cast<int>(m.*member)); });
}

}  // namespace

// Text for the "ad_platform" parameter of the impression event. Anything other than "1" or "2", an
// empty id included, counts as "direct".
const char* MediationLabel(const std::string& mediationId) {
    if (mediationId == "1") return "primary";
    if (mediationId == "2") return "secondary";
    return "direct";
}

// ============================================================================================
// 2. The skeleton
// ============================================================================================

bool AdFormatManager::Allowed() const {
    // Both conditions must hold, and the memory test is strict: a device with exactly RAM_CHECK is
    // refused. Requests and show calls ask this; hide, destroy and load calls do not.
    return Device::internetReachability() != NetworkReachability::NotReachable && Device::systemMemorySize() > RAM_CHECK;
}

// Doubles the wait with each attempt in a row: 2, 4, 8, 16, 32, then 64 from the sixth on. Calling
// it counts as an attempt, so it must run once per scheduled retry. A Loaded event sets the
// counter back to zero.
float AdFormatManager::NextRetryDelay() {
    ++retryAttempt;
    // The cap is on the exponent, not the counter, so retryAttempt keeps counting past 6 while the
    // delay stays at 64.
    return static_cast<float>(std::pow(2.0, std::min(retryAttempt, 6)));
}

// Second half of a subscription's identity. Subscribing and unsubscribing both build it here, so
// the two keep matching.
std::string AdFormatManager::HandlerName(AdEventKind k) { return std::string(adsdk::EventKindName(k)); }

// The handle is unique for the whole run, unlike an address that a later component may reuse.
std::uint64_t AdFormatManager::OwnerKey() const {
    // The index fills the high 32 bits and the generation the low 32. Index 3 with generation 2
    // gives 3 x 4294967296 + 2 = 12884901890. The cast must come before the shift, or the index
    // would be shifted out of a 32-bit value.
    return (static_cast<std::uint64_t>(handle().index) << 32) | handle().generation;
}

// Registers one handler per listed event kind under this component's key. Requests call it before
// creating or loading anything, so that no event from the load is missed.
void AdFormatManager::SubscribeAll() {
    // The handler holds a Ref instead of a raw pointer: if an event arrives after the component is
    // gone, get() gives null and the event is dropped.
    const Ref<AdFormatManager> self(this);
    for (AdEventKind k : member_.events) {
        Sdk().Subscribe(member_.format, k, {OwnerKey(), HandlerName(k)}, [self](const AdEvent& e) {
            if (AdFormatManager* m = self.get(); m && m->OwnsEvent(e)) m->OnAdEvent(e);
        });
    }
}

// Both banners share the banner events: without this, one banner's load, failure or paid
// impression would count for the other as well.
bool AdFormatManager::OwnsEvent(const AdEvent& e) const { return e.adUnitId == adUnitId; }

// Must walk the same list and build the same keys as SubscribeAll, or handlers would stay
// registered. It runs both when a view is destroyed and when the component is.
void AdFormatManager::UnsubscribeOnce() {
    for (AdEventKind k : member_.events) Sdk().Unsubscribe(member_.format, k, {OwnerKey(), HandlerName(k)});
}

// Ends the subscriptions but leaves the ad view alone; removing that is the job of the members'
// Destroy operations.
void AdFormatManager::OnDestroy() { UnsubscribeOnce(); }

// Goes through the class table because the skeleton knows its member's load operation only by
// name.
void AdFormatManager::RunLoad() { Class().CallByName(this, member_.loadOp, Arg::None()); }

// For ads that loaded but could not be displayed. It shares the counter with failed loads; as a
// Loaded event has just reset it, the first such retry normally waits 2.
void AdFormatManager::ScheduleLoadRetry() { Invoke(member_.loadOp, NextRetryDelay()); }

// LoadedFlag gives the member's own flag, or the class-wide one for the app-open ad. Clearing the
// counter makes the next failure start again from the shortest delay.
void AdFormatManager::OnLoaded(const AdEvent& e) {
    LoadedFlag() = true;
    retryAttempt = 0;
    log::Info("{}{}", Line(" Ad Loaded"), e.adInfo.ToString());
}

// Clears the flag, so show calls do nothing visible until a later load succeeds, and schedules
// that load. The chain goes on by itself: the retried load ends in Loaded or in another call of
// this method with a longer delay.
void AdFormatManager::OnLoadFailed(const AdEvent& e) {
    LoadedFlag() = false;
    const float delay = NextRetryDelay();
    log::Info("{}{} and message: {}", Line(" ad failed to load with error code: "), adsdk::ErrorCodeName(e.error.code),
              e.error.message);
    // Reuses the delay taken above; asking NextRetryDelay again here would count the one failure
    // twice.
    Invoke(member_.loadOp, delay);
}

// Default handling for the banners and the rectangle, and the fallback of the full-screen members,
// whose overrides pass on the kinds they do not treat themselves.
void AdFormatManager::OnAdEvent(const AdEvent& e) {
    switch (e.kind) {
        case K::Loaded: OnLoaded(e); break;
        case K::LoadFailed: OnLoadFailed(e); break;
        case K::Clicked: log::Info("{}{}", Line(" ad clicked "), e.adInfo.ToString()); break;
        case K::Expanded: log::Info("{}{}", Line(" ad expanded "), e.adInfo.ToString()); break;
        case K::Collapsed: log::Info("{}{}", Line(" ad collapsed "), e.adInfo.ToString()); break;
        case K::Displayed: log::Info("{}{}", Line(" ad displayed "), e.adInfo.ToString()); break;
        case K::LoadFinished: log::Info("{}{}", Line(" ad load finished "), e.adUnitId); break;
        case K::RevenuePaid: ReportImpression(e.adInfo); break;
        case K::DisplayFailed:
        case K::Closed:
        case K::RewardReceived: break;  // the full-screen members handle these
    }
}

// Sends one paid impression to two receivers. The attribution manager may be absent, in which case
// analytics still gets its event.
void AdFormatManager::ReportImpression(const adsdk::AdInfo& info) {
    log::Info("{}{}", Line(" ad revenue paid "), info.ToString());
    if (Attribution_Manager* a = Attribution_Manager::instance.get()) a->track_mediation_ipression(info);
    // Straight through the analytics service, typed: "value" is a double, the rest text.
    SendAnalyticsEvent("ad_impression", {{"ad_platform", std::string(MediationLabel(info.mediationId))},
                                         {"ad_source", info.networkName},
                                         {"ad_unit_name", info.networkPlacement},
                                         {"ad_format", std::string(member_.adFormat)},
                                         {"value", info.revenue},
                                         {"currency", info.currency}});
}

// Turns a scene setting into a position the SDK can take. A stored 12, for example, is logged with
// the field's name and replaced by the fallback; the field itself is not changed, so the warning
// returns at the next request.
Anchor AdFormatManager::SceneAnchor(Anchor anchor, Anchor fallback, const char* field) const {
    if (adsdk::AnchorFromIndex(static_cast<int>(anchor))) return anchor;
    log::Warn("{}: {} {} is no anchor position; using {}", Class().name(), field, static_cast<int>(anchor),
              adsdk::AnchorName(fallback));
    return fallback;
}

// This and the four helpers below choose between the SDK's rectangle and banner calls. Any format
// other than MRec is treated as a banner, so the full-screen members must not use them.
void AdFormatManager::CreateView(Anchor anchor) {
    if (member_.format == AdFormat::MRec) Sdk().CreateMRec(adUnitId, anchor);
    else Sdk().CreateBanner(adUnitId, anchor);
}
void AdFormatManager::HideView() {
    if (member_.format == AdFormat::MRec) Sdk().HideMRec(adUnitId);
    else Sdk().HideBanner(adUnitId);
}
void AdFormatManager::ShowView() {
    if (member_.format == AdFormat::MRec) Sdk().ShowMRec(adUnitId);
    else Sdk().ShowBanner(adUnitId);
}
void AdFormatManager::DestroyView() {
    if (member_.format == AdFormat::MRec) Sdk().DestroyMRec(adUnitId);
    else Sdk().DestroyBanner(adUnitId);
}
// The flag is cleared before the SDK call, so a Loaded event that arrived during the call would
// not be overwritten. Until that event, show calls leave the view hidden.
void AdFormatManager::LoadView() {
    LoadedFlag() = false;
    if (member_.format == AdFormat::MRec) Sdk().LoadMRec(adUnitId);
    else Sdk().LoadBanner(adUnitId);
}

// ============================================================================================
// 3. First banner, second banner
// ============================================================================================

Mediation_Banner_AdManager::Mediation_Banner_AdManager() : FormatManagerOf(kFirstBanner) {}

// Registers fields and operations under the names that scene data and by-name calls use. Renaming
// "loadBannerAd" here without changing kFirstBanner would break the retries.
void Mediation_Banner_AdManager::Describe(ClassBuilder<Mediation_Banner_AdManager>& c) {
    DescribeSkeleton(c, "BannerAdUnitId", "isBannerAdLoaded", "bannerRetryAttempt");
    AnchorField(c, "Banner_position", &Mediation_Banner_AdManager::Banner_position);
    c.Op("ShowBannerAd", &Mediation_Banner_AdManager::ShowBannerAd);
    c.Op("HideBannerAd", &Mediation_Banner_AdManager::HideBannerAd);
    c.Op("justBannerAd", &Mediation_Banner_AdManager::justBannerAd);
    c.Op("DestroyBannerAd", &Mediation_Banner_AdManager::DestroyBannerAd);
    c.Op("Request_Mediation_BannerAd", &Mediation_Banner_AdManager::Request_Mediation_BannerAd);
    c.Op("Request_Gp_Mediation_BannerAd", &Mediation_Banner_AdManager::Request_Gp_Mediation_BannerAd);
    c.Op("loadBannerAd", &Mediation_Banner_AdManager::loadBannerAd);
    c.Op("destroy_and_request_banner", &Mediation_Banner_AdManager::destroy_and_request_banner);
}

// The order matters: subscribe, create the view at its anchor, start the load, then hide. When
// Allowed refuses, nothing is subscribed or created.
void Mediation_Banner_AdManager::Request(Anchor anchor, bool writeLines) {
    if (!Allowed()) return;
    isLoaded = false;
    if (writeLines) log::Info("{}", member().startLine);
    SubscribeAll();
    CreateView(anchor);
    if (writeLines) log::Info("{}", member().secondLine);
    loadBannerAd();
    HideView();  // a new banner stays hidden until shown
}

// The two requests differ in position and in log output: this one sits at the bottom and writes
// the start lines, the other sits at the top and writes none.
void Mediation_Banner_AdManager::Request_Mediation_BannerAd() { Request(Anchor::BottomCentre, true); }
void Mediation_Banner_AdManager::Request_Gp_Mediation_BannerAd() { Request(Anchor::TopCentre, false); }
void Mediation_Banner_AdManager::loadBannerAd() { LoadView(); }

// Records the wish to show before looking at the loaded flag, but after Allowed, so a refused call
// leaves isBannerShowing as it was.
void Mediation_Banner_AdManager::ShowBannerAd() {
    if (!Allowed()) return;
    Mediation_AdsManager::isBannerShowing = true;  // loaded or not: an app-open restore shows it later
    if (isLoaded) ShowView();
}

// Withdraws the wish to show as well as hiding the view; justBannerAd hides it and keeps
// isBannerShowing, so the banner can be restored later.
void Mediation_Banner_AdManager::HideBannerAd() {
    HideView();
    Mediation_AdsManager::isBannerShowing = false;
}

void Mediation_Banner_AdManager::justBannerAd() { HideView(); }

// Unsubscribes before the view goes, so events caused by its removal do not reach this member. A
// new request is needed before the banner can show again.
void Mediation_Banner_AdManager::DestroyBannerAd() {
    Mediation_AdsManager::isBannerShowing = false;
    UnsubscribeOnce();
    DestroyView();
}

// Ends with a hidden banner at the bottom and isBannerShowing false; the caller has to show it
// again.
void Mediation_Banner_AdManager::destroy_and_request_banner() {
    DestroyBannerAd();
    Request_Mediation_BannerAd();
}

Mediation_Banner_AdManager1::Mediation_Banner_AdManager1() : FormatManagerOf(kSecondBanner) {}

// Uses the same field and operation names as the first banner; they do not clash because they
// belong to a different class.
void Mediation_Banner_AdManager1::Describe(ClassBuilder<Mediation_Banner_AdManager1>& c) {
    DescribeSkeleton(c, "BannerAdUnitId", "isBannerAdLoaded", "bannerRetryAttempt");
    AnchorField(c, "Banner_position", &Mediation_Banner_AdManager1::Banner_position);
    c.Op("ShowBannerAd", &Mediation_Banner_AdManager1::ShowBannerAd);
    c.Op("HideBannerAd", &Mediation_Banner_AdManager1::HideBannerAd);
    c.Op("DestroyBannerAd", &Mediation_Banner_AdManager1::DestroyBannerAd);
    c.Op("Request_Mediation_BannerAd", &Mediation_Banner_AdManager1::Request_Mediation_BannerAd);
    c.Op("loadBannerAd", &Mediation_Banner_AdManager1::loadBannerAd);
    c.Op("destroy_and_request_banner", &Mediation_Banner_AdManager1::destroy_and_request_banner);
}

// Unlike the first banner, takes its position from the scene field, with the bottom centre
// standing in for a number that is no anchor.
void Mediation_Banner_AdManager1::Request_Mediation_BannerAd() {
    if (!Allowed()) return;
    isLoaded = false;
    log::Info("{}", member().startLine);
    SubscribeAll();
    CreateView(SceneAnchor(Banner_position, Anchor::BottomCentre, "Banner_position"));
    log::Info("{}", member().secondLine);
    loadBannerAd();
    HideView();
}

void Mediation_Banner_AdManager1::loadBannerAd() { LoadView(); }

// Leaves isBannerShowing alone: that flag speaks for the first banner. A call before the ad has
// loaded therefore leaves no trace.
void Mediation_Banner_AdManager1::ShowBannerAd() {
    if (Allowed() && isLoaded) ShowView();
}

void Mediation_Banner_AdManager1::HideBannerAd() { HideView(); }

// Touches no shared flag, for the same reason as ShowBannerAd; the first banner's state survives
// this one's removal.
void Mediation_Banner_AdManager1::DestroyBannerAd() {
    UnsubscribeOnce();
    DestroyView();
}

void Mediation_Banner_AdManager1::destroy_and_request_banner() {
    DestroyBannerAd();
    Request_Mediation_BannerAd();
}

// ============================================================================================
// 4. Rectangle
// ============================================================================================

Mediation_Rect_AdManager::Mediation_Rect_AdManager() : FormatManagerOf(kRect) {}

// "loadRectAd" must stay equal to the load operation named in kRect, which the retries look up.
void Mediation_Rect_AdManager::Describe(ClassBuilder<Mediation_Rect_AdManager>& c) {
    DescribeSkeleton(c, "RectAdUnitId", "isRectAdLoaded", "RectRetryAttempt");
    AnchorField(c, "Rect_position", &Mediation_Rect_AdManager::Rect_position);
    c.Op("ShowRect_Ad", &Mediation_Rect_AdManager::ShowRect_Ad);
    c.Op("HideRectAd", &Mediation_Rect_AdManager::HideRectAd);
    c.Op("justHideRectAd", &Mediation_Rect_AdManager::justHideRectAd);
    c.Op("DestroyRectAd", &Mediation_Rect_AdManager::DestroyRectAd);
    c.Op("Request_Mediation_RectAd", &Mediation_Rect_AdManager::Request_Mediation_RectAd);
    c.Op("Request_Mediation_GP_RectAd", &Mediation_Rect_AdManager::Request_Mediation_GP_RectAd);
    c.Op("loadRectAd", &Mediation_Rect_AdManager::loadRectAd);
    c.Op("destroy_and_request_Rect", &Mediation_Rect_AdManager::destroy_and_request_Rect);
}

// A request loads, as the banners' do: the position changes recreate the rectangle without its ad,
// and without a load here no rectangle would show again for the rest of the run. A failed load
// retries with the usual back-off.
void Mediation_Rect_AdManager::Request(Anchor anchor) {
    // A refused request leaves the loaded flag and any existing view untouched.
    if (!Allowed()) return;
    isLoaded = false;
    log::Info("{}", member().startLine);
    SubscribeAll();
    CreateView(anchor);
    // Hidden right after creation, before the load starts, so the rectangle does not appear until
    // ShowRect_Ad.
    HideView();
    log::Info("{}", member().secondLine);
    loadRectAd();
}

// The position comes from the scene field, top right if that is no anchor; the GP request below
// has a fixed place at the bottom right.
void Mediation_Rect_AdManager::Request_Mediation_RectAd() {
    Request(SceneAnchor(Rect_position, Anchor::TopRight, "Rect_position"));
}
void Mediation_Rect_AdManager::Request_Mediation_GP_RectAd() { Request(Anchor::BottomRight); }
void Mediation_Rect_AdManager::loadRectAd() { LoadView(); }

// Same contract as the first banner: is_rectShowing records the wish even when no ad is loaded
// yet.
void Mediation_Rect_AdManager::ShowRect_Ad() {
    if (!Allowed()) return;
    Mediation_AdsManager::is_rectShowing = true;
    if (isLoaded) ShowView();
}

void Mediation_Rect_AdManager::HideRectAd() {
    Mediation_AdsManager::is_rectShowing = false;
    HideView();
}

// Leaves is_rectShowing set, which is the difference from HideRectAd: the rectangle is out of
// sight but still wanted.
void Mediation_Rect_AdManager::justHideRectAd() { HideView(); }

// Clears the flag too, so nothing later tries to restore a view that no longer exists.
void Mediation_Rect_AdManager::DestroyRectAd() {
    Mediation_AdsManager::is_rectShowing = false;
    UnsubscribeOnce();
    DestroyView();
}

void Mediation_Rect_AdManager::destroy_and_request_Rect() {
    DestroyRectAd();
    Request_Mediation_RectAd();
}

// ============================================================================================
// 5. Interstitial, app-open, rewarded
// ============================================================================================

// --- interstitial ---

Mediation_Interstitial_AdManager::Mediation_Interstitial_AdManager() : FormatManagerOf(kInterstitial) {}

void Mediation_Interstitial_AdManager::Describe(ClassBuilder<Mediation_Interstitial_AdManager>& c) {
    DescribeSkeleton(c, "InterstitialAdUnitId", "isInterstitialAdLoaded", "interstitialRetryAttempt");
    c.Op("ShowInterstitialAd", &Mediation_Interstitial_AdManager::ShowInterstitialAd);
    c.Op("Request_Mediation_InterstitialAd", &Mediation_Interstitial_AdManager::Request_Mediation_InterstitialAd);
    c.Op("LoadInterstitial", &Mediation_Interstitial_AdManager::LoadInterstitial);
}

// Full-screen ads have no view to create or hide: subscribing and loading is the whole request.
void Mediation_Interstitial_AdManager::Request_Mediation_InterstitialAd() {
    if (!Allowed()) return;
    log::Info("{}", member().startLine);
    SubscribeAll();
    LoadInterstitial();
    log::Info("{}", member().secondLine);
}

// Also the retry target. Clearing the flag first blocks show calls until the new ad reports
// Loaded.
void Mediation_Interstitial_AdManager::LoadInterstitial() {
    isLoaded = false;
    Sdk().LoadInterstitial(adUnitId);
}

// Does nothing, without a log line, when no ad is loaded; callers cannot tell from the call
// whether an ad appeared.
void Mediation_Interstitial_AdManager::ShowInterstitialAd() {
    if (!Allowed() || !isLoaded) return;
    Sdk().ShowInterstitial(adUnitId);  // the SDK itself refuses an ad that is not ready
    // Set around a full-screen ad and handed to the facade to revert. Without a facade this method
    // leaves it set.
    Mediation_AdsManager::app_state_change_check = true;
    if (Mediation_AdsManager* f = Facade()) f->revert_app_stat_change_bool();
}

// Takes over the kinds that affect reloading or app-open pacing; the rest, such as LoadFailed and
// RevenuePaid, go to the base.
void Mediation_Interstitial_AdManager::OnAdEvent(const AdEvent& e) {
    switch (e.kind) {
        case K::Loaded:
            OnLoaded(e);
            Mediation_AdsManager::_AdShownCheckForAppOpen = false;
            return;
        case K::DisplayFailed:
            // The loaded flag stays set until the retried load runs.
            log::Error("Interstitial ad failed to display with error code: {} and message: {}",
                       adsdk::ErrorCodeName(e.error.code), e.error.message);
            ScheduleLoadRetry();
            return;
        case K::Displayed:
            log::Info("{}{}", Line(" ad displayed "), e.adInfo.ToString());
            // Starts fetching the next ad while this one is on screen; the load clears the flag,
            // so the ad being shown cannot be shown twice.
            LoadInterstitial();
            return;
        case K::Closed:
            Mediation_AdsManager::_AdShownCheckForAppOpen = false;
            LoadInterstitial();
            return;
        default: AdFormatManager::OnAdEvent(e);
    }
}

// --- app-open ---

Mediation_AppOpen_AdManager::Mediation_AppOpen_AdManager() : FormatManagerOf(kAppOpen) {
    // Points the skeleton's LoadedFlag at the static, so OnLoaded and OnLoadFailed in the base
    // update the same flag that ShowAppOpenhAd reads.
    UseClassWideLoadedFlag(&isAppOpenAdLoaded);
}

void Mediation_AppOpen_AdManager::Describe(ClassBuilder<Mediation_AppOpen_AdManager>& c) {
    // The null stands where the other members name their own loaded field; here the flag is static
    // and is registered on the next line.
    DescribeSkeleton(c, "AppOpenAdUnitId", nullptr, "appOpenRetryAttempt");
    c.Static("isAppOpenAdLoaded", &Mediation_AppOpen_AdManager::isAppOpenAdLoaded);
    c.Op("ShowAppOpenhAd", &Mediation_AppOpen_AdManager::ShowAppOpenhAd);
    c.Op("Request_Mediation_AppOpenAd", &Mediation_AppOpen_AdManager::Request_Mediation_AppOpenAd);
    c.Op("LoadAppOpenAd", &Mediation_AppOpen_AdManager::LoadAppOpenAd);
    c.Op("delay_check_revert", &Mediation_AppOpen_AdManager::delay_check_revert);
}

void Mediation_AppOpen_AdManager::Request_Mediation_AppOpenAd() {
    if (!Allowed()) return;
    log::Info("{}", member().startLine);
    SubscribeAll();
    LoadAppOpenAd();
    log::Info("{}", member().secondLine);
}

// Unlike the other loads, this one passes a fetch timeout to the SDK.
void Mediation_AppOpen_AdManager::LoadAppOpenAd() {
    isAppOpenAdLoaded = false;
    Sdk().LoadAppOpen(adUnitId, kFetchTimeoutMs);
}

// Limits how often an app-open ad can come up: once a call gets past the guard, further calls
// return at once until delay_check_revert runs 4 later.
void Mediation_AppOpen_AdManager::ShowAppOpenhAd() {
    if (!Allowed()) return;
    if (Mediation_AdsManager::AppOpen_delay_check) return;
    // Set before the loaded flag is checked, so a call that finds no ad also starts the waiting
    // time.
    Mediation_AdsManager::AppOpen_delay_check = true;
    Invoke("delay_check_revert", 4.0f);
    if (!isAppOpenAdLoaded) return;
    // Banners go before the ad appears. The Closed and DisplayFailed cases below bring them back,
    // so a new way for the ad to end must do the same.
    if (Mediation_AdsManager* f = Facade()) f->hide_all_banners_for_AppOpen();
    Sdk().ShowAppOpen(adUnitId);
    log::Info("AppOpenAd/SplashAd Showed Successfully");
}

// Reopens ShowAppOpenhAd. The cancel removes any further pending call of the same name, which
// could otherwise end a later waiting time too early.
void Mediation_AppOpen_AdManager::delay_check_revert() {
    Mediation_AdsManager::AppOpen_delay_check = false;
    log::Info("delay_check_revert");
    CancelInvoke("delay_check_revert");
}

// Besides reloading, keeps the banners in step with the ad: both ways out, a failed display and a
// close, restore them.
void Mediation_AppOpen_AdManager::OnAdEvent(const AdEvent& e) {
    switch (e.kind) {
        case K::DisplayFailed:
            log::Error("AppOpen ad failed to display with error code: {} and message: {}", adsdk::ErrorCodeName(e.error.code),
                       e.error.message);
            // Cleared at once, unlike the interstitial's flag, so show calls skip the failed ad
            // during the retry delay.
            isAppOpenAdLoaded = false;
            ScheduleLoadRetry();
            if (Mediation_AdsManager* f = Facade()) f->show_banners_after_appOpen();
            return;
        case K::Displayed:
            log::Info("{}{}", Line(" ad displayed "), e.adInfo.ToString());
            LoadAppOpenAd();
            return;
        case K::Closed:
            log::Info("AppOpen ad Hidden {}", e.adInfo.ToString());
            LoadAppOpenAd();
            if (Mediation_AdsManager* f = Facade()) f->show_banners_after_appOpen();
            return;
        default: AdFormatManager::OnAdEvent(e);
    }
}

// --- rewarded ---

Mediation_Rewarded_AdManager::Mediation_Rewarded_AdManager() : FormatManagerOf(kRewarded) {}

// LoadRewardedAd is looked up by this name both from kRewarded and from the literal in the
// LoadFailed case.
void Mediation_Rewarded_AdManager::Describe(ClassBuilder<Mediation_Rewarded_AdManager>& c) {
    DescribeSkeleton(c, "RewardedAdUnitId", "isRewardedAdLoaded", "rewardedRetryAttempt");
    c.Op("ShowRewardedAd", &Mediation_Rewarded_AdManager::ShowRewardedAd);
    c.Op("Request_Mediation_RewardedAd", &Mediation_Rewarded_AdManager::Request_Mediation_RewardedAd);
    c.Op("LoadRewardedAd", &Mediation_Rewarded_AdManager::LoadRewardedAd);
}

void Mediation_Rewarded_AdManager::Request_Mediation_RewardedAd() {
    if (!Allowed()) return;
    log::Info("{}", member().startLine);
    SubscribeAll();
    LoadRewardedAd();
    log::Info("{}", member().secondLine);
}

// Called for the first load, for retries, and again on display and on close, so it must stay
// harmless to repeat.
void Mediation_Rewarded_AdManager::LoadRewardedAd() {
    isLoaded = false;
    Sdk().LoadRewarded(adUnitId);
}

// Starts the video and returns; the reward comes later through the RewardReceived event, not from
// this call.
void Mediation_Rewarded_AdManager::ShowRewardedAd() {
    if (!Allowed() || !isLoaded) return;
    Sdk().ShowRewarded(adUnitId);
    Mediation_AdsManager::app_state_change_check = true;
    if (Mediation_AdsManager* f = Facade()) f->revert_app_stat_change_bool();
}

// Handles loading results itself instead of using OnLoaded and OnLoadFailed, because its log lines
// differ and both results also clear _AdShownCheckForAppOpen.
void Mediation_Rewarded_AdManager::OnAdEvent(const AdEvent& e) {
    switch (e.kind) {
        case K::Loaded:  // no log line for this one
            retryAttempt = 0;
            isLoaded = true;
            Mediation_AdsManager::_AdShownCheckForAppOpen = false;
            return;
        case K::LoadFailed: {
            isLoaded = false;
            // Same back-off as the base: 2 after the first failure, 4 after the second, up to 64.
            const float delay = NextRetryDelay();
            Mediation_AdsManager::_AdShownCheckForAppOpen = false;
            log::Info("Rewarded ad failed to load: {} Error code: {}", e.error.ToString(), adsdk::ErrorCodeName(e.error.code));
            Invoke("LoadRewardedAd", delay);
            return;
        }
        case K::DisplayFailed:
            // The stored reward callback is not called: no video, no reward.
            isLoaded = false;
            Mediation_AdsManager::_AdShownCheckForAppOpen = false;
            log::Error("Rewarded ad failed to display: {}", e.error.ToString());
            ScheduleLoadRetry();
            return;
        case K::Displayed:
            log::Info("Rewarded ad displayed {}", e.adInfo.ToString());
            // Readies the next video during this one. Closed loads again, so isLoaded turns true
            // only with a Loaded event after the latest of these calls.
            LoadRewardedAd();
            return;
        case K::Closed:
            log::Info("Rewarded ad dismissed {}", e.adInfo.ToString());
            LoadRewardedAd();
            return;
        case K::RewardReceived:
            log::Info("Rewarded ad received reward {}, {}", e.reward.ToString(), e.adInfo.ToString());
            // The one place here that grants a reward; closing the video without this event gives
            // none.
            if (Mediation_AdsManager* f = Facade()) f->GrantReward();
            // Set after the grant and left set when the video closes; a later load result or a
            // failed display clears it, as do the interstitial's Loaded and Closed events.
            Mediation_AdsManager::_AdShownCheckForAppOpen = true;
            return;
        default: AdFormatManager::OnAdEvent(e);
    }
}

}  // namespace tg::ads
