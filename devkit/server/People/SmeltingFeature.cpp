/*
 * Runs an exchange in steps whose state lives in the character's OreResults list. A cut fills the
 * list, takes into the bag draw it down kind by kind, and a disposal empties it for gold. A new
 * cut is refused until the list is empty, so the results of two cuts do not mix. Cutting and
 * disposing need a smelter in reach, and each successful step marks the account as changed before
 * it answers.
 */
#include "server/People/SmeltingFeature.h"

#include <algorithm>

#include "Game/Ore/ZqOreProc.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "server/People/MoneyDeskFeature.h"

namespace zq {

// The handlers capture this, so the feature has to stay at its address for as long as the router
// may call them. The client list is dereferenced here and must exist beforehand.
SmeltingFeature::SmeltingFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    context.ZoneRouter.Take(Op::ore_cutting_request_clzo, [this](Peer& peer, ByteView body) { OnCut(peer, body); });
    context.ZoneRouter.Take(Op::ore_into_bag_request_clzo,
                            [this](Peer& peer, ByteView body) { OnIntoBag(peer, body); });
    context.ZoneRouter.Take(Op::cutting_complete_request_clzo,
                            [this](Peer& peer, ByteView body) { OnDispose(peer, body); });
}

// Common gate of the three handlers. A dead player counts as outside the world too, and the
// caller's words open the exception's message, as in "an ore cut outside the world".
ZoneClient& SmeltingFeature::InWorld(Peer& peer, std::string_view what) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error(std::string(what) + " outside the world");
    return client;
}

bool SmeltingFeature::NearSmelter(const ZoneClient& client) const {
    const MapPlace* map = _context.Content.Map(client.Character->Map);
    return map && std::ranges::any_of(map->Npcs, [&](const NpcPlace& npc) {
               const StoreEntry* entry = ZqTables::Store(npc.Store);
               // A smelter is known by its store's menu holding SmelterCode; menu and distance
               // must both hold for the same NPC.
               return entry && std::ranges::find(entry->menu, SmelterCode) != entry->menu.end() &&
                      GroundDistance(npc.At, client.Character->Pos) <= Reach;
           });
}

void SmeltingFeature::OnCut(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "an ore cut");
    CharacterRecord& character = *client.Character;
    // The NPC's index is not held to: the stand-in looks for any smelter in reach.
    const auto request = ZqWire::Read<_ore_cutting_request_clzo>(body);
    const uint16_t serial = request.wOreSerial;
    const uint8_t count = request.byProcessNum;
    // Reads the purse when it is called, not when it is defined: a refusal shows it untouched, a
    // success shows it after the fee.
    const auto answer = [&](Error error, uint8_t left, uint32_t cost, const std::vector<ZqOreProc::Result>& got) {
        _ore_cutting_result_zocl out{.Err = error, .Left = left, .LeftRizazi = character.Rizazi, .Cost = cost};
        for (const ZqOreProc::Result& result : got) {
            if (out.byCuttingNum == out.ResList.size()) break;
            out.ResList[out.byCuttingNum++] = {.wResIndex = static_cast<uint16_t>(result.Res),
                                               .byAmount = static_cast<uint8_t>(result.Amount)};
        }
        peer.Send(ZqWire::BuildCounted(out, &_ore_cutting_result_zocl::ResList, out.byCuttingNum));
    };
    // May be null, which the test below settles before it reads a field. That test also keeps
    // count between 1 and Dur, so the subtractions further down cannot wrap.
    StoredItem* ore = _items.Find(client, StorageCode::Bag, serial);
    // An ore that stands in an auction listing stays whole until it is sold, as the shop and the trade keep it.
    if (!NearSmelter(client) || !ore || ore->Listing != 0 || ore->Table != OreTable || count < 1 || ore->Dur < count ||
        !character.OreResults.empty())
        return answer(Failed, 0, 0, {});
    // The fee as the client reckons it, at the rates that the money desk announces.
    ZqOreProc rates;
    rates.TaxRate = MoneyDeskFeature::TaxRate;
    rates.MgrValue = MoneyDeskFeature::ManagerValue;
    // Held in 64 bits and compared with the purse before it is narrowed, so a fee beyond the purse
    // is refused and not cut short by the cast.
    const int64_t fee = rates.Fee(ZqStep3Data::ItemOf(ServerItemTable{OreTable}, ore->Index), count);
    if (fee > int64_t{character.Rizazi}) return answer(Failed, 0, 0, {});
    character.Rizazi -= static_cast<uint32_t>(fee);
    // Copied now, because the ore may be erased below and the pointer must not be read after that.
    const uint16_t kind = ore->Index;
    // The answer has one byte for what remains: 300 pieces less 20 are told as 255, while the bag
    // keeps 280.
    const uint8_t left = static_cast<uint8_t>(std::min<uint32_t>(ore->Dur - count, 255));
    if (ore->Dur > count) {
        ore->Dur -= count;
    } else {
        std::erase_if(character.Items, [&](const StoredItem& held) {
            return held.Storage == StorageCode::Bag && held.Serial == serial;
        });
    }
    std::vector<ZqOreProc::Result> got;
    for (const Yield& yield : Yields) {
        // The division drops the remainder: 7 pieces of ore 0 give 7 of resource 0 and 2 of
        // resource 52, while 2 pieces give no 52 at all. The ore is spent either way.
        const int amount = yield.Ore == kind ? count / yield.PerPieces : 0;
        if (amount < 1 || character.OreResults.size() >= MostKinds) continue;
        got.push_back({yield.Resource, amount});
        character.OreResults.push_back({.Res = yield.Resource, .Amount = amount});
    }
    ++Cuts;
    _context.Accounts.Changed(*client.Login);
    _context.Log.Info("ore", "{0} cut {1} ore for {2}: {3} kinds", character.Name, count, fee, got.size());
    answer(Ok, left, static_cast<uint32_t>(fee), got);
}

void SmeltingFeature::OnIntoBag(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "an ore take");
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_ore_into_bag_request_clzo>(body);
    const uint16_t index = request.wResIndex;
    const uint16_t target = request.wSerial;
    const uint8_t amount = request.byAddAmount;
    const auto answer = [&](Error error, uint16_t serial) {
        peer.Send(_ore_into_bag_result_zocl{.byErrCode = error, .wSerial = serial});
    };
    // The index is a position in OreResults, not a resource number. Its range is tested first, so
    // that the element exists when its amount is read.
    if (index >= character.OreResults.size() || amount < 1 || character.OreResults[index].Amount < amount)
        return answer(Failed, 0xFFFF);
    HeldResource& held = character.OreResults[index];
    uint16_t serial = target;
    if (target != 0xFFFF) {
        StoredItem* stack = _items.Find(client, StorageCode::Bag, target);
        // A stack without room for the whole amount is refused, not topped up: under a cap of 99,
        // adding 5 to 95 fails and nothing moves.
        if (!stack || stack->Table != ResourceTable || stack->Index != held.Res ||
            stack->Dur + amount > static_cast<uint32_t>(_context.Options.StackCap))
            return answer(Failed, 0xFFFF);
        stack->Dur += amount;
    } else {
        // The client puts the new stack into its first free slot itself, as the bag does here.
        const StoredItem made{.Table = ResourceTable, .Index = static_cast<uint16_t>(held.Res), .Dur = amount};
        if (!_items.Insert(client, made)) return answer(Failed, 0xFFFF);
        // The local item has no serial, so it is read from the stored one, which this line expects
        // Insert to have put at the end of the list.
        serial = character.Items.back().Serial;
    }
    held.Amount -= amount;
    // Removing an emptied kind moves the later ones down by one, so the next request has to use
    // the new positions. The reference held must not be used past this line.
    if (held.Amount < 1) character.OreResults.erase(character.OreResults.begin() + index);
    ++Taken;
    _context.Accounts.Changed(*client.Login);
    answer(Ok, serial);
}

void SmeltingFeature::OnDispose(Peer& peer, ByteView) {
    ZoneClient& client = InWorld(peer, "an ore dispose");
    CharacterRecord& character = *client.Character;
    const auto answer = [&](uint8_t result) {
        peer.Send(_cutting_complete_result_zocl{.dwLeftGold = character.Gold, .byResult = result});
    };
    // The result byte is 1 for a refusal and 0 for success.
    if (character.OreResults.empty() || !NearSmelter(client)) return answer(1);
    // Each piece left at the smelter is bought back for a gold piece.
    int64_t pieces = 0;
    for (const HeldResource& held : character.OreResults)
        pieces += held.Amount;
    // Summed in 64 bits and capped before it is narrowed. With 10 gold and held amounts of 7 and 2
    // the player ends at 19.
    character.Gold = static_cast<uint32_t>(std::min<int64_t>(int64_t{character.Gold} + pieces, ZqExchange::MaxGold));
    character.OreResults.clear();
    ++Disposed;
    _context.Accounts.Changed(*client.Login);
    answer(0);
}

}  // namespace zq
