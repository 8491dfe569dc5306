// The format managers: back-off, showing flags, the position changes, doubled subscriptions and
// the banners' shared events, full-screen reloads, the app-open debounce, the impression report.
#include "AdsWorld.h"
#include "ads/Attribution_Manager.h"

namespace tg::ads::testing {
namespace {

using adsdk::Anchor;
using adsdk::Slot;

// These tests check the managers behind the facade, one per ad format, by refusing fill, injecting
// SDK events and calling the managers directly. Results are read from three places: the manager's
// own flags and retry counter, the simulated unit's state, and the events and records kept by the
// analytics and attribution services. A manager's isLoaded follows the events it has handled,
// while the unit's loaded state belongs to the network, so the two can differ until a world frame
// delivers the event. Tests that count reports clear the services first.
class FormatManagerTest : public AdsWorld {};

// The wait after a failure doubles from 2 s and stays at 64 s from the sixth failure on, while the
// counter itself keeps rising. Eight failures give seven gaps, 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190
// s, which fits the 260 s limit.
TEST_F(FormatManagerTest, LoadFailuresBackOffWithoutLimitAndASuccessStartsOver) {
    // With no load latency, the gap between two failures is the back-off delay alone.
    ASSERT_TRUE(Net().SetLoadLatency(0.0) == std::nullopt);
    Net().SetFill(Slot::Interstitial, false);
    // A coarse step keeps the long run short. A failure is noticed up to a step late, hence the
    // tolerance of two steps.
    const double dt = 0.05;
    Boot();
    std::vector<double> failures;
    size_t seen = 0;
    // Stamps each new failure line with the current game time. seen lives outside the lambda, so
    // emptying failures later does not count the old log lines again.
    auto countFailures = [&] {
        const size_t now = LogCount("Interstitial ad failed to load with error code: AdLoadFailed and message: ");
        for (; seen < now; ++seen) failures.push_back(GameTime());
        return failures.size() >= 8;
    };
    ASSERT_TRUE(AdvanceUntil(countFailures, 260.0, dt));
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 2 * dt) << "retry " << i + 1;
    EXPECT_EQ(Mediation_Interstitial_AdManager::Instance->retryAttempt, 8);

    Net().SetFill(Slot::Interstitial, true);
    // The retry already scheduled may be 64 s away, so the limit has to be longer than that.
    ASSERT_TRUE(AdvanceUntil([] { return Mediation_Interstitial_AdManager::Instance->isLoaded; }, 70.0, dt));
    EXPECT_EQ(Mediation_Interstitial_AdManager::Instance->retryAttempt, 0);
    Net().SetFill(Slot::Interstitial, false);
    // Loads by hand to begin a new run of failures. The first gap must be 2 s again, which shows
    // that the success reset the counter.
    Mediation_Interstitial_AdManager::Instance->LoadInterstitial();
    failures.clear();
    ASSERT_TRUE(AdvanceUntil([&] {
        countFailures();
        return failures.size() >= 2;
    }, 10.0, dt));
    EXPECT_NEAR(failures[1] - failures[0], 2.0, 2 * dt);
}

// A show call on an unloaded banner sets the wish flag but makes nothing visible, and the later
// load does not act on that flag. The caller has to ask again once the banner is loaded.
TEST_F(FormatManagerTest, ShowingTheFirstBannerBeforeItLoadsOnlyRecordsTheWish) {
    // Both: a load or a failure of either banner sets or clears the first banner's flag too.
    Net().SetFill(Slot::Banner, false);
    Net().SetFill(Slot::Banner1, false);
    Boot("Main Menu");
    Advance(3.0);
    Facade().show_banner_ad();
    EXPECT_TRUE(Mediation_AdsManager::isBannerShowing);
    EXPECT_FALSE(Ad(Slot::Banner).visible);
    Net().SetFill(Slot::Banner, true);
    Net().SetFill(Slot::Banner1, true);
    // Waits for the unit and for the manager, because the manager learns of the load one event
    // later. The limit allows for a retry up to 64 s away.
    ASSERT_TRUE(AdvanceUntil([] { return Ad(Slot::Banner).loaded && Mediation_Banner_AdManager::Instance->isLoaded; }, 70.0));
    Advance(0.5);
    EXPECT_FALSE(Ad(Slot::Banner).visible);  // the loaded event alone shows nothing
    Facade().show_banner_ad();
    EXPECT_TRUE(Ad(Slot::Banner).visible);
}

// A position change drops the current ad and requests a new one at the other anchor. The showing
// flags are cleared with it, so the banner and the rectangle stay hidden after loading until
// someone shows them again.
TEST_F(FormatManagerTest, MenuToLevelPositionChangeRecreatesHiddenAtTheLevelAnchors) {
    BootLoaded("Main Menu");
    Facade().show_banner_ad();
    Facade().show_Rect_ad();
    ASSERT_TRUE(Ad(Slot::Banner).visible);
    ASSERT_TRUE(Ad(Slot::MRec).visible);
    // Both units were requested during the boot, so the log is emptied to leave just the lines
    // written by the position changes.
    log::Clear();
    Facade().Gameplay_banner_position_Change();
    Facade().change_GP_rect_posetion();
    EXPECT_FALSE(Mediation_AdsManager::isBannerShowing);
    EXPECT_FALSE(Mediation_AdsManager::is_rectShowing);
    EXPECT_EQ(Ad(Slot::Banner).anchor, Anchor::TopCentre);
    EXPECT_EQ(Ad(Slot::MRec).anchor, Anchor::BottomRight);
    EXPECT_FALSE(Logged("Starting to initialize Banner ads..."));  // the level request writes neither line
    EXPECT_TRUE(Logged("Starting to initialize MRec ads..."));
    Advance(2.0);
    EXPECT_FALSE(Ad(Slot::Banner).visible);
    EXPECT_TRUE(Mediation_Banner_AdManager::Instance->isLoaded);
    EXPECT_TRUE(Mediation_Rect_AdManager::Instance->isLoaded);  // the recreated rectangle loads again
    EXPECT_FALSE(Ad(Slot::MRec).visible);
    // and back to the menu
    Facade().Menu_banner_position_Change();
    Facade().change_menu_rect_posetion();
    EXPECT_EQ(Ad(Slot::Banner).anchor, Anchor::BottomCentre);
    // The menu position of the rectangle comes from the content, whereas the level's is the bottom
    // right corner.
    EXPECT_EQ(Ad(Slot::MRec).anchor, content.Unit(Slot::MRec).position);
}

// Each request subscribes the handlers again and each destroy removes one set. Two requests make
// one revenue event count as two impressions and two attribution records, so a request must be
// paired with a destroy to keep revenue figures right.
TEST_F(FormatManagerTest, ASecondRequestWithoutDestroyDoublesEveryHandler) {
    BootLoaded("Main Menu");
    Mediation_Banner_AdManager::Instance->Request_Mediation_BannerAd();
    Advance(1.0);
    analytics::LocalService().ClearEvents();
    analytics::LocalAttributionService().Clear();
    Mediation_Banner_AdManager1::Instance->DestroyBannerAd();  // only the first banner's handlers remain
    Inject("banner", "revenue", {{"network", "NetB"}});
    Frame();
    EXPECT_EQ(Events("ad_impression", {{"ad_source", std::string("NetB")}}), 2u);
    EXPECT_EQ(analytics::LocalAttributionService().Records().size(), 2u);
    // A destroy removes one of each: one impression, one report.
    Mediation_Banner_AdManager::Instance->DestroyBannerAd();
    analytics::LocalService().ClearEvents();
    // The event is injected, so it arrives although the banner was destroyed, and it meets the one
    // set of handlers still subscribed.
    Inject("banner", "revenue", {{"network", "NetB"}});
    Frame();
    EXPECT_EQ(Events("ad_impression"), 1u);
}

// Both banners listen to the same events, so each handler has to compare the ad unit before
// acting. Without that check, a failure of the second banner would mark the first as not loaded.
TEST_F(FormatManagerTest, EachBannerActsOnlyOnItsOwnAdUnit) {
    Net().SetFill(Slot::Banner, false);
    Net().SetFill(Slot::Banner1, false);
    BootLoaded("Main Menu");
    ASSERT_FALSE(Mediation_Banner_AdManager::Instance->isLoaded);
    ASSERT_FALSE(Mediation_Banner_AdManager1::Instance->isLoaded);
    Inject("banner1", "loaded");
    Frame();
    EXPECT_FALSE(Mediation_Banner_AdManager::Instance->isLoaded);
    EXPECT_TRUE(Mediation_Banner_AdManager1::Instance->isLoaded);
    Inject("banner", "loaded");
    Frame();
    log::Clear();
    Inject("banner1", "load-failed");
    Frame();
    // The word Injected in the searched text keeps the network's own refusals out of the count.
    EXPECT_EQ(LogCount("Banner ad failed to load with error code: AdLoadFailed and message: Injected"), 0u);
    EXPECT_EQ(LogCount("Banner1 ad failed to load with error code: AdLoadFailed and message: Injected"), 1u);
    EXPECT_TRUE(Mediation_Banner_AdManager::Instance->isLoaded);
    EXPECT_FALSE(Mediation_Banner_AdManager1::Instance->isLoaded);
}

// "1" and "2" have labels of their own, while "0" and an empty id both fall back to "direct". The
// analytics event and the attribution record must carry the same label.
TEST_F(FormatManagerTest, TheMediationIdNamesTheLabel) {
    BootLoaded();
    const std::pair<const char*, const char*> cases[] = {{"1", "primary"}, {"2", "secondary"}, {"0", "direct"}, {"", "direct"}};
    for (const auto& [id, label] : cases) {
        analytics::LocalService().ClearEvents();
        analytics::LocalAttributionService().Clear();
        Inject("interstitial", "revenue", {{"mediation", id}});
        Frame();
        EXPECT_EQ(Events("ad_impression", {{"ad_platform", std::string(label)}}), 1u) << "id '" << id << "'";
        ASSERT_EQ(analytics::LocalAttributionService().Records().size(), 1u);
        EXPECT_EQ(analytics::LocalAttributionService().Records()[0].mediationPlatform, label);
    }
}

// One revenue event feeds both services. Analytics gets the revenue of the single impression as a
// number, and attribution gets it per thousand impressions: 0.0025 * 1000 = 2.5.
TEST_F(FormatManagerTest, TheImpressionReportCarriesTypedRevenueAndTheEcpm) {
    BootLoaded();
    analytics::LocalService().ClearEvents();
    Inject("interstitial", "revenue",
           {{"network", "X"}, {"placement", "P"}, {"mediation", "1"}, {"revenue", "0.0025"}, {"currency", "USD"}});
    Frame();
    // A local copy of the list, so that the pointer taken into it below stays valid.
    const auto events = analytics::LocalService().Events();
    const analytics::Event* impression = nullptr;
    for (const auto& e : events)
        if (e.name == "ad_impression") impression = &e;
    ASSERT_NE(impression, nullptr);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
    ASSERT_EQ(impression->params.size(), 6u);
    // Compared by index, so the order of the parameters is fixed as well as their names.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(impression->params[i].name, names[i]);
    EXPECT_EQ(std::get<std::string>(impression->params[1].value), "X");
    EXPECT_EQ(std::get<std::string>(impression->params[2].value), "P");
    EXPECT_EQ(std::get<std::string>(impression->params[3].value), "IntersetitialAd");
    // The revenue was injected as text and must arrive as a double; a string here would fail
    // before std::get is reached.
    ASSERT_TRUE(std::holds_alternative<double>(impression->params[4].value));
    EXPECT_DOUBLE_EQ(std::get<double>(impression->params[4].value), 0.0025);
    EXPECT_EQ(std::get<std::string>(impression->params[5].value), "USD");

    const auto records = analytics::LocalAttributionService().Records();
    ASSERT_FALSE(records.empty());
    const auto& r = records.back();
    EXPECT_EQ(r.adPlatform, "X");
    EXPECT_EQ(r.adId, "P");
    EXPECT_DOUBLE_EQ(r.ecpm, 2.5);
    EXPECT_EQ(r.adType, 0);
    EXPECT_TRUE(r.rendered);
    EXPECT_FALSE(r.adAppId.has_value());
    EXPECT_FALSE(r.customProperties.has_value());
    EXPECT_EQ(Events(std::string(Attribution_Manager::kEcpmEventPrefix) + " ad impression ECPM value : 2.5"), 1u);
    EXPECT_TRUE(Logged("MediationId :1"));
    EXPECT_TRUE(Logged("Interstitial ad revenue paid "));
}

// With both managers gone, the impression still reaches analytics, so that report depends on
// neither of them. Just the attribution record is skipped.
TEST_F(FormatManagerTest, MissingAttributionOrAnalyticsManagerSkipsOnlyItsPart) {
    BootLoaded();
    Object::Destroy(Attribution_Manager::instance->gameObject());
    Object::Destroy(All_AdsManager::Instance->gameObject());
    Frame();
    analytics::LocalService().ClearEvents();
    analytics::LocalAttributionService().Clear();
    Inject("rewarded", "revenue", {{"revenue", "0.01"}});
    Frame();
    EXPECT_EQ(Events("ad_impression", {{"ad_format", std::string("RewardedAd")}}), 1u);
    EXPECT_TRUE(analytics::LocalAttributionService().Records().empty());
}

// The displayed event clears isLoaded, and a show call is ignored until the next load sets it. The
// show count therefore stays at 1 through the second call and reaches 2 after the reload.
TEST_F(FormatManagerTest, AnInterstitialIsUsedUpFromItsDisplayUntilTheNextLoad) {
    BootLoaded("GamePlay");
    auto& inter = *Mediation_Interstitial_AdManager::Instance;
    Facade().show_intersetial_ad();
    ASSERT_TRUE(Net().FullscreenUp());
    Advance(5.1);  // up for 5 s; displayed and closed arrive after the return
    EXPECT_FALSE(inter.isLoaded);
    Facade().show_intersetial_ad();
    EXPECT_EQ(Ad(Slot::Interstitial).shows, 1);
    EXPECT_FALSE(Net().FullscreenUp());
    ASSERT_TRUE(AdvanceUntil([&] { return inter.isLoaded; }, 2.0));
    Facade().show_intersetial_ad();
    EXPECT_EQ(Ad(Slot::Interstitial).shows, 2);
}

// The first attempt sets the flag and schedules its revert 4 s later. The attempt at 1 s is
// dropped and does not extend the delay: at 4.1 s the flag is already clear, whereas a restarted
// delay would have run until 5 s.
TEST_F(FormatManagerTest, AppOpenAttemptsAreDebouncedForFourSeconds) {
    Net().SetFill(Slot::AppOpen, false);  // nothing to show: only the attempts are counted
    BootLoaded("Main Menu");
    auto& appOpen = *Mediation_AppOpen_AdManager::Instance;
    appOpen.ShowAppOpenhAd();
    EXPECT_TRUE(Mediation_AdsManager::AppOpen_delay_check);
    Advance(1.0);
    appOpen.ShowAppOpenhAd();
    Advance(3.1);
    EXPECT_EQ(LogCount("delay_check_revert"), 1u);  // one attempt, one revert
    EXPECT_FALSE(Mediation_AdsManager::AppOpen_delay_check);
    // The next attempt after the revert is accepted and schedules a new one.
    appOpen.ShowAppOpenhAd();
    EXPECT_TRUE(Mediation_AdsManager::AppOpen_delay_check);
    EXPECT_TRUE(appOpen.IsInvoking("delay_check_revert"));
}

// The banners were hidden to make room for the ad, and no closed event follows a display that
// failed. The failure handler must bring them back itself, besides marking the ad as unloaded and
// scheduling a new load.
TEST_F(FormatManagerTest, AnAppOpenDisplayFailureRetriesAndRestoresTheBanners) {
    BootLoaded("Main Menu");
    Facade().show_banner_ad();
    Facade().hide_all_banners_for_AppOpen();
    ASSERT_FALSE(Ad(Slot::Banner).visible);
    Inject("appopen", "display-failed");
    Frame();
    EXPECT_FALSE(Mediation_AppOpen_AdManager::isAppOpenAdLoaded);
    EXPECT_EQ(Mediation_AppOpen_AdManager::Instance->retryAttempt, 1);
    EXPECT_TRUE(Mediation_AppOpen_AdManager::Instance->IsInvoking("LoadAppOpenAd"));
    EXPECT_TRUE(Ad(Slot::Banner).visible);
    EXPECT_TRUE(Ad(Slot::Banner1).visible);
}

// Tries the two conditions one at a time: first a request while offline, then one while online
// with memory exactly at RAM_CHECK. The comparison is strict, so the equal value is refused as
// well, and neither request gets as far as the log line or the network.
TEST_F(FormatManagerTest, RequestsAndShowsNeedTheNetworkAndEnoughMemory) {
    Boot("Main Menu");
    SetNetwork(NetworkReachability::NotReachable);
    Advance(3.0);
    Mediation_Rewarded_AdManager::Instance->Request_Mediation_RewardedAd();
    SetNetwork(NetworkReachability::ReachableViaLocalAreaNetwork);
    Device::State().systemMemoryMB = Mediation_Rewarded_AdManager::Instance->RAM_CHECK;
    Mediation_Rewarded_AdManager::Instance->Request_Mediation_RewardedAd();
    EXPECT_FALSE(Logged("Starting to initialize rewarded ads..."));
    EXPECT_FALSE(Ad(Slot::Rewarded).loading);
}

}  // namespace
}  // namespace tg::ads::testing
