// Recordings of runs (taxigame-sim replay, taxigame --replay).
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/replay/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)tg::replay::Decode(std::span<const uint8_t>(data, size));
    return 0;
}
