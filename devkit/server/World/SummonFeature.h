#pragma once

#include <unordered_map>

#include "server/Core/ServerContext.h"
#include "server/People/ItemFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/EntryFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The animus companions of summoners: the animus stones that a player sets in the animus storage, their list in
/// the special download, the recall and return of one of them with its appearance and removal, which everyone who
/// sees the summoner is told of, and its commands. Only a Rivo character summons, one animus at a time, with the
/// points that the server keeps for its stone. Animus objects last while their summoner stays on the map; the
/// stones are kept with the character. Sent at a monster, an animus runs to it and fights it, the monster striking
/// back, and grows in experience and level with each kill; it falls when its points run out.
class SummonFeature {
public:
    /// An animus keeps within this of its summoner, and is mentioned to those who see him this often, so that a
    /// client that comes into view learns of it and none forgets it for silence.
    static constexpr float Leash = 30;
    static constexpr int64_t MentionEveryMs = 5'000;
    static constexpr uint8_t StoneTable = 24;
    static constexpr size_t MostStones = 4;
    /// The refusals, as the client words them.
    static constexpr uint8_t NoStone = 1, NotSummoner = 2, AlreadyOut = 4, NoneOut = 7, WhileDead = 8;
    static constexpr uint8_t StorageFull = 23, NotAStone = 1, NoTarget = 2;
    /// How near an animus stands to its foe to strike it, and how often it strikes.
    static constexpr float StrikeReach = 25;
    static constexpr int64_t StrikeEveryMs = 1500;
    /// The return type of an animus that fell in a fight.
    static constexpr uint8_t ReturnFallen = 1;
    /// The return type of a map change, after which the client summons again.
    static constexpr uint8_t ReturnForMapChange = 3;

    SummonFeature(ServerContext& context, WorldPresence& world, EntryFeature& entry, ItemFeature& items,
                  MonsterHerds& monsters);

    /// The special download's animus list; numbers the stones as the client counts items.
    Bytes Download(ZoneClient& client) const;
    /// The animus that a player has out, 0 for none.
    uint32_t OutOf(const ZoneClient& client) const;

    int Summoned = 0;
    int Returned = 0;
    int Commands = 0;
    int Follows = 0;
    int Mentions = 0;
    int Strikes = 0;
    int Kills = 0;
    int LevelUps = 0;

private:
    struct Out {
        uint32_t Object = 0;
        uint16_t Stone = 0;
        uint8_t Mode = 1;
        uint16_t Kind = 0;
        uint8_t Level = 1;
        Point3 At{};
        /// The monster that it was sent at, 0 for none, and when it and its foe next strike.
        uint32_t Foe = 0;
        int64_t NextStrikeMs = 0;
        int64_t FoeStrikeMs = 0;
    };

    void Tick(int64_t nowMs);
    static Point3 Beside(const Point3& master);
    /// Moves the animus to `to`, as those who see its summoner are told.
    void Walk(ZoneClient& master, Out& out, const Point3& to);
    /// One round of the fight with its foe; false when the animus fell and is gone.
    bool Fight(ZoneClient& master, Out& out, int64_t nowMs);
    /// The stone's experience grows by a kill, with a level-up for those who see it.
    void Learn(ZoneClient& master, Out& out, StoredItem& stone, uint32_t exp);

    void OnRecall(Peer& peer, ByteView body);
    void OnReturn(Peer& peer);
    void OnMode(Peer& peer, ByteView body);
    void OnTarget(Peer& peer, ByteView body);
    void OnStone(Peer& peer, ByteView body);
    void Dismiss(ZoneClient& client, uint8_t type);
    ZoneClient& InWorld(Peer& peer) const;

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    ItemFeature& _items;
    MonsterHerds& _monsters;
    std::unordered_map<uint32_t, Out> _out;  ///< by the summoner's avatar serial
    uint32_t _nextObject = 1;
    int64_t _lastMentionMs = 0;
};

}  // namespace zq
