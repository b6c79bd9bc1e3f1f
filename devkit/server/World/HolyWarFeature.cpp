/*
 * Keeps one list of standing stones and keepers, and everything sent to clients is drawn from it.
 * `Begin` appends the objects of newly occupied maps and shows them, the entry handler shows them
 * to later arrivals, and `Tick` repeats their serials. `Rates` updates the stones, and `End`
 * announces the removal and empties the list, after which ticks and entries send nothing.
 */
#include "server/World/HolyWarFeature.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

constexpr std::string_view StoneMonster = "0A000", KeeperMonster = "0A001";
/// Why a stone or keeper leaves the world: the battle is over.
constexpr uint8_t BattleOver = 0;
constexpr int32_t NoControlTime = 0;

}  // namespace

HolyWarFeature::HolyWarFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        for (const Holy& holy : _objects)
            if (holy.Map == client.Character->Map) Show(client, holy);
    });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
}

void HolyWarFeature::Tick(int64_t nowMs) {
    // One clock serves all objects. It stands still while the list is empty, so the first tick
    // after `Begin` can mention the new objects at once if the last mention is old enough.
    if (_objects.empty() || nowMs - _lastMentionMs < MentionEveryMs) return;
    _lastMentionMs = nowMs;
    for (const Holy& holy : _objects) {
        const _object_id still{.byKind = holy.Keeper ? KeeperWire : StoneWire, .dwSerial = holy.Serial};
        ToMap(holy.Map, _object_id::Op, EncodeRecord(still));
    }
}

int HolyWarFeature::Begin() {
    // A set, so that a map with many players is placed once.
    std::set<int> maps;
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld()) maps.insert(client.Character->Map);
    });
    // New objects go to the end of the list, so those from this index on are the ones to show. A
    // second `Begin` during a battle skips maps that already have objects and answers 0 if no
    // other map is occupied.
    const size_t before = _objects.size();
    for (const int map : maps) {
        if (std::ranges::none_of(_objects, [map](const Holy& holy) { return holy.Map == map; })) Place(map);
    }
    for (size_t i = before; i < _objects.size(); ++i) {
        _clients.ForEach([&](ZoneClient& client) {
            if (client.InWorld() && client.Character->Map == _objects[i].Map) Show(client, _objects[i]);
        });
    }
    return static_cast<int>(_objects.size() - before);
}

// Adds four objects, or none if the content does not know the map. Serials keep counting from one
// battle to the next, so a new stone does not take the serial of an earlier one.
void HolyWarFeature::Place(int map) {
    const MapPlace* place = _context.Content.Map(map);
    if (!place) return;
    const Point3 centre = place->Spawn;
    for (uint8_t race = 0; race < 3; ++race) {
        // The stones stand 120 degrees apart. With a radius of 45, race 0 stands at z + 45, race 1
        // at about x + 39, z - 22.5, and race 2 at about x - 39, z - 22.5 from the spawn point.
        const float angle = static_cast<float>(race) * 2 * std::numbers::pi_v<float> / 3;
        _objects.push_back(
            {.Race = race,
             .Index = race,
             .Serial = _nextSerial++,
             .Map = map,
             .At = {centre[0] + StoneRing * std::sin(angle), centre[1], centre[2] + StoneRing * std::cos(angle)}});
    }
    _objects.push_back({.Keeper = true,
                        .Index = 3,
                        .Serial = _nextSerial++,
                        .Map = map,
                        .At = {centre[0], centre[1], centre[2] - KeeperDistance}});
}

void HolyWarFeature::Show(ZoneClient& client, const Holy& holy) const {
    const MonsterKind* kind = _context.Content.Monster(holy.Keeper ? KeeperMonster : StoneMonster);
    // If the content lacks the monster, record 0 is sent and the object is still announced.
    const uint16_t record = kind ? static_cast<uint16_t>(kind->Index) : 0;
    const std::array<int16_t, 3> at{WholeCoordinate(holy.At[0]), WholeCoordinate(holy.At[1]),
                                    WholeCoordinate(holy.At[2])};
    if (holy.Keeper) {
        client.Link.Send(
            keeper_fixposition{.wRecIndex = record, .wIndex = holy.Index, .dwSerial = holy.Serial, .zPos = at});
        return;
    }
    // A stone of the battle is worked and holds its chip; its race is the one that guards it.
    client.Link.Send(stone_fixposition{.wRecIndex = record,
                                       .wIndex = holy.Index,
                                       .dwSerial = holy.Serial,
                                       .zPos = at,
                                       .byMasterRace = holy.Race,
                                       .byWorked = 1,
                                       .byChip = 1,
                                       .nControlSec = NoControlTime});
}

void HolyWarFeature::Rates(const std::array<uint16_t, 3>& rates) {
    for (Holy& holy : _objects) {
        // The keeper's `Race` is left at 0, so without this skip it would take the rate of race 0.
        if (holy.Keeper) continue;
        holy.Rate = rates[holy.Race];
        const holystone_inform_14 rate{.dwSerial = holy.Serial, .bOper = 1, .wCurHPRate = holy.Rate};
        ToMap(holy.Map, holystone_inform_14::Op, EncodeRecord(rate));
    }
}

// The removals are sent while the list still holds the maps and serials, then it is cleared;
// calling this with nothing standing answers 0.
int HolyWarFeature::End() {
    for (const Holy& holy : _objects) {
        if (holy.Keeper) {
            ToMap(holy.Map, keeper_destroy::Op,
                  EncodeRecord(keeper_destroy{.dwSerial = holy.Serial, .byDestroyCode = BattleOver}));
        } else {
            ToMap(holy.Map, stone_destroy::Op,
                  EncodeRecord(stone_destroy{.dwSerial = holy.Serial, .byDestroyCode = BattleOver}));
        }
    }
    const int gone = static_cast<int>(_objects.size());
    _objects.clear();
    return gone;
}

void HolyWarFeature::ToMap(int map, ZqOp op, ByteView body) const {
    _clients.ForEach([&](ZoneClient& client) {
        // `InWorld` is tested before the character is read.
        if (client.InWorld() && client.Character->Map == map) client.Link.Send(op, body);
    });
}

}  // namespace zq
