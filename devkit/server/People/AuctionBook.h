#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "server/State/StateDatabase.h"

namespace zq {

/// Where a listing is found in the search: division, class and sub-class, as the client's filters number them.
struct AuctionShelf {
    uint8_t Division = 0;
    uint8_t Class = 0;
    uint8_t SubClass = 0;

    auto operator<=>(const AuctionShelf&) const = default;
};

/// One listing as the server keeps it. A listing on sale or run out keeps its item in the seller's bag, marked with
/// the registration; a listing sold while its seller was away waits there until the seller is told.
struct AuctionLot {
    enum State : uint8_t { OnSale = 0, Expired = 1, Sold = 2 };

    uint32_t Regist = 0;
    uint32_t Seller = 0;  ///< The seller's character serial.
    uint32_t Account = 0;
    std::string SellerName;
    uint8_t Table = 0;
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Upt = 0;
    uint32_t Price = 0;
    bool Coin = false;     ///< Priced in credits.
    int64_t ListedAt = 0;  ///< Wall-clock seconds.
    int64_t EndsAt = 0;
    State Now = OnSale;
    uint32_t Tax = 0;  ///< Of a sold listing, the sale tax kept back.
    AuctionShelf Shelf;
};

/// The auction's listings of the whole server, their search and their versions, kept in the state database. One per
/// server, owned by the auction feature; it writes through the request's transaction.
class AuctionBook {
public:
    static constexpr size_t PageRows = 10;
    static constexpr uint32_t MaxPages = 100;
    /// Sorts of a search: lowest and highest price, newest, ending soonest.
    enum Sort : uint8_t { Cheapest = 0, Dearest = 1, Newest = 2, EndingSoon = 3 };
    enum class Currency : uint8_t { All, Race, Credits };

    explicit AuctionBook(StateDatabase& state);

    /// The shelf of an item, none for one that the auction does not take. Level bands and the ore and resource
    /// lists follow the client's filters.
    static std::optional<AuctionShelf> ShelfOf(const ItemDef& def, uint8_t serverTable);
    /// Whether a listing on `shelf` is found by a search of (division, class, sub-class). The first class of the
    /// weapons holds every weapon; divisions without finer lists in the sample game answer every class.
    static bool Finds(const AuctionShelf& shelf, uint8_t division, uint8_t cls, uint8_t subClass);
    static uint8_t LevelBand(int level);

    struct Page {
        std::vector<const AuctionLot*> Lots;
        uint32_t Pages = 1;
        uint8_t At = 0;  ///< The page given, within the pages there are.
        uint32_t Version = 0;
    };
    Page Search(const AuctionShelf& shelf, uint8_t sort, uint8_t page, Currency currency, int64_t now) const;
    /// The version of the list that a search of that shelf answers; it grows with every change in the division.
    uint32_t Version(const AuctionShelf& shelf) const;

    AuctionLot* Find(uint32_t regist);
    std::vector<AuctionLot*> OfSeller(uint32_t seller);
    const std::map<uint32_t, AuctionLot>& Lots() const { return _lots; }

    /// Gives the listing the next registration and keeps it.
    AuctionLot& Add(AuctionLot lot);
    /// Keeps what changed of a listing: price, state, times and tax.
    void Update(AuctionLot& lot);
    void Remove(uint32_t regist);

private:
    void Bump(const AuctionShelf& shelf);

    StateDatabase& _state;
    std::map<uint32_t, AuctionLot> _lots;
    std::map<uint8_t, uint32_t> _versions;  ///< By division.
    uint32_t _nextRegist = 1;
};

}  // namespace zq
