/*
 * Draws its numbers from one process-wide generator, seeded with 1 until Seed is called, so the
 * same seed and the same order of calls repeat the same draws.
 */
#include "platform/engine/Random.h"

#include <random>

namespace tg::Random {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 g(1);
    return g;
}
}  // namespace

void Seed(uint64_t seed) { Gen().seed(seed); }

int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Own mapping rather than std::uniform_int_distribution, whose output differs between libraries.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Values past the last full multiple of span are redrawn, since r % span would otherwise
    // favour small results.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Gen()(); while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Value() { return static_cast<float>(static_cast<double>(Gen()() >> 11) / static_cast<double>((1ull << 53) - 1)); }

float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace tg::Random
