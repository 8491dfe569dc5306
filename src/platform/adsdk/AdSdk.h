// The ad mediation SDK as the game sees it. Every call is keyed by an ad unit id; every event is
// queued by the SDK and delivered on the main thread, in the order it was raised.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/adsdk/AdTypes.h"

namespace tg::adsdk {

using AdHandler = std::function<void(const AdEvent&)>;
using InitializedHandler = std::function<void(const SdkConfiguration&)>;
using MediationSwitchedHandler = std::function<void(const std::string& oldConfig, const std::string& newConfig)>;

class IAdSdk {
public:
    virtual ~IAdSdk() = default;

    // --- Settings (before Initialize) ---
    virtual void SetChannel(const std::string& channel) = 0;
    virtual void SetSubChannel(const std::string& subChannel) = 0;
    virtual void SetUserConsent(bool consent) = 0;
    virtual void SetPrivacySettingsEnabled(bool enabled) = 0;
    virtual void SetLocalStrategyAssetPath(const std::string& path) = 0;
    // Handed on to the mediation layer as one JSON object, keys in the given order.
    virtual void SetCustomRules(const std::vector<std::pair<std::string, std::string>>& rules) = 0;

    // --- Start-up ---
    // Credentials are used, never logged or stored outside the SDK. Each call raises one
    // initialised event later (a second call after a reconnection reports again).
    virtual void Initialize(const std::string& appId, const std::string& appKey) = 0;
    virtual std::string CurrentMediationConfiguration() const = 0;
    virtual void SubscribeInitialized(const HandlerKey& key, InitializedHandler handler) = 0;
    virtual void UnsubscribeInitialized(const HandlerKey& key) = 0;
    virtual void SubscribeMediationSwitched(const HandlerKey& key, MediationSwitchedHandler handler) = 0;
    virtual void UnsubscribeMediationSwitched(const HandlerKey& key) = 0;
    virtual void ShowMediationDebugger(const std::string& mediationId) = 0;

    // --- Banners and the medium rectangle (created hidden, at one anchor) ---
    virtual void CreateBanner(const std::string& adUnitId, Anchor anchor) = 0;
    virtual void LoadBanner(const std::string& adUnitId) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    virtual void CreateMRec(const std::string& adUnitId, Anchor anchor) = 0;
    virtual void LoadMRec(const std::string& adUnitId) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;
    virtual void DestroyMRec(const std::string& adUnitId) = 0;

    // --- Full-screen formats (placement and custom data may be empty) ---
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                  const std::string& customData = {}) = 0;
    // fetchTimeoutMs: a load that takes longer fails when the time-out runs out; 0 = no time-out.
    virtual void LoadAppOpen(const std::string& adUnitId, int fetchTimeoutMs) = 0;
    virtual bool IsAppOpenReady(const std::string& adUnitId) const = 0;
    virtual void ShowAppOpen(const std::string& adUnitId, const std::string& placement = {},
                             const std::string& customData = {}) = 0;
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewarded(const std::string& adUnitId, const std::string& placement = {},
                              const std::string& customData = {}) = 0;

    // --- Per-format events ---
    // A handler subscribed n times runs n times per event; Unsubscribe removes the latest of
    // them. A handler unsubscribed while an event is being delivered is not called for it.
    virtual void Subscribe(AdFormat format, AdEventKind kind, const HandlerKey& key, AdHandler handler) = 0;
    virtual void Unsubscribe(AdFormat format, AdEventKind kind, const HandlerKey& key) = 0;
    // Drops every subscription of an owner (SDK events included): for owners that go away.
    virtual void UnsubscribeOwner(std::uint64_t owner) = 0;
};

}  // namespace tg::adsdk
