/*
 * Turns an object through one timed run and reports the sector it stops on. StartNewRun waits,
 * asks Step for an angle and applies it until the counted time is used up, then passes the final
 * angle through AngleOf and SectorAt to Notify. The run counts fixed steps, not real elapsed time,
 * so the frame rate does not change the angles of a given run length.
 */
#include "rewards/SpinWheel.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/TransformOps.h"

#include <cmath>

namespace tg::rewards {

Routine SpinWheel::StartNewRun() {
    // Marks a run cut off when the routine is destroyed before its end (its object was hidden).
    struct Guard {
        // The destructor writes through this pointer, so the wheel has to outlive the routine.
        SpinWheel* wheel;
        bool finished = false;
        ~Guard() {
            if (!finished) wheel->interrupted_ = true;
            wheel->running_ = false;
        }
    };
    running_ = true;
    Guard guard{this};
    const float r = Random::Range(minTime, maxTime);
    lastRunLength = r;
    float timeLeft = r;
    float timePassed = 0.0f;
    int steps = 0;
    do {
        co_await WaitSeconds(kStep);
        const float a = Step(r, timeLeft, timePassed);
        ++steps;
        if (GameObject* o = go.get()) RotateLocal(o->transform(), Vec3(0, 0, 1), a);
    } while (timeLeft > 0.0f);
    lastRunSteps = steps;
    const GameObject* o = go.get();
    const int sector = o ? SectorAt(AngleOf(*o), numberOfRewards) : 0;
    // Set before the subscribers are called, so the guard no longer reports an interruption, and
    // running() is already false inside the handlers.
    guard.finished = true;
    running_ = false;
    Notify(sector);
}

float SpinWheel::Step(float runLength, float& timeLeft, float& timePassed) const {
    timeLeft -= kStep;
    timePassed += kStep;
    // Here runLength exceeds timeToSlow, so the divisor is positive. With a 3 s run, 1 s of
    // slowing and speed 20, the step at 1 s passed turns 20 * 1 / 2 = 10 degrees.
    if (timeLeft > timeToSlow) return speed * timePassed / (runLength - timeToSlow);  // speeding up
    return timeToSlow > 0.0f ? speed * timeLeft / timeToSlow : 0.0f;                // slowing down
}

int SpinWheel::SectorAt(float zDegrees, int sectors) {
    const float s = std::floor(zDegrees / 360.0f * static_cast<float>(sectors));
    // Checked before the cast, because converting a float that an int cannot hold is undefined.
    if (!std::isfinite(s) || std::fabs(s) > 1e6f) return 0;  // no sector: wins nothing
    // With 8 sectors, 44.9 degrees gives sector 1, and exactly 45 gives sector 2.
    return static_cast<int>(s) + 1;
}

float SpinWheel::AngleOf(const GameObject& object) {
    // A quaternion turned to exactly 45 degrees reads back as 44.99999: round away that noise.
    double z = std::round(static_cast<double>(object.transform().localEulerAngles().z) * 1e4) / 1e4;
    // Rounding can reach the full turn: 359.99997 becomes 360, which must read as 0 to land in
    // sector 1.
    if (z >= 360.0) z -= 360.0;
    return static_cast<float>(z);
}

int SpinWheel::AddCallback(Component* owner, RewardHandler handler) {
    const int id = nextId_++;
    callbacks_.push_back({id, Ref<Component>(owner), std::move(handler)});
    return id;
}

void SpinWheel::RemoveCallback(int id) {
    std::erase_if(callbacks_, [id](const Subscriber& s) { return s.id == id; });
}

void SpinWheel::Notify(int sector) {
    // A copy: a handler may subscribe or unsubscribe.
    const std::vector<Subscriber> now = callbacks_;
    for (const Subscriber& s : now)
        if (s.owner && s.handler) s.handler(sector);
}

void SpinWheel::setMinTime(float t) {
    // A value beyond the other limit is ignored, so order matters: to go from 2-4 s to 5-6 s,
    // raise the maximum first.
    if (t <= maxTime) minTime = t;
}

void SpinWheel::setMaxTime(float t) {
    if (t >= minTime) maxTime = t;
}

void SpinWheel::setSlowingTime(float t) {
    if (t < maxTime - minTime) timeToSlow = t;
}

}  // namespace tg::rewards
