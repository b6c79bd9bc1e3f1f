#pragma once

#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "server/People/ItemFeature.h"

namespace zq {

/// Whether the player stands within `reach` of an NPC of that store on the current map.
bool NearStoreNpc(const ServerContent& content, const ZoneClient& client, int store, float reach);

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

    /// Good number i of a store is the i-th pair of client item table and item key in its goods list; the numbers
    /// after that list name its limited goods, in the order of their triples. So neither list hides the other.
    static Good GoodOf(const StoreEntry& store, uint32_t number);
    /// A purchase of `pieces` of a good at a store, in the good's currency: its price times the store's price set.
    static uint64_t PriceOf(const StoreEntry& store, const ItemDef& def, uint32_t pieces);
    /// What a bought item holds: the pieces bought of a good that stacks; nothing counted for worn gear; the whole
    /// charge of its table entry for an item that carries an amount of its own, such as a battery or a bundle of
    /// ammunition; one otherwise.
    static uint32_t BoughtDur(const ItemDef& def, ServerItemTable table, uint32_t pieces);
    /// The stack limit message (90,2), sent when a player stands in the world.
    static constexpr int GoldCurrency = 1;
    static constexpr size_t MaxLimited = 16;

    /// Told of every talk to a merchant that the player stands by, with the store's number.
    std::vector<std::function<void(ZoneClient&, int store)>> Talked;
    int Purchases = 0;
    int Sales = 0;
    int Talks = 0;
    int ShopOpens = 0;
    /// Whether a player entering the world is told the stack limit; the console switches it off to show what a client
    /// does that keeps the classic limit while the server's stacks go beyond it.
    bool AnnounceLimits = true;

private:
    void OnTalk(Peer& peer, ByteView body);
    void OnShopOpen(Peer& peer, ByteView body);
    void OnBuy(Peer& peer, ByteView body);
    void OnSell(Peer& peer, ByteView body);
    /// Whether the player stands by a merchant of this store on the current map.
    bool NearStore(const ZoneClient& client, int store) const;
    void RefuseBuy(ZoneClient& client, Error error);
    void SendLimits(ZoneClient& client);

    ServerContext& _context;
    ZoneClients& _clients;
};

}  // namespace zq
