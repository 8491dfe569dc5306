/*
 * Checks the pixel buffer, drops its alpha, puts the rows in top-down order and hands the result
 * to stb_image_write.
 */
#include "frontend/desktop/Screenshot.h"

#include <fmt/format.h>
#include <stb_image_write.h>

namespace tg::desktop {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<unsigned char>& rgba,
              bool bottomUp, std::string* error) {
    // Widening to size_t before multiplying keeps a large picture from overflowing int. A buffer
    // larger than needed is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    // A directory error is not reported here; if the folder is missing, the write below fails and
    // gives the reason.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Opaque RGB: the window's alpha channel means nothing to a viewer.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // PNG rows run from the top, so for a bottom-up picture 600 high, output row 0 reads
        // source row 599.
        const int src = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const size_t s = (static_cast<size_t>(src) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            const size_t d = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            rgb[d] = rgba[s];
            rgb[d + 1] = rgba[s + 1];
            rgb[d + 2] = rgba[s + 2];
        }
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3)) {
        if (error) *error = fmt::format("cannot write {}", file.string());
        return false;
    }
    return true;
}

}  // namespace tg::desktop
