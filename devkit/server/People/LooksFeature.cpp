#include "server/People/LooksFeature.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BagRequests.h"

namespace zq {
namespace {

constexpr size_t GradeAndGuild = 5;
constexpr size_t ShortTail = 4;

const StoredItem* WornIn(const CharacterRecord& character, uint8_t part) {
    for (const StoredItem& item : character.Items) {
        if (item.Storage == StorageCode::Worn && item.Slot == part) return &item;
    }
    return nullptr;
}

void WritePiece(ByteWriter& out, const StoredItem* item) {
    out.U16(item ? item->Index : LooksFeature::NoPiece).U8(item ? static_cast<uint8_t>(item->Upt & 0xFF) : 0);
}

void WriteHead(ByteWriter& out, const ZoneClient& player) {
    out.U16(player.Index).U32(player.AvatarSerial).U16(player.EquipVersion);
}

}  // namespace

LooksFeature::LooksFeature(ServerContext& context, WorldPresence& world) : _clients(*context.Clients), _world(world) {
    context.ZoneRouter.Take(Op::other_shape_request_clzo, [this](Peer& peer, ByteView body) { OnRequest(peer, body); });
}

Bytes LooksFeature::WholeLooks(const ZoneClient& player) const {
    const CharacterRecord& character = *player.Character;
    ByteWriter out;
    WriteHead(out, player);
    // The base shape holds the face in its low byte and the hair in the next.
    out.U8(character.RaceSex).U8(character.BaseShape & 0xFF).U8(character.BaseShape >> 8 & 0xFF);
    for (uint8_t part = 0; part < Parts; ++part)
        WritePiece(out, WornIn(character, part));
    if (const auto [grade, guild] = GuildOf ? GuildOf(player) : std::pair<uint8_t, uint32_t>{0, 0}; guild != 0) {
        out.U8(grade).U32(guild);
    } else {
        out.Fill(GradeAndGuild);
    }
    out.FixedText(AsText(ZqText::Cp1251(character.Name, ZqText::NameField)), ZqText::NameField);
    out.Fill(ShortTail);
    return ZqWire::Build(Op::other_shape_all_zocl, out.View());
}

void LooksFeature::PartChanged(ZoneClient& client, uint8_t part) {
    ++client.EquipVersion;
    ByteWriter out;
    WriteHead(out, client);
    out.U8(part);
    WritePiece(out, WornIn(*client.Character, part));
    _world.ToWatchers(client, ZqWire::Build(Op::other_shape_change, out.View()), false);
}

void LooksFeature::OnRequest(Peer& peer, ByteView body) {
    ZoneClient& asking = _clients.Get(peer);
    // A request sent just before a map move arrives while the client loads the new map: it has nobody in sight.
    const bool moving = asking.Stage == ClientStage::MapLoading;
    if (!asking.InWorld() && !moving) throw std::runtime_error("a looks request outside the world");
    const uint16_t index = ZqWire::Read<_other_shape_request_clzo>(body).wIndex;
    ZoneClient* seen = nullptr;
    _clients.ForEach([&](ZoneClient& client) {
        if (!moving && client.InWorld() && client.Index == index && _world.InRange(asking, client)) seen = &client;
    });
    if (!seen) {
        ByteWriter out;
        out.U16(index).U8(1);
        peer.Send(Op::other_shape_failure, out.View());
        return;
    }
    peer.Send(WholeLooks(*seen));
}

}  // namespace zq
