/*
 * Finds the value of a key curve at a given time, for vectors and rotations. Times outside the
 * curve give its first or last value; inside, the key before the time is found and blended with
 * the next as the curve's mode demands. The caller keeps the cursor between calls, which spares a
 * search while time moves on steadily.
 */
#include "Engine/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace zq {
namespace {

/// Keys this alike (under 16 degrees apart) blend along the chord, which is within 0.01 degrees of the arc.
constexpr float NearRotationDot = 0.99f;

Vec3 Interpolate(const Vec3& from, const Vec3& to, float share) {
    return from + (to - from) * share;
}

Quat Interpolate(const Quat& from, const Quat& to, float share) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product does not
    // count.
    const bool alike = std::abs(glm::dot(from, to)) >= NearRotationDot;
    return alike ? BlendRotations(from, to, share) : glm::slerp(from, to, share);
}

Vec3 Settled(const Vec3& value) {
    return value;
}

Quat Settled(const Quat& value) {
    return glm::normalize(value);
}

/// The last key at or before a time that lies strictly inside the curve.
uint32_t KeyBefore(const std::vector<float>& times, float time, uint32_t guess) {
    // Tries the guessed key and the next one. A jump in time, or a guess beyond the end, falls
    // through to the binary search.
    for (size_t key = guess; key < size_t{guess} + 2 && key + 1 < times.size(); ++key) {
        if (times[key] <= time && time < times[key + 1]) return static_cast<uint32_t>(key);
    }
    return static_cast<uint32_t>(std::ranges::upper_bound(times, time) - times.begin() - 1);
}

template <class T>
T Hermite(const T& from, const T& leaving, const T& arriving, const T& to, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return from * (2 * t3 - 3 * t2 + 1) + leaving * (t3 - 2 * t2 + t) + to * (3 * t2 - 2 * t3) + arriving * (t3 - t2);
}

}  // namespace

template <class T>
T KeyCurve<T>::Sample(float time, uint32_t& cursor) const {
    const bool cubic = Mode == Interpolation::CubicSpline;
    // A cubic curve stores three values for each key: the arriving tangent, the value and the
    // leaving tangent.
    const auto valueOf = [&](size_t key) -> const T& { return Values[cubic ? key * 3 + 1 : key]; };
    // Written so that a NaN time also ends here. The curve must have at least one key.
    if (!(time > Times.front())) return valueOf(0);
    if (time >= Times.back()) return valueOf(Times.size() - 1);

    cursor = KeyBefore(Times, time, cursor);
    const size_t key = cursor;
    if (Mode == Interpolation::Step) return valueOf(key);

    const float span = Times[key + 1] - Times[key];
    const float share = (time - Times[key]) / span;
    if (!cubic) return Interpolate(valueOf(key), valueOf(key + 1), share);
    // The tangents are per unit of time, so they are scaled by the span to suit a share from 0 to
    // 1. The sum is not of unit length for rotations, hence Settled.
    return Settled(
        Hermite(valueOf(key), Values[key * 3 + 2] * span, Values[key * 3 + 3] * span, valueOf(key + 1), share));
}

template struct KeyCurve<Vec3>;
template struct KeyCurve<Quat>;

}  // namespace zq
