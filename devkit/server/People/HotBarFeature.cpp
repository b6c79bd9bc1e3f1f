#include "server/People/HotBarFeature.h"

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

constexpr size_t LinkChangeSize = 4;
constexpr size_t ItemSlotSize = 6;
constexpr uint8_t EmptyCode = 0xFF;

}  // namespace

HotBarFeature::HotBarFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::alter_link_slot_request_clzo, [this](Peer& peer, ByteView body) { OnLinks(peer, body); });
    router.Take(Op::alter_item_slot_request_clzo, [this](Peer& peer, ByteView body) { OnItemSlots(peer, body); });
}

Bytes HotBarFeature::Board(const CharacterRecord& character) {
    ByteWriter out;
    for (size_t slot = 0; slot < Links; ++slot)
        out.U16(slot < character.Links.size() ? character.Links[slot] : EmptyLink);
    out.U8(character.LinkLock);
    out.Fill(BoardSize - out.Size());
    return out.Take();
}

void HotBarFeature::OnLinks(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.Character || client.Stage < ClientStage::MapLoading)
        throw std::runtime_error("hot bar before the world");
    ByteReader in(body);
    const uint8_t lock = in.U8();
    const uint8_t count = in.U8();
    if (body.size() != 2 + count * LinkChangeSize) throw std::runtime_error("a hot bar list of the wrong length");
    CharacterRecord& character = *client.Character;
    character.Links.resize(Links, EmptyLink);
    character.LinkLock = lock;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t slot = in.U8();
        const uint8_t code = in.U8();
        const uint16_t index = in.U16();
        if (slot >= Links) throw std::runtime_error("a hot bar slot beyond the bar");
        // The client packs a link into a four-bit code and a twelve-bit index.
        character.Links[slot] = code == EmptyCode ? EmptyLink : static_cast<uint16_t>(code << 12 | (index & 0xFFF));
    }
    _context.Accounts.Changed(*client.Login);
}

void HotBarFeature::OnItemSlots(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("item places outside the world");
    ByteReader in(body);
    const uint8_t count = in.U8();
    if (body.size() != 1 + count * ItemSlotSize) throw std::runtime_error("an item place list of the wrong length");
    CharacterRecord& character = *client.Character;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t storage = in.U8();
        const auto serial = static_cast<uint16_t>(in.U32());
        const uint8_t slot = in.U8();
        const auto item = std::ranges::find_if(
            character.Items, [&](const StoredItem& held) { return held.Storage == storage && held.Serial == serial; });
        // A client reports its places a little after the moves, so a report can cross the use, sale or throw that
        // took an item away: an item that this session gave and that is gone since has no place to keep.
        if (storage == StorageCode::Bag && item == character.Items.end() && serial < client.NextSerial) continue;
        if (storage != StorageCode::Bag || item == character.Items.end() || slot >= character.BagNum * BagSlots) {
            _context.Violations.Report(peer, Format("item {0} placed in bag slot {1}", serial, slot));
            continue;
        }
        item->Slot = slot;
    }
    _context.Accounts.Changed(*client.Login);
}

}  // namespace zq
