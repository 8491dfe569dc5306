// Small markers of the level: the exact-spot parking check, the engine warning, a distance read-out,
// and marker components without behaviour.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <vector>

namespace tg::gameplay {

// On a taxi: stops it for good once it stands exactly on the parking spot (or exactly one metre
// off it on both axes, either way).
class parkingcheck : public Component {
    TG_COMPONENT(parkingcheck)
   public:
    static void Describe(ClassBuilder<parkingcheck>& c);

    Ref<GameObject> parking;  // the parking spot
    Ref<GameObject> taxi;     // its own object, set at start

    // Start: once, before its first Update.
    void Start() override;
    // Update: every frame. The comparisons are exact floating-point equalities, as designed.
    void Update() override;
};

// Shows or hides the engine warning (bound in the scene).
class EngineOnAlert : public Component {
    TG_COMPONENT(EngineOnAlert)
   public:
    static void Describe(ClassBuilder<EngineOnAlert>& c);
    static inline Ref<EngineOnAlert> instance;

    Ref<GameObject> _CarEngineAlert;

    // Awake: when it is created; published as `instance`.
    void Awake() override;
    void OnDestroy() override;

    void Show_EngineAlert();
    void Hide_EngineAlert();
};

// The straight-line distance between two objects, every frame. Nothing reads it.
class distance : public Component {
    TG_COMPONENT(distance)
   public:
    static void Describe(ClassBuilder<distance>& c);

    Ref<GameObject> a;
    Ref<GameObject> b;
    float Distnce = 0.0f;  // m

    // Update: every frame while enabled.
    void Update() override;
};

// Marker components without behaviour.
class taxipositions : public Component {
    TG_COMPONENT(taxipositions)
   public:
    static void Describe(ClassBuilder<taxipositions>& c) { c.Field("taxies", &taxipositions::taxies); }
    std::vector<Ref<GameObject>> taxies;
};

class CarFun_DriftMode : public Component {
    TG_COMPONENT(CarFun_DriftMode)
   public:
    static void Describe(ClassBuilder<CarFun_DriftMode>&) {}
};

}  // namespace tg::gameplay

using tg::gameplay::CarFun_DriftMode;
// `distance` stays inside its namespace: a global class of that name would hide std::distance
// from unqualified calls.
using tg::gameplay::EngineOnAlert;
using tg::gameplay::parkingcheck;
using tg::gameplay::taxipositions;
