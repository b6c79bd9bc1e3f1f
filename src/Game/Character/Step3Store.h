#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {

class Step3Model;
struct ItemDef;

/// One good to buy, placed on the bag slot that it will take.
struct CartBuyLine {
    uint32_t Good = 0;
    const ItemDef* Def = nullptr;
    int32_t Amount = 0;
    int32_t Slot = -1;
};

/// One bag item put up for sale, named by its serial, with the amount to sell.
struct CartSellLine {
    uint16_t Serial = 0;
    int32_t Amount = 0;
};

/// The shop window's cart: what to buy, on which slots, and what to sell. Sale lines name their items by serial, so
/// that an item that left the bag meanwhile is never sold in place of another. Owned by `Step3Model`.
class ZqStoreCart {
public:
    static constexpr size_t MaxLines = 100;
    static constexpr int TextNoSlot = 470;
    static constexpr int TextNotEnough = 471;
    static constexpr int TextNotEnoughGold = 472;
    static constexpr int TextOneUnit = 474;
    static constexpr int TextNotSellable = 476;
    static constexpr int TextWrongStore = 477;
    static constexpr int TextTooMany = 480;
    static constexpr int UnitStoreTrade = 4;

    void Clear() {
        ClearBuys();
        ClearSells();
    }
    void ClearBuys() {
        Buys.clear();
        BuySent = false;
    }
    void ClearSells() {
        Sells.clear();
        SellSent = false;
    }
    const CartBuyLine* BuyAt(int slot) const;
    bool SlotFree(const Step3Model& s, int slot) const;
    int FreeSlot(const Step3Model& s, int currentBag) const;
    int PlaceBuy(const Step3Model& s, int slot, int currentBag) const;
    int AddBuy(uint32_t good, const ItemDef* def, int amount, int slot);
    std::optional<CartBuyLine> TakeBuyAt(int slot);
    static int SellRefusal(const InvItem* it, int storeTrade, int listed);
    int AddSell(const HeldItem& it, int amount);
    bool RemoveSell(const HeldItem& it);
    bool Selling(const HeldItem& it) const { return it && Selling(it->Serial); }
    bool Selling(uint16_t serial) const;
    /// The amount in the cart, 0 for an item not for sale.
    int SellAmount(const HeldItem& it) const;
    /// The sale item at a place of the list as it is now, null once it has left the bag.
    HeldItem SellItem(const Step3Model& s, size_t i) const;
    /// Drops the sale lines whose items have left the bag; not while the sale is under way. True when one went.
    bool DropGone(const Step3Model& s);
    HeldItem UnitKeySale(const Step3Model& s) const;
    int SellPages() const { return std::max<int>(1, static_cast<int>((Sells.size() + 19) / 20)); }
    static bool RefusalInBox(int text);

    int32_t StoreTrade = -1;
    std::vector<CartBuyLine> Buys;
    std::vector<CartSellLine> Sells;
    bool BuySent = false;
    bool SellSent = false;
};

/// Buying from and selling to an NPC store. Owned by `Step3Model`.
class Step3Store {
public:
    explicit Step3Store(Step3Model& model) : _m(model) {}

    using DefAmount = std::pair<const ItemDef*, uint8_t>;
    bool Buy(uint16_t store, uint32_t good, ServerItemTable table, uint16_t index, uint8_t amount);
    bool BuyList(const std::vector<DefAmount>& defs, std::span<const ZqStep3Feed::BuyLine> list, uint16_t store);
    static uint32_t BoughtDur(ServerItemTable table, uint16_t index, uint8_t amount);
    using SummaryLine = std::pair<std::string, int64_t>;
    static std::string TradeResultText(bool sell, bool ok, uint8_t err, const std::vector<SummaryLine>* lines,
                                       int64_t rizazi, int64_t gold, int raceSex);
    void OnBuy(bool ok, uint32_t rizazi, uint32_t gold, const std::vector<uint16_t>& serials, uint8_t err);
    std::vector<ZqStep3Feed::SellLine> SellLines(const HeldItem& it, int amount) const;
    bool Sell(uint16_t store, const HeldItem& it);
    bool SellList(uint16_t store, std::span<const ZqStep3Feed::SellLine> list);
    std::optional<std::string> SellName(uint16_t serial) const;
    bool SellUnit(const HeldItem& key);
    void OnUnitSell(bool ok, uint32_t rizazi, uint32_t gold, uint16_t keySerial);
    void OnSell(bool ok, uint32_t rizazi, uint32_t gold, uint8_t err);
    void OnShopOpen(uint16_t store, int limited);

    ZqStoreCart Cart;
    int Buys = 0, Sells = 0, StoreErrors = 0;
    uint16_t ShopStore = 0xFFFF;
    bool ShopOpen = false;
    Signal<> ShopOpened;

private:
    struct Buying {
        ServerItemTable Table{};
        uint16_t Index = 0;
        uint8_t Amount = 0;
        int32_t Slot = -1;
        uint32_t Upt = 0;
    };
    struct Selling {
        uint16_t Serial = 0;
        int32_t Amount = 0;
        std::optional<std::string> Name;
    };

    Step3Model& _m;
    std::vector<Buying> _buying;
    std::vector<Selling> _selling;
};

}  // namespace zq
