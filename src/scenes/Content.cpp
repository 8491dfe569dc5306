// Content loading: JSON reading with paths in every error, the three documents, their
// cross-checks against the city, and the small road queries the checks need.
//
// Index
//   1. Errors and the document reader
//   2. Road queries
//   3. city.json
//   4. levels.json
//   5. cars.json
//   6. Files and the content directory
#include "scenes/Content.h"

#include <nlohmann/json.hpp>

#include "platform/engine/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace tg::content {

using json = nlohmann::json;

// =============================================================================================
// 1. Errors and the document reader
// =============================================================================================

std::string Error::ToString() const { return file + ": " + path + ": " + message; }

// One line per error, in the order they were recorded and each ended by a newline; an empty list
// gives an empty string.
std::string FormatErrors(const std::vector<Error>& errors) {
    std::string out;
    for (const Error& e : errors) {
        out += e.ToString();
        out += '\n';
    }
    return out;
}

namespace {

// Number formatting for messages: short, no trailing zeros.
std::string Num(double v) { return fmt::format("{:g}", v); }

// Words what was found for the "(got ...)" part of an error. Numbers and booleans show their
// value, a string only its kind and an array its length, so the message stays short whatever the
// document holds.
std::string Describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case json::value_t::string: return "a string";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return Num(j.get<double>());
        case json::value_t::object: return "an object";
        case json::value_t::array: return fmt::format("an array of {}", j.size());
        default: return "an unreadable value";
    }
}

// Escapes a key for use in a JSON Pointer, so that a key holding a slash still counts as one step
// of the path: the key a/b~c becomes a~1b~0c.
std::string EscapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// One document's error list; stops recording at kMaxErrors (shared across documents).
class Doc {
public:
    // The error list is kept by reference and must outlive the reader; the parse functions hand in
    // the list of the result they are about to return.
    Doc(std::string file, std::vector<Error>& errors) : file_(std::move(file)), errors_(errors) {}
    // Counts a fault even when the list is full, so failures() still refuses a document whose
    // later errors were not recorded. The root's own path is empty and is shown as "/".
    void Fail(const std::string& path, std::string message) {
        ++failures_;
        if (errors_.size() < kMaxErrors) errors_.push_back({file_, path.empty() ? "/" : path, std::move(message)});
    }
    int failures() const { return failures_; }

private:
    std::string file_;
    std::vector<Error>& errors_;
    int failures_ = 0;
};

// A value of the document with its JSON Pointer. Absent (missing key, or out of an array) values
// keep their would-be path so that "missing" errors point where the value belongs.
class V {
public:
    // Points into the parsed document without owning it, so the json and the Doc must both outlive
    // it. The parse functions hold the two as locals until they return.
    V(Doc& doc, const json* j, std::string path) : doc_(&doc), j_(j), path_(std::move(path)) {}

    // An explicit null counts as missing: an optional key may be written as null, and a required
    // one set to null is reported as "got nothing".
    bool present() const { return j_ != nullptr && !j_->is_null(); }
    // Precondition: the value exists. The readers below test present() first, as there is nothing
    // to refer to for a missing key.
    const json& operator*() const { return *j_; }
    const std::string& path() const { return path_; }
    Doc& doc() const { return *doc_; }
    std::string rootPath() const { return path_.empty() ? "/" : path_; }

    // Stepping into a missing or wrongly typed value gives another absent one instead of failing.
    // A chain such as root["bridges"].At(0)["deck"] can therefore be built without tests, and the
    // reader at its end reports the full path.
    V operator[](std::string_view key) const {
        std::string p = path_ + "/" + EscapePointer(key);
        if (j_ == nullptr || !j_->is_object()) return V(*doc_, nullptr, std::move(p));
        auto it = j_->find(key);
        return V(*doc_, it == j_->end() ? nullptr : &*it, std::move(p));
    }
    V At(size_t i) const {
        std::string p = path_ + "/" + std::to_string(i);
        if (j_ == nullptr || !j_->is_array() || i >= j_->size()) return V(*doc_, nullptr, std::move(p));
        return V(*doc_, &(*j_)[i], std::move(p));
    }
    size_t size() const { return (j_ != nullptr && j_->is_array()) ? j_->size() : 0; }

    // "expected <what>" with what was found.
    void Expected(const std::string& what) const {
        if (!present()) doc_->Fail(path_, "expected " + what + ", got nothing");
        else doc_->Fail(path_, "expected " + what + " (got " + Describe(*j_) + ")");
    }
    void Fail(std::string message) const { doc_->Fail(path_, std::move(message)); }

private:
    Doc* doc_;
    const json* j_;
    std::string path_;
};

// Whether v is an object; keys other than the allowed ones (and "_..." comments) are reported,
// and reading goes on so that one typo does not hide the other faults.
bool ReadObject(const V& v, const std::vector<std::string_view>& allowed, const char* where = nullptr) {
    if (!v.present() || !(*v).is_object()) {
        v.Expected("an object");
        return false;
    }
    for (auto it = (*v).begin(); it != (*v).end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '_') continue;
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        v[key].Fail(fmt::format("unexpected key{}{} (expected one of: {})", where ? " in " : "", where ? where : "", list));
    }
    // An unexpected key is recorded in the Doc but does not change this result, which is why the
    // parse functions also ask for failures() == 0 before they hand out a value.
    return true;
}

// Reads a number within lo and hi, both included; whole numbers pass too. On failure the error is
// recorded and out keeps what it held. The range is tested in double, before the value is narrowed
// to float.
bool ReadFloat(const V& v, float& out, double lo, double hi) {
    std::string what = "a number from " + Num(lo) + " to " + Num(hi);
    if (!v.present() || !(*v).is_number()) {
        v.Expected(what);
        return false;
    }
    double d = (*v).get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
        v.Expected(what);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Takes only what the parser stored as an integer: 3 passes but 3.0 is refused, although its value
// is whole. The unsigned test below casts hi, so hi must not be negative. On failure out is left
// alone.
bool ReadInt(const V& v, int& out, int lo, int hi) {
    std::string what = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!v.present() || !(*v).is_number_integer()) {
        v.Expected(what);
        return false;
    }
    // Unsigned values above int64's range read as huge; both fall outside [lo, hi].
    if ((*v).is_number_unsigned() && (*v).get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
        v.Expected(what);
        return false;
    }
    // Cannot wrap round: an unsigned value too large for this type was already refused above.
    std::int64_t i = (*v).get<std::int64_t>();
    if (i < lo || i > hi) {
        v.Expected(what);
        return false;
    }
    out = static_cast<int>(i);
    return true;
}

// Only the JSON words true and false pass; 0, 1 and a quoted "true" are reported.
bool ReadBool(const V& v, bool& out) {
    if (!v.present() || !(*v).is_boolean()) {
        v.Expected("true or false");
        return false;
    }
    out = (*v).get<bool>();
    return true;
}

// With nonEmpty set, "" is an error too. A road's name is the one string here that may be empty.
bool ReadString(const V& v, std::string& out, bool nonEmpty) {
    if (!v.present() || !(*v).is_string() || (nonEmpty && (*v).get_ref<const std::string&>().empty())) {
        v.Expected(nonEmpty ? "a non-empty string" : "a string");
        return false;
    }
    out = (*v).get<std::string>();
    return true;
}

// N numbers in [lo, hi]; `what` names them in the error ("3 numbers").
template <int N>
bool ReadNumbers(const V& v, float (&out)[N], double lo, double hi, const std::string& what) {
    // A wrong length or a single bad element gives one error on the array as a whole, not on the
    // element, so the message can name the full expected form.
    if (!v.present() || !(*v).is_array() || (*v).size() != N) {
        v.Expected(what);
        return false;
    }
    for (int i = 0; i < N; ++i) {
        const json& e = (*v)[static_cast<size_t>(i)];
        // Anything that is not a number becomes NaN, so the test on the next line refuses it
        // together with values out of range.
        double d = e.is_number() ? e.get<double>() : std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(d) || d < lo || d > hi) {
            v.Expected(what);
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

constexpr double kFar = 100000.0;  // no coordinate of ours is farther than 100 km

// Reads into a temporary because ReadNumbers writes elements as it goes: a bad third number would
// otherwise leave out half changed. ReadVec2, ReadSize and ReadColor work the same way.
bool ReadVec3(const V& v, glm::vec3& out) {
    float f[3];
    if (!ReadNumbers<3>(v, f, -kFar, kFar, "3 numbers")) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// The order in the document is x, then z. The z lands in the vector's y, which is how ground
// positions are held in all the checks below.
bool ReadVec2(const V& v, glm::vec2& out) {
    float f[2];
    if (!ReadNumbers<2>(v, f, -kFar, kFar, "2 numbers")) return false;
    out = {f[0], f[1]};
    return true;
}

// The lower limit of 0.001 refuses zero and negative sizes, so no box read through here is flat or
// turned inside out.
bool ReadSize(const V& v, glm::vec3& out) {
    float f[3];
    if (!ReadNumbers<3>(v, f, 0.001, kFar, "3 positive numbers")) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool ReadColor(const V& v, glm::vec3& out) {
    float f[3];
    if (!ReadNumbers<3>(v, f, 0.0, 1.0, "3 numbers from 0 to 1")) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// An array of min..max elements, each read by fn(element, index).
template <typename Fn>
bool ReadArray(const V& v, size_t min, size_t max, Fn fn) {
    if (!v.present() || !(*v).is_array()) {
        v.Expected("an array");
        return false;
    }
    size_t n = (*v).size();
    // A wrong count is reported on the array and stops the reading before a single element is
    // looked at, so callers that get true can rely on the count.
    if (n < min || n > max) {
        // The wording follows the limits: 5 and 5 give "an array of 5", 4 and kAny give "an array
        // of at least 4", and 2 and 6 give "an array of 2 to 6".
        std::string what = min == max ? fmt::format("an array of {}", min)
                           : max == std::numeric_limits<size_t>::max()
                               ? fmt::format("an array of at least {}", min)
                               : fmt::format("an array of {} to {}", min, max);
        v.Expected(what);
        return false;
    }
    bool ok = true;
    // fn stands to the left of && so that it is called for every element, also after one has
    // failed. With the sides swapped, the first fault would hide those in later elements.
    for (size_t i = 0; i < n; ++i) ok = fn(v.At(i), i) && ok;
    return ok;
}

// Passed as max for an array without an upper limit.
constexpr size_t kAny = std::numeric_limits<size_t>::max();

// A version of 2 passes the range test and gets the message about what this build reads; 0, 1.5 or
// a missing key gets the plain range error from ReadInt.
bool ReadVersion(const V& root) {
    int version = 0;
    if (!ReadInt(root["version"], version, 1, 1000)) return false;
    if (version != 1) {
        root["version"].Fail(fmt::format("expected 1, the only version this build reads (got {})", version));
        return false;
    }
    return true;
}

// Turns the library's parse exception into one error on the root and returns nothing, so callers
// handle broken JSON as an ordinary failed result instead of catching it themselves.
std::optional<json> ParseText(std::string_view text, Doc& doc) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        doc.Fail("/", "expected valid JSON (" + what + ")");
        return std::nullopt;
    }
}

// keys lists what the object may hold. ReadColoredBox passes an additional "color" through it,
// which would otherwise be reported as an unexpected key.
bool ReadBox(const V& v, Box& out, const std::vector<std::string_view>& keys) {
    if (!ReadObject(v, keys)) return false;
    bool ok = ReadVec3(v["center"], out.center);
    // The read comes before && ok so that it still runs after an earlier failure, and one pass
    // reports as many faults as it can. The readers below keep this order for the same reason.
    ok = ReadSize(v["size"], out.size) && ok;
    return ok;
}

bool ReadColoredBox(const V& v, ColoredBox& out) {
    bool ok = ReadBox(v, out.box, {"center", "size", "color"});
    // Unlike the fields of the box, the colour is read only once the box itself was good, so a bad
    // box brings no colour error with it.
    ok = ok && ReadColor(v["color"], out.color);
    return ok;
}

bool ReadPose(const V& v, Pose& out) {
    if (!ReadObject(v, {"pos", "yaw"})) return false;
    bool ok = ReadVec3(v["pos"], out.pos);
    ok = ReadFloat(v["yaw"], out.yaw, -360.0, 360.0) && ok;
    return ok;
}

// Whether ground point p lies in the box seen from above; height is ignored and the edges count as
// inside. grow widens each side by that many metres: a box 10 wide centred on x 0 holds x 5, but x
// 7 only with a grow of 2.
bool InFootprint(const Box& b, glm::vec2 p, float grow = 0.0f) {
    return std::abs(p.x - b.center.x) <= b.size.x * 0.5f + grow && std::abs(p.y - b.center.z) <= b.size.z * 0.5f + grow;
}

glm::vec2 XZ(const glm::vec3& v) { return {v.x, v.z}; }

}  // namespace

// =============================================================================================
// 2. Road queries
// =============================================================================================

int City::NodeIndex(int id) const {
    // Searches from the front, so the first of two equal ids would win; ParseCity refuses a city
    // that has such a pair.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == id) return static_cast<int>(i);
    return -1;
}

// Drops a perpendicular from the point onto each road and keeps the closest: the edge's index, the
// position t from 0 at its a end to 1 at its b end, and the distance to the centreline. On a tie
// the earlier edge stays. The edges must already hold node indices rather than the ids of the
// document. Without edges the distance stays infinite.
RoadPoint NearestRoad(const City& city, glm::vec2 xz) {
    RoadPoint best;
    best.distance = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k < city.edges.size(); ++k) {
        const RoadEdge& e = city.edges[k];
        glm::vec2 a = city.nodes[static_cast<size_t>(e.a)].xz, b = city.nodes[static_cast<size_t>(e.b)].xz;
        glm::vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        // Clamped so that the closest point stays on the road. For a road from (0, 0) to (10, 0)
        // and the point (13, 4), 130 / 100 = 1.3 becomes 1, and the distance is the 5 m to its
        // end. A road without length uses its a end instead of dividing by zero.
        float t = len2 > 0.0f ? std::clamp(glm::dot(xz - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(xz - (a + ab * t));
        if (d < best.distance) best = {static_cast<int>(k), t, d};
    }
    return best;
}

// Length in metres of the shortest drive between the road points nearest to the two places; the
// way from a place to its road is not counted. It is Dijkstra's search, started from both ends of
// the first road and finished from either end of the last. Empty when the roads do not connect the
// two.
std::optional<float> RoadDistance(const City& city, glm::vec2 from, glm::vec2 to) {
    RoadPoint s = NearestRoad(city, from), g = NearestRoad(city, to);
    if (s.edge < 0 || g.edge < 0) return std::nullopt;
    auto edgeLength = [&](const RoadEdge& e) {
        return glm::length(city.nodes[static_cast<size_t>(e.b)].xz - city.nodes[static_cast<size_t>(e.a)].xz);
    };
    const RoadEdge& se = city.edges[static_cast<size_t>(s.edge)];
    const RoadEdge& ge = city.edges[static_cast<size_t>(g.edge)];
    float sl = edgeLength(se), gl = edgeLength(ge);

    // Each road is entered under both of its ends, as it can be driven in either direction.
    std::vector<std::vector<std::pair<int, float>>> adj(city.nodes.size());
    for (const RoadEdge& e : city.edges) {
        float l = edgeLength(e);
        adj[static_cast<size_t>(e.a)].push_back({e.b, l});
        adj[static_cast<size_t>(e.b)].push_back({e.a, l});
    }
    std::vector<float> dist(city.nodes.size(), std::numeric_limits<float>::infinity());
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> pq;
    // Records a way to node n if it is shorter than the best so far. The same step serves the two
    // starting ends and each neighbour met later; lengths are never negative, so a node taken from
    // the queue with its current distance is final.
    auto seed = [&](int n, float d) {
        if (d < dist[static_cast<size_t>(n)]) {
            dist[static_cast<size_t>(n)] = d;
            pq.push({d, n});
        }
    };
    // The start lies part of the way along its road, so each end begins with the stretch leading
    // to it: at t 0.25 of a 100 m road that is 25 m to a and 75 m to b.
    seed(se.a, s.t * sl);
    seed(se.b, (1.0f - s.t) * sl);
    while (!pq.empty()) {
        auto [d, u] = pq.top();
        pq.pop();
        // A shorter way was found after this entry was queued. Entries are not taken out of the
        // queue when that happens, only skipped here.
        if (d > dist[static_cast<size_t>(u)]) continue;
        for (auto [v, l] : adj[static_cast<size_t>(u)]) seed(v, d + l);
    }
    float best = std::min(dist[static_cast<size_t>(ge.a)] + g.t * gl, dist[static_cast<size_t>(ge.b)] + (1.0f - g.t) * gl);
    // Two points on the same road can be joined without passing a node, which the line above
    // cannot see: at t 0.2 and 0.6 of a 100 m road the direct way is 40 m, against 80 m by way of
    // its a end.
    if (s.edge == g.edge) best = std::min(best, std::abs(g.t - s.t) * sl);
    // Still infinite when neither end of the goal's road was reached.
    if (!std::isfinite(best)) return std::nullopt;
    return best;
}

// =============================================================================================
// 3. city.json
// =============================================================================================

namespace {

// Reads a route of at least four points with its speed. "closed" may be left out and then keeps
// the default of Path. A bad point is not added to the list, but the failure it returns refuses
// the whole city.
bool ReadPath(const V& v, Path& out) {
    if (!ReadObject(v, {"points", "speed", "closed"})) return false;
    bool ok = ReadArray(v["points"], 4, kAny, [&](const V& p, size_t) {
        glm::vec3 pt;
        if (!ReadVec3(p, pt)) return false;
        out.points.push_back(pt);
        return true;
    });
    ok = ReadFloat(v["speed"], out.speed, 0.1, 40.0) && ok;
    if (v["closed"].present()) ok = ReadBool(v["closed"], out.closed) && ok;
    return ok;
}

// Fills c in three steps: each section is read for its shape, then the node ids in the roads
// become indices, then the bridges are tied to their roads. The later steps run only if the first
// went well, because they count on c's lists lining up with the arrays of the document. False on
// any fault, unexpected keys included.
bool ReadCityShape(const V& root, City& c) {
    if (!ReadObject(root, {"version", "name", "bounds", "sidewalkWidth", "kerbHeight", "roads", "ground", "blocks",
                           "buildings", "parks", "water", "bridges", "walls", "traffic", "pedestrians"}))
        return false;
    bool ok = ReadVersion(root);
    ok = ReadString(root["name"], c.name, true) && ok;
    V bounds = root["bounds"];
    if (ReadObject(bounds, {"min", "max"})) {
        ok = ReadVec2(bounds["min"], c.boundsMin) && ok;
        ok = ReadVec2(bounds["max"], c.boundsMax) && ok;
    } else {
        ok = false;
    }
    ok = ReadFloat(root["sidewalkWidth"], c.sidewalkWidth, 0.0, 20.0) && ok;
    ok = ReadFloat(root["kerbHeight"], c.kerbHeight, 0.0, 1.0) && ok;

    V roads = root["roads"];
    std::vector<std::pair<int, int>> edgeIds;  // node ids as written, resolved below
    if (ReadObject(roads, {"nodes", "edges"})) {
        ok = ReadArray(roads["nodes"], 2, kAny, [&](const V& n, size_t) {
                 RoadNode node;
                 if (!ReadObject(n, {"id", "x", "z"})) return false;
                 // Ids may have gaps and come in any order; they serve only to name the nodes
                 // within the document and are replaced by indices in the edges further down.
                 bool nok = ReadInt(n["id"], node.id, 0, std::numeric_limits<int>::max());
                 nok = ReadFloat(n["x"], node.xz.x, -kFar, kFar) && nok;
                 nok = ReadFloat(n["z"], node.xz.y, -kFar, kFar) && nok;
                 c.nodes.push_back(node);
                 return nok;
             }) && ok;
        ok = ReadArray(roads["edges"], 1, kAny, [&](const V& e, size_t) {
                 RoadEdge edge;
                 std::pair<int, int> ids{-1, -1};
                 if (!ReadObject(e, {"a", "b", "width", "name", "bridge"})) return false;
                 bool eok = ReadInt(e["a"], ids.first, 0, std::numeric_limits<int>::max());
                 eok = ReadInt(e["b"], ids.second, 0, std::numeric_limits<int>::max()) && eok;
                 eok = ReadFloat(e["width"], edge.width, 3.0, 40.0) && eok;
                 if (e["name"].present()) eok = ReadString(e["name"], edge.name, false) && eok;
                 if (e["bridge"].present()) eok = ReadBool(e["bridge"], edge.bridge) && eok;
                 c.edges.push_back(edge);
                 // Pushed together with the edge, so edgeIds[k] always holds the ids of
                 // c.edges[k]. Both the resolving of ids and the search for a bridge's road depend
                 // on that.
                 edgeIds.push_back(ids);
                 return eok;
             }) && ok;
    } else {
        ok = false;
    }

    // Shared by the three sections that are plain lists of coloured boxes. Such a list may be
    // empty, but leaving the key out is an error, since an absent value is not an array.
    auto coloredBoxes = [&](const V& v, std::vector<ColoredBox>& out) {
        return ReadArray(v, 0, kAny, [&](const V& b, size_t) {
            ColoredBox cb;
            bool bok = ReadColoredBox(b, cb);
            out.push_back(cb);
            return bok;
        });
    };
    ok = coloredBoxes(root["ground"], c.ground) && ok;
    ok = coloredBoxes(root["buildings"], c.buildings) && ok;
    ok = coloredBoxes(root["walls"], c.walls) && ok;
    ok = ReadArray(root["blocks"], 0, kAny, [&](const V& b, size_t) {
             Block block;
             if (!ReadObject(b, {"center", "size", "color", "kind"})) return false;
             bool bok = ReadVec3(b["center"], block.box.box.center);
             bok = ReadSize(b["size"], block.box.box.size) && bok;
             bok = ReadColor(b["color"], block.box.color) && bok;
             std::string kind;
             if (ReadString(b["kind"], kind, true)) {
                 static const std::map<std::string, BlockKind> kinds{{"buildings", BlockKind::Buildings},
                                                                     {"park", BlockKind::Park},
                                                                     {"quay", BlockKind::Quay},
                                                                     {"verge", BlockKind::Verge}};
                 auto it = kinds.find(kind);
                 if (it == kinds.end()) {
                     // The string itself was readable but names no known kind, so this error lists
                     // the accepted words; a value that is no string was already reported by
                     // ReadString.
                     b["kind"].Expected("\"buildings\", \"park\", \"quay\" or \"verge\"");
                     bok = false;
                 } else {
                     block.kind = it->second;
                 }
             } else {
                 bok = false;
             }
             c.blocks.push_back(block);
             return bok;
         }) && ok;
    ok = ReadArray(root["parks"], 0, kAny, [&](const V& p, size_t) {
             Park park;
             if (!ReadObject(p, {"center", "size", "color", "trees"})) return false;
             bool pok = ReadVec3(p["center"], park.lawn.box.center);
             pok = ReadSize(p["size"], park.lawn.box.size) && pok;
             pok = ReadColor(p["color"], park.lawn.color) && pok;
             pok = ReadArray(p["trees"], 0, kAny, [&](const V& t, size_t) {
                       glm::vec3 tree;
                       if (!ReadVec3(t, tree)) return false;
                       park.trees.push_back(tree);
                       return true;
                   }) && pok;
             // Added even if a field was bad, so that positions here match those in the document;
             // ok is false in that case and the city is refused.
             c.parks.push_back(std::move(park));
             return pok;
         }) && ok;
    ok = ReadArray(root["water"], 0, kAny, [&](const V& w, size_t) {
             Water water;
             if (!ReadObject(w, {"id", "center", "size", "color"})) return false;
             bool wok = ReadString(w["id"], water.id, true);
             wok = ReadVec3(w["center"], water.box.box.center) && wok;
             wok = ReadSize(w["size"], water.box.box.size) && wok;
             wok = ReadColor(w["color"], water.box.color) && wok;
             c.water.push_back(std::move(water));
             return wok;
         }) && ok;
    ok = ReadArray(root["traffic"], 0, kAny, [&](const V& p, size_t) {
             Path path;
             bool pok = ReadPath(p, path);
             c.traffic.push_back(std::move(path));
             return pok;
         }) && ok;
    ok = ReadArray(root["pedestrians"], 0, kAny, [&](const V& p, size_t) {
             Path path;
             bool pok = ReadPath(p, path);
             c.pedestrians.push_back(std::move(path));
             return pok;
         }) && ok;
    // From here on each list is complete and each entry was readable. Going on after a fault would
    // report ids as unknown merely because their node failed to read.
    if (!ok) return false;

    // Resolve node ids now that all nodes are known.
    std::map<int, size_t> byId;
    V nodes = roads["nodes"];
    for (size_t i = 0; i < c.nodes.size(); ++i) {
        // On a duplicate, emplace leaves the first holder in place, so it->second is the index of
        // the earlier node and the error can point at both.
        auto [it, fresh] = byId.emplace(c.nodes[i].id, i);
        if (!fresh) {
            nodes.At(i)["id"].Fail(fmt::format("expected a unique id ({} is also /roads/nodes/{})", c.nodes[i].id, it->second));
            ok = false;
        }
    }
    V edges = roads["edges"];
    for (size_t k = 0; k < c.edges.size(); ++k) {
        // Both ends are looked up even if the first is unknown, so an edge with two wrong ids gets
        // two errors.
        for (int side = 0; side < 2; ++side) {
            int id = side == 0 ? edgeIds[k].first : edgeIds[k].second;
            auto it = byId.find(id);
            if (it == byId.end()) {
                edges.At(k)[side == 0 ? "a" : "b"].Fail(fmt::format("expected the id of a node in /roads/nodes (no node {})", id));
                ok = false;
                continue;
            }
            (side == 0 ? c.edges[k].a : c.edges[k].b) = static_cast<int>(it->second);
        }
    }
    // Bridges refer to edges by their node ids.
    V bridges = root["bridges"];
    ok = ReadArray(bridges, 0, kAny, [&](const V& b, size_t) {
             Bridge bridge;
             if (!ReadObject(b, {"a", "b", "deck", "rails"})) return false;
             int ida = -1, idb = -1;
             bool bok = ReadInt(b["a"], ida, 0, std::numeric_limits<int>::max());
             bok = ReadInt(b["b"], idb, 0, std::numeric_limits<int>::max()) && bok;
             bok = ReadColoredBox(b["deck"], bridge.deck) && bok;
             bok = ReadArray(b["rails"], 0, kAny, [&](const V& r, size_t) {
                       ColoredBox rail;
                       bool rok = ReadColoredBox(r, rail);
                       bridge.rails.push_back(rail);
                       return rok;
                   }) && bok;
             if (!bok) return false;
             bridge.edge = -1;
             // Compares the ids as written, in either direction: a bridge from 7 to 3 fits a road
             // from 3 to 7. If two roads joined the same pair the later would be taken, but
             // CheckCity refuses a city with such a pair.
             for (size_t k = 0; k < edgeIds.size(); ++k) {
                 if ((edgeIds[k].first == ida && edgeIds[k].second == idb) ||
                     (edgeIds[k].first == idb && edgeIds[k].second == ida))
                     bridge.edge = static_cast<int>(k);
             }
             if (bridge.edge < 0) {
                 b.Fail(fmt::format("expected a and b to name the two ends of a road in /roads/edges (no road {}-{})", ida, idb));
                 return false;
             }
             c.bridges.push_back(std::move(bridge));
             return true;
         }) && ok;
    // Unknown keys do not stop the reading, but the checks below need a clean document.
    return ok && root.doc().failures() == 0;
}

// Points of an edge's carriageway, every metre along it, at its middle and near both sides.
template <typename Fn>
void SampleCarriageway(const City& c, const RoadEdge& e, Fn fn) {
    // Hands the points to fn row by row from the a end to the b end; fn returns false to stop the
    // sampling, which is how callers end at the first hit.
    glm::vec2 a = c.nodes[static_cast<size_t>(e.a)].xz, b = c.nodes[static_cast<size_t>(e.b)].xz;
    float len = glm::length(b - a);
    // Such a road has no direction, and the next line would divide by zero.
    if (len <= 0.0f) return;
    glm::vec2 d = (b - a) / len;
    // The road's direction turned by a right angle, still of length 1, so multiplying it by off
    // moves a point sideways by that many metres.
    glm::vec2 side{d.y, -d.x};
    // Rounded up, so rows are never more than a metre apart: a road of 12.5 m takes 13 steps of
    // about 0.96 m, which makes 14 rows of three points.
    int steps = static_cast<int>(std::ceil(len));
    // The outer points lie 10 cm inside the carriageway, so that something just touching the
    // roadside does not count as on it: a road 8 m wide is sampled 3.9 m to either side.
    float half = e.width * 0.5f - 0.1f;
    for (int s = 0; s <= steps; ++s) {
        glm::vec2 p = a + d * (len * static_cast<float>(s) / static_cast<float>(steps));
        for (float off : {-half, 0.0f, half})
            if (!fn(p + side * off)) return;
    }
}

// How far things may stand from the city: beyond /bounds by a tenth of its size (the ground and
// walls reach a little past the roads), from 30 m below the streets to 200 m above them. A
// coordinate past these is a typing slip, and would put an object where no one ever sees it.
constexpr float kBelowStreets = 30.0f, kAboveStreets = 200.0f;
constexpr float kPathAbove = 30.0f;   // traffic and people keep to streets and bridges
constexpr float kTreeOutside = 2.0f;  // a crown may lean over its lawn's edge, a trunk may not stand far off

// Reports each position that lies outside the allowed extent. For boxes it is the centre that is
// tested, so their sides may reach further. The bounds must already be known to be in order, which
// CheckCity tests first; reversed ones would give a negative margin.
bool CheckExtent(const V& root, const City& c) {
    // Bounds from 0 to 1000 on an axis allow positions from -100 to 1100.
    const glm::vec2 margin = (c.boundsMax - c.boundsMin) * 0.1f;
    const glm::vec2 lo = c.boundsMin - margin, hi = c.boundsMax + margin;
    bool ok = true;
    // Besides recording the fault and clearing ok, this tells the caller whether the position was
    // good, so that tests which build on it can be skipped.
    auto inside = [&](const V& at, glm::vec3 p, float above, const char* what) {
        if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.y && p.z <= hi.y && p.y >= -kBelowStreets && p.y <= above) return true;
        at.Fail(fmt::format("expected {} within the city: x {} to {}, z {} to {}, height {} to {} (got {}, {}, {})", what,
                            Num(lo.x), Num(hi.x), Num(lo.y), Num(hi.y), Num(-kBelowStreets), Num(above), Num(p.x), Num(p.y),
                            Num(p.z)));
        ok = false;
        return false;
    };
    // key must be the document's own name for the list, since element i is reported at that key
    // and index.
    auto boxes = [&](const char* key, const std::vector<ColoredBox>& list) {
        for (size_t i = 0; i < list.size(); ++i) inside(root[key].At(i)["center"], list[i].box.center, kAboveStreets, "a centre");
    };
    boxes("ground", c.ground);
    boxes("buildings", c.buildings);
    boxes("walls", c.walls);
    for (size_t i = 0; i < c.blocks.size(); ++i) inside(root["blocks"].At(i)["center"], c.blocks[i].box.box.center, kAboveStreets, "a centre");
    for (size_t i = 0; i < c.water.size(); ++i) inside(root["water"].At(i)["center"], c.water[i].box.box.center, kAboveStreets, "a centre");
    for (size_t i = 0; i < c.bridges.size(); ++i)
        inside(root["bridges"].At(i)["deck"]["center"], c.bridges[i].deck.box.center, kAboveStreets, "a centre");
    for (size_t i = 0; i < c.parks.size(); ++i) {
        const Park& park = c.parks[i];
        V pv = root["parks"].At(i);
        // With a misplaced lawn its trees would nearly all seem to stand off it, and one slip
        // would bring an error for each; they are tested once the centre is good.
        if (!inside(pv["center"], park.lawn.box.center, kAboveStreets, "a centre")) continue;
        for (size_t t = 0; t < park.trees.size(); ++t) {
            const glm::vec3 tree = park.trees[t];
            if (!inside(pv["trees"].At(t), tree, kAboveStreets, "a tree")) continue;
            if (!InFootprint(park.lawn.box, XZ(tree), kTreeOutside)) {
                // Shows the larger of the two overshoots: a tree 3 m past the lawn in x and 1 m
                // past it in z is reported as 3 m outside.
                pv["trees"].At(t).Fail(fmt::format("expected a tree on its park's lawn (it stands {} m outside it)",
                                                   Num(std::max(std::fabs(tree.x - park.lawn.box.center.x) - park.lawn.box.size.x * 0.5f,
                                                                std::fabs(tree.z - park.lawn.box.center.z) - park.lawn.box.size.z * 0.5f))));
                ok = false;
            }
        }
    }
    auto paths = [&](const char* key, const std::vector<Path>& list) {
        // The inner loop stops at the first stray point, so each route brings at most one error
        // here.
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = 0; j < list[i].points.size(); ++j)
                if (!inside(root[key].At(i)["points"].At(j), list[i].points[j], kPathAbove, "a point")) break;
    };
    paths("traffic", c.traffic);
    paths("pedestrians", c.pedestrians);
    return ok;
}

// Checks how the parts of a city fit together, once ReadCityShape has filled it and made each edge
// and bridge index valid. The order matters: faults in the bounds, the extent, the nodes or the
// roads end the check early, because the later steps walk the road network and measure distances
// along it. After that, faults are gathered and reported together.
bool CheckCity(const V& root, const City& c) {
    bool ok = true;
    V roads = root["roads"];
    if (!(c.boundsMin.x < c.boundsMax.x && c.boundsMin.y < c.boundsMax.y)) {
        root["bounds"].Fail("expected min below max on both axes");
        return false;
    }
    if (!CheckExtent(root, c)) return false;
    for (size_t i = 0; i < c.nodes.size(); ++i) {
        glm::vec2 p = c.nodes[i].xz;
        if (p.x < c.boundsMin.x || p.x > c.boundsMax.x || p.y < c.boundsMin.y || p.y > c.boundsMax.y) {
            roads["nodes"].At(i).Fail("expected a node inside /bounds");
            ok = false;
        }
    }
    std::set<std::pair<int, int>> seen;
    for (size_t k = 0; k < c.edges.size(); ++k) {
        const RoadEdge& e = c.edges[k];
        V ev = roads["edges"].At(k);
        if (e.a == e.b || glm::length(c.nodes[static_cast<size_t>(e.a)].xz - c.nodes[static_cast<size_t>(e.b)].xz) < 1.0f) {
            ev.Fail("expected a road between two different places (its ends are less than 1 m apart)");
            ok = false;
        }
        // The pair is put in order first, so a road from 3 to 7 and one from 7 to 3 count as the
        // same.
        if (!seen.insert({std::min(e.a, e.b), std::max(e.a, e.b)}).second) {
            ev.Fail("expected one road per pair of nodes (this pair already has one)");
            ok = false;
        }
    }
    if (!ok) return false;

    // One network: every node reachable from the first.
    std::vector<std::vector<int>> adj(c.nodes.size());
    for (const RoadEdge& e : c.edges) {
        adj[static_cast<size_t>(e.a)].push_back(e.b);
        adj[static_cast<size_t>(e.b)].push_back(e.a);
    }
    std::vector<bool> reached(c.nodes.size(), false);
    // Searches outward from node 0, which exists because the reader demands at least two nodes.
    // Marking a node when it is pushed, not when it is popped, keeps it from being pushed twice.
    std::vector<int> stack{0};
    reached[0] = true;
    while (!stack.empty()) {
        int u = stack.back();
        stack.pop_back();
        for (int v : adj[static_cast<size_t>(u)])
            if (!reached[static_cast<size_t>(v)]) {
                reached[static_cast<size_t>(v)] = true;
                stack.push_back(v);
            }
    }
    for (size_t i = 0; i < reached.size(); ++i)
        if (!reached[i]) {
            roads["nodes"].At(i).Fail(fmt::format("expected a node connected by road to /roads/nodes/0 (node {} is cut off)", c.nodes[i].id));
            ok = false;
            // The first node cut off is enough; a whole separate district would otherwise fill the
            // list with one error per node.
            break;
        }

    // Bridges: one deck per bridge road, and water under a road only where a deck covers it.
    std::vector<int> deckOf(c.edges.size(), -1);
    // Fills deckOf, which gives for each road the index of its deck in /bridges, or -1 without
    // one. The bridge's edge is already an index into c.edges here.
    for (size_t i = 0; i < c.bridges.size(); ++i) {
        size_t k = static_cast<size_t>(c.bridges[i].edge);
        if (!c.edges[k].bridge) {
            root["bridges"].At(i).Fail(fmt::format("expected a road marked \"bridge\": true (/roads/edges/{} is not)", k));
            ok = false;
        } else if (deckOf[k] >= 0) {
            root["bridges"].At(i).Fail(fmt::format("expected one deck per bridge (/bridges/{} is on the same road)", deckOf[k]));
            ok = false;
        } else {
            deckOf[k] = static_cast<int>(i);
        }
    }
    for (size_t k = 0; k < c.edges.size(); ++k) {
        const RoadEdge& e = c.edges[k];
        V ev = roads["edges"].At(k);
        if (e.bridge && deckOf[k] < 0) {
            ev["bridge"].Fail("expected a deck for this bridge in /bridges");
            ok = false;
            // Without its deck, this road would only be reported a second time where it crosses
            // the water.
            continue;
        }
        // A sampled point is wrong if it lies in a water box and not on this road's own deck; the
        // deck of another road does not help. Returning false ends the sampling, so a road gets at
        // most one such error.
        SampleCarriageway(c, e, [&](glm::vec2 p) {
            for (const Water& w : c.water) {
                if (!InFootprint(w.box.box, p)) continue;
                if (deckOf[k] >= 0 && InFootprint(c.bridges[static_cast<size_t>(deckOf[k])].deck.box, p)) continue;
                ev.Fail(fmt::format("expected a bridge deck where the road crosses water \"{}\" (at x {}, z {})", w.id, Num(p.x), Num(p.y)));
                ok = false;
                return false;
            }
            return true;
        });
    }

    // Nothing built on a carriageway.
    for (size_t i = 0; i < c.buildings.size(); ++i) {
        const Box& b = c.buildings[i].box;
        for (size_t k = 0; k < c.edges.size(); ++k) {
            const RoadEdge& e = c.edges[k];
            glm::vec2 a = c.nodes[static_cast<size_t>(e.a)].xz, bb = c.nodes[static_cast<size_t>(e.b)].xz;
            // Before sampling, roads that cannot touch the building are skipped by comparing
            // outlines, widened by half the road. A road that runs east to x 100 and is 8 m wide
            // reaches x 104, so a building whose west side is at x 110 needs no sampling.
            float reach = e.width * 0.5f;
            if (std::max(a.x, bb.x) + reach < b.center.x - b.size.x * 0.5f || std::min(a.x, bb.x) - reach > b.center.x + b.size.x * 0.5f ||
                std::max(a.y, bb.y) + reach < b.center.z - b.size.z * 0.5f || std::min(a.y, bb.y) - reach > b.center.z + b.size.z * 0.5f)
                continue;
            bool blocked = false;
            SampleCarriageway(c, e, [&](glm::vec2 p) {
                // blocked holds the answer for the last point sampled; stopping at the first hit
                // keeps a later free point from overwriting it.
                blocked = InFootprint(b, p);
                return !blocked;
            });
            if (blocked) {
                root["buildings"].At(i).Fail(fmt::format("expected a building clear of the roads (it stands on /roads/edges/{}{})", k,
                                                         e.name.empty() ? "" : ", " + e.name));
                ok = false;
                // One road is enough to show that a building is misplaced, so the remaining ones
                // are not tried.
                break;
            }
        }
    }

    // Traffic drives on carriageways, pedestrians walk on sidewalks.
    for (size_t i = 0; i < c.traffic.size(); ++i) {
        for (size_t j = 0; j < c.traffic[i].points.size(); ++j) {
            glm::vec2 p = XZ(c.traffic[i].points[j]);
            RoadPoint r = NearestRoad(c, p);
            // r.edge can be used as an index because a city that got this far has at least one
            // road. A road 8 m wide allows a point up to 4 m from its centreline.
            float limit = c.edges[static_cast<size_t>(r.edge)].width * 0.5f;
            if (r.distance > limit) {
                root["traffic"].At(i)["points"].At(j).Fail(
                    fmt::format("expected a point on a road (nearest centreline {} m away, at most {})", Num(r.distance), Num(limit)));
                ok = false;
                break;
            }
        }
    }
    for (size_t i = 0; i < c.pedestrians.size(); ++i) {
        for (size_t j = 0; j < c.pedestrians[i].points.size(); ++j) {
            glm::vec2 p = XZ(c.pedestrians[i].points[j]);
            RoadPoint r = NearestRoad(c, p);
            // The band starts at the edge of the carriageway and ends half a metre past the
            // sidewalk: a road 8 m wide with sidewalks of 2 m accepts 4 to 6.5 m from the
            // centreline. Only the road with the nearest centreline is considered.
            float lo = c.edges[static_cast<size_t>(r.edge)].width * 0.5f, hi = lo + c.sidewalkWidth + 0.5f;
            if (r.distance < lo || r.distance > hi) {
                root["pedestrians"].At(i)["points"].At(j).Fail(fmt::format(
                    "expected a point on a sidewalk, {} to {} m from a road centreline (got {} m)", Num(lo), Num(hi), Num(r.distance)));
                ok = false;
                break;
            }
        }
    }
    return ok;
}

}  // namespace

// Reads and checks the text of city.json. The value is set only if both passes succeed and not one
// fault was counted; otherwise it stays empty and errors tells why. CheckCity is not reached after
// a shape fault, as it relies on complete data.
Result<City> ParseCity(std::string_view text) {
    Result<City> result;
    Doc doc("city.json", result.errors);
    std::optional<json> j = ParseText(text, doc);
    if (!j) return result;
    V root(doc, &*j, "");
    City city;
    if (ReadCityShape(root, city) && CheckCity(root, city) && doc.failures() == 0) result.value = std::move(city);
    return result;
}

// =============================================================================================
// 4. levels.json
// =============================================================================================

const std::vector<Level>& LevelSet::Of(Mode mode) const {
    // Static because it is returned by reference and has to outlive the call.
    static const std::vector<Level> none;
    switch (mode) {
        case Mode::Training: return training;
        case Mode::Career: return career;
        case Mode::TimeTrial: return timeTrial;
    }
    return none;  // a stored "Mode" outside 1..3
}

// Null for a negative index, for one past the end and for an unknown mode, whose list is empty.
// The pointer leads into this set, so it lasts only as long as the set and its lists stay as they
// are.
const Level* LevelSet::Find(Mode mode, int index) const {
    const std::vector<Level>& list = Of(mode);
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

namespace {

bool ReadZone(const V& v, Zone& z) {
    if (!ReadObject(v, {"pos", "yaw", "size", "isCarInPoint", "isLevelCompletePoint"})) return false;
    bool ok = ReadVec3(v["pos"], z.pose.pos);
    ok = ReadFloat(v["yaw"], z.pose.yaw, -360.0, 360.0) && ok;
    ok = ReadSize(v["size"], z.size) && ok;
    ok = ReadBool(v["isCarInPoint"], z.isCarInPoint) && ok;
    ok = ReadBool(v["isLevelCompletePoint"], z.isLevelCompletePoint) && ok;
    // Asked only when all the fields were read, since a flag that failed to read would still hold
    // its default and could bring a second, misleading error.
    if (ok && !z.isCarInPoint && !z.isLevelCompletePoint) {
        v.Fail("expected isCarInPoint or isLevelCompletePoint to be true (a zone with neither stops the taxi for good)");
        ok = false;
    }
    return ok;
}

// Gives the key of a mode's list in levels.json, which also names the mode in error messages.
const char* ModeKey(Mode m) {
    switch (m) {
        case Mode::Training: return "training";
        case Mode::TimeTrial: return "timeTrial";
        case Mode::Career: break;
    }
    return "career";
}

// Which zones a level needs and which flags they must carry, so that entering them in order
// finishes the level. A zone's flags are read by the taxi as a pair (pickup, complete).
struct ZoneRule {
    bool passenger;
    int pickup;   // -1 absent, else required; flags below
    bool pickupIn, pickupComplete;
    int dropoff;  // -1 absent, 1 required (always isCarInPoint false, isLevelCompletePoint true)
    const char* why;
};

// Career and time trial levels share one rule whatever their index. Training goes by position, so
// moving a training level in the document changes what it must contain: index 2, for example,
// needs a passenger and a pickup with both flags set, and must have no drop-off.
ZoneRule RuleFor(Mode mode, int index) {
    if (mode != Mode::Training)
        return {true, 1, true, false, 1, "a job picks up at child 1 and drops off at child 2"};
    switch (index) {
        case 0:
        case 1: return {false, -1, false, false, 1, "the first two training levels end at their only zone"};
        case 2: return {true, 1, true, true, -1, "the third training level ends when the passenger gets in"};
        case 3:
            return {true, -1, false, false, 1,
                    "the fourth training level ends at its drop-off; a zone that also picks up would leave its countdown running"};
        default: return {true, 1, true, false, 1, "the fifth training level picks up, then drops off"};
    }
}

// Compares the level with the rule for its mode and index. Parts that are missing and parts that
// should not be there are both faults, and the rule's reason is put into the message. All parts
// are tested, so one run lists everything wrong with the level.
bool CheckZoneShape(const V& lv, const Level& l, Mode mode, int index) {
    ZoneRule rule = RuleFor(mode, index);
    bool ok = true;
    auto need = [&](bool has, bool wanted, const char* key) {
        if (has == wanted) return;
        if (wanted) lv[key].Fail(std::string("expected this level's ") + key + " (" + rule.why + ")");
        else lv[key].Fail(std::string("expected no ") + key + " in this level (" + rule.why + ")");
        ok = false;
    };
    need(l.passenger.has_value(), rule.passenger, "passenger");
    need(l.pickup.has_value(), rule.pickup > 0, "pickup");
    need(l.dropoff.has_value(), rule.dropoff > 0, "dropoff");
    auto flags = [&](const std::optional<Zone>& z, const char* key, bool in, bool complete) {
        // Nothing to compare; if the level should have had this zone, need has already reported
        // it.
        if (!z) return;
        if (z->isCarInPoint != in) {
            lv[key]["isCarInPoint"].Fail(fmt::format("expected {} ({})", in, rule.why));
            ok = false;
        }
        if (z->isLevelCompletePoint != complete) {
            lv[key]["isLevelCompletePoint"].Fail(fmt::format("expected {} ({})", complete, rule.why));
            ok = false;
        }
    };
    // The first two training levels take any flags: the taxi does not read them there.
    if (!(mode == Mode::Training && index < 2)) {
        if (rule.pickup > 0) flags(l.pickup, "pickup", rule.pickupIn, rule.pickupComplete);
        if (rule.dropoff > 0) flags(l.dropoff, "dropoff", false, true);
    }
    return ok;
}

// Reads one level without looking at the city. The mode settles which further keys exist, and each
// of them is then required: destination in training, timeLimit in training and time trial,
// textAfter in career and time trial. The passenger and the two zones are optional here, because
// whether a level needs them depends on its index, which CheckZoneShape judges afterwards.
bool ReadLevel(const V& v, Mode mode, Level& l) {
    bool training = mode == Mode::Training, timed = mode != Mode::Career;
    std::vector<std::string_view> keys{"spawn", "passenger", "pickup", "dropoff", "checkpoints", "arrows", "water", "coins", "text"};
    if (training) keys.push_back("destination");
    if (timed) keys.push_back("timeLimit");
    if (!training) keys.push_back("textAfter");
    std::string where = std::string("a ") + ModeKey(mode) + " level";
    if (!ReadObject(v, keys, where.c_str())) return false;
    bool ok = ReadPose(v["spawn"], l.spawn);
    if (v["passenger"].present()) {
        // Read into a local first, so the level's optional is set only by a pose that was read
        // whole.
        Pose p;
        if (ReadPose(v["passenger"], p)) l.passenger = p;
        else ok = false;
    }
    // One loop reads both zones. Where the key is compared below it is made a string_view, because
    // == on plain character pointers would compare addresses, not text.
    for (const char* key : {"pickup", "dropoff"}) {
        if (!v[key].present()) continue;
        Zone z;
        if (ReadZone(v[key], z)) (std::string_view(key) == "pickup" ? l.pickup : l.dropoff) = z;
        else ok = false;
    }
    if (training) {
        glm::vec3 d;
        if (ReadVec3(v["destination"], d)) l.destination = d;
        else ok = false;
    }
    ok = ReadArray(v["checkpoints"], 0, kAny, [&](const V& c, size_t) {
             Checkpoint cp;
             if (!ReadObject(c, {"pos", "yaw", "size", "respawn"})) return false;
             bool cok = ReadVec3(c["pos"], cp.pose.pos);
             cok = ReadFloat(c["yaw"], cp.pose.yaw, -360.0, 360.0) && cok;
             cok = ReadSize(c["size"], cp.size) && cok;
             cok = ReadPose(c["respawn"], cp.respawn) && cok;
             l.checkpoints.push_back(cp);
             return cok;
         }) && ok;
    ok = ReadArray(v["arrows"], 0, kAny, [&](const V& a, size_t) {
             Arrow arrow;
             if (!ReadObject(a, {"pos", "yaw", "size"})) return false;
             bool aok = ReadVec3(a["pos"], arrow.pose.pos);
             aok = ReadFloat(a["yaw"], arrow.pose.yaw, -360.0, 360.0) && aok;
             aok = ReadSize(a["size"], arrow.size) && aok;
             l.arrows.push_back(arrow);
             return aok;
         }) && ok;
    ok = ReadArray(v["water"], 0, kAny, [&](const V& w, size_t) {
             Box b;
             bool wok = ReadBox(w, b, {"center", "size"});
             l.water.push_back(b);
             return wok;
         }) && ok;
    if (timed) {
        float t = 0;
        if (ReadFloat(v["timeLimit"], t, 1.0, 3600.0)) l.timeLimit = t;
        else ok = false;
    }
    ok = ReadInt(v["coins"], l.coins, 0, 1000000) && ok;
    ok = ReadString(v["text"], l.text, true) && ok;
    if (!training) ok = ReadString(v["textAfter"], l.textAfter, true) && ok;
    return ok;
}

// Checks of one level against the city it is played in.
class LevelCheck {
public:
    // Keeps references to the city and to the level's value, so both must outlive it. ok turns
    // false at the first fault and stays so over all later calls.
    LevelCheck(const City& c, const V& lv) : c_(c), lv_(lv) {}
    bool ok = true;

    // p must lie inside the bounds and within reach metres of a road's carriageway edge
    // (reach 0: on the carriageway).
    void Place(const V& at, glm::vec3 pos, float reach, const char* what) {
        glm::vec2 p = XZ(pos);
        if (p.x < c_.boundsMin.x || p.x > c_.boundsMax.x || p.y < c_.boundsMin.y || p.y > c_.boundsMax.y) {
            at.Fail(fmt::format("expected {} inside the city bounds (x {} to {}, z {} to {})", what, Num(c_.boundsMin.x),
                                Num(c_.boundsMax.x), Num(c_.boundsMin.y), Num(c_.boundsMax.y)));
            ok = false;
            // A place off the map gets this error alone; its distance from the nearest road would
            // add nothing.
            return;
        }
        RoadPoint r = NearestRoad(c_, p);
        // Measured from the centreline: with a reach of 6, a place by a road 8 m wide may be up to
        // 4 + 6 = 10 m away.
        float limit = c_.edges[static_cast<size_t>(r.edge)].width * 0.5f + reach;
        if (r.distance > limit) {
            at.Fail(fmt::format("expected {} within {} m of a road centreline (nearest is {} m away)", what, Num(limit), Num(r.distance)));
            ok = false;
        }
    }

    // Only asks whether a way exists; the length RoadDistance finds is not used.
    void Reach(const V& at, glm::vec3 from, glm::vec3 to, const char* what) {
        if (!RoadDistance(c_, XZ(from), XZ(to))) {
            at.Fail(std::string("expected ") + what + " reachable by road");
            ok = false;
        }
    }

    // Makes three checks: each trigger of the level has its centre over the city's water, no two
    // triggers overlap, and together they cover the water's area. So moving water in city.json
    // means moving the triggers in every level as well.
    void Water(const Level& l) {
        V wv = lv_["water"];
        for (size_t i = 0; i < l.water.size(); ++i) {
            const Box& t = l.water[i];
            bool over = false;
            for (const tg::content::Water& w : c_.water) over = over || InFootprint(w.box.box, XZ(t.center));
            if (!over) {
                wv.At(i)["center"].Fail("expected a water trigger over the city's water");
                ok = false;
            }
            // Comparing with earlier triggers only takes each pair once and puts the error on the
            // later of the two.
            for (size_t j = 0; j < i; ++j) {
                const Box& o = l.water[j];
                // Two boxes overlap if, on all three axes, twice the distance of their centres is
                // less than their sizes added up. Widths of 10 and 6 overlap at 7 m apart (14 <
                // 16) but not at 8, so triggers may touch.
                if (std::abs(t.center.x - o.center.x) * 2 < t.size.x + o.size.x && std::abs(t.center.z - o.center.z) * 2 < t.size.z + o.size.z &&
                    std::abs(t.center.y - o.center.y) * 2 < t.size.y + o.size.y) {
                    wv.At(i).Fail(fmt::format("expected water triggers that do not overlap (this one overlaps /water/{}; a taxi in both "
                                              "would be put back twice)",
                                              j));
                    ok = false;
                }
            }
        }
        // A taxi that falls in anywhere must meet a trigger, or it sits on the river bed for good.
        for (const tg::content::Water& w : c_.water) {
            const Box& b = w.box.box;
            // The water is tested on a grid that starts 1 m in from its edge and moves on by 4 m:
            // a width of 20 m centred on x 0 is tested at -9, -5, -1, 3 and 7. covered stands in
            // both loop conditions, so the search ends at the first gap and miss keeps that point
            // for the message.
            bool covered = true;
            glm::vec2 miss{0.0f};
            for (float x = b.center.x - b.size.x * 0.5f + 1.0f; covered && x < b.center.x + b.size.x * 0.5f; x += 4.0f)
                for (float z = b.center.z - b.size.z * 0.5f + 1.0f; covered && z < b.center.z + b.size.z * 0.5f; z += 4.0f) {
                    bool in = false;
                    // The centimetre of slack keeps rounding from showing a gap where two triggers
                    // meet edge to edge.
                    for (const Box& t : l.water) in = in || InFootprint(t, {x, z}, 0.01f);
                    if (!in) {
                        covered = false;
                        miss = {x, z};
                    }
                }
            if (!covered) {
                wv.Fail(fmt::format("expected water triggers covering all of water \"{}\" (none at x {}, z {})", w.id, Num(miss.x), Num(miss.y)));
                ok = false;
            }
        }
    }

private:
    const City& c_;
    const V& lv_;
};

// Whether a car at p would touch the zone's trigger (half a car's size around it).
bool NearZone(const Zone& z, glm::vec2 p) {
    // Turns the offset from the zone's centre into distances along and across the zone: at yaw 0
    // along is +z and across is +x, at yaw 90 along is +x. A zone 4 wide and 6 long is near up to
    // 3 m across and 5.5 m along.
    float yaw = glm::radians(z.pose.yaw);
    glm::vec2 d = p - XZ(z.pose.pos);
    float along = glm::dot(d, glm::vec2(std::sin(yaw), std::cos(yaw)));
    float across = glm::dot(d, glm::vec2(std::cos(yaw), -std::sin(yaw)));
    return std::abs(across) <= z.size.x * 0.5f + 1.0f && std::abs(along) <= z.size.z * 0.5f + 2.5f;
}

constexpr float kZoneReach = 6.0f;       // a parking bay may sit beside the carriageway
constexpr float kArrowReach = 3.0f;
constexpr float kCheckpointReach = 1.0f;

// Holds a level that already has the right shape against the city. ok is only ever turned false
// here, so an earlier failure is kept. Places come first, then the spawn's distance from the
// zones, the way between them, and the water.
void CheckLevel(const V& lv, const Level& l, const City& c, bool& ok) {
    LevelCheck chk(c, lv);
    chk.Place(lv["spawn"]["pos"], l.spawn.pos, 0.0f, "a spawn point on a road");
    // For a road 8 m wide with sidewalks of 2 m, the passenger may stand up to 4 + 2 + 2 = 8 m
    // from the centreline.
    if (l.passenger) chk.Place(lv["passenger"]["pos"], l.passenger->pos, c.sidewalkWidth + 2.0f, "a passenger by a road");
    if (l.pickup) chk.Place(lv["pickup"]["pos"], l.pickup->pose.pos, kZoneReach, "a pickup zone by a road");
    if (l.dropoff) chk.Place(lv["dropoff"]["pos"], l.dropoff->pose.pos, kZoneReach, "a drop-off zone by a road");
    if (l.destination) chk.Place(lv["destination"], *l.destination, kZoneReach, "a route destination by a road");
    for (size_t i = 0; i < l.checkpoints.size(); ++i) {
        V cv = lv["checkpoints"].At(i);
        chk.Place(cv["pos"], l.checkpoints[i].pose.pos, kCheckpointReach, "a checkpoint on a road");
        chk.Place(cv["respawn"]["pos"], l.checkpoints[i].respawn.pos, 0.0f, "a respawn point on a road");
    }
    for (size_t i = 0; i < l.arrows.size(); ++i) chk.Place(lv["arrows"].At(i)["pos"], l.arrows[i].pose.pos, kArrowReach, "an arrow by a road");
    // A taxi placed in a zone would trigger it at once.
    for (const char* key : {"pickup", "dropoff"}) {
        const std::optional<Zone>& z = std::string_view(key) == "pickup" ? l.pickup : l.dropoff;
        if (z && NearZone(*z, XZ(l.spawn.pos))) {
            lv["spawn"]["pos"].Fail(std::string("expected a spawn point clear of the level's zones (the taxi would start in /") + key + ")");
            chk.ok = false;
        }
    }
    // The way is looked for only between places that passed, since RoadDistance starts from the
    // nearest road however far off that is. It is followed in playing order: spawn to pickup to
    // drop-off, or straight from the spawn where a level has no pickup.
    if (chk.ok) {
        glm::vec3 at = l.spawn.pos;
        if (l.pickup) {
            chk.Reach(lv["pickup"]["pos"], at, l.pickup->pose.pos, "a pickup zone");
            at = l.pickup->pose.pos;
        }
        if (l.dropoff) chk.Reach(lv["dropoff"]["pos"], at, l.dropoff->pose.pos, l.pickup ? "a drop-off zone (from the pickup)" : "a drop-off zone");
    }
    // Does not depend on the places above, so it is checked even if one of them failed.
    chk.Water(l);
    ok = chk.ok && ok;
}

}  // namespace

// Reads the levels of all three modes. With a null city only the shape and the zone rules are
// checked, and the places go unchecked. As with the city, a value is set only if nothing at all
// was reported.
Result<LevelSet> ParseLevels(std::string_view text, const City* city) {
    Result<LevelSet> result;
    Doc doc("levels.json", result.errors);
    std::optional<json> j = ParseText(text, doc);
    if (!j) return result;
    V root(doc, &*j, "");
    if (!ReadObject(root, {"version", "training", "career", "timeTrial"})) return result;
    bool ok = ReadVersion(root);
    LevelSet set;
    struct M {
        Mode mode;
        size_t count;
        std::vector<Level>* out;
    };
    // Ties each mode to the number of levels it must have and the list it fills, so one loop
    // serves all three; this order is also the order of their errors.
    for (M m : {M{Mode::Training, kTrainingLevels, &set.training}, M{Mode::Career, kCareerLevels, &set.career},
                M{Mode::TimeTrial, kTimeTrialLevels, &set.timeTrial}}) {
        V list = root[ModeKey(m.mode)];
        ok = ReadArray(list, m.count, m.count, [&](const V& lv, size_t i) {
                 Level l;
                 // The zone rules are skipped for a level that could not be read: a pickup with a
                 // bad field was not stored, and would be reported again as missing.
                 bool lok = ReadLevel(lv, m.mode, l) && CheckZoneShape(lv, l, m.mode, static_cast<int>(i));
                 // lok is handed over by reference and comes back false if the level does not fit
                 // the city.
                 if (lok && city) CheckLevel(lv, l, *city, lok);
                 m.out->push_back(std::move(l));
                 return lok;
             }) && ok;
    }
    // Both tests are needed: an unexpected key leaves ok true but still counts as a failure in
    // doc.
    if (ok && doc.failures() == 0) result.value = std::move(set);
    return result;
}

// =============================================================================================
// 5. cars.json
// =============================================================================================

Result<std::vector<Car>> ParseCars(std::string_view text) {
    // Reads the fixed number of cars, every field of which is required and held to a range. The
    // checks that compare cars with each other come after all of them have been read.
    Result<std::vector<Car>> result;
    Doc doc("cars.json", result.errors);
    std::optional<json> j = ParseText(text, doc);
    if (!j) return result;
    V root(doc, &*j, "");
    if (!ReadObject(root, {"version", "cars"})) return result;
    bool ok = ReadVersion(root);
    std::vector<Car> cars;
    ok = ReadArray(root["cars"], kCars, kCars, [&](const V& v, size_t) {
             Car car;
             if (!ReadObject(v, {"name", "price", "statsCard", "color", "taxiCollussion", "body", "handling"})) return false;
             bool cok = ReadString(v["name"], car.name, true);
             cok = ReadInt(v["price"], car.price, 0, 100000000) && cok;
             cok = ReadString(v["statsCard"], car.statsCard, true) && cok;
             cok = ReadColor(v["color"], car.color) && cok;
             cok = ReadBool(v["taxiCollussion"], car.taxiCollussion) && cok;
             V body = v["body"];
             // A body that is missing or no object only marks the car as bad; the handling below
             // is still read, so its faults show in the same run.
             if (ReadObject(body, {"size", "wheelRadius", "wheelbase", "track", "centerOfMassHeight"})) {
                 cok = ReadSize(body["size"], car.body.size) && cok;
                 cok = ReadFloat(body["wheelRadius"], car.body.wheelRadius, 0.1, 1.5) && cok;
                 cok = ReadFloat(body["wheelbase"], car.body.wheelbase, 0.5, 10.0) && cok;
                 cok = ReadFloat(body["track"], car.body.track, 0.5, 5.0) && cok;
                 cok = ReadFloat(body["centerOfMassHeight"], car.body.centerOfMassHeight, 0.0, 3.0) && cok;
             } else {
                 cok = false;
             }
             V h = v["handling"];
             Handling& hd = car.handling;
             if (ReadObject(h, {"mass", "engineForce", "brakeForce", "maxSteerAngle", "suspensionStiffness", "suspensionDamping",
                                "suspensionCompression", "suspensionRestLength", "wheelFriction", "rollInfluence", "topSpeed",
                                "nitroBoost", "nitroSeconds", "drive"})) {
                 cok = ReadFloat(h["mass"], hd.mass, 100.0, 20000.0) && cok;
                 cok = ReadFloat(h["engineForce"], hd.engineForce, 1.0, 1e6) && cok;
                 cok = ReadFloat(h["brakeForce"], hd.brakeForce, 1.0, 1e6) && cok;
                 cok = ReadFloat(h["maxSteerAngle"], hd.maxSteerAngle, 1.0, 80.0) && cok;
                 cok = ReadFloat(h["suspensionStiffness"], hd.suspensionStiffness, 1.0, 500.0) && cok;
                 cok = ReadFloat(h["suspensionDamping"], hd.suspensionDamping, 0.0, 100.0) && cok;
                 cok = ReadFloat(h["suspensionCompression"], hd.suspensionCompression, 0.0, 100.0) && cok;
                 cok = ReadFloat(h["suspensionRestLength"], hd.suspensionRestLength, 0.05, 2.0) && cok;
                 cok = ReadFloat(h["wheelFriction"], hd.wheelFriction, 0.1, 100.0) && cok;
                 cok = ReadFloat(h["rollInfluence"], hd.rollInfluence, 0.0, 1.0) && cok;
                 cok = ReadFloat(h["topSpeed"], hd.topSpeed, 1.0, 150.0) && cok;
                 cok = ReadFloat(h["nitroBoost"], hd.nitroBoost, 1.0, 5.0) && cok;
                 cok = ReadFloat(h["nitroSeconds"], hd.nitroSeconds, 0.0, 60.0) && cok;
                 std::string drive;
                 if (ReadString(h["drive"], drive, true)) {
                     // The words are matched exactly, so "Front" is refused and reported with the
                     // accepted ones.
                     if (drive == "front") hd.drive = Drive::Front;
                     else if (drive == "rear") hd.drive = Drive::Rear;
                     else if (drive == "all") hd.drive = Drive::All;
                     else {
                         h["drive"].Expected("\"front\", \"rear\" or \"all\"");
                         cok = false;
                     }
                 } else {
                     cok = false;
                 }
             } else {
                 cok = false;
             }
             cars.push_back(std::move(car));
             return cok;
         }) && ok;
    if (ok) {
        V list = root["cars"];
        // ok means that the array had exactly kCars entries and each was added, so the first one
        // can be read without a test.
        if (cars[0].price != 0) {
            list.At(0)["price"].Fail(fmt::format("expected 0: car 0 is always owned (got {})", cars[0].price));
            ok = false;
        }
        // Each car is compared with the ones before it, so the error lands on the later of two
        // equal names and points back at the earlier.
        for (size_t i = 0; i < cars.size(); ++i)
            for (size_t k = 0; k < i; ++k)
                if (cars[i].name == cars[k].name) {
                    list.At(i)["name"].Fail(fmt::format("expected a name no other car has (/cars/{} is also \"{}\")", k, cars[k].name));
                    ok = false;
                }
    }
    if (ok && doc.failures() == 0) result.value = std::move(cars);
    return result;
}

// =============================================================================================
// 6. Files and the content directory
// =============================================================================================

namespace {

// Reads one content file up to the size limit for content. On failure the error carries the file's
// plain name, as the parsers' errors do, with the full path in its message, and the result is
// empty.
std::optional<std::string> ReadFile(const std::filesystem::path& path, const std::string& name, std::vector<Error>& errors) {
    std::string why;
    std::optional<std::string> text = ReadRegularFile(path, file_limits::kContent, &why);
    // The message goes on after "it", so a reason that already begins with "is " is used as it
    // stands, and any other gets "cannot be read: " in front.
    if (!text && errors.size() < kMaxErrors)
        errors.push_back({name, "/", fmt::format("expected a readable file at {} (it {})", path.string(),
                                                 why.rfind("is ", 0) == 0 ? why : "cannot be read: " + why)});
    return text;
}

}  // namespace

// Loads the whole content directory, or nothing: the value is set only if all three documents are
// good. The files are all read before the first is parsed and a bad one does not stop the others,
// so one run shows the faults of all three.
Result<Content> LoadContent(const std::filesystem::path& dir) {
    Result<Content> result;
    std::optional<std::string> cityText = ReadFile(dir / "city.json", "city.json", result.errors);
    std::optional<std::string> levelsText = ReadFile(dir / "levels.json", "levels.json", result.errors);
    std::optional<std::string> carsText = ReadFile(dir / "cars.json", "cars.json", result.errors);

    Result<City> city;
    if (cityText) city = ParseCity(*cityText);
    Result<LevelSet> levels;
    // Without a good city the levels can still be checked for shape.
    if (levelsText) levels = ParseLevels(*levelsText, city.ok() ? &*city.value : nullptr);
    Result<std::vector<Car>> cars;
    if (carsText) cars = ParseCars(*carsText);

    // Each parser filled a list of its own, so the limit has to be applied once more while
    // merging. City errors go in first, then levels, then cars, after those about unreadable
    // files.
    for (auto* list : {&city.errors, &levels.errors, &cars.errors})
        for (Error& e : *list)
            if (result.errors.size() < kMaxErrors) result.errors.push_back(std::move(e));
    if (result.errors.empty() && city.ok() && levels.ok() && cars.ok())
        result.value = Content{std::move(*city.value), std::move(*levels.value), std::move(*cars.value)};
    return result;
}

// Picks the directory to load from: the environment variable, then the copy installed with the
// program, then the source tree if the build was given one. If none of them is there, the
// installed path is returned all the same, so the errors from loading name the place where the
// files were expected.
std::filesystem::path ContentDir() {
    namespace fs = std::filesystem;
    // Taken as it is, without testing that the directory exists; a variable set to nothing counts
    // as unset.
    if (const char* env = std::getenv("TAXIGAME_CONTENT_DIR"); env != nullptr && *env != '\0') return fs::path(env);
    std::error_code ec;
    // An installed program reads the copy beside it, wherever the package was unpacked.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the path is left relative to the working directory. Otherwise it
    // is joined to the program's directory and tidied: with a program in /opt/game/bin, a relative
    // part of ../share would give /opt/game/share.
    fs::path installed = ec ? fs::path(TG_INSTALLED_CONTENT_REL) : (exe.parent_path() / TG_INSTALLED_CONTENT_REL).lexically_normal();
    // The form taking ec reports a missing or unreadable path as false instead of throwing.
    if (fs::is_directory(installed, ec)) return installed;
#ifdef TG_SOURCE_CONTENT_DIR
    if (fs::path src(TG_SOURCE_CONTENT_DIR); fs::is_directory(src, ec)) return src;
#endif
    return installed;
}

}  // namespace tg::content
