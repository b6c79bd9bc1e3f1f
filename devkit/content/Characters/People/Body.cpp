/*
 * Builds the skeleton of a body: a spine and limbs common to all bodies, then spring chains that
 * depend on its people. Bones are addressed by index, so the order of the Add calls must match
 * Joint and LimbsOf. Joints are given in model space, not relative to their parents.
 */
#include "content/Characters/People/Body.h"

#include <string>

namespace zq::content {
namespace {

constexpr int BonesPerSide = 6;

void AddLimbs(Skeleton& skeleton, float side) {
    const std::string prefix = side > 0 ? "Bip01 L " : "Bip01 R ";
    const vec3 mirror(side, 1, 1);
    const int upperArm = skeleton.Add(prefix + "UpperArm", Joint::Chest, ShoulderAt * mirror);
    const int forearm = skeleton.Add(prefix + "Forearm", upperArm, ElbowAt * mirror);
    skeleton.Add(prefix + "Hand", forearm, WristAt * mirror);
    const int thigh = skeleton.Add(prefix + "Thigh", Joint::Pelvis, HipAt * mirror);
    const int calf = skeleton.Add(prefix + "Calf", thigh, KneeAt * mirror);
    skeleton.Add(prefix + "Foot", calf, AnkleAt * mirror);
}

void AddSpringChain(Skeleton& skeleton, std::string_view name, int parent, const std::array<vec3, 3>& joints) {
    const std::string base(name);
    const int first = skeleton.Add(base, parent, joints[0]);
    const int second = skeleton.Add(base + "1", first, joints[1]);
    skeleton.Add(base + "Nub", second, joints[2]);
}

}  // namespace

// With FirstLimb at 6, the left side has bones 6 to 11 and the right 12 to 17. This holds only
// while BothSides lists the positive, left side first and AddLimbs adds its six bones in the order
// of Limbs.
Limbs LimbsOf(float side) {
    const int first = Joint::FirstLimb + (side > 0 ? 0 : BonesPerSide);
    return {first, first + 1, first + 2, first + 3, first + 4, first + 5};
}

Skeleton MakeSkeleton(const Body& body) {
    Skeleton skeleton;
    skeleton.Add("Bip01", NoBone, {0, 6.4f, 0});
    skeleton.Add("Bip01 Pelvis", Joint::Root, {0, 6.4f, 0});
    skeleton.Add("Bip01 Spine", Joint::Pelvis, {0, 7.2f, 0});
    skeleton.Add("Bip01 Spine1", Joint::Spine, {0, 8.6f, 0});
    skeleton.Add("Bip01 Neck", Joint::Chest, {0, 10.6f, 0});
    skeleton.Add("Bip01 Head", Joint::Neck, {0, 11.2f, 0});
    for (const float side : BothSides) {
        AddLimbs(skeleton, side);
    }
    // Chains come after the shared bones, so that those keep the same indexes in all bodies; the
    // first chain starts at 18.
    if (body.Kind == Folk::Stone) {
        AddSpringChain(skeleton, AntennaBone, Joint::Head, {{{0, 14.4f, -1}, {0, 15.3f, -1.4f}, {0, 16, -2.2f}}});
    } else {
        AddSpringChain(skeleton, PonytailBone, Joint::Head, {{{0, 14, -2.2f}, {0, 12.6f, -3.3f}, {0, 10.2f, -3.1f}}});
    }
    if (body.Kind == Folk::Forest) {
        AddSpringChain(skeleton, TailBone, Joint::Pelvis, {{{0, 6.4f, -1.1f}, {0, 5.5f, -3}, {0, 6.4f, -5.4f}}});
    }
    return skeleton;
}

}  // namespace zq::content
