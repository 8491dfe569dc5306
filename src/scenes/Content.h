// The game's scene data (city, levels, cars) as plain structs, loaded from content/*.json and
// checked before anything is built from it.
//
// Conventions (the same in the JSON):
// - X east, Y up, Z north, metres; the road surface is y = 0.
// - yaw: degrees about +Y; 0 faces +Z, 90 faces +X. Heading (sin yaw, cos yaw) in (x, z).
// - "Right" of a heading is the engine's Right(): (cos yaw, 0, -sin yaw); +X when facing +Z.
//   Traffic keeps to that side.
// - A Box is axis-aligned, given by its centre and full size. A Pose is a point on the ground and
//   a yaw. Level triggers (zones, checkpoints, arrows) stand on their pose: their box spans
//   pos.y .. pos.y + size.y, with size = (across, height, along the heading).
//
// Loading never throws: every problem comes back as an Error naming the file, the JSON Pointer of
// the offending value and what was expected, e.g.
//   levels.json: /career/3/pickup/size: expected 3 numbers (got an array of 2)
#pragma once

#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg::content {

inline constexpr int kTrainingLevels = 5;
inline constexpr int kCareerLevels = 10;
inline constexpr int kTimeTrialLevels = 10;
inline constexpr int kCars = 10;

struct Error {
    std::string file;     // "city.json", "levels.json", "cars.json"
    std::string path;     // JSON Pointer of the value, "/" for the document itself
    std::string message;  // what was expected, and what was found
    std::string ToString() const;  // "file: path: message"
};

template <typename T>
struct Result {
    std::optional<T> value;     // set only when errors is empty
    std::vector<Error> errors;  // in document order; the list stops after kMaxErrors
    bool ok() const { return value.has_value(); }
};

inline constexpr size_t kMaxErrors = 50;

// One line per error.
std::string FormatErrors(const std::vector<Error>& errors);

struct Pose {
    glm::vec3 pos{0.0f};
    float yaw = 0.0f;  // degrees
};

struct Box {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
};

struct ColoredBox {
    Box box;
    glm::vec3 color{1.0f};  // RGB 0..1
};

// ---- City ---------------------------------------------------------------------------------

struct RoadNode {
    int id = 0;  // as in the file
    glm::vec2 xz{0.0f};
};

struct RoadEdge {
    int a = 0, b = 0;  // indices into City::nodes (not ids)
    float width = 10.0f;  // carriageway, metres, two lanes
    std::string name;     // street name, may be empty
    bool bridge = false;  // crosses water on a deck (City::bridges)
};

enum class BlockKind { Buildings, Park, Quay, Verge };

struct Block {  // raised kerb-height ground: city blocks with their sidewalk ring, quays, verges
    ColoredBox box;
    BlockKind kind = BlockKind::Buildings;
};

struct Park {
    ColoredBox lawn;
    std::vector<glm::vec3> trees;  // trunk base positions
};

struct Water {
    std::string id;
    ColoredBox box;  // the water volume; its top is the surface
};

struct Bridge {
    int edge = 0;  // index into City::edges
    ColoredBox deck;
    std::vector<ColoredBox> rails;
};

struct Path {  // control points of a Catmull-Rom follower
    std::vector<glm::vec3> points;
    float speed = 0.0f;  // m/s
    bool closed = true;
};

struct City {
    std::string name;
    glm::vec2 boundsMin{0.0f}, boundsMax{0.0f};  // x, z
    float sidewalkWidth = 3.0f;
    float kerbHeight = 0.15f;
    std::vector<RoadNode> nodes;
    std::vector<RoadEdge> edges;
    std::vector<ColoredBox> ground;  // solid slabs under everything (top at y = 0)
    std::vector<Block> blocks;
    std::vector<ColoredBox> buildings;
    std::vector<Park> parks;
    std::vector<Water> water;
    std::vector<Bridge> bridges;
    std::vector<ColoredBox> walls;  // the city's boundary
    std::vector<Path> traffic;      // along lanes, right-hand traffic
    std::vector<Path> pedestrians;  // along sidewalks

    // The node index of an id, or -1.
    int NodeIndex(int id) const;
};

// ---- Levels -------------------------------------------------------------------------------

enum class Mode { Training = 1, Career = 2, TimeTrial = 3 };  // the stored "Mode" values

struct Zone {  // a parking zone: its trigger carries tag "park_collider" and these two flags
    Pose pose;
    glm::vec3 size{0.0f};
    bool isCarInPoint = false;          // the passenger gets in here
    bool isLevelCompletePoint = false;  // reaching it ends the level
};

struct Checkpoint {  // trigger tagged "CheckPoint"; respawn is its first child
    Pose pose;
    glm::vec3 size{0.0f};
    Pose respawn;
};

struct Arrow {  // trigger tagged "arrow"
    Pose pose;
    glm::vec3 size{0.0f};
};

// One level. The level object's children: 0 the waiting passenger, 1 the pickup zone, 2 the
// drop-off zone. Career and time-trial levels have all three. Training levels have what their
// index needs: 0 and 1 a drop-off only; 2 a pickup that also ends the level; 3 a passenger and a
// drop-off; 4 all three.
struct Level {
    Pose spawn;
    std::optional<Pose> passenger;
    std::optional<Zone> pickup;
    std::optional<Zone> dropoff;
    std::optional<glm::vec3> destination;  // training: the minimap route target
    std::vector<Checkpoint> checkpoints;
    std::vector<Arrow> arrows;
    std::vector<Box> water;          // triggers tagged "water", live for the whole level
    std::optional<float> timeLimit;  // seconds; training and time trial (both countdowns' arrays)
    int coins = 0;                   // LevelCompleteReward's amount for this level
    std::string text;                // instruction panel
    std::string textAfter;           // job instructions after the call (career, time trial)
};

struct LevelSet {
    std::vector<Level> training;   // kTrainingLevels
    std::vector<Level> career;     // kCareerLevels (free mode plays these)
    std::vector<Level> timeTrial;  // kTimeTrialLevels

    const std::vector<Level>& Of(Mode mode) const;
    // The level, or nullptr when index (a stored value) is outside the mode's table.
    const Level* Find(Mode mode, int index) const;
};

// ---- Cars ---------------------------------------------------------------------------------

enum class Drive { Front, Rear, All };

struct Handling {  // Bullet raycast-vehicle conventions where noted
    float mass = 1400;                // kg
    float engineForce = 5000;         // N, total at the driven wheels
    float brakeForce = 10000;         // N, total
    float maxSteerAngle = 32;         // degrees at the front wheels
    float suspensionStiffness = 30;   // Bullet: per wheel, scaled by chassis mass (20 ~ 1.5 Hz)
    float suspensionDamping = 3.5;    // Bullet wheelsDampingRelaxation
    float suspensionCompression = 2.4;  // Bullet wheelsDampingCompression
    float suspensionRestLength = 0.3;   // m
    float wheelFriction = 2.6;        // Bullet frictionSlip
    float rollInfluence = 0.05;       // 0 keeps the body level in corners, 1 is real physics
    float topSpeed = 32;              // m/s, without nitro
    float nitroBoost = 1.5;           // engine force and top speed multiplier while nitro burns
    float nitroSeconds = 3;           // one charge
    Drive drive = Drive::Rear;
};

struct CarBody {
    glm::vec3 size{1.85f, 1.45f, 4.5f};  // width, height, length
    float wheelRadius = 0.36f;
    float wheelbase = 2.7f;
    float track = 1.6f;
    float centerOfMassHeight = 0.35f;  // above the ground at rest
};

struct Car {
    std::string name;
    int price = 0;          // coins; car 0 is free
    std::string statsCard;  // the car panel's stats card, lines separated by '\n'
    glm::vec3 color{1.0f};  // body paint, RGB 0..1
    bool taxiCollussion = false;  // carries the instant-fail collision rule
    CarBody body;
    Handling handling;
};

// ---- Everything ---------------------------------------------------------------------------

struct Content {
    City city;
    LevelSet levels;
    std::vector<Car> cars;  // kCars, in the car-index order
};

// Parsers of one document each. Levels are checked against the city they will be played in
// (bounds, roads, reachability, water); pass nullptr to check their shape only.
Result<City> ParseCity(std::string_view json);
Result<LevelSet> ParseLevels(std::string_view json, const City* city);
Result<std::vector<Car>> ParseCars(std::string_view json);

// Reads and checks city.json, levels.json and cars.json from dir.
Result<Content> LoadContent(const std::filesystem::path& dir);

// Where content/ is: $TAXIGAME_CONTENT_DIR when set, else the installed copy relative to the
// program (<bindir>/../share/taxigame/content, TG_INSTALLED_CONTENT_REL) when it exists, else the
// source tree's content/ in development builds (TG_SOURCE_CONTENT_DIR; packages leave it out).
std::filesystem::path ContentDir();

// ---- Road queries -------------------------------------------------------------------------

struct RoadPoint {
    int edge = -1;       // index into City::edges, -1 when the city has no roads
    float t = 0.0f;      // 0 at node a, 1 at node b
    float distance = 0;  // from the query point to the edge's centreline, metres
};

// The closest point on any road centreline to xz.
RoadPoint NearestRoad(const City& city, glm::vec2 xz);

// Shortest distance by road between the roads nearest to from and to, or nullopt when no road
// connects them. Ignores lanes and turns.
std::optional<float> RoadDistance(const City& city, glm::vec2 from, glm::vec2 to);

}  // namespace tg::content
