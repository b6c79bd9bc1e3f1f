#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"

namespace zq {

/// Takes the shorter way along the chord: cheaper than along the arc, and as good for rotations that are alike.
inline Quat BlendRotations(const Quat& from, const Quat& to, float share) {
    return glm::normalize(from * (1 - share) + to * std::copysign(share, glm::dot(from, to)));
}

enum class Interpolation : uint8_t { Linear, Step, CubicSpline };

/// The keys of one animated value. Times ascend; before the first key and after the last, the value holds.
template <class T>
struct KeyCurve {
    Interpolation Mode = Interpolation::Linear;
    std::vector<float> Times;
    /// One value per key, or three for a cubic spline: the tangent in, the value, the tangent out.
    std::vector<T> Values;

    bool Empty() const { return Times.empty(); }

    /// The value at a time; the curve must not be empty. `cursor` remembers the key between calls, which saves
    /// the search while a clip plays forwards. Any starting value will do.
    T Sample(float time, uint32_t& cursor) const;
};

extern template struct KeyCurve<Vec3>;
extern template struct KeyCurve<Quat>;

/// What a clip does to the node of one name.
struct AnimationTrack {
    std::string Node;
    /// Which of several nodes of that name is meant, counted depth first.
    uint32_t Occurrence = 0;
    KeyCurve<Vec3> Position;
    KeyCurve<Quat> Rotation;
    KeyCurve<Vec3> Scale;
};

/// A named motion. Its tracks find their nodes by name, so one clip serves every model with the same skeleton.
struct AnimationClip {
    std::string Name;
    /// In seconds.
    float Length = 0;
    std::vector<AnimationTrack> Tracks;
};

}  // namespace zq
