#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

#include "Protocol/ProtocolKeys.h"
#include "server/Core/Peer.h"
#include "server/State/Accounts.h"
#include "server/Zone/MovePace.h"

namespace zq {

enum class ClientStage { Admitted, Lobby, Downloading, MapLoading, InWorld };

/// One client on the zone port, from the enter-world request to its end. Owned by `ZoneClients`; the character lies
/// in the account, which the client holds.
struct ZoneClient {
    explicit ZoneClient(Peer& link) : Link(link) {}

    bool InWorld() const { return Stage == ClientStage::InWorld; }

    Peer& Link;
    ClientStage Stage = ClientStage::Admitted;
    /// Held for the client's life, which keeps the account in memory.
    std::shared_ptr<Account> Login;
    CharacterRecord* Character = nullptr;
    uint32_t AvatarSerial = 0;  ///< The character's serial in the world.
    uint16_t Index = 0;         ///< Its object index, which others see.
    uint16_t EquipVersion = 0;  ///< Rises with every change of the worn pieces.

    // Movement: the scrambler's key and the last counters that the client sent.
    uint8_t PlusKey = 0;
    uint32_t MoveCount = 0;
    uint32_t TargetCount = 0;
    Point3 Target{};
    bool Moving = false;
    MovePace Pace;  ///< How far its next reports may take it.
    uint8_t MapInMode = 0;
    /// The avatars that this client has been shown, by avatar serial.
    std::set<uint32_t> Seen;
    /// The monsters that it has been shown, by serial.
    std::set<uint32_t> SeenMonsters;
    bool BaseSent = false;
    bool Dead = false;
    /// When a blow last took HP from the character, on the server's clock; -1 before the first.
    int64_t HurtMs = -1;
    bool Matchless = false;
    bool CombatMode = false;  ///< The weapon is drawn, as the client last said.
    bool Sitting = false;     ///< The console has made the player proof against harm.
    /// The state flags that the console gave the player, which others see; a race leader's rank lies in them.
    uint64_t StateFlags = 0;
    // What the player refuses, as the client's chat block reports last said.
    bool WhispersBlocked = false;
    bool PartyAsksBlocked = false;
    bool TradeAsksBlocked = false;
    uint16_t NextSerial = 0;  ///< The serial that the next item to arrive gets, counted as the client counts.
    /// Names the base download whose numbering the item serials follow; every download numbers them anew, and no two
    /// downloads of the server's run share a value.
    uint32_t SerialEra = 0;

    // The speed check that is out.
    CodeKey Challenge{};
    int64_t ChallengeSentMs = -1;
    int64_t NextChallengeMs = 0;
};

/// The clients of the zone port by connection. The server thread owns it.
class ZoneClients {
public:
    ZoneClient& Add(Peer& link);
    ZoneClient* Find(const Peer& link);
    /// Throws `std::runtime_error` for a connection that has not entered the world server.
    ZoneClient& Get(const Peer& link);
    void Remove(const Peer& link);

    ZoneClient* ByAccount(uint32_t accountSerial);
    ZoneClient* ByAvatar(uint32_t avatarSerial);
    ZoneClient* ByName(std::string_view characterName);
    void ForEach(const std::function<void(ZoneClient&)>& visit);

    uint16_t NextIndex() { return _nextIndex++; }

private:
    std::unordered_map<uint32_t, std::unique_ptr<ZoneClient>> _clients;
    uint16_t _nextIndex = 1;
};

}  // namespace zq
