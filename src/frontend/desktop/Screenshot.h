// Screenshots: RGBA pixels to a PNG file (stb_image_write), and a quick look at what a picture
// holds, for the smoke test.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tg::desktop {

// `rgba` holds width x height pixels, 4 bytes each; `bottomUp` for GL's row order. Parent
// directories are created. False with the reason on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<unsigned char>& rgba,
              bool bottomUp, std::string* error);

}  // namespace tg::desktop
