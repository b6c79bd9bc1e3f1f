/*
 * Stores bones by number, samples animations into clips and solves two-bone limbs. Rest positions
 * are in model space and rest poses have no rotation, so plain subtraction yields local positions,
 * and Reach can express its result as turns away from rest.
 */
#include "content/Toolkit/Rig.h"

#include <algorithm>
#include <stdexcept>

namespace zq::content {
namespace {

/// The orientation of a bone that points along `direction` and folds about `hinge`.
quat BoneFrame(vec3 direction, vec3 hinge) {
    const vec3 y = glm::normalize(direction);
    // The hinge need not be square to the bone, since the cross products drop the part that runs
    // along it, but it must not be parallel to the bone.
    const vec3 z = glm::normalize(glm::cross(hinge, y));
    return glm::quat_cast(glm::mat3(glm::cross(y, z), y, z));
}

}  // namespace

int Skeleton::Add(std::string name, int parent, vec3 position) {
    Bones.push_back({std::move(name), parent, position});
    return static_cast<int>(Bones.size()) - 1;
}

int Skeleton::Find(std::string_view name) const {
    const auto found = std::ranges::find(Bones, name, &Bone::Name);
    if (found == Bones.end()) {
        throw std::out_of_range("no bone named " + std::string(name));
    }
    return static_cast<int>(found - Bones.begin());
}

vec3 Skeleton::LocalPosition(int bone) const {
    const Bone& self = (*this)[bone];
    return self.Parent == NoBone ? self.Position : self.Position - (*this)[self.Parent].Position;
}

Clip SampleClip(std::string name, const Skeleton& skeleton, int frames, const Animator& animator) {
    Clip clip;
    clip.Name = std::move(name);
    // Both ends are included: 30 frames give 31 poses, with progress from 0 to 1. The animator
    // gets a fresh resting pose each time, so nothing carries over from the frame before.
    for (int frame = 0; frame <= frames; ++frame) {
        Pose pose{std::vector<BonePose>(skeleton.Bones.size())};
        animator(Fraction(frame, frames), pose);
        clip.Frames.push_back(std::move(pose));
    }
    return clip;
}

LimbTurn Reach(const Skeleton& skeleton, int tip, vec3 target, vec3 bend, vec3 restBend) {
    const int middle = skeleton[tip].Parent;
    const vec3 restUpper = skeleton.LocalPosition(middle);
    const vec3 restLower = skeleton.LocalPosition(tip);
    const float upper = glm::length(restUpper);
    const float lower = glm::length(restLower);

    const vec3 wanted = target - skeleton[skeleton[middle].Parent].Position;
    const vec3 direction = glm::normalize(wanted);
    // The limit just short of full length keeps a slight bend in the limb, and the lower limit
    // keeps the division below away from zero.
    const float reach = glm::clamp(glm::length(wanted), 0.2f * (upper + lower), 0.999f * (upper + lower));
    // The law of cosines finds how far along the line to the target the middle joint lies. Bones
    // of 3 and 4 with a reach of 5 give 1.8 along and 2.4 aside.
    const float along = (upper * upper - lower * lower + reach * reach) / (2 * reach);
    const vec3 hinge = glm::normalize(glm::cross(direction, bend));
    const float aside = std::sqrt(std::max(0.0f, upper * upper - along * along));
    const vec3 joint = direction * along + glm::cross(hinge, direction) * aside;

    const vec3 restHinge = glm::cross(restUpper + restLower, restBend);
    // Undoing the rest frame first leaves just the turn that carries each bone from its rest to
    // its new direction.
    return {BoneFrame(joint, hinge) * glm::inverse(BoneFrame(restUpper, restHinge)),
            BoneFrame(direction * reach - joint, hinge) * glm::inverse(BoneFrame(restLower, restHinge))};
}

}  // namespace zq::content
