/*
 * Builds, inverts and measures 2D transforms that are stored as two axis columns and an origin.
 */
#include "Engine/Canvas/Affine.h"

#include <cmath>

namespace zq {

Affine2 Affine2::Trs(Vec2 move, float degrees, Vec2 scale) {
    if (degrees == 0) return {{scale.x, 0}, {0, scale.y}, move};
    const float radians = degrees * DegToRad;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {Vec2(c, s) * scale.x, Vec2(-s, c) * scale.y, move};
}

Affine2 Affine2::Inverse() const {
    const float determinant = X.x * Y.y - Y.x * X.y;
    if (determinant == 0 || !std::isfinite(determinant)) return {{0, 0}, {0, 0}, {0, 0}};
    const Vec2 ix = Vec2(Y.y, -X.y) / determinant;
    const Vec2 iy = Vec2(-Y.x, X.x) / determinant;
    const Affine2 inverse{ix, iy, Vec2(0)};
    // The way back undoes the move through the inverted axes: scale 2 with origin 10 inverts to
    // scale 0.5 with origin -5.
    return {ix, iy, -inverse.ApplyVector(Origin)};
}

float Affine2::MeanScale() const {
    return (glm::length(X) + glm::length(Y)) / 2;
}

}  // namespace zq
