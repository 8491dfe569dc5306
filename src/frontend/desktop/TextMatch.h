// Case-insensitive matching of names (cue names, sprite names) against lower-case words.
#pragma once
#include <cctype>
#include <string_view>

namespace tg::desktop {

// True when `hay` contains `needle`, ignoring the case of `hay` (`needle` is lower case).
inline bool ContainsWord(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        bool same = true;
        for (size_t j = 0; j < needle.size() && same; ++j)
            same = std::tolower(static_cast<unsigned char>(hay[i + j])) == needle[j];
        if (same) return true;
    }
    return false;
}

}  // namespace tg::desktop
