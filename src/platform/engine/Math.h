// Vectors, quaternions and colours the game uses; rotations convert to Euler angles in degrees,
// applied in the order Z, X, Y (roll, pitch, yaw) like the engine the game was designed for.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace tg {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Euler angles in degrees (x pitch, y yaw, z roll) to a rotation: yaw * pitch * roll.
inline Quat FromEulerDeg(const Vec3& e) {
    Vec3 r = glm::radians(e);
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// The inverse of FromEulerDeg; each angle in [0, 360).
Vec3 ToEulerDeg(const Quat& q);

inline Vec3 Forward(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 Right(const Quat& q) { return q * Vec3(1, 0, 0); }
inline Vec3 Up(const Quat& q) { return q * Vec3(0, 1, 0); }

std::string ToText(const Vec2& v);  // "(x, y)"
std::string ToText(const Vec3& v);
std::string ToText(const Color& c);
// Two finite numbers; a third, as a 3-vector's text has, is ignored (but must be finite too).
bool ParseVec2(std::string_view text, Vec2& out);
bool ParseVec3(std::string_view text, Vec3& out);
bool ParseColor(std::string_view text, Color& out);

}  // namespace tg
