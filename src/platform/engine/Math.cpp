/*
 * Converts rotations to Euler angles, and vectors and colours to and from text. The parsers share
 * one reader that blanks out brackets and commas and collects the numbers. Each parser then checks
 * the count before it writes its result, so a failed parse leaves the output untouched.
 */
#include "platform/engine/Math.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tg {

namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative angle would round up to 360 itself, so
// values within 0.0001 of a full turn become 0.
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

bool ParseFloats(std::string_view text, std::vector<float>& out) {
    std::string s(text);
    for (char& c : s)
        if (c == '(' || c == ')' || c == ',' || c == '[' || c == ']') c = ' ';
    out.clear();
    const char* p = s.c_str();
    char* end = nullptr;
    while (true) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        float v = std::strtof(p, &end);
        if (end == p) return false;
        out.push_back(v);
        p = end;
    }
    return true;
}
}  // namespace

Vec3 ToEulerDeg(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of yaw(Y) * pitch(X) * roll(Z).
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sinPitch = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    sinPitch = glm::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near straight up or down, yaw and roll turn about the same axis and both arguments of
        // the usual formulas approach zero. Roll is set to 0 and yaw takes the whole turn: pitch
        // 90, yaw 50, roll 20 comes back as yaw 30, roll 0, the same rotation.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

namespace {
// Negative zero compares equal to zero, so it is replaced here and does not print as "-0".
float NoNegativeZero(float f) { return f == 0.0f ? 0.0f : f; }
}  // namespace

std::string ToText(const Vec2& v) { return fmt::format("({}, {})", NoNegativeZero(v.x), NoNegativeZero(v.y)); }
std::string ToText(const Vec3& v) {
    return fmt::format("({}, {}, {})", NoNegativeZero(v.x), NoNegativeZero(v.y), NoNegativeZero(v.z));
}
std::string ToText(const Color& c) { return fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a); }

bool ParseVec2(std::string_view text, Vec2& out) {
    std::vector<float> f;
    if (!ParseFloats(text, f) || f.size() < 2 || f.size() > 3) return false;
    for (float v : f)
        if (!std::isfinite(v)) return false;
    out = {f[0], f[1]};
    return true;
}

bool ParseVec3(std::string_view text, Vec3& out) {
    std::vector<float> f;
    if (!ParseFloats(text, f) || f.size() != 3) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool ParseColor(std::string_view text, Color& out) {
    std::vector<float> f;
    if (!ParseFloats(text, f) || (f.size() != 3 && f.size() != 4)) return false;
    // Three numbers give an opaque colour.
    out = {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
    return true;
}

}  // namespace tg
