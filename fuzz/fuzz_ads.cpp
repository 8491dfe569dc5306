// content/ads.json: the simulated ad network's settings and the ad units.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/adsdk/AdsContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)tg::adsdk::ParseAdsContent(std::string(reinterpret_cast<const char*>(data), size), "ads.json");
    } catch (const tg::adsdk::ContentError&) {
    }
    return 0;
}
