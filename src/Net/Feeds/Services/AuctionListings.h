#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Net/Feeds/Common/ItemCodes.h"

// The auction's search pages as the game model keeps them, filled from the search answer's record. `Regist` is a
// listing's registration serial and `Ret` 0 means done.
namespace zq {

/// The currency filter of a search.
enum class AuctionCurrency : uint8_t { All, Race, Credits };

/// One listing of a search page.
struct AuctionListing {
    uint32_t Regist = 0;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Upt = 0;
    uint32_t Price = 0;
    uint32_t Owner = 0;
    std::string OwnerName;
    uint32_t LeftSec = 0;

    bool operator==(const AuctionListing&) const = default;
};

/// One page of search results, with the search key that the server echoes.
struct AuctionPage {
    uint8_t Ret = 0;
    uint32_t ListIndex = 0;
    uint8_t Division = 0;
    uint8_t Class = 0;
    uint8_t SubClass = 0;
    uint8_t Sort = 0;
    uint8_t Page = 0;
    uint32_t Ver = 0;  ///< The version of the server's list, which a purchase echoes.
    uint32_t MaxPage = 0;
    std::vector<AuctionListing> Items;
};

}  // namespace zq
