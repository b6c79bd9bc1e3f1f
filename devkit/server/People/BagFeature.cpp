/*
 * Handles two zone requests on the items in a character's bag: merging one stack into another, and
 * opening a bag item as one more page. Each handler tests the whole request before it changes
 * anything, then alters the character record, marks the account as changed and tells the client
 * what differs. A request from outside the world, or from a dead character, throws instead of
 * being answered.
 */
#include "server/People/BagFeature.h"

#include <tuple>

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/StorageRecords.h"

namespace zq {
namespace {}  // namespace

BagFeature::BagFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    context.ZoneRouter.Take(Op::add_bag_request_clzo, [this](Peer& peer, ByteView body) { OnAddBag(peer, body); });
    context.ZoneRouter.Take(Op::res_division_request_clzo,
                            [this](Peer& peer, ByteView body) { OnMerge(peer, body, false); });
    context.ZoneRouter.Take(Op::potionsocket_division_request_clzo,
                            [this](Peer& peer, ByteView body) { OnMerge(peer, body, true); });
}

// Ordinary stacks and potions arrive under separate ops but share this handler; potion says which
// op it was, and so which record to read. A refused merge is reported as a violation and the
// client gets no reply.
void BagFeature::OnMerge(Peer& peer, ByteView body, bool potion) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a merge outside the world");
    // The potions' division is laid out as the stacks'.
    const auto parts = [](const auto& request) {
        return std::tuple{request.wStartSerial, request.wTarSerial, request.byMoveAmount};
    };
    const auto [fromSerial, toSerial, amount] = potion ? parts(ZqWire::Read<_potionsocket_division_request_clzo>(body))
                                                       : parts(ZqWire::Read<_res_division_request_clzo>(body));
    StoredItem* from = _items.Find(client, StorageCode::Bag, fromSerial);
    StoredItem* to = _items.Find(client, StorageCode::Bag, toSerial);
    // Both stacks must be found before the later tests read through the pointers. A stack never
    // merges into itself, and potions pass only through the potion op. Moving 30 onto a stack of
    // 50 needs a StackCap of at least 80.
    const bool fits = from && to && from != to && from->Table == to->Table && from->Index == to->Index &&
                      (from->Table == PotionTable) == potion && amount > 0 && amount <= from->Dur &&
                      to->Dur + amount <= static_cast<uint32_t>(_context.Options.StackCap);
    if (!fits) {
        _context.Violations.Report(peer, Format("merge of {0} into {1} refused", fromSerial, toSerial));
        return;
    }
    from->Dur -= amount;
    to->Dur += amount;
    ++Merges;
    _context.Accounts.Changed(*client.Login);
    // The client learns the new amounts as it learns any other, and that the emptied stack is gone.
    peer.Send(_adjust_amount_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = toSerial, .dwNewDur = to->Dur});
    if (from->Dur == 0) {
        // The erase ends the life of what from points to and may move other items, so the new
        // amount of to is sent before it.
        std::erase_if(client.Character->Items, [&](const StoredItem& held) { return &held == from; });
        peer.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = fromSerial});
    } else {
        peer.Send(_adjust_amount_inform_zocl{
            .byStorageCode = StorageCode::Bag, .wSerial = fromSerial, .dwNewDur = from->Dur});
    }
}

void BagFeature::OnAddBag(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a bag opened outside the world");
    const uint16_t serial = ZqWire::Read<_add_bag_request_clzo>(body).wBagItemSerial;
    CharacterRecord& character = *client.Character;
    const StoredItem* bag = _items.Find(client, StorageCode::Bag, serial);
    // The null test comes first because the next one reads the item. With BagNum at 4 the bag
    // opens as the fifth; at 5 the answer is Full and the item is kept.
    const Error error = !bag ? NoItem : bag->Table != BagTable ? NotABag : character.BagNum >= MaxBags ? Full : Ok;
    if (error == Ok) {
        std::erase_if(character.Items, [&](const StoredItem& held) { return &held == bag; });
        ++character.BagNum;
        _context.Accounts.Changed(*client.Login);
        // The client takes the bag item away only when it is told to.
        peer.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial});
    }
    peer.Send(_add_bag_result_zocl{.byErrCode = error});
}

}  // namespace zq
