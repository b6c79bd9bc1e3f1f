/*
 * Builds the players' clips as named motions in groups, then samples a motion on one skeleton.
 * PlayerClipGroups gathers the peace, common, cast, combat and siege groups from one MotionBook,
 * with AddMoves and AddAttacks supplying the sets that groups share. Nothing depends on a body
 * until Perform, so one list of groups serves every skeleton.
 */
#include "content/Characters/People/PlayerClips.h"

#include <fmt/format.h>

#include "content/Characters/Items/SiegeKit.h"
#include "content/Characters/Items/Weapons.h"

namespace zq::content {
namespace {

// The two name fields differ because clip names on foot leave forward unmarked, and left and right
// are spelt differently in flight: PEACE_LFWALK_NONE_NONE_01_00, but PEACE_LTFLY_NONE_NONE_01_00.
// Left is +x.
struct Heading {
    std::string_view OnFoot;
    std::string_view InFlight;
    vec3 Direction;
};

constexpr std::array<Heading, 4> Headings{{
    {"", "FW", {0, 0, 1}},
    {"BW", "BW", {0, 0, -1}},
    {"LF", "LT", {1, 0, 0}},
    {"RT", "RT", {-1, 0, 0}},
}};

// The degrees are added to the pitch of the chest, so a negative value aims higher.
struct AttackHeight {
    std::string_view Word;
    float Degrees;
};

constexpr std::array<AttackHeight, 3> AttackHeights{{{"TOP", -12}, {"MIDDLE", 0}, {"BOTTOM", 16}}};

/// Each is also the name of its motion in the source file.
constexpr std::array Gestures{"STANDUP",      "SITDOWN", "GREETINGS", "SALUTE",      "HI",   "CALLPERSON",
                              "HANDCLAPPING", "LAUGH",   "CHEERS",    "PROVOCATION", "HELP", "STOP",
                              "INDICATION",   "DASH",    "SPIRIT",    "BATTLECRY"};
constexpr std::array Casts{"SKILL_NONE_SMASH", "SKILL_NONE_SPIN", "SKILL_NONE_RALLY", "FORCE_NONE_BOLT",
                           "FORCE_NONE_BLESS"};

// Standing still must be added first: the first motion of the first group is taken as the standing
// clip. With the four headings this makes nine clips, such as COMBAT_BWRUN_RSTAFF_NONE_01_00 for
// the kind RSTAFF.
void AddMoves(ClipGroup& group, std::string_view mode, std::string_view kind, const Posture& stance, Arms arms) {
    const auto name = [&](std::string_view heading, std::string_view move) {
        return fmt::format("{}_{}{}_{}_NONE_01_00", mode, heading, move, kind);
    };
    group.Motions.push_back({name("", "STAND"), Breathing(stance)});
    for (const Heading& heading : Headings) {
        group.Motions.push_back({name(heading.OnFoot, "WALK"), Stepping(stance, Walking, heading.Direction, arms)});
        group.Motions.push_back({name(heading.OnFoot, "RUN"), Stepping(stance, Running, heading.Direction, arms)});
    }
}

// The group's name goes into the clip names, so it must already be the weapon kind. All three
// heights keep the frames and events of the one attack.
void AddAttacks(ClipGroup& group, const Motion& attack) {
    for (const AttackHeight& height : AttackHeights) {
        group.Motions.push_back(
            {fmt::format("COMBAT_ATTACK_{}_{}_01_00", group.Name, height.Word), Aimed(attack, height.Degrees)});
    }
}

ClipGroup PeaceClips(const MotionBook& book) {
    ClipGroup group{"PEACE", {}};
    AddMoves(group, "PEACE", "NONE", book.PostureNamed("rest"), Arms::Free);
    const Posture hovering = book.PostureNamed("hover");
    // The empty heading is zero, which makes this the clip for hovering on the spot.
    group.Motions.push_back({"PEACE_FLY_NONE_NONE_01_00", Flying(hovering, {})});
    for (const Heading& heading : Headings) {
        group.Motions.push_back(
            {fmt::format("PEACE_{}FLY_NONE_NONE_01_00", heading.InFlight), Flying(hovering, heading.Direction)});
    }
    return group;
}

ClipGroup CommonClips(const MotionBook& book) {
    ClipGroup group{"COMMON",
                    {{"COMMON_DEAD1_NONE_NONE_01_00", book.MotionNamed("die")},
                     {"COMMON_CORPSE_NONE_NONE_01_00", book.MotionNamed("corpse")},
                     {"COMMON_SIT_NONE_NONE_01_00", Breathing(book.PostureNamed("seated"))},
                     {"COMMON_GESTURE_JUMP_NONE_02_00", book.MotionNamed("jump")},
                     {"COMMON_GESTURE_JUMP_NONE_02_01", book.MotionNamed("twirl")}}};
    for (const char* gesture : Gestures) {
        group.Motions.push_back({fmt::format("COMMON_GESTURE_{}_NONE_01_00", gesture), book.MotionNamed(gesture)});
    }
    return group;
}

ClipGroup CastClips(const MotionBook& book) {
    ClipGroup group{"CASTS", {}};
    // As with the gestures, the same word finds the motion in the source and names the clip, so
    // the two must change together.
    for (const char* cast : Casts) {
        group.Motions.push_back({fmt::format("COMBAT_{}_01_00", cast), book.MotionNamed(cast)});
    }
    return group;
}

// The style must name both a posture, for standing and moving, and a motion, for the attack. The
// kind only names the group and its clips, so several kinds can share a style.
ClipGroup CombatClips(const MotionBook& book, std::string_view kind, std::string_view style) {
    ClipGroup group{std::string(kind), {}};
    AddMoves(group, "COMBAT", kind, book.PostureNamed(style), Arms::Holding);
    AddAttacks(group, book.MotionNamed(style));
    return group;
}

// There are no walking or running clips here, only getting in and out, standing and attacking. As
// with a style, "siege" is both a posture and a motion.
ClipGroup SiegeClips(const MotionBook& book) {
    const auto name = [](std::string_view move) { return fmt::format("COMBAT_{}_{}_NONE_01_00", move, SiegeKitKind); };
    ClipGroup group{std::string(SiegeKitKind),
                    {{name("SIEGEON"), book.MotionNamed("siege on")},
                     {name("SIEGEOFF"), book.MotionNamed("siege off")},
                     {name("STAND"), Breathing(book.PostureNamed("siege"))}}};
    AddAttacks(group, book.MotionNamed("siege"));
    return group;
}

}  // namespace

// The peace group has to stay in front, as callers rely on it. Group names also become file names,
// so no two groups may share one.
std::vector<ClipGroup> PlayerClipGroups(const MotionBook& book) {
    std::vector<ClipGroup> groups{PeaceClips(book), CommonClips(book), CastClips(book),
                                  CombatClips(book, "NONE", "fists"), SiegeClips(book)};
    for (const Weapon& weapon : Weapons()) {
        groups.push_back(CombatClips(book, weapon.Kind, weapon.Style));
    }
    groups.push_back(CombatClips(book, DualSwords().Kind, DualSwords().Style));
    return groups;
}

Clip Perform(const Motion& motion, std::string name, const Skeleton& skeleton) {
    Clip clip = SampleClip(std::move(name), skeleton, motion.Frames,
                           [&](float progress, Pose& pose) { Assume(motion.At(progress), skeleton, pose); });
    // Sampling receives only the frame count and the poses, so the events have to be carried over
    // separately.
    clip.Events = motion.Events;
    return clip;
}

}  // namespace zq::content
