#pragma once

#include <array>
#include <string_view>

#include "content/Toolkit/Mesh.h"
#include "content/Toolkit/Rig.h"

namespace zq::content {

/// The three playable peoples, as the sample game imagines them.
enum class Folk {
    Hill,    ///< Sturdy farmers and tinkers.
    Forest,  ///< With the ears and the tail of a fox.
    Stone,   ///< Walking statues with a lamp for a heart.
};

/// One of the five bodies, by race-sex code.
struct Body {
    int RaceSex;
    std::string_view SkeletonName;
    std::string_view Prefix;  ///< Begins the names of the body's files and clips.
    Folk Kind;
    bool Female;
    float Girth;
    Paint Skin;
};

inline constexpr std::array<Body, 5> Bodies{{
    {0, "Zivoror_Male", "DUDODIR", Folk::Hill, false, 1.06f, {0xF0B98F}},
    {1, "Zivoror_Female", "ROVURADUD", Folk::Hill, true, 0.92f, {0xF7C8A4}},
    {2, "Rivo_Male", "ZADEVIV", Folk::Forest, false, 0.97f, {0xC98F68}},
    {3, "Rivo_Female", "RIZEZOVUD", Folk::Forest, true, 0.88f, {0xDDA67F}},
    {4, "Davadezi", "DAVADEZI", Folk::Stone, false, 1.22f, {0xA9AEBB}},
}};

/// The bones that all five bodies share, so that every clip, weapon and cloak fits each of them.
namespace Joint {
enum : int { Root, Pelvis, Spine, Chest, Neck, Head, FirstLimb };
}

/// The bones of one side of the body.
struct Limbs {
    int UpperArm;
    int Forearm;
    int Hand;
    int Thigh;
    int Calf;
    int Foot;
};

/// `side` is one of `BothSides`.
Limbs LimbsOf(float side);

/// Where the joints of the left side rest.
inline constexpr vec3 ShoulderAt{2.0f, 10.0f, 0};
inline constexpr vec3 ElbowAt{2.5f, 8.1f, 0};
inline constexpr vec3 WristAt{2.9f, 6.3f, 0};
inline constexpr vec3 HipAt{0.95f, 6.2f, 0};
inline constexpr vec3 KneeAt{0.95f, 3.5f, 0};
inline constexpr vec3 AnkleAt{0.95f, 0.9f, 0};
inline constexpr vec3 HeadCentre{0, 12.95f, 0.1f};
/// From the soles to the crown, without hats or hair: the height that every part of a person measures its levels by.
inline constexpr float PersonHeight = 14.5f;

/// The first bones of the chains that the client lets swing; the second of each follows it directly.
inline constexpr std::string_view PonytailBone = "Bip01 Ponytail1";
inline constexpr std::string_view TailBone = "Bip01 Tail";
inline constexpr std::string_view AntennaBone = "Bip01 antenna";

Skeleton MakeSkeleton(const Body& body);

}  // namespace zq::content
