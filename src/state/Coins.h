// Sums of stored coins and counts, held inside int: a store edited up to the limits must never
// wrap a balance into the negative (and a signed overflow is undefined). Every coin and counter
// sum of the game goes through these.
#pragma once
#include <algorithm>
#include <limits>

namespace tg::state {

constexpr int Saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr int CappedAdd(int a, int b) { return Saturate(static_cast<long long>(a) + b); }
constexpr int CappedSub(int a, int b) { return Saturate(static_cast<long long>(a) - b); }
constexpr int CappedMul(int a, int b) { return Saturate(static_cast<long long>(a) * b); }

// One more of a counter, stopping at the top.
constexpr void CappedIncrement(int& counter) { counter = CappedAdd(counter, 1); }

}  // namespace tg::state
