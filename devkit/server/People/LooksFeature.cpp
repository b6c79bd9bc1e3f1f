#include "server/People/LooksFeature.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/SocialRecords.h"

namespace zq {
namespace {

const StoredItem* WornIn(const CharacterRecord& character, uint8_t part) {
    for (const StoredItem& item : character.Items) {
        if (item.Storage == StorageCode::Worn && item.Slot == part) return &item;
    }
    return nullptr;
}

/// The base shape's four-bit field of the look that a body part shows with nothing worn there; the helmet's is the
/// hair style, and the face's lies above the five parts'.
uint16_t LookCode(const CharacterRecord& character, uint8_t field) {
    return static_cast<uint16_t>(character.RaceSex << 4 | (character.BaseShape >> (4 * field) & 0xF));
}

/// A part as others see it: the piece worn there, or else the character's own look of that part of the body, which
/// the other clients cannot know from anything else; the held items and the cloak show nothing.
_other_shape___part PieceOf(const CharacterRecord& character, uint8_t part) {
    if (const StoredItem* item = WornIn(character, part))
        return {.wItemIndex = item->Index, .byLevel = static_cast<uint8_t>(item->Upt & 0xFF)};
    return {.wItemIndex = part < LooksFeature::BodyParts ? LookCode(character, part) : LooksFeature::NoPiece,
            .byLevel = 0};
}

}  // namespace

LooksFeature::LooksFeature(ServerContext& context, WorldPresence& world) : _clients(*context.Clients), _world(world) {
    context.ZoneRouter.Take(Op::other_shape_request_clzo, [this](Peer& peer, ByteView body) { OnRequest(peer, body); });
}

Bytes LooksFeature::WholeLooks(const ZoneClient& player) const {
    const CharacterRecord& character = *player.Character;
    // The face and the hair go as the codes of their tables, as the part codes do: the race's sixteen, then the
    // style of the base shape.
    _other_shape_all_zocl looks{.wIndex = player.Index,
                                .dwSerial = player.AvatarSerial,
                                .wEquipVer = player.EquipVersion,
                                .byRaceSex = character.RaceSex,
                                .byFace = static_cast<uint8_t>(LookCode(character, FaceField)),
                                .byHair = static_cast<uint8_t>(LookCode(character, HairField))};
    for (uint8_t part = 0; part < Parts; ++part)
        looks.ModelPerPart[part] = PieceOf(character, part);
    if (const auto [grade, guild] = GuildOf ? GuildOf(player) : std::pair<uint8_t, uint32_t>{0, 0}; guild != 0) {
        looks.byGuildGrade = grade;
        looks.dwGuildSerial = guild;
    }
    std::ranges::copy(ZqText::Cp1251(character.Name, ZqText::NameField), looks.wszName.begin());
    // A player out of a battle unit gets the short form, without the unit's parts.
    return ZqWire::BuildThrough(looks, &_other_shape_all_zocl::byUnitFrame);
}

void LooksFeature::PartChanged(ZoneClient& client, uint8_t part) {
    // The appear messages carry the version, and one of 0xFFFF would tell the others that the looks are unknown.
    if (++client.EquipVersion == 0xFFFF) client.EquipVersion = 0;
    _world.ToWatchers(client,
                      ZqWire::Build(other_shape_change{.wIndex = client.Index,
                                                       .dwSerial = client.AvatarSerial,
                                                       .wEquipVer = client.EquipVersion,
                                                       .byPartIndex = part,
                                                       .Part = PieceOf(*client.Character, part)}),
                      false);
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
        peer.Send(other_shape_failure{.wIndex = index, .byErrCode = 1});
        return;
    }
    peer.Send(WholeLooks(*seen));
}

}  // namespace zq
