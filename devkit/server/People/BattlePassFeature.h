#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Base/Bytes.h"
#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

class CreditsFeature;
class ItemFeature;

/// The stand-in's battle pass: a running season and the previous one, whose rewards may still be taken, thirty levels
/// of a free and a premium reward, three bonus chests past the last level, and the season pass sold for credits,
/// which opens the premium rewards of every level reached. Each character's points and takes live for as long as the
/// server runs. The state goes to the client unasked on entering the world; a query whose table hash differs gets the
/// reward tables in parts; claims are answered with the state and an event; the console adds points.
class BattlePassFeature {
public:
    static constexpr uint8_t Levels = 30, OverflowMax = 3, ClaimMinLevel = 1;
    static constexpr uint16_t PointsPerLevel = 100, OverflowPoints = 500;
    /// What each monster felled adds to the season's points: a pass level every ten kills.
    static constexpr uint32_t PointsPerKill = 10;
    static constexpr uint32_t TicketPrice = 500;
    static constexpr uint32_t CurrentId = 7, PreviousId = 6;
    /// The points that a new character holds in each season, so that both have something to take.
    static constexpr uint32_t StartPoints = 250, PreviousPoints = 3600;

    struct Reward {
        uint16_t Level = 0;
        uint8_t Branch = 0, Kind = 0, Table = 255;
        uint16_t Index = 0;
        uint32_t Amount = 0;
    };

    /// One character's share of a season.
    struct Track {
        uint32_t Points = 0;
        uint8_t ChestsClaimed = 0;
        std::array<uint8_t, 16> PremiumAt{};
        std::array<uint8_t, 32> Claimed{};
    };

    struct Holder {
        Track Current, Previous;
        bool PremiumOpen = false;
        bool Enabled = true;
    };

    BattlePassFeature(ServerContext& context, ZoneClients& clients, ItemFeature& items, CreditsFeature& credits);

    Holder& HolderOf(const ZoneClient& client);
    /// Adds points to the running season and tells the client, with the level reached when it went up.
    void AddPoints(ZoneClient& client, uint32_t points);
    void SetEnabled(ZoneClient& client, bool on);

    Bytes State(const Holder& holder, uint8_t event, uint8_t result, uint8_t branch, uint16_t level) const;
    static const std::vector<Reward>& Table(uint32_t season);
    static uint32_t Hash(uint32_t season);
    /// The table of a season in parts of at most forty rewards.
    static std::vector<Bytes> TableParts(uint32_t season);

    int32_t Claims = 0, TicketsSold = 0, TablesSent = 0;

private:
    void Send(ZoneClient& client, uint8_t event, uint8_t result, uint8_t branch, uint16_t level);
    void OnQuery(Peer& peer, ByteView body);
    void OnClaim(Peer& peer, ByteView body);
    /// Takes one cell or chest; the result code as the client reads it.
    uint8_t Take(ZoneClient& client, Holder& holder, Track& track, uint32_t season, uint8_t branch, int level);
    uint8_t Give(ZoneClient& client, const std::vector<const Reward*>& rewards);
    uint8_t TakeAll(ZoneClient& client, Holder& holder);

    ZoneClients& _clients;
    ItemFeature& _items;
    CreditsFeature& _credits;
    std::map<uint32_t, Holder> _holders;  ///< By character record.
};

}  // namespace zq
