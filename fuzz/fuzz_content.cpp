// The content loader: city.json, levels.json (against the shipped city) and cars.json.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scenes/Content.h"

using namespace tg::content;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto shipped = LoadContent(ContentDir());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ParseCity(text);
    (void)ParseLevels(text, shipped.ok() ? &shipped.value->city : nullptr);
    (void)ParseCars(text);
    return 0;
}
