#include "content/Data/DataTables.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "content/Characters/People/Townsfolk.h"

namespace zq::content {
namespace {

constexpr std::string_view DataFolder = "data";
/// Read here to make the store table, and not copied.
constexpr std::string_view RolesFile = "roles.json";

struct Townsperson {
    std::string Role;
    int Race = 0;
};

Json StoreRow(int index, const Townsperson& person, const Json& role) {
    return Json::Object({{"index", index},
                         {"name", role.Str("name")},
                         {"greeting", role.Str("greeting")},
                         {"glb", TownsfolkPath(person.Race, person.Role)},
                         {"race", person.Race},
                         {"menu", role["menu"]},
                         {"person", person.Role},
                         {"goods", role["goods"]},
                         {"priceset", 1},
                         {"trade", role["goods"].Size() > 0 ? 1 : 0}});
}

}  // namespace

Json StoreTable(const Json& roles, const std::vector<Json>& maps) {
    std::map<int, Townsperson> people;
    for (const Json& map : maps) {
        for (const Json& npc : map["npcs"].Items()) {
            const int store = npc.Int("store", -1);
            const std::string role = npc.Str("role");
            if (store < 0 || !roles["roles"].Has(role)) {
                throw DataError(fmt::format("{}: store {} has no known role \"{}\"", map.Str("code"), store, role));
            }
            const auto [place, added] = people.try_emplace(store, Townsperson{role, npc.Int("race")});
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

void GenerateDataTables(Workshop& shop) {
    for (const std::string& relative : shop.ListSourceTree(DataFolder)) {
        const std::string target = relative.substr(DataFolder.size() + 1);
        if (target == RolesFile) continue;
        if (target.ends_with(".json")) {
            shop.WriteJson(Root::Data, target, shop.ReadSource(relative));
        } else {
            shop.Write(Root::Data, target, shop.ReadSourceBytes(relative));
        }
    }
    std::vector<Json> maps;
    for (const std::string& path : shop.ListSources("maps")) {
        maps.push_back(shop.ReadSource(path));
    }
    const Json roles = shop.ReadSource(fmt::format("{}/{}", DataFolder, RolesFile));
    shop.WriteJson(Root::Data, "stores.json", StoreTable(roles, maps));
}

}  // namespace zq::content
