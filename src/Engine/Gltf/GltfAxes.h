#pragma once

#include "Engine/Core/Math.h"

namespace zq {

// glTF is right-handed and the scene is left-handed: going from one to the other, either way, mirrors x.

inline Vec3 FromGltfAxes(Vec3 vector) {
    return {-vector.x, vector.y, vector.z};
}

inline Quat FromGltfAxes(Quat rotation) {
    return {rotation.w, rotation.x, -rotation.y, -rotation.z};
}

inline Mat4 FromGltfAxes(Mat4 matrix) {
    for (int other = 1; other < 4; ++other) {
        matrix[0][other] = -matrix[0][other];
        matrix[other][0] = -matrix[other][0];
    }
    return matrix;
}

}  // namespace zq
