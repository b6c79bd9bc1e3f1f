/*
 * Takes players to other places through portals and through town returns. A portal request is
 * checked for the portal, race, position, level and the optional Guard before Send moves the
 * player and answers. A town return picks its target and uses up the item first, then takes the
 * player out of the world and leaves the client in the MapLoading stage. Each refusal comes before
 * anything is spent or moved.
 */
#include "server/World/PortalFeature.h"

#include <cmath>

#include "Base/Text.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "server/Zone/LobbyFeature.h"

namespace zq {
namespace {

constexpr uint8_t PortalMode = 1;

Bytes PortalResult(uint8_t code, int map, const Point3& at) {
    return ZqWire::Build(
        move_portal_result{.byRet = code, .byMapCode = static_cast<uint8_t>(map), .fPos = {at[0], at[1], at[2]}});
}

}  // namespace

PortalFeature::PortalFeature(ServerContext& context, WorldPresence& world)
    : _context(context), _clients(*context.Clients), _world(world) {
    context.ZoneRouter.Take(Op::move_potal_request_clzo, [this](Peer& peer, ByteView body) { OnPortal(peer, body); });
    context.ZoneRouter.Take(Op::goto_baseportal_request_clzo,
                            [this](Peer& peer, ByteView body) { OnTownReturn(peer, body); });
}

void PortalFeature::Send(ZoneClient& client, int map, const Point3& at) {
    _world.MoveAway(client, PortalMapOut, map, at, PortalMode);
    client.Link.Send(PortalResult(0, map, at));
}

void PortalFeature::OnTownReturn(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a town return outside the world");
    CharacterRecord& character = *client.Character;
    const uint16_t serial = ZqWire::Read<_goto_baseportal_request_clzo>(body).wItemSerial;
    // Storage, serial and table must all match. A serial that names anything else in the bag
    // counts as no item, and the return then leads to the race's home.
    const auto item = std::ranges::find_if(character.Items, [&](const StoredItem& held) {
        return held.Storage == StorageCode::Bag && held.Serial == serial && held.Table == TownReturnTable;
    });
    const MapPlace* target = &_context.Content.HomeOf(character.RaceSex);
    // A negative HurtMs counts as no blow. After a blow at 50,000 ms a return is refused at 59,999
    // and allowed again at 60,000. The test stands before the item's use, so a refusal costs
    // nothing.
    if (client.HurtMs >= 0 && _context.NowMs() - client.HurtMs < BattleAfterBlowMs) {
        peer.Send(goto_base_portal_result{.byRetCode = InBattleCode});
        return;
    }
    if (item != character.Items.end()) {
        const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{item->Table}, item->Index);
        // An item without a definition has no level to compare, so it passes.
        if (TownLevels && def && character.Level < def->Level) {
            peer.Send(goto_base_portal_result{.byRetCode = TownLevelLowCode});
            return;
        }
        // The target stays the home town when the item has no place, or when its place is the code
        // of no loaded map. The item is used up all the same.
        if (const auto place = _context.Content.TownTargets.find(item->Index);
            place != _context.Content.TownTargets.end()) {
            const auto map = std::ranges::find(_context.Content.Maps, place->second, &MapPlace::Code);
            if (map != _context.Content.Maps.end()) target = &*map;
        }
        // The decrement happens in the stored item and the new amount is sent: a stack of 3 tells
        // 2. At 1 or 0 the item goes altogether.
        if (item->Dur > 1) {
            peer.Send(_adjust_amount_inform_zocl{
                .byStorageCode = StorageCode::Bag, .wSerial = serial, .dwNewDur = --item->Dur});
        } else {
            // Erasing invalidates the iterator, so the message takes the serial from the request.
            character.Items.erase(item);
            peer.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial});
        }
    }
    // Leave runs while the character still has its old map and position; the new ones are written
    // only afterwards.
    _world.Leave(client, TownReturnMode);
    character.Map = target->Index;
    character.Pos = target->Spawn;
    client.Stage = ClientStage::MapLoading;
    client.MapInMode = TownReturnMode;
    client.Moving = false;
    _context.Accounts.Changed(*client.Login);
    peer.Send(goto_base_portal_result{
        .byRetCode = 0, .byMapCode = static_cast<uint8_t>(target->Index), .zPos = WholePosition(target->Spawn)});
}

int PortalFeature::LevelOf(const PortalPlace& portal) {
    return ContainsIgnoreCase(portal.Code, "DPGOTO_CAULDRON01") ? CauldronLevel : 0;
}

void PortalFeature::OnPortal(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a portal outside the world");
    const CharacterRecord& character = *client.Character;
    const MapPlace* map = _context.Content.Map(character.Map);
    const uint8_t index = ZqWire::Read<_move_potal_request_clzo>(body).byPotalIndex;
    // An index past the map's portals gives a null portal, which the lines below must test before
    // they read it.
    const PortalPlace* portal = map && index < map->Portals.size() ? &map->Portals[index] : nullptr;
    const bool mayPass = portal && character.RaceSex < portal->Races.size() && portal->Races[character.RaceSex];
    const MapPlace* target = portal ? _context.Content.Map(portal->LinkMap) : nullptr;
    // The margin widens the box on all three axes, height included: a box that starts at x = 100
    // takes a player from x = 60. A refusal answers with the server's own map and position.
    if (!portal || !target || !mayPass || !portal->Contains(character.Pos, Reach)) {
        _context.Violations.Report(peer, Format("portal {0} refused at ({1:0} {2:0} {3:0})", index, character.Pos[0],
                                                character.Pos[1], character.Pos[2]));
        peer.Send(PortalResult(RefusedCode, character.Map, character.Pos));
        return;
    }
    // The client turns a character below the cauldron's level away itself, but its walk-in prompt still offers the
    // portal, and nothing it skips may let anyone through.
    if (character.Level < LevelOf(*portal)) {
        peer.Send(PortalResult(PortalLevelLowCode, character.Map, character.Pos));
        return;
    }
    // An empty Guard lets everyone pass. A code that it returns goes to the client unchanged as
    // the answer.
    if (const std::optional<uint8_t> refused = Guard ? Guard(character.Map, target->Index) : std::nullopt) {
        peer.Send(PortalResult(*refused, character.Map, character.Pos));
        return;
    }
    // The linked portal's arrival point lies beside it on the far map.
    const auto link = static_cast<size_t>(portal->LinkPortal);
    // A missing link is loaded as -1, which turns into a huge size_t here, fails the bounds test
    // and falls back to the map's spawn point.
    Send(client, target->Index, link < target->Portals.size() ? target->Portals[link].Arrival : target->Spawn);
}

}  // namespace zq
