// controls.ini: the player's key bindings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/desktop/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Passing a list lets the parser report problems as well; the messages are dropped, since a
    // crash is what counts.
    std::vector<std::string> problems;
    (void)tg::desktop::KeyBindings::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &problems);
    return 0;
}
