// Traffic cars and pedestrians: the stop sensor in front of each of them, the low-memory traffic
// switch, the pedestrian ragdoll swap, and the marker components of the traffic group.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tg::gameplay {

// On a trigger that is a child of a traffic car or pedestrian: holds it while the taxi, another
// car or a pedestrian is in front of it, and lets it go on 3 s after each of them has left.
class stoptraffic : public Component {
    TG_COMPONENT(stoptraffic)
   public:
    static void Describe(ClassBuilder<stoptraffic>& c);

    Ref<GameObject> trafic;  // the moving object: the parent of the trigger's own object

    // Trigger callbacks, after the frame's physics steps.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Pause_Spline();
    void TraficActive();  // scheduled "TraficActive", 3 s after an exit

    // The tags that hold a mover: the taxi, traffic, pedestrians.
    static bool Holds(const std::string& tag);
};

// Shows the traffic group only on devices with more than 3000 MB of memory.
class TrafficController : public Component {
    TG_COMPONENT(TrafficController)
   public:
    static void Describe(ClassBuilder<TrafficController>& c);
    static constexpr int kMemoryThresholdMB = 3000;

    Ref<GameObject> _Traffic;  // every traffic car and pedestrian

    // Start: once, in the level's first frame, with the whole scene built.
    void Start() override;
};

// On a pedestrian: swaps it for its limp copy (bound in the scene; nothing in code calls it).
class OnHit : public Component {
    TG_COMPONENT(OnHit)
   public:
    static void Describe(ClassBuilder<OnHit>& c);

    Ref<GameObject> ragdoll;  // inactive in the scene until the swap

    void onHit();
};

// Marker components without behaviour.
class publicstop : public Component {
    TG_COMPONENT(publicstop)
   public:
    static void Describe(ClassBuilder<publicstop>&) {}
};

class HumanAnim : public Component {
    TG_COMPONENT(HumanAnim)
   public:
    static void Describe(ClassBuilder<HumanAnim>&) {}
};

}  // namespace tg::gameplay

using tg::gameplay::HumanAnim;
using tg::gameplay::OnHit;
using tg::gameplay::publicstop;
using tg::gameplay::stoptraffic;
using tg::gameplay::TrafficController;
