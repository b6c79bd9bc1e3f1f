/*
 * Stores two layouts that the client arranges itself, the links on its hot bar and the bag slot of
 * each item, in the character record. Requests arrive through the zone router, are checked against
 * the peer's stage, are written entry by entry into the record, and end with a change notice to
 * the accounts. Board goes the other way and turns the stored links into the download body. A bad
 * link slot throws, while a bad item place is reported or skipped and the rest of the list still
 * runs.
 */
#include "server/People/HotBarFeature.h"

#include <span>

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq {
namespace {

constexpr uint8_t EmptyCode = 0xFF;

}  // namespace

// Both handlers capture this, so the object must live for as long as the router can still call
// them.
HotBarFeature::HotBarFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::alter_link_slot_request_clzo, [this](Peer& peer, ByteView body) { OnLinks(peer, body); });
    router.Take(Op::alter_item_slot_request_clzo, [this](Peer& peer, ByteView body) { OnItemSlots(peer, body); });
}

// The record may hold fewer links than the bar has slots, for instance none before the first
// change. Missing slots are sent as EmptyLink, not as 0, which would read as a link with code 0
// and index 0.
Bytes HotBarFeature::Board(const CharacterRecord& character) {
    _linkboard_download_result_zocl board{.byLinkLock = character.LinkLock};
    for (size_t slot = 0; slot < Links; ++slot)
        board.wLinkBoard[slot] = slot < character.Links.size() ? character.Links[slot] : EmptyLink;
    const auto bytes = EncodeRecord(board);
    return Bytes(bytes.begin(), bytes.end());
}

void HotBarFeature::OnLinks(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.Character || client.Stage < ClientStage::MapLoading)
        throw std::runtime_error("hot bar before the world");
    const auto request = ZqWire::Read<_alter_link_slot_request_clzo>(body);
    const uint8_t lock = request.byLock;
    CharacterRecord& character = *client.Character;
    // The resize makes each slot below Links addressable before the loop writes to it, and the
    // slots it adds start out empty.
    character.Links.resize(Links, EmptyLink);
    character.LinkLock = lock;
    for (const auto& change : std::span(request.list).first(request.byNum)) {
        const uint8_t slot = change.bySlotIndex;
        const uint8_t code = change.byLinkCode;
        const uint16_t index = change.wLinkIndex;
        // Slots run from 0 to 49, so 50 is the first one refused.
        if (slot >= Links) throw std::runtime_error("a hot bar slot beyond the bar");
        // The client packs a link into a four-bit code and a twelve-bit index.
        character.Links[slot] = code == EmptyCode ? EmptyLink : static_cast<uint16_t>(code << 12 | (index & 0xFFF));
    }
    _context.Accounts.Changed(*client.Login);
}

void HotBarFeature::OnItemSlots(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("item places outside the world");
    const auto request = ZqWire::Read<_alter_item_slot_request_clzo>(body);
    CharacterRecord& character = *client.Character;
    for (const auto& place : std::span(request.list).first(request.byNum)) {
        const uint8_t storage = place.byStorageCode;
        const auto serial = static_cast<uint16_t>(place.dwItemSerial);
        const uint8_t slot = place.byClientSlotIndex;
        const auto item = std::ranges::find_if(
            character.Items, [&](const StoredItem& held) { return held.Storage == storage && held.Serial == serial; });
        // A client reports its places a little after the moves, so a report can cross the use, sale or throw that
        // took an item away: an item that this session gave and that is gone since has no place to keep.
        if (storage == StorageCode::Bag && item == character.Items.end() && serial < client.NextSerial) continue;
        // What gets here is another storage than the bag, a serial this session has not reached
        // yet, or a slot past the bags the character owns. The entry is reported and left out, and
        // the loop goes on.
        if (storage != StorageCode::Bag || item == character.Items.end() || slot >= character.BagNum * BagSlots) {
            _context.Violations.Report(peer, Format("item {0} placed in bag slot {1}", serial, slot));
            continue;
        }
        item->Slot = slot;
    }
    _context.Accounts.Changed(*client.Login);
}

}  // namespace zq
