#include "content/Effects/EffectTable.h"

#include "Base/Format.h"
#include "content/Characters/Creatures/Creatures.h"
#include "content/Characters/People/Players.h"

namespace zq::content {
namespace {

Json Effect(uint32_t id, std::string_view script) {
    return Json::Object({{"id", Format("0x{0:X8}", id)}, {"script", std::string(script)}});
}

}  // namespace

void GenerateEffectTable(Workshop& shop) {
    // Every weapon's hit shows the sample game's spark until a weapon has a hit of its own.
    const Json spark =
        Json::Object({{"hit", Json::Object({{"id", "0x00010002"}, {"script", "magic/fx/hit_spark.json"}})}});
    // A bullet's effects are numbered after its index in the ammunition table: both kinds of arrow (0 and 3) fly as
    // the same arrow, and the launcher's shells (2) fly as a shell that bursts on the ground and on the body it hits.
    // A rifle's rounds hit at once and need no flight of their own.
    constexpr uint32_t Shells = 2;
    Json bullets = Json::Array({Effect(0xEFFF0000, "magic/fx/arrow.json"), Effect(0xEFFF0003, "magic/fx/arrow.json"),
                                Effect(0xEFFF0000 | Shells, "magic/fx/spark_shell.json"),
                                Effect(0xEFF20000 | Shells, "magic/fx/shell_ground.json"),
                                Effect(0xEFF10000 | Shells, "magic/fx/shell_body.json")});
    // A gun's two muzzle effects are numbered after its weapon code (19 the rifle, 20 the launcher).
    constexpr uint32_t Rifle = 19, Launcher = 20;
    Json muzzles = Json::Array({Effect(Rifle << 8 | 0x50110010, "magic/fx/muzzle_flash.json"),
                                Effect(Rifle << 8 | 0x50210010, "magic/fx/hit_spark.json"),
                                Effect(Launcher << 8 | 0x50110010, "magic/fx/muzzle_flash.json")});
    const Json general = Json::Object({{"by_weapon", Json::Object({{"NONE", spark}})},
                                       {"critical_and_character", muzzles},
                                       {"bullets", bullets},
                                       {"attack_clips", PlayerClipEntries(shop, "_ATTACK_")}});
    // The forces of "data/skills.json" by index: the clip the caster plays and the magic at its phase.
    const auto force = [&](int index, std::string_view name, std::string_view clip, Json effect) {
        return Json::Object({{"index", index},
                             {"name", std::string(name)},
                             {"effects", Json::Array({std::move(effect)})},
                             {"clips", PlayerClipEntries(shop, clip)}});
    };
    Json dart = Effect(0x00010001, "magic/fx/fire_force.json");
    dart.Set("phase", "damage");
    Json mend = Effect(0x00010011, "magic/fx/mend_light.json");
    mend.Set("phase", "damage");
    // The mends of force and stamina shine as the healing does, the siege kit's shots burn as the dart does.
    const auto phased = [](uint32_t id, std::string_view file) {
        Json effect = Effect(id, file);
        effect.Set("phase", "damage");
        return effect;
    };
    const Json forces =
        Json::Array({force(0, "Ember Dart", "FORCE_NONE_BOLT", std::move(dart)),
                     force(1, "Soothing Light", "FORCE_NONE_BLESS", std::move(mend)),
                     force(4, "Clear Mind", "FORCE_NONE_BLESS", phased(0x00010041, "magic/fx/mend_light.json")),
                     force(5, "Second Breath", "FORCE_NONE_BLESS", phased(0x00010051, "magic/fx/mend_light.json")),
                     force(6, "Compound Siege", "FORCE_NONE_BOLT", phased(0x00010061, "magic/fx/fire_force.json")),
                     force(7, "Doom Blast", "FORCE_NONE_BOLT", phased(0x00010071, "magic/fx/fire_force.json"))});
    shop.WriteJson(
        Root::Assets, "Effect/skill_effects.json",
        Json::Object({{"monsters", MonsterClipRecords(shop)}, {"forces", forces}, {"general_attack", general}}));
}

}  // namespace zq::content
