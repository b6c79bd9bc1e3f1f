/*
 * Turns a posture into joint rotations for a given skeleton. Assume sets the trunk directly, then
 * has each arm and leg reach for the hand and ankle positions that the posture gives. Limb turns
 * are made relative to the parent joint before they are stored.
 */
#include "content/Characters/People/Posture.h"

#include "content/Characters/People/Body.h"

namespace zq::content {
namespace {

constexpr vec3 Ahead{0, 0, 1};

void PlaceHand(const Posture& posture, const Skeleton& skeleton, float side, Pose& pose) {
    const Limbs limbs = LimbsOf(side);
    const vec3 target = side > 0 ? posture.LeftHand : posture.RightHand;
    // A raised arm points its elbow outwards, a hanging one backwards.
    const float raised = Ease(7, 11, target.y);
    const vec3 elbow = glm::mix(vec3(0.45f * side, -0.3f, -1), vec3(side, -0.7f, -0.2f), raised);
    const LimbTurn arm = Reach(skeleton, limbs.Hand, target, elbow, -Ahead);
    pose[limbs.UpperArm].Rotation = arm.Upper;
    // Both turns from Reach share one frame, so the upper arm's is taken out of the forearm's. The
    // hand likewise sheds the forearm's turn, and so keeps its direction however the arm bends.
    pose[limbs.Forearm].Rotation = glm::inverse(arm.Upper) * arm.Lower;
    pose[limbs.Hand].Rotation = glm::inverse(arm.Lower) * (side > 0 ? NoTurn : Turn(posture.Weapon));
}

void PlaceFoot(const Posture& posture, const Skeleton& skeleton, float side, Pose& pose) {
    const Limbs limbs = LimbsOf(side);
    const quat hips = Turn(posture.Hips);
    const vec3 pivot = skeleton[Joint::Root].Position;
    const vec3 ankle = side > 0 ? posture.LeftFoot : posture.RightFoot;
    // The legs hang from the root, so its shift and turn are undone to keep the foot in place.
    // With unturned hips, a Shift.y of -0.45 raises the target by 0.45 and the knee bends.
    const vec3 target = pivot + glm::inverse(hips) * (ankle - posture.Shift - pivot);
    const LimbTurn leg = Reach(skeleton, limbs.Foot, target, {0.2f * side, 0.35f, 1}, Ahead);
    const quat foot = Turn({side > 0 ? posture.Toes.x : posture.Toes.y, 8 * side + posture.Hips.y / 2, 0});
    pose[limbs.Thigh].Rotation = leg.Upper;
    pose[limbs.Calf].Rotation = glm::inverse(leg.Upper) * leg.Lower;
    pose[limbs.Foot].Rotation = glm::inverse(hips * leg.Lower) * foot;
}

}  // namespace

void Assume(const Posture& posture, const Skeleton& skeleton, Pose& pose) {
    // The spin is left out of PlaceFoot's correction, so it carries the feet round with the body.
    pose[Joint::Root].Shift = Turn(posture.Spin) * posture.Shift;
    pose[Joint::Root].Rotation = Turn(posture.Spin) * Turn(posture.Hips);
    // The bend is shared by two joints: 20 degrees become 10 in each.
    pose[Joint::Spine].Rotation = Turn(posture.Chest / 2.0f);
    pose[Joint::Chest].Rotation = Turn(posture.Chest / 2.0f);
    pose[Joint::Head].Rotation = Turn(posture.Head);
    for (const float side : BothSides) {
        PlaceHand(posture, skeleton, side, pose);
        PlaceFoot(posture, skeleton, side, pose);
    }
}

}  // namespace zq::content
