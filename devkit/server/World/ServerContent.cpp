/*
 * Loads the game's fixed data from JSON files into one ServerContent and answers lookups in it.
 * The places and monsters files are required, while skills, items, item uses and the ship
 * timetable are skipped when their file is absent. Walls are loaded after the maps, since each
 * map's code finds its wall file. Loading fails unless some map is a race's home, a rule on which
 * HomeOf relies. The pointers and references that lookups return point into the content's own
 * vectors, so they hold only while those stay unchanged.
 */
#include "server/World/ServerContent.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/RaceCode.h"

namespace zq {
namespace {

constexpr std::string_view PlacesFile = "ServerData/places.json";
constexpr std::string_view MonstersFile = "ZqData/monsters.json";
constexpr std::string_view ClientFolder = "Assets/client";
constexpr std::string_view SkillsFile = "ZqData/skills.json";
constexpr std::string_view ItemsFile = "ZqData/itemdb.json";
constexpr std::string_view ItemUseFile = "ZqData/ui/item_use.json";
constexpr std::string_view ShipSceneFile = "ZqData/ship_scene.json";

// A missing file and a parse failure both end in a runtime_error that names the path; the parser's
// own message alone would not tell which file was bad.
Json ReadJsonFile(const Path& gameFolder, std::string_view relative) {
    const Path path = gameFolder / relative;
    if (!Files::IsFile(path)) throw std::runtime_error(Format("no game content: {0} is missing", path.string()));
    try {
        return MiniJson::Parse(Files::ReadText(path));
    } catch (const std::exception& error) {
        throw std::runtime_error(Format("{0}: {1}", path.string(), error.what()));
    }
}

Point3 ReadPoint(const Json& value) {
    return {value[0].ToFloat(), value[1].ToFloat(), value[2].ToFloat()};
}

// A link that is not given becomes -1 for both map and portal. PortalFeature refuses a portal
// whose linked map is not found, and uses the map's spawn point when only the linked portal is out
// of range.
PortalPlace ReadPortal(const Json& value) {
    PortalPlace portal{
        .Index = value.Int("i"),
        .Code = value.Str("code"),
        .Dungeon = value.Int("dungeon", -1),
        .Min = ReadPoint(value["min"]),
        .Max = ReadPoint(value["max"]),
        .LinkMap = value["link"][0].ToInt(-1),
        .LinkPortal = value["link"][1].ToInt(-1),
        .Arrival = ReadPoint(value["arrival"]),
    };
    // The flags are indexed by the character's RaceSex code, not by race, as PortalFeature reads
    // them.
    for (size_t race = 0; race < portal.Races.size(); ++race) {
        portal.Races[race] = value["race"][race].ToInt() != 0;
    }
    return portal;
}

MapPlace ReadMap(const Json& value) {
    MapPlace map{.Index = value.Int("index"), .Code = value.Str("code"), .Spawn = ReadPoint(value["spawn"]["at"])};
    // Left empty without the key, because a default of 0 could not be told from a real race
    // number.
    if (value.Has("home_of_race")) map.HomeOfRace = value.Int("home_of_race");
    for (const Json& portal : value["portals"].Items())
        map.Portals.push_back(ReadPortal(portal));
    for (const Json& npc : value["npcs"].Items()) {
        map.Npcs.push_back(
            {.Store = npc.Int("store"), .Role = npc.Str("role"), .Race = npc.Int("race"), .At = ReadPoint(npc["at"])});
    }
    for (const Json& field : value["fields"].Items()) {
        map.Fields.push_back({.Monster = field.Str("monster"),
                              .At = ReadPoint(field["at"]),
                              .Count = field.Int("count"),
                              .Radius = field.Float("radius")});
    }
    return map;
}

}  // namespace

// Rounds to the nearest whole number, halves away from zero, and clamps to what 16 bits hold:
// 1234.5 gives 1235 and 40000 gives 32767. Without the clamp a far coordinate would wrap to
// another place.
int16_t WholeCoordinate(float value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), long{INT16_MIN}, long{INT16_MAX}));
}

std::array<int16_t, 3> WholePosition(const Point3& at) {
    return {WholeCoordinate(at[0]), WholeCoordinate(at[1]), WholeCoordinate(at[2])};
}

float GroundDistance(const Point3& a, const Point3& b) {
    // Leaves out axis 1, the height: points 3 apart in x and 4 in z are 5 apart, however high one
    // stands.
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

bool PortalPlace::Contains(const Point3& at, float margin) const {
    for (size_t axis = 0; axis < at.size(); ++axis) {
        // The borders count as inside. With Min 100, Max 200 and a margin of 40, an axis accepts
        // 60 to 240.
        if (at[axis] < Min[axis] - margin || at[axis] > Max[axis] + margin) return false;
    }
    return true;
}

ServerContent ServerContent::Load(const Path& gameFolder) {
    ServerContent content;
    const Json places = ReadJsonFile(gameFolder, PlacesFile);
    for (const Json& map : places["maps"].Items())
        content.Maps.push_back(ReadMap(map));
    const Json monsters = ReadJsonFile(gameFolder, MonstersFile);
    for (const Json& monster : monsters["monsters"].Items()) {
        content.Monsters.push_back({.Code = monster.Str("code"),
                                    .Name = monster.Str("name"),
                                    .Index = monster.Int("index"),
                                    .Level = monster.Int("level", 1),
                                    .WalkSpeed = monster.Float("walk", 1),
                                    .WarSpeed = monster.Float("war", 1)});
    }
    // Without this file Skills stays empty and Skill answers null for every index.
    if (Files::IsFile(gameFolder / SkillsFile)) {
        const Json skills = ReadJsonFile(gameFolder, SkillsFile);
        for (const Json& skill : skills["skill"].Items()) {
            content.Skills.push_back({.Index = skill.Int("i"),
                                      .DelayMs = skill.Int<int64_t>("delay"),
                                      .SpCost = skill.Int("sp"),
                                      .Range = skill.Float("range"),
                                      .Attack = skill.Int("attack") != 0});
        }
    }
    if (Files::IsFile(gameFolder / ItemsFile)) {
        const Json items = ReadJsonFile(gameFolder, ItemsFile);
        for (const Json& table : items["tables"].Items()) {
            // The file numbers its tables as the client does. They are turned into the server's
            // numbers here, and ItemCodes keeps the server's.
            const ServerItemTable server = ZqStep3Data::ServerTable(static_cast<ClientItemTable>(table.Int("table")));
            for (const Json& item : table["items"].Items()) {
                // The default of -1 marks a weapon without a range, which gets no entry; a range
                // of 0 is a real value and is kept.
                if (server == ServerItemTable::Weapon && item.Float("rng", -1) >= 0)
                    content.WeaponRanges[item.Int<uint16_t>("i")] = item.Float("rng");
                if (server == ServerItemTable{TownReturnTable} && !item.Str("to").empty())
                    content.TownTargets[item.Int<uint16_t>("i")] = item.Str("to");
                const std::string code = item.Str("code");
                // An item without a code cannot be found by name, but its range or town target has
                // already been noted above.
                if (code.empty()) continue;
                // The first item to use a code keeps it, since emplace does not overwrite. The
                // range and target maps above keep the last value instead.
                content.ItemCodes.emplace(
                    code, ItemName{.Table = static_cast<uint8_t>(server), .Index = item.Int<uint16_t>("i")});
            }
        }
    }
    if (Files::IsFile(gameFolder / ItemUseFile)) {
        const Json uses = ReadJsonFile(gameFolder, ItemUseFile);
        for (const JsonMember& trap : uses["trap"].Members()) {
            // Keys are item indices written as text. One that does not parse as a 16-bit number is
            // skipped, here and in the three loops below.
            const std::optional<uint16_t> index = ParseInt<uint16_t>(trap.Key);
            if (index && trap.Value.ToInt<int>() == ZqNuclear::ControlType) content.StrikeControls.insert(*index);
        }
        // Read as the client reads them: a recovery entry is two numbers, a link reusable only when it says 1.
        for (const JsonMember& recovery : uses["recovery"].Members()) {
            const std::optional<uint16_t> index = ParseInt<uint16_t>(recovery.Key);
            // Both numbers must be present for the entry to count, though only the first is kept.
            if (index && recovery.Value.IsArray() && recovery.Value.Size() == 2)
                content.RecoveryShares[*index] = recovery.Value[0].ToInt<int>();
        }
        for (const JsonMember& link : uses["npclink_svc"].Members()) {
            const std::optional<uint16_t> index = ParseInt<uint16_t>(link.Key);
            if (index && link.Value.IsString()) content.LinkServices[*index] = link.Value.ToStr();
        }
        for (const JsonMember& link : uses["npclink"].Members()) {
            const std::optional<uint16_t> index = ParseInt<uint16_t>(link.Key);
            if (index && link.Value.ToInt<int>() == 1) content.ReusableLinks.insert(*index);
        }
    }
    if (Files::IsFile(gameFolder / ShipSceneFile)) {
        const Json scene = ReadJsonFile(gameFolder, ShipSceneFile);
        const std::span<const Json> values = scene["schedule"].Items();
        // The schedule is a flat list of four numbers a row: hour, minute, direct flag and sailing
        // flag. 13, 30, 0, 1 becomes minute 810, not direct, sailing. The row + 3 test drops an
        // incomplete row at the end, so 9 values give 2 rows.
        for (size_t row = 0; row + 3 < values.size(); row += 4) {
            content.ShipTimetable.push_back({.Minute = values[row].ToInt() * 60 + values[row + 1].ToInt(),
                                             .Direct = static_cast<uint8_t>(values[row + 2].ToInt() != 0 ? 1 : 0),
                                             .Sailing = values[row + 3].ToInt() != 0});
        }
    }
    for (const MapPlace& map : content.Maps) {
        // A map without a wall file gets no entry, which WallBetween takes as open ground.
        if (const auto file = ZqWalls::FindEbp(gameFolder / ClientFolder, map.Code)) {
            content.Walls[map.Index] = std::make_shared<const ZqWalls>(ZqWalls::Load(*file));
        }
    }
    const bool hasHome =
        std::ranges::any_of(content.Maps, [](const MapPlace& map) { return map.HomeOfRace.has_value(); });
    // HomeOf dereferences its fallback search unchecked, so content without a home town must not
    // get past this point.
    if (!hasHome) throw std::runtime_error(Format("{0}: no map is any race's headquarters", PlacesFile));
    return content;
}

bool ServerContent::WallBetween(int map, const Point3& from, const Point3& to) const {
    const auto walls = Walls.find(map);
    if (walls == Walls.end()) return false;
    // Traces the straight line in all three axes, so the heights of both points matter here,
    // unlike in GroundDistance.
    return walls->second->Trace({from[0], from[1], from[2]}, {to[0], to[1], to[2]}).Blocked;
}

const MapPlace* ServerContent::Map(int index) const {
    // A search by the map's own index, not by its place in the vector; the two need not agree. An
    // unknown index gives null, which callers must test.
    const auto found = std::ranges::find(Maps, index, &MapPlace::Index);
    return found == Maps.end() ? nullptr : &*found;
}

const SkillRule* ServerContent::Skill(int index) const {
    const auto found = std::ranges::find(Skills, index, &SkillRule::Index);
    return found == Skills.end() ? nullptr : &*found;
}

const MonsterKind* ServerContent::Monster(std::string_view code) const {
    const auto found = std::ranges::find(Monsters, code, &MonsterKind::Code);
    return found == Monsters.end() ? nullptr : &*found;
}

const MapPlace& ServerContent::HomeOf(uint8_t raceSex) const {
    // Codes come in pairs of one race. One past the third race's pair belongs to no race and starts in the first home
    // town, as does a race without a town of its own.
    const auto found = raceSex < 6
                           ? std::ranges::find(Maps, std::optional<int>(RaceOfCode(raceSex)), &MapPlace::HomeOfRace)
                           : Maps.end();
    if (found != Maps.end()) return *found;
    // Load has made sure that such a map exists, so the result can be dereferenced without a test.
    return *std::ranges::find_if(Maps, [](const MapPlace& map) { return map.HomeOfRace.has_value(); });
}

std::string ServerContent::CodeOf(ItemName item) const {
    // The map is keyed by code, so this looks through its entries one by one. If several codes
    // name the same item, the first in the map's order is returned, and "-" stands for none.
    const auto found = std::ranges::find_if(ItemCodes, [&](const auto& entry) {
        return entry.second.Table == item.Table && entry.second.Index == item.Index;
    });
    return found != ItemCodes.end() ? found->first : std::string("-");
}

std::optional<ServerContent::ItemName> ServerContent::ItemByCode(std::string_view code) const {
    const auto found = ItemCodes.find(code);
    return found != ItemCodes.end() ? std::optional(found->second) : std::nullopt;
}

}  // namespace zq
