// Where the game keeps its files, following the XDG base directories.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tg {

// The saved-game directory, created if missing (a failure is logged; the store reports it again
// when it cannot open there). Order: `cliOverride` (--data-dir), $TAXIGAME_DATA_DIR,
// $XDG_DATA_HOME/taxigame, ~/.local/share/taxigame. Empty only when no home can be found.
std::filesystem::path DataDir(const std::optional<std::string>& cliOverride);
// $XDG_CONFIG_HOME/taxigame, else ~/.config/taxigame. Not created.
std::filesystem::path ConfigDir();
// $XDG_STATE_HOME/taxigame (logs), else ~/.local/state/taxigame. Not created.
std::filesystem::path StateDir();

}  // namespace tg
