/*
 * Turns a field structure's entity into a rigged model: its definition names the glb, the cache
 * loads it, and the clips the rig plays are looked up by name in the loaded animation.
 */
#include "View/Characters/ZqStructures.h"

#include "Engine/Animation/Animation.h"
#include "Game/Tables/ZqField.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"

namespace zq {

std::optional<std::string> ZqStructures::Find(const Animation* anim, const std::vector<std::string>& keys) {
    return CharacterFactory::FindClip(anim, {}, keys);
}

Task<NodeHandle> ZqStructures::Create(GltfCache& cache, EntityRef entity, NodeHandle parent, bool created) {
    const StructureDef* def = entity ? ZqField::Of(entity->Kind, entity->RecIndex) : nullptr;
    if (!def || def->glb.empty()) co_return NodeHandle();
    // Copied so that the code after the await does not depend on the definition.
    const std::string glb = def->glb;
    NodeHandle model = co_await cache.Instantiate(glb, parent, def->name);
    if (!model) co_return NodeHandle();
    CharacterFactory::PartialModel partial{model};
    ZqCharacterPbr::Attach(model, glb);
    CharacterRig& rig = CharacterFactory::AddRig(model);
    const Animation* anim = rig.Anim.Get();
    // A clip with _STAND in its name wins over one with _IDLE and serves for combat too; an empty
    // name stands for a clip the model lacks.
    rig.Stand = rig.CombatStand = Find(anim, {"_STAND", "_IDLE"}).value_or("");
    rig.Damage = Find(anim, {"_CRITICAL"}).value_or("");
    rig.Die = Find(anim, {"_DIE"}).value_or("");
    rig.Corpse = Find(anim, {"_CORPSE"}).value_or("");
    rig.Attacks.clear();
    if (const auto attack = Find(anim, {"_ATTACK"})) rig.Attacks.push_back(*attack);
    if (created) {
        if (const auto build = Find(anim, {"_CREATE"})) rig.PlayOnceClip(*build);
    }
    partial.Finished = true;
    co_return model;
}

}  // namespace zq
