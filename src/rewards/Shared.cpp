#include "rewards/Shared.h"

#include "ads/Mediation_AdsManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

#include <cmath>

namespace tg::rewards {

bool Online() { return Device::internetReachability() != NetworkReachability::NotReachable; }

std::string RoundHalfEven(float value) {
    // llrint rounds in the default mode, to nearest with halves to even; the game never changes it.
    return std::to_string(std::llrint(static_cast<double>(value)));
}

int StoredIndexLookup(const std::vector<int>& table, int index, std::string_view key, std::string_view table_name) {
    if (index >= 0 && static_cast<size_t>(index) < table.size()) return table[static_cast<size_t>(index)];
    log::Warn("stored \"{}\" = {} is outside {} ({} entries): counting 0 coins", key, index, table_name, table.size());
    return 0;
}

}  // namespace tg::rewards
