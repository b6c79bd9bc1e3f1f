#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "content/Characters/People/Posture.h"

namespace zq::content {

/// How a person moves over the length of a clip, whatever the body.
struct Motion {
    int Frames = 1;
    std::function<Posture(float progress)> At;
    std::vector<int> Events{};
};

/// The named postures and the keyframed motions of the source file.
class MotionBook {
public:
    explicit MotionBook(Json source) : _source(std::move(source)) {}

    Posture PostureNamed(std::string_view name) const;
    Motion MotionNamed(std::string_view name) const;

private:
    Posture Read(const Json& changes, Posture base) const;

    Json _source;
};

/// The rhythm of walking or of running.
struct Gait {
    int Frames;
    float Stride;
    float Contact;  ///< The part of a cycle that a foot spends on the ground.
    float Lift;
    float Bounce;
    float Lean;
    float ArmSwing;
};

inline constexpr Gait Walking{20, 5.2f, 0.5f, 1.0f, -0.2f, 3, 1.3f};
inline constexpr Gait Running{16, 6.4f, 0.3f, 2.6f, 0.45f, 14, 2.1f};

/// Whether the hands keep their hold on a weapon or swing freely.
enum class Arms { Free, Holding };

Motion Breathing(const Posture& stance);

/// `heading` is a horizontal unit vector.
Motion Stepping(const Posture& stance, const Gait& gait, vec3 heading, Arms arms);

/// Hovers and leans towards `heading`, which is zero on the spot.
Motion Flying(const Posture& stance, vec3 heading);

/// The same blow aimed `degrees` lower.
Motion Aimed(Motion motion, float degrees);

}  // namespace zq::content
