#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Game/Navigation/ZqWalls.h"
#include "Platform/Files.h"

namespace zq {

using Point3 = std::array<float, 3>;

/// Slots in each bag that a character carries.
constexpr int BagSlots = 20;
/// The item table (server numbering) whose items send their holder back to a town.
constexpr uint8_t TownReturnTable = 22;

/// A coordinate as the messages carry it, as a whole number.
int16_t WholeCoordinate(float value);
/// A position as the messages carry it: X, Y and Z as whole numbers.
std::array<int16_t, 3> WholePosition(const Point3& at);
/// The distance on the ground, without the height.
float GroundDistance(const Point3& a, const Point3& b);

struct PortalPlace {
    int Index = 0;
    std::string Code;
    /// The map that a dungeon door leads into, or -1 for an ordinary portal.
    int Dungeon = -1;
    Point3 Min{};
    Point3 Max{};
    std::array<bool, 5> Races{};  ///< Which race-sex codes may pass.
    int LinkMap = -1;
    int LinkPortal = -1;
    Point3 Arrival{};

    bool Contains(const Point3& at, float margin) const;
};

struct NpcPlace {
    int Store = 0;
    std::string Role;
    int Race = 0;
    Point3 At{};
};

/// Where a map keeps a herd of one kind of monster.
struct MonsterField {
    std::string Monster;
    Point3 At{};
    int Count = 0;
    float Radius = 0;
};

struct MapPlace {
    int Index = 0;
    std::string Code;
    std::optional<int> HomeOfRace;  ///< The headquarters of this race, where masteries do not grow.
    Point3 Spawn{};
    std::vector<PortalPlace> Portals;
    std::vector<NpcPlace> Npcs;
    std::vector<MonsterField> Fields;
};

struct MonsterKind {
    std::string Code;
    std::string Name;
    int Index = 0;
    int Level = 1;
    float WalkSpeed = 1;
    float WarSpeed = 1;
};

/// A skill as the server checks it: how long it needs before its next use, what it costs, how far it reaches.
struct SkillRule {
    int Index = 0;
    int64_t DelayMs = 0;
    int SpCost = 0;
    float Range = 0;
    bool Attack = false;
};

/// The sample game as the server sees it: maps with their portals, people and herds, and the monster kinds. Read
/// once at start-up from the game folder; the server only reads it afterwards.
class ServerContent {
public:
    /// An item in the server's numbering.
    struct ItemName {
        uint8_t Table = 0;
        uint16_t Index = 0;
    };

    /// Throws `std::runtime_error` naming the file when the folder lacks the game or a file is malformed.
    static ServerContent Load(const Path& gameFolder);

    const MapPlace* Map(int index) const;
    const MonsterKind* Monster(std::string_view code) const;
    const SkillRule* Skill(int index) const;
    /// The item that a text code of the item table names, such as "iaup01".
    std::optional<ItemName> ItemByCode(std::string_view code) const;
    /// The text code of an item, or "-" for an item without one.
    std::string CodeOf(ItemName item) const;
    /// The headquarters of a race-sex code's race.
    const MapPlace& HomeOf(uint8_t raceSex) const;
    /// Whether a straight walk from one point to another on a map runs into a wall.
    bool WallBetween(int map, const Point3& from, const Point3& to) const;

    std::vector<MapPlace> Maps;
    std::vector<MonsterKind> Monsters;
    std::vector<SkillRule> Skills;
    std::map<std::string, ItemName, std::less<>> ItemCodes;
    /// The attack range of each weapon that has one, by its index in the weapon table.
    std::map<uint16_t, float> WeaponRanges;
    /// The map that each town-return item (table 22) leads to, by its index; an item without one leads home.
    std::map<uint16_t, std::string> TownTargets;
    /// The indexes of the trap items that are a race leader's strike control.
    std::set<uint16_t> StrikeControls;
    /// The percent of the last fall's experience that each recovery item (table 30) wins back, by its index.
    std::map<uint16_t, int> RecoveryShares;
    /// The service that each NPC link item (table 35) opens, by its index, and those that are not used up.
    std::map<uint16_t, std::string> LinkServices;
    std::set<uint16_t> ReusableLinks;
    /// The airship's timetable, as the client's ship scene reads it: a row for each change of its state, at an hour
    /// and minute of the day, with the direction and whether it sails from then on. Empty without the scene file.
    struct ShipRow {
        int Minute = 0;  ///< Of the day.
        uint8_t Direct = 0;
        bool Sailing = false;
    };
    std::vector<ShipRow> ShipTimetable;
    /// By map index; a map without a wall file has none.
    std::map<int, std::shared_ptr<const ZqWalls>> Walls;
};

}  // namespace zq
