// Path following for traffic cars and pedestrians: a centripetal Catmull-Rom curve through control
// points, walked at constant speed along its arc length, moving its object (and so its kinematic
// body) and facing along the way.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tg {

// A centripetal Catmull-Rom curve (no cusps or loops where control points bunch up at corners),
// measured by arc length. Open curves run from the first to the last point; closed ones return.
class CatmullRomPath {
   public:
    CatmullRomPath() = default;
    CatmullRomPath(std::vector<Vec3> points, bool closed);

    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    bool closed() const { return closed_; }
    const std::vector<Vec3>& points() const { return points_; }
    // Arc length positions: wrapped on a closed path, clamped on an open one.
    Vec3 PositionAt(float distance) const;
    Vec3 TangentAt(float distance) const;  // unit; (0, 0, 1) on a path without length
    // Both at once, for a follower's step. `hint` is the caller's own memory of where it was
    // (any value will do: it only makes the search shorter).
    void PoseAt(float distance, Vec3& position, Vec3& tangent) const { PoseAt(distance, position, tangent, hint_); }
    void PoseAt(float distance, Vec3& position, Vec3& tangent, size_t& hint) const;
    // The arc length of the point of the curve nearest to p.
    float NearestDistance(const Vec3& p) const;

   private:
    static constexpr float kSampleSpacing = 1.0f;  // m between arc-length samples
    static constexpr int kMinSamples = 8, kMaxSamples = 256;  // per segment
    size_t segments() const;
    Vec3 Eval(size_t segment, float u) const;
    Vec3 Derivative(size_t segment, float u) const;  // d/du
    Vec3 Control(long i) const;  // with mirrored phantom points past the ends of an open path
    float Wrap(float distance) const;
    void Locate(float distance, size_t& segment, float& u, size_t& hint) const;

    struct Cubic {
        Vec3 a, b, c, d;  // a + b u + c u² + d u³ over u in 0..1
    };
    std::vector<Vec3> points_;
    bool closed_ = false;
    std::vector<Cubic> cubic_;
    std::vector<float> cumulative_;  // arc length at sample k of the whole curve
    std::vector<uint32_t> sampleSegment_;
    std::vector<float> sampleU_;
    std::vector<Vec3> sampleStart_;  // where the chord measured from sample k starts, k < size - 1
    mutable size_t hint_ = 0;  // the sample the last Locate without a hint of its own found
};

// The curve through these points, shared by every caller that asks for the same one while any of
// them holds it: the cars of one lane walk one copy (and the step meets fewer cache lines).
std::shared_ptr<const CatmullRomPath> SharedCatmullRomPath(const std::vector<Vec3>& points, bool closed);

class SplineFollower : public Component {
    TG_COMPONENT(SplineFollower)
    static void Describe(ClassBuilder<SplineFollower>& c);

    enum class EndMode { Stop = 0, Loop = 1, PingPong = 2 };

    std::vector<Vec3> points;  // world control points; call SetPath (or Rebuild) after changing them
    bool closed = true;
    float speed = 5.0f;        // m/s along the path
    float distance = 0.0f;     // m along the path where the object is now
    bool paused = false;
    bool faceAlongPath = true;
    bool followSlope = false;  // faces up and down slopes too, not only the heading
    float heightOffset = 0;    // m above the path
    EndMode endMode = EndMode::Loop;  // what an open path does at its end
    int direction = 1;         // 1 forwards, -1 backwards (ping-pong)

    // Stops where it is, until Resume; no timed resume of its own.
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    void SetPath(std::vector<Vec3> controlPoints, bool isClosed);
    void Rebuild();
    const CatmullRomPath& path() const;
    float progress() const;  // 0..1 of the path's length

    // Start: builds the path from `points` and puts the object at `distance`.
    void Start() override;
    // FixedUpdate: before each physics step, so its body moves in physics time (and not at all
    // while the game's time is stopped).
    void FixedUpdate() override;

   private:
    void Place();
    std::shared_ptr<const CatmullRomPath> path_;  // null until built
    size_t hint_ = 0;                             // where on it the last step was
    bool built_ = false;
    // The facing last worked out: on a straight stretch the heading and the parent's rotation are
    // the same bits step after step, and so is the local rotation they give.
    struct Facing {
        bool valid = false;
        bool hasParent = false;
        Vec3 dir{0, 0, 0};
        Quat parentRot{1, 0, 0, 0};
        Quat local{1, 0, 0, 0};
    };
    Facing facing_;
};

}  // namespace tg
