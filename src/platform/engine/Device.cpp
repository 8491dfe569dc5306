/*
 * Keeps the device facts in one process-wide DeviceState that the Device functions read or change,
 * and converts reachability values to and from their short names.
 */
#include "platform/engine/Device.h"

#include "platform/engine/Log.h"

#include <array>

namespace tg {
namespace {
// Indexed by the enum's value, so the order must follow NetworkReachability.
constexpr std::array<std::string_view, 3> kReachabilityNames{"none", "carrier", "lan"};
}

std::string_view ToText(NetworkReachability r) {
    const auto i = static_cast<std::size_t>(r);
    return i < kReachabilityNames.size() ? kReachabilityNames[i] : "unknown";
}

std::optional<NetworkReachability> ParseReachability(std::string_view name) {
    for (std::size_t i = 0; i < kReachabilityNames.size(); ++i)
        if (name == kReachabilityNames[i]) return static_cast<NetworkReachability>(i);
    return std::nullopt;
}

}  // namespace tg

namespace tg::Device {

DeviceState& State() {
    static DeviceState s;
    return s;
}

void Reset() { State() = DeviceState{}; }

float GetAxis(std::string_view name) {
    auto& axes = State().axes;
    // An axis nobody has set reads 0, and the lookup adds no entry.
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}

void Vibrate() { ++State().vibrations; }

bool OpenURL(const std::string& url) {
    bool ok = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    // The cast keeps bytes from 0x80 up from counting as negative, and so as control characters,
    // where char is signed.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ') ok = false;
    if (!ok) {
        log::Warn("refusing to open a URL that is not plain http or https");
        return false;
    }
    State().openedUrls.push_back(url);
    if (State().urlOpener) State().urlOpener(url);
    return true;
}

void Quit() { State().quitRequested = true; }

}  // namespace tg::Device
