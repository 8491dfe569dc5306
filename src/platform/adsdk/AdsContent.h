// content/ads.json: the ad units and thresholds the game's facade uses, and how the simulated
// network behaves. Defaults below are the values a missing optional field takes.
#pragma once
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adsdk/AdTypes.h"

namespace tg::adsdk {

// A malformed ads.json; the message names the file and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UnitContent {
    std::string adUnitId;                  // required, non-empty
    int ramCheck = 0;                      // MB; the manager requests and shows only above this
    Anchor position = Anchor::BottomCentre;  // banners and the rectangle only
    bool fill = true;                      // whether loads of this unit fill
    double revenue = 0.0;                  // per impression
    std::string currency = "USD";
    std::string network = "SimNetwork";    // network name in ad info
    std::string placement;                 // network placement in ad info
    std::string mediationId = "1";         // "1", "2" or other
};

struct NetworkContent {
    double initLatency = 0.3;         // s, real time from Initialize to the initialised event
    double loadLatency = 0.5;         // s, real time, loaded and load-failed alike
    double fullscreenDuration = 5.0;  // s a full-screen ad stays up
    Viewer viewer = Viewer::Earn;
    Reward reward{"coins", 1};
    std::string mediationConfiguration = "local-simulated-mediation";
};

// One entry of the facade's post-initialisation list: wait `delay`, then make `calls` in order.
struct InitEntry {
    double delay = 0.0;               // s, after the previous entry
    std::vector<std::string> calls;   // "Class.Operation"
};

struct FacadeContent {
    int initRam = 0;                  // MB; the SDK starts only above this
    double adRequestCooldown = 5.0;   // s of scaled game time between reconnection restarts
    std::string subChannel = "release";
    bool showGdprConsentDialog = true;
    std::vector<InitEntry> onInitialized;
};

struct AdsContent {
    NetworkContent network;
    FacadeContent facade;
    std::array<UnitContent, kSlotCount> units;  // indexed by Slot

    const UnitContent& Unit(Slot s) const { return units[static_cast<std::size_t>(s)]; }
    UnitContent& Unit(Slot s) { return units[static_cast<std::size_t>(s)]; }
};

// Throws ContentError naming the file and the field on any problem (syntax, a missing or
// misspelt field, a wrong type, a value out of range, two slots with one ad unit id).
AdsContent LoadAdsContent(const std::filesystem::path& file);
AdsContent ParseAdsContent(const std::string& text, const std::string& fileName);

}  // namespace tg::adsdk
