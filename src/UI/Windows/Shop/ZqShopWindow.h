#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Base/Hook.h"
#include "Game/Character/ItemBag.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "UI/Common/ZqIconCell.h"

namespace zq {

class Step3Model;
class ZqStoreCart;
class ZqUiWindow;
class ZqWindows;
namespace ZqUiKit {
struct NumInput;
}
struct ItemDef;
struct StoreEntry;

/// The shop of an NPC store on the windows' shop frame: the store's goods in its buy mode and the bag items put up
/// for sale in its sell mode, 20 slots a page, the cart's totals and the OK that sends the whole cart in one request.
/// A good goes into the cart by a drop on a bag slot or at once with Shift; the cart is the character model's, and
/// it names its sale items by serial. Owned by the shop feature of a login, on the frame of the windows' root.
class ZqShopWindow {
public:
    static constexpr int Slots = 20;
    static constexpr uint16_t NoStore = 0xFFFF;
    static constexpr int BuyMode = 0;
    static constexpr int SellMode = 1;
    /// Before the server's limits are known, one line buys at most this many.
    static constexpr int ClassicPerLine = 99;
    /// Sale lines beyond this many are left for another sale.
    static constexpr size_t MaxWireLines = 100;
    static constexpr int CutSaleText = 901068;

    /// One good of the open store. Ordinary goods are numbered by their place in the store's goods list; a limited
    /// good's number follows that list (`OrdinaryCount` + its place in the limited list), so that the server and
    /// the client never take one list's number for the other's.
    struct Good {
        uint32_t Serial = 0;
        const ItemDef* Def = nullptr;
        bool Limited = false;
    };

    struct Requests {
        /// The purchase of the cart's lines at a store; true when it went out.
        Hook<bool(uint16_t store, const std::vector<std::pair<const ItemDef*, uint8_t>>& pairs,
                  std::span<const ZqStep3Feed::BuyLine> lines)>
            Buy;
        /// Whether Shift is held now.
        Hook<bool()> Shift;
    };

    ZqShopWindow(ZqWindows& windows, Step3Model& model, Requests ask);
    ~ZqShopWindow();
    ZqShopWindow(const ZqShopWindow&) = delete;
    ZqShopWindow& operator=(const ZqShopWindow&) = delete;

    /// The goods of a store: the limited ones first, then the ordinary ones, with no empty place (table 255).
    static std::vector<Good> GoodsOf(const StoreEntry& store);
    /// The number of pairs in a store's goods list, empty places included: where the limited goods' numbers begin.
    static uint32_t OrdinaryCount(const StoreEntry& store);

    void OpenShop(uint16_t store);
    void CloseShop();
    /// The window was hidden by anything but `CloseShop`: the cart goes with it.
    void Hidden();
    /// Asks for an amount up to `max` in the windows' number box, which closes with the shop.
    void Ask(int64_t max, std::function<void(int64_t)> ok);

    void ClickShopSlot(int k);
    void PressShopSlot(int k, bool shift);
    void ClickGood(const Good* g, bool shift);
    void AddBuy(const Good& g, int qty);
    void BuyAt(const Good& g, int qty, int slot);
    int MaxBuy(const Good* g) const;

    void AddSell(const HeldItem& it);
    void AddSell(const HeldItem& it, int amount);
    /// A Shift-press on a bag item while the shop is shown: the whole stack goes for sale, without a box.
    bool ShiftSell(const HeldItem& it);
    int SellAmount(const HeldItem& it) const;
    HeldItem SellEntry(int i) const;
    const Good* GoodAt(int i) const;
    const std::vector<Good>& Goods() const { return _goods; }

    // The inventory's hooks: a held good dropped on a bag slot, and a press on a slot that waits for a purchase.
    bool DropOnBag(int slot);
    bool TakeBackBuy(int slot, bool shift);

    void CommitShop();
    void SetShopMode(int m);
    void SetShopPage(int p);
    int ShopMode() const { return _mode; }
    int ShopPage() const { return _page; }
    int ShopPages() const;
    bool ShopVisible() const;
    uint16_t ShopStore() const { return _store; }
    void PlaceShop(float x, float y);

    int64_t CartCost(bool gold) const;
    int64_t BuyPrice(const ItemDef* d) const;
    int BuyPerLine() const;
    uint32_t ShopGoodUpt(const ItemDef* d) const;
    std::pair<int64_t, int64_t> ShopTotals() const;

    void RefreshShop();
    ZqUiWindow& Frame() const;
    Element* SlotRect(int k) const;
    const ZqIconCell* Cell(int k) const;

    int ShopPriceSet = 1;

    // Read by the tours.
    std::string PageTextShown;
    int64_t RizaziTotalShown = -1, GoldTotalShown = -1;
    int CommitsSent = 0;
    int SaleLinesCut = 0;

private:
    ZqStoreCart& Cart() const;
    void Build();
    void Tab(std::string_view id, int mode);
    void ShowTab(std::string_view id, bool on);
    std::string SlotTip(int k) const;
    void PickGood(const Good& g, int amount);
    bool Gold(const ItemDef* d) const;
    int64_t Money(bool gold) const;
    void Changed();

    ZqWindows& _windows;
    Step3Model& _model;
    Requests _ask;
    ZqUiWindow& _frame;
    std::array<std::unique_ptr<ZqIconCell>, Slots> _cells;
    std::vector<Good> _goods;
    std::weak_ptr<ZqUiKit::NumInput> _asked;
    uint16_t _store = NoStore;
    int _mode = BuyMode;
    int _page = 0;
};

}  // namespace zq
