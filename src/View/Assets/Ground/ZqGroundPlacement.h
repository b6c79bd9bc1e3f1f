#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>

#include "Engine/Core/Geometry.h"
#include "Engine/Core/Math.h"

/// The geometry of a dropped item's resting pose: the lowest of a few turns, and for a cloud of mesh points the
/// turn that lays its thinnest direction upright. Plain vectors in one space with Y up; pure.
namespace zq::ZqGroundPlacement {

struct Pose {
    Quat Rotation{1, 0, 0, 0};
    /// Where the turned model's origin goes, so that its bottom centre sits on the origin.
    Vec3 Offset{0};
    /// The resting model's bounds: centred above the origin, its bottom at height 0.
    Bounds Placed;
};

/// None, a quarter turn about X, a quarter turn about Z.
const std::array<Quat, 3>& Candidates();

Bounds Rotate(const Bounds& box, Quat q);
Pose Flat(const Bounds& model);
Pose Flat(std::span<const Vec3> points);
/// Eigenvalues and eigenvectors (in the columns) of a symmetric matrix; `a` is used up.
void Eigen3(std::array<std::array<float, 3>, 3>& a, Vec3& values, std::array<std::array<float, 3>, 3>& vectors);
float GroundY(Vec3 packet, const std::function<std::optional<float>(Vec3)>& ground);

}  // namespace zq::ZqGroundPlacement
