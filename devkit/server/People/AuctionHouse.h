#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "server/People/AuctionBook.h"
#include "server/People/CreditsFeature.h"
#include "server/People/ItemFeature.h"

namespace zq {

/// The auction: bag items listed at a broker for race money or credits, with a fee; searches by division, class and
/// sub-class in pages of ten that carry the list's version; purchases that pay the seller less the sale tax, at once
/// or, for a seller who is away, at the next entry; price changes, cancels, listings that run out and their
/// re-listing. A listed item stays in its seller's bag, marked, until it is sold or taken back.
class AuctionHouse {
public:
    static constexpr uint8_t FeeRate = 1;  ///< Per mille of the price, paid when listing.
    static constexpr uint8_t TaxRate = 5;  ///< Percent of a sale, kept back from the seller.
    static constexpr int64_t ListingSeconds = 7 * 24 * 3600;
    static constexpr uint32_t MaxPrice = 2'000'000'000;
    static constexpr uint32_t CoinRizazi = 1000;  ///< What one credit is worth in race money.
    static constexpr uint32_t CoinMaxPrice = 10000;
    static constexpr uint8_t OptionFlags = 1 | 2;  ///< Away from a broker too, and listings in credits.
    static constexpr int OwnLimit = 5, SpecialistLimit = 10;
    static constexpr uint16_t WholeItem = 0xFFFF;

    /// Refusals of a request; the client names 1 to 25 by its texts of the auction's refusals.
    enum Result : uint8_t {
        Ok = 0,
        TooFar = 1,
        NoItem = 2,
        NotListable = 3,
        TooMany = 4,
        BadPrice = 5,
        NoMoney = 6,
        NoRoom = 7,
        NoListing = 8,
        SamePrice = 9,
        NotOnSale = 11,
        ListChanged = 52,
        CoinAlone = 70,
        NoCredits = 71,
        CoinPrice = 74,
        OwnAccount = 75,
    };
    /// Reasons of one line of a purchase.
    enum BuyReason : uint8_t { Gone = 8, PriceMoved = 31, OwnListing = 35, Short = 38, BagFull = 39 };

    AuctionHouse(ServerContext& context, ItemFeature& items, CreditsFeature& credits);

    /// Wall-clock seconds, which listings keep across restarts.
    std::function<int64_t()> WallSeconds;
    /// The guild that levies the sale tax of a seller's race, as the tax question names it.
    struct Levier {
        uint32_t EmblemBack = 0, EmblemMark = 0;
        std::string Name;
    };
    /// Who levies the sale tax of a seller's race (none when unset), and where the tax of a sale goes; unset, the
    /// house keeps it.
    std::function<std::optional<Levier>(const CharacterRecord& seller)> TaxLevier;
    std::function<void(const CharacterRecord& seller, uint32_t tax)> TaxPaid;
    AuctionBook Book;

    int Listed = 0;
    int Bought = 0;
    int SoldAway = 0;

private:
    void OnRegister(Peer& peer, ByteView body);
    void OnReprice(Peer& peer, ByteView body);
    void OnCancel(Peer& peer, ByteView body);
    void OnTaxRate(Peer& peer);
    void OnSearch(Peer& peer, ByteView body);
    void OnBuy(Peer& peer, ByteView body);
    void OnReRegister(Peer& peer, ByteView body);
    void OnEntered(ZoneClient& client);
    void Tick(int64_t nowMs);
    /// Shortens the listings of a character that entered, when the console asked for it.
    void Lapse(ZoneClient& client);
    void AddCommands(AdminCommands& commands);

    ZoneClient& InWorld(Peer& peer, const char* what);
    /// At a broker of that store, or anywhere while the auction may be used from afar.
    bool Reaches(const ZoneClient& client, int store) const;
    int Limit(const CharacterRecord& character) const;
    /// The race money that a listing at that price costs now; none for a price out of range.
    std::optional<uint32_t> FeeOf(uint32_t price, bool coin) const;
    /// The seller's item of a listing, in the seller's record.
    static StoredItem* ItemOf(CharacterRecord& seller, uint32_t regist);
    void Settle(AuctionLot& lot);
    void SendCoinIds(Peer& peer, const std::vector<uint32_t>& ids);
    void SendOwn(ZoneClient& client);
    void Delete(ZoneClient& client, uint16_t serial);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    CreditsFeature& _credits;
    /// The connections that were told of their listings since they entered.
    std::set<const Peer*> _told;
    int64_t _nextExpiryMs = 0;
    /// Characters by name whose listings on sale run out that many seconds after their next entry.
    std::map<std::string, int64_t, std::less<>> _lapses;
};

}  // namespace zq
