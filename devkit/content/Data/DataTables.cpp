#include "content/Data/DataTables.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "Base/Format.h"
#include "content/Characters/Creatures/BattleUnits.h"
#include "content/Characters/People/Townsfolk.h"

namespace zq::content {
namespace {

constexpr std::string_view DataFolder = "data";
/// Files of the client data root that are written as they stand, such as the interface's font choice.
constexpr std::string_view ClientFolder = "client";
constexpr std::string_view EnglishTable = "lang/en.json";
constexpr std::string_view GameTexts = "data/texts.json";

struct Townsperson {
    std::string Role;
    int Race = 0;
    /// The line under the title on the NPC's target frame: his own name, blank when the map gives none.
    std::string Person;
};

Json StoreRow(int index, const Townsperson& person, const Json& role) {
    return Json::Object({{"index", index},
                         {"name", role.Str("name")},
                         {"greeting", role.Str("greeting")},
                         {"glb", TownsfolkPath(person.Race, person.Role)},
                         {"race", person.Race},
                         {"menu", role["menu"]},
                         {"person", person.Person},
                         {"goods", role["goods"]},
                         {"limited", role.Has("limited") ? role["limited"] : Json::Array()},
                         {"priceset", role.Int("priceset", 1)},
                         {"trade", role["goods"].Size() > 0 ? 1 : 0}});
}

}  // namespace

Json MiningAreas(const std::vector<Json>& maps) {
    Json areas = Json::Object();
    for (const Json& map : maps) {
        if (map.Has("index") && map.Has("mines")) areas.Set(ToText(map.Int("index")), map["mines"]);
    }
    return areas;
}

Json StoreTable(const Json& roles, const std::vector<Json>& maps) {
    std::map<int, Townsperson> people;
    for (const Json& map : maps) {
        for (const Json& npc : map["npcs"].Items()) {
            const int store = npc.Int("store", -1);
            const std::string role = npc.Str("role");
            if (store < 0 || !roles["roles"].Has(role)) {
                throw DataError(fmt::format("{}: store {} has no known role \"{}\"", map.Str("code"), store, role));
            }
            const auto [place, added] =
                people.try_emplace(store, Townsperson{role, npc.Int("race"), npc.Str("person")});
            if (!added && place->second.Role != role) {
                throw DataError(fmt::format("store {} is both {} and {}", store, place->second.Role, role));
            }
        }
    }
    Json stores = Json::Array();
    const int count = people.empty() ? 0 : people.rbegin()->first + 1;
    for (int index = 0; index < count; ++index) {
        const auto person = people.find(index);
        stores.Add(person == people.end() ? Json::Object({{"index", index}})
                                          : StoreRow(index, person->second, roles["roles"][person->second.Role]));
    }
    return Json::Object({{"stores", stores}, {"recipes", roles["recipes"]}});
}

Json MasteryLimits(const Json& rule) {
    const std::span<const Json> first = rule["first"].Items();
    const std::span<const Json> growth = rule["growth"].Items();
    const float cap = rule.Float("cap", 99);
    Json levels = Json::Array();
    for (int level = 0; level < rule.Int("levels", 1); ++level) {
        Json limits = Json::Array();
        for (std::size_t entry = 0; entry < first.size(); ++entry) {
            const float rise = entry < growth.size() ? growth[entry].ToFloat() : 0;
            limits.Add(std::min(cap, std::floor(first[entry].ToFloat() + rise * static_cast<float>(level))));
        }
        levels.Add(limits);
    }
    return levels;
}

namespace {

Json Stores(const Json& source, const std::vector<Json>& maps) {
    return StoreTable(source, maps);
}

Json Field(const Json& source, const std::vector<Json>& maps) {
    Json field = source;
    field.Set("mine_areas", MiningAreas(maps));
    return field;
}

Json CharInfo(const Json& source, const std::vector<Json>&) {
    Json limits = Json::Array();
    for (const Json& rule : source["limit_rules"].Items()) {
        limits.Add(MasteryLimits(rule));
    }
    return Json::Object({{"classes", source["classes"]}, {"mastery_limits", limits}});
}

Json Units(const Json& source, const std::vector<Json>&) {
    Json units = source;
    units.Set("events", BattleUnitEvents());
    return units;
}

/// The English interface table with every numbered game text that it lacks, as the game texts table words it. A
/// switch of language recognises a text on screen by the previous language's table, and the game texts stand in
/// English only in their own table: without them here, the option labels, currency names and trade summaries that
/// were put up in English would stay English after a switch.
Json EnglishInterface(const Json& interface, const Json& gameTexts) {
    Json merged = interface;
    for (const auto& [id, text] : gameTexts.Members()) {
        if (!merged.Has(id)) merged.Set(id, text);
    }
    return merged;
}

/// A table that is not copied as it stands but made from its source and the maps.
struct Derived {
    std::string_view Source;
    std::string_view Table;
    Json (*Make)(const Json& source, const std::vector<Json>& maps);
};

constexpr Derived DerivedTables[] = {
    {"roles.json", "stores.json", Stores},
    {"field.json", "field.json", Field},
    {"charinfo.json", "charinfo.json", CharInfo},
    {"units.json", "units.json", Units},
};

}  // namespace

void GenerateDataTables(Workshop& shop) {
    for (const std::string& relative : shop.ListSourceTree(ClientFolder)) {
        shop.Write(Root::Client, relative.substr(ClientFolder.size() + 1), shop.ReadSourceBytes(relative));
    }
    std::vector<Json> maps;
    for (const std::string& path : shop.ListSources("maps")) {
        maps.push_back(shop.ReadSource(path));
    }
    for (const std::string& relative : shop.ListSourceTree(DataFolder)) {
        const std::string name = relative.substr(DataFolder.size() + 1);
        const auto derived = std::ranges::find(DerivedTables, name, &Derived::Source);
        if (derived != std::end(DerivedTables)) {
            shop.WriteJson(Root::Data, derived->Table, derived->Make(shop.ReadSource(relative), maps));
        } else if (name == EnglishTable) {
            shop.WriteJson(Root::Data, name, EnglishInterface(shop.ReadSource(relative), shop.ReadSource(GameTexts)));
        } else if (name.ends_with(".json")) {
            shop.WriteJson(Root::Data, name, shop.ReadSource(relative));
        } else {
            shop.Write(Root::Data, name, shop.ReadSourceBytes(relative));
        }
    }
}

}  // namespace zq::content
