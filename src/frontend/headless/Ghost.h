// The time-trial ghost: while a time-trial level is played, the taxi's path is sampled (ten times a
// second of game time, from the moment it first moves); a finished run faster than the kept one
// replaces it. During later tries the kept run gives the ghost's pose at the same moment and the
// gap to it in seconds. It only reads the world: the ghost is never part of the game (no body, no
// collider, no effect on the outcome).
#pragma once
#include "platform/engine/Math.h"
#include "platform/replay/GhostStore.h"

#include <cstdint>
#include <optional>

namespace tg {
class World;
}

namespace tg::sim {

class GhostTracker {
   public:
    // `store` may be null (a game without a data folder): runs are tracked, nothing is kept.
    explicit GhostTracker(replay::GhostStore* store) : store_(store) {}
    // After each game tick.
    void Update(World& world);

    struct Pose {
        Vec3 position{0};
        Quat rotation = QuatIdentity();
    };
    // Where the ghost is now (nothing outside a time-trial level with a kept run, or when ghosts
    // are off).
    const std::optional<Pose>& ghost() const { return ghost_; }
    // Seconds behind the ghost at the same place on its path (negative: ahead); nothing while the
    // taxi is off the ghost's path or the run has not begun.
    std::optional<double> gap() const { return gap_; }
    bool running() const { return started_ && !finished_; }
    // A run just kept as the new best (for a notice), cleared on reading.
    std::optional<double> TakeNewBest() {
        auto b = newBest_;
        newBest_.reset();
        return b;
    }

   private:
    void Enter(World& world);

    replay::GhostStore* store_;
    int level_ = -1;
    uint64_t loads_ = 0;
    std::optional<replay::GhostRun> best_;
    replay::GhostRun current_;
    bool started_ = false, finished_ = false;
    double startedAt_ = 0;
    size_t match_ = 0;  // where on the kept path the taxi was last found
    std::optional<Pose> ghost_;
    std::optional<double> gap_;
    std::optional<double> newBest_;
};

}  // namespace tg::sim
