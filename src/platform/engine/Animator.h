// Animation controller model: parameters, and the playback of the states of a named controller.
// Controllers are assets registered by name (AnimatorControllers::Register); an animator whose
// controller is not registered keeps only its parameters and the name of the state last played.
// Playback runs in scaled time; each state may turn its object (a swing between two angles) and
// fire animation events: operations by name on the components of the animator's own object.
#pragma once
#include "platform/engine/Component.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

struct AnimationEvent {
    float normalizedTime = 0.0f;  // 0..1 within one cycle of the state
    std::string op;               // an operation of a component on the animator's object
    Arg arg;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f;        // s, one cycle at speed 1
    bool loop = false;
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying `speed` ("" for none)
    // Optional swing of the object's local rotation about `axis`: from `fromDeg` at the start to
    // `toDeg` (and, with pingPong, back to `fromDeg` at the end of the cycle).
    bool rotates = false;
    Vec3 axis{0, 1, 0};
    float fromDeg = 0.0f;
    float toDeg = 0.0f;
    bool pingPong = false;
    std::vector<AnimationEvent> events;
};

struct AnimatorLayerDef {
    std::string name = "Base Layer";
    std::vector<AnimatorStateDef> states;  // the first one is the default state
};

struct AnimatorControllerDef {
    std::vector<AnimatorLayerDef> layers;
};

namespace AnimatorControllers {
void Register(std::string name, AnimatorControllerDef def);
// Null for a name never registered.
const AnimatorControllerDef* Find(std::string_view name);
void Clear();
}  // namespace AnimatorControllers

struct AnimatorStateInfo {
    std::string name;             // "" when the layer plays nothing
    float normalizedTime = 0.0f;  // cycles played: the whole part counts completed loops
    float length = 0.0f;          // s
    bool loop = false;
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
    TG_COMPONENT(Animator)
    static void Describe(ClassBuilder<Animator>& c);

    std::string controller;  // the controller's name (door opening, ...)
    std::string state;       // the state last played
    float speed = 1.0f;      // playback speed of every layer
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, int, std::less<>> ints;
    std::set<std::string, std::less<>> triggers;

    void SetFloat(std::string_view k, float v) { floats[std::string(k)] = v; }
    float GetFloat(std::string_view k) const {
        auto it = floats.find(k);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetBool(std::string_view k, bool v) { bools[std::string(k)] = v; }
    bool GetBool(std::string_view k) const {
        auto it = bools.find(k);
        return it != bools.end() && it->second;
    }
    void SetInteger(std::string_view k, int v) { ints[std::string(k)] = v; }
    int GetInteger(std::string_view k) const {
        auto it = ints.find(k);
        return it == ints.end() ? 0 : it->second;
    }
    void SetTrigger(std::string_view k) { triggers.insert(std::string(k)); }
    void ResetTrigger(std::string_view k) { triggers.erase(std::string(k)); }

    // Plays `stateName` on the first layer that has it, from the start.
    void Play(std::string stateName) { Play(stateName, -1, 0.0f); }
    // Plays `stateName` on `layer` (-1: on every layer that has it) from `normalizedTime`.
    // Records the name even when the controller lacks the state.
    void Play(std::string_view stateName, int layer, float normalizedTime);
    // Blends into `stateName` over `seconds`: the layer is in transition until then and reports
    // the state it leaves as current.
    void CrossFade(std::string_view stateName, float seconds, int layer = -1);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // An empty info for a layer out of range or playing nothing.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Awake: remembers the object's rest pose for the states that turn it.
    void Awake() override;
    // OnEnable: the controller starts over in its default states, as a re-enabled animator does.
    void OnEnable() override;
    // Update: advances every layer in scaled time, fires the events passed, poses the object.
    void Update() override;

   private:
    struct LayerPlayback {
        int state = -1;  // index into the layer's states
        float normalizedTime = 0.0f;
        int next = -1;  // the state a cross-fade goes to
        float nextTime = 0.0f;
        float transitionLeft = 0.0f;  // s
    };
    const AnimatorControllerDef* Bind();  // the definition, layers reset when the controller changed
    void Reset(const AnimatorControllerDef& def);
    float StateRate(const AnimatorStateDef& s) const;  // normalised time per second
    void FireEvents(const AnimatorStateDef& s, float from, float to);
    void Pose(const AnimatorStateDef& s, float normalizedTime);

    std::string boundController_;
    const AnimatorControllerDef* bound_ = nullptr;
    std::vector<LayerPlayback> layers_;
    Quat restRotation_ = QuatIdentity();
    bool haveRest_ = false;
    bool fresh_ = false;  // a state has just started: an event at its very start fires too
};

}  // namespace tg
