/*
 * Builds a smooth curve through control points, measures it by arc length and moves objects along
 * it at a steady speed. The constructor turns the points into one cubic per segment, then into a
 * table of samples with their running length; Locate reads that table backwards, from a distance
 * to a segment and its parameter, for the position and tangent queries. Curves are built once per
 * distinct point list and shared through a weak cache, while each follower keeps its own distance
 * and search hint. A follower needs Rebuild before it can move; after that, FixedUpdate advances
 * the distance, applies the end rule and lets Place write the transform.
 */
#include "platform/packages/SplineFollower.h"

#include "platform/engine/World.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace tg {

// ---- CatmullRomPath ----------------------------------------------------------------------------

CatmullRomPath::CatmullRomPath(std::vector<Vec3> pts, bool isClosed) : points_(std::move(pts)), closed_(isClosed) {
    // Repeated points would give zero-length segments; a closed path must not end on its start.
    points_.erase(std::unique(points_.begin(), points_.end(), [](const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; }),
                  points_.end());
    if (closed_ && points_.size() > 1 && glm::length(points_.front() - points_.back()) < 1e-4f) points_.pop_back();
    // With fewer than two distinct points the sample table stays empty, so length() is 0 and the
    // queries fall back to the single point or the origin.
    const size_t n = segments();
    if (n == 0) return;
    // Each segment of a centripetal Catmull-Rom curve is a cubic: keep it in Hermite-expanded form.
    cubic_.resize(n);
    for (size_t seg = 0; seg < n; ++seg) {
        const long i = static_cast<long>(seg);
        const Vec3 p0 = Control(i - 1), p1 = Control(i), p2 = Control(i + 1), p3 = Control(i + 2);
        // Knot spacing is the square root of the chord, which is what makes the curve centripetal.
        // The floor keeps the divisions below finite should two neighbours still coincide.
        auto knot = [](const Vec3& a, const Vec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
        const float d0 = knot(p0, p1), d1 = knot(p1, p2), d2 = knot(p2, p3);
        // Tangents at p1 and p2 for unevenly spaced knots, scaled by d1 so that they are per unit
        // of u over 0..1. With all three spacings equal to 1, m1 reduces to (p2 - p0) / 2.
        // Neighbouring segments derive their shared tangent from the same three points, so the
        // direction does not break at a joint.
        Vec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
        Vec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
        Cubic& c = cubic_[seg];
        c.a = p1;
        c.b = m1;
        c.c = (p2 - p1) * 3.0f - m1 * 2.0f - m2;
        c.d = (p1 - p2) * 2.0f + m1 + m2;
    }
    // Sample 0 is the start of the curve. After it each segment stores its samples for u above 0
    // up to 1, so a joint appears once, as the end of the earlier segment.
    cumulative_.push_back(0);
    sampleSegment_.push_back(0);
    sampleU_.push_back(0);
    Vec3 prev = Eval(0, 0);
    for (size_t s = 0; s < n; ++s) {
        // About one sample a metre keeps the speed even to a fraction of a percent.
        float chord = glm::length(Control(static_cast<long>(s) + 1) - Control(static_cast<long>(s)));
        // A 20 m chord gets 20 samples, a 3 m one is raised to 8 and a 1000 m one is held at 256.
        int samples = std::clamp(static_cast<int>(std::ceil(chord / kSampleSpacing)), kMinSamples, kMaxSamples);
        for (int k = 1; k <= samples; ++k) {
            float u = static_cast<float>(k) / static_cast<float>(samples);
            Vec3 p = Eval(s, u);
            cumulative_.push_back(cumulative_.back() + glm::length(p - prev));
            sampleSegment_.push_back(static_cast<uint32_t>(s));
            sampleU_.push_back(u);
            prev = p;
        }
    }
    // The start of each sample's chord, worked out here as Locate would each time.
    sampleStart_.resize(cumulative_.size() - 1);
    for (size_t k = 0; k + 1 < cumulative_.size(); ++k) {
        const size_t segment = sampleSegment_[k + 1];
        // When sample k closes the previous segment, its u of 1 belongs to another cubic; the same
        // joint is u = 0 on this one.
        sampleStart_[k] = Eval(segment, sampleSegment_[k] == segment ? sampleU_[k] : 0.0f);
    }
}

// Four points give three segments when open and four when closed, the extra one leading back to
// the first point.
size_t CatmullRomPath::segments() const {
    if (points_.size() < 2) return 0;
    return closed_ ? points_.size() : points_.size() - 1;
}

// The double modulo brings negative indices into range: with 4 points, -1 becomes 3. An open path
// mirrors its end instead, so index -1 is as far before the first point as the second is after it.
// Needs at least two points when open.
Vec3 CatmullRomPath::Control(long i) const {
    const long n = static_cast<long>(points_.size());
    if (closed_) return points_[static_cast<size_t>(((i % n) + n) % n)];
    if (i < 0) return points_[0] * 2.0f - points_[1];
    if (i >= n) return points_[static_cast<size_t>(n - 1)] * 2.0f - points_[static_cast<size_t>(n - 2)];
    return points_[static_cast<size_t>(i)];
}

Vec3 CatmullRomPath::Eval(size_t segment, float u) const {
    const Cubic& c = cubic_[segment];
    return ((c.d * u + c.c) * u + c.b) * u + c.a;
}

// Not normalised: its length is metres per unit of u, which Locate uses as a speed.
Vec3 CatmullRomPath::Derivative(size_t segment, float u) const {
    const Cubic& c = cubic_[segment];
    return (c.d * (3.0f * u) + c.c * 2.0f) * u + c.b;
}

// On a closed path of 100 m, -30 becomes 70 and 230 becomes 30. A tiny negative distance can round
// up to the full length, which Locate accepts.
float CatmullRomPath::Wrap(float d) const {
    const float len = length();
    if (len <= 0) return 0;
    if (closed_) {
        if (d >= 0 && d < len) return d;  // what fmod gives, without the call
        d = std::fmod(d, len);
        return d < 0 ? d + len : d;
    }
    return std::clamp(d, 0.0f, len);
}

// Needs at least two samples, since it reads the chord from k to k + 1; the callers test for that
// first.
void CatmullRomPath::Locate(float d, size_t& segment, float& u, size_t& hint) const {
    d = Wrap(d);
    // A follower moves a few centimetres a step: its sample is nearly always the last one, the next
    // or (going backwards) the one before, and after a lap the first; those are tried before a
    // search. Whichever way it is found, it is the one sample that holds d: the last at or below it.
    const size_t count = cumulative_.size();
    auto holds = [&](size_t k) { return cumulative_[k] <= d && (k + 1 == count || cumulative_[k + 1] > d); };
    size_t k = hint;
    if (k >= count || !holds(k)) {
        if (k + 1 < count && holds(k + 1)) ++k;
        else if (k > 0 && k < count && holds(k - 1)) --k;
        else if (holds(0)) k = 0;
        else {
            auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
            k = it == cumulative_.begin() ? 0 : static_cast<size_t>(it - cumulative_.begin()) - 1;
        }
    }
    hint = k;
    // At the very end of the curve k is the final sample, which starts no chord. Stepping back to
    // the last chord makes f come out as 1. The hint keeps the unclamped index, so the same
    // distance matches at once next time.
    const size_t last = cumulative_.size() - 2;
    k = std::min(k, last);
    float span = cumulative_[k + 1] - cumulative_[k];
    // First guess by proportion: for d = 4.25 between samples at 4.0 and 5.0, f is 0.25, and with
    // u from 0.5 to 0.6 the guess is 0.525.
    float f = std::clamp(span > 0 ? (d - cumulative_[k]) / span : 0.0f, 0.0f, 1.0f);
    segment = sampleSegment_[k + 1];
    float u0 = sampleSegment_[k] == segment ? sampleU_[k] : 0.0f;
    const float u1 = sampleU_[k + 1];
    u = u0 + (u1 - u0) * f;
    // The curve's speed in u is not even inside a sample: Newton steps on the chord length.
    const Vec3 start = sampleStart_[k];  // Eval(segment, u0)
    const float want = d - cumulative_[k];
    for (int step = 0; step < 2; ++step) {
        float speed = glm::length(Derivative(segment, u));
        if (speed < 1e-6f) break;
        // The missing length divided by the speed is the correction in u. The clamp keeps it
        // inside this sample, the stretch for which start and want are valid.
        u = std::clamp(u + (want - glm::length(Eval(segment, u) - start)) / speed, u0, u1);
    }
}

Vec3 CatmullRomPath::PositionAt(float d) const {
    if (points_.empty()) return Vec3(0);
    if (cumulative_.size() < 2) return points_[0];
    size_t s;
    float u;
    Locate(d, s, u, hint_);
    return Eval(s, u);
}

Vec3 CatmullRomPath::TangentAt(float d) const {
    if (cumulative_.size() < 2) return {0, 0, 1};
    size_t seg;
    float u;
    Locate(d, seg, u, hint_);
    Vec3 t = Derivative(seg, u);
    float l = glm::length(t);
    return l > 1e-6f ? t / l : Vec3(0, 0, 1);
}

// Writes only to the caller's hint, not to the curve's own hint_, so followers sharing one curve
// do not disturb each other's search.
void CatmullRomPath::PoseAt(float d, Vec3& position, Vec3& tangent, size_t& hint) const {
    if (cumulative_.size() < 2) {
        position = points_.empty() ? Vec3(0) : points_[0];
        tangent = {0, 0, 1};
        return;
    }
    size_t seg;
    float u;
    Locate(d, seg, u, hint);
    position = Eval(seg, u);
    Vec3 t = Derivative(seg, u);
    float l = glm::length(t);
    tangent = l > 1e-6f ? t / l : Vec3(0, 0, 1);
}

// Tests every stored sample and returns the distance of the closest, without refining between
// samples, so the answer is as fine as the sample spacing. On a tie the earlier sample wins;
// without samples the result is 0.
float CatmullRomPath::NearestDistance(const Vec3& p) const {
    float best = 0, bestD2 = std::numeric_limits<float>::max();
    for (size_t k = 0; k < cumulative_.size(); ++k) {
        Vec3 q = Eval(sampleSegment_[k], sampleU_[k]);
        float d2 = glm::dot(q - p, q - p);
        if (d2 < bestD2) {
            bestD2 = d2;
            best = cumulative_[k];
        }
    }
    return best;
}

namespace {

// Equality and hash both work on the bits of the floats, because equal keys must hash alike.
// Comparing with == would make 0.0 and -0.0 equal although their bits hash differently.
struct PathKey {
    std::vector<Vec3> points;
    bool closed;
    bool operator==(const PathKey& o) const {
        return closed == o.closed && points.size() == o.points.size() &&
               (points.empty() || std::memcmp(points.data(), o.points.data(), points.size() * sizeof(Vec3)) == 0);
    }
};
struct PathKeyHash {
    size_t operator()(const PathKey& k) const {
        uint64_t h = k.closed ? 0x9e3779b97f4a7c15ull : 0;
        for (const Vec3& p : k.points)
            for (float f : {p.x, p.y, p.z}) {
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                h = (h ^ bits) * 0x100000001b3ull;
            }
        return static_cast<size_t>(h);
    }
};

}  // namespace

// The map holds weak references, so a curve lives only as long as its callers keep it. Building
// happens under the lock, so two callers asking at once for the same points get one curve. An
// expired entry is replaced in place.
std::shared_ptr<const CatmullRomPath> SharedCatmullRomPath(const std::vector<Vec3>& points, bool closed) {
    static std::mutex lock;
    static std::unordered_map<PathKey, std::weak_ptr<const CatmullRomPath>, PathKeyHash> paths;
    static size_t sweepAt = 64;
    std::lock_guard<std::mutex> hold(lock);
    PathKey key{points, closed};
    if (auto it = paths.find(key); it != paths.end())
        if (auto path = it->second.lock()) return path;
    auto path = std::make_shared<const CatmullRomPath>(points, closed);
    paths[std::move(key)] = path;
    if (paths.size() >= sweepAt) {  // drop the curves of levels gone
        std::erase_if(paths, [](const auto& e) { return e.second.expired(); });
        // Doubling the threshold keeps sweeps rare as the map grows: with 100 curves still alive
        // the next sweep comes at 200 entries, and never below 64.
        sweepAt = std::max<size_t>(64, 2 * paths.size());
    }
    return path;
}

// ---- SplineFollower ---------------------------------------------------------------------------

void SplineFollower::Describe(ClassBuilder<SplineFollower>& c) {
    c.Field("speed", &SplineFollower::speed);
    c.Field("distance", &SplineFollower::distance);
    c.Field("paused", &SplineFollower::paused);
    c.Field("closed", &SplineFollower::closed);
    c.Field("faceAlongPath", &SplineFollower::faceAlongPath);
    c.Field("points", &SplineFollower::points);
    // Goes through path(), so it reads 0 until a curve is built.
    c.Computed("length", [](SplineFollower& f) { return detail::FloatText(f.path().length()); }, {},
               [](SplineFollower& f) -> std::optional<double> { return f.path().length(); });
    c.Op("Pause", &SplineFollower::Pause);
    c.Op("Resume", &SplineFollower::Resume);
    c.Op("Rebuild", &SplineFollower::Rebuild);
}

void SplineFollower::SetPath(std::vector<Vec3> controlPoints, bool isClosed) {
    points = std::move(controlPoints);
    closed = isClosed;
    Rebuild();
}

// The distance is kept, so the object continues from the same arc length on the new curve. The
// hint restarts because it indexed the old curve's samples. An inactive object gets its path but
// is not moved here.
void SplineFollower::Rebuild() {
    path_ = SharedCatmullRomPath(points, closed);
    hint_ = 0;
    built_ = true;
    if (gameObject()->activeInHierarchy()) Place();
}

const CatmullRomPath& SplineFollower::path() const {
    static const CatmullRomPath kNone;
    return path_ ? *path_ : kNone;
}

float SplineFollower::progress() const {
    float len = path().length();
    return len > 0 ? std::clamp(distance / len, 0.0f, 1.0f) : 0.0f;
}

// SetPath may have built the path already; then only the placing is left.
void SplineFollower::Start() {
    if (!built_) Rebuild();
    else Place();
}

void SplineFollower::FixedUpdate() {
    if (!built_) Rebuild();
    const float len = path_->length();
    // Returning here also skips Place, so a paused or stationary follower does not overwrite a
    // transform set elsewhere.
    if (paused || len <= 0 || speed == 0 || !std::isfinite(speed)) return;
    // A distance that is not finite would stay so through every later addition, so it restarts at
    // 0.
    if (!std::isfinite(distance)) distance = 0;
    const float dt = static_cast<float>(gameObject()->world().time().fixedDeltaTime);
    distance += speed * dt * static_cast<float>(direction);
    if (path_->closed()) {
        if (!(distance >= 0 && distance < len)) distance = std::fmod(distance, len);  // fmod leaves those as they are
        if (distance < 0) distance += len;
    } else if (distance > len || distance < 0) {
        // On a 100 m path a step to 100.3 ends at 100 with Stop, at 0.3 with Loop, which jumps to
        // the first point, and at 99.7 heading back with PingPong.
        switch (endMode) {
            case EndMode::Stop: distance = std::clamp(distance, 0.0f, len); break;
            case EndMode::Loop: distance = distance > len ? distance - len : distance + len; break;
            case EndMode::PingPong:
                distance = distance > len ? 2 * len - distance : -distance;
                direction = -direction;
                break;
        }
        // One correction is not enough for a step longer than the path: 250 on 100 m loops to 150,
        // which is then held at 100.
        distance = std::clamp(distance, 0.0f, len);
    }
    Place();
}

void SplineFollower::Place() {
    if (!path_ || path_->points().empty()) return;
    Transform& t = transform();
    Vec3 pos, dir;
    path_->PoseAt(distance, pos, dir, hint_);
    t.SetPosition(pos + Vec3(0, heightOffset, 0));
    if (!faceAlongPath) return;
    // Facing follows direction and not the sign of speed, so a negative speed moves the object
    // without turning it round.
    dir *= static_cast<float>(direction);
    if (!followSlope) dir.y = 0;
    // glm::length(dir) < 1e-4f; a heading well above that needs no square root to tell.
    const float length2 = glm::dot(dir, dir);
    // A vertical stretch has no heading once y is dropped; the object then keeps its rotation
    // instead of normalising a zero vector.
    if (!(length2 > 4e-8f) && std::sqrt(length2) < 1e-4f) return;
    const Transform* parent = std::as_const(t).parent();  // read only: not handed out
    const Quat parentRot = parent ? parent->rotation() : QuatIdentity();
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The local rotation depends on just the heading and the parent's rotation, so identical bits
    // in both allow the stored result to be reused. It is still written, in case the rotation was
    // changed in between.
    if (facing_.valid && facing_.hasParent == (parent != nullptr) && same(facing_.dir, dir) &&
        (!parent || same(facing_.parentRot, parentRot))) {
        t.localRotation = facing_.local;
        return;
    }
    t.SetRotation(glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0)));
    // Must follow SetRotation, since it stores the local rotation that call produced.
    facing_ = {true, parent != nullptr, dir, parentRot, t.localRotation};
}

}  // namespace tg
