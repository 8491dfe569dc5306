// Scenario scripts: lines, tokens, quoting and values as the runner splits them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/headless/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)tg::sim::ScanScript(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
