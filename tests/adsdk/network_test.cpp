// The simulated ad network: delivery on the main thread, subscriptions, refusals, full-screen
// timing, fill and latency, raw events.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/adsdk/Sdk.h"
#include "platform/engine/Log.h"

namespace tg::adsdk {
namespace {

// Builds the content that the tests rely on. The ids array is indexed by the integer value of each
// Slot, so its order must follow the enum: banner, banner1, rectangle, interstitial, app-open,
// rewarded. A slot added to kAllSlots needs an entry here, or the index runs past the end. Network
// and placement names derive from the id, which is why a test can expect "net-b1".
AdsContent TestContent() {
    AdsContent c;
    const char* ids[] = {"b0", "b1", "m", "i", "a", "r"};
    for (Slot s : kAllSlots) {
        auto& u = c.Unit(s);
        u.adUnitId = ids[static_cast<int>(s)];
        u.network = std::string("net-") + ids[static_cast<int>(s)];
        u.placement = std::string("pl-") + ids[static_cast<int>(s)];
        u.revenue = 0.001;
    }
    // The waits in the tests are written against these three numbers: RunFor(0.5) is just enough
    // to finish a load, 4.9 s leaves a full-screen ad up, and 0.2 s is too short for
    // initialisation. Changing one here means changing those waits too.
    c.network.loadLatency = 0.5;
    c.network.fullscreenDuration = 5.0;
    c.network.initLatency = 0.3;
    return c;
}

// Counts matching lines, not occurrences, so a line that holds the text twice counts once. SetUp
// clears the log, which makes the result a count for the current test.
std::size_t CountLog(std::string_view text) {
    std::size_t n = 0;
    for (const auto& l : log::Lines())
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

// Records every event of every format as "unit:kind@clock".
class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetEcho(false);
        log::Clear();
        // One recorder is subscribed for each pair of format and kind before the test body adds
        // its own handlers, so nothing the network delivers through Subscribe goes unseen. Slots
        // that share a format, such as banner and banner1, arrive through the same subscription
        // and are told apart by the unit id.
        for (int f = 0; f < kFormatCount; ++f)
            for (int k = 0; k < kEventKindCount; ++k)
                net.Subscribe(static_cast<AdFormat>(f), static_cast<AdEventKind>(k), {1, "recorder"},
                              [this](const AdEvent& e) {
                                  seen.push_back(e.adUnitId + ":" + std::string(EventKindName(e.kind)));
                                  // The clock is read at delivery, so this is when the handler
                                  // ran, not when the event was raised. For an event held back by
                                  // a full-screen ad the two differ by seconds.
                                  at.push_back(net.Now());
                                  threads.push_back(std::this_thread::get_id());
                                  last = e;
                                  // The error is kept apart from the last event because a failed
                                  // load is followed by load-finished, which overwrites last
                                  // before the test can look at it.
                                  if (e.kind == AdEventKind::LoadFailed || e.kind == AdEventKind::DisplayFailed)
                                      lastError = e.error;
                              });
    }
    // One frame of the loop: the clock, then (when no full-screen ad is up) delivery.
    void Frame(double dt = 0.1) {
        clock += dt;
        net.Tick(clock);
        // The check comes after Tick on purpose: the Tick that closes an ad makes this false, so
        // the events held during the ad are delivered in that same frame.
        if (!net.FullscreenUp()) net.DeliverEvents();
    }
    void RunFor(double seconds, double dt = 0.1) {
        // The small margin absorbs rounding in the summed clock. Ten steps of 0.1 from zero give
        // 0.9999999999999999, and without the margin RunFor(1.0) would run an eleventh frame and
        // upset the tests that check the exact closing frame.
        const double end = clock + seconds;
        while (clock + 1e-9 < end) Frame(dt);
    }
    // Hands over the names recorded since the previous call and starts afresh. The times are
    // emptied along with them so that both lists keep matching indexes; last, lastError and
    // threads keep their contents.
    std::vector<std::string> Take() {
        at.clear();
        return std::exchange(seen, {});
    }

    SimulatedAdNetwork net{TestContent()};
    // The fixture's own time, advanced by Frame and handed to Tick as an absolute value. A test
    // that calls Tick directly does not move it.
    double clock = 0.0;
    std::vector<std::string> seen;
    std::vector<double> at;
    std::vector<std::thread::id> threads;
    AdEvent last;
    ErrorInfo lastError;
};

// Three loads asked for at time zero fall due at the same moment, 0.5 s. Each gives a result and a
// load-finished, hence six pending events, and they must come out in the order of the requests.
TEST_F(NetworkTest, EventsWaitForDeliveryAndArriveOnTheCallingThreadInOrder) {
    net.LoadInterstitial("i");
    net.CreateBanner("b0", Anchor::BottomCentre);
    net.LoadBanner("b0");
    // Fill has to be switched off before the load is requested, since a later change does not
    // touch an ad that is already loaded.
    net.SetFill(Slot::Rewarded, false);
    net.LoadRewarded("r");
    net.Tick(0.5);
    EXPECT_TRUE(seen.empty()) << "Tick only queues";
    EXPECT_EQ(net.PendingEvents(), 6u);
    net.DeliverEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"i:loaded", "i:load-finished", "b0:loaded", "b0:load-finished",
                                              "r:load-failed", "r:load-finished"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(lastError.code, ErrorCode::AdLoadFailed);
    EXPECT_EQ(lastError.message, "No fill");
}

TEST_F(NetworkTest, InjectedEventsAreDeliveredAsGivenDuplicatesAndOddOrdersIncluded) {
    // InjectEvent returns an optional error text, so a false result means the event was accepted.
    // The order here could not come from a real show: closed precedes displayed, and reward and
    // loaded are doubled.
    for (const char* name : {"closed", "reward", "reward", "displayed", "loaded", "loaded"})
        ASSERT_FALSE(net.InjectEvent("rewarded", name, {}));
    ASSERT_FALSE(net.InjectEvent("banner1", "loaded", {}));
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"r:closed", "r:reward", "r:reward", "r:displayed", "r:loaded",
                                              "r:loaded", "b1:loaded"}));
    // A raw event changes nothing in the network itself.
    EXPECT_FALSE(net.State(Slot::Rewarded).loaded);
    EXPECT_FALSE(net.IsRewardedReady("r"));
}

TEST_F(NetworkTest, InjectedEventFieldsAndErrors) {
    // Field values are passed as text and converted by the network, so the revenue must come back
    // as the number 0.0025 and not as the unit's own 0.001.
    ASSERT_FALSE(net.InjectEvent("interstitial", "revenue",
                                 {{"network", "X"}, {"placement", "P"}, {"mediation", "1"}, {"revenue", "0.0025"},
                                  {"currency", "USD"}}));
    Frame();
    EXPECT_EQ(last.kind, AdEventKind::RevenuePaid);
    EXPECT_EQ(last.adInfo.networkName, "X");
    EXPECT_EQ(last.adInfo.networkPlacement, "P");
    EXPECT_EQ(last.adInfo.mediationId, "1");
    EXPECT_DOUBLE_EQ(last.adInfo.revenue, 0.0025);
    // The event name is accepted with an underscore here although the recorder prints it with a
    // hyphen. No network field is given, so the name expected below comes from the unit's content.
    ASSERT_FALSE(net.InjectEvent("banner1", "load_failed", {{"code", "invalid-configuration"}, {"message", "m"}}));
    Frame();
    EXPECT_EQ(last.adUnitId, "b1");
    EXPECT_EQ(last.adInfo.networkName, "net-b1") << "banner1 shares the banner format but keeps its own data";
    EXPECT_EQ(last.error.code, ErrorCode::InvalidConfiguration);

    // One refused injection and a word its error text must contain, so that the message points at
    // the part that was wrong.
    struct Bad {
        const char* target;
        const char* event;
        std::vector<std::pair<std::string, std::string>> fields;
        const char* mentions;
    };
    // Each row breaks one thing: the target, the event name, a number that is not a number, a
    // whole amount given as 1.5, an unknown error code, an unknown field, and an event that the
    // sdk target does not know.
    const Bad bad[] = {
        {"banner2", "loaded", {}, "banner2"},
        {"rewarded", "exploded", {}, "exploded"},
        {"interstitial", "revenue", {{"revenue", "lots"}}, "revenue"},
        {"rewarded", "reward", {{"amount", "1.5"}}, "amount"},
        {"rewarded", "load-failed", {{"code", "Oops"}}, "Oops"},
        {"rewarded", "reward", {{"colour", "red"}}, "colour"},
        {"sdk", "exploded", {}, "exploded"},
    };
    for (const auto& b : bad) {
        auto err = net.InjectEvent(b.target, b.event, b.fields);
        // This must stop the test on failure, because the next line reads through the optional.
        ASSERT_TRUE(err) << b.target << " " << b.event;
        EXPECT_NE(err->find(b.mentions), std::string::npos) << *err;
    }
    EXPECT_EQ(net.PendingEvents(), 0u) << "a refused event is not queued";
}

// A subscription is identified by owner number and handler name together. Owner 7 registers the
// same key twice and is called twice per event, while owner 8 uses the same name and must stay
// untouched when owner 7 unsubscribes.
TEST_F(NetworkTest, SubscriptionsCountAndUnsubscribeRemovesOne) {
    int a = 0, b = 0;
    const HandlerKey ka{7, "OnLoaded"};
    net.Subscribe(AdFormat::Banner, AdEventKind::Loaded, ka, [&](const AdEvent&) { ++a; });
    net.Subscribe(AdFormat::Banner, AdEventKind::Loaded, ka, [&](const AdEvent&) { ++a; });
    net.Subscribe(AdFormat::Banner, AdEventKind::Loaded, {8, "OnLoaded"}, [&](const AdEvent&) { ++b; });
    // Injects and delivers one banner event per call. An assertion that fails in here leaves the
    // lambda but not the test, so the counts checked after each call are what really guard the
    // result.
    auto inject = [&] {
        ASSERT_FALSE(net.InjectEvent("banner", "loaded", {}));
        Frame();
    };
    inject();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // Removes one of the two equal registrations. The next event therefore raises a from 2 to 3,
    // and b from 1 to 2.
    net.Unsubscribe(AdFormat::Banner, AdEventKind::Loaded, ka);
    inject();
    EXPECT_EQ(a, 3);
    net.Unsubscribe(AdFormat::Banner, AdEventKind::Loaded, ka);
    net.Unsubscribe(AdFormat::Banner, AdEventKind::Loaded, ka);  // none left: harmless
    inject();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // Removal by owner needs no handler name. After it b stays at the 3 it reached over the three
    // earlier events.
    net.UnsubscribeOwner(8);
    inject();
    EXPECT_EQ(b, 3);
}

// Delivery has to survive a subscriber list that changes under it. Removal takes effect at once
// for handlers still waiting their turn, whereas an addition has to wait for a later event.
TEST_F(NetworkTest, HandlersChangingSubscriptionsDuringDeliveryAreSafe) {
    int late = 0, removed = 0;
    const HandlerKey victim{9, "victim"};
    // The first handler drops the second and adds a third while the event is being delivered.
    net.Subscribe(AdFormat::Rewarded, AdEventKind::Closed, {9, "first"}, [&](const AdEvent&) {
        net.Unsubscribe(AdFormat::Rewarded, AdEventKind::Closed, victim);
        net.Subscribe(AdFormat::Rewarded, AdEventKind::Closed, {9, "late"}, [&](const AdEvent&) { ++late; });
    });
    net.Subscribe(AdFormat::Rewarded, AdEventKind::Closed, victim, [&](const AdEvent&) { ++removed; });
    net.Subscribe(AdFormat::Rewarded, AdEventKind::RewardReceived, {9, "thrower"},
                  [](const AdEvent&) { throw std::runtime_error("boom"); });
    // The reward goes in ahead of the closed event so that the exception is thrown while another
    // event is still queued. Seeing "r:closed" afterwards shows that the throw ended one handler
    // call and not the whole delivery.
    ASSERT_FALSE(net.InjectEvent("rewarded", "reward", {}));
    ASSERT_FALSE(net.InjectEvent("rewarded", "closed", {}));
    Frame();
    EXPECT_EQ(removed, 0) << "unsubscribed before its turn";
    EXPECT_EQ(late, 0) << "subscribed after the event was raised";
    EXPECT_EQ(seen, (std::vector<std::string>{"r:reward", "r:closed"})) << "a throwing handler stops nobody";
    EXPECT_EQ(CountLog("handler 'thrower' threw: boom"), 1u);
}

// An event raised inside a handler joins the queue for the next delivery instead of the running
// one. Otherwise a handler that keeps raising events could hold the loop in a single frame for
// ever.
TEST_F(NetworkTest, EventsRaisedByHandlersWaitForTheNextFrame) {
    net.Subscribe(AdFormat::Interstitial, AdEventKind::Clicked, {3, "chain"}, [&](const AdEvent&) {
        ASSERT_FALSE(net.InjectEvent("interstitial", "expanded", {}));
    });
    ASSERT_FALSE(net.InjectEvent("interstitial", "clicked", {}));
    Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{"i:clicked"});
    Frame();
    EXPECT_EQ(Take(), std::vector<std::string>{"i:expanded"});
}

// Refusals are logged and leave the state alone. The interstitial and the banner account for the
// two "no ad loaded" lines; the rectangle has a message of its own because it was never created.
TEST_F(NetworkTest, RefusesToShowWhatIsNotLoadedOrWhileAFullScreenAdIsUp) {
    net.ShowInterstitial("i");
    net.CreateBanner("b0", Anchor::TopCentre);
    net.ShowBanner("b0");
    net.ShowMRec("m");  // never created
    EXPECT_EQ(CountLog("not shown: no ad loaded"), 2u);
    EXPECT_EQ(CountLog("'m' not shown: no rectangle created"), 1u);
    EXPECT_FALSE(net.FullscreenUp());

    net.LoadInterstitial("i");
    net.LoadRewarded("r");
    RunFor(0.5);
    Take();
    net.ShowInterstitial("i");
    ASSERT_TRUE(net.FullscreenUp());
    // The interstitial is up at this point, so this show is refused even though the rewarded ad is
    // loaded. The checks below separate the two: the refused slot keeps its ad and a count of 0,
    // the shown one has spent its ad and counts 1.
    net.ShowRewarded("r");
    EXPECT_EQ(CountLog("'r' not shown: another full-screen ad is up"), 1u);
    EXPECT_TRUE(net.IsRewardedReady("r")) << "a refused show does not use the ad up";
    EXPECT_EQ(net.State(Slot::Rewarded).shows, 0);
    EXPECT_EQ(net.State(Slot::Interstitial).shows, 1);
    EXPECT_TRUE(net.State(Slot::Interstitial).visible);
    EXPECT_FALSE(net.State(Slot::Interstitial).loaded) << "used up by its show";
}

// What the viewer does decides the events; everything arrives in the first frame after the close.
TEST_F(NetworkTest, RewardedTimingByViewer) {
    struct Case {
        Viewer viewer;
        std::vector<std::string> events;
        bool goesUp;
    };
    // The rows differ in the events and in whether the screen is taken. Closing without earning
    // still pays revenue but gives no reward, and a failed display never puts the ad up, so there
    // is no close event either.
    const Case cases[] = {
        {Viewer::Earn, {"r:displayed", "r:revenue", "r:reward", "r:closed"}, true},
        {Viewer::Close, {"r:displayed", "r:revenue", "r:closed"}, true},
        {Viewer::Fail, {"r:display-failed"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ViewerName(c.viewer));
        net.SetViewer(c.viewer);
        // A show uses up its ad, so each round has to load a new one and wait out the latency
        // before showing.
        net.LoadRewarded("r");
        RunFor(0.5);
        Take();
        net.ShowRewarded("r");
        EXPECT_EQ(net.FullscreenUp(), c.goesUp);
        if (c.goesUp) {
            const double shownAt = net.Now();
            RunFor(4.9);
            EXPECT_TRUE(net.FullscreenUp());
            EXPECT_TRUE(seen.empty()) << "nothing is delivered while the ad is up";
            // Called directly to bypass the check in Frame. It shows that the network itself holds
            // events back during an ad, whatever the loop does.
            net.DeliverEvents();
            EXPECT_TRUE(seen.empty()) << "not even when the loop asks";
            Frame();  // 5.0 s: closes; this frame delivers
            EXPECT_FALSE(net.FullscreenUp());
            // The times must be read before Take empties them. Delivery falls on the closing
            // frame: 4.9 s of waiting plus one frame of 0.1 s makes 5.0.
            EXPECT_NEAR(at.back() - shownAt, 5.0, 1e-9);
        } else {
            // With no ad on the screen nothing holds delivery back, so the failure arrives in the
            // very next frame.
            Frame();
        }
        EXPECT_EQ(Take(), c.events);
    }
}

// Both ads are loaded up front, and the interstitial stays ready while the rewarded one is shown.
// The rewarded ad is closed at 1.0 s of 2.0 and gives no reward event; the interstitial is left to
// run out by itself.
TEST_F(NetworkTest, ClosingEarlyPaysNothingAndInterstitialsCloseAtTheirDuration) {
    ASSERT_FALSE(net.SetFullscreenDuration(2.0));
    net.LoadRewarded("r");
    net.LoadInterstitial("i");
    RunFor(0.5);
    Take();
    net.ShowRewarded("r");
    RunFor(1.0);
    net.CloseFullscreen();  // the player's close button
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:displayed", "r:revenue", "r:closed"}));
    net.ShowInterstitial("i");
    // At 1.9 s of a 2.0 s duration the ad is still up, and the single frame after it closes the ad
    // and delivers its three events together.
    RunFor(1.9);
    EXPECT_TRUE(net.FullscreenUp());
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"i:displayed", "i:revenue", "i:closed"}));
}

TEST_F(NetworkTest, FillAndLatencyAffectOnlyLaterLoads) {
    net.LoadInterstitial("i");
    RunFor(0.5);
    net.SetFill(Slot::Interstitial, false);
    EXPECT_TRUE(net.IsInterstitialReady("i")) << "an ad already loaded stays loaded";
    ASSERT_FALSE(net.SetLoadLatency(2.0));
    // A negative latency is refused with an error, and the 2.0 set just before stays in force, as
    // the wait of 1.9 s plus one frame below confirms.
    EXPECT_TRUE(net.SetLoadLatency(-1.0));
    net.LoadRewarded("r");  // still fills: fill is per slot
    RunFor(1.9);
    EXPECT_FALSE(net.IsRewardedReady("r")) << "the new latency applies";
    Frame();
    EXPECT_TRUE(net.IsRewardedReady("r"));
    Take();
    net.ShowInterstitial("i");
    EXPECT_TRUE(net.FullscreenUp());
    // Five seconds end exactly on the closing frame, so the held events are delivered and the new
    // load starts with the screen free. That load meets the switched-off fill and the 2.0 s
    // latency.
    RunFor(5.0);
    net.LoadInterstitial("i");
    RunFor(2.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"i:displayed", "i:revenue", "i:closed", "i:load-failed",
                                                "i:load-finished"}));
    EXPECT_NEAR(at[3] - at[2], 2.0, 0.1 + 1e-9) << "a failure takes the latency too";
}

// The time-out is in milliseconds while the latency is in seconds. With 1000 against 3.0 the load
// fails at 1.0 s; with 15000 it has time to fill.
TEST_F(NetworkTest, AppOpenFetchTimeOut) {
    ASSERT_FALSE(net.SetLoadLatency(3.0));
    net.LoadAppOpen("a", 1000);
    RunFor(1.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:load-failed", "a:load-finished"}));
    EXPECT_EQ(last.adUnitId, "a");
    // This load runs from 1.0 to 4.0 s, a span that includes 3.0 s, when the first request would
    // have filled. Just one pair of events is expected, so a timed-out load must not finish later.
    net.LoadAppOpen("a", 15000);
    RunFor(3.0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:loaded", "a:load-finished"}));
}

TEST_F(NetworkTest, BannerViewsAtAnchors) {
    net.CreateBanner("b0", Anchor::BottomCentre);
    // The state is copied into st, so it does not follow later changes and has to be read again
    // after the move.
    auto st = net.State(Slot::Banner);
    EXPECT_TRUE(st.exists);
    EXPECT_FALSE(st.visible) << "created hidden";
    EXPECT_EQ(st.anchor, Anchor::BottomCentre);
    net.LoadBanner("b0");
    net.ShowBanner("b0");  // not loaded yet: refused
    RunFor(0.5);
    EXPECT_TRUE(net.State(Slot::Banner).loaded);
    EXPECT_FALSE(net.State(Slot::Banner).visible) << "loading alone shows nothing";
    net.ShowBanner("b0");
    net.ShowBanner("b0");  // already up: no second impression
    EXPECT_TRUE(net.State(Slot::Banner).visible);
    EXPECT_EQ(net.State(Slot::Banner).shows, 1);
    net.HideBanner("b0");
    EXPECT_FALSE(net.State(Slot::Banner).visible);
    EXPECT_TRUE(net.State(Slot::Banner).loaded);

    // Moving: destroy and create at the new anchor; the old view's pending load is void.
    net.LoadBanner("b0");
    net.DestroyBanner("b0");
    net.CreateBanner("b0", Anchor::TopCentre);
    RunFor(1.0);
    st = net.State(Slot::Banner);
    EXPECT_EQ(st.anchor, Anchor::TopCentre);
    EXPECT_FALSE(st.loaded);
    EXPECT_EQ(st.shows, 1) << "shows count for the whole run";
    Frame();
    // These are the events since the start of the test. The refused show, the repeated show, the
    // hide and the voided reload must add nothing to the list.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b0:loaded", "b0:load-finished", "b0:displayed", "b0:revenue"}));
    net.DestroyBanner("b0");
    net.LoadBanner("b0");
    EXPECT_EQ(CountLog("'b0' not loaded: no banner created"), 1u);
}

// Each accepted call to Initialize gives one report once the 0.3 s latency has passed, so the
// counter steps from 0 to 1, 2 and 3. The call refused for its empty key gives none and leaves one
// log line.
TEST_F(NetworkTest, InitializationReportsOncePerCallAndKeepsNoCredentials) {
    int reports = 0;
    SdkConfiguration got;
    net.SubscribeInitialized({1, "init"}, [&](const SdkConfiguration& c) {
        ++reports;
        got = c;
    });
    std::vector<std::pair<std::string, std::string>> switched;
    net.SubscribeMediationSwitched({1, "switch"},
                                   [&](const std::string& o, const std::string& n) { switched.emplace_back(o, n); });
    // The keys are given in reverse alphabetical order, so a container that sorts them would
    // change the JSON and fail the check.
    net.SetCustomRules({{"key2", "b"}, {"key1", "a"}});
    EXPECT_EQ(net.Settings().customRulesJson, R"({"key2":"b","key1":"a"})") << "order kept";
    net.Initialize("app-id-value", "app-key-value");
    RunFor(0.2);
    EXPECT_EQ(reports, 0);
    RunFor(0.1);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(got.isSuccessfullyInitialized);
    net.Initialize("app-id-value", "app-key-value");  // a reconnection restart reports again
    RunFor(0.3);
    EXPECT_EQ(reports, 2);
    net.Initialize("app-id-value", "");
    RunFor(0.3);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(CountLog("initialisation refused"), 1u);

    // Offline, initialisation waits for the network.
    net.SetReachable(false);
    net.Initialize("app-id-value", "app-key-value");
    // One second is more than three times the latency, so the missing report is due to the lost
    // connection and not to a short wait. Once the network is reachable, two frames are enough for
    // it to arrive.
    RunFor(1.0);
    EXPECT_EQ(reports, 2);
    net.SetReachable(true);
    Frame();
    Frame();
    EXPECT_EQ(reports, 3);

    ASSERT_FALSE(net.InjectEvent("sdk", "switched", {{"old", "A"}, {"new", "B"}}));
    Frame();
    EXPECT_EQ(switched, (std::vector<std::pair<std::string, std::string>>{{"A", "B"}}));
    // Searches the complete log of the test for the id and key passed above, including the lines
    // from the refused and the offline calls. A new log message that prints either one fails here.
    for (const auto& l : log::Lines()) {
        EXPECT_EQ(l.text.find("app-id-value"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("app-key-value"), std::string::npos) << l.text;
    }
    EXPECT_EQ(net.Describe().find("app-key-value"), std::string::npos);
}

// Being offline looks like a lack of fill to the caller: the usual pair of events arrives within
// the normal latency, and nothing is left waiting for the connection.
TEST_F(NetworkTest, UnreachableLoadsFail) {
    net.SetReachable(false);
    net.LoadRewarded("r");
    RunFor(0.5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:load-failed", "r:load-finished"}));
}

TEST(AdTypes, AnchorsAreNumberedAndNamedAsSceneDataNumbersThem) {
    // The position in this array is the number stored in scene data, so "centred" must stay 3 and
    // "bottom-right" 8. Reordering the enum would silently move banners in existing scenes.
    const char* names[] = {"top-left", "top-centre", "top-right", "centred", "centre-left",
                           "centre-right", "bottom-left", "bottom-centre", "bottom-right"};
    for (int i = 0; i < kAnchorCount; ++i) {
        auto a = AnchorFromIndex(i);
        ASSERT_TRUE(a);
        EXPECT_EQ(AnchorName(*a), names[i]);
        EXPECT_EQ(ParseAnchor(names[i]), a);
    }
    // 9 is one past the last anchor and -1 one before the first; both give an empty result instead
    // of a cast to an invalid value.
    EXPECT_FALSE(AnchorFromIndex(9));
    EXPECT_FALSE(AnchorFromIndex(-1));
    // A field written with any number (scene data, the inspector) still has a name.
    EXPECT_EQ(AnchorName(static_cast<Anchor>(42)), "unknown");
    EXPECT_EQ(AnchorName(static_cast<Anchor>(-1)), "unknown");
    // Parsing is more lenient than naming: capitals, an underscore and the American spelling are
    // accepted, and "center" stands for the anchor that names itself "centred". Other synonyms
    // such as "middle" are refused.
    EXPECT_EQ(ParseAnchor("Bottom_Center"), Anchor::BottomCentre);
    EXPECT_EQ(ParseAnchor("center"), Anchor::Centred);
    EXPECT_FALSE(ParseAnchor("middle"));
    EXPECT_EQ(ParseSlots("all")->size(), 6u);
    EXPECT_EQ(ParseSlots("banner1"), std::vector<Slot>{Slot::Banner1});
    EXPECT_FALSE(ParseSlots("banner2"));
}

// The event is queued in the first network, which is replaced before anything is delivered.
// Neither the queue nor the subscription may carry over, so n stays 0 even though the new network
// is asked to deliver.
TEST(AdSdkAccessor, ResetGivesAFreshNetwork) {
    ResetNetwork(TestContent());
    int n = 0;
    Sdk().Subscribe(AdFormat::Rewarded, AdEventKind::RewardReceived, {1, "r"}, [&](const AdEvent&) { ++n; });
    ASSERT_FALSE(Network().InjectEvent("rewarded", "reward", {}));
    ResetNetwork(TestContent());
    Network().DeliverEvents();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Network().PendingEvents(), 0u);
    // Both accessors must lead to one object, or events injected through Network would not reach
    // handlers added through Sdk. The cast makes the two pointers comparable as the interface
    // type.
    EXPECT_EQ(&Sdk(), static_cast<IAdSdk*>(&Network()));
}

}  // namespace
}  // namespace tg::adsdk
