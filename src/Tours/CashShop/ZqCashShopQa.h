#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class CashShopFeature;
class ZqCashShop;
class IZqCashShopView;
class ZqGameApp;
struct ItemDef;

/// The cash shop tour: against this machine's test server it opens the shop, reads the catalogue and the balance,
/// picks a category and the second page, buys the cheapest good it can afford, lets the client refuse a good above
/// the balance and then asks the server for it anyway, buys at a wrong price, and buys the cheapest good until the
/// bag is full; the server must refuse each with its code. It spends the account's own credits and needs no
/// console. Made by the run's start when "-zqCashQa" is given; quits with 1 when a check failed; main thread.
class ZqCashShopQa {
public:
    static constexpr std::string_view Option = "-zqCashQa";
    static constexpr int NotLocalExit = 3;
    static constexpr uint8_t NoCredits = 13, WrongPrice = 5, BagFull = 16;
    static constexpr int MostFreeSlots = 60;

    using ItemLookup = std::function<const ItemDef*(ServerItemTable, uint16_t)>;
    /// Among the goods with a price above 0 and no more than the balance that are items, the cheapest; the lowest
    /// store number among equal prices.
    static std::optional<CashGood> Cheapest(const std::vector<CashGood>& goods, int32_t credits,
                                            const ItemLookup& itemOf);
    /// Among the goods above the balance that are items, the dearest.
    static std::optional<CashGood> Dearest(const std::vector<CashGood>& goods, int32_t credits,
                                           const ItemLookup& itemOf);
    /// The good with a price one higher than the catalogue's, shown.
    static CashGood WrongPriced(const CashGood& good);
    /// Whether the bag can be filled: 0 to 60 free slots, whose price together stays below the balance.
    static bool CanFill(int free, int32_t price, int32_t credits);

    ZqCashShopQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqCashShopQa();
    ZqCashShopQa(const ZqCashShopQa&) = delete;
    ZqCashShopQa& operator=(const ZqCashShopQa&) = delete;

    TourHarness Tour;

private:
    Task<> Main();
    Task<> Run();
    /// One purchase: `send`, then up to 10 s for an answer, then 0.3 s.
    Task<> BuyAndWait(std::function<void()> send);
    /// A purchase request of one piece that the tour builds itself, past the model's own checks.
    void SendDirect(const CashGood& good);
    void CloseBoxes();
    Task<> Shot(std::string name);
    void ToggleInventory();

    CashShopFeature& Cash() const;
    ZqCashShop& Shop() const;
    IZqCashShopView& View() const;
    int Answers() const;
    std::vector<HeldItem> Bag() const;
    ItemLookup Items() const;
    std::string NameOf(const CashGood& good) const;

    ZqGameApp& _app;
    TourRoads _roads;
    std::string _name;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
