// config.json: the player's ad credentials (and sections the game does not read).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/adsdk/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tg::adsdk::AdCredentials c;
    try {
        tg::adsdk::ParseAdCredentials(std::string(reinterpret_cast<const char*>(data), size), "config.json", c);
    } catch (const tg::adsdk::ConfigError&) {
    }
    return 0;
}
