// The shipped content loads and is playable; broken documents are refused with errors that point
// at the faulty value.
#include "scenes/Content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace tg::content {
namespace {

using json = nlohmann::json;

// Joins the name to TG_SOURCE_CONTENT_DIR and returns the raw bytes, binary mode keeping line ends
// as they are on disk. A file that cannot be opened is not reported here: the text comes back
// empty and the json::parse in the callers throws on it.
std::string ReadText(const std::string& name) {
    std::ifstream in(std::filesystem::path(TG_SOURCE_CONTENT_DIR) / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped documents, parsed once.
class Shipped : public ::testing::Test {
protected:
    // Runs once per suite, not once per test. BrokenContent inherits it, so that suite loads the
    // documents again for itself. The raw JSON is kept beside the loaded Content because the
    // broken cases need a document they can copy and damage, while the other tests read the typed
    // result. Content is set last, after the assertion, so r.value is only taken from a load that
    // succeeded.
    static void SetUpTestSuite() {
        cityJson = new json(json::parse(ReadText("city.json")));
        levelsJson = new json(json::parse(ReadText("levels.json")));
        carsJson = new json(json::parse(ReadText("cars.json")));
        Result<Content> r = LoadContent(TG_SOURCE_CONTENT_DIR);
        ASSERT_TRUE(r.ok()) << FormatErrors(r.errors);
        content = new Content(std::move(*r.value));
    }
    // Pairs with the set-up of the same suite. The pointers are not reset here; the next suite's
    // set-up assigns new ones before its tests use them.
    static void TearDownTestSuite() {
        delete cityJson;
        delete levelsJson;
        delete carsJson;
        delete content;
    }
    // Shared by all tests of a suite, so tests must treat these as read-only: a change made
    // through one would be seen by the tests that run after it.
    static json* cityJson;
    static json* levelsJson;
    static json* carsJson;
    static Content* content;
};
json* Shipped::cityJson = nullptr;
json* Shipped::levelsJson = nullptr;
json* Shipped::carsJson = nullptr;
Content* Shipped::content = nullptr;

// Drops the height. The y of the result is the world's z, which is the ground-plane form
// RoadDistance takes.
glm::vec2 XZ(glm::vec3 v) { return {v.x, v.z}; }

TEST_F(Shipped, LoadsWithTheCountsTheGameIndexes) {
    const Content& c = *content;
    EXPECT_EQ(c.levels.training.size(), 5u);
    EXPECT_EQ(c.levels.career.size(), 10u);
    EXPECT_EQ(c.levels.timeTrial.size(), 10u);
    // Fatal, unlike the counts above, because the next line reads the first car and must not do so
    // on an empty list.
    ASSERT_EQ(c.cars.size(), 10u);
    EXPECT_EQ(c.cars[0].price, 0);
    for (const Car& car : c.cars) EXPECT_FALSE(car.taxiCollussion) << car.name;
    // A city of at least 8 by 8 blocks, with water and bridges over it.
    int buildingBlocks = 0;
    // Parks count as blocks along with buildings, and other kinds do not. The bound below is 8 * 8
    // = 64.
    for (const Block& b : c.city.blocks) buildingBlocks += (b.kind == BlockKind::Buildings || b.kind == BlockKind::Park);
    EXPECT_GE(buildingBlocks, 64);
    EXPECT_FALSE(c.city.water.empty());
    EXPECT_FALSE(c.city.bridges.empty());
    EXPECT_FALSE(c.city.traffic.empty());
    EXPECT_FALSE(c.city.pedestrians.empty());
}

// With ten levels in a table, index 9 is the last valid one and 10 is just past it. Modes 0 and 4
// are cast in because a stored number may match no table. Comparing addresses proves that Find
// hands out the table's own element, not a copy.
TEST_F(Shipped, StoredIndexOutsideATableFindsNoLevel) {
    EXPECT_EQ(content->levels.Find(Mode::Career, 10), nullptr);
    EXPECT_EQ(content->levels.Find(Mode::Training, -1), nullptr);
    EXPECT_EQ(content->levels.Find(Mode::TimeTrial, 9), &content->levels.timeTrial[9]);
    EXPECT_EQ(content->levels.Find(static_cast<Mode>(0), 0), nullptr);
    EXPECT_EQ(content->levels.Find(static_cast<Mode>(4), 0), nullptr);
}

// Every level can be driven: spawn -> pickup -> drop-off along the road graph, and a timed level
// leaves a careful driver (8 m/s, plus the pickup scene) at least 10 s to spare.
TEST_F(Shipped, EveryLevelIsDrivableInItsTime) {
    const City& city = content->city;
    struct M {
        const char* name;
        const std::vector<Level>* levels;
        bool clockDuringInstructions;
    };
    // The tables are listed with their names so that a failure's trace says which mode and index
    // it came from.
    for (M m : {M{"training", &content->levels.training, true}, M{"career", &content->levels.career, false},
                M{"timeTrial", &content->levels.timeTrial, false}}) {
        for (size_t i = 0; i < m.levels->size(); ++i) {
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(i));
            const Level& l = (*m.levels)[i];
            // Sums the legs in driving order. `at` moves on to each zone after its leg is
            // measured, so a level without a pickup is measured straight from the spawn to the
            // drop-off.
            float total = 0;
            glm::vec3 at = l.spawn.pos;
            for (const std::optional<Zone>* z : {&l.pickup, &l.dropoff}) {
                if (!z->has_value()) continue;
                std::optional<float> d = RoadDistance(city, XZ(at), XZ((*z)->pose.pos));
                // No value means the two points are not joined by road. The assertion ends the
                // whole test there, so later levels are not checked until this one is mended.
                ASSERT_TRUE(d.has_value());
                total += *d;
                at = (*z)->pose.pos;
            }
            EXPECT_GT(total, 50.0f);
            if (l.timeLimit) {
                // The 5.7 s for the pickup scene is added only when the level has both zones. For
                // example, an 800 m route needs 800 / 8 + 5.7 + 10 = 115.7 s with a pickup and a
                // drop-off, and 110 s with just one of them.
                float needed = total / 8.0f + (l.pickup && l.dropoff ? 5.7f : 0.0f) + 10.0f;
                EXPECT_GE(*l.timeLimit, needed) << "route " << total << " m";
            }
        }
    }
}

TEST_F(Shipped, WaterMattersWhereTheGameExpectsIt) {
    const City& city = content->city;
    // Training from index 3: water beside the route and a checkpoint before it.
    const Level& t3 = content->levels.training[3];
    ASSERT_FALSE(t3.water.empty());
    ASSERT_FALSE(t3.checkpoints.empty());
    const Water& river = city.water[0];
    // Measures across the river only, along z, as if its box ran on without end in x. With a
    // centre at z 0 and a z size of 40, a point at z 30 is 30 - 20 = 10 m away, and one at z 5
    // gives -15, which is raised to 0 because it lies within the band.
    auto distToWater = [&](glm::vec3 p) {
        float dz = std::abs(p.z - river.box.box.center.z) - river.box.box.size.z * 0.5f;
        return std::max(dz, 0.0f);
    };
    EXPECT_LT(distToWater(t3.dropoff->pose.pos), 13.0f) << "the drop-off sits on the quay road";
    EXPECT_GT(distToWater(t3.checkpoints[0].respawn.pos), 20.0f) << "the respawn is away from the water";
    // Some career jobs cross the river: their pickup and drop-off are on opposite banks.
    int crossings = 0;
    // The two offsets from the river's centre line have opposite signs exactly when the points lie
    // on opposite sides: -50 * 70 is below zero and counts, 50 * 70 does not. Both zones are
    // dereferenced unchecked, so this relies on each career level having a pickup and a drop-off.
    for (const Level& l : content->levels.career)
        crossings += (l.pickup->pose.pos.z - river.box.box.center.z) * (l.dropoff->pose.pos.z - river.box.box.center.z) < 0;
    EXPECT_GE(crossings, 3);
}

// ---- Broken documents -------------------------------------------------------------------------

struct Broken {
    // Also becomes the test's name suffix, so it must be unique in the table and hold only
    // characters GoogleTest accepts there, which rules out spaces and dashes.
    const char* name;
    // Picks both the copy that is damaged and the parser whose result has to fail. A name other
    // than the first two is taken to mean the cars.
    const char* file;                     // the document mutated
    std::function<void(json&)> mutate;
    // Compared whole, not as a prefix, and only with the first error, so it depends on the order
    // in which the parser makes its checks.
    const char* path;                     // expected in the first error
    const char* says;                     // expected somewhere in its message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Broken's namespace.
// Without it a failing case would be printed as the bytes of the struct.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

class BrokenContent : public Shipped, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenContent, IsRefusedWithItsPath) {
    const Broken& b = GetParam();
    // Fresh copies for each case, so one case's damage never reaches the next.
    json city = *cityJson, levels = *levelsJson, cars = *carsJson;
    std::string file = b.file;
    b.mutate(file == "city.json" ? city : file == "levels.json" ? levels : cars);

    // Errors are gathered in a fixed order: city, levels, cars. A damaged city may upset the
    // levels too, but its own errors still come first, which is what front() below relies on.
    std::vector<Error> errors;
    Result<City> rc = ParseCity(city.dump());
    errors.insert(errors.end(), rc.errors.begin(), rc.errors.end());
    // Levels are checked against the city only if it parsed; otherwise the parser gets a null
    // city.
    Result<LevelSet> rl = ParseLevels(levels.dump(), rc.ok() ? &*rc.value : nullptr);
    errors.insert(errors.end(), rl.errors.begin(), rl.errors.end());
    Result<std::vector<Car>> rk = ParseCars(cars.dump());
    errors.insert(errors.end(), rk.errors.begin(), rk.errors.end());

    ASSERT_FALSE(errors.empty()) << "accepted";
    // The damaged document itself must be refused; an error raised in another one is not enough.
    EXPECT_FALSE(file == "city.json" ? rc.ok() : file == "levels.json" ? rl.ok() : rk.ok());
    const Error& e = errors.front();
    EXPECT_EQ(e.file, b.file) << e.ToString();
    EXPECT_EQ(e.path, b.path) << e.ToString();
    EXPECT_NE(e.message.find(b.says), std::string::npos) << e.ToString();
    // rfind with position 0 can match only at the start, so this checks that the text opens with
    // file, path and message in that order.
    EXPECT_EQ(e.ToString().rfind(std::string(b.file) + ": " + b.path + ": ", 0), 0u) << e.ToString();
}

// The non-const lookup creates an object key that is not there. That lets a case add a key, such
// as a career level's timeLimit, but a mistyped path adds one silently instead of failing.
json& Ptr(json& j, const char* p) { return j[json::json_pointer(p)]; }

// Each index is tied to the shipped documents. Where a case appends an element, the expected index
// equals the shipped count: the extra edge is 155 because the city has edges 0 to 154, and
// likewise node 90 and building 156. Adding to those lists in the content means updating the paths
// here.
const Broken kBroken[] = {
    // Shape
    {"CareerPickupSizeOfTwo", "levels.json", [](json& j) { Ptr(j, "/career/3/pickup/size") = {4, 3}; },
     "/career/3/pickup/size", "expected 3 positive numbers (got an array of 2)"},
    {"NegativeZoneSize", "levels.json", [](json& j) { Ptr(j, "/training/1/dropoff/size/2") = -1; },
     "/training/1/dropoff/size", "positive"},
    {"SpawnMissing", "levels.json", [](json& j) { Ptr(j, "/timeTrial/0").erase("spawn"); },
     "/timeTrial/0/spawn", "got nothing"},
    {"YawAsText", "levels.json", [](json& j) { Ptr(j, "/career/0/spawn/yaw") = "north"; },
     "/career/0/spawn/yaw", "a number"},
    {"CoinsFractional", "levels.json", [](json& j) { Ptr(j, "/career/5/coins") = 12.5; },
     "/career/5/coins", "whole number"},
    {"TypoInFlagName", "levels.json",
     [](json& j) {
         // The two spellings differ only in the case of one letter. The correct key is removed as
         // well, yet the first error must point at the misspelt one, not at the one now absent.
         json& z = Ptr(j, "/career/2/pickup");
         z["isCarInpoint"] = z["isCarInPoint"];
         z.erase("isCarInPoint");
     },
     "/career/2/pickup/isCarInpoint", "unexpected key"},
    {"TimeLimitInCareer", "levels.json", [](json& j) { Ptr(j, "/career/1/timeLimit") = 90; },
     "/career/1/timeLimit", "unexpected key in a career level"},
    {"UnknownKeyDoesNotHideTheRest", "cars.json",
     [](json& j) {
         // Two faults at once, an unknown key and an absent one; the unknown key has to be
         // reported first.
         Ptr(j, "/cars/0/colour") = {1, 1, 0};
         Ptr(j, "/cars/0").erase("color");
     },
     "/cars/0/colour", "unexpected key"},
    {"TimeTrialWithoutLimit", "levels.json", [](json& j) { Ptr(j, "/timeTrial/4").erase("timeLimit"); },
     "/timeTrial/4/timeLimit", "got nothing"},
    {"EmptyJobText", "levels.json", [](json& j) { Ptr(j, "/timeTrial/2/textAfter") = ""; },
     "/timeTrial/2/textAfter", "non-empty string"},
    {"FourTrainingLevels", "levels.json", [](json& j) { j["training"].erase(4); }, "/training", "an array of 5"},
    {"ElevenCareerLevels", "levels.json", [](json& j) { j["career"].push_back(j["career"][0]); }, "/career", "an array of 10"},
    {"NotJson", "levels.json", [](json& j) { j = "not an object"; }, "/", "expected an object"},
    {"WrongVersion", "levels.json", [](json& j) { j["version"] = 2; }, "/version", "only version"},
    // Zone flags: at least one, and the ones the level's sequence needs
    {"ZoneWithNoFlag", "levels.json", [](json& j) { Ptr(j, "/career/7/dropoff/isLevelCompletePoint") = false; },
     "/career/7/dropoff", "stops the taxi for good"},
    {"CareerPickupThatAlsoCompletes", "levels.json", [](json& j) { Ptr(j, "/career/4/pickup/isLevelCompletePoint") = true; },
     "/career/4/pickup/isLevelCompletePoint", "expected false"},
    {"TrainingLevel3PickupOnly", "levels.json", [](json& j) { Ptr(j, "/training/2/pickup/isLevelCompletePoint") = false; },
     "/training/2/pickup/isLevelCompletePoint", "expected true"},
    {"TrainingLevel4DropoffThatPicksUp", "levels.json", [](json& j) { Ptr(j, "/training/3/dropoff/isCarInPoint") = true; },
     "/training/3/dropoff/isCarInPoint", "countdown running"},
    {"CareerWithoutPassenger", "levels.json", [](json& j) { Ptr(j, "/career/6").erase("passenger"); },
     "/career/6/passenger", "expected this level's passenger"},
    {"TrainingLevel1WithPickup", "levels.json", [](json& j) { Ptr(j, "/training/0/pickup") = Ptr(j, "/training/0/dropoff"); },
     "/training/0/pickup", "expected no pickup"},
    // Against the city
    {"ZoneOutOfBounds", "levels.json", [](json& j) { Ptr(j, "/career/3/dropoff/pos/0") = 5000; },
     "/career/3/dropoff/pos", "inside the city bounds"},
    {"SpawnOffRoad", "levels.json", [](json& j) { Ptr(j, "/timeTrial/6/spawn/pos") = {-280, 0, -320}; },
     "/timeTrial/6/spawn/pos", "within 5 m of a road"},
    {"SpawnInsideThePickup", "levels.json", [](json& j) { Ptr(j, "/career/8/spawn/pos") = Ptr(j, "/career/8/pickup/pos"); },
     "/career/8/spawn/pos", "clear of the level's zones"},
    {"RespawnInsideABlock", "levels.json", [](json& j) { Ptr(j, "/training/3/checkpoints/0/respawn/pos/0") = -260; },
     "/training/3/checkpoints/0/respawn/pos", "a respawn point on a road"},
    {"RiverNotCovered", "levels.json", [](json& j) { Ptr(j, "/career/0/water").erase(1); },
     "/career/0/water", "covering all of water"},
    {"WaterTriggerOnLand", "levels.json", [](json& j) { Ptr(j, "/career/0/water").push_back({{"center", {0, -3, 200}}, {"size", {5, 5, 5}}}); },
     "/career/0/water/4/center", "over the city's water"},
    {"OverlappingWaterTriggers", "levels.json", [](json& j) { Ptr(j, "/training/4/water").push_back(Ptr(j, "/training/4/water/0")); },
     "/training/4/water/4", "do not overlap"},
    // City
    {"EdgeToUnknownNode", "city.json", [](json& j) { Ptr(j, "/roads/edges/5/b") = 9999; }, "/roads/edges/5/b", "no node 9999"},
    {"DuplicateNodeId", "city.json", [](json& j) { Ptr(j, "/roads/nodes/3/id") = 2; }, "/roads/nodes/3/id", "unique id"},
    {"BridgeWithoutDeck", "city.json",
     [](json& j) {
         // The deck goes but the road that names it stays, so the error is expected at the edge,
         // not in the bridges list.
         json& bridges = j["bridges"];
         bridges.erase(0);
     },
     "/roads/edges/92/bridge", "expected a deck"},
    {"RoadIntoTheRiver", "city.json",
     [](json& j) {
         // an avenue straight across the river, no bridge: nodes 9*4+2 and 9*5+2
         j["roads"]["edges"].push_back({{"a", 38}, {"b", 47}, {"width", 10}});
     },
     "/roads/edges/155", "bridge deck"},
    {"CutOffNode", "city.json",
     [](json& j) { j["roads"]["nodes"].push_back({{"id", 500}, {"x", 0}, {"z", 300}}); },
     "/roads/nodes/90", "connected by road"},
    {"BuildingOnARoad", "city.json",
     [](json& j) { j["buildings"].push_back({{"center", {0, 10, -200}}, {"size", {20, 20, 20}}, {"color", {1, 1, 1}}}); },
     "/buildings/156", "clear of the roads"},
    {"TrafficOffTheRoad", "city.json", [](json& j) { Ptr(j, "/traffic/2/points/3") = {-280, 0, -320}; },
     "/traffic/2/points/3", "on a road"},
    {"PedestrianOnTheCarriageway", "city.json", [](json& j) { Ptr(j, "/pedestrians/0/points/1") = {-300, 0.15, -360}; },
     "/pedestrians/0/points/1", "on a sidewalk"},
    // Far out of the city: typing slips that would put things where no one sees them
    {"TrafficPoint150mUp", "city.json", [](json& j) { Ptr(j, "/traffic/2/points/3/1") = 150; },
     "/traffic/2/points/3", "height -30 to 30"},
    {"Building313mUnderground", "city.json", [](json& j) { Ptr(j, "/buildings/7/center/1") = -313; },
     "/buildings/7/center", "within the city"},
    {"BuildingFarPastTheBounds", "city.json", [](json& j) { Ptr(j, "/buildings/7/center/0") = 5000; },
     "/buildings/7/center", "x -420 to 420"},
    {"ParkTree320mAway", "city.json", [](json& j) { Ptr(j, "/parks/0/trees/0/0") = Ptr(j, "/parks/0/center/0").get<double>() + 320; },
     "/parks/0/trees/0", "on its park's lawn"},
    {"ColourAbove1", "city.json", [](json& j) { Ptr(j, "/buildings/0/color/1") = 200; }, "/buildings/0/color", "from 0 to 1"},
    {"UnknownBlockKind", "city.json", [](json& j) { Ptr(j, "/blocks/0/kind") = "lake"; }, "/blocks/0/kind", "\"park\""},
    // Cars
    {"FirstCarNotFree", "cars.json", [](json& j) { Ptr(j, "/cars/0/price") = 100; }, "/cars/0/price", "always owned"},
    {"NineCars", "cars.json", [](json& j) { j["cars"].erase(9); }, "/cars", "an array of 10"},
    {"CollisionFlagMissing", "cars.json", [](json& j) { Ptr(j, "/cars/4").erase("taxiCollussion"); },
     "/cars/4/taxiCollussion", "true or false"},
    {"SteerAngleAbsurd", "cars.json", [](json& j) { Ptr(j, "/cars/2/handling/maxSteerAngle") = 170; },
     "/cars/2/handling/maxSteerAngle", "from 1 to 80"},
    {"UnknownDrive", "cars.json", [](json& j) { Ptr(j, "/cars/1/handling/drive") = "hover"; },
     "/cars/1/handling/drive", "\"front\""},
    {"DuplicateCarName", "cars.json", [](json& j) { Ptr(j, "/cars/8/name") = Ptr(j, "/cars/3/name"); },
     "/cars/8/name", "no other car"},
};

// Names each test after its row instead of its index, so a case can be picked with a filter and
// keeps its name when rows are moved.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContent, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

TEST(ContentText, SyntaxErrorNamesTheFileAndPlace) {
    Result<std::vector<Car>> r = ParseCars("{\"version\": 1, \"cars\": [\n  {\"name\": }\n]}");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].file, "cars.json");
    EXPECT_EQ(r.errors[0].path, "/");
    EXPECT_NE(r.errors[0].message.find("line 2"), std::string::npos) << r.errors[0].message;
}

// One bad colour in each of ten cars gives exactly ten errors, so parsing carries on past a fault.
// The 100 unknown keys bring the total to 110, and the list must then stop at exactly kMaxErrors.
TEST(ContentText, ManyFaultsAreAllReportedUpToTheCap) {
    json cars = json::parse(ReadText("cars.json"));
    for (json& car : cars["cars"]) car["color"] = "red";
    Result<std::vector<Car>> r = ParseCars(cars.dump());
    EXPECT_EQ(r.errors.size(), 10u);
    for (int i = 0; i < 100; ++i) cars["cars"][0]["extra" + std::to_string(i)] = 1;
    r = ParseCars(cars.dump());
    EXPECT_EQ(r.errors.size(), kMaxErrors);
}

// All three files are tried even though the first fails. The file field keeps the short name,
// while the message carries the full path that was looked for.
TEST(ContentFiles, MissingDirectoryIsAnErrorPerFile) {
    Result<Content> r = LoadContent("/nonexistent/taxigame-content");
    ASSERT_FALSE(r.ok());
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0].file, "city.json");
    EXPECT_NE(r.errors[0].message.find("/nonexistent/taxigame-content/city.json"), std::string::npos);
}

TEST(ContentFiles, ContentDirFollowsTheEnvironmentFirst) {
    const char* old = std::getenv("TAXIGAME_CONTENT_DIR");
    // Copied before the variable is changed, since the pointer from getenv may not survive setenv.
    // The checks below are non-fatal, so the restoring line at the end is reached even when one
    // fails.
    std::string saved = old ? old : "";
    setenv("TAXIGAME_CONTENT_DIR", "/tmp/elsewhere", 1);
    EXPECT_EQ(ContentDir(), std::filesystem::path("/tmp/elsewhere"));
    unsetenv("TAXIGAME_CONTENT_DIR");
    EXPECT_EQ(ContentDir(), std::filesystem::path(TG_SOURCE_CONTENT_DIR));
    if (old) setenv("TAXIGAME_CONTENT_DIR", saved.c_str(), 1);
}

// ---- Road queries -----------------------------------------------------------------------------

TEST(RoadQueries, DistanceFollowsTheRoadsNotTheCrowFlight) {
    // A U of three roads: 0 -(100)- 1 -(100)- 2 -(100)- 3, with 0 and 3 only 100 m apart.
    City c;
    c.nodes = {{0, {0, 0}}, {1, {0, 100}}, {2, {100, 100}}, {3, {100, 0}}};
    c.edges = {{0, 1, 10, "", false}, {1, 2, 10, "", false}, {2, 3, 10, "", false}};
    // Straight across would be 100 m. By road it is 90 m up the first side, 100 m over and 90 m
    // down the last, 280 m in all. In the same-road check that follows, the end point stands 2 m
    // off the line and the answer is still 50, so points are measured from their nearest place on
    // the road.
    std::optional<float> d = RoadDistance(c, {0, 10}, {100, 10});
    ASSERT_TRUE(d);
    EXPECT_NEAR(*d, 90 + 100 + 90, 1e-3);
    // the same road: straight along it
    EXPECT_NEAR(*RoadDistance(c, {0, 20}, {2, 70}), 50, 1e-3);
    // cut the middle road: no way round
    c.edges.erase(c.edges.begin() + 1);
    // Both ends still lie on a road, but nothing joins the two that remain. A city with no roads
    // at all also gives no value.
    EXPECT_FALSE(RoadDistance(c, {0, 10}, {100, 10}));
    EXPECT_FALSE(RoadDistance(City{}, {0, 0}, {1, 1}));
}

}  // namespace
}  // namespace tg::content
