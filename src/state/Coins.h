// Sums of stored coins and counts, held inside int: a store edited up to the limits must never
// wrap a balance into the negative (and a signed overflow is undefined).
#pragma once
#include <limits>

namespace tg::state {

constexpr int CappedAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace tg::state
