/*
 * Evaluates a gradient and converts it to and from text. Evaluate runs one sampling routine twice,
 * over the colour keys and then over the alpha keys, so the two lists may differ in length and
 * times. ParseGradient cuts the text at '|' into those two lists, cuts each list at ';' into keys,
 * and checks how many numbers each key holds.
 */
#include "platform/engine/Gradient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tg {
namespace {

// The value of sorted keys at t: `get` reads a key's value, `mix` blends two.
template <class Key, class V, class Get, class Mix>
V Sample(std::vector<Key> keys, float t, GradientMode mode, V none, Get get, Mix mix) {
    if (keys.empty()) return none;
    // Sorts its own copy, so the gradient's lists keep their order. Stability matters for equal
    // times: of two inner keys at 0.5, t = 0.5 gives the first, while anything just later blends
    // from the second, which makes a hard step.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.time) continue;
        // Fixed: each key's colour fills the band that ends at that key.
        if (mode == GradientMode::Fixed) return get(b);
        // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25, a quarter of the way to the
        // later key.
        const float span = b.time - a.time;
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return mix(get(a), get(b), f);
    }
    return get(keys.back());
}

// Exact at both ends: a key's own time gives its own colour.
float Lerp(float a, float b, float f) { return a * (1.0f - f) + b * f; }

// Punctuation becomes blanks, so "(1, 0.5, 0) @ 0.25" reads as four numbers. Blank text succeeds
// with an empty list, which the callers' count checks turn down.
bool Floats(std::string_view text, std::vector<float>& out) {
    out.clear();
    std::string s(text);
    for (char& ch : s)
        if (ch == '(' || ch == ')' || ch == ',' || ch == '@') ch = ' ';
    const char* p = s.c_str();
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        char* end = nullptr;
        float v = std::strtof(p, &end);
        if (end == p || !std::isfinite(v)) return false;
        out.push_back(v);
        p = end;
    }
    return true;
}

// Blank pieces are dropped, so a trailing separator adds no key. The pieces point into the
// caller's text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        std::string_view part = s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (part.find_first_not_of(" \t") != std::string_view::npos) out.push_back(part);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    // clamp would let NaN through. Infinities also become 0 here, not the nearer end.
    if (!std::isfinite(t)) t = 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    Color c = Sample(
        colorKeys, t, mode, Color{1, 1, 1, 1}, [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color{Lerp(a.r, b.r, f), Lerp(a.g, b.g, f), Lerp(a.b, b.b, f), 1}; });
    c.a = Sample(
        alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; }, [](float a, float b, float f) { return Lerp(a, b, f); });
    return c;
}

std::string Gradient::ToText() const {
    std::string s;
    for (size_t i = 0; i < colorKeys.size(); ++i) {
        const GradientColorKey& k = colorKeys[i];
        s += fmt::format("{}({}, {}, {}) @ {}", i ? "; " : "", k.color.r, k.color.g, k.color.b, k.time);
    }
    if (!alphaKeys.empty()) {
        s += " |";
        // Alpha 1 at 0 and 0 at 1 give " | 1 @ 0; 0 @ 1".
        for (size_t i = 0; i < alphaKeys.size(); ++i) s += fmt::format("{} {} @ {}", i ? ";" : "", alphaKeys[i].alpha, alphaKeys[i].time);
    }
    return s;
}

bool ParseGradient(std::string_view text, Gradient& out) {
    Gradient g;
    // The text carries no mode, so the caller's is kept.
    g.mode = out.mode;
    const size_t bar = text.find('|');
    std::vector<float> f;
    for (std::string_view key : Split(text.substr(0, bar), ';')) {
        if (!Floats(key, f) || f.size() != 4) return false;
        g.colorKeys.push_back({Color{f[0], f[1], f[2], 1}, f[3]});
    }
    if (bar != std::string_view::npos)
        for (std::string_view key : Split(text.substr(bar + 1), ';')) {
            if (!Floats(key, f) || f.size() != 2) return false;
            g.alphaKeys.push_back({f[0], f[1]});
        }
    out = std::move(g);
    return true;
}

}  // namespace tg
