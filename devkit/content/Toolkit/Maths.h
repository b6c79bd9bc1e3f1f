#pragma once

#include <array>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zq::content {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr float Pi = glm::pi<float>();
inline constexpr float FullTurn = 2 * Pi;
inline constexpr vec3 Up{0, 1, 0};
inline constexpr quat NoTurn{1, 0, 0, 0};

/// The signs of x on a model's left and right: models face +Z in right-handed axes.
inline constexpr std::array<float, 2> BothSides{1.0f, -1.0f};

/// The point at a height over the origin.
inline vec3 Above(float height) {
    return {0, height, 0};
}

/// The rotation of (pitch, yaw, roll) in degrees. Roll applies first and yaw last; a positive pitch tips +Z down.
inline quat Turn(vec3 degrees) {
    const vec3 angle = glm::radians(degrees);
    return glm::angleAxis(angle.y, Up) * glm::angleAxis(angle.x, vec3(1, 0, 0)) *
           glm::angleAxis(angle.z, vec3(0, 0, 1));
}

inline mat4 Placement(vec3 position, vec3 degrees = {}, vec3 scale = vec3(1)) {
    return glm::scale(glm::translate(mat4(1), position) * glm::mat4_cast(Turn(degrees)), scale);
}

/// Rises smoothly from 0 at `from` to 1 at `to`, which may be the smaller of the two.
inline float Ease(float from, float to, float value) {
    const float t = glm::clamp((value - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// A sine whose argument counts whole cycles.
inline float Wave(float cycles) {
    return std::sin(cycles * FullTurn);
}

/// The point of a horizontal circle that lies `turns` of the way round from +Z towards +X.
inline vec3 OnCircle(float turns, float radius, float height = 0) {
    return {radius * std::sin(turns * FullTurn), height, radius * std::cos(turns * FullTurn)};
}

inline float Fraction(auto part, auto whole) {
    return static_cast<float>(part) / static_cast<float>(whole);
}

inline float DistanceToSegment(vec2 point, vec2 from, vec2 to) {
    const vec2 along = to - from;
    const float lengthSquared = glm::dot(along, along);
    const float t = lengthSquared > 0 ? glm::clamp(glm::dot(point - from, along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::distance(point, from + along * t);
}

}  // namespace zq::content
