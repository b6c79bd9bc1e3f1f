// The builders of animus companions and battle units, and the clips of a unit's weapon.
#include <cstdio>

#include "Engine/Animation/Animation.h"
#include "Engine/Render/Renderer.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Units/ZqUnitData.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"

namespace zq {
namespace {

// Gives an empty name when no clip matches, which the rig treats as not available.
std::string Find(const CharacterRig& rig, std::vector<std::string> keywords) {
    return CharacterFactory::FindClip(rig.Anim.Get(), {}, keywords).value_or(std::string());
}

}  // namespace

// Returns a null handle when the kind and level have no model or it cannot be instantiated. A
// missing level row only means scale 1.
Task<NodeHandle> CharacterFactory::CreateAnimus(int kind, int level, NodeHandle parent) {
    const std::string* glb = ZqAnimusData::Model(kind, level);
    if (!glb || glb->empty()) co_return NodeHandle();
    // Copied so that the name does not depend on the data table's string while the coroutine is
    // suspended.
    const std::string file = *glb;
    NodeHandle root = co_await _cache.Instantiate(file, parent, ZqAnimusData::Name(kind));
    if (!root) co_return NodeHandle();
    PartialModel partial{root};
    ZqCharacterPbr::Attach(root, file);
    const ZqAnimusData::Level* row = ZqAnimusData::ByLevel(kind, level);
    const float scale = row ? row->scale : 1;
    // Scales outside this range are taken for broken data and ignored.
    if (scale > 0.1f && scale < 5) root->SetLocalScale(root->LocalScale() * scale);
    CharacterRig& rig = AddRig(root);
    // Standing and combat standing share one clip, as do walking and running, so a change between
    // them does not restart the animation.
    rig.Stand = rig.CombatStand = Find(rig, {"_STAND_", "_IDLE_"});
    rig.Walk = rig.Run = Find(rig, {"_WALK_"});
    rig.Damage = Find(rig, {"_CRITICAL_"});
    rig.Die = Find(rig, {"_DIE_"});
    rig.Corpse = Find(rig, {"_CORPSE_"});
    rig.Attacks = FindAll(rig.Anim.Get(), "_ATTACK_");
    ++Built;
    // Set only when everything is built; any earlier exit leaves the guard marked unfinished.
    partial.Finished = true;
    co_return root;
}

// Gives -1 for a slot outside the list, for an empty slot (255) and for a part without a clip
// number, so callers need only test for a negative value.
int CharacterFactory::UnitClipNo(std::span<const uint8_t> parts, int part) {
    if (part < 0 || size_t(part) >= parts.size() || parts[size_t(part)] == 255) return -1;
    const int number = ZqUnitData::ClipNo(part, parts[size_t(part)]);
    return number < 0 || number == 255 ? -1 : number;
}

// The part list is taken by value because the coroutine still reads it after its suspensions. A
// missing skeleton ends the build, while a missing piece is just left out.
Task<NodeHandle> CharacterFactory::CreateUnit(std::vector<uint8_t> parts, NodeHandle parent, bool shoulder,
                                              bool parked) {
    const std::optional<std::string_view> skel = ZqUnitData::Skeleton(parts);
    if (!skel) co_return NodeHandle();
    const std::string skeleton(*skel);
    const std::optional<std::string> file = ZqUnitData::SkeletonGlb(skeleton);
    if (!file) co_return NodeHandle();
    NodeHandle root = co_await _cache.Instantiate(*file, parent, "MAU " + skeleton);
    if (!root) co_return NodeHandle();
    PartialModel partial{root};
    const std::map<std::string, NodeHandle> bones = BonesOf(root);
    std::vector<NodeHandle> muzzles;
    bool arms = false;
    for (int part = 0; part < 6; ++part) {
        if (size_t(part) >= parts.size() || parts[size_t(part)] == 255) continue;
        const std::optional<std::string_view> glb = ZqUnitData::PartGlb(part, parts[size_t(part)]);
        if (!glb || glb->empty()) continue;
        const NodeHandle piece = co_await _cache.Instantiate(std::string(*glb), root, "part" + std::to_string(part));
        // The root may have been destroyed while the piece was loading, so it is tested again
        // after each wait.
        if (!root) co_return NodeHandle();
        if (!piece) continue;
        if (part == 3) {
            arms = true;
            // Four fixed places keep the index tied to the node name: "fire3" goes to index 2, and
            // a muzzle that is not found stays a null handle. The first node found with a name
            // wins.
            muzzles.assign(4, NodeHandle());
            piece->Visit(
                [&](Node& node) {
                    for (int i = 0; i < 4; ++i) {
                        if (!muzzles[size_t(i)] && node.Name == "fire" + std::to_string(i + 1))
                            muzzles[size_t(i)] = node;
                    }
                },
                Search::All);
        }
        // Rigid pieces go onto their bones; skinned ones take the skeleton's bones and stay in the part.
        HangOnBones(piece, bones);
        for (const Handle<SkinnedMeshRenderer>& skin : piece->GetAllInChildren<SkinnedMeshRenderer>(Search::All))
            TakeBones(*skin, bones);
    }
    CharacterRig& rig = AddRig(root);
    rig.PlayerRules = true;
    rig.UnitSkel = skeleton;
    rig.UnitParts = parts;
    if (arms) rig.UnitArmsFire = muzzles;
    rig.UnitArmsNo = UnitClipNo(parts, 3);
    rig.UnitShoulderNo = UnitClipNo(parts, 4);
    // Needs the skeleton name and both clip numbers set above, since it builds the clip names from
    // them.
    SelectUnitWeapon(rig, shoulder);
    // Has to follow SelectUnitWeapon, which writes Stand and CombatStand itself.
    if (parked && !rig.UnitReady.empty()) rig.Stand = rig.CombatStand = rig.UnitReady;
    ++Built;
    partial.Finished = true;
    co_return root;
}

// Refills the clip names for the arms or the shoulder weapon and can be called again to switch. A
// rig without a unit skeleton is left alone. The shoulder is used only if it has a clip number; a
// unit without an arms number uses 0.
void CharacterFactory::SelectUnitWeapon(CharacterRig& rig, bool shoulder) {
    if (rig.UnitSkel.empty()) return;
    rig.UnitShoulder = shoulder && rig.UnitShoulderNo >= 0;
    const int arms = std::max(rig.UnitArmsNo, 0);
    const int no = rig.UnitShoulder ? rig.UnitShoulderNo : arms;
    const Animation* anim = rig.Anim.Get();
    const auto has = [anim](const std::string& name) { return anim && anim->HasClip(name); };
    // Tries the chosen weapon's number, then the arms number, then any clip with the matching
    // keyword, such as "_COMBAT_WALK_ARMS_". The result is empty if all three fail.
    const auto clip = [&](bool combat, std::string_view motion) {
        for (const int n : {no, arms}) {
            const std::string name = ZqUnitData::Clip(rig.UnitSkel, combat, motion, false, n, "01_00");
            if (has(name)) return name;
        }
        const std::string word =
            std::string("_") + (combat ? "COMBAT" : "PEACE") + "_" + std::string(motion) + "_ARMS_";
        return FindClip(anim, {}, {word}).value_or(std::string());
    };
    rig.Stand = clip(false, "STAND");
    rig.Walk = clip(false, "WALK");
    rig.Run = clip(false, "RUN");
    rig.CombatStand = clip(true, "STAND");
    rig.CombatWalk = clip(true, "WALK");
    rig.CombatRun = clip(true, "RUN");
    rig.Damage = clip(false, "CRITICAL");
    rig.Die = clip(true, "DEAD1");
    rig.Corpse = clip(true, "CORPSE");
    rig.UnitRiding = clip(false, "RIDING");
    rig.UnitReady = clip(false, "READY");
    rig.UnitGetOff = clip(false, "GETOFF");
    std::vector<std::string> attacks;
    if (rig.UnitShoulder) {
        const std::string name = ZqUnitData::Clip(rig.UnitSkel, true, "ATTACK", true, no, "01_00");
        if (has(name)) attacks.push_back(name);
    } else {
        // Asks for the endings "03_00", "03_01" and "03_02" and keeps those that are loaded, so
        // the list may hold fewer than three.
        for (int i = 0; i < 3; ++i) {
            const std::string name =
                ZqUnitData::Clip(rig.UnitSkel, true, "ATTACK", false, no, "03_0" + std::to_string(i));
            if (has(name)) attacks.push_back(name);
        }
    }
    // The keyword search runs only when no exact name was found.
    if (attacks.empty())
        attacks = FindAll(anim, rig.UnitShoulder ? "_COMBAT_ATTACK_SHOULDER_" : "_COMBAT_ATTACK_ARMS_");
    rig.Attacks = attacks;
    // Old variants are indexed by the previous attack list and must go with it. The rig then draws
    // at random when there are two or more attacks.
    rig.AttackVariants.clear();
    rig.RandomAttack = true;
}

}  // namespace zq
