/*
 * Turns bag items into the result of a recipe in two steps: OnCombine takes the materials and the
 * fee, and OnAccept hands out what was made. Between the two, the result waits in _held under the
 * character's name, and it is offered again on entering the world or at the next combine request.
 * The key made with each result ties an accept to it. Results that show dialog 2 have nothing to
 * accept and are never held. Answer builds the message for both fresh and waiting results.
 */
#include "server/People/CombiningFeature.h"

#include <algorithm>
#include <set>

#include "Game/Combine/ZqCombine.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq {
namespace {

constexpr uint32_t NoUpgrade = 0x0FFFFFFF;
// Server tables below this number carry NoUpgrade as their upgrade value, the others 0.
constexpr uint8_t WornTables = 8;

// Outcomes name items by the client's table numbers, while the bag and the messages use the
// server's, so each output passes through here.
uint8_t ServerTableOf(uint8_t clientTable) {
    return static_cast<uint8_t>(ZqStep3Data::ServerTable(ClientItemTable{clientTable}));
}

}  // namespace

// Built on the first call and shared afterwards. Dlg decides how a result is taken: 0 lets the
// player choose Choose of the items, 1 gives them all and 2 gives none.
const std::vector<CombiningFeature::Outcome>& CombiningFeature::Outcomes() {
    // The sample game's recipes: the two ores give one of three, the two draughts a stack of scrolls, and the jewel
    // with its ingots and trinket fails. The coffer opens into four pieces, each race's package offers five of
    // fifteen, and the mend orbs with a blank scroll and a talic make a jewel, or fail and lose all but the talic.
    static const std::vector<Outcome> outcomes = [] {
        // Nine items of table 13, five of table 16 and one of table 17 make the fifteen, which
        // recipes 4, 5 and 6 share.
        std::vector<Output> package;
        for (uint16_t i = 0; i < 9; ++i)
            package.push_back({13, i, 1});
        for (uint16_t i = 0; i < 5; ++i)
            package.push_back({16, i, 1});
        package.push_back({17, 0, 1});
        std::vector<Outcome> all = {
            {.Recipe = 0, .Dlg = 0, .Choose = 1, .Items = {{17, 0, 3}, {17, 52, 2}, {24, 0, 1}}},
            {.Recipe = 1, .Dlg = 2},
            {.Recipe = 2, .Dlg = 1, .Items = {{13, 5, 5}}},
            {.Recipe = 3, .Dlg = 1, .Items = {{6, 0, 1}, {13, 0, 1}, {13, 3, 1}, {16, 2, 1}}},
            {.Recipe = 586, .Dlg = 1, .Items = {{17, 34, 1}}, .FailPercent = 80, .Lost = 3},
        };
        for (int32_t race = 4; race <= 6; ++race)
            all.push_back({.Recipe = race, .Dlg = 0, .Choose = 5, .Items = package});
        return all;
    }();
    return outcomes;
}

CombiningFeature::CombiningFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    context.ZoneRouter.Take(Op::combine_ex_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnCombine(peer, body); });
    context.ZoneRouter.Take(Op::combine_ex_item_accept_request_clzo,
                            [this](Peer& peer, ByteView body) { OnAccept(peer, body); });
    // A player who left before accepting gets the waiting result shown again.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        const auto held = _held.find(client.Character->Name);
        if (held != _held.end()) client.Link.Send(Answer(Ok, &held->second));
    });
}

// True if some NPC on the character's map has the combiner in its store menu and stands within
// Reach. An unknown map counts as no combiner.
bool CombiningFeature::NearCombiner(const ZoneClient& client) const {
    const MapPlace* map = _context.Content.Map(client.Character->Map);
    return map && std::ranges::any_of(map->Npcs, [&](const NpcPlace& npc) {
               const StoreEntry* entry = ZqTables::Store(npc.Store);
               return entry && std::ranges::find(entry->menu, CombinerCode) != entry->menu.end() &&
                      GroundDistance(npc.At, client.Character->Pos) <= Reach;
           });
}

// Without a held result only the error is filled in. Otherwise the list is cut to what the message
// has room for, and byItemNum says how many entries are filled.
_combine_ex_item_result_zocl CombiningFeature::Answer(Error error, const Held* held) {
    _combine_ex_item_result_zocl out{.Err = error};
    if (!held) return out;
    const Outcome& of = held->Of;
    out.Dlg = of.Dlg;
    out.Rizazi = held->Fee;
    out.Key = held->Key;
    out.SelectCount = of.Choose;
    const size_t n = std::min(of.Items.size(), out.RewardItemList.size());
    out.byItemNum = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
        const Output& item = of.Items[i];
        const uint8_t table = ServerTableOf(item.ClientTable);
        out.RewardItemList[i] = {.byReward = 1,
                                 .byTableCode = table,
                                 .wItemIndex = item.Index,
                                 .dwDur = item.Amount,
                                 .dwUpt = table < WornTables ? NoUpgrade : 0};
    }
    return out;
}

// Up to the roll, every check ends in a refusal that changes nothing. After it, the result is
// stored, the fee taken and the answer sent before the materials leave the bag.
void CombiningFeature::OnCombine(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a combination outside the world");
    CharacterRecord& character = *client.Character;
    const auto refuse = [&](Error error) { peer.Send(Answer(error, nullptr)); };
    // A result not yet accepted comes first: it is offered again, and nothing else is taken.
    if (const auto held = _held.find(character.Name); held != _held.end()) return peer.Send(Answer(Ok, &held->second));
    if (!NearCombiner(client)) return refuse(NotHere);

    const auto request = ZqWire::Read<_combine_ex_item_request_clzo>(body);
    const int32_t index = request.nCombineIndex;
    const uint8_t count = request.byMaterialNum;
    const CombineRecipe* recipe = ZqCombine::Recipe(index);
    // The upper bound also keeps the loop below inside the request's slot array.
    if (!recipe || count < 1 || count > ZqCombine::Slots) return refuse(BadMaterial);
    std::vector<CombineMat> mats;
    std::vector<std::pair<uint16_t, uint8_t>> used;
    std::set<uint16_t> seen;
    for (uint8_t k = 0; k < count; ++k) {
        const uint16_t serial = request.iCombineSlot[k].wItemSerial;
        const uint8_t amount = request.iCombineSlot[k].byNum;
        const StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
        const ItemDef* def = item ? ZqStep3Data::ItemOf(ServerItemTable{item->Table}, item->Index) : nullptr;
        const uint32_t has = def && def->Stackable() ? item->Dur : 1;
        // An item that does not stack counts as one, whatever its Dur. The set refuses a serial
        // named twice: two entries of 6 from a stack of 10 would each pass the amount check but
        // together ask for 12.
        if (!def || item->Listing != 0 || amount < 1 || amount > has || !seen.insert(serial).second)
            return refuse(BadMaterial);
        mats.push_back({.Section = static_cast<uint8_t>(ZqStep3Data::ClientTable(ServerItemTable{item->Table})),
                        .Key = def->Key,
                        .Amount = amount,
                        .Upt = item->Upt});
        used.emplace_back(serial, amount);
    }
    // The length is compared first because RaceSex is used as an index into Civil.
    if (character.RaceSex >= recipe->Civil.size() || !recipe->Civil[character.RaceSex]) return refuse(BadMaterial);
    if (!ZqCombine::Fits(*recipe, mats)) return refuse(NoFit);
    // A recipe may be in the game's table yet have no outcome here; it is refused before anything
    // is paid.
    const auto outcome = std::ranges::find(Outcomes(), index, &Outcome::Recipe);
    if (outcome == Outcomes().end()) return refuse(NoFit);
    if (recipe->Fee > character.Rizazi) return refuse(NoMoney);

    // What does not fit into the bag at the accept lies on the ground beside the player.
    Held held{.Key = _nextKey++, .Fee = recipe->Fee, .Of = *outcome};
    // The roll runs from 0 to 99, so with a FailPercent of 80 the values 0 to 79 fail and 80 to 99
    // succeed.
    if (outcome->FailPercent > 0 && static_cast<int>(_dice() % 100) < outcome->FailPercent) {
        held.Of = {.Recipe = index, .Dlg = 2};
        // On a failure only the first Lost materials, in the order of the request, are used up;
        // with Lost at 3 a fourth one stays in the bag. The items lost become the list that the
        // answer shows.
        used.resize(std::min(used.size(), outcome->Lost));
        for (const auto& [serial, amount] : used) {
            // Needs no null check: the serial was found above and nothing has left the bag since.
            const StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
            held.Of.Items.push_back(
                {.ClientTable = static_cast<uint8_t>(ZqStep3Data::ClientTable(ServerItemTable{item->Table})),
                 .Index = item->Index,
                 .Amount = amount});
        }
    }
    // Dialog 2 is kept out because a held result blocks further combining until it is accepted.
    if (held.Of.Dlg != 2) _held[character.Name] = held;
    character.Rizazi -= recipe->Fee;
    ++Combined;
    _context.Log.Info("combine", "{0} combined by recipe {1}, dialog {2}", character.Name, index, held.Of.Dlg);
    peer.Send(Answer(Ok, &held));
    // The answer leaves the bag and the purse alone; these messages change them.
    for (const auto& [serial, amount] : used) {
        // Looked up again by serial on each pass, since erasing an item moves the others and would
        // leave an earlier pointer wrong.
        StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
        const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{item->Table}, item->Index);
        // Using 3 of a stack of 10 leaves 7, which is sent as the new amount. Using all 3 of a
        // stack of 3 removes the item.
        if (def->Stackable() && item->Dur > amount) {
            item->Dur -= amount;
            peer.Send(_adjust_amount_inform_zocl{
                .byStorageCode = StorageCode::Bag, .wSerial = serial, .dwNewDur = item->Dur});
        } else {
            std::erase_if(character.Items,
                          [&](const StoredItem& it) { return it.Storage == StorageCode::Bag && it.Serial == serial; });
            peer.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial});
        }
    }
    // The fee has already been deducted above, so nothing is added here.
    _items.AddMoney(client, 0, 0);
}

// The key and the dialog type must both match the waiting result. The choice is checked in full
// before the result is removed, so a bad choice costs nothing.
void CombiningFeature::OnAccept(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("an accept outside the world");
    const auto request = ZqWire::Read<_combine_ex_item_accept_request_clzo>(body);
    const uint8_t dlg = request.byDlgType;
    const uint32_t key = request.dwResultKey;
    const uint8_t n = request.bySelectNum;
    const auto answer = [&](AcceptError error) { peer.Send(_combine_ex_item_accept_result_zocl{.byErrCode = error}); };
    auto found = _held.find(client.Character->Name);
    if (found == _held.end() || found->second.Key != key || found->second.Of.Dlg != dlg) {
        const auto taken = _taken.find(client.Character->Name);
        // With Once set, a result that has been accepted cannot be asked for again.
        if (Once || taken == _taken.end() || taken->second.Key != key) return answer(NoResult);
        found = _held.insert_or_assign(client.Character->Name, taken->second).first;
    }
    // A copy, because the entry is erased below while the pointers in give still refer to its
    // items.
    const Held held = found->second;
    const Outcome& of = held.Of;
    // A choice that the result cannot take is refused and the result offered again, so nothing paid for is lost.
    const auto again = [&](AcceptError error) {
        answer(error);
        peer.Send(Answer(Ok, &held));
    };
    std::vector<const Output*> give;
    if (of.Dlg == 0) {
        std::set<uint8_t> chosen;
        // Each position must exist and be named once. For recipe 0, which offers one of three,
        // position 1 gives two of item 52 from table 17.
        for (uint8_t i = 0; i < n && i < ZqCombine::MaxResults; ++i) {
            const uint8_t at = request.bySelect[i];
            if (at >= of.Items.size() || !chosen.insert(at).second) return again(BadChoice);
            give.push_back(&of.Items[at]);
        }
        // Neither fewer nor more choices are taken. The smaller number applies, so an outcome with
        // fewer items than Choose can still be accepted.
        if (give.size() != std::min<size_t>(of.Choose, of.Items.size())) return again(BadChoice);
    } else {
        for (const Output& item : of.Items)
            give.push_back(&item);
    }
    _taken[client.Character->Name] = held;
    // Removed before the items are handed out, and found must not be used after this.
    _held.erase(found);
    ++Accepts;
    answer(Accepted);
    for (const Output* item : give) {
        const uint8_t table = ServerTableOf(item->ClientTable);
        // Give returns false when it could not place the item, which is then dropped so that the
        // player still gets it.
        if (!_items.Give(client, table, item->Index, item->Amount, table < WornTables ? NoUpgrade : 0))
            _items.DropAt(client, table, item->Index, item->Amount);
    }
    _context.Log.Info("combine", "{0} took {1} items of a combination", client.Character->Name, give.size());
}

}  // namespace zq
