/*
 * Opens boxes from the bag and puts rings, amulets and ammunition on a character. Both handlers
 * get their client through Living, which throws unless the character is alive and in the world.
 * Both finish their checks before they change character.Items, so a refused request leaves the
 * items as they were. Opening a box uses up one entry or part of it and inserts another through
 * ItemFeature, while putting something on only moves existing entries between storages.
 */
#include "server/People/OpeningFeature.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "server/People/ItemFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

constexpr uint8_t RingTable = 8, AmuletTable = 9, AmmunitionTable = 10;

ZoneClient& Living(ServerContext& context, Peer& peer, const char* what) {
    ZoneClient& client = context.Clients->Get(peer);
    if (!client.InWorld() || client.Dead || !client.Character)
        throw std::runtime_error(std::string(what) + " outside the world or by the dead");
    return client;
}

}  // namespace

BoxFeature::BoxFeature(ServerContext& context, ItemFeature& items) : _context(context), _items(items) {
    context.ZoneRouter.Take(Op::exchange_item_request_clzo, [this](Peer& peer, ByteView body) { OnOpen(peer, body); });
}

void BoxFeature::OnOpen(Peer& peer, ByteView body) {
    ZoneClient& client = Living(_context, peer, "a box opened");
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_exchange_item_request_clzo>(body);
    const uint16_t index = request.wItemIndex, serial = request.wItemSerial;
    const auto refuse = [&](uint8_t code, uint32_t need) {
        peer.Send(_exchange_item_result_zocl{.byErrCode = code, .dwDur = need});
    };
    StoredItem* box = _items.Find(client, StorageCode::Bag, serial);
    const auto content = std::ranges::find(Contents, index, &Content::Box);
    // The serial finds the stack, but the index the client sent must match it as well, since the
    // content was looked up by that index.
    if (!box || box->Table != BoxTable || box->Index != index || content == std::end(Contents)) return refuse(NoBox, 0);
    const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(box->Table), box->Index);
    // An item that does not stack is used up whole whatever its Dur, and so is one without a
    // definition. A stackable box with Dur 3 goes down to 2 and keeps its slot, so its content
    // needs a free one.
    const bool lastOfStack = !(def && def->Stackable() && box->Dur > 1);
    // The box's own slot frees only when the last of a stack is opened.
    if (!lastOfStack && _items.FreeBagSlots(character) < 1) return refuse(NoRoom, 1);

    if (lastOfStack) {
        // After this erase, box no longer points at the opened item, so the code below works from
        // index, serial and content instead.
        std::erase_if(character.Items, [&](const StoredItem& held) { return &held == box; });
        peer.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial});
    } else {
        peer.Send(
            _adjust_amount_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial, .dwNewDur = --box->Dur});
    }
    if (!_items.Insert(client, {.Table = content->Table, .Index = content->Index, .Dur = content->Amount}))
        throw std::logic_error("no bag slot for a box's content");
    // Reading the last entry relies on Insert appending the new item to the list.
    const StoredItem& given = character.Items.back();
    ++BoxesOpened;
    _context.Log.Info("item", "{0} opened box {1}", character.Name, index);
    peer.Send(_exchange_item_result_zocl{.byErrCode = Opened,
                                         .byTableCode = given.Table,
                                         .wItemIndex = given.Index,
                                         .dwDur = given.Dur,
                                         .wSerial = given.Serial,
                                         .dwUpt = given.Upt});
}

EmbellishFeature::EmbellishFeature(ServerContext& context) : _context(context) {
    context.ZoneRouter.Take(Op::embellish_request_clzo, [this](Peer& peer, ByteView body) { OnEmbellish(peer, body); });
}

// Slots go in pairs: rings 0 and 1, amulets 2 and 3, ammunition 4 and 5. Any other table would
// also get 4, so OnEmbellish checks Embellishes first.
int EmbellishFeature::FirstSlot(uint8_t table) {
    return table == RingTable ? 0 : table == AmuletTable ? 2 : 4;
}

bool EmbellishFeature::Embellishes(uint8_t table) {
    return table == RingTable || table == AmuletTable || table == AmmunitionTable;
}

void EmbellishFeature::OnEmbellish(Peer& peer, ByteView body) {
    ZoneClient& client = Living(_context, peer, "an embellishment");
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_embellish_request_clzo>(body);
    const uint16_t serial = request.wItemSerial, off = request.wChangeSerial;
    const auto answer = [&](uint8_t code) { peer.Send(_embellish_result_zocl{.byErrCode = code}); };
    const auto held = [&](uint8_t storage, uint16_t wanted) {
        const auto found = std::ranges::find_if(
            character.Items, [&](const StoredItem& item) { return item.Storage == storage && item.Serial == wanted; });
        return found == character.Items.end() ? nullptr : &*found;
    };
    StoredItem* item = held(StorageCode::Bag, serial);
    if (!item || !Embellishes(item->Table)) return answer(Refused);
    const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item->Table), item->Index);
    if (def && def->Level > character.Level) return answer(LevelLow);
    StoredItem* replaced = off == NothingOff ? nullptr : held(StorageCode::Embellishment, off);
    // Only an item of the same table can be swapped out, which keeps the slot it hands over within
    // the pair that fits the new one.
    if (off != NothingOff && (!replaced || replaced->Table != item->Table)) return answer(Refused);

    const int first = FirstSlot(item->Table);
    int slot = replaced ? replaced->Slot : -1;
    // A swap already has its slot and skips this loop. Otherwise the lower free slot of the pair
    // wins: with a ring in 0 the second goes to 1, and a third is answered NoSlot.
    for (int candidate = first; slot < 0 && candidate < first + 2; ++candidate) {
        const bool taken = std::ranges::any_of(character.Items, [&](const StoredItem& worn) {
            return worn.Storage == StorageCode::Embellishment && worn.Table == item->Table && worn.Slot == candidate;
        });
        if (!taken) slot = candidate;
    }
    if (slot < 0) return answer(NoSlot);
    // The one taken off goes to the bag slot that the new one leaves, as the client moves them.
    if (replaced) {
        replaced->Storage = StorageCode::Bag;
        // This must run before item->Slot is overwritten below. When a ring from bag slot 7
        // replaces the one in slot 1, the old ring goes to 7 and the new one to 1.
        replaced->Slot = item->Slot;
    }
    item->Storage = StorageCode::Embellishment;
    item->Slot = slot;
    _context.Accounts.Changed(*client.Login);
    _context.Log.Info("item", "{0} put on {1}.{2} in embellishment slot {3}", character.Name, item->Table, item->Index,
                      slot);
    answer(Done);
}

}  // namespace zq
