// The local analytics service: the events file, what is dropped, failures as results, and the
// attribution records.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

#include "platform/analytics/Services.h"
#include "platform/engine/Log.h"

namespace tg::analytics {
namespace {

namespace fs = std::filesystem;

// Logs through LocalAnalytics and LocalAttribution, then checks what they kept in memory and what
// they wrote as JSON lines on disk. Tests that read a file back mostly close the service in an
// inner scope first, because destruction is what completes the file. The fixture supplies a fresh
// directory and a cleared log, and some tests search that log for the message a failure should
// leave. This clock returns the same instant on each call, 1,798,000,000,250 ms after the epoch,
// which is written as 2026-12-23T04:26:40.250Z, so whole lines can be compared exactly.
TimePoint FixedTime() { return TimePoint(std::chrono::milliseconds(1'798'000'000'250)); }

// The directory is only named here, not created. Tests that log straight away therefore also rely
// on the service creating it, and those that plant something in it first have to create it
// themselves.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::SetEcho(false);
        // The log is shared by the whole process, so lines left by an earlier test would otherwise
        // satisfy or upset the searches in log::Lines().
        log::Clear();
        dir = fs::temp_directory_path() / fmt::format("tg_analytics_{}", std::random_device{}());
    }
    // remove_all accepts a path that does not exist, so memory-only tests need no special case.
    void TearDown() override { fs::remove_all(dir); }
    // Hands over FixedTime as a function, so the service asks it for the time instead of receiving
    // one fixed value.
    LocalAnalytics::Options Opts() const { return {dir, FixedTime, std::chrono::seconds(3600)}; }
    fs::path dir;
};

TEST_F(AnalyticsTest, EventsFileRoundTripsTypesAndOrderAndIsCompleteOnDestruction) {
    // The values are picked to lose their type easily: 3.0 must not come back as an integer nor
    // 200 as a floating-point number, and 9,000,000,000 does not fit in 32 bits.
    const std::vector<Parameter> impression{{"ad_platform", std::string("max")},
                                            {"ad_source", std::string("X")},
                                            {"value", 0.0025},
                                            {"whole", 3.0},
                                            {"coins", std::int64_t{200}},
                                            {"big", std::int64_t{9'000'000'000}}};
    {
        LocalAnalytics a(Opts());
        ASSERT_TRUE(a.LogEvent("game_start"));
        ASSERT_TRUE(a.LogEvent("ad_impression", impression));
        for (int i = 0; i < 500; ++i) ASSERT_TRUE(a.LogEvent(fmt::format("burst_{}", i)));
    }  // no Flush: destruction alone must write everything
    {
        LocalAnalytics again(Opts());  // appends, never truncates
        // The quotes and the newline must be escaped on writing, because a raw newline would split
        // the event over two lines of the file.
        ASSERT_TRUE(again.LogEvent("second_run", {{"screen_name", std::string("menu \"quoted\"\n")}}));
    }
    std::string error;
    const auto events = ReadEventsFile(dir / LocalAnalytics::kFileName, &error);
    ASSERT_TRUE(events) << error;
    // Two events, 500 in the burst and one from the second run make 503, so index 502 below is the
    // second run's event.
    ASSERT_EQ(events->size(), 503u);
    EXPECT_EQ((*events)[0].name, "game_start");
    EXPECT_TRUE((*events)[0].params.empty());
    const Event& e = (*events)[1];
    ASSERT_EQ(e.params.size(), impression.size());
    for (std::size_t i = 0; i < impression.size(); ++i) {
        EXPECT_EQ(e.params[i].name, impression[i].name);
        EXPECT_EQ(e.params[i].value, impression[i].value) << impression[i].name << " keeps its value and type";
    }
    EXPECT_EQ((*events)[502].params[0].value, ParamValue(std::string("menu \"quoted\"\n")));
    std::ifstream in(dir / LocalAnalytics::kFileName);
    std::string first;
    std::getline(in, first);
    // Pins the exact text, including the field order, the milliseconds and an empty params object
    // for an event without parameters.
    EXPECT_EQ(first, R"({"time":"2026-12-23T04:26:40.250Z","name":"game_start","params":{}})");
}

TEST_F(AnalyticsTest, MemoryRecordCountsSinceAClear) {
    LocalAnalytics a;  // memory only
    EXPECT_TRUE(a.EventsFile().empty());
    a.LogEvent("screen_view", {{"screen_name", std::string("menu")}});
    a.LogEvent("screen_view", {{"screen_name", std::string("garage")}});
    a.LogEvent("ad_impression", {{"value", 0.0025}, {"currency", std::string("USD")}});
    EXPECT_EQ(a.CountEvents("screen_view"), 2u);
    // The filter names only the parameters that must match. In the last event value alone is
    // enough, although it also carries a currency.
    EXPECT_EQ(a.CountEvents("screen_view", {{"screen_name", std::string("garage")}}), 1u);
    EXPECT_EQ(a.CountEvents("ad_impression", {{"value", 0.00250001}}), 1u) << "floats compare with a tolerance";
    // 0.0026 is off by 0.0001 and must not match, while the 0.00250001 above is off by only
    // 0.00000001.
    EXPECT_EQ(a.CountEvents("ad_impression", {{"value", 0.0026}}), 0u);
    // A parameter the event does not have counts as a mismatch, not as something to ignore.
    EXPECT_EQ(a.CountEvents("ad_impression", {{"missing", std::string("x")}}), 0u);
    a.ClearEvents();
    EXPECT_EQ(a.CountEvents("screen_view"), 0u);
    a.LogEvent("screen_view");
    EXPECT_EQ(a.Events().size(), 1u);
}

// Memory keeps a window of the newest events; counts since a clear stay exact past it, read back
// from the file (also after earlier runs appended to it), and a run without a file says it
// cannot give them all.
TEST_F(AnalyticsTest, MemoryIsAWindowAndCountsStayExactFromTheFile) {
    {
        // Leaves five lines in the file before the service under test opens it, so counting from
        // the top of the file would give wrong totals.
        LocalAnalytics earlier(Opts());
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(earlier.LogEvent("earlier_run"));
    }
    LocalAnalytics::Options o = Opts();
    // With a window of 4 and ten events, memory ends up with i = 6 to 9, and i = 0 to 5 can only
    // come from the file.
    o.memoryWindow = 4;
    LocalAnalytics a(o);
    for (std::int64_t i = 0; i < 10; ++i) ASSERT_TRUE(a.LogEvent(i % 2 ? "odd" : "even", {{"i", i}}));
    bool complete = false;
    // There is no Flush before this call, so Events itself must make sure that lines still waiting
    // to be written are included.
    std::vector<Event> all = a.Events(&complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front().name, "even");
    EXPECT_EQ(all.back().params.at(0).value, ParamValue{std::int64_t{9}});
    // The odd values are 1, 3, 5, 7 and 9. Only 7 and 9 are still in memory, so a count from the
    // window alone would give 2.
    EXPECT_EQ(a.CountEvents("odd"), 5u);
    EXPECT_EQ(a.CountEvents("even", {{"i", std::int64_t{0}}}), 1u) << "the oldest is past the window";
    EXPECT_EQ(a.CountEvents("earlier_run"), 0u);

    a.ClearEvents();
    // Six events again overflow the window of 4, so the two oldest are read from the file, this
    // time from behind the 15 lines that precede the clear.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(a.LogEvent("after_clear"));
    all = a.Events(&complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(a.CountEvents("odd"), 0u);
    EXPECT_EQ(a.CountEvents("after_clear"), 6u);

    LocalAnalytics::Options memoryOnly;
    memoryOnly.memoryWindow = 3;
    LocalAnalytics m(memoryOnly);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m.LogEvent("e"));
    // Three events fill the window exactly and nothing has been pushed out yet, so the answer is
    // still complete.
    EXPECT_EQ(m.Events(&complete).size(), 3u);
    EXPECT_TRUE(complete);
    ASSERT_TRUE(m.LogEvent("e"));
    EXPECT_EQ(m.Events(&complete).size(), 3u);
    EXPECT_FALSE(complete) << "the fourth event pushed the first out of memory and no file has it";
}

// A FIFO (or any non-regular file) in place of the events file: opening it for writing would
// block the writer thread for good, and with it Flush and the exit.
TEST_F(AnalyticsTest, AFifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
    // mkfifo does not create parent directories, and no service has run yet to make this one.
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / LocalAnalytics::kFileName).c_str(), 0600), 0);
    {
        LocalAnalytics a(Opts());
        ASSERT_TRUE(a.LogEvent("game_start"));
        // Flush has to return false here instead of waiting. Leaving the scope then checks that
        // the destructor returns as well.
        EXPECT_FALSE(a.Flush());
        EXPECT_EQ(a.CountEvents("game_start"), 1u) << "memory still has it";
    }
    bool said = false;
    for (const auto& l : log::Lines()) said = said || l.text.find("it is not a regular file") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST(ParamMatches, TextNumbersAndTolerance) {
    struct Case {
        ParamValue actual, expected;
        bool match;
    };
    // Text never matches a number, even "1" against 1, but integers and floating-point values
    // compare by value in either direction. Near 2.5 a difference of 0.00001 is accepted and one
    // of 0.01 is not.
    const Case cases[] = {
        {std::string("a"), std::string("a"), true},
        {std::string("1"), std::int64_t{1}, false},
        {std::int64_t{2}, 2.0, true},
        {2.0, std::int64_t{2}, true},
        {2.5, 2.5 + 1e-5, true},
        {2.5, 2.51, false},
        {std::int64_t{3}, std::int64_t{4}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParamMatches(c.actual, c.expected), c.match) << ParamText(c.actual) << " vs " << ParamText(c.expected);
}

TEST_F(AnalyticsTest, DroppedWhileCollectionIsOffOrDependenciesAreMissing) {
    {
        LocalAnalytics a(Opts());
        a.SetAnalyticsCollectionEnabled(false);
        // A dropped event still returns success, so callers cannot learn from the result whether
        // it was recorded; DroppedEvents is what tells them.
        EXPECT_TRUE(a.LogEvent("while_off")) << "dropping is not an error";
        a.SetAnalyticsCollectionEnabled(true);
        a.LogEvent("kept");
        a.SetDependencyStatus(DependencyStatus::UnavailableMissing);
        EXPECT_FALSE(a.DefaultAppAvailable());
        a.LogEvent("while_missing");
        // Both reasons for dropping share one counter: while_off and while_missing make 2.
        // Switching collection back on does not bring the first one back.
        EXPECT_EQ(a.DroppedEvents(), 2u);
        EXPECT_EQ(a.Events().size(), 1u);
    }
    const auto events = ReadEventsFile(dir / LocalAnalytics::kFileName);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].name, "kept");
}

// A step started before a frame's pump (from a component's Start, say) waits for the next frame,
// as one started after it does; each chained step takes a frame of its own.
TEST_F(AnalyticsTest, AStepCompletesInTheFrameAfterItStarts) {
    LocalAnalytics a(Opts());
    std::uint64_t frame = 1;
    // The frame number is captured by reference, so assigning to frame below is all it takes to
    // move the service to a later frame.
    a.SetFrameSource([&frame] { return frame; });
    int checked = 0, fetched = 0;
    // The fetch is started from inside the first callback, while Pump is still running, so Pump
    // must cope with steps being added as it completes others. The check starts in frame 1 and
    // completes in 2; the fetch starts in 2 and completes in 3.
    a.CheckAndFixDependenciesAsync([&](DependencyStatus) {
        ++checked;
        a.FetchAsync(std::chrono::seconds(0), [&](const TaskResult&) { ++fetched; });
    });
    a.Pump();  // the pump of the frame it started in
    EXPECT_EQ(checked, 0);
    frame = 2;
    a.Pump();
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(fetched, 0) << "the fetch started in frame 2";
    a.Pump();  // a second pump in the same frame completes nothing new
    EXPECT_EQ(fetched, 0);
    frame = 3;
    a.Pump();
    EXPECT_EQ(fetched, 1);
}

TEST_F(AnalyticsTest, BadEventsAndSdkFailuresComeBackAsResults) {
    LocalAnalytics a(Opts());
    struct Case {
        std::string name;
        std::vector<Parameter> params;
        const char* mentions;
    };
    // Repeating a parameter name is refused even when the two values differ in type. NaN and
    // infinity are refused because JSON has no number for them.
    const Case cases[] = {
        {"", {}, "name is empty"},
        {"e", {{"", std::string("x")}}, "has no name"},
        {"e", {{"p", std::string("x")}, {"p", std::int64_t{1}}}, "given twice"},
        {"e", {{"value", std::nan("")}}, "not a finite number"},
        {"e", {{"value", INFINITY}}, "not a finite number"},
    };
    for (const auto& c : cases) {
        const Result r = a.LogEvent(c.name, c.params);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
    // The injected text comes back unchanged as the error, and it stays in force until the next
    // SetEventFailure call.
    a.SetEventFailure("service unavailable");
    EXPECT_EQ(a.LogEvent("e").error, "service unavailable");
    a.SetEventFailure("");
    EXPECT_TRUE(a.LogEvent("e"));
    // Only the last call was accepted. The five malformed events and the injected failure must
    // leave no trace in memory.
    EXPECT_EQ(a.Events().size(), 1u) << "nothing of the refused ones was recorded";
}

TEST_F(AnalyticsTest, AnUnwritableDataDirectoryLosesNoFrameAndSaysSoOnce) {
    fs::create_directories(dir);
    // A regular file where the data directory should be makes writing fail for any user, whereas
    // permission bits would not stop a test run as root.
    std::ofstream(dir / "not-a-dir") << "x";
    LocalAnalytics a({dir / "not-a-dir", FixedTime, std::chrono::seconds(1)});
    // LogEvent still reports success, because the event is kept in memory; the write failure shows
    // up only in Flush and in the log.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.LogEvent("e"));
    EXPECT_FALSE(a.Flush());
    EXPECT_EQ(a.Events().size(), 3u) << "still counted in memory";
    std::size_t errors = 0;
    for (const auto& l : log::Lines())
        if (l.text.find("Analytics: cannot write") != std::string::npos) ++errors;
    // Three events and a flush meet the same failure, yet only one line is logged, so a long run
    // does not fill the log.
    EXPECT_EQ(errors, 1u);
}

// ---- Attribution ----

AdImpressionRecord SampleRecord() {
    // adAppId and customProperties are left unset, which the exact-line check below expects as
    // null. The type and rendered flag are not set either and appear there as 0 and true.
    AdImpressionRecord r;
    r.adPlatform = "X";
    r.mediationPlatform = "max";
    r.adId = "P";
    r.ecpm = 2.5;
    r.currencyType = "USD";
    return r;
}

TEST_F(AnalyticsTest, AttributionWritesOneLinePerRecordHeldUntilStart) {
    {
        LocalAttribution at({dir, FixedTime});
        ASSERT_TRUE(at.TrackAdImpression(SampleRecord()));  // before Start: held
        // Holding a record back is not a failure, so Flush succeeds although nothing reaches the
        // file.
        EXPECT_TRUE(at.Flush());
        // Accepts either no file or an empty one, so the service is free to create the file early
        // as long as the held record is not in it.
        EXPECT_FALSE(fs::exists(dir / LocalAttribution::kFileName) && fs::file_size(dir / LocalAttribution::kFileName) > 0);
        // Start releases the held record, which must come before anything tracked later: it is
        // lines[0] below.
        at.Start();
        AdImpressionRecord second = SampleRecord();
        second.adAppId = "app";
        second.customProperties = {{{"k", "v"}}};
        ASSERT_TRUE(at.TrackAdImpression(second));
        // The record tracked before Start is counted here too, along with the one tracked after
        // it.
        EXPECT_EQ(at.Records().size(), 2u);
        AdImpressionRecord bad = SampleRecord();
        // A NaN amount is refused, so the file must end up with two lines although three records
        // were offered.
        bad.ecpm = std::nan("");
        EXPECT_FALSE(at.TrackAdImpression(bad).ok);
    }
    std::ifstream in(dir / LocalAttribution::kFileName);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"time":"2026-12-23T04:26:40.250Z","ad_platform":"X","mediation_platform":"max",)"
                        R"("ad_app_id":null,"ad_id":"P","ad_type":0,"ecpm":2.5,"currency_type":"USD",)"
                        R"("rendered":true,"custom_properties":null})");
    std::string error;
    // Reads the second line because it has the optional fields filled in, which the first line
    // shows only as null.
    const auto back = RecordFromJsonLine(lines[1], &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->adAppId, "app");
    ASSERT_TRUE(back->customProperties);
    EXPECT_EQ(back->customProperties->at(0).second, "v");
    EXPECT_DOUBLE_EQ(back->ecpm, 2.5);
    // A field of the wrong type gives an empty result, and the error names that field.
    EXPECT_FALSE(RecordFromJsonLine(R"({"ad_platform": 1})", &error));
    EXPECT_NE(error.find("ad_platform"), std::string::npos);
}

TEST(ServiceAccessors, ResetWritesOutTheOldServiceFirst) {
    // Uses its own directory instead of the fixture because it works on the process-wide services
    // behind the accessors.
    const fs::path dir = fs::temp_directory_path() / fmt::format("tg_services_{}", std::random_device{}());
    ResetService({dir, FixedTime, std::chrono::seconds(1)});
    ResetAttribution({dir, FixedTime});
    Service().LogEvent("one");
    Attribution().Start();
    Attribution().TrackAdImpression(SampleRecord());
    // Resetting without options replaces the services that use this directory. It must come before
    // the files are read, since no Flush is called and replacing the old services is what writes
    // their data out.
    ResetService();
    ResetAttribution();
    const auto events = ReadEventsFile(dir / LocalAnalytics::kFileName);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->size(), 1u);
    EXPECT_TRUE(fs::file_size(dir / LocalAttribution::kFileName) > 0);
    // The replacement starts with no events, so nothing carries over from the old service.
    EXPECT_EQ(LocalService().Events().size(), 0u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tg::analytics
