// The ad account's credentials and distribution channel, from the user's configuration:
// $XDG_CONFIG_HOME/taxigame/config.json (else ~/.config/taxigame/config.json), section "ads":
//   { "ads": { "appId": "...", "appKey": "...", "channel": "..." } }
// then the environment (TAXIGAME_AD_APP_ID, TAXIGAME_AD_APP_KEY, TAXIGAME_AD_CHANNEL), which wins.
// Missing values fall back to the offline stand-in's placeholders. The values are never logged,
// written or shown; Describe() tells only where each one came from.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace tg::adsdk {

// A malformed configuration file; the message names the file and the field, never a value.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Placeholders the offline network accepts; a real account's values come from configuration.
inline constexpr const char* kOfflineAppId = "taxigame-offline";
inline constexpr const char* kOfflineAppKey = "offline-stand-in";
inline constexpr const char* kOfflineChannel = "local";

enum class ValueSource { Default, File, Environment };

struct AdCredentials {
    std::string appId = kOfflineAppId;
    std::string appKey = kOfflineAppKey;
    std::string channel = kOfflineChannel;
    ValueSource appIdSource = ValueSource::Default;
    ValueSource appKeySource = ValueSource::Default;
    ValueSource channelSource = ValueSource::Default;
    std::filesystem::path file;  // the file looked at; empty when no location could be found
    std::string Describe() const;
};

// Looks a variable up; empty or unset reads as nothing.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
EnvLookup ProcessEnvironment();

// $XDG_CONFIG_HOME/taxigame/config.json when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/taxigame/config.json; empty when neither is set.
std::filesystem::path ConfigFilePath(const EnvLookup& env);

// Throws ConfigError for a file that exists but cannot be read or is malformed.
AdCredentials LoadAdCredentials(const EnvLookup& env = ProcessEnvironment());
AdCredentials LoadAdCredentials(const std::filesystem::path& file, const EnvLookup& env);
// The "ads" section of a config file's text into `c` (`name` is what messages call the file).
// Throws ConfigError when malformed.
void ParseAdCredentials(const std::string& text, const std::string& name, AdCredentials& c);

}  // namespace tg::adsdk
