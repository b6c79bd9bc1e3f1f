/*
 * Fills the records of the static tables from JSON objects, with one overload for each record
 * type. The keys are spelled out here as text, so renaming a field in the struct does not change
 * which key is read.
 */
#include "Game/Tables/TableRecords.h"

#include "Base/Json.h"

namespace zq {

void ReadJson(const Json& json, MapEntry& map) {
    json.Read("index", map.index);
    json.Read("code", map.code);
    json.Read("name", map.name);
    json.Read("folder", map.folder);
    json.Read("json", map.json);
}

void ReadJson(const Json& json, MonsterEntry& monster) {
    json.Read("index", monster.index);
    json.Read("name", monster.name);
    json.Read("code", monster.code);
    json.Read("glb", monster.glb);
    json.Read("walk", monster.walk);
    json.Read("war", monster.war);
    json.Read("level", monster.level);
    json.Read("grade", monster.grade);
    json.Read("aggressive", monster.aggressive);
    json.Read("element", monster.element);
    json.Read("species", monster.species);
    json.Read("forces", monster.forces);
    json.Read("sound", monster.sound);
    json.Read("att_eff", monster.att_eff);
    json.Read("def_eff", monster.def_eff);
    json.Read("flies", monster.flies);
}

// The lists model, glb and exact run in parallel: position n in each describes item n, so they
// must keep the same order.
void ReadJson(const Json& json, ItemPartTable& part) {
    json.Read("part", part.part);
    json.Read("name", part.name);
    json.Read("section", part.section);
    json.Read("model", part.model);
    json.Read("glb", part.glb);
    json.Read("exact", part.exact);
}

// The lists goods and limited stay flat, so their users step through them by two and by three. An
// upcode of -1 turns into 0xFFFFFFFF when GoodUpt converts it.
void ReadJson(const Json& json, StoreEntry& store) {
    json.Read("index", store.index);
    json.Read("name", store.name);
    json.Read("greeting", store.greeting);
    json.Read("glb", store.glb);
    json.Read("model", store.model);
    json.Read("exact", store.exact);
    json.Read("race", store.race);
    json.Read("menu", store.menu);
    json.Read("person", store.person);
    json.Read("goods", store.goods);
    json.Read("limited", store.limited);
    json.Read("priceset", store.priceset);
    json.Read("trade", store.trade);
    json.Read("upcode", store.upcode);
}

void ReadJson(const Json& json, NpcRecipe& recipe) {
    json.Read("index", recipe.index);
    json.Read("table", recipe.table);
    json.Read("item", recipe.item);
    json.Read("fee", recipe.fee);
    json.Read("mats", recipe.mats);
}

}  // namespace zq
