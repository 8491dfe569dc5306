/*
 * Gathers the ad credentials in layers: the placeholders from AdCredentials, then the "ads"
 * section of the JSON file, then the environment. Each layer overwrites just the values it
 * supplies and records itself as their source, so the order of these steps sets the precedence.
 * ConfigFilePath picks the file, ParseAdCredentials reads it and ApplyEnv adds the environment. A
 * malformed file throws before the environment is looked at, even when the variables would have
 * supplied every value.
 */
#include "platform/adsdk/Config.h"

#include <cstdlib>
#include <system_error>

#include "platform/adsdk/JsonFields.h"

namespace tg::adsdk {
namespace {

std::string_view SourceName(ValueSource s) {
    switch (s) {
        case ValueSource::Default: return "offline default";
        case ValueSource::File: return "configuration file";
        case ValueSource::Environment: return "environment";
    }
    return "?";
}

// An unset or empty variable leaves both the value and its source alone, so TAXIGAME_AD_CHANNEL=""
// keeps the channel from the file.
void ApplyEnv(const EnvLookup& env, const char* name, std::string& value, ValueSource& source) {
    if (auto v = env(name); v && !v->empty()) {
        value = *v;
        source = ValueSource::Environment;
    }
}

}  // namespace

std::string AdCredentials::Describe() const {
    return fmt::format("ad credentials: appId from {}, appKey from {}, channel from {}{}", SourceName(appIdSource),
                       SourceName(appKeySource), SourceName(channelSource),
                       file.empty() ? std::string() : fmt::format(" (config file {})", file.string()));
}

EnvLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        if (!v || !*v) return std::nullopt;
        return std::string(v);
    };
}

std::filesystem::path ConfigFilePath(const EnvLookup& env) {
    // Relative values of XDG_CONFIG_HOME are ignored, as the XDG base directory rules say.
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "taxigame" / "config.json";
    if (auto home = env("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".config" / "taxigame" / "config.json";
    return {};
}

// Reading goes straight into `c`: if appId is good and appKey is a number, the throw leaves `c`
// with the new appId.
void ParseAdCredentials(const std::string& text, const std::string& name, AdCredentials& c) {
    try {
        const nlohmann::json root = detail::ParseJsonText(text, name);
        detail::Fields top(root, name, "");
        // Other sections belong to other parts of the game; only "ads" is read here.
        if (const auto* ads = top.Find("ads")) {
            detail::Fields f(*ads, name, "ads");
            auto read = [&](const char* key, std::string& value, ValueSource& source) {
                // Skipping an absent key keeps the earlier value and its source; String without a
                // default would throw for it.
                if (!f.Has(key)) return;
                value = f.String(key, std::nullopt, /*allowEmpty=*/false);
                source = ValueSource::File;
            };
            read("appId", c.appId, c.appIdSource);
            read("appKey", c.appKey, c.appKeySource);
            read("channel", c.channel, c.channelSource);
            // Must follow the three reads, since a key counts as known once it has been read.
            f.RejectUnknown();
        }
    } catch (const detail::FieldError& e) {
        throw ConfigError(e.what());
    }
}

AdCredentials LoadAdCredentials(const EnvLookup& env) { return LoadAdCredentials(ConfigFilePath(env), env); }

AdCredentials LoadAdCredentials(const std::filesystem::path& file, const EnvLookup& env) {
    AdCredentials c;
    c.file = file;
    std::error_code ec;
    // A missing file is no error: the placeholders stay and the environment still applies.
    const bool present = !file.empty() && std::filesystem::exists(file, ec);
    if (present) {
        const std::string name = file.string();
        try {
            // A directory at this path exists too, so it is turned down here with its own message.
            if (!std::filesystem::is_regular_file(file, ec)) throw detail::FieldError(name + ": not a regular file");
            ParseAdCredentials(detail::ReadWholeFile(file), name, c);
        } catch (const detail::FieldError& e) {
            throw ConfigError(e.what());
        }
    }
    ApplyEnv(env, "TAXIGAME_AD_APP_ID", c.appId, c.appIdSource);
    ApplyEnv(env, "TAXIGAME_AD_APP_KEY", c.appKey, c.appKeySource);
    ApplyEnv(env, "TAXIGAME_AD_CHANNEL", c.channel, c.channelSource);
    return c;
}

}  // namespace tg::adsdk
