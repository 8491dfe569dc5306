/*
 * Chooses the per-user folders for data, configuration and state. For data, the command line wins
 * over TAXIGAME_DATA_DIR, which wins over the XDG location; the first two are used as given, with
 * no subfolder added. Only DataDir creates its folder, and an empty path means that no location
 * was found.
 */
#include "platform/engine/Paths.h"

#include "platform/engine/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace tg {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return fs::path(v);
}

fs::path Home() {
    if (auto h = Env("HOME")) return *h;
    // Without HOME, the user database can still name the home directory.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// The XDG rule: an unset, empty or relative variable means its default under the home directory.
fs::path Xdg(const char* var, const char* homeRelative) {
    if (auto v = Env(var); v && v->is_absolute()) return *v / "taxigame";
    fs::path home = Home();
    // Joining onto an empty home would give a path relative to the working directory.
    return home.empty() ? fs::path{} : home / homeRelative / "taxigame";
}

}  // namespace

fs::path DataDir(const std::optional<std::string>& cliOverride) {
    fs::path dir;
    if (cliOverride && !cliOverride->empty()) {
        dir = *cliOverride;
    } else if (auto env = Env("TAXIGAME_DATA_DIR")) {
        dir = *env;
    } else {
        dir = Xdg("XDG_DATA_HOME", ".local/share");
    }
    if (dir.empty()) {
        log::Warn("no data directory: neither HOME nor XDG_DATA_HOME is set");
        return dir;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The path is returned even when creation fails, so callers can't take a non-empty result as
    // proof that the folder exists.
    if (ec) log::Warn("cannot create the data directory {}: {}", dir.string(), ec.message());
    return dir;
}

fs::path ConfigDir() { return Xdg("XDG_CONFIG_HOME", ".config"); }
fs::path StateDir() { return Xdg("XDG_STATE_HOME", ".local/state"); }

}  // namespace tg
