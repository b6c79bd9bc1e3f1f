#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "server/People/ItemFeature.h"
#include "server/Zone/EntryFeature.h"

namespace zq {

struct ClassDef;

/// Class change at the class NPC: at most two promotions, each to a class that the current one leads to, with the
/// choice of one reward item where the class offers some, and the reset to the first class. The earlier classes of
/// each character are kept in their own table and ride in the base download.
class ClassChangeFeature {
public:
    static constexpr uint16_t NoClass = 0xFFFF;
    static constexpr uint8_t NoReward = 255, RewardReason = 1;
    static constexpr int MostPromotions = 2;
    enum Answer : uint8_t { Ok = 0, NotYet = 1, Twice = 3 };
    enum SelectError : uint8_t { Selected = 0, Refused = 1 };
    /// The reset's answers, as the client's texts read them: done, or nothing to reset.
    enum InitAnswer : uint8_t { Reset = 0, NotReset = 1 };

    using History = std::array<uint16_t, 3>;

    ClassChangeFeature(ServerContext& context, ItemFeature& items, EntryFeature& entry);

    const History& Of(const CharacterRecord& character);
    /// Makes the character one of the classes, as an operator does; its earlier classes stay. The client learns it
    /// at the next world entry.
    void Appoint(ZoneClient& client, const ClassDef& chosen);

    int Changes = 0, Resets = 0;

private:
    void OnCanSelect(Peer& peer);
    void OnSelect(Peer& peer, ByteView body);
    void OnInit(Peer& peer);
    /// Puts the character back to its first class and answers the client, who may then be promoted again; false,
    /// with nothing changed, when it was never promoted.
    bool ResetTo(ZoneClient& client);
    void GiveReward(ZoneClient& client, const ClassDef& chosen, uint8_t reward);
    void Keep(const CharacterRecord& character);
    ZoneClient& InWorld(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    std::map<uint32_t, History> _history;  ///< By character record.
};

}  // namespace zq
