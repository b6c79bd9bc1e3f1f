/*
 * Builds player, monster and NPC models as tasks that load a file through the cache, finish the
 * model and give it a rig with its clip names. A player is a skeleton onto which up to ten part
 * files are dressed or hung, while monsters and NPCs share one path that loads a single file. The
 * model can die during any wait, so the root is tested again after each one before it is touched.
 * A PartialModel guards the root from its creation until the build marks itself finished.
 */
#include <map>

#include "Base/Console.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Game/Tables/ZqTables.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/ZqMonsterVariants.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/ItemLinks.h"
#include "View/Characters/ZqHeldItemMark.h"

// The builders of player, monster and NPC models, and the placeholder capsule.
namespace zq {

// Anim can be empty on a model without an animation component, so code that uses it has to test
// it, as CreatePlayer does before it loads clips.
CharacterRig& CharacterFactory::AddRig(NodeHandle root) {
    CharacterRig& rig = *root->Add<CharacterRig>();
    rig.Anim = root->GetInChildren<Animation>(Search::All);
    return rig;
}

Task<NodeHandle> CharacterFactory::CreatePlayer(uint8_t raceSex, NodeHandle parent, std::optional<Parts> parts,
                                                int face, int hair) {
    const ZqTables::PlayerModelNames names = ZqTables::PlayerModel(raceSex);
    const std::string skel(names.Skeleton);
    const std::string prefix(names.Prefix);
    NodeHandle root =
        co_await _cache.Instantiate("Character/Player/" + skel + "_skeleton.glb", parent, "Player " + skel);
    if (!root) co_return NodeHandle();
    PartialModel partial{root};

    // Taken while the root holds nothing but the skeleton, so that no node of a part can get into
    // the map.
    const std::map<std::string, NodeHandle> bones = BonesOf(root);
    const std::array<std::string, 10> files = ShapeFiles(raceSex, parts, face, hair);
    std::string weapon;
    // The order matters: body slots 0 to 4 are dressed before the items in 5 to 7, because Attach
    // reads the bind pose of its bone from skinned meshes already under the root.
    for (size_t p = 0; p < files.size(); ++p) {
        const std::string& file = files[p];
        if (file.empty()) continue;
        NodeHandle part = co_await _cache.Instantiate(file, root, "part" + std::to_string(p));
        if (!root) co_return NodeHandle();
        // A part that fails to load does not stop the build; the model simply goes without it, and
        // only the two weapon slots report it.
        if (!part) {
            if (p == 5 || p == 6) {
                const Path resolved = GltfCache::Resolve(file);
                Console::Warning("[zq char] {0} weapon part {1}: {2} not loaded ({3})", skel, p, file,
                                 Files::IsFile(resolved) ? resolved.string() : std::string("not found"));
            }
            continue;
        }
        // Before dressing: the switch on the root records each renderer's own materials while it still knows them.
        ZqCharacterPbr::Attach(part, file, root);
        // Body, face and hair meshes move out of the part onto the skeleton, so the emptied part
        // can go. Cloaks and held items keep their own nodes and hang from a bone instead.
        if (p <= 4 || p == 8 || p == 9) {
            Dress(root, bones, part);
            ZqObj::Kill(part);
        } else if (p == 7) {
            Attach(bones, part, "Bip01 Spine1");
        } else {
            // Marked before linking, which may move the item's pieces onto bones of their own.
            ZqHeldItemMark::Mark(part, int(p));
            const std::string bone = p == 6 ? "Bip01 R Hand" : "Bip01 L Hand";
            // The single hand bone is tried only if linking declines the item. Attach destroys the
            // part when that bone is missing too, so nothing below may use it.
            if (!ZqItemLinks::AttachLinked(bones, part, file) && !Attach(bones, part, bone))
                Console::Warning("[zq char] {0} weapon part {1}: {2} not attached (no {3})", skel, p, file, bone);
            // Slot 6 alone decides the weapon kind, and with it the clip names; an item in slot 5
            // has no say.
            if (p == 6) weapon = file;
        }
    }
    CharacterRig& rig = AddRig(root);
    rig.Race = skel;
    rig.PartFiles.assign(files.begin(), files.end());
    rig.PlayerRules = true;
    rig.Weapon = weapon.empty() ? "NONE" : ZqTables::WeaponKind(weapon);
    Handle<Animation> anim = rig.Anim;
    // With an index for this skeleton, names come from the clip library and the clips needed at
    // spawn are loaded at once. Names must be assigned first, since SpawnClips reads them from the
    // rig. Without an index, only clips already in the model's animation component can be found.
    if (anim && Clips.HasIndex(skel)) {
        AssignPlayerClips(rig, prefix, rig.Weapon, [this, skel](const std::string& exact, const auto& keywords) {
            const std::vector<std::string_view> words(keywords.begin(), keywords.end());
            return Clips.Find(skel, exact, words);
        });
        co_await Clips.Ensure(anim, skel, SpawnClips(rig));
        if (!root) co_return NodeHandle();
    } else {
        AssignPlayerClips(rig, prefix, rig.Weapon, [anim](const std::string& exact, const auto& keywords) {
            return FindClip(anim.Get(), exact, keywords);
        });
    }
    ++Built;
    // Set after the last wait; every earlier exit, an exception included, lets the guard destroy
    // the model.
    partial.Finished = true;
    co_return root;
}

// The strings are taken by value because the task can outlive the call that started it, and the
// callers pass temporaries. An empty file name gives no model, which is how an unknown monster or
// store index ends.
Task<NodeHandle> CharacterFactory::CreateSingle(std::string glb, std::string name, NodeHandle parent, bool monster,
                                                uint16_t recIndex) {
    if (glb.empty()) co_return NodeHandle();
    NodeHandle root = co_await _cache.Instantiate(glb, parent, name);
    if (!root) co_return NodeHandle();
    PartialModel partial{root};
    ZqCharacterPbr::Attach(root, glb);
    if (monster) {
        co_await ZqMonsterVariants::Apply(root, recIndex);
        if (!root) co_return NodeHandle();
    }
    CharacterRig& rig = AddRig(root);
    const Animation* anim = rig.Anim.Get();
    // A role without a matching clip gets an empty name, so users of the rig have to expect empty
    // strings.
    const auto find = [anim](std::vector<std::string> keywords) {
        return FindClip(anim, {}, keywords).value_or(std::string());
    };
    if (monster) {
        rig.Stand = find({"PEACESTAND", "STAND", "IDLE"});
        rig.Walk = find({"PEACEWALK", "WALK"});
        rig.Run = find({"WARWALK", "RUN", "WALK"});
        rig.CombatStand = find({"WARSTAND", "WARIDLE", "PEACESTAND"});
        rig.Damage = find({"WARDAMAGE", "PEACEDAMAGE"});
        rig.Die = find({"WARDIE", "DIE"});
        rig.Corpse = find({"WARCORPSE", "CORPSE"});
        // Keeps every clip found for the keyword, unlike the single clip of the other roles, so
        // that there is a choice of attacks.
        rig.Attacks = FindAll(anim, "WARATTACK");
        rig.RandomAttack = true;
    } else {
        rig.Stand = find({"PEACESTAND", "STAND", "PEACEIDLE", "IDLE"});
    }
    ++Built;
    partial.Finished = true;
    co_return root;
}

// A plain function that hands on the task of CreateSingle; the table entry is read here, before
// any wait.
Task<NodeHandle> CharacterFactory::CreateMonster(int recIndex, NodeHandle parent) {
    const MonsterEntry* entry = ZqTables::Monster(recIndex);
    return CreateSingle(entry ? entry->glb : std::string(), entry ? entry->name : std::string(), parent, true,
                        uint16_t(recIndex));
}

Task<NodeHandle> CharacterFactory::CreateNpc(int storeIndex, NodeHandle parent) {
    const StoreEntry* entry = ZqTables::Store(storeIndex);
    return CreateSingle(entry ? entry->glb : std::string(), entry ? entry->name : std::string(), parent, false);
}

MaterialPtr CharacterFactory::PlaceholderMaterial(Color color) {
    static std::map<uint32_t, MaterialPtr> cache;
    const Color32 bytes = color.ToBytes();
    // One material per colour, keyed by its four bytes: 255, 128, 0, 255 gives 0xFF8000FF. Colours
    // that round to the same bytes share a material, so changing a returned one changes every
    // capsule that uses it.
    const uint32_t key = uint32_t(bytes.R) << 24 | uint32_t(bytes.G) << 16 | uint32_t(bytes.B) << 8 | bytes.A;
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    // Nothing is cached while the shader is missing, so a later call can still succeed.
    if (!Shader::Find(BuiltinShader::Lit)) return nullptr;
    MaterialPtr material = Material::Create(BuiltinShader::Lit, "ZQ placeholder");
    material->SetColor("_BaseColor", color);
    cache.emplace(key, material);
    return material;
}

NodeHandle CharacterFactory::Placeholder(NodeHandle parent, Color color, float height) {
    NodeHandle capsule = parent->CreateChild("Placeholder");
    // The centre is lifted by half the height to put the foot on the origin: a height of 1.8 gives
    // a centre at 0.9 and scales of 0.792, 0.9 and 0.792.
    capsule->SetLocalPose({0, height / 2, 0}, NoRotation, {0.44f * height, 0.5f * height, 0.44f * height});
    capsule->Add<MeshRenderer>(Primitives::Capsule(), PlaceholderMaterial(color));
    return capsule;
}

}  // namespace zq
