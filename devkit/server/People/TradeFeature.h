#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>

#include "server/People/ItemFeature.h"

namespace zq {

/// Trade between two players: the question and its answer, offers of items and money, the locks, and the final
/// confirmations, each of which must carry the answer to the trade's key. Then items and money change hands.
class TradeFeature {
public:
    static constexpr size_t Slots = 15;
    static constexpr uint16_t NoStartSerial = 0xFFFF;
    enum Error : uint8_t { Ok = 0, Refused = 1, WrongKey = 2 };

    TradeFeature(ServerContext& context, ItemFeature& items);

    /// The asker offers a trade to the player of that zone index; false when either is busy or not there.
    bool Ask(ZoneClient& asker, uint16_t index);

    int Completed = 0;

private:
    struct Offer {
        uint16_t Serial = 0;
        uint8_t Amount = 0;
    };
    struct Side {
        uint32_t Avatar = 0;
        std::array<std::optional<Offer>, Slots> Offers;
        uint32_t Rizazi = 0;
        uint32_t Gold = 0;
        bool Locked = false;
        bool Confirmed = false;
    };
    struct Trade {
        std::array<Side, 2> Sides;
        CodeKey Key{};
    };

    void OnAsk(Peer& peer, ByteView body);
    void OnAnswer(Peer& peer, ByteView body);
    void OnAdd(Peer& peer, ByteView body);
    void OnDel(Peer& peer, ByteView body);
    void OnBet(Peer& peer, ByteView body);
    void OnLock(Peer& peer);
    void OnOk(Peer& peer, ByteView body);
    void OnCancel(Peer& peer);
    void Finish(Trade& trade);
    void End(uint32_t avatar, const Bytes& toPartner);
    /// The trade of a player in the world, and which side of it the player is.
    std::pair<Trade*, size_t> TradeOf(uint32_t avatar);
    ZoneClient* Partner(Trade& trade, size_t side);
    ZoneClient& InWorld(Peer& peer);
    uint8_t EmptySlots(const ZoneClient& client) const;

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    std::vector<std::unique_ptr<Trade>> _trades;
    /// Who has asked whom: by the asked avatar, the asker.
    std::map<uint32_t, uint32_t> _asked;
};

}  // namespace zq
