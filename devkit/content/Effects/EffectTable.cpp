#include "content/Effects/EffectTable.h"

#include "content/Characters/Creatures/Creatures.h"
#include "content/Characters/People/Players.h"

namespace zq::content {

void GenerateEffectTable(Workshop& shop) {
    // Every weapon's hit shows the sample game's spark until a weapon has a hit of its own.
    const Json spark =
        Json::Object({{"hit", Json::Object({{"id", "0x00010002"}, {"script", "magic/fx/hit_spark.json"}})}});
    // Both kinds of arrow of the item table fly as the same arrow; a bullet's effect is numbered after its index.
    Json bullets = Json::Array();
    for (const char* id : {"0xEFFF0000", "0xEFFF0003"})
        bullets.Add(Json::Object({{"id", id}, {"script", "magic/fx/arrow.json"}}));
    const Json general = Json::Object({{"by_weapon", Json::Object({{"NONE", spark}})},
                                       {"bullets", bullets},
                                       {"attack_clips", PlayerClipEntries(shop, "_ATTACK_")}});
    shop.WriteJson(Root::Assets, "Effect/skill_effects.json",
                   Json::Object({{"monsters", MonsterClipRecords(shop)}, {"general_attack", general}}));
}

}  // namespace zq::content
