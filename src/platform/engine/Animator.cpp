/*
 * Advances an animator's layers through the states of a registered controller, turns the object's
 * transform and calls operations on its components. Controllers sit in a process-wide table under
 * their names; Bind ties the playback to the one named by the controller field and starts over
 * when the two no longer match. Play and CrossFade change that playback, and Update moves it on by
 * the frame's time, poses the transform and fires the events passed. Awake has to run before a
 * pose can show, since rotations build on the rest rotation it stores.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tg {

// ---- the controller assets ----------------------------------------------------------------------

namespace AnimatorControllers {
namespace {
// Map nodes don't move, so a pointer from Find survives later registrations of other names.
// Registering the same name again overwrites the definition in place, and Clear ends every such
// pointer.
std::map<std::string, AnimatorControllerDef, std::less<>>& Table() {
    static std::map<std::string, AnimatorControllerDef, std::less<>> table;
    return table;
}
}  // namespace
void Register(std::string name, AnimatorControllerDef def) { Table()[std::move(name)] = std::move(def); }
const AnimatorControllerDef* Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}
void Clear() { Table().clear(); }
}  // namespace AnimatorControllers

// ---- registration -------------------------------------------------------------------------------

void Animator::Describe(ClassBuilder<Animator>& c) {
    c.Field("controller", &Animator::controller);
    c.Field("state", &Animator::state);
    c.Field("speed", &Animator::speed);
    // The cast picks the overload that takes just a state name.
    c.Op("Play", static_cast<void (Animator::*)(std::string)>(&Animator::Play));
    // The first layer's playback, for scripts and the inspector.
    c.Computed("currentState", [](Animator& a) { return a.GetCurrentAnimatorStateInfo(0).name; });
    // The empty braces stand where Speed below has its setter: this value can be read but not
    // written.
    c.Computed(
        "normalizedTime", [](Animator& a) { return detail::FloatText(a.GetCurrentAnimatorStateInfo(0).normalizedTime); }, {},
        [](Animator& a) -> std::optional<double> { return a.GetCurrentAnimatorStateInfo(0).normalizedTime; });
    c.Computed(
        "inTransition", [](Animator& a) { return std::string(a.IsInTransition(0) ? "true" : "false"); }, {},
        [](Animator& a) -> std::optional<double> { return a.IsInTransition(0) ? 1.0 : 0.0; });
    // The float parameter that the game's controllers scale their states with.
    c.Computed(
        "Speed", [](Animator& a) { return detail::FloatText(a.GetFloat("Speed")); },
        [](Animator& a, std::string_view t) {
            double v;
            if (!detail::ParseDouble(t, v)) return false;
            a.SetFloat("Speed", static_cast<float>(v));
            return true;
        },
        [](Animator& a) -> std::optional<double> { return a.GetFloat("Speed"); });
    // The bool parameter the offer button's controller slides in with.
    c.Computed(
        "animation_in", [](Animator& a) { return std::string(a.GetBool("animation_in") ? "true" : "false"); },
        [](Animator& a, std::string_view t) {
            if (t != "true" && t != "false") return false;
            a.SetBool("animation_in", t == "true");
            return true;
        },
        [](Animator& a) -> std::optional<double> { return a.GetBool("animation_in") ? 1.0 : 0.0; });
}

// ---- playback -----------------------------------------------------------------------------------

namespace {
// The first state with the name wins; -1 means the layer has none, and StateAt turns that into
// null.
int StateIndex(const AnimatorLayerDef& layer, std::string_view name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}
const AnimatorStateDef* StateAt(const AnimatorControllerDef& def, size_t layer, int index) {
    if (layer >= def.layers.size() || index < 0) return nullptr;
    const auto& states = def.layers[layer].states;
    return static_cast<size_t>(index) < states.size() ? &states[static_cast<size_t>(index)] : nullptr;
}
// Playback time accumulates, so a single NaN let into it would stay there in every later frame.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void Animator::Reset(const AnimatorControllerDef& def) {
    layers_.assign(def.layers.size(), LayerPlayback{});
    for (size_t i = 0; i < def.layers.size(); ++i)
        if (!def.layers[i].states.empty()) layers_[i].state = 0;
}

const AnimatorControllerDef* Animator::Bind() {
    const AnimatorControllerDef* def = AnimatorControllers::Find(controller);
    // The layer count is compared too, because a controller registered again under the same name
    // may have a different number of layers, and layers_ is indexed in step with them. With an
    // equal count the playback carries on, and StateAt checks its state indices.
    if (controller != boundController_ || !def || def->layers.size() != layers_.size()) {
        boundController_ = controller;
        if (def) {
            Reset(*def);
            fresh_ = true;  // the default states start from their very beginning
        } else {
            layers_.clear();
        }
    }
    return def;
}

// A negative layer means every layer that has the state. The requested name is kept in the state
// field even if no controller or layer knows it.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    state = std::string(stateName);
    const AnimatorControllerDef* def = Bind();
    if (!def) return;
    const float start = Finite(normalizedTime, 0.0f);
    for (size_t i = 0; i < def->layers.size(); ++i) {
        if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
        const int index = StateIndex(def->layers[i], stateName);
        if (index < 0) continue;
        // Overwriting the whole playback also cancels a crossfade still running in this layer.
        layers_[i] = LayerPlayback{index, start, -1, 0.0f, 0.0f};
        fresh_ = true;
        if (const AnimatorStateDef* s = StateAt(*def, i, index)) Pose(*s, start);
    }
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer) {
    // Written as a negation so that NaN, like zero or a negative duration, switches at once.
    if (!(seconds > 0.0f)) {
        Play(stateName, layer, 0.0f);
        return;
    }
    state = std::string(stateName);
    const AnimatorControllerDef* def = Bind();
    if (!def) return;
    for (size_t i = 0; i < def->layers.size(); ++i) {
        if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
        const int index = StateIndex(def->layers[i], stateName);
        if (index < 0) continue;
        LayerPlayback& p = layers_[i];
        // The current state stays in place until the time runs out in Update. A second CrossFade
        // replaces the target and restarts the countdown.
        p.next = index;
        p.nextTime = 0.0f;
        p.transitionLeft = seconds;
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorControllerDef* def = AnimatorControllers::Find(controller);
    // This const query doesn't rebind: after the controller field changes, it returns an empty
    // info until the next Bind.
    if (!def || controller != boundController_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
    const LayerPlayback& p = layers_[static_cast<size_t>(layer)];
    const AnimatorStateDef* s = StateAt(*def, static_cast<size_t>(layer), p.state);
    if (!s) return info;
    info.name = s->name;
    info.normalizedTime = p.normalizedTime;
    info.length = s->length;
    info.loop = s->loop;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return false;
    const LayerPlayback& p = layers_[static_cast<size_t>(layer)];
    return p.next >= 0 && p.transitionLeft > 0.0f;
}

// Cycles per second, the unit of normalizedTime: with speed 2, a state speed of 1 and a length of
// 4 seconds the rate is 0.5. Non-finite factors count as 0 and so hold the state.
float Animator::StateRate(const AnimatorStateDef& s) const {
    float rate = Finite(speed, 0.0f) * Finite(s.speed, 0.0f);
    if (!s.speedParameter.empty()) rate *= Finite(GetFloat(s.speedParameter), 0.0f);
    const float length = Finite(s.length, 0.0f);
    // Backwards playback is not modelled: a negative rate holds the state where it is.
    if (!(length > 0.0f) || !(rate > 0.0f)) return 0.0f;
    return rate / length;
}

// Fires the events in the span after `from` up to and including `to`. In a looping state going
// from 0.9 to 2.3, an event at 0.25 is tested at 0.25, 1.25 and 2.25 and fires twice, for the last
// two.
void Animator::FireEvents(const AnimatorStateDef& s, float from, float to) {
    if (s.events.empty() || !(to > from)) return;
    // A copy: an event may change this animator's controller or destroy its object.
    const std::vector<AnimationEvent> events = s.events;
    const bool loop = s.loop;
    // An event exactly at `from` normally fired as the end of the previous step. Just after a
    // start there was no such step, so an event at 0 needs the closed lower bound.
    const bool inclusive = fresh_;
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& e : events) {
        // Within a frame an event fires once per cycle passed, a few cycles at most.
        const float first = loop ? std::floor(from) : 0.0f;
        const float last = loop ? std::min(std::floor(to), first + 8.0f) : 0.0f;
        for (float k = first; k <= last; k += 1.0f) {
            const float at = k + e.normalizedTime;
            if ((inclusive ? at >= from : at > from) && at <= to) due.push_back(&e);
        }
    }
    // Gathered before the first call, and each reference is tested again before use, since one
    // event's operation may destroy a component that a later one would reach.
    std::vector<Ref<Component>> targets;
    if (GameObject* o = gameObject())
        for (Component* c : o->GetComponents<Component>()) targets.emplace_back(c);
    for (const AnimationEvent* e : due)
        for (const Ref<Component>& t : targets)
            if (Component* c = t.get())
                if (c->Class().FindOp(e->op)) c->Class().CallByName(c, e->op, e->arg);
}

void Animator::Pose(const AnimatorStateDef& s, float normalizedTime) {
    if (!s.rotates || !haveRest_) return;
    const float n = Finite(normalizedTime, 0.0f);
    float phase = s.loop ? n - std::floor(n) : std::clamp(n, 0.0f, 1.0f);
    // A looping state that has just completed a cycle rests at its end, not back at its start.
    if (s.loop && phase == 0.0f && n > 0.0f) phase = 1.0f;
    // Ping-pong goes out and back within one cycle: phase 0.75 gives w 0.5, which between 0 and 90
    // degrees is 45 on the way back.
    const float w = s.pingPong ? 1.0f - std::fabs(2.0f * phase - 1.0f) : phase;
    const float angle = s.fromDeg + (s.toDeg - s.fromDeg) * w;
    // A zero-length axis can't be normalized; the result would put NaN into the rotation.
    if (glm::length(s.axis) < 1e-6f || !std::isfinite(angle)) return;
    // Built from the rest rotation, not the current one, so that frames don't add up.
    transform().localRotation = glm::normalize(restRotation_ * glm::angleAxis(glm::radians(angle), glm::normalize(s.axis)));
}

void Animator::Awake() {
    // Taken here and not in OnEnable, where a re-enabled object could still hold an animated
    // rotation.
    restRotation_ = transform().localRotation;
    haveRest_ = true;
}

void Animator::OnEnable() {
    boundController_.clear();  // rebinds: the default states start over
    if (const AnimatorControllerDef* def = Bind()) {
        // Shows the starting angle at once, without waiting for the first Update.
        for (size_t i = 0; i < layers_.size(); ++i)
            if (const AnimatorStateDef* s = StateAt(*def, i, layers_[i].state)) Pose(*s, 0.0f);
        fresh_ = true;
    }
}

void Animator::Update() {
    const AnimatorControllerDef* def = Bind();
    if (!def) return;
    const float dt = Time::deltaTime();
    // A copy, because an event may rewrite the field. The loop then stops, and the next Bind takes
    // up the new controller.
    const std::string boundName = controller;
    for (size_t i = 0; i < layers_.size(); ++i) {
        // The previous event may have switched the controller or destroyed this animator's object.
        def = AnimatorControllers::Find(controller);
        if (!def || controller != boundName || i >= layers_.size() || i >= def->layers.size()) return;
        LayerPlayback& p = layers_[i];
        const AnimatorStateDef* s = StateAt(*def, i, p.state);
        if (!s) continue;
        const float from = p.normalizedTime;
        p.normalizedTime += StateRate(*s) * dt;
        const float to = p.normalizedTime;
        // During a crossfade the incoming state's time runs along unseen, while the outgoing one
        // is still posed; the two rotations are not blended.
        if (const AnimatorStateDef* n = StateAt(*def, i, p.next)) {
            p.nextTime += StateRate(*n) * dt;
            p.transitionLeft -= dt;
            if (p.transitionLeft <= 0.0f) {
                p.state = p.next;
                // The new state goes on from the time it reached during the fade: at a rate of 1,
                // a fade of 0.25 seconds enters it at about 0.25.
                p.normalizedTime = p.nextTime;
                p.next = -1;
                p.transitionLeft = 0.0f;
                Pose(*n, p.normalizedTime);
                continue;
            }
        }
        Pose(*s, to);
        // The pointer leads into the controller table, which an event's operation could change
        // while FireEvents runs.
        const AnimatorStateDef copy = *s;
        FireEvents(copy, from, to);
    }
    // Cleared after the loop, because FireEvents reads the flag for the layers in turn.
    fresh_ = false;
}

}  // namespace tg
