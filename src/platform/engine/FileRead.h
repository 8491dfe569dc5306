// Reading a whole file that came from outside (a player's settings, content, a script) with a
// ceiling that fits its kind: a device, a FIFO or a huge file must give a clear error, not a hang
// or an out-of-memory kill.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tg {

namespace file_limits {
inline constexpr std::size_t kSmallConfig = 1u << 20;  // config.json, ads.json, server values: 1 MiB
inline constexpr std::size_t kKeyBindings = 64u << 10;  // controls.ini: 64 KiB
inline constexpr std::size_t kContent = 16u << 20;      // each content JSON: 16 MiB
inline constexpr std::size_t kScript = 8u << 20;        // a scenario script: 8 MiB
}  // namespace file_limits

// "64 KiB", "1 MiB": how a limit is shown.
std::string SizeText(std::size_t bytes);

// The whole file when it is a regular file of at most `maxBytes`; otherwise nullopt and, in `why`,
// a short reason without the path ("is not a regular file", "is larger than 1 MiB", "No such file
// or directory"). Never blocks on a FIFO or a device.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* why);

}  // namespace tg
