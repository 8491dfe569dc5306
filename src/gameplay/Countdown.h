// The level countdowns: a time limit counted down on screen as minutes and seconds, failing the
// level at zero. Two components with the same fields and counting, differing only in the first
// training level they time: `Timer1` from index 3, `timer` from index 2; time trial always.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

#include <vector>

namespace tg::gameplay {

class PlayerController;

// The shared behaviour. `Self` gives each countdown its own class-wide `mint` and `sec`.
template <class Self>
class Countdown : public Component {
   public:
    std::vector<float> trainigMode_Time;  // seconds, by training level index
    std::vector<float> timeTrail__Time;   // seconds, by time-trial level index
    float time = 0.0f;                    // seconds left (the `Timer` property)
    bool isGameStarted = false;           // counting is on
    Ref<Text> minutes;
    Ref<Text> seconds;
    Ref<PlayerController> playerController;
    static inline float mint = 0.0f;  // whole minutes last shown
    static inline float sec = 0.0f;   // whole seconds last shown

    float Timer() const { return time; }
    void SetTimer(float v) { time = v; }

    // OnEnable: each time the countdown object is shown: loads the level's limit when it is timed.
    void OnEnable() override;
    // Start: once, before the first count: finds the live player controller.
    void Start() override;
    // Update: counts while the time scale is exactly 1.
    void Update() override;

   protected:
    static void DescribeCountdown(ClassBuilder<Self>& c);
    virtual int FirstTimedTrainingLevel() const = 0;
    PlayerController* Player();
};

class Timer1 : public Countdown<Timer1> {
    TG_COMPONENT(Timer1)
   public:
    static void Describe(ClassBuilder<Timer1>& c) { DescribeCountdown(c); }

   protected:
    int FirstTimedTrainingLevel() const override { return 3; }
};

class timer : public Countdown<timer> {
    TG_COMPONENT(timer)
   public:
    static void Describe(ClassBuilder<timer>& c) { DescribeCountdown(c); }

   protected:
    int FirstTimedTrainingLevel() const override { return 2; }
};

extern template class Countdown<Timer1>;
extern template class Countdown<timer>;

}  // namespace tg::gameplay

using tg::gameplay::timer;
using tg::gameplay::Timer1;
