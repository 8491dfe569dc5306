// Where a byte offset sits in a text, for error messages about files.
#pragma once
#include <cstddef>
#include <string>
#include <utility>

namespace tg {

// 1-based line and column of `byte` (a parser's error offset, one past the bad byte).
inline std::pair<std::size_t, std::size_t> LineColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

}  // namespace tg
