#include "ads/Mediation_AdsManager.h"

#include "ads/All_AdsManager.h"
#include "ads/FormatManagers.h"
#include "platform/adsdk/Sdk.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <optional>
#include <string_view>

// Index
//   1. Registration and run state
//   2. Creation, first frame, reachability watch, return to the game
//   3. SDK start-up and the post-initialisation list
//   4. Gated operations for the screens
//   5. Rewarded videos, the grace period and the app-open choreography

namespace tg::ads {

using adsdk::Sdk;

namespace {

bool Online(NetworkReachability r) { return r != NetworkReachability::NotReachable; }

// The state by its name or by its number.
std::optional<NetworkReachability> ParseReachabilityText(std::string_view text) {
    if (auto r = ParseReachability(text)) return r;
    long long n = 0;
    if (detail::ParseInt(text, n) && n >= 0 && n <= static_cast<long long>(NetworkReachability::ReachableViaLocalAreaNetwork))
        return static_cast<NetworkReachability>(n);
    return std::nullopt;
}

Mediation_Banner_AdManager* Banner() { return Mediation_Banner_AdManager::Instance.get(); }
Mediation_Banner_AdManager1* Banner1() { return Mediation_Banner_AdManager1::Instance.get(); }
Mediation_Rect_AdManager* Rect() { return Mediation_Rect_AdManager::Instance.get(); }

}  // namespace

// ============================================================================================
// 1. Registration and run state
// ============================================================================================

void Mediation_AdsManager::Describe(ClassBuilder<Mediation_AdsManager>& c) {
    using M = Mediation_AdsManager;
    c.Instance("Instance", &M::Instance);
    // Fields read as text in the runner's print and the debug inspector, and credentials are never
    // shown: appId and appKey read only as whether they are set, and can be written.
    for (const auto& field : {std::pair{"appId", &M::appId}, std::pair{"appKey", &M::appKey}}) {
        // Plain variables: clang 14 (the fuzz build) cannot capture structured bindings.
        const auto name = field.first;
        const auto member = field.second;
        c.Computed(
            name, [member](M& m) { return std::string((m.*member).empty() ? "" : "(set)"); },
            [member](M& m, std::string_view t) {
                m.*member = std::string(t);
                return true;
            });
    }
    c.Field("channel", &M::channel);
    c.Field("showGdprConsentDialog", &M::showGdprConsentDialog);
    c.Field("subChannel", &M::subChannel);
    c.Field("Init_RAM", &M::Init_RAM);
    c.Field("adRequestCooldown", &M::adRequestCooldown);
    c.Field("timeSinceLastAdRequest", &M::timeSinceLastAdRequest);
    // Read and written with the names the scenario's `network` command uses; the number is the state.
    c.Computed(
        "previousReachability",
        [](M& m) { return std::string(ToText(m.previousReachability)); },
        [](M& m, std::string_view text) {
            if (const auto r = ParseReachabilityText(text)) {
                m.previousReachability = *r;
                return true;
            }
            return false;
        },
        [](M& m) -> std::optional<double> { return static_cast<double>(m.previousReachability); });
    c.Field("_onInitializedUnits", &M::_onInitializedUnits);
    c.Computed(
        "_RewardedCallback", [](M& m) { return std::string(m._RewardedCallback ? "set" : "empty"); }, {},
        [](M& m) -> std::optional<double> { return m._RewardedCallback ? 1.0 : 0.0; });
    c.Static("_AdShownCheckForAppOpen", &M::_AdShownCheckForAppOpen);
    c.Static("AppOpen_delay_check", &M::AppOpen_delay_check);
    c.Static("app_state_change_check", &M::app_state_change_check);
    c.Static("is_rectShowing", &M::is_rectShowing);
    c.Static("isBannerShowing", &M::isBannerShowing);

    c.Op("show_banner_ad", &M::show_banner_ad);
    c.Op("hide_banner_ad", &M::hide_banner_ad);
    c.Op("hide_banner_adforAppOpen", &M::hide_banner_adforAppOpen);
    c.Op("destroy_banner_ad", &M::destroy_banner_ad);
    c.Op("destroy_Request_banner_ad", &M::destroy_Request_banner_ad);
    c.Op("Menu_banner_position_Change", &M::Menu_banner_position_Change);
    c.Op("Gameplay_banner_position_Change", &M::Gameplay_banner_position_Change);
    c.Op("show_banner1_ad", &M::show_banner1_ad);
    c.Op("hide_banner1_ad", &M::hide_banner1_ad);
    c.Op("destroy_banner1_ad", &M::destroy_banner1_ad);
    c.Op("show_Rect_ad", &M::show_Rect_ad);
    c.Op("hide_Rect_ad", &M::hide_Rect_ad);
    c.Op("hid_rect_forAppOpen", &M::hid_rect_forAppOpen);
    c.Op("destroy_Rect_ad", &M::destroy_Rect_ad);
    c.Op("destroy_Request_Rect_ad", &M::destroy_Request_Rect_ad);
    c.Op("change_menu_rect_posetion", &M::change_menu_rect_posetion);
    c.Op("change_GP_rect_posetion", &M::change_GP_rect_posetion);
    c.Op("show_intersetial_ad", &M::show_intersetial_ad);
    c.Op("show_splash_ad", &M::show_splash_ad);
    c.Op("show_rewarded_ad", &M::show_rewarded_ad_without_action);
    c.Op("ShowMediationDebugger1", &M::ShowMediationDebugger1);
    c.Op("ShowMediationDebugger2", &M::ShowMediationDebugger2);
    c.Op("GrantReward", &M::GrantReward);
    c.Op("revert_app_stat_change_bool", &M::revert_app_stat_change_bool);
    c.Op("hide_all_banners_for_AppOpen", &M::hide_all_banners_for_AppOpen);
    c.Op("show_banners_after_appOpen", &M::show_banners_after_appOpen);
    c.Op("revert_bool", &M::revert_bool);
    c.Op("InitSDK", &M::InitSDK);
}

void Mediation_AdsManager::ResetRunState() {
    Instance.reset();
    _AdShownCheckForAppOpen = false;
    AppOpen_delay_check = false;
    app_state_change_check = false;
    is_rectShowing = false;
    isBannerShowing = false;
}

// ============================================================================================
// 2. Creation, first frame, reachability watch, return to the game
// ============================================================================================

void Mediation_AdsManager::Awake() {
    // A later facade stays, but the first one keeps Instance.
    if (!Instance) Instance = this;
    gameObject()->DontDestroyOnLoad();
    previousReachability = Device::internetReachability();
}

void Mediation_AdsManager::Start() {
    AppOpen_delay_check = false;
    app_state_change_check = false;
    is_rectShowing = false;
    isBannerShowing = false;
    // Offline: the reachability watch starts the SDK once the network comes.
    if (!Online(Device::internetReachability())) return;
    if (Device::systemMemorySize() > Init_RAM) StartRoutine(InitMediationSDK());
}

void Mediation_AdsManager::Update() {
    const NetworkReachability now = Device::internetReachability();
    if (now == previousReachability) return;
    previousReachability = now;
    if (!Online(now)) return;
    const auto gameTime = static_cast<float>(Time::time());
    // Within the cooldown the change is spent: only a later change acts again.
    if (!(gameTime - timeSinceLastAdRequest > adRequestCooldown)) return;
    if (Device::systemMemorySize() > Init_RAM) StartRoutine(InitMediation_OnInternetReconnect());
    timeSinceLastAdRequest = gameTime;
}

void Mediation_AdsManager::OnApplicationPause(bool paused) {
    if (app_state_change_check || paused || _AdShownCheckForAppOpen) return;
    if (SceneManager::ActiveSceneIndex() >= 1) show_splash_ad();
}

// ============================================================================================
// 3. SDK start-up and the post-initialisation list
// ============================================================================================

Routine Mediation_AdsManager::InitMediationSDK() { return StartSdk(0.5); }
Routine Mediation_AdsManager::InitMediation_OnInternetReconnect() { return StartSdk(0.15); }

// Each run subscribes one more pair of handlers and nothing removes them: after k runs one
// initialised event starts k post-initialisation sequences.
Routine Mediation_AdsManager::StartSdk(double firstWait) {
    co_await WaitSeconds(firstWait);
    const Ref<Mediation_AdsManager> self(this);
    const std::uint64_t owner = (static_cast<std::uint64_t>(handle().index) << 32) | handle().generation;
    Sdk().SubscribeInitialized({owner, "OnSdkInitialized"}, [self](const adsdk::SdkConfiguration&) {
        if (Mediation_AdsManager* m = self.get()) {
            log::Info("Mediation configuration: {}", Sdk().CurrentMediationConfiguration());
            m->InitSDK();
        }
    });
    Sdk().SubscribeMediationSwitched({owner, "OnMediationSwitched"}, [](const std::string& oldConfig, const std::string& newConfig) {
        log::Info("Mediation switched from {} to {}", oldConfig, newConfig);
    });
    Sdk().SetChannel(channel);
    Sdk().SetSubChannel(subChannel);
    Sdk().SetUserConsent(showGdprConsentDialog);
    Sdk().SetPrivacySettingsEnabled(true);
    Sdk().SetLocalStrategyAssetPath("localStrategy");
    Sdk().SetCustomRules({{"key1", "value1"}, {"key2", "value2"}});
    log::Info("Starting SDK initialization...");
    Sdk().Initialize(appId, appKey);
}

void Mediation_AdsManager::InitSDK() {
    log::Info("Mediation SDK initialized");
    log::Info("Start Loading Ads.");
    StartRoutine(OnInitializedRoutine());
}

Routine Mediation_AdsManager::OnInitializedRoutine() {
    // A copy: the list is scene data, but nothing may change it under a running sequence.
    const std::vector<OnInitializedAdUnits> units = _onInitializedUnits;
    for (const OnInitializedAdUnits& unit : units) {
        co_await WaitSeconds(unit.Delay);
        for (const std::string& call : unit.Action) RunAction(call);
    }
}

// "Class.Operation" on that class's live instance (its published Instance, else the one in the
// scenes). A call that names nothing live is logged and skipped: the rest of the list still runs.
void Mediation_AdsManager::RunAction(const std::string& call) {
    const auto dot = call.rfind('.');
    const ClassInfo* cls = dot == std::string::npos ? nullptr : classes::Find(std::string_view(call).substr(0, dot));
    if (!cls) {
        log::Error("Mediation_AdsManager: post-initialisation call '{}' names no component class", call);
        return;
    }
    Component* target = cls->publishedInstance ? cls->publishedInstance() : nullptr;
    if (!target) {
        World::Current().ForEachObject([&](GameObject& o) {
            if (!target) target = o.FindComponentByClass(cls->name());
        });
    }
    if (!target) {
        log::Error("Mediation_AdsManager: post-initialisation call '{}': no live {}", call, cls->name());
        return;
    }
    cls->CallByName(target, std::string_view(call).substr(dot + 1), Arg::None());
}

// ============================================================================================
// 4. Gated operations for the screens
// ============================================================================================

// The remote switch, read at every call; without the analytics manager nothing is shown.
bool Mediation_AdsManager::Gate() const {
    const All_AdsManager* m = All_AdsManager::Instance.get();
    return m && m->AllAds();
}

void Mediation_AdsManager::show_banner_ad() {
    if (!Gate()) return;
    if (auto* b = Banner()) b->ShowBannerAd();
}
void Mediation_AdsManager::hide_banner_ad() {
    if (!Gate()) return;
    if (auto* b = Banner()) b->HideBannerAd();
}
void Mediation_AdsManager::hide_banner_adforAppOpen() {
    if (!Gate()) return;
    if (auto* b = Banner()) b->justBannerAd();
}
void Mediation_AdsManager::destroy_banner_ad() {
    if (!Gate()) return;
    if (auto* b = Banner()) b->DestroyBannerAd();
}
void Mediation_AdsManager::destroy_Request_banner_ad() {
    if (!Gate()) return;
    if (auto* b = Banner()) {
        b->DestroyBannerAd();
        b->Request_Mediation_BannerAd();
    }
}
void Mediation_AdsManager::Menu_banner_position_Change() {
    if (!Gate()) return;
    destroy_Request_banner_ad();
}
void Mediation_AdsManager::Gameplay_banner_position_Change() {
    if (!Gate()) return;
    destroy_banner_ad();
    if (auto* b = Banner()) b->Request_Gp_Mediation_BannerAd();
}
void Mediation_AdsManager::show_banner1_ad() {
    if (!Gate()) return;
    if (auto* b = Banner1()) b->ShowBannerAd();
}
void Mediation_AdsManager::hide_banner1_ad() {
    if (!Gate()) return;
    if (auto* b = Banner1()) b->HideBannerAd();
}
void Mediation_AdsManager::destroy_banner1_ad() {
    if (!Gate()) return;
    if (auto* b = Banner1()) b->DestroyBannerAd();
}
void Mediation_AdsManager::show_Rect_ad() {
    if (!Gate()) return;
    if (auto* r = Rect()) r->ShowRect_Ad();
}
void Mediation_AdsManager::hide_Rect_ad() {
    if (!Gate()) return;
    if (auto* r = Rect()) r->HideRectAd();
}
void Mediation_AdsManager::hid_rect_forAppOpen() {
    if (!Gate()) return;
    if (auto* r = Rect()) r->justHideRectAd();
}
void Mediation_AdsManager::destroy_Rect_ad() {
    if (!Gate()) return;
    if (auto* r = Rect()) r->DestroyRectAd();
}
void Mediation_AdsManager::destroy_Request_Rect_ad() {
    if (!Gate()) return;
    if (auto* r = Rect()) {
        r->DestroyRectAd();
        r->Request_Mediation_RectAd();
    }
}
void Mediation_AdsManager::change_menu_rect_posetion() {
    if (!Gate()) return;
    destroy_Request_Rect_ad();
}
void Mediation_AdsManager::change_GP_rect_posetion() {
    if (!Gate()) return;
    destroy_Rect_ad();
    if (auto* r = Rect()) r->Request_Mediation_GP_RectAd();
}
void Mediation_AdsManager::show_intersetial_ad() {
    if (!Gate()) return;
    if (auto* i = Mediation_Interstitial_AdManager::Instance.get()) i->ShowInterstitialAd();
}
void Mediation_AdsManager::show_splash_ad() {
    if (!Gate()) return;
    if (auto* a = Mediation_AppOpen_AdManager::Instance.get()) a->ShowAppOpenhAd();
}
void Mediation_AdsManager::ShowMediationDebugger1() { Sdk().ShowMediationDebugger("1"); }
void Mediation_AdsManager::ShowMediationDebugger2() { Sdk().ShowMediationDebugger("2"); }

// ============================================================================================
// 5. Rewarded videos, the grace period and the app-open choreography
// ============================================================================================

void Mediation_AdsManager::show_rewarded_ad(Callback reward) {
    _RewardedCallback = std::move(reward);
    if (auto* r = Mediation_Rewarded_AdManager::Instance.get()) r->ShowRewardedAd();
}

// A callback whose owner is gone (the scene changed before the reward) reads as empty: nothing
// runs, and it is cleared like a spent one.
void Mediation_AdsManager::GrantReward() {
    if (_RewardedCallback) {
        // Called from a copy: the action may store a new callback while it runs. That one is
        // then cleared with the old, as the reward is spent once the action returns.
        const Callback action = _RewardedCallback;
        action.Call();
    }
    _RewardedCallback.reset();
    log::Info("RewardedAd Reward received");
}

void Mediation_AdsManager::revert_app_stat_change_bool() {
    CancelInvoke("revert_bool");
    Invoke("revert_bool", 4.0f);
}

void Mediation_AdsManager::revert_bool() {
    app_state_change_check = false;
    CancelInvoke("revert_bool");
}

void Mediation_AdsManager::hide_all_banners_for_AppOpen() {
    hide_banner1_ad();
    // Hidden for the ad only: the wish stays, so the level's banner comes back afterwards.
    hide_banner_adforAppOpen();
    if (is_rectShowing) hid_rect_forAppOpen();
}

// The rectangle and the second banner take turns: a rectangle wanted before the app-open ad keeps
// the second banner hidden afterwards.
void Mediation_AdsManager::show_banners_after_appOpen() {
    if (SceneManager::ActiveSceneIndex() <= 1) {
        show_banner_ad();
        if (is_rectShowing) show_Rect_ad();
        else show_banner1_ad();
    } else {
        if (is_rectShowing) show_Rect_ad();
        else show_banner1_ad();
        if (isBannerShowing) show_banner_ad();
    }
}

}  // namespace tg::ads
