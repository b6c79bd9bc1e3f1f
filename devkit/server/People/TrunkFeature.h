#pragma once

#include <set>

#include "server/People/ItemFeature.h"

namespace zq {

/// The account's trunk: made with a password, opened with it, its password changed, its pages bought, and items and
/// money moved, swapped and merged between it and the bag.
/// The serials of its items are given when it is opened, after the bag's, so that they never meet a bag serial.
class TrunkFeature {
public:
    static constexpr int SlotsPerPage = 20;
    static constexpr int MaxPages = 5;
    /// The trunk's page counts (90,7): those without premium, those that take items and those shown.
    static constexpr uint8_t PagesVersion = 1;
    static constexpr uint32_t PagePrice = 10'000;
    enum Error : uint8_t { Ok = 0, Refused = 1, WrongPassword = 2, NoTrunk = 3, Exists = 4, NoMoney = 5, Full = 6 };

    explicit TrunkFeature(ServerContext& context);

    /// The trunk of a client in the world that has opened it; throws `std::runtime_error` otherwise.
    TrunkRecord& OpenedBy(Peer& peer) { return Opened(InWorld(peer)); }

private:
    void SendPages(ZoneClient& client);
    void OnCreate(Peer& peer, ByteView body);
    void OnOpen(Peer& peer, ByteView body);
    void OnMove(Peer& peer, ByteView body);
    void OnMoney(Peer& peer, ByteView body);
    void OnSwap(Peer& peer, ByteView body);
    void OnMerge(Peer& peer, ByteView body);
    void OnExtend(Peer& peer);
    void OnChangePassword(Peer& peer, ByteView body);
    /// The two sides of an exchange between the bag and the trunk, or nullptr for another pair of storages.
    struct Sides {
        std::vector<StoredItem>* From = nullptr;
        std::vector<StoredItem>* To = nullptr;
        bool Deposit = false;
    };
    Sides SidesOf(ZoneClient& client, TrunkRecord& trunk, uint8_t from, uint8_t to);
    /// What a move, swap or merge starts with: the client, its open trunk, and the two storages that the body
    /// names first (read from `in`) with their sides.
    struct Exchange {
        ZoneClient& Client;
        TrunkRecord& Trunk;
        uint8_t From;
        uint8_t To;
        Sides Way;
    };
    Exchange ExchangeOf(Peer& peer, uint8_t from, uint8_t to);
    void AnswerIo(ZoneClient& client, bool deposit, Error error);
    ZoneClient& InWorld(Peer& peer);
    /// The trunk of a client that has opened it.
    TrunkRecord& Opened(ZoneClient& client);
    static bool SlotFree(const std::vector<StoredItem>& items, uint8_t storage, int slot);

    ServerContext& _context;
    ZoneClients& _clients;
    std::set<uint32_t> _open;  // by connection
};

}  // namespace zq
