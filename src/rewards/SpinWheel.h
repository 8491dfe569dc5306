// The free wheel's motion model: a run of random length that speeds up and slows down in fixed
// steps, turning its object about the object's own z axis, then tells its subscribers the sector
// under the pointer. A plain object: its run is a timed routine of whichever component starts it.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <functional>
#include <utility>
#include <vector>

namespace tg::rewards {

class SpinWheel {
   public:
    explicit SpinWheel(int rewards) : numberOfRewards(rewards) {}

    int numberOfRewards;     // equal prize sectors
    float minTime = 2.0f;    // s, shortest run
    float maxTime = 4.0f;    // s, longest run
    float timeToSlow = 1.0f; // s of counted time at the end of a run spent slowing down
    float speed = 20.0f;     // degrees per step at full speed
    Ref<GameObject> go;      // the object that turns

    static constexpr float kStep = 0.01f;  // s waited, and counted, per step

    // One run; start it with StartRoutine on the component that owns the wheel.
    Routine StartNewRun();
    bool running() const { return running_; }
    // True once after a run was cut off (its routine stopped before the end); clears it.
    bool TakeInterrupted() { return std::exchange(interrupted_, false); }

    using RewardHandler = std::function<void(int sector)>;
    // Subscribes to the end of runs; the handler is skipped once `owner` is destroyed. Returns an id
    // for RemoveCallback.
    int AddCallback(Component* owner, RewardHandler handler);
    void RemoveCallback(int id);
    size_t callbackCount() const { return callbacks_.size(); }

    // Guarded setters: each keeps minTime <= maxTime and the slowing phase shorter than the spread.
    void setMinTime(float t);
    void setMaxTime(float t);
    void setSlowingTime(float t);
    void setVelocity(float v) { speed = v; }
    void setWheel(GameObject* object) { go = object; }

    // One step of a run of length `runLength`: counts kStep off `timeLeft` and onto `timePassed` (in
    // single precision, as the run does) and returns the angle of this step in degrees.
    float Step(float runLength, float& timeLeft, float& timePassed) const;
    // The sector (1 to `sectors`) under the pointer when the wheel stands at `zDegrees` in [0, 360).
    static int SectorAt(float zDegrees, int sectors);
    // The z angle of `object` in [0, 360), with the rounding noise of its rotation removed.
    static float AngleOf(const GameObject& object);
    // Tells every live subscriber `sector`, as the end of a run does.
    void Notify(int sector);

    float lastRunLength = 0.0f;  // r of the last run started
    int lastRunSteps = 0;        // steps of the last run finished

   private:
    struct Subscriber {
        int id;
        Ref<Component> owner;
        RewardHandler handler;
    };
    std::vector<Subscriber> callbacks_;
    int nextId_ = 1;
    bool running_ = false;
    bool interrupted_ = false;
};

}  // namespace tg::rewards
