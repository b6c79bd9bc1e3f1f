/*
 * Takes a player through a dark hole, from the key to the way out, on four zone requests and on
 * entry to the world. OnOpen spends a key near the gate and records a hole in Holes; OnEnter
 * checks that record and a nearby door, notes the character in Inside, then moves it and sends the
 * mission. OnKill and Complete work on the Inside record, and OnClearOut lets the character go
 * only once it is complete. Leave and OnEntered both take the record out of Inside and finish with
 * Close, which drops the owner's holes, so another visit needs another key.
 */
#include "server/World/DarkHoleFeature.h"

#include <algorithm>
#include <cmath>

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/DarkHoleRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq {
namespace {

constexpr uint8_t KillJob = 1;
constexpr uint16_t AnyMonster = 0xFFFF;

/// A description code, cut so that a zero always ends it.
DarkHoleCode CodeText(std::string_view code) {
    DarkHoleCode field{};
    std::copy_n(code.begin(), std::min(code.size(), field.size() - 1), field.begin());
    return field;
}

Bytes OpenAnswer(uint8_t code, uint16_t index, uint32_t serial) {
    return ZqWire::Build(_darkhole_open_result_zocl{.byRetCode = code, .wHoleIndex = index, .dwHoleSerial = serial});
}

Bytes EnterAnswer(uint8_t code, uint32_t serial, int map, const Point3& at) {
    return ZqWire::Build(_darkhole_enter_result_zocl{
        .byRetCode = code, .dwHoleSerial = serial, .byMapCode = static_cast<uint8_t>(map), .zPos = WholePosition(at)});
}

// Height, the middle coordinate, is left out, so the distance is measured along the ground: from
// (0, 0, 0) to (3, 50, 4) is 5.
float Flat(const Point3& a, const Point3& b) {
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

}  // namespace

DarkHoleFeature::DarkHoleFeature(ServerContext& context, WorldPresence& world, RecallFeature& recalls)
    : _context(context), _clients(*context.Clients), _world(world), _recalls(recalls) {
    context.ZoneRouter.Take(Op::darkhole_open_request_clzo, [this](Peer& peer, ByteView body) { OnOpen(peer, body); });
    context.ZoneRouter.Take(Op::darkhole_enter_request_clzo,
                            [this](Peer& peer, ByteView body) { OnEnter(peer, body); });
    context.ZoneRouter.Take(Op::darkhole_giveup_out_request_clzo, [this](Peer& peer, ByteView) { OnGiveUp(peer); });
    context.ZoneRouter.Take(Op::darkhole_clear_out_request_clzo, [this](Peer& peer, ByteView) { OnClearOut(peer); });
    context.EnteredHandlers.push_back([this](ZoneClient& client) { OnEntered(client); });
}

void DarkHoleFeature::OnOpen(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a dark hole outside the world");
    CharacterRecord& character = *client.Character;
    const uint32_t wanted = ZqWire::Read<_darkhole_open_request_clzo>(body).dwItemSerial;
    const auto key = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Serial == wanted &&
               (item.Table == KeyTableA || item.Table == KeyTableB);
    });
    const MapPlace* map = _context.Content.Map(character.Map);
    const bool atGate = map && std::ranges::any_of(map->Npcs, [&](const NpcPlace& npc) {
                            return npc.Role == GateRole && Flat(npc.At, character.Pos) <= GateReach;
                        });
    // The key is tested before the gate, so a player who has neither hears NoKey. No serial above
    // 0xFFFF is accepted, whatever the bag holds.
    if (wanted > 0xFFFF || key == character.Items.end()) {
        peer.Send(OpenAnswer(NoKey, 0xFFFF, 0));
        return;
    }
    if (!atGate) {
        peer.Send(OpenAnswer(FarFromGate, 0xFFFF, 0));
        return;
    }
    // The client takes the key out of its own bag on this answer, so the server's record follows without a word.
    if (key->Dur > 1) {
        // Each opening takes one off Dur: a key at 3 goes on at 2, while one at 1 or 0 leaves the
        // bag in the other branch.
        --key->Dur;
    } else {
        character.Items.erase(key);
    }
    _context.Accounts.Changed(*client.Login);
    // An owner has one hole at a time: a new key drops the earlier hole, and a request with its
    // numbers then gets NoHole.
    std::erase_if(Holes, [&](const auto& hole) { return hole.second.Owner == character.Serial; });
    // The 16-bit index comes round again after 65535, so the hole also carries a 32-bit serial,
    // and OnEnter wants both to match.
    const uint16_t index = _nextIndex++;
    const uint32_t serial = _nextSerial++;
    Holes[index] = {serial, character.Serial};
    ++Opened;
    _context.Log.Info("darkhole", "{0} opened dark hole {1}/{2}", character.Name, index, serial);
    peer.Send(OpenAnswer(Done, index, serial));
}

void DarkHoleFeature::OnEnter(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a dark hole entry outside the world");
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_darkhole_enter_request_clzo>(body);
    const uint16_t index = request.wHoleIndex;
    const uint32_t serial = request.dwHoleSerial;
    const auto hole = Holes.find(index);
    if (hole == Holes.end() || hole->second.Serial != serial || hole->second.Owner != character.Serial) {
        peer.Send(EnterAnswer(NoHole, serial, character.Map, character.Pos));
        return;
    }
    if (client.Dead) {
        peer.Send(EnterAnswer(DeadCode, serial, character.Map, character.Pos));
        return;
    }
    const MapPlace* map = _context.Content.Map(character.Map);
    const PortalPlace* door = nullptr;
    // The door must point into the map's own list: it is read after the loop.
    if (map) {
        for (const PortalPlace& portal : map->Portals) {
            // A negative Dungeon marks a portal that is no dungeon door. The loop runs on after a
            // match, so where the reaches of two doors overlap, the later one in the list counts.
            if (portal.Dungeon >= 0 && portal.Contains(character.Pos, DoorReach)) door = &portal;
        }
    }
    const MapPlace* dungeon = door ? _context.Content.Map(door->Dungeon) : nullptr;
    if (!dungeon) {
        peer.Send(EnterAnswer(NotAtDoor, serial, character.Map, character.Pos));
        return;
    }
    ++Entered;
    _context.Log.Info("darkhole", "{0} enters dark hole {1} on {2}", character.Name, index, dungeon->Code);
    // Written before the move, while character.Map is still the map to come back to, and so that
    // OnEntered finds DungeonMap equal to the new map and leaves the hole open. The fresh record
    // starts with no kills.
    Inside[character.Serial] = {.HomeMap = character.Map, .DungeonMap = dungeon->Index};
    _world.MoveAway(client, DungeonMapOut, dungeon->Index, dungeon->Spawn, DungeonMapIn);
    peer.Send(EnterAnswer(Done, serial, dungeon->Index, dungeon->Spawn));
    // The party's quest, then its first mission: one hunt against the clock.
    peer.Send(darkhole_quest_info_inform{.QuestDesc = CodeText(MissionCode)});
    darkhole_new_mission_inform mission{
        .Desc = CodeText(MissionCode), .LimSec = MissionSeconds, .Order = 0, .JobCount = 1};
    // This is job 0, the number that OnKill puts in its messages. JobCount has to match the jobs
    // filled in, as it is also the count given to BuildCounted.
    mission.Jobs[0] = {.Type = KillJob, .Table = 0, .Index = AnyMonster, .Need = MissionKills};
    peer.Send(ZqWire::BuildCounted(mission, &darkhole_new_mission_inform::Jobs, mission.JobCount));
}

// The bool is read before Leave erases the record, and the answer goes out before the move. A
// finished mission can be given up as well.
void DarkHoleFeature::OnGiveUp(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a dark hole given up outside the world");
    const bool inside = Inside.contains(client.Character->Serial);
    peer.Send(_darkhole_giveup_out_result_zocl{.byRetCode = inside ? Done : Closed});
    if (!inside) return;
    ++GivenUp;
    _context.Log.Info("darkhole", "{0} gives the dark hole up", client.Character->Name);
    Leave(client);
}

void DarkHoleFeature::OnClearOut(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a dark hole cleared out of outside the world");
    const auto inside = Inside.find(client.Character->Serial);
    // Closed for a character that is not inside, Refused while the mission goes on, Done once
    // Complete is set; only Done goes on to Leave.
    const uint8_t code = inside == Inside.end() ? Closed : inside->second.Complete ? Done : Refused;
    peer.Send(_darkhole_clear_out_result_zocl{.byRetCode = code});
    if (code != Done) return;
    ++ClearedOut;
    Leave(client);
}

// Nothing is stored: the seconds go to the client as they are, a negative number included.
bool DarkHoleFeature::AddTime(ZoneClient& client, int32_t seconds) {
    if (!client.InWorld() || !Inside.contains(client.Character->Serial)) return false;
    client.Link.Send(_darkhole_real_add_time_inform_zocl{.AddSec = seconds});
    return true;
}

bool DarkHoleFeature::Complete(ZoneClient& client) {
    if (!client.InWorld()) return false;
    const auto inside = Inside.find(client.Character->Serial);
    if (inside == Inside.end()) return false;
    inside->second.Complete = true;
    client.Link.Send(darkhole_mission_quest_inform{});
    return true;
}

void DarkHoleFeature::OnKill(ZoneClient& client) {
    if (!client.InWorld()) return;
    const auto inside = Inside.find(client.Character->Serial);
    if (inside == Inside.end() || inside->second.Complete || inside->second.Kills >= MissionKills) return;
    Mission& mission = inside->second;
    // With MissionKills at 5, kills one to four send a count only; the fifth sends count 5, then
    // the job pass, then the mission's end through Complete.
    ++mission.Kills;
    client.Link.Send(_darkhole_job_count_inform_zocl{.Job = 0, .Cur = static_cast<uint16_t>(mission.Kills)});
    if (mission.Kills < MissionKills) return;
    client.Link.Send(darkhole_job_pass_inform{.Job = 0});
    _context.Log.Info("darkhole", "{0} passes the hunt of the dark hole", client.Character->Name);
    Complete(client);
}

bool DarkHoleFeature::Leave(ZoneClient& client) {
    if (!client.InWorld()) return false;
    const auto inside = Inside.find(client.Character->Serial);
    if (inside == Inside.end()) return false;
    // A copy, because erasing ends the life of the record while HomeMap and Complete are still
    // needed. The record goes before the move, so that OnEntered finds nothing to close on the
    // home map.
    const Mission mission = inside->second;
    Inside.erase(inside);
    const MapPlace* home = _context.Content.Map(mission.HomeMap);
    if (!home) return false;
    _context.Log.Info("darkhole", "{0} leaves the dark hole{1}", client.Character->Name,
                      mission.Complete ? ", mission done" : "");
    // The hole closes behind its owner, who comes out at the map's spawn, away from the door.
    Close(client);
    _recalls.Move(client, home->Index, home->Spawn);
    return true;
}

void DarkHoleFeature::OnEntered(ZoneClient& client) {
    const auto inside = Inside.find(client.Character->Serial);
    // Coming in on the dungeon's own map is the arrival after OnEnter or a return to the same
    // place, so the hole stays open.
    if (inside == Inside.end() || inside->second.DungeonMap == client.Character->Map) return;
    _context.Log.Info("darkhole", "{0} left the dark hole by the map's own ways{1}", client.Character->Name,
                      inside->second.Complete ? ", mission done" : "");
    Inside.erase(inside);
    Close(client);
}

void DarkHoleFeature::Close(ZoneClient& client) {
    std::erase_if(Holes, [&](const auto& hole) { return hole.second.Owner == client.Character->Serial; });
    client.Link.Send(darkhole_channel_close_inform{});
}

}  // namespace zq
