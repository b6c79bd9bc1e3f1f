#pragma once

#include <array>
#include <string_view>

#include "Base/Json.h"
#include "content/Toolkit/Rig.h"

namespace zq::content {

/// A person's pose as an animator thinks of it: where the hands and feet are, and how the trunk is turned.
/// Turns are (pitch, yaw, roll) in degrees.
struct Posture {
    vec3 Shift{};  ///< Of the hips from their rest.
    vec3 Spin{};   ///< Of everything, the feet included.
    vec3 Hips{};
    vec3 Chest{};
    vec3 Head{};
    vec3 LeftHand{};  ///< Hands move with the chest.
    vec3 RightHand{};
    vec3 Weapon{};  ///< Turns what the right hand holds; unturned, it points ahead of the chest.
    vec3 LeftFoot{};
    vec3 RightFoot{};
    vec3 Toes{};  ///< The pitch of the left foot and of the right one.
};

struct PostureChannel {
    std::string_view Name;
    vec3 Posture::* Field;
};

/// The fields by their names in the source file.
inline constexpr std::array<PostureChannel, 11> PostureChannels{{
    {"shift", &Posture::Shift},
    {"spin", &Posture::Spin},
    {"hips", &Posture::Hips},
    {"chest", &Posture::Chest},
    {"head", &Posture::Head},
    {"left", &Posture::LeftHand},
    {"right", &Posture::RightHand},
    {"weapon", &Posture::Weapon},
    {"leftFoot", &Posture::LeftFoot},
    {"rightFoot", &Posture::RightFoot},
    {"toes", &Posture::Toes},
}};

/// Turns the bones of a resting pose so that the body takes the posture.
void Assume(const Posture& posture, const Skeleton& skeleton, Pose& pose);

}  // namespace zq::content
