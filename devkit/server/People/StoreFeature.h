#pragma once

#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "server/People/ItemFeature.h"

namespace zq {

/// The merchants: buying a store's goods for money, into free bag slots, and selling bag items back at half their
/// price. Goods and prices come from the game's store and item tables.
class StoreFeature {
public:
    static constexpr float Reach = 150;
    enum Error : uint8_t { Ok = 0, NoGood = 1, NoMoney = 2, NoRoom = 3, TooFar = 4, NotSellable = 5 };

    /// A store's good: the item's definition and its table in the server's numbering; no definition for none.
    struct Good {
        const ItemDef* Def = nullptr;
        ServerItemTable Table{};
    };

    explicit StoreFeature(ServerContext& context);

    /// Good number i of a store is the i-th pair of client item table and item key in its list.
    static Good GoodOf(const StoreEntry& store, uint32_t number);

    int Purchases = 0;
    int Sales = 0;
    int Talks = 0;
    int ShopOpens = 0;

private:
    void OnTalk(Peer& peer, ByteView body);
    void OnShopOpen(Peer& peer, ByteView body);
    void OnBuy(Peer& peer, ByteView body);
    void OnSell(Peer& peer, ByteView body);
    /// Whether the player stands by a merchant of this store on the current map.
    bool NearStore(const ZoneClient& client, int store) const;
    void RefuseBuy(ZoneClient& client, Error error);

    ServerContext& _context;
    ZoneClients& _clients;
};

}  // namespace zq
