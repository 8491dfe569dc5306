// content/ads.json and the credentials configuration: the shipped file, and clear errors for
// malformed ones that name the file and the field (and never echo a credential).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include <sys/stat.h>

#include "platform/adsdk/AdsContent.h"
#include "platform/adsdk/Config.h"

namespace tg::adsdk {
namespace {

namespace fs = std::filesystem;

// Feeds the two loaders with the shipped ads.json, JSON texts built in memory and throwaway files
// in a temporary directory. Content cases start from WithUnits, which wraps one banner object in
// an otherwise valid file, so a single wrong field is what the parser has to report. Credential
// cases use ConfigTest: its env map stands in for the process environment, and its dir receives
// the config.json that LoadAdCredentials finds through XDG_CONFIG_HOME. Both rejection tables
// search the exception text for a fragment, so rewording a loader's message means updating the
// tables too.
const fs::path kShipped = fs::path(TG_SOURCE_CONTENT_DIR) / "ads.json";

TEST(AdsContent, ShippedFileHoldsWhatTheGameReliesOn) {
    const AdsContent c = LoadAdsContent(kShipped);
    std::set<std::string> ids;
    for (Slot s : kAllSlots) {
        SCOPED_TRACE(SlotName(s));
        EXPECT_LT(c.Unit(s).ramCheck, 4096) << "every memory threshold is below 4096 MB";
        EXPECT_TRUE(c.Unit(s).fill) << "every format fills by default";
        ids.insert(c.Unit(s).adUnitId);
    }
    // The set collapses repeats, so two slots sharing an ad unit id would leave five entries
    // instead of six.
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_LT(c.facade.initRam, 4096);
    EXPECT_DOUBLE_EQ(c.network.loadLatency, 0.5);
    EXPECT_DOUBLE_EQ(c.network.fullscreenDuration, 5.0);
    EXPECT_EQ(c.network.viewer, Viewer::Earn);
    EXPECT_NE(c.Unit(Slot::Banner1).position, Anchor::BottomCentre) << "the menus show both banners at once";
    // Each placement is requested exactly once by the post-initialisation list.
    std::map<std::string, int> requests;
    double total = 0;
    // Summing the delays treats each one as a wait after the entry before it, not as an offset
    // from initialisation.
    for (const auto& e : c.facade.onInitialized) {
        total += e.delay;
        for (const auto& call : e.calls) ++requests[call];
    }
    // operator[] creates a zero count for a name that was not seen, so a missing request fails
    // here just as a doubled one does.
    for (const char* call : {"Mediation_Banner_AdManager.Request_Mediation_BannerAd",
                             "Mediation_Banner_AdManager1.Request_Mediation_BannerAd",
                             "Mediation_Rect_AdManager.Request_Mediation_RectAd", "Mediation_Rect_AdManager.loadRectAd",
                             "Mediation_Interstitial_AdManager.Request_Mediation_InterstitialAd",
                             "Mediation_AppOpen_AdManager.Request_Mediation_AppOpenAd",
                             "Mediation_Rewarded_AdManager.Request_Mediation_RewardedAd"})
        EXPECT_EQ(requests[call], 1) << call;
    // Start-up wait 0.5 s + initialisation + the list + one load: well within 3 s.
    EXPECT_LT(0.5 + c.network.initLatency + total + c.network.loadLatency, 2.5);
}

// Builds a whole ads.json text with the caller's banner object first and five fixed, valid units
// after it. extraTop is pasted straight in front of "units", so a non-empty one has to end with a
// comma. Neither argument is checked, which lets a case break the text on purpose.
std::string WithUnits(const std::string& bannerBody, const std::string& extraTop = "") {
    std::string units = R"("banner": )" + bannerBody;
    // Doubled braces are fmt's escape for literal ones: "mrec" adds "mrec": {"adUnitId":
    // "id-mrec", "ramCheck": 0}. The predictable ids let the duplicate case below clash on purpose
    // by giving the banner "id-rewarded".
    for (const char* s : {"banner1", "mrec", "interstitial", "appopen", "rewarded"})
        units += fmt::format(R"(, "{}": {{"adUnitId": "id-{}", "ramCheck": 0}})", s, s);
    return "{" + extraTop + R"("units": {)" + units + "}}";
}

TEST(AdsContent, MalformedFilesNameTheFileAndTheField) {
    const std::string ok = R"({"adUnitId": "x", "ramCheck": 10})";
    // Proves the template parses before anything is broken in it. Otherwise the cases below could
    // be rejected for a reason unrelated to their field.
    ASSERT_NO_THROW(ParseAdsContent(WithUnits(ok), "ads.json"));
    struct Case {
        std::string text;
        std::string mentions;
    };
    // Each text has one defect, and its fragment says where it must be reported. In the first, the
    // second line is two spaces, "units":, a space and {, which fill columns 1 to 12, so the stray
    // comma is at column 13. A duplicate id is reported on the later unit, rewarded, not on the
    // banner. 1e999 does not fit a double and fails as JSON, while 1e39 fits a double but not a
    // float, so the range check has to catch it.
    const Case cases[] = {
        {"{\n  \"units\": {,\n}", "line 2, column 13"},
        {"[]", "(top level): expected an object"},
        {"{}", "units: missing"},
        {WithUnits(R"({"ramCheck": 10})"), "units.banner.adUnitId: missing"},
        {WithUnits(R"({"adUnitId": "", "ramCheck": 10})"), "units.banner.adUnitId: expected a non-empty string"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": "lots"})"), "units.banner.ramCheck: expected a whole number"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": -1})"), "units.banner.ramCheck"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": 1, "fill": "yes"})"), "units.banner.fill: expected true or false"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": 1, "fil": true})"), "units.banner.fil: unknown field"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": 1, "position": "middle"})"), "units.banner.position"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": 1, "position": 9})"), "units.banner.position"},
        {WithUnits(R"({"adUnitId": "id-rewarded", "ramCheck": 1})"), "units.rewarded.adUnitId: the same ad unit id"},
        {WithUnits(ok, R"("network": {"loadLatency": -0.5}, )"), "network.loadLatency"},
        {WithUnits(ok, R"("network": {"viewer": "sleep"}, )"), "network.viewer"},
        {WithUnits(ok, R"("facade": {"onInitialized": [{"delay": 1, "calls": ["NoDot"]}]}, )"),
         "facade.onInitialized[0].calls[0]"},
        {WithUnits(ok, R"("facade": {"onInitialized": [{"calls": []}]}, )"), "facade.onInitialized[0].delay: missing"},
        // Numbers past a double's range, and values far past what the kind allows.
        {WithUnits(ok, R"("network": {"initLatency": 1e999}, )"), "not valid JSON (a number is too large"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": 1, "revenue": 1e39})"), "units.banner.revenue: expected a number from 0 to 1000"},
        {WithUnits(ok, R"("network": {"fullscreenDuration": 1e30}, )"), "network.fullscreenDuration: expected a number from 0 to 3600"},
        {WithUnits(ok, R"("facade": {"onInitialized": [{"delay": 1e39, "calls": []}]}, )"), "facade.onInitialized[0].delay"},
        {WithUnits(R"({"adUnitId": "x", "ramCheck": 1024000})"), "units.banner.ramCheck: expected a whole number from 0 to 65536"},
        {WithUnits(ok, R"("facade": {"initRam": 1024000}, )"), "facade.initRam"},
    };
    // ADD_FAILURE does not stop the test, so one accepted text still lets the remaining cases run.
    // An exception of another type is not caught here and fails the test.
    for (const auto& c : cases) {
        try {
            ParseAdsContent(c.text, "content/ads.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            const std::string msg = e.what();
            // rfind with position 0 can match only at the start, so this is a "begins with" check
            // on the file name.
            EXPECT_EQ(msg.rfind("content/ads.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        }
    }
    try {
        // A file that cannot be opened must raise the same ContentError as a malformed one, so
        // callers need a single handler.
        LoadAdsContent("/nonexistent/ads.json");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/ads.json: cannot be read"), std::string::npos);
    }
}

// Gives each test its own directory and an empty environment. Nothing links the two by default: a
// test has to put dir into XDG_CONFIG_HOME before the lookup can find what Write stored.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes running at the same time out of each other's
        // directories.
        dir = fs::temp_directory_path() / fmt::format("tg_config_{}", std::random_device{}());
        // Write opens the file with ofstream, which does not create missing directories, so the
        // subdirectory must exist first.
        fs::create_directories(dir / "taxigame");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces any earlier config.json. The temporary stream is closed at the end of its
    // statement, so the text is in the file before the path is returned.
    fs::path Write(const std::string& text) {
        const fs::path p = dir / "taxigame" / "config.json";
        std::ofstream(p) << text;
        return p;
    }
    // The lookup captures this and reads env when it is called, so later edits to the map are
    // seen, and it must not outlive the fixture. An absent key gives nullopt, while a key set to
    // an empty string gives that string; telling the two apart is left to the code under test.
    EnvLookup Env() const {
        return [this](const std::string& k) -> std::optional<std::string> {
            auto it = env.find(k);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
    }
    fs::path dir;
    std::map<std::string, std::string> env;
};

TEST_F(ConfigTest, LocationFollowsTheBaseDirectoryRules) {
    env = {{"HOME", "/home/p"}};
    EXPECT_EQ(ConfigFilePath(Env()), fs::path("/home/p/.config/taxigame/config.json"));
    env["XDG_CONFIG_HOME"] = "relative/dir";  // ignored: not absolute
    EXPECT_EQ(ConfigFilePath(Env()), fs::path("/home/p/.config/taxigame/config.json"));
    env["XDG_CONFIG_HOME"] = "/xdg";
    EXPECT_EQ(ConfigFilePath(Env()), fs::path("/xdg/taxigame/config.json"));
    env.clear();
    // With neither variable set there is no base directory, and the result is an empty path, not a
    // relative one.
    EXPECT_TRUE(ConfigFilePath(Env()).empty());
}

TEST_F(ConfigTest, FileThenEnvironmentThenOfflineDefaults) {
    env["XDG_CONFIG_HOME"] = dir.string();
    // A missing file is not an error: the call returns and the key falls back to the offline
    // default.
    AdCredentials c = LoadAdCredentials(Env());  // no file yet
    EXPECT_EQ(c.appKey, kOfflineAppKey);
    EXPECT_EQ(c.appKeySource, ValueSource::Default);

    // The "window" section belongs to other readers of the same file and must be tolerated,
    // whereas an unknown name inside "ads" is an error.
    Write(R"({"window": {"fullscreen": true}, "ads": {"appId": "file-id", "appKey": "file-secret"}})");
    env["TAXIGAME_AD_APP_KEY"] = "env-secret";
    env["TAXIGAME_AD_CHANNEL"] = "";  // empty counts as unset
    c = LoadAdCredentials(Env());
    // Each field is resolved separately: appId has only the file, appKey is in both places and the
    // environment wins, and channel has neither and takes the default.
    EXPECT_EQ(c.appId, "file-id");
    EXPECT_EQ(c.appKey, "env-secret");
    EXPECT_EQ(c.appKeySource, ValueSource::Environment);
    EXPECT_EQ(c.channel, kOfflineChannel);
    const std::string d = c.Describe();
    // Both the file's and the environment's key contain "secret", so one search shows that neither
    // the winning nor the overridden value is printed.
    EXPECT_EQ(d.find("secret"), std::string::npos) << d;
    EXPECT_EQ(d.find("file-id"), std::string::npos) << d;
    EXPECT_NE(d.find("appKey from environment"), std::string::npos) << d;
}

TEST_F(ConfigTest, MalformedConfigurationNamesFileAndFieldButNoValue) {
    env["XDG_CONFIG_HOME"] = dir.string();
    struct Case {
        std::string text;
        std::string mentions;
    };
    // The rejected values contain s3cr3t or 12345, which the loop then looks for in the message.
    // The first case matters most, since a JSON parser's own error text may quote the input it
    // stopped at. "appkey" shows that field names are case-sensitive.
    const Case cases[] = {
        {R"({"ads": {"appKey": s3cr3t-key}})", "not valid JSON (syntax error at line 1"},
        {R"({"ads": {"appKey": 12345}})", "ads.appKey: expected a non-empty string"},
        {R"({"ads": {"appKey": ""}})", "ads.appKey: expected a non-empty string"},
        {R"({"ads": {"appkey": "s3cr3t-key"}})", "ads.appkey: unknown field"},
        {R"({"ads": ["s3cr3t-key"]})", "ads: expected an object"},
        {R"(["s3cr3t-key"])", "(top level): expected an object"},
        // Overflow in a section this reader never looks at still stops the whole file.
        {R"({"ads": {"appId": "x"}, "other": 1e999})", "not valid JSON (a number is too large"},
        {R"({"ads": {"appKey": "s3cr3t-key", "n": -1e400}})", "not valid JSON (a number is too large"},
    };
    for (const auto& c : cases) {
        const fs::path file = Write(c.text);
        try {
            LoadAdCredentials(Env());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ConfigError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(file.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
            EXPECT_EQ(msg.find("s3cr3t"), std::string::npos) << msg;
            EXPECT_EQ(msg.find("12345"), std::string::npos) << msg;
        }
    }
}

TEST_F(ConfigTest, OnlyASmallRegularFileIsRead) {
    const fs::path file = dir / "taxigame" / "config.json";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // opening it blocking would wait for a writer for good
    // This overload takes the path directly, so no base directory has to be set in env.
    EXPECT_THROW(LoadAdCredentials(file, Env()), ConfigError);
    // The FIFO has to go before Write: opening it for output would block until a reader appeared.
    fs::remove(file);
    // 2u << 20 is 2,097,152 bytes, twice the limit, inside well-formed JSON, so size is the only
    // ground for refusal.
    Write(R"({"ads": {"appId": ")" + std::string(2u << 20, 'x') + R"("}})");
    try {
        LoadAdCredentials(file, Env());
        ADD_FAILURE() << "a 2 MiB file was read";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 1 MiB"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tg::adsdk
