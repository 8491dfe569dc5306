// The analytics manager: start-up, the remote switch and each fetch outcome, the event operations
// and their offline rules, device settings by memory, the screen loggers.
#include "AdsWorld.h"
#include "ads/ScreenViewLoggers.h"
#include "state/Keys.h"

namespace tg::ads::testing {
namespace {

using analytics::FetchOutcome;

// Gives these tests their own suite name. The base SetUp clears the log, preferences and services
// before each test, so counts start from zero. It creates no managers: a test prepares its
// preferences and service state first, then calls Boot.
class AnalyticsManagerTest : public AdsWorld {};

// Both preferences start at 1 so that reading 0 proves start-up wrote them, and the -1 default
// tells a stored 0 from a missing key.
TEST_F(AnalyticsManagerTest, StartUpEnablesCollectionFetchesAndActivatesTheRemoteSwitch) {
    Prefs::SetInt(keys::ChangeUnqValue, 1);
    Prefs::SetInt(keys::ThisIsPopup, 1);
    analytics::LocalService().SetServerValue("AllAds", false);
    Boot();
    EXPECT_EQ(Prefs::GetInt(keys::ChangeUnqValue, -1), 0);
    EXPECT_EQ(Prefs::GetInt(keys::ThisIsPopup, -1), 0);
    EXPECT_EQ(Prefs::GetInt(keys::ShowiEvent, -1), 0);
    Advance(0.2);
    EXPECT_TRUE(analytics::LocalService().CollectionEnabled());
    const char* lines[] = {"Enabling data collection.", "RemoteConfig configured and ready!", "Fetching data...",
                           "Fetch completed successfully!", "Remote data loaded and ready (last fetch time "};
    // Position of the previous match. It starts at 0 and equality passes, so the first text may
    // sit in the very first log line.
    size_t last = 0;
    for (const char* line : lines) {  // in this order
        // The search ends at the first line holding the text, or at the log's size when there is
        // none, which the assertion below catches.
        size_t at = 0;
        for (; at < log::Lines().size(); ++at)
            if (log::Lines()[at].text.find(line) != std::string::npos) break;
        ASSERT_LT(at, log::Lines().size()) << line;
        EXPECT_GE(at, last) << line;
        last = at;
    }
    // Read at every access, never cached: the activated value says false.
    EXPECT_FALSE(Analytics().AllAds());
}

// One way a fetch can end, with two expected texts: taskLine tells how the task finished,
// statusLine what the service reports afterwards. They vary separately, as the Pending case shows:
// the task completes while the status is still pending.
struct FetchCase {
    FetchOutcome outcome;
    const char* taskLine;
    const char* statusLine;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class FetchOutcomeTest : public AnalyticsManagerTest, public ::testing::WithParamInterface<FetchCase> {};

// The server holds false and the default is true, so a true AllAds at the end shows that the
// fetched value was not activated.
TEST_P(FetchOutcomeTest, OnlyWritesItsLinesAndKeepsTheDefault) {
    analytics::LocalService().SetServerValue("AllAds", false);
    analytics::LocalService().SetFetchOutcome(GetParam().outcome);
    Boot();
    Advance(0.5);
    EXPECT_TRUE(Logged(GetParam().taskLine));
    EXPECT_TRUE(Logged(GetParam().statusLine));
    EXPECT_FALSE(Logged("Remote data loaded and ready"));
    EXPECT_TRUE(Analytics().AllAds());  // the in-app default
}

// The throttled case matches only the first characters of the time, which changes from run to run;
// the next test compares the whole line.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FetchOutcomeTest,
    ::testing::Values(FetchCase{FetchOutcome::Throttled, "Fetch encountered an error.", "Fetch throttled until 20"},
                      FetchCase{FetchOutcome::Error, "Fetch encountered an error.", "Fetch failed for unknown reason"},
                      FetchCase{FetchOutcome::Pending, "Fetch completed successfully!", "Latest Fetch call still pending."},
                      FetchCase{FetchOutcome::Cancelled, "Fetch canceled.", "Latest Fetch call still pending."}));

TEST_F(AnalyticsManagerTest, ThrottledLineNamesTheEndOfTheThrottlingPeriod) {
    analytics::LocalService().SetFetchOutcome(FetchOutcome::Throttled);
    Boot();
    Advance(0.5);
    const auto end = analytics::LocalService().GetFetchInfo().throttledEndTime;
    EXPECT_TRUE(Logged("Fetch throttled until " + analytics::FormatTime(end)));
}

// The drop count of exactly 1 shows two things: LogEvent does not check the dependency status
// itself, and start-up handed on no event before it.
TEST_F(AnalyticsManagerTest, MissingDependenciesStartNothingButEventsAreStillHandedOn) {
    analytics::LocalService().SetDependencyStatus(analytics::DependencyStatus::UnavailableMissing);
    Boot();
    Advance(0.5);
    EXPECT_TRUE(Logged("UnavailableMissing"));
    EXPECT_FALSE(Logged("Enabling data collection."));
    EXPECT_FALSE(Logged("Fetching data..."));
    Analytics().LogEvent("some_event");
    EXPECT_EQ(analytics::LocalService().DroppedEvents(), 1u);  // the service drops it, the call was made
}

// The flag can be set only after Boot, since the manager does not exist earlier. That is soon
// enough: Boot runs a single frame, and the start-up lines checked below are not yet written by
// then.
TEST_F(AnalyticsManagerTest, DebugLinesOnlyWithIsShowLogs) {
    Boot();
    Analytics().isShowLogs = false;
    Analytics().LogEvent("quiet_event");
    Analytics().FetchDataAsync();
    Advance(0.2);
    EXPECT_EQ(Events("quiet_event"), 1u);
    EXPECT_FALSE(Logged("Logging an Event: quiet_event"));
    EXPECT_FALSE(Logged("RemoteConfig configured and ready!"));
    EXPECT_FALSE(Logged("Fetching data..."));
}

// Two failing calls must leave two exception lines. The expected text has no space before "queue
// full" because the message is joined on directly.
TEST_F(AnalyticsManagerTest, ServiceFailuresNeverReachTheCaller) {
    Boot();
    analytics::LocalService().SetEventFailure("queue full");
    Analytics().LogEvent("lost_event");
    Analytics().offline_event("lost");
    EXPECT_EQ(LogCount("Exception Generatedqueue full"), 2u);
    EXPECT_TRUE(Logged("Logging an Event: lost_event"));
}

// The calls fall at about 0, 1 and 4 s. The second is inside the window and refused, the third is
// past it, so two events remain. The stored screen name is put in front, giving "menu_tap".
TEST_F(AnalyticsManagerTest, UniqueEventPassesOncePerThreeSecondWindow) {
    Prefs::SetString(keys::ScreenName, "menu_");
    Boot();
    Analytics().uneque_event("tap");
    Advance(1.0);
    Analytics().uneque_event("tap");
    Advance(3.0);
    Analytics().uneque_event("tap");
    EXPECT_EQ(Events("menu_tap"), 2u);
}

TEST_F(AnalyticsManagerTest, OfflineSkipsScreenViewsClicksAndOnlineEventsButNotLogEvent) {
    Boot();
    SetNetwork(NetworkReachability::NotReachable);
    GameObject* panel = world->CreateObject("ModePanel");
    // The panel is inactive while the logger is added and named, so that activating it is what
    // triggers the screen view, with _ScreenName already set.
    panel->SetActive(false);
    auto* logger = panel->AddComponent<AnalyticsScreenViewLogger>();
    logger->_ScreenName = "modeselection_screen";
    panel->SetActive(true);
    logger->LogEvent_Analytics("play");
    logger->LogEvent_ButtonClickWithScreenName("back");
    Analytics().online_event("splash");
    Analytics().LogEventforsplash("menu");
    Analytics().LogEvent("offline_ok");
    Analytics().uneque_event("tap");
    EXPECT_EQ(Events("screen_view"), 0u);
    EXPECT_EQ(Events("play_click"), 0u);
    EXPECT_EQ(Events("back_click"), 0u);
    EXPECT_EQ(Events("splash_Online_Visit"), 0u);
    EXPECT_EQ(Events("menu_Visit"), 1u);
    EXPECT_EQ(Events("menu_Online_Visit"), 0u);
    EXPECT_EQ(Events("offline_ok"), 1u);
    EXPECT_EQ(Events("tap"), 0u);
    EXPECT_EQ(Prefs::GetInt(keys::ChangeUnqValue), 1);  // the gate still closes offline

    SetNetwork(NetworkReachability::ReachableViaCarrierDataNetwork);
    // Switching the panel off and on triggers the screen view again. Exactly one is expected
    // because the offline activation recorded none.
    panel->SetActive(false);
    panel->SetActive(true);
    logger->LogEvent_ButtonClickWithScreenName("back");
    EXPECT_EQ(Events("screen_view", {{"screen_name", std::string("modeselection_screen")}}), 1u);
    const auto events = analytics::LocalService().Events();
    ASSERT_EQ(events.back().name, "back_click");
    // An assertion, not an expectation: the lines below index three parameters and must not run on
    // a shorter list.
    ASSERT_EQ(events.back().params.size(), 3u);
    EXPECT_EQ(events.back().params[0].name, "button_name");
    EXPECT_EQ(events.back().params[1].name, "screen_name");
    EXPECT_EQ(std::get<std::string>(events.back().params[1].value), "modeselection_screen");
    EXPECT_EQ(events.back().params[2].name, "context");
    EXPECT_EQ(std::get<std::string>(events.back().params[2].value), "Button Clicked");
    EXPECT_TRUE(Logged("Logging an Event: ModePanel"));
}

struct MemoryCase {
    int memory;
    int textureLimit;
    int shadows;  // 0 none, 1 hard only
};

class DeviceSettingsTest : public AnalyticsManagerTest, public ::testing::WithParamInterface<MemoryCase> {};

// The memory size is set before Boot because the settings are chosen during start-up.
TEST_P(DeviceSettingsTest, FollowInstalledMemory) {
    Device::State().systemMemoryMB = GetParam().memory;
    Boot();
    EXPECT_EQ(Device::State().textureQuality, GetParam().textureLimit);
    EXPECT_EQ(Device::State().shadowQuality, GetParam().shadows);
    EXPECT_FALSE(Device::State().multiTouch);
    EXPECT_TRUE(Device::State().screenAwake);
}

// The values sit on both sides of each limit: 2047 MB still gets texture limit 2 and 2048 gets 1,
// while 4096 has no shadows and 4097 has hard ones.
INSTANTIATE_TEST_SUITE_P(Memory, DeviceSettingsTest,
                         ::testing::Values(MemoryCase{1024, 2, 0}, MemoryCase{2047, 2, 0}, MemoryCase{2048, 1, 0},
                                           MemoryCase{4096, 1, 0}, MemoryCase{4097, 1, 1}));

TEST_F(AnalyticsManagerTest, GameplayScreenViewNamesTheStoredMode) {
    Boot();
    const std::pair<int, const char*> cases[] = {{1, "traingmodegameplay_screen"},
                                                 {2, "careermodegameplay_screen"},
                                                 {3, "timermodegameplay_screen"},
                                                 {0, nullptr}};
    // Events are cleared in each round, so every count belongs to one mode. Mode 0 has no screen
    // name and must log no view; its null pointer also has to be kept away from std::string.
    for (const auto& [mode, screen] : cases) {
        analytics::LocalService().ClearEvents();
        Prefs::SetInt(keys::Mode, mode);
        Prefs::SetInt(keys::FreeMode, 1);  // free mode reports the last mode chosen
        GameObject* ui = world->CreateObject("gamePlayUI");
        ui->SetActive(false);
        ui->AddComponent<LogScreenViewGamePlay>();
        ui->SetActive(true);
        if (screen)
            EXPECT_EQ(Events("screen_view", {{"screen_name", std::string(screen)}}), 1u) << mode;
        else
            EXPECT_EQ(Events("screen_view"), 0u) << mode;
    }
}

// Both values are set after the first manager exists, so only the copy's creation can clear
// DailyRewardCheck, while ADCOUNTER keeps its 5. The scene load then checks that the first manager
// survives and is still the only one.
TEST_F(AnalyticsManagerTest, ALaterCopyRemovesItselfAndTheFlagsLiveForTheRun) {
    Boot();
    All_AdsManager* first = All_AdsManager::Instance.get();
    All_AdsManager::DailyRewardCheck = true;
    All_AdsManager::ADCOUNTER = 5;
    GameObject* copy = world->CreateObject("All_AdsManager (copy)");
    copy->AddComponent<All_AdsManager>();
    Advance(0.1);
    world->LoadSceneNow("Main Menu");
    Frame();
    EXPECT_EQ(All_AdsManager::Instance.get(), first);
    EXPECT_EQ(world->FindObjectsOfType<All_AdsManager>(true).size(), 1u);
    EXPECT_FALSE(All_AdsManager::DailyRewardCheck);  // cleared when a manager is created
    EXPECT_EQ(All_AdsManager::ADCOUNTER, 5);
}

}  // namespace
}  // namespace tg::ads::testing
