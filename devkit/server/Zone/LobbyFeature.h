#pragma once

#include <functional>

#include "Protocol/Records/LobbyRecords.h"
#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The zone's door and lobby: the ticket of the enter-world request, the character list, and creating, deleting
/// and choosing a character.
class LobbyFeature {
public:
    static constexpr uint8_t RefusedCode = _add_char_result_zone::Refused;
    static constexpr uint8_t NameTakenCode = _add_char_result_zone::NameTaken;

    explicit LobbyFeature(ServerContext& context);

    /// A new character at its headquarters, level 1, with a weapon and return items.
    CharacterRecord NewCharacter(const _add_char_request_zone& request, std::string name) const;

private:
    void OnEnterWorld(Peer& peer, ByteView body);
    void OnList(Peer& peer);
    void OnAdd(Peer& peer, ByteView body);
    void OnDelete(Peer& peer, ByteView body);
    void OnSelect(Peer& peer, ByteView body);
    ZoneClient& InLobby(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
};

/// The weapon and the return items that every new character starts with, in the server's item numbering.
struct StarterKit {
    static constexpr uint8_t WeaponTable = 6;
    static constexpr uint16_t WeaponIndex = 0;
    static constexpr uint8_t ReturnTable = TownReturnTable;
    static constexpr uint16_t ReturnIndex = 0;
    static constexpr uint32_t ReturnCount = 3;
};

}  // namespace zq
