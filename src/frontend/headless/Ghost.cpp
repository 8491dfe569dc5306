/*
 * Records the taxi's path during a time-trial run and plays the kept best run back beside it. On
 * each tick Update starts afresh through Enter if the scene was loaded again or the mode was just
 * entered, waits for the car to move, samples the path until the level is won or failed, then
 * takes the ghost's pose and the gap from the kept run. Time counts from the first movement, so
 * waiting at the start costs nothing.
 */
#include "frontend/headless/Ghost.h"

#include "frontend/headless/Refs.h"
#include "frontend/headless/Replay.h"
#include "frontend/headless/Taxi.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "state/Keys.h"

#include <algorithm>
#include <cmath>

namespace tg::sim {
namespace {

constexpr float kSampleEvery = 0.1f;  // s of game time
constexpr float kOnPath = 15.0f;      // m: farther from the kept path, no gap is shown

// Blends the two samples around t and holds the first or last pose outside their range: with
// samples at 0.1 and 0.2 s, t = 0.15 gives k = 0.5. The samples must be sorted by time and not
// empty.
GhostTracker::Pose At(const std::vector<replay::GhostSample>& s, double t) {
    auto it = std::lower_bound(s.begin(), s.end(), t, [](const replay::GhostSample& a, double v) { return a.t < v; });
    auto pose = [](const replay::GhostSample& a) {
        return GhostTracker::Pose{Vec3(a.x, a.y, a.z), glm::normalize(Quat(a.qw, a.qx, a.qy, a.qz))};
    };
    if (it == s.begin()) return pose(s.front());
    if (it == s.end()) return pose(s.back());
    const replay::GhostSample& b = *it;
    const replay::GhostSample& a = *(it - 1);
    const float k = b.t > a.t ? static_cast<float>((t - a.t) / (b.t - a.t)) : 0.0f;
    GhostTracker::Pose pa = pose(a), pb = pose(b);
    return {glm::mix(pa.position, pb.position, k), glm::slerp(pa.rotation, pb.rotation, k)};
}

}  // namespace

void GhostTracker::Enter(World& world) {
    level_ = Prefs::GetInt(keys::CurrentLevelTimeTrial, 0);
    loads_ = world.sceneLoadCount();
    best_.reset();
    if (store_ && store_->shown()) best_ = store_->Best(level_);
    current_ = {};
    current_.car = Prefs::GetInt(keys::SelectedCar, 0);
    started_ = finished_ = false;
    match_ = 0;
    ghost_.reset();
    gap_.reset();
}

void GhostTracker::Update(World& world) {
    if (world.activeSceneName() != "GamePlay" || Prefs::GetInt(keys::Mode, 0) != 3) {
        level_ = -1;
        ghost_.reset();
        gap_.reset();
        return;
    }
    // The load count catches a restart of the same level, where level_ is still set and the old
    // run would otherwise carry on.
    if (level_ < 0 || loads_ != world.sceneLoadCount()) Enter(world);
    GameObject* taxi = FindTaxi(world);
    if (!taxi) return;
    const double now = world.time().time;
    if (!started_) {
        const VehicleController* car = PlayerCar(world);
        if (!car || (std::abs(car->speedKmh) < 1.0f && car->throttle <= 0.0f)) {
            if (best_) ghost_ = At(best_->samples, 0);
            return;
        }
        started_ = true;
        startedAt_ = now;
    }
    const double t = now - startedAt_;
    const Vec3 p = taxi->transform().position();
    if (!finished_) {
        if (current_.samples.empty() || t - current_.samples.back().t >= kSampleEvery) {
            if (current_.samples.size() < replay::kMaxGhostSamples) {
                const Quat q = taxi->transform().rotation();
                current_.samples.push_back({static_cast<float>(t), p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        }
        if (Shown(world, "Player_Extras.levelComplete")) {
            finished_ = true;
            current_.seconds = t;
            // best_ is the tracker's own copy, so the ghost on screen follows the earlier run
            // until the next Enter.
            if (store_ && store_->Offer(level_, current_)) {
                log::Info("time-trial level {}: a new best run of {:.2f} s is kept for its ghost", level_ + 1, t);
                newBest_ = t;
            }
        } else if (Shown(world, "Player_Extras.LevelFail")) {
            finished_ = true;
        }
    }
    if (!best_) return;
    ghost_ = At(best_->samples, t);
    if (finished_) return;
    // The gap: how much later the taxi is where the ghost was, looking a little back and ahead of
    // the last match so that a path crossing itself does not jump.
    const auto& s = best_->samples;
    // With match_ at 50 this covers samples 40 to 129.
    const size_t from = match_ > 10 ? match_ - 10 : 0, to = std::min(s.size(), match_ + 80);
    float bestDist = kOnPath * kOnPath;
    std::optional<size_t> found;
    auto search = [&](size_t a, size_t b) {
        for (size_t i = a; i < b; ++i) {
            const float dx = s[i].x - p.x, dz = s[i].z - p.z, d = dx * dx + dz * dz;
            // bestDist starts at kOnPath squared, so found stays empty unless a sample lies nearer
            // than 15 m.
            if (d < bestDist) bestDist = d, found = i;
        }
    };
    search(from, to);
    if (!found) search(0, s.size());  // back on the path somewhere else
    if (!found) {
        gap_.reset();
        return;
    }
    match_ = *found;
    // Reaching at 12.0 s a spot the ghost passed at 11.5 s gives +0.5, which means behind.
    gap_ = t - static_cast<double>(s[*found].t);
}

}  // namespace tg::sim
