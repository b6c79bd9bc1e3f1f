/*
 * Handles the requests that rearrange an open trunk: setting an item's slot, and moving part of
 * one stack onto another. Both handlers get the trunk from `TrunkFeature::OpenedBy`, find items by
 * serial with `InTrunk`, and report the account as changed after altering it. A bad slot request
 * throws, while a division that cannot be done is answered with an error code.
 */
#include "server/People/TrunkSortFeature.h"

#include <tuple>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/TrunkRecords.h"
#include "Protocol/Records/TrunkRequests.h"

namespace zq {
namespace {

// Gives null for an unknown serial. The pointer leads into `trunk.Items`, so it holds only until
// an item is added or removed.
StoredItem* InTrunk(TrunkRecord& trunk, uint16_t serial) {
    const auto found = std::ranges::find(trunk.Items, serial, &StoredItem::Serial);
    return found == trunk.Items.end() ? nullptr : &*found;
}

}  // namespace

TrunkSortFeature::TrunkSortFeature(ServerContext& context, TrunkFeature& trunk) : _context(context), _trunk(trunk) {
    Router& router = context.ZoneRouter;
    router.Take(Op::trunk_alter_item_slot_request_clzo, [this](Peer& peer, ByteView body) { OnAlterSlot(peer, body); });
    router.Take(Op::trunk_res_division_request_clzo,
                [this](Peer& peer, ByteView body) { OnDivision(peer, body, false); });
    router.Take(Op::trunk_potionsocket_division_request_clzo,
                [this](Peer& peer, ByteView body) { OnDivision(peer, body, true); });
}

void TrunkSortFeature::OnAlterSlot(Peer& peer, ByteView body) {
    TrunkRecord& trunk = _trunk.OpenedBy(peer);
    const auto request = ZqWire::Read<_trunk_alter_item_slot_request_clzo>(body);
    const uint32_t serial = request.dwItemSerial;
    const uint8_t slot = request.byClientSlotIndex;
    // The request's serial is wider than a stored one. Without the range check 65537 would be cut
    // to 1 and move the item with serial 1.
    StoredItem* item = serial <= UINT16_MAX ? InTrunk(trunk, static_cast<uint16_t>(serial)) : nullptr;
    // Two items trade places with two such requests, so a slot may hold both for a moment; nothing is answered.
    if (!item || slot >= trunk.Pages * TrunkFeature::SlotsPerPage)
        throw std::runtime_error(Format("no trunk item {0} for slot {1}", serial, slot));
    item->Slot = slot;
    _context.Accounts.Changed(*_context.Clients->Get(peer).Login);
}

void TrunkSortFeature::OnDivision(Peer& peer, ByteView body, bool potion) {
    TrunkRecord& trunk = _trunk.OpenedBy(peer);
    // The potions' division is laid out as the stacks'.
    const auto parts = [](const auto& request) {
        // The two requests are different types, so both are reduced to the same tuple, which lets
        // one conditional expression choose between them.
        return std::tuple{request.wStartSerial, request.wTarSerial, request.wMoveAmount};
    };
    const auto [fromSerial, toSerial, amount] =
        potion ? parts(ZqWire::Read<_trunk_potionsocket_division_request_clzo>(body))
               : parts(ZqWire::Read<_trunk_res_division_request_clzo>(body));
    StoredItem* from = InTrunk(trunk, fromSerial);
    StoredItem* to = InTrunk(trunk, toSerial);
    Error error = Ok;
    // Both serials must name items, and different ones: a stack cannot be divided onto itself.
    if (!from || !to || from == to)
        error = NoItem;
    else if (from->Table != to->Table || from->Index != to->Index || amount == 0 || amount > from->Dur ||
             to->Dur + amount > static_cast<uint32_t>(_context.Options.StackCap))
        error = Unfit;
    trunk_res_division_result result{.byErrCode = error, .wStartSerial = fromSerial, .wTargetSerial = toSerial};
    if (error == Ok) {
        // The checks above keep this from going below zero. Moving 30 from a stack of 30 onto one
        // of 50 leaves 0 and 80, provided the cap allows 80.
        from->Dur -= amount;
        to->Dur += amount;
        result.wStartAmount = static_cast<uint16_t>(from->Dur);
        result.wTargetAmount = static_cast<uint16_t>(to->Dur);
        // An emptied stack leaves the trunk. This comes after both amounts are copied into the
        // result, because erasing shifts the list and `from` and `to` may then point at other
        // items.
        if (from->Dur == 0) std::erase_if(trunk.Items, [&](const StoredItem& item) { return &item == from; });
        _context.Accounts.Changed(*_context.Clients->Get(peer).Login);
    }
    // The work is the same for both kinds of request, but each has its own answer record, so the
    // potion answer is copied field by field from the common one.
    if (!potion) return peer.Send(result);
    peer.Send(trunk_potionsocket_division_result{.sErrorCode = static_cast<int8_t>(result.byErrCode),
                                                 .wStartSerial = result.wStartSerial,
                                                 .wStartAmount = result.wStartAmount,
                                                 .wTargetSerial = result.wTargetSerial,
                                                 .wTargetAmount = result.wTargetAmount});
}

}  // namespace zq
