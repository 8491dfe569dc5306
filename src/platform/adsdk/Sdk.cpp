#include "platform/adsdk/Sdk.h"

#include <memory>

namespace tg::adsdk {
namespace {
std::unique_ptr<SimulatedAdNetwork>& Instance() {
    static std::unique_ptr<SimulatedAdNetwork> network;
    return network;
}
}  // namespace

SimulatedAdNetwork& Network() {
    auto& n = Instance();
    if (!n) n = std::make_unique<SimulatedAdNetwork>();
    return *n;
}

IAdSdk& Sdk() { return Network(); }

void ResetNetwork(AdsContent content) {
    auto& n = Instance();
    n.reset();  // the old one goes first: nothing of it may outlive the reset
    n = std::make_unique<SimulatedAdNetwork>(std::move(content));
}

}  // namespace tg::adsdk
