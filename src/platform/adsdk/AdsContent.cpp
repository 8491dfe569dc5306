/*
 * Turns the JSON text of the ad settings into an AdsContent, checking types, ranges and key names
 * on the way. Each section is wrapped in a Fields reader that knows the file and its own path, so
 * that an error can say where it lies. The section readers fetch the keys they know and then call
 * RejectUnknown, which has to come last because it judges by what has been fetched. The first
 * error ends the parse as a FieldError, which leaves here as a ContentError, so no half-filled
 * content is returned.
 */
#include "platform/adsdk/AdsContent.h"

#include <limits>

#include "platform/adsdk/JsonFields.h"

namespace tg::adsdk {
namespace {

using detail::Fields;
using nlohmann::json;
constexpr int kMaxInt = std::numeric_limits<int>::max();
// Bounds that fit each kind of value: wider than any real network or device, narrow enough that
// a slip of the keyboard (1e30 s, 1e39 dollars) is an error instead of a run that never ends.
constexpr double kMaxSeconds = 3600;        // latencies, full-screen time, init delays: an hour
constexpr double kMaxCooldown = 86400;      // between ad requests: a day
constexpr double kMaxRevenue = 1000;        // one impression, in the unit's currency
constexpr int kMaxMemoryMB = 64 * 1024;     // memory checks: 64 GiB

// An absent key gives dflt, but a present one must be valid: 7 gives BottomCentre, while 9, 2.5 or
// an unknown name drop through to Fail. Fail throws, which is why no return follows it.
Anchor ReadAnchor(Fields& f, const std::string& key, Anchor dflt) {
    const auto* v = f.Find(key);
    if (!v) return dflt;
    const char* expected = "expected an anchor name (top-left ... bottom-right) or an index 0 to 8";
    if (v->is_string()) {
        if (auto a = ParseAnchor(v->get<std::string>())) return *a;
    } else if (v->is_number_integer()) {
        if (auto a = AnchorFromIndex(v->get<int>())) return *a;
    }
    f.Fail(f.PathOf(key), expected);
}

NetworkContent ReadNetwork(const json& j, const std::string& file) {
    Fields f(j, file, "network");
    NetworkContent n;
    // The struct's own initial value is handed in as the fallback, here and below, so defaults are
    // kept in one place, the content types.
    n.initLatency = f.Number("initLatency", 0, kMaxSeconds, n.initLatency);
    n.loadLatency = f.Number("loadLatency", 0, kMaxSeconds, n.loadLatency);
    n.fullscreenDuration = f.Number("fullscreenDuration", 0, kMaxSeconds, n.fullscreenDuration);
    if (const auto* v = f.Find("viewer")) {
        // A value that is not a string becomes nullopt and so shares the error of an unknown name;
        // the dereference below relies on Fail not returning.
        auto viewer = v->is_string() ? ParseViewer(v->get<std::string>()) : std::nullopt;
        if (!viewer) f.Fail(f.PathOf("viewer"), "expected \"earn\", \"close\" or \"fail\"");
        n.viewer = *viewer;
    }
    if (const auto* v = f.Find("reward")) {
        // The nested object gets its own reader and its own RejectUnknown, so a misspelt key
        // inside the reward is reported under the reward's path.
        Fields r(*v, file, f.PathOf("reward"));
        n.reward.label = r.String("label", n.reward.label);
        n.reward.amount = r.Int("amount", 0, kMaxInt, n.reward.amount);
        r.RejectUnknown();
    }
    n.mediationConfiguration = f.String("mediationConfiguration", n.mediationConfiguration);
    f.RejectUnknown();
    return n;
}

FacadeContent ReadFacade(const json& j, const std::string& file) {
    Fields f(j, file, "facade");
    FacadeContent c;
    c.initRam = f.Int("initRam", 0, kMaxMemoryMB, c.initRam);
    c.adRequestCooldown = f.Number("adRequestCooldown", 0, kMaxCooldown, c.adRequestCooldown);
    c.subChannel = f.String("subChannel", c.subChannel);
    c.showGdprConsentDialog = f.Bool("showGdprConsentDialog", c.showGdprConsentDialog);
    if (const auto* list = f.Find("onInitialized")) {
        const std::string path = f.PathOf("onInitialized");
        if (!list->is_array()) f.Fail(path, "expected an array of {delay, calls}");
        for (std::size_t i = 0; i < list->size(); ++i) {
            // The index goes into the path, so a fault in the second entry is reported under
            // onInitialized[1], and its first call under onInitialized[1].calls[0].
            const std::string ipath = fmt::format("{}[{}]", path, i);
            Fields e((*list)[i], file, ipath);
            InitEntry entry;
            entry.delay = e.Number("delay", 0, kMaxSeconds);
            const auto& calls = e.Require("calls", "an array of \"Class.Operation\" strings");
            if (!calls.is_array()) e.Fail(e.PathOf("calls"), "expected an array of \"Class.Operation\" strings");
            for (std::size_t k = 0; k < calls.size(); ++k) {
                const auto& c2 = calls[k];
                // The type is tested first because get_ref throws the JSON library's own exception
                // on a non-string, which the FieldError handler would not catch. Only a dot is
                // looked for; whether the named operation exists is not checked here.
                const bool ok = c2.is_string() && c2.get_ref<const std::string&>().find('.') != std::string::npos;
                if (!ok) e.Fail(fmt::format("{}.calls[{}]", ipath, k), "expected a \"Class.Operation\" string");
                entry.calls.push_back(c2.get<std::string>());
            }
            e.RejectUnknown();
            c.onInitialized.push_back(std::move(entry));
        }
    }
    f.RejectUnknown();
    return c;
}

UnitContent ReadUnit(const json& j, const std::string& file, Slot slot) {
    Fields f(j, file, fmt::format("units.{}", SlotName(slot)));
    UnitContent u;
    // With nullopt there is no fallback: each unit must bring its own id, and an empty one is
    // refused.
    u.adUnitId = f.String("adUnitId", std::nullopt, /*allowEmpty=*/false);
    u.ramCheck = f.Int("ramCheck", 0, kMaxMemoryMB);
    const AdFormat format = SlotFormat(slot);
    if (format == AdFormat::Banner || format == AdFormat::MRec) {
        // Read only for the formats that sit at an anchor; both banner slots default to the bottom
        // centre.
        u.position = ReadAnchor(f, "position", slot == Slot::MRec ? Anchor::TopRight : Anchor::BottomCentre);
    }
    u.fill = f.Bool("fill", u.fill);
    u.revenue = f.Number("revenue", 0, kMaxRevenue, u.revenue);
    u.currency = f.String("currency", u.currency);
    u.network = f.String("network", u.network);
    // Without an entry the placement is the slot's name, such as "banner1".
    u.placement = f.String("placement", std::string(SlotName(slot)));
    u.mediationId = f.String("mediationId", u.mediationId);
    f.RejectUnknown();  // also catches "position" on a full-screen unit
    return u;
}

}  // namespace

// The network and facade sections may be left out and then keep their defaults, but units must
// hold an entry for each slot in kAllSlots.
AdsContent ParseAdsContent(const std::string& text, const std::string& fileName) {
    try {
        const json root = detail::ParseJsonText(text, fileName);
        Fields top(root, fileName, "");
        AdsContent c;
        if (const auto* n = top.Find("network")) c.network = ReadNetwork(*n, fileName);
        if (const auto* fa = top.Find("facade")) c.facade = ReadFacade(*fa, fileName);
        Fields units(top.Require("units", "an object with one entry per ad placement"), fileName, "units");
        for (Slot s : kAllSlots) {
            const std::string key(SlotName(s));
            c.Unit(s) = ReadUnit(units.Require(key, "an ad unit object"), fileName, s);
        }
        units.RejectUnknown();
        top.RejectUnknown();
        // Ids must differ because SDK calls and events are keyed by them, and both banner slots
        // even share one format. The a < b test visits each pair once and blames the later slot:
        // if banner and rewarded match, the error is on units.rewarded.adUnitId.
        for (Slot a : kAllSlots)
            for (Slot b : kAllSlots)
                if (a < b && c.Unit(a).adUnitId == c.Unit(b).adUnitId)
                    top.Fail(fmt::format("units.{}.adUnitId", SlotName(b)),
                             fmt::format("the same ad unit id as units.{}", SlotName(a)));
        return c;
    } catch (const detail::FieldError& e) {
        throw ContentError(e.what());
    }
}

AdsContent LoadAdsContent(const std::filesystem::path& file) {
    std::string text;
    try {
        // Only the read needs translating here, as ParseAdsContent converts its own errors;
        // callers thus meet ContentError for an unreadable file and for bad content alike.
        text = detail::ReadWholeFile(file);
    } catch (const detail::FieldError& e) {
        throw ContentError(e.what());
    }
    return ParseAdsContent(text, file.string());
}

}  // namespace tg::adsdk
