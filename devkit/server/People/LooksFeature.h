#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "server/World/WorldPresence.h"

namespace zq {

/// How players look to each other: the whole looks on request, and each piece that someone puts on or takes off.
class LooksFeature {
public:
    static constexpr uint16_t NoPiece = 0xFFFF;
    static constexpr size_t Parts = 8;
    /// The parts of the body, upper to helmet, that show the character's own looks while nothing is worn there.
    static constexpr uint8_t BodyParts = 5;
    /// The base shape's four-bit fields of the hair style and of the face.
    static constexpr uint8_t HairField = 4, FaceField = 5;

    LooksFeature(ServerContext& context, WorldPresence& world);

    /// Tells those who see the player of the piece now worn, or of none, in one part.
    void PartChanged(ZoneClient& client, uint8_t part);
    Bytes WholeLooks(const ZoneClient& player) const;

    /// The grade and serial of the guild that the player's looks show, (0, 0) for none.
    std::function<std::pair<uint8_t, uint32_t>(const ZoneClient&)> GuildOf;

private:
    void OnRequest(Peer& peer, ByteView body);

    ZoneClients& _clients;
    WorldPresence& _world;
};

}  // namespace zq
