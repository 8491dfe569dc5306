// Animation controller model: parameters and the current state; the front end may animate from it.
#pragma once
#include "platform/engine/Component.h"

#include <map>
#include <set>
#include <string>

namespace tg {

class Animator : public Component {
    TG_COMPONENT(Animator)
    static void Describe(ClassBuilder<Animator>& c) {
        c.Field("controller", &Animator::controller);
        c.Field("state", &Animator::state);
        c.Field("speed", &Animator::speed);
        c.Op("Play", &Animator::Play);
    }
    std::string controller;  // the controller's name (door opening, ...)
    std::string state;       // the state last played
    float speed = 1.0f;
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
    void Play(std::string s) { state = std::move(s); }
};

}  // namespace tg
