#pragma once

#include "Engine/Core/Geometry.h"

namespace zq {

/// A 2D transform of scale, rotation and move: columns X and Y, then the origin. Canvas geometry is made of it.
struct Affine2 {
    Vec2 X{1, 0};
    Vec2 Y{0, 1};
    Vec2 Origin{0};

    static Affine2 Trs(Vec2 move, float degrees, Vec2 scale);

    Vec2 Apply(Vec2 point) const { return Origin + X * point.x + Y * point.y; }
    Vec2 ApplyVector(Vec2 vector) const { return X * vector.x + Y * vector.y; }
    Affine2 operator*(const Affine2& inner) const {
        return {ApplyVector(inner.X), ApplyVector(inner.Y), Apply(inner.Origin)};
    }
    /// A transform that squashes a side to nothing gives the zero transform, which maps everything to the origin.
    Affine2 Inverse() const;
    /// Whether the axes stay parallel to the screen's, so that clipping can cut quads exactly.
    bool IsAxisAligned() const { return X.y == 0 && Y.x == 0; }
    /// How much longer a unit becomes, on average of the two axes.
    float MeanScale() const;

    bool operator==(const Affine2&) const = default;
};

}  // namespace zq
