/*
 * Draws all numbers from one process-wide 64-bit Mersenne Twister and counts the draws, so a
 * position is just a seed and a count that Restore replays.
 */
#include "platform/engine/Random.h"

#include <random>

namespace tg::Random {
namespace {
struct Source {
    std::mt19937_64 gen{1};
    uint64_t seed = 1;
    uint64_t draws = 0;  // since the last seeding
};
Source& Src() {
    static Source s;
    return s;
}
uint64_t Next() {
    Source& s = Src();
    ++s.draws;
    return s.gen();
}
}  // namespace

void Seed(uint64_t seed) {
    Source& s = Src();
    s.gen.seed(seed);
    s.seed = seed;
    s.draws = 0;
}

Position Where() { return {Src().seed, Src().draws}; }

void Restore(const Position& p) {
    Seed(p.seed);
    Src().gen.discard(p.draws);
    // discard bypasses Next, so the count that Seed zeroed is set by hand.
    Src().draws = p.draws;
}

int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Own mapping rather than std::uniform_int_distribution, whose output differs between libraries.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Largest multiple of span that fits; draws from it upwards are repeated, since keeping them
    // would favour low remainders.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next(); while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

// The top 53 bits fit a double exactly.
float Value() { return static_cast<float>(static_cast<double>(Next() >> 11) / static_cast<double>((1ull << 53) - 1)); }

float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace tg::Random
