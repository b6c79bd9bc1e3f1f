/*
 * Runs a merchant's shop: a buy page listing the store's goods, a sell page listing what the
 * player offers, and one button that commits the page in view. The mode, page, store and goods
 * list live here, while the cart lives in the shared model. OpenShop loads a store, clicks on
 * slots change the cart, and CommitShop sends it. Changes end in a refresh request to ZqWindows,
 * and RefreshShop redraws from the current state, dropping vanished items and correcting the page.
 * Hidden ends the visit and clears what belonged to the merchant.
 */
#include "UI/Windows/Shop/ZqShopWindow.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

constexpr int EmptyPlace = 255;
// Only this currency number counts as gold; any other is paid in rizazi.
constexpr int GoldCurrency = 1;
constexpr int TextBuyTab = 968, TextSellTab = 970, TextBuyMode = 971, TextSellMode = 972;
constexpr int TextOk = 861, TextGold = 967;
constexpr Color TabLabelColor = Color::FromBytes(121, 121, 121, 255);
constexpr Color PageColor = Color::FromBytes(232, 232, 232, 255);
constexpr Color LabelColor = Color::FromBytes(196, 196, 196, 255);
constexpr Color TotalColor = Color::FromBytes(195, 193, 190, 255);

}  // namespace

// The shop's frame must already exist in the window set, as it is dereferenced at once. The Buy
// callback must be set, because CommitShop calls it without a check; Shift may be left empty.
ZqShopWindow::ZqShopWindow(ZqWindows& windows, Step3Model& model, Requests ask)
    : _windows(windows), _model(model), _ask(std::move(ask)), _frame(*windows.Of(ZqWindows::Kind::Shop)) {
    Build();
}

ZqShopWindow::~ZqShopWindow() {
    // A good on the cursor asks this window whether it is still open.
    if (const HeldPtr held = _windows.Hold.Held(); held && held->Source() == DragSource::Shop)
        _windows.EndDrag("shop gone");
}

ZqStoreCart& ZqShopWindow::Cart() const {
    return _model.Store.Cart;
}

ZqUiWindow& ZqShopWindow::Frame() const {
    return _frame;
}

// Building -----------------------------------------------------------------------------------------------------------

void ZqShopWindow::Build() {
    _frame.Button("close_button", [this] { CloseShop(); });
    Tab("tab_purchase", BuyMode);
    Tab("tab_sell", SellMode);
    _frame.Button("page_prev", [this] { SetShopPage(std::max(0, _page - 1)); });
    // May step past the last page; RefreshShop pulls it back.
    _frame.Button("page_next", [this] { SetShopPage(_page + 1); });
    _frame.Button("ok_button", [this] { CommitShop(); });
    _frame.Text("ok_label", ZqStep3Data::Text(TextOk), 0, PageColor, TextAnchor::MiddleCenter);
    _frame.Rect("ok_label").HitTarget = false;
    for (int k = 0; k < Slots; ++k) {
        _frame.Sprite("slots", k);
        auto cell = std::make_unique<ZqIconCell>(_frame.Ui, _frame.Rect("slots", k));
        ZqUiMouse& mouse = cell->Mouse();
        // The handlers keep only the slot number and work out the entry from the page and mode at
        // the time, so cells need no rewiring when either changes.
        mouse.Left = [this, k](PointerEvent&) { ClickShopSlot(k); };
        cell->SetTip(&_windows.Tips, "shop" + std::to_string(k), [this, k] { return SlotTip(k); });
        _cells[static_cast<size_t>(k)] = std::move(cell);
    }
}

// The handler keeps its own copy of the id, since it outlives the view passed in. It is chained to
// the button's exit handler rather than put in its place.
void ZqShopWindow::Tab(std::string_view id, int mode) {
    ZqUiMouse& mouse = _frame.Button(id, [this, mode] { SetShopMode(mode); });
    // Leaving a tab shows its plain picture; the chosen one shows its own again.
    const std::string name(id);
    ChainHandler(mouse.Exit, [this, name, mode](PointerEvent&) { ShowTab(name, _mode == mode); });
}

void ZqShopWindow::ShowTab(std::string_view id, bool on) {
    const ZqSpriteRef ref = _frame.SpriteOf(id, on ? std::optional<std::string_view>("on") : std::nullopt);
    _frame.SetSprite(id, ref.Valid() ? ref : _frame.SpriteOf(id));
    _frame.Rect(id).HitTarget = true;
}

std::string ZqShopWindow::SlotTip(int k) const {
    const int i = k + _page * Slots;
    if (_mode == SellMode) {
        const HeldItem item = SellEntry(i);
        if (!item) return {};
        // The tip prices what the cart sells, which may be part of the stack.
        InvItem sold = *item;
        if (item->Def() && item->Def()->Stackable()) sold.Dur = static_cast<uint32_t>(SellAmount(item));
        return ZqTipText::ItemTip(item->Def(), &sold, ZqTipText::PriceSell, &_model);
    }
    const Good* good = GoodAt(i);
    if (!good) return {};
    return ZqTipText::ItemTip(good->Def, nullptr, ZqTipText::PriceBuy, &_model, ShopPriceSet, ShopGoodUpt(good->Def));
}

// Goods --------------------------------------------------------------------------------------------------------------

uint32_t ZqShopWindow::OrdinaryCount(const StoreEntry& store) {
    // The goods are a flat list of table and key pairs, so 10 numbers make 5 places; an odd last
    // number is ignored.
    return static_cast<uint32_t>(store.goods.size() / 2);
}

// Lists the limited goods first, then the ordinary ones. A serial is the good's place in the
// store, not in this list: ordinary places count from 0 and limited ones follow, so with 5
// ordinary places the first limited good has serial 5. Empty places and unknown items are skipped
// without shifting later serials, because the purchase names the good by its serial.
std::vector<ZqShopWindow::Good> ZqShopWindow::GoodsOf(const StoreEntry& store) {
    std::vector<Good> goods;
    const uint32_t ordinary = OrdinaryCount(store);
    // Limited goods come in threes, and an incomplete last group is ignored.
    for (size_t i = 0; i + 2 < store.limited.size(); i += 3) {
        const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(store.limited[i]),
                                                    static_cast<uint32_t>(store.limited[i + 1]));
        if (def) goods.push_back({ordinary + static_cast<uint32_t>(i / 3), def, true});
    }
    for (uint32_t i = 0; i < ordinary; ++i) {
        const int64_t table = store.goods[size_t{i} * 2];
        if (table == EmptyPlace) continue;
        const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(table),
                                                    static_cast<uint32_t>(store.goods[size_t{i} * 2 + 1]));
        if (def) goods.push_back({i, def, false});
    }
    return goods;
}

// The pointer leads into _goods and is dead once OpenShop or Hidden replaces or empties that list.
const ZqShopWindow::Good* ZqShopWindow::GoodAt(int i) const {
    return i >= 0 && i < std::ssize(_goods) ? &_goods[static_cast<size_t>(i)] : nullptr;
}

// Opening and closing ------------------------------------------------------------------------------------------------

void ZqShopWindow::OpenShop(uint16_t store) {
    _store = store;
    const StoreEntry* entry = ZqTables::Store(store);
    // The price set is a factor in BuyPrice, so it is kept at 1 or more.
    ShopPriceSet = entry ? std::max(1, entry->priceset) : 1;
    _goods = entry ? GoodsOf(*entry) : std::vector<Good>{};
    _page = 0;
    _mode = BuyMode;
    Cart().Clear();
    Cart().StoreTrade = entry ? entry->trade : -1;
    if (!_frame.Visible()) _windows.SetOpen(ZqWindows::Kind::Shop, true);
    _frame.Root.SetAsLastSibling();
    if (!_windows.ShopLink.Active) _windows.LinkOpened(&_windows.ShopLink);
    _windows.ForceRefresh();
}

void ZqShopWindow::CloseShop() {
    if (_frame.Visible()) _windows.SetOpen(ZqWindows::Kind::Shop, false);
    Hidden();
}

// Remembers the box it has just opened, so that Hidden can drop it, but only while it is still the
// current box and not one asked for elsewhere.
void ZqShopWindow::Ask(int64_t max, std::function<void(int64_t)> ok) {
    _windows.AskQuantity(max, max, std::move(ok));
    _asked = _windows.Quantity;
}

void ZqShopWindow::Hidden() {
    // A number box that buys or sells here goes with the shop: it would deal with a merchant who has gone.
    if (const auto box = _asked.lock(); box && box == _windows.Quantity && box->Open()) box->Drop();
    _asked.reset();
    Cart().Clear();
    _model.Store.ShopOpen = false;
    // A shop shown again by the window key is no longer at a merchant: it sells and buys nothing.
    _store = NoStore;
    _goods.clear();
    _windows.ForceRefresh();
}

bool ZqShopWindow::ShopVisible() const {
    return _frame.Visible();
}

void ZqShopWindow::PlaceShop(float x, float y) {
    _frame.SetPos({x, y});
}

// Pressing the tab already shown keeps the page; only a real change of mode goes back to the
// first.
void ZqShopWindow::SetShopMode(int m) {
    if (m != BuyMode && m != SellMode) return;
    if (m != _mode) _page = 0;
    _mode = m;
    Changed();
}

// Checks only the lower end, because the number of pages can change before the redraw, where
// RefreshShop applies the upper one.
void ZqShopWindow::SetShopPage(int p) {
    _page = std::max(0, p);
    Changed();
}

int ZqShopWindow::ShopPages() const {
    if (_mode == SellMode) return Cart().SellPages();
    // Rounds up: Slots + 1 goods need two pages, and an empty list still counts as one.
    return std::max(1, static_cast<int>((_goods.size() + Slots - 1) / Slots));
}

void ZqShopWindow::Changed() {
    _windows.ForceRefresh();
}

// Buying -------------------------------------------------------------------------------------------------------------

void ZqShopWindow::ClickShopSlot(int k) {
    PressShopSlot(k, _ask.Shift && _ask.Shift());
}

void ZqShopWindow::PressShopSlot(int k, bool shift) {
    if (k < 0 || k >= Slots) return;
    const int i = k + _page * Slots;
    // Anything on the cursor decides the click first. The item is read before DropHeld gives up
    // the held thing, and in buy mode the click only lets it go.
    if (const HeldPtr held = _windows.Hold.Held()) {
        const HeldItem item = held->Item();
        _windows.DropHeld();
        if (item && _mode == SellMode) AddSell(item);
        return;
    }
    if (_mode == BuyMode) {
        ClickGood(GoodAt(i), shift);
        return;
    }
    if (i < std::ssize(Cart().Sells) && Cart().RemoveSell(SellEntry(i))) Changed();
}

void ZqShopWindow::ClickGood(const Good* g, bool shift) {
    if (!g || !g->Def) return;
    if (g->Def->Overlap()) {
        const int max = MaxBuy(g);
        // Nothing affordable: the cart's own check says why.
        if (max < 1) {
            BuyAt(*g, 1, -1);
            return;
        }
        // The answer may come after the goods list has changed, so the box keeps the serial and
        // the store, not the pointer. When the player answers, a different store ends the
        // purchase, and the good is looked up again.
        const uint32_t serial = g->Serial;
        const uint16_t store = _store;
        Ask(max, [this, serial, store, shift](int64_t n) {
            if (store != _store) return;
            const auto good = std::ranges::find(_goods, serial, &Good::Serial);
            if (good == _goods.end() || n < 1) return;
            if (shift)
                AddBuy(*good, static_cast<int>(n));
            else
                PickGood(*good, static_cast<int>(n));
        });
        return;
    }
    if (shift)
        AddBuy(*g, 1);
    else
        PickGood(*g, 1);
}

// Puts the good on the cursor only; nothing enters the cart until DropOnBag. The held good asks
// this window whether it is visible, so the destructor must end such a drag.
void ZqShopWindow::PickGood(const Good& g, int amount) {
    _windows.PickUp(std::make_shared<ZqHeldGood>(g.Serial, g.Def, amount, [this] { return ShopVisible(); }), -1,
                    DragSource::Shop);
}

void ZqShopWindow::AddBuy(const Good& g, int qty) {
    BuyAt(g, qty, -1);
}

bool ZqShopWindow::Gold(const ItemDef* d) const {
    return d && d->Currency == GoldCurrency;
}

int64_t ZqShopWindow::Money(bool gold) const {
    return gold ? int64_t{_model.Gold} : int64_t{_model.Rizazi};
}

void ZqShopWindow::BuyAt(const Good& g, int qty, int slot) {
    // While a purchase is on its way the cart takes no further lines.
    if (qty <= 0 || !g.Def || Cart().BuySent) return;
    const int amount = g.Def->Overlap() ? std::min(BuyPerLine(), qty) : 1;
    const bool gold = Gold(g.Def);
    // Lines already in the cart count against the money. With 1000 in hand and 700 in the cart, 3
    // at 100 pass and 4 are refused.
    if (Money(gold) < CartCost(gold) + BuyPrice(g.Def) * amount) {
        _windows.Refuse(gold ? ZqStoreCart::TextNotEnoughGold : ZqStoreCart::TextNotEnough);
        return;
    }
    const int target = Cart().PlaceBuy(_model, slot, _windows.CurrentBag());
    if (target < 0) {
        _windows.Refuse(ZqStoreCart::TextNoSlot);
        return;
    }
    // Zero means the line was added, and a positive number is the text to show; any other value
    // ends the attempt without a message.
    const int refusal = Cart().AddBuy(g.Serial, g.Def, amount, target);
    if (refusal > 0) _windows.Refuse(refusal);
    if (refusal != 0) return;
    Changed();
    // Slot numbers run on from one bag to the next, so the quotient is the bag. It is brought up
    // if the inventory is open but that bag is not.
    const int bag = target / Slots;
    if (_windows.InventoryVisible() && !_windows.BagVisible(bag)) _windows.ShowBag(bag);
}

int ZqShopWindow::MaxBuy(const Good* g) const {
    if (!g || !g->Def) return 0;
    const bool gold = Gold(g->Def);
    // At least 1, so that a free good does not divide by zero. With 1000 in hand, 250 in the cart
    // and a price of 100, 750 / 100 allows 7.
    const int64_t unit = std::max<int64_t>(1, BuyPrice(g->Def));
    const int64_t affordable = (Money(gold) - CartCost(gold)) / unit;
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(BuyPerLine(), affordable)));
}

int ZqShopWindow::BuyPerLine() const {
    return _model.Inventory.LimitsKnown ? _model.Inventory.MaxPerOp() : ClassicPerLine;
}

int64_t ZqShopWindow::BuyPrice(const ItemDef* d) const {
    // Widened before multiplying, so that the product is worked out in 64 bits.
    return d ? int64_t{d->Price} * ShopPriceSet : 0;
}

int64_t ZqShopWindow::CartCost(bool gold) const {
    int64_t cost = 0;
    for (const CartBuyLine& line : Cart().Buys)
        if (Gold(line.Def) == gold) cost += BuyPrice(line.Def) * line.Amount;
    return cost;
}

uint32_t ZqShopWindow::ShopGoodUpt(const ItemDef* d) const {
    const StoreEntry* entry = _store != NoStore ? ZqTables::Store(_store) : nullptr;
    if (!d || !entry) return ZqTipText::NoUpgrade;
    return entry->GoodUpt(ZqStep3Data::ServerTable(d->Table));
}

// True means that the cursor held a shop good and the drop was dealt with here, even when BuyAt
// refused it.
bool ZqShopWindow::DropOnBag(int slot) {
    const HeldPtr held = _windows.Hold.Held();
    const auto* good = dynamic_cast<const ZqHeldGood*>(held.get());
    if (!good) return false;
    BuyAt({good->Good, good->Def, false}, good->Amount, slot);
    return true;
}

// Takes the line out of the cart in any case. Without shift, and with the shop in view, the good
// returns to the cursor so that it can be dropped elsewhere.
bool ZqShopWindow::TakeBackBuy(int slot, bool shift) {
    const std::optional<CartBuyLine> line = Cart().TakeBuyAt(slot);
    if (!line) return false;
    if (!shift && ShopVisible()) PickGood({line->Good, line->Def, false}, line->Amount);
    Changed();
    return true;
}

// Selling ------------------------------------------------------------------------------------------------------------

void ZqShopWindow::AddSell(const HeldItem& it) {
    if (!it || it->Storage != StorageCode::Bag || _mode != SellMode || Cart().Selling(it)) return;
    const int refusal = ZqStoreCart::SellRefusal(it.get(), Cart().StoreTrade, static_cast<int>(Cart().Sells.size()));
    if (refusal > 0) _windows.Refuse(refusal);
    if (refusal != 0) return;
    const ItemDef* def = it->Def();
    // A stack of two or more asks how many; a single piece goes straight in.
    if (def->Overlap() && it->Amount() >= 2) {
        // The box keeps the serial and finds the item again when the player answers.
        const uint16_t serial = it->Serial;
        const int64_t amount = it->Amount();
        Ask(amount, [this, serial](int64_t n) {
            if (const HeldItem now = _model.Items.Find(serial); now && n > 0) AddSell(now, static_cast<int>(n));
        });
        return;
    }
    AddSell(it, 1);
}

void ZqShopWindow::AddSell(const HeldItem& it, int amount) {
    // Checked again because the player may have changed the tab before answering the number box.
    if (_mode != SellMode) return;
    const int refusal = Cart().AddSell(it, amount);
    if (refusal > 0) _windows.Refuse(refusal);
    if (refusal == 0) Changed();
}

// Offers the whole stack without asking. True tells the caller that the press is used up.
bool ZqShopWindow::ShiftSell(const HeldItem& it) {
    if (!it) return false;
    // In buy mode the press still ends here, and adds nothing.
    if (_mode != SellMode) return true;
    const ItemDef* def = it->Def();
    AddSell(it, def && def->Overlap() ? std::max<int>(1, static_cast<int>(it->Amount())) : 1);
    return true;
}

int ZqShopWindow::SellAmount(const HeldItem& it) const {
    if (!it) return 0;
    if (Cart().Selling(it)) return Cart().SellAmount(it);
    const ItemDef* def = it->Def();
    return def && def->Overlap() ? std::max<int>(1, static_cast<int>(it->Amount())) : 1;
}

HeldItem ZqShopWindow::SellEntry(int i) const {
    return i >= 0 ? Cart().SellItem(_model, static_cast<size_t>(i)) : nullptr;
}

std::pair<int64_t, int64_t> ZqShopWindow::ShopTotals() const {
    int64_t rizazi = 0, gold = 0;
    if (_mode == BuyMode) {
        for (const CartBuyLine& line : Cart().Buys)
            (Gold(line.Def) ? gold : rizazi) += BuyPrice(line.Def) * line.Amount;
        return {rizazi, gold};
    }
    for (size_t i = 0; i < Cart().Sells.size(); ++i) {
        const HeldItem item = Cart().SellItem(_model, i);
        if (!item) continue;
        const ItemDef* def = item->Def();
        // Sales pay half, rounded down per item after multiplying: 3 pieces at 5 give 15 / 2 = 7,
        // not 3 * 2 = 6.
        const int64_t price = def ? def->Price : 0;
        (Gold(def) ? gold : rizazi) += SellAmount(item) * price / 2;
    }
    return {rizazi, gold};
}

// Committing ---------------------------------------------------------------------------------------------------------

void ZqShopWindow::CommitShop() {
    if (_store == NoStore) return;
    ZqStoreCart& cart = Cart();
    if (_mode == SellMode) {
        // Items that have left the player go first, so the lines below name only what is still
        // there.
        cart.DropGone(_model);
        // A unit key found in the cart is sold by itself through SellUnit; the other offers are
        // not sent by this press.
        if (const HeldItem key = cart.UnitKeySale(_model); key && !cart.SellSent) {
            if (_model.Store.SellUnit(key)) ++CommitsSent;
        } else if (!cart.Sells.empty() && !cart.SellSent) {
            std::vector<ZqStep3Feed::SellLine> lines;
            for (size_t i = 0; i < cart.Sells.size(); ++i) {
                const HeldItem item = cart.SellItem(_model, i);
                if (!item) continue;
                for (const ZqStep3Feed::SellLine& line : _model.Store.SellLines(item, SellAmount(item)))
                    lines.push_back(line);
            }
            if (lines.size() > MaxWireLines) {
                lines.resize(MaxWireLines);
                ++SaleLinesCut;
                _model.Say(ZqLang::T(CutSaleText, "Only the first 100 lines of the sale went to the merchant."));
            }
            if (_model.Store.SellList(_store, lines)) ++CommitsSent;
        }
    } else if (!cart.Buys.empty() && !cart.BuySent) {
        std::vector<ZqStep3Feed::BuyLine> lines;
        std::vector<std::pair<const ItemDef*, uint8_t>> pairs;
        for (const CartBuyLine& line : cart.Buys) {
            // Held to one byte before narrowing, as 300 would otherwise wrap to 44 instead of
            // stopping at 255.
            const auto amount = static_cast<uint8_t>(std::clamp(line.Amount, 0, 255));
            lines.push_back({0, line.Good, amount});
            pairs.emplace_back(line.Def, amount);
        }
        const bool sent = _ask.Buy(_store, pairs, lines);
        if (sent) ++CommitsSent;
        // Lines of a purchase marked as sent stay in the cart; otherwise they are cleared.
        if (!cart.BuySent) cart.ClearBuys();
    }
    Changed();
}

// Refreshing ---------------------------------------------------------------------------------------------------------

void ZqShopWindow::RefreshShop() {
    if (!_frame.Visible()) return;
    // Goes before the page check, because a shorter sell list may have fewer pages. Being at index
    // 2 with only 2 pages left then moves to index 1.
    Cart().DropGone(_model);
    _page = std::min(_page, ShopPages() - 1);
    ShowTab("tab_purchase", _mode == BuyMode);
    ShowTab("tab_sell", _mode == SellMode);
    for (const auto& [tab, text] : {std::pair{"tab_purchase_label", TextBuyTab}, {"tab_sell_label", TextSellTab}}) {
        _frame.Text(tab, ZqStep3Data::Text(text), 0, TabLabelColor, TextAnchor::MiddleCenter);
        // The label is raised above the tab picture and lets presses through to the tab.
        _frame.Rect(tab).HitTarget = false;
        _frame.Rect(tab).SetAsLastSibling();
    }
    const size_t entries = _mode == SellMode ? Cart().Sells.size() : _goods.size();
    PageTextShown = entries == 0 ? "0 / 0" : Format("{0} / {1}", _page + 1, ShopPages());
    _frame.Text("page_text", PageTextShown, 0, PageColor, TextAnchor::MiddleCenter);
    ZqUiSkin& skin = _frame.Ui.Skin;
    for (int k = 0; k < Slots; ++k) {
        const int i = k + _page * Slots;
        ZqIconCell& cell = *_cells[static_cast<size_t>(k)];
        if (_mode == SellMode) {
            const HeldItem item = SellEntry(i);
            const ItemDef* def = item ? item->Def() : nullptr;
            cell.Set(HudIcons::Item(skin, def), def && def->Overlap() ? SellAmount(item) : 0);
        } else {
            const Good* good = GoodAt(i);
            cell.Set(good ? HudIcons::Item(skin, good->Def) : nullptr);
        }
        cell.RefreshTip();
    }
    _frame.Text("mode_label", ZqStep3Data::Text(_mode == SellMode ? TextSellMode : TextBuyMode), 0, LabelColor,
                TextAnchor::MiddleCenter);
    _frame.Text("rizazi_label", ZqStep3Data::CurrencyName(_model.RaceSex), 0, LabelColor, TextAnchor::MiddleCenter);
    _frame.Text("gold_label", ZqStep3Data::Text(TextGold), 0, LabelColor, TextAnchor::MiddleCenter);
    const auto [rizazi, gold] = ShopTotals();
    RizaziTotalShown = rizazi;
    GoldTotalShown = gold;
    _frame.Text("rizazi_total", ZqUi::Money(rizazi), 0, TotalColor, TextAnchor::MiddleRight);
    _frame.Text("gold_total", ZqUi::Money(gold), 0, TotalColor, TextAnchor::MiddleRight);
    _frame.Rect("ok_label").SetAsLastSibling();
}

Element* ZqShopWindow::SlotRect(int k) const {
    return k >= 0 && k < Slots ? _cells[static_cast<size_t>(k)]->Slot() : nullptr;
}

const ZqIconCell* ZqShopWindow::Cell(int k) const {
    return k >= 0 && k < Slots ? _cells[static_cast<size_t>(k)].get() : nullptr;
}

}  // namespace zq
