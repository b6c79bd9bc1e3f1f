/*
 * Helpers for vectors, angles and rotations, taking and answering degrees. `Normalized` turns a
 * vector too short to have a direction into exactly zero, and the rotation builders test for that
 * to fall back to a fixed result. `EulerAngles` undoes `Euler`, and `Pose::Of` takes apart what
 * `Trs` puts together.
 */
#include "Engine/Core/Math.h"

namespace zq {
namespace {

constexpr float TinyLength = 1e-5f;
constexpr float FullTurn = 360;
constexpr float HalfTurn = 180;

Vec3 AnyPerpendicular(Vec3 unit) {
    // The cross product vanishes for parallel vectors, so a steep `unit` is crossed with another
    // axis than up.
    return Normalized(glm::cross(std::abs(unit.y) < 0.9f ? Axis::Up : Axis::Back * glm::sign(unit.y), unit));
}

}  // namespace

float Repeat(float value, float length) {
    // Floor rather than truncation, so negatives wrap upwards: -30 in 360 gives 330.
    const float wrapped = value - std::floor(value / length) * length;
    // A tiny negative value can round up to `length` itself, which has to read as 0.
    return wrapped >= 0 && wrapped < length ? wrapped : 0;
}

float DeltaAngle(float from, float to) {
    // From 10 to 350 the turn is 340, answered as -20. A half turn stays +180.
    const float turn = Repeat(to - from, FullTurn);
    return turn > HalfTurn ? turn - FullTurn : turn;
}

Vec3 Normalized(Vec3 vector) {
    const float length = glm::length(vector);
    return length > TinyLength ? vector / length : Vec3(0);
}

float AngleBetween(Vec3 a, Vec3 b) {
    // Needs no unit vectors and stays precise near 0 and 180 degrees. Adding 0 turns a dot product
    // of -0 into +0, without which a zero vector could answer 180.
    return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b) + 0.0f) * RadToDeg;
}

Vec3 ProjectOnPlane(Vec3 vector, Vec3 unitNormal) {
    return vector - unitNormal * glm::dot(vector, unitNormal);
}

bool IsFinite(Vec3 vector) {
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

Quat Euler(float pitch, float yaw, float roll) {
    // Applied from right to left: roll, then pitch, then yaw.
    return AngleAxis(yaw, Axis::Up) * AngleAxis(pitch, Axis::Right) * AngleAxis(roll, Axis::Forward);
}

Vec3 EulerAngles(Quat rotation) {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    const Vec3 forward = axes[2];
    const float level = std::hypot(forward.x, forward.z);
    Vec3 radians(std::atan2(-forward.y, level), 0, 0);
    if (level > 1e-3f) {
        radians.y = std::atan2(forward.x, forward.z);
        radians.z = std::atan2(axes[0].y, axes[1].y);
    } else {
        // Looking straight up or down, yaw and roll are the same turn.
        radians.y = std::atan2(-axes[0].z, axes[0].x);
    }
    const Vec3 degrees = radians * RadToDeg;
    // Pitch comes out of atan2 between -90 and 90, so -10 is answered as 350.
    return {Repeat(degrees.x, FullTurn), Repeat(degrees.y, FullTurn), Repeat(degrees.z, FullTurn)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = Normalized(axis);
    return unit == Vec3(0) ? NoRotation : glm::angleAxis(degrees * DegToRad, unit);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 z = Normalized(forward);
    if (z == Vec3(0)) return NoRotation;
    Vec3 x = Normalized(glm::cross(up, z));
    // `up` is parallel to the view direction or zero, so any sideways axis will do.
    if (x == Vec3(0)) x = AnyPerpendicular(z);
    return glm::normalize(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    const float cosine = glm::dot(a, b);
    // For opposite vectors the quaternion below would have almost no length to normalise.
    if (cosine < -0.999999f) return AngleAxis(HalfTurn, AnyPerpendicular(a));
    // Normalising halves the angle: at 90 degrees, w 1 and a cross product of length 1 both become
    // 0.707.
    return glm::normalize(Quat(1 + cosine, glm::cross(a, b)));
}

Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale) {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    return {Vec4(axes[0] * scale.x, 0), Vec4(axes[1] * scale.y, 0), Vec4(axes[2] * scale.z, 0), Vec4(position, 1)};
}

Pose Pose::Of(const Mat4& matrix) {
    const glm::mat3 axes(matrix);
    // A matrix does not tell which axis was mirrored, so x takes the sign. The rotation is built
    // from the y and z columns alone, which is why a zero x scale does no harm.
    const Vec3 scale(glm::length(axes[0]) * (Mirrors(matrix) ? -1.0f : 1.0f), glm::length(axes[1]),
                     glm::length(axes[2]));
    const bool flat = scale.y == 0 || scale.z == 0;
    return {matrix[3], flat ? NoRotation : LookRotation(axes[2] / scale.z, axes[1] / scale.y), scale};
}

}  // namespace zq
