// The ad facade: start-up and reconnection, the post-initialisation list, the remote switch, the
// reward callback, and the app-open choreography with its grace periods.
#include "AdsWorld.h"

namespace tg::ads::testing {
namespace {

using adsdk::Slot;
using NR = NetworkReachability;

// These tests run the ad facade against a simulated ad network and a local analytics service. A
// test boots a scene, calls the facade or injects SDK events, then reads static flags, ad unit
// state and log lines. Injected events reach their handlers when a world frame runs, so a Frame()
// follows them before the results are read. While a full-screen ad is up, Advance moves the
// network's real clock but not game time, which matters wherever a game-time delay is measured.
// Flags and log lines build up within a test, so some tests clear the log before counting.
class FacadeTest : public AdsWorld {};

// Boot runs one frame and the 3 s after it cover initialisation and the loads. The log counts are
// exact, so a format that was requested twice would fail here just as one that was never
// requested.
TEST_F(FacadeTest, StartUpPassesSettingsAndRequestsEveryFormatOnce) {
    Boot();
    Advance(3.0);
    EXPECT_EQ(Net().InitializeCalls(), 1);
    const auto& s = Net().Settings();
    EXPECT_EQ(s.channel, "test-channel");
    EXPECT_EQ(s.subChannel, "release");
    EXPECT_TRUE(s.userConsent);
    EXPECT_TRUE(s.privacySettingsEnabled);
    EXPECT_EQ(s.localStrategyAssetPath, "localStrategy");
    EXPECT_EQ(s.customRulesJson, R"({"key1":"value1","key2":"value2"})");
    EXPECT_EQ(LogCount("Start Loading Ads."), 1u);
    for (const char* start : {"Starting to initialize Banner ads...", "Starting to initialize Banner1 ads...",
                              "Starting to initialize MRec ads...", "Start InterstitialAds...",
                              "Starting to initialize app open ads...", "Starting to initialize rewarded ads..."})
        EXPECT_EQ(LogCount(start), 1u) << start;
    for (Slot slot : adsdk::kAllSlots) EXPECT_TRUE(Ad(slot).loaded) << adsdk::SlotName(slot);
    EXPECT_TRUE(Mediation_Interstitial_AdManager::Instance->isLoaded);
    EXPECT_TRUE(Mediation_AppOpen_AdManager::isAppOpenAdLoaded);
    // The credentials reach the SDK and no log line.
    for (const auto& line : log::Lines()) {
        // The search is for a substring in every stored line, so a credential embedded in a longer
        // message fails the test too.
        EXPECT_EQ(line.text.find(credentials.appId), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(credentials.appKey), std::string::npos) << line.text;
    }
    // Nor a field read as text (the runner's print, the inspector): they only say they are set.
    const ClassInfo* cls = classes::Find("Mediation_AdsManager");
    // Asserted rather than expected, because the next loop dereferences the class record, and
    // likewise each field record.
    ASSERT_NE(cls, nullptr);
    for (const char* name : {"appId", "appKey"}) {
        const FieldInfo* f = cls->FindField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->bind(Mediation_AdsManager::Instance.get())->Get(), "(set)") << name;
    }
}

// The cooldown compares game time with the time of the last attempt, which starts at 0. The change
// at 3 s is consumed without an attempt, and staying online for 4 s more does not make up for it.
// The change at 7 s passes, since 7 - 0 is above 5, and 7 becomes the new stored time.
TEST_F(FacadeTest, OfflineLaunchWaitsForAChangeAfterTheCooldown) {
    SetNetwork(NR::NotReachable);
    Boot();
    // Boot has already run a frame, so its game time is subtracted to make the network change land
    // at 3 s.
    Advance(3.0 - GameTime());
    SetNetwork(NR::ReachableViaLocalAreaNetwork);  // at 3 s: spent, 3 is not above 5
    Advance(4.0);
    EXPECT_EQ(Net().InitializeCalls(), 0);
    EXPECT_FLOAT_EQ(Facade().timeSinceLastAdRequest, 0.0f);
    SetNetwork(NR::ReachableViaCarrierDataNetwork);  // at 7 s: a change between online states
    Advance(0.5);
    EXPECT_EQ(Net().InitializeCalls(), 1);
    EXPECT_NEAR(Facade().timeSinceLastAdRequest, 7.0, 0.05);
}

// The memory test is strict: a device with exactly initRam megabytes is refused. The change at 6 s
// is past the 5 s cooldown, so the attempt is made and its time stored, although Initialize is
// never called. A later attempt therefore has to wait out the cooldown again.
TEST_F(FacadeTest, LowMemoryNeverStartsTheSdkButTheAttemptCounts) {
    Device::State().systemMemoryMB = content.facade.initRam;  // not above the threshold
    SetNetwork(NR::NotReachable);
    Boot();
    Advance(6.0);
    SetNetwork(NR::ReachableViaLocalAreaNetwork);
    Advance(1.0);
    EXPECT_EQ(Net().InitializeCalls(), 0);
    EXPECT_NEAR(Facade().timeSinceLastAdRequest, 6.0, 0.05);
}

// Handlers are added on each start-up and the earlier ones stay. The first initialised event runs
// one sequence and the second runs two, which gives 1 + 2 = 3 log lines.
TEST_F(FacadeTest, EachStartUpAddsSubscriptionsSoOneReportRunsEverySequence) {
    Boot();
    Advance(10.0);  // first start-up done: one sequence
    SetNetwork(NR::ReachableViaCarrierDataNetwork);
    Advance(3.0);  // the second initialised event meets two subscriptions
    EXPECT_EQ(Net().InitializeCalls(), 2);
    EXPECT_EQ(LogCount("Start Loading Ads."), 3u);
    EXPECT_EQ(LogCount("Start InterstitialAds..."), 3u);
    // One injected report is logged by both subscriptions, hence the count of 2.
    Inject("sdk", "switched", {{"old", "cfg-a"}, {"new", "cfg-b"}});
    Frame();
    EXPECT_EQ(LogCount("cfg-b"), 2u);
}

// The bad entry goes to the front of the list, so the formats can load only if the calls after it
// still run.
TEST_F(FacadeTest, AFailingPostInitialisationCallDoesNotStopTheList) {
    // This must come before the boot, because the facade is created from this content there.
    content.facade.onInitialized.insert(content.facade.onInitialized.begin(),
                                        {0.0, {"NoSuchClass.Op", "Mediation_Banner_AdManager.NoSuchOp"}});
    BootLoaded();
    EXPECT_EQ(LogCount("NoSuchClass.Op"), 2u);  // when the facade is made, and when it comes due
    EXPECT_TRUE(Logged("NoSuchOp"));
    EXPECT_TRUE(Ad(Slot::Rewarded).loaded);
}

// The switch is set on the server before the boot, so the analytics manager has read it by the
// time the facade is used. The gated calls must leave the flags, the show counts and the banner's
// place untouched, while a rewarded video still shows and pays.
TEST_F(FacadeTest, RemoteSwitchOffSilencesEverythingButRewardedVideos) {
    analytics::LocalService().SetServerValue("AllAds", false);
    BootLoaded("Main Menu");
    ASSERT_FALSE(Analytics().AllAds());
    Facade().show_banner_ad();
    Facade().show_banner1_ad();
    Facade().show_Rect_ad();
    Facade().show_intersetial_ad();
    Facade().show_splash_ad();
    Facade().Gameplay_banner_position_Change();
    Frame();
    EXPECT_FALSE(Mediation_AdsManager::isBannerShowing);
    EXPECT_FALSE(Mediation_AdsManager::is_rectShowing);
    EXPECT_FALSE(Mediation_AdsManager::AppOpen_delay_check);
    for (Slot slot : adsdk::kAllSlots) EXPECT_EQ(Ad(slot).shows, 0) << adsdk::SlotName(slot);
    // The level's position change would have moved this banner to the top centre, so the old
    // anchor shows that the call was refused.
    EXPECT_EQ(Ad(Slot::Banner).anchor, adsdk::Anchor::BottomCentre);

    RewardProbe* offer = NewProbe();
    Facade().show_rewarded_ad(offer->Reward());
    // Six seconds cover the video and the frames after it, in which the reward event is delivered.
    Advance(6.0);
    EXPECT_EQ(offer->paid, 1);
}

// A missing analytics manager counts as the switch being off: the show call returns without
// recording even the wish for a banner.
TEST_F(FacadeTest, NoAnalyticsManagerMeansGatedOperationsDoNothing) {
    BootLoaded("Main Menu");
    Object::Destroy(All_AdsManager::Instance->gameObject());
    Frame();
    ASSERT_FALSE(All_AdsManager::Instance);
    Facade().show_banner_ad();
    EXPECT_FALSE(Mediation_AdsManager::isBannerShowing);
}

// ---- the reward callback ----------------------------------------------------------------------

TEST_F(FacadeTest, OnlyTheLatestCallbackIsPaidAndOnlyOnce) {
    // The facade holds a single callback. The second request arrives while the first video is up
    // and overwrites it, so the reward of that video goes to the second owner.
    BootLoaded();
    RewardProbe* first = NewProbe("First");
    RewardProbe* second = NewProbe("Second");
    Facade().show_rewarded_ad(first->Reward());  // shows the loaded video
    Facade().show_rewarded_ad(second->Reward());  // replaces the callback
    Advance(6.0);
    EXPECT_EQ(first->paid, 0);
    EXPECT_EQ(second->paid, 1);
}

// The first report pays and empties the stored callback, so the second finds nothing to call. Both
// still write their log line, which is why the count is 2 while the payment is 1.
TEST_F(FacadeTest, ADuplicateRewardReportPaysNothingMoreButIsLogged) {
    BootLoaded();
    RewardProbe* offer = NewProbe();
    Net().SetViewer(adsdk::Viewer::Close);  // no real reward: the two reports are injected
    Facade().show_rewarded_ad(offer->Reward());
    Advance(6.0);
    // Clearing here leaves just the two injected reports to be counted.
    log::Clear();
    Inject("rewarded", "reward");
    Inject("rewarded", "reward");
    Frame();
    EXPECT_EQ(offer->paid, 1);
    EXPECT_EQ(LogCount("RewardedAd Reward received"), 2u);
}

// A video closed early and one that fails to display both end without a reward report. Nothing
// then empties the stored callback, so it stays until the next request overwrites it.
TEST_F(FacadeTest, NoRewardWithoutAFinishedVideo) {
    const adsdk::Viewer viewers[] = {adsdk::Viewer::Close, adsdk::Viewer::Fail};
    BootLoaded();
    for (adsdk::Viewer viewer : viewers) {
        Advance(3.0);  // the rewarded manager has reloaded
        ASSERT_TRUE(Mediation_Rewarded_AdManager::Instance->isLoaded);
        Net().SetViewer(viewer);
        RewardProbe* offer = NewProbe();
        Facade().show_rewarded_ad(offer->Reward());
        Advance(6.0);
        EXPECT_EQ(offer->paid, 0) << adsdk::ViewerName(viewer);
        EXPECT_TRUE(static_cast<bool>(Facade()._RewardedCallback)) << "the callback stays stored until replaced";
    }
    EXPECT_TRUE(Logged("Rewarded ad failed to display: "));
}

// The owner of the stored callback is gone (the scene changed between request and reward): the
// reward does nothing instead of calling into a destroyed component.
TEST_F(FacadeTest, ACallbackWhoseOwnerWasDestroyedDoesNothing) {
    // Closing the video early leaves the callback stored, which is the state needed for the scene
    // change.
    BootLoaded("Main Menu");
    RewardProbe* offer = NewProbe();
    Net().SetViewer(adsdk::Viewer::Close);
    Facade().show_rewarded_ad(offer->Reward());
    Advance(6.0);
    // The static total is compared because the probe is destroyed with its scene, and reading
    // offer->paid afterwards would touch freed memory.
    const int paidBefore = RewardProbe::total;
    world->LoadSceneNow("GamePlay");  // the offer goes with its scene
    Inject("rewarded", "reward");
    Frame();
    EXPECT_EQ(RewardProbe::total, paidBefore);
    EXPECT_FALSE(static_cast<bool>(Facade()._RewardedCallback));
    EXPECT_TRUE(Logged("RewardedAd Reward received"));
}

// The facade runs the stored action first and empties the slot afterwards. A request made inside
// the action therefore stores its callback just before the slot is emptied, and the second report
// finds nothing to pay. Code that chains offers must not ask for the next one from within the
// reward action.
TEST_F(FacadeTest, ARewardActionThatAsksAgainLosesTheCallbackItStores) {
    BootLoaded();
    RewardProbe* again = NewProbe("Again");
    RewardProbe* offer = NewProbe("Offer");
    Callback chained(offer, [offer, again] {
        offer->Pay();
        Mediation_AdsManager::Instance->show_rewarded_ad(again->Reward());
    });
    Net().SetViewer(adsdk::Viewer::Close);
    Facade().show_rewarded_ad(chained);
    Advance(6.0);
    Inject("rewarded", "reward");
    Frame();
    EXPECT_EQ(offer->paid, 1);
    EXPECT_FALSE(static_cast<bool>(Facade()._RewardedCallback));
    Inject("rewarded", "reward");
    Frame();
    EXPECT_EQ(again->paid, 0);
}

// ---- app-open ads on the return to the game ----------------------------------------------------

TEST_F(FacadeTest, ReturnsToTheGameAndTheAppOpenAd) {
    // ReturnToGame pauses and resumes without running a frame, so both returns happen at the same
    // game time. The first sets the delay flag and puts the ad up at once; the second is stopped
    // by that flag.
    BootLoaded("Main Menu");
    ReturnToGame();
    EXPECT_TRUE(Mediation_AdsManager::AppOpen_delay_check);
    EXPECT_EQ(LogCount("AppOpenAd/SplashAd Showed Successfully"), 1u);
    ReturnToGame();  // within 4 s: at most one attempt
    EXPECT_EQ(LogCount("AppOpenAd/SplashAd Showed Successfully"), 1u);
    EXPECT_TRUE(Net().FullscreenUp());
}

// The ad is loaded by now, so it is the scene that prevents the show. The delay flag stays clear
// because no attempt is recorded.
TEST_F(FacadeTest, SplashNeverShowsAnAppOpenAd) {
    BootLoaded("Splash");
    ReturnToGame();
    EXPECT_FALSE(Mediation_AdsManager::AppOpen_delay_check);
    EXPECT_EQ(Ad(Slot::AppOpen).shows, 0);
}

// The grace period runs on game time. Of the 6 s advanced, about 5 s pass behind the interstitial,
// so only about 1 s of the period is used up. The further 4.1 s bring it to about 5 s, which is
// past the 4 s limit.
TEST_F(FacadeTest, NoAppOpenAdWithinTheGracePeriodOfAFullScreenShow) {
    BootLoaded("GamePlay");
    Facade().show_intersetial_ad();
    ASSERT_TRUE(Mediation_AdsManager::app_state_change_check);
    Advance(6.0);  // the interstitial was up for 5 s of real time, no game time passed
    EXPECT_TRUE(Mediation_AdsManager::app_state_change_check);
    // Advance itself pauses and resumes the app around the interstitial, so a real return has
    // already been tried by this point.
    EXPECT_EQ(Ad(Slot::AppOpen).shows, 0);
    ReturnToGame();
    EXPECT_EQ(Ad(Slot::AppOpen).shows, 0);
    Advance(4.1);
    EXPECT_FALSE(Mediation_AdsManager::app_state_change_check);
    ReturnToGame();
    EXPECT_TRUE(Net().FullscreenUp());
    // The format is checked because any other full-screen ad would satisfy the line above as well.
    EXPECT_EQ(Net().Fullscreen()->format, adsdk::AdFormat::AppOpen);
}

// The block after a reward is a flag, not a timer: 5 s are longer than the 4 s grace period, yet
// no ad shows. It is lifted by the load of a full-screen ad, here an injected interstitial.
TEST_F(FacadeTest, NoAppOpenAdAfterAPaidRewardUntilAFullScreenAdLoads) {
    Net().SetFill(Slot::Interstitial, false);  // its failures leave the flag alone
    BootLoaded("Main Menu");
    Inject("rewarded", "reward");
    Frame();
    ASSERT_TRUE(Mediation_AdsManager::_AdShownCheckForAppOpen);
    Advance(5.0);
    ReturnToGame();
    EXPECT_EQ(Ad(Slot::AppOpen).shows, 0);
    Inject("interstitial", "loaded");
    Frame();
    EXPECT_FALSE(Mediation_AdsManager::_AdShownCheckForAppOpen);
    ReturnToGame();
    EXPECT_EQ(Ad(Slot::AppOpen).shows, 1);
}

// The first three members set up the case and the last three are the expected result. rectWanted
// also decides the second banner, because the test shows either the rectangle or that banner,
// never both.
struct RestoreCase {
    const char* scene;
    bool bannerWanted, rectWanted;
    bool banner, banner1, rect;  // shown afterwards
};

// Combines the booted ad world of FacadeTest with one RestoreCase per run.
class AppOpenRestoreTest : public FacadeTest, public ::testing::WithParamInterface<RestoreCase> {};

// Sets the wanted banners, puts an app-open ad up by returning to the game, and compares what is
// shown during it and after it closes. With {"GamePlay", false, true, ...} the first banner is
// hidden beforehand, so only the rectangle comes back.
TEST_P(AppOpenRestoreTest, BannersComeBackByScene) {
    const RestoreCase& c = GetParam();
    BootLoaded(c.scene);
    if (c.bannerWanted) Facade().show_banner_ad();
    else Facade().hide_banner_ad();
    if (c.rectWanted) {
        Facade().show_Rect_ad();
        Facade().hide_banner1_ad();
    } else {
        Facade().show_banner1_ad();
    }
    ReturnToGame();
    ASSERT_TRUE(Net().FullscreenUp());
    Frame();
    EXPECT_FALSE(Ad(Slot::Banner).shown);
    EXPECT_FALSE(Ad(Slot::Banner1).shown);
    EXPECT_FALSE(Ad(Slot::MRec).shown);
    // Hiding for the ad must leave this flag as it was, since it records whether the rectangle or
    // the second banner should return.
    EXPECT_EQ(Mediation_AdsManager::is_rectShowing, c.rectWanted);
    Advance(5.5);  // the ad closes; the closed event restores
    EXPECT_FALSE(Net().FullscreenUp());
    EXPECT_EQ(Ad(Slot::Banner).shown, c.banner) << "first banner";
    EXPECT_EQ(Ad(Slot::Banner1).shown, c.banner1) << "second banner";
    EXPECT_EQ(Ad(Slot::MRec).shown, c.rect) << "rectangle";
}

// Values are positional: scene, the two wishes, then the first banner, second banner and rectangle
// expected afterwards. A new row must keep that order.
INSTANTIATE_TEST_SUITE_P(Scenes, AppOpenRestoreTest,
                         ::testing::Values(RestoreCase{"Main Menu", true, false, true, true, false},
                                           RestoreCase{"Main Menu", true, true, true, false, true},
                                           // a level brings back the first banner only if it was showing
                                           RestoreCase{"GamePlay", true, true, true, false, true},
                                           RestoreCase{"GamePlay", true, false, true, true, false},
                                           RestoreCase{"GamePlay", false, true, false, false, true}));

// The pointer is saved before the scene loads so that identity is compared, not mere presence. The
// later facade stays in the world as a second component, but Instance keeps pointing at the first.
TEST_F(FacadeTest, TheFacadeAndItsManagersSurviveSceneLoadsAndALaterFacadeDoesNotReplaceIt) {
    BootLoaded();
    Mediation_AdsManager* first = Mediation_AdsManager::Instance.get();
    world->LoadSceneNow("Main Menu");
    world->LoadSceneNow("GamePlay");
    GameObject* later = world->CreateObject("Mediation_AdsManager (2)");
    later->AddComponent<Mediation_AdsManager>();
    Frame();
    EXPECT_EQ(Mediation_AdsManager::Instance.get(), first);
    EXPECT_TRUE(Mediation_Rewarded_AdManager::Instance);
    EXPECT_TRUE(Mediation_Banner_AdManager::Instance);
    EXPECT_EQ(world->FindObjectsOfType<Mediation_AdsManager>(true).size(), 2u);
}

}  // namespace
}  // namespace tg::ads::testing
