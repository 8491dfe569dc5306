// Value types of the ad mediation SDK: formats, anchors, and the records its events carry.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg::adsdk {

// The SDK's ad formats. Both banner placements share the Banner format (and its events).
enum class AdFormat { Banner, MRec, Interstitial, AppOpen, Rewarded };
inline constexpr int kFormatCount = 5;
std::string_view FormatName(AdFormat f);  // "banner", "mrec", "interstitial", "appopen", "rewarded"

// The game's six placements, as the scenario runner and content name them.
enum class Slot { Banner, Banner1, MRec, Interstitial, AppOpen, Rewarded };
inline constexpr int kSlotCount = 6;
inline constexpr std::array<Slot, kSlotCount> kAllSlots{Slot::Banner, Slot::Banner1, Slot::MRec,
                                                       Slot::Interstitial, Slot::AppOpen, Slot::Rewarded};
std::string_view SlotName(Slot s);  // "banner", "banner1", "mrec", "interstitial", "appopen", "rewarded"
AdFormat SlotFormat(Slot s);
std::optional<Slot> ParseSlot(std::string_view name);
// "all" gives every slot; otherwise one slot, or nothing for an unknown name.
std::optional<std::vector<Slot>> ParseSlots(std::string_view name);

// The nine screen anchors, numbered as scene data numbers them.
enum class Anchor {
    TopLeft = 0,
    TopCentre = 1,
    TopRight = 2,
    Centred = 3,
    CentreLeft = 4,
    CentreRight = 5,
    BottomLeft = 6,
    BottomCentre = 7,
    BottomRight = 8,
};
inline constexpr int kAnchorCount = 9;
std::string_view AnchorName(Anchor a);  // "top-left", "top-centre", ..., "centred", ..., "bottom-right"
// Accepts the names above, case-insensitively, with '_' or ' ' for '-' and "center" for "centre".
std::optional<Anchor> ParseAnchor(std::string_view name);
// Scene data stores anchors as 0..8; anything else is not an anchor.
std::optional<Anchor> AnchorFromIndex(int index);

// The SDK's error enumeration; logged by name.
enum class ErrorCode { Unspecified, AdLoadFailed, InvalidConfiguration, AdDisplayFailed, NoActivity };
std::string_view ErrorCodeName(ErrorCode c);  // "Unspecified", "AdLoadFailed", ...
std::optional<ErrorCode> ParseErrorCode(std::string_view name);

struct AdInfo {
    std::string adUnitId;
    std::string mediationId;  // "1", "2" or anything else
    std::string networkName;
    std::string networkPlacement;
    double revenue = 0.0;  // per impression, in `currency`
    std::string currency;
    std::string ToString() const;  // the text form used in log lines
};

struct ErrorInfo {
    ErrorCode code = ErrorCode::Unspecified;
    std::string message;
    std::string ToString() const;
};

struct Reward {
    std::string label;
    int amount = 0;
    std::string ToString() const;
};

// What the initialised event carries.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string mediationConfiguration;
    bool userConsent = false;
    std::string ToString() const;
};

// What the viewer does with a rewarded video from now on.
enum class Viewer { Earn, Close, Fail };
std::string_view ViewerName(Viewer v);  // "earn", "close", "fail"
std::optional<Viewer> ParseViewer(std::string_view name);

// The per-format events. Every event of a format goes to every subscriber of that format.
enum class AdEventKind {
    Loaded,
    LoadFailed,
    LoadFinished,  // after each load attempt, carries only the ad unit id
    Displayed,
    DisplayFailed,
    Clicked,
    Closed,  // hidden / dismissed
    RevenuePaid,
    Expanded,
    Collapsed,
    RewardReceived,
};
inline constexpr int kEventKindCount = 11;
std::string_view EventKindName(AdEventKind k);  // "loaded", "load-failed", ..., "revenue", "reward"
// Case-insensitive; '-' and '_' are ignored ("loadfailed", "load_failed"); "hidden" and
// "dismissed" mean closed, "revenue-paid" means revenue, "reward-received" means reward.
std::optional<AdEventKind> ParseEventKind(std::string_view name);

struct AdEvent {
    AdFormat format = AdFormat::Banner;
    AdEventKind kind = AdEventKind::Loaded;
    std::string adUnitId;
    AdInfo adInfo;    // all kinds but LoadFailed and LoadFinished
    ErrorInfo error;  // LoadFailed, DisplayFailed
    Reward reward;    // RewardReceived
};

// std::function cannot be compared, so a subscription is named by its owner and a handler name.
// A handler subscribed twice runs twice; unsubscribing removes one subscription.
struct HandlerKey {
    std::uint64_t owner = 0;
    std::string name;
    bool operator==(const HandlerKey&) const = default;
};
template <typename T>
std::uint64_t OwnerKey(const T* owner) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(owner));
}

}  // namespace tg::adsdk
