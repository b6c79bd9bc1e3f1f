#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "server/Core/ServerContext.h"
#include "server/People/CreditsFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The stand-in's cash shop: a catalogue of the sample game's goods and two premium packages, sent in parts on
/// entering the world, the goods-list answer with the account's credits and the running events, and purchases paid
/// in credits into free bag slots, refused with the shop's error codes. A premium package extends the account's
/// premium, which the premium status then tells; the premium's auto-loot switch is kept here too.
class CreditShopFeature {
public:
    static constexpr uint32_t CatalogVersion = 0x5A510001;
    /// Goods a catalogue part; the catalogue comes in several.
    static constexpr size_t PartGoods = 5;
    static constexpr std::array<uint8_t, 4> SetRates = {5, 10, 15, 15};

    /// The error codes of (57,0) that this shop gives. A purchase that finds neither room nor credits is told the
    /// missing room.
    enum Error : uint8_t { BadRequest = 1, TooMany = 4, Outdated = 5, NotSold = 7, NoCredits = 13, NoRoom = 16 };

    /// The checks of a purchase that the console can lift, so that a client's tour shows it would notice.
    enum class Rule : uint8_t { Credits, Price, Room };
    /// What the console seeds into a character of that name when it is made: the bag filled up to `Free` empty
    /// slots, and the account's credits enough for that many of the cheapest good and two more.
    struct Seed {
        int Free = 0;
    };

    CreditShopFeature(ServerContext& context, ZoneClients& clients, CreditsFeature& credits);

    /// The goods, in catalogue order.
    const std::vector<CashGood>& Catalog() const { return _goods; }
    /// The end of the account's premium in Unix seconds, 0 for none: the later of the bought and the granted.
    int64_t PremiumUntil(const ZoneClient& client);
    /// The console's premium for the account: that many days from now, or none for 0. It is kept apart from the
    /// premium bought, which it neither extends nor ends, and told to the client as every premium status is.
    void GrantPremium(ZoneClient& client, int days);
    void SetRule(Rule rule, bool on);
    bool RuleOn(Rule rule) const;
    /// Kept for the next character made with that name.
    void SeedFor(const std::string& name, Seed seed);
    /// The lowest price of a good that is an item, 0 for none.
    int32_t Cheapest() const;
    /// Fills the bag of a new character and sets its account's credits, when a seed waits for its name.
    void OnCreated(uint32_t account, CharacterRecord& character);

    int Purchases = 0;
    int Refusals = 0;
    /// Goods-list requests answered.
    int GoodsLists = 0;

private:
    /// What the shop keeps of one account.
    struct Wallet {
        int64_t PremiumUntil = 0;
        int64_t GrantedUntil = 0;
        bool AutoLoot = false;
    };

    Wallet& WalletOf(const ZoneClient& client);
    void SendCatalog(ZoneClient& client);
    void SendPremium(ZoneClient& client);
    void SendEvents(ZoneClient& client);
    void OnAutoLoot(Peer& peer, ByteView body);
    void OnGoodsList(Peer& peer);
    void OnBuy(Peer& peer, ByteView body);
    void BuyPremium(ZoneClient& client, const CashGood& package);
    void Refuse(ZoneClient& client, Error error);

    ServerContext& _context;
    ZoneClients& _clients;
    CreditsFeature& _credits;
    std::vector<CashGood> _goods;
    std::map<uint32_t, Wallet> _wallets;
    std::map<std::string, Seed> _seeds;
    std::array<bool, 3> _rules{true, true, true};
};

}  // namespace zq
