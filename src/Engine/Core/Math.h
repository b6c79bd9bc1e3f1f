#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The scene is left-handed: x right, y up, z forward. Angles are in degrees, and a positive one turns clockwise
// when seen from the tip of its axis.

namespace zq {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float Pi = std::numbers::pi_v<float>;
inline constexpr float DegToRad = Pi / 180;
inline constexpr float RadToDeg = 180 / Pi;

inline const Quat NoRotation{1, 0, 0, 0};
inline const Mat4 IdentityMatrix{1};

namespace Axis {
inline const Vec3 Right{1, 0, 0};
inline const Vec3 Up{0, 1, 0};
inline const Vec3 Forward{0, 0, 1};
inline const Vec3 Left{-1, 0, 0};
inline const Vec3 Down{0, -1, 0};
inline const Vec3 Back{0, 0, -1};
}  // namespace Axis

/// `value` wrapped into [0, length).
float Repeat(float value, float length);
/// The shortest turn between two angles, in (-180, 180].
float DeltaAngle(float from, float to);

inline float LengthSquared(Vec3 vector) {
    return glm::dot(vector, vector);
}
/// The unit vector, or zero for a vector no longer than 1e-5.
Vec3 Normalized(Vec3 vector);
/// The unsigned angle between two vectors; 0 when one of them has no length.
float AngleBetween(Vec3 a, Vec3 b);
Vec3 ProjectOnPlane(Vec3 vector, Vec3 unitNormal);
bool IsFinite(Vec3 vector);

/// Rolls about z, then pitches about x, then yaws about y.
Quat Euler(float pitch, float yaw, float roll);
inline Quat Euler(Vec3 angles) {
    return Euler(angles.x, angles.y, angles.z);
}
/// The inverse of Euler, with each angle in [0, 360).
Vec3 EulerAngles(Quat rotation);
/// No rotation when the axis has no length.
Quat AngleAxis(float degrees, Vec3 axis);
/// Turns +z to `forward` and +y as near to `up` as it can. No rotation when `forward` has no length.
Quat LookRotation(Vec3 forward, Vec3 up = Axis::Up);
/// The shortest rotation that turns one direction into another.
Quat FromToRotation(Vec3 from, Vec3 to);

/// Scales, then rotates, then translates.
Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale);
inline Vec3 MultiplyPoint(const Mat4& matrix, Vec3 point) {
    return matrix * Vec4(point, 1);
}
inline Vec3 MultiplyVector(const Mat4& matrix, Vec3 vector) {
    return glm::mat3(matrix) * vector;
}
/// Whether the matrix turns shapes inside out.
inline bool Mirrors(const Mat4& matrix) {
    return glm::determinant(glm::mat3(matrix)) < 0;
}

/// The parts of a matrix without shear.
struct Pose {
    Vec3 Position{0};
    Quat Rotation = NoRotation;
    Vec3 Scale{1};

    /// A mirroring matrix gets a negative x scale.
    static Pose Of(const Mat4& matrix);
    Mat4 Matrix() const { return Trs(Position, Rotation, Scale); }
};

}  // namespace zq
