// The seeded random source: one per process, seeded by the runner (headless runs are repeatable).
#pragma once
#include <cstdint>

namespace tg::Random {
void Seed(uint64_t seed);
// Where the source stands: its seed and the draws since (a recording starts from here).
struct Position {
    uint64_t seed = 1;
    uint64_t draws = 0;
};
Position Where();
void Restore(const Position& position);
// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Uniform float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// Uniform in [0, 1].
float Value();
}  // namespace tg::Random
