/*
 * Converts the ad enumerations to text and back, and formats the SDK's records for log lines. Each
 * name table lists its strings in enumerator order, so a value cast to an index finds its name and
 * a found index cast back gives the value. The parsers reduce both the input and the table entries
 * to one squashed spelling before comparing, and return nothing for a name they do not know.
 * Anchors and event kinds accept extra spellings, which are mapped before the table is searched.
 */
#include "platform/adsdk/AdTypes.h"

#include <fmt/format.h>

#include <cctype>

namespace tg::adsdk {
namespace {

// Lower-case, with separators dropped, so "Load_Failed" and "load-failed" compare equal.
std::string Squash(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '-' || c == '_' || c == ' ') continue;
        // tolower is undefined for negative values other than EOF, which a plain char can hold, so
        // the character goes through unsigned char first.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// Entry order must follow the enumerators: Slot::MRec is 2, so "mrec" must stay at index 2. The
// array size catches an extra name, but not a swapped or missing one.
constexpr std::array<std::string_view, kSlotCount> kSlotNames{"banner", "banner1", "mrec",
                                                              "interstitial", "appopen", "rewarded"};
constexpr std::array<std::string_view, kFormatCount> kFormatNames{"banner", "mrec", "interstitial",
                                                                  "appopen", "rewarded"};
constexpr std::array<std::string_view, kAnchorCount> kAnchorNames{
    "top-left", "top-centre", "top-right", "centred", "centre-left",
    "centre-right", "bottom-left", "bottom-centre", "bottom-right"};
constexpr std::array<std::string_view, 5> kErrorNames{"Unspecified", "AdLoadFailed", "InvalidConfiguration",
                                                      "AdDisplayFailed", "NoActivity"};
constexpr std::array<std::string_view, kEventKindCount> kEventNames{
    "loaded", "load-failed", "load-finished", "displayed", "display-failed", "clicked",
    "closed", "revenue", "expanded", "collapsed", "reward"};
constexpr std::array<std::string_view, 3> kViewerNames{"earn", "close", "fail"};

// Returns the index of the first name that matches after squashing, so the names in one table must
// differ by more than case, '-', '_' and spaces.
template <std::size_t N>
std::optional<int> FindSquashed(const std::array<std::string_view, N>& names, std::string_view name) {
    const std::string key = Squash(name);
    for (std::size_t i = 0; i < N; ++i)
        if (Squash(names[i]) == key) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

std::string_view FormatName(AdFormat f) { return kFormatNames[static_cast<std::size_t>(f)]; }
std::string_view SlotName(Slot s) { return kSlotNames[static_cast<std::size_t>(s)]; }

AdFormat SlotFormat(Slot s) {
    switch (s) {
        case Slot::Banner:
        case Slot::Banner1: return AdFormat::Banner;
        case Slot::MRec: return AdFormat::MRec;
        case Slot::Interstitial: return AdFormat::Interstitial;
        case Slot::AppOpen: return AdFormat::AppOpen;
        case Slot::Rewarded: return AdFormat::Rewarded;
    }
    // Reached only with a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new slot is left out.
    return AdFormat::Banner;
}

std::optional<Slot> ParseSlot(std::string_view name) {
    if (auto i = FindSquashed(kSlotNames, name)) return static_cast<Slot>(*i);
    return std::nullopt;
}

std::optional<std::vector<Slot>> ParseSlots(std::string_view name) {
    if (Squash(name) == "all") return std::vector<Slot>(kAllSlots.begin(), kAllSlots.end());
    if (auto s = ParseSlot(name)) return std::vector<Slot>{*s};
    return std::nullopt;
}

// Total: an anchor field can be written with any number (scene data, the debug inspector).
std::string_view AnchorName(Anchor a) {
    // A negative number turns into a very large size_t, so the single upper-bound test also
    // rejects it: both -1 and 9 give "unknown".
    const auto i = static_cast<std::size_t>(a);
    return i < kAnchorNames.size() ? kAnchorNames[i] : "unknown";
}

std::optional<Anchor> ParseAnchor(std::string_view name) {
    // "Top_Center" becomes "topcenter", then "topcentre", which matches "top-centre". The loop
    // ends because "centre" no longer contains "center".
    std::string key = Squash(name);
    // One spelling for the middle: "center"/"centre", "centered"/"centred".
    for (std::size_t pos; (pos = key.find("center")) != std::string::npos;) key.replace(pos, 6, "centre");
    // "centered" has become "centreed" by now, and a bare "center" is "centre"; both stand for the
    // table's "centred".
    if (key == "centreed" || key == "centre") key = "centred";
    if (auto i = FindSquashed(kAnchorNames, key)) return static_cast<Anchor>(*i);
    return std::nullopt;
}

std::optional<Anchor> AnchorFromIndex(int index) {
    if (index < 0 || index >= kAnchorCount) return std::nullopt;
    return static_cast<Anchor>(index);
}

std::string_view ErrorCodeName(ErrorCode c) { return kErrorNames[static_cast<std::size_t>(c)]; }

std::optional<ErrorCode> ParseErrorCode(std::string_view name) {
    if (auto i = FindSquashed(kErrorNames, name)) return static_cast<ErrorCode>(*i);
    return std::nullopt;
}

std::string_view ViewerName(Viewer v) { return kViewerNames[static_cast<std::size_t>(v)]; }

std::optional<Viewer> ParseViewer(std::string_view name) {
    if (auto i = FindSquashed(kViewerNames, name)) return static_cast<Viewer>(*i);
    return std::nullopt;
}

std::string_view EventKindName(AdEventKind k) { return kEventNames[static_cast<std::size_t>(k)]; }

std::optional<AdEventKind> ParseEventKind(std::string_view name) {
    // The aliases below differ from the table even after squashing: "revenue-paid" becomes
    // "revenuepaid", while the table holds "revenue".
    const std::string key = Squash(name);
    if (key == "hidden" || key == "dismissed") return AdEventKind::Closed;
    if (key == "revenuepaid") return AdEventKind::RevenuePaid;
    if (key == "rewardreceived") return AdEventKind::RewardReceived;
    if (auto i = FindSquashed(kEventNames, key)) return static_cast<AdEventKind>(*i);
    return std::nullopt;
}

std::string AdInfo::ToString() const {
    return fmt::format("[AdInfo adUnitIdentifier: {}, networkName: {}, networkPlacement: {}, mediationId: {}, "
                       "revenue: {}, currency: {}]",
                       adUnitId, networkName, networkPlacement, mediationId, revenue, currency);
}

std::string ErrorInfo::ToString() const {
    return fmt::format("[ErrorInfo code: {}, message: {}]", ErrorCodeName(code), message);
}

std::string Reward::ToString() const { return fmt::format("[Reward label: {}, amount: {}]", label, amount); }

std::string SdkConfiguration::ToString() const {
    return fmt::format("[SdkConfiguration initialized: {}, mediation: {}, consent: {}]", isSuccessfullyInitialized,
                       mediationConfiguration, userConsent);
}

}  // namespace tg::adsdk
