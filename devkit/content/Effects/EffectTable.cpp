#include "content/Effects/EffectTable.h"

#include "content/Characters/Creatures/Creatures.h"
#include "content/Characters/People/Players.h"

namespace zq::content {

void GenerateEffectTable(Workshop& shop) {
    const Json general = Json::Object({{"attack_clips", PlayerClipEntries(shop, "_ATTACK_")}});
    shop.WriteJson(Root::Assets, "Effect/skill_effects.json",
                   Json::Object({{"monsters", MonsterClipRecords(shop)}, {"general_attack", general}}));
}

}  // namespace zq::content
