/*
 * Resolves where an effect plays to a point in the space of ZqFx::Root. With a living view, Point
 * goes from an attach kind to a named bone of the model and falls back to the character's origin
 * or a share of its height when the bone is missing; without a view it answers the fixed Local.
 * Bones are looked up through ZqFxBones::Find, which keeps its results in one static map.
 */
#include "View/Effects/FxAnchor.h"

#include <map>

#include "Base/Format.h"
#include "Base/Text.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFx.h"

namespace zq {

namespace {

struct BoneKey {
    uint64_t Model;
    std::string Name;
    auto operator<=>(const BoneKey&) const = default;
};

std::map<BoneKey, NodeHandle>& Bones() {
    static std::map<BoneKey, NodeHandle> bones;
    return bones;
}

/// The bone's position in the root's space, when the model has it.
std::optional<Vec3> BonePoint(const CharacterView& view, std::string_view name) {
    const NodeHandle bone = ZqFxBones::Find(&view, name);
    if (!bone) return std::nullopt;
    return ZqFx::Root->InverseTransformPoint(bone->Position());
}

}  // namespace

bool FxAnchor::Valid() const {
    // A fixed point closer than 1e-5 to the root's origin counts as not set, as 1e-10 is compared
    // with the squared length.
    return bool(View) || LengthSquared(Local) >= 1e-10f;
}

float FxAnchor::YawNow() const {
    if (!View) return Yaw;
    return Repeat(EulerAngles(View->GetNode().Rotation()).y, 360);
}

std::string FxAnchor::Describe() const {
    if (View) return View->GetNode().Name;
    return Format("({0:0} {1:0} {2:0})", Local.x, Local.y, Local.z);
}

Vec3 FxAnchor::Point(int kind) const {
    // Without the root there is no space to convert into, so even an anchor with a view answers
    // Local.
    if (!View || !ZqFx::Root) return Local;
    const CharacterView& view = *View;
    const Vec3 origin = ZqFx::Root->InverseTransformPoint(view.GetNode().Position());
    const float height = view.Height > 0 ? view.Height : 15;
    // With the default height of 15, up(0.66) lies 9.9 above the origin.
    const auto up = [&](float share) { return origin + Axis::Up * (share * height); };
    const auto bone = [&](std::string_view name) { return BonePoint(view, name); };
    const auto handOr = [&](std::string_view first) {
        if (const auto point = bone(first)) return *point;
        if (const auto point = bone("Bip01 R Hand")) return *point;
        return up(0.66f);
    };
    switch (kind) {
        case 0:
        case 10: return origin;
        case 1: return up(1);
        case 2: {
            if (const auto point = bone("damage2")) return *point;
            const auto spine = bone("Bip01 Spine"), spine1 = bone("Bip01 Spine1");
            if (spine && spine1) return (*spine + *spine1) * 0.5f;
            return spine ? *spine : up(0.72f);
        }
        case 3: return bone("Bip01 R Hand").value_or(up(0.66f));
        case 4: return bone("Bip01 L Hand").value_or(up(0.66f));
        case 5: return handOr("effect1");
        case 6: return handOr("fire1");
        case 7: return up(1.3f);
        case 8: return bone("Bip01 R Foot").value_or(origin);
        case 9: return bone("Bip01 L Foot").value_or(origin);
        case 11: return handOr("effect2");
        case 12:
        case 13:
        case 14:
        case 15:
        // Kinds 12 to 16 ask for fire2 to fire6, 12 - 10 being 2; fire1 belongs to kind 6.
        case 16: return handOr("fire" + std::to_string(kind - 10));
        case 17:
            if (const auto point = bone("Bip01 Spine")) return *point;
            return bone("Bip01 Spine1").value_or(up(0.6f));
        default: return up(0.66f);
    }
}

namespace ZqFxBones {

// Depth first, a node before its children, so the first match in that order wins.
NodeHandle Search(NodeHandle root, std::string_view name) {
    if (!root) return {};
    if (EqualsIgnoreCase(root->Name, name)) return root;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (NodeHandle found = Search(root->Child(i), name)) return found;
    return {};
}

NodeHandle Find(const CharacterView* view, std::string_view name) {
    if (!view || !view->Model()) return {};
    const NodeHandle model = view->Model();
    BoneKey key{model->Id(), std::string(name)};
    auto& bones = Bones();
    // An entry whose handle is empty or dead does not count as found: the model is searched again
    // and the entry overwritten.
    if (const auto found = bones.find(key); found != bones.end() && found->second) return found->second;
    const NodeHandle bone = Search(model, name);
    // The whole map is emptied once it holds more than Limit entries, before the new one goes in,
    // so it never grows past 4001.
    if (bones.size() > Limit) bones.clear();
    bones[std::move(key)] = bone;
    return bone;
}

size_t Size() {
    return Bones().size();
}

}  // namespace ZqFxBones
}  // namespace zq
