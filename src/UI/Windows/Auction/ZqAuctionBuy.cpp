/*
 * Builds and redraws the auction's buying window and runs its cart. BuildBuy creates the lasting
 * controls, and RebuildBuy, which draws nothing without them, clears the last set of rows and
 * draws the shown page again from the auction state `_a`. The handlers write picks and cart
 * changes into `_a` and mostly end in Touch, while searches, refreshes and purchases go out
 * through the `_ask` hooks. What the player has picked and what is on display are separate: the
 * picks sit in fields of `_a`, the displayed request in the key `_a.Shown`, and the rows, headers
 * and pager follow the key.
 */
#include <algorithm>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Upgrade.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"

namespace zq {
namespace {

constexpr ZqSpriteRef BuyBar{1, 4, 8}, BuyClose{1, 0, 15}, SmallButton{1, 1, 8}, OkButton{1, 1, 0};
constexpr ZqSpriteRef SlotFrame{1, 7, 8}, CartSlot{6, 0, 11}, Picked{1, 9, 3}, Unpicked{1, 9, 2}, Socket{1, 7, 2};
constexpr Color PagerHover = Color::FromBytes(0xBC, 0xBC, 0xBC, 255);
constexpr Color SocketFull{1, 0.85f, 0.35f, 1};
// Divisions bounds the index into `_remember` in PickDivision; PageLabels is the largest number of
// page labels the pager draws at once.
constexpr int Divisions = 10, PageLabels = 12;
// Used both to work out the pager's total width and to step from label to label, so the strip
// stays centred only while the two uses agree.
constexpr float PagerW = 30, DotsW = 16;

using ZqUiKit::T;

}  // namespace

// Registers an element to be destroyed by the next RebuildBuy and hands it back, so a creation
// call can be wrapped in place. Anything put straight under `_buyRows` must pass through here, or
// it would stay behind and pile up under the next page's rows.
Element& ZqAuctionWindows::B(Element& element) {
    _buyDyn.emplace_back(element);
    return element;
}

std::string ZqAuctionWindows::PriceTip() {
    return ZqLang::T(901831,
                     "Prices are in your race's money. A listing of another race is converted through gold at today's "
                     "exchange rates, so its price follows the rates.");
}

std::string ZqAuctionWindows::PriceTipCoin() {
    return ZqLang::T(905415, "A listing priced in credits shows its price in credits; it is never converted.");
}

// Shown when a row press is refused for mixing, and when the whole page is to be added to a cart
// that already holds a credit listing.
std::string ZqAuctionWindows::CoinAloneText() {
    return ZqLang::T(905414,
                     "A listing priced in credits is bought on its own: buy or clear the other listings first.");
}

void ZqAuctionWindows::BuildBuy() {
    // Each division remembers its class, subclass and sort, in that order; -1 stands for nothing
    // picked yet.
    for (auto& remembered : _remember)
        remembered.fill(-1);
    // The height of a line of text, used to centre labels. With a height of 12, a label in a 20
    // high strip starts (20 - 12) / 2 = 4 below its top.
    const float fh = Fh();
    Element& window = Window({.Name = "CGUIVendingMachineWindow",
                              .TitleText = 1641,
                              .Bar = BuyBar,
                              .CloseSprite = BuyClose,
                              .W = BuyW,
                              .H = BuyHeight(),
                              .BarRect = {6, 6, 519, 18},
                              .CloseRect = {509, 8, 14, 13},
                              .Close = [this] { CloseBuy(); }},
                             nullptr);
    _buy = window;
    // The names and the current index are passed as callbacks that read `_a` when asked, so the
    // Refresh in RebuildBuy is enough to show another division's lists without making the
    // dropdowns again.
    const auto combo = [&](size_t at, float x, float w, ZqDropdown::Names names, ZqDropdown::Current current,
                           ZqDropdown::Pick pick) {
        _combos[at] =
            ZqUiKit::DropDown(_ui, window, x, 28, w, 24, std::move(names), std::move(current), std::move(pick), Txt);
    };
    combo(
        0, 9, 120,
        [] {
            std::vector<std::string> names;
            for (const int32_t id : ZqAuction::DivisionTexts)
                names.push_back(T(id));
            return names;
        },
        [this] { return _a.Division; }, [this](int i) { PickDivision(i); });
    combo(
        1, 136, 90,
        [this] {
            std::vector<std::string> names;
            for (const ZqAuction::Cat& cat : ZqAuction::Classes(_a.Division))
                names.push_back(cat.Name());
            return names;
        },
        [this] { return _a.Class; }, [this](int i) { PickCombo(1, i); });
    combo(
        2, 233, 107,
        [this] {
            std::vector<std::string> names;
            for (const ZqAuction::Cat& cat : ZqAuction::SubClasses(_a.Division, _a.Class))
                names.push_back(cat.Name());
            return names;
        },
        [this] { return _a.SubClass; }, [this](int i) { PickCombo(2, i); });
    combo(
        3, 347, 108,
        [this] {
            std::vector<std::string> names;
            for (const int32_t id : ZqAuction::SortTexts(_a.Division))
                names.push_back(T(id));
            return names;
        },
        [this] { return _a.Sort; }, [this](int i) { PickCombo(3, i); });
    // A new search starts from page 0; the other pages are asked for by the pager.
    _search = &Btn(window, SmallButton, 462, 30, 58, 20, T(1648), [this] { _ask.Search(0); });
    _search->Name = "search_button";
    _ui.Box(window, 9, 56, 512, 444, Color{0, 0, 0, 0.18f}, Line);
    const float headY = (20 - fh) / 2 + 58;
    Text(window, T(1642), 86, headY, 80, fh, TextAnchor::MiddleCenter, Head);
    Label& priceHeader = Text(window, T(1643), 255, headY, 62, fh, TextAnchor::MiddleCenter, Head);
    priceHeader.Owner()->Name = "price_header";
    _hdrLevel = &Text(window, T(902), 330, headY, 62, fh, TextAnchor::MiddleCenter, Head);
    _hdrInfo = &Text(window, T(1644), 395, headY, 92, fh, TextAnchor::MiddleCenter, Head);
    // The text is put together when asked for, so the paragraph on credits appears as soon as
    // credit listings are allowed or present.
    Hover(*priceHeader.Owner(), "auction_price",
          [this] { return _a.CoinAllowed() || !_a.CoinIds.empty() ? PriceTip() + "\n" + PriceTipCoin() : PriceTip(); });
    // Placed at the window's own origin, so the coordinates used for rows are the same as window
    // coordinates.
    _buyRows = ZqUi::NewRect("rows", window, 0, 0, BuyW, 500);
    _refresh = &Btn(window, SmallButton, 10, 506, 58, 20, T(1645), [this] { _ask.Refresh(); });
    _refresh->Name = "refresh_button";
    Btn(window, SmallButton, 80, 506, 58, 20, T(1646), [this] { AllToCart(); }).Name = "all_button";
    Btn(window, SmallButton, 150, 506, 58, 20, T(1647), [this] { ClearCart(); }).Name = "clear_button";
    _total = &Text(window, {}, 245, (20 - fh) / 2 + 506, 200, fh, TextAnchor::MiddleLeft, Color::White);
    _total->Owner()->Name = "total_invoice";
    _purchase = &Btn(window, OkButton, 452, 506, 67, 21, T(1641), [this] { PurchasePressed(); });
    _purchase->Name = "purchase_button";
    _pager = ZqUi::NewRect("page_list", window, 0, 532, BuyW, std::max(fh, 12.0f) + 4);
    // Keeps the bottom row clear of the pager. With a text height of 12 the pager covers 532 to
    // 548 and this row starts at 558.
    const float y = fh + 546;
    _filter = ZqUiKit::DropDown(
        _ui, window, 10, y, 160, 22,
        [] {
            return std::vector<std::string>{ZqAuction::FilterText(AuctionCurrency::All),
                                            ZqAuction::FilterText(AuctionCurrency::Race),
                                            ZqAuction::FilterText(AuctionCurrency::Credits)};
        },
        [this] { return static_cast<int>(_a.Filter); }, [this](int i) { PickFilter(i); }, Txt);
    if (Element* head = _filter->Head.Get()) head->Name = "currency_filter";
    _myListings =
        &Btn(window, OkButton, 437, y, 82, 21, ZqLang::T(905410, "My listings"), [this] { OpenMyListings(); });
    _myListings->Name = "my_listings_button";
    if (Element* label = _myListings->Find("label")) {
        if (Label* text = label->As<Label>()) Fit(*text);
    }
}

// Switches division and brings back what was last picked in it. A list with a single entry is
// picked at once, since there is nothing to choose; otherwise the remembered index is used, which
// may be -1.
void ZqAuctionWindows::PickDivision(int d) {
    if (d < 0 || d >= Divisions) return;
    const auto& remembered = _remember[static_cast<size_t>(d)];
    _a.Division = d;
    _a.Class = ZqAuction::Classes(d).size() == 1 ? 0 : remembered[0];
    // With no class picked, -1 is raised to 0 so that the lookup gets a usable index. The subclass
    // then depends on class 0's list: 0 if that has one entry, else the remembered value.
    _a.SubClass = ZqAuction::SubClasses(d, std::max(0, _a.Class)).size() == 1 ? 0 : remembered[1];
    _a.Sort = remembered[2];
    _a.Touch();
}

// Stores a pick both in the live state and in the division's memory, so it comes back after a
// visit to another division. `which` is the dropdown's index: 1 class, 2 subclass, 3 sort.
void ZqAuctionWindows::PickCombo(int which, int i) {
    if (_a.Division < 0) return;
    auto& remembered = _remember[static_cast<size_t>(_a.Division)];
    if (which == 3) {
        _a.Sort = remembered[2] = i;
    } else if (which == 2) {
        _a.SubClass = remembered[1] = i;
    } else if (which == 1) {
        _a.Class = remembered[0] = i;
        // The old subclass index belonged to the previous class's list, so it is dropped here
        // rather than carried over.
        _a.SubClass = remembered[1] = ZqAuction::SubClasses(_a.Division, i).size() == 1 ? 0 : -1;
    }
    _a.Touch();
}

// The index is cast straight to the enum, so the order of names in the filter dropdown must match
// the enum's values 0 to 2.
void ZqAuctionWindows::PickFilter(int f) {
    if (f < 0 || f > 2) return;
    // SetFilter is called even when no page is on display; a new request follows only if it
    // returns true and there is a page to ask for again.
    if (!_a.SetFilter(static_cast<AuctionCurrency>(f)) || !_a.Shown) return;
    // Puts the last result far in the past, so the time elapsed since then is huge. Half the
    // 64-bit range is used rather than its minimum, because subtracting the minimum from a present
    // time would overflow.
    _a.LastResultMs = -(int64_t{1} << 62);
    _ask.Refresh();
}

// The picks must first form a valid request. With nothing shown that is enough; otherwise
// division, class, subclass or sort must differ from the shown key. The key's fifth value, the
// page, is left out, so turning pages does not enable the button.
bool ZqAuctionWindows::SearchEnabled() const {
    uint8_t d = 0, c = 0, s = 0, so = 0;
    if (!ZqAuction::RequestOf(_a.Division, _a.Class, _a.SubClass, _a.Sort, d, c, s, so)) return false;
    if (!_a.Shown) return true;
    const ZqAuction::Key& shown = *_a.Shown;
    return d != shown[0] || c != shown[1] || s != shown[2] || so != shown[3];
}

// Reads the button itself, so it gives the state set by the last RebuildBuy and not a fresh check
// of the picks.
bool ZqAuctionWindows::SearchButtonEnabled() const {
    return _search && ZqUiKit::Enabled(_search);
}

void ZqAuctionWindows::RebuildBuy() {
    // Done before the early return, so the old row elements go even when there is no window to
    // draw into.
    for (ElementHandle& element : _buyDyn)
        ZqNpcWindowKit::Kill(element.Get());
    _buyDyn.clear();
    if (!_buy || !_buyRows) return;
    ++BuyRebuilds;
    for (const auto& combo : _combos)
        if (combo) combo->Refresh();
    ZqUiKit::SetEnabled(_search, SearchEnabled());
    ZqUiKit::SetEnabled(_refresh, _a.Shown.has_value());
    ZqUiKit::SetEnabled(_purchase, !_a.Cart.empty());
    _total->SetText(TotalText());
    LayoutPortRow();
    // The headers follow the division on display, not the one picked in the dropdown; otherwise
    // picking another division would relabel rows that are still the old ones. With nothing shown
    // the pick is used, and -1 counts as 0.
    const int division = _a.Shown ? (*_a.Shown)[0] : std::max(0, _a.Division);
    const int mode = ZqAuction::ColumnMode(division);
    const int32_t column = ZqAuction::ColumnText(mode);
    _hdrLevel->SetText(column >= 1 ? T(column) : std::string());
    _hdrInfo->SetText(T(mode == 0 ? 1764 : 1644));
    const AuctionPage* page = _a.ShownPage();
    const float fh = Fh();
    // Rows are 42 apart: a 2 high line and a 40 high row. Row 2 starts at 80 + 84 = 164, its line
    // at 162. The lines are drawn for the full page even where there is no listing.
    for (int i = 0; i < ZqAuction::PageRows; ++i) {
        const float top = 80 + 42.0f * static_cast<float>(i);
        B(*_ui.Box(*_buyRows, 11, top - 2, 508, 2, Line).Owner());
        if (page && i < static_cast<int>(page->Items.size())) BuyRow(i, page->Items[static_cast<size_t>(i)], mode);
    }
    (void)fh;
    DrawBuyPager();
}

// Draws one listing at row i. An item missing from the tables still gets a row, with "?" for its
// name and no icon, count or tip, so the row numbers keep matching the page's indices.
void ZqAuctionWindows::BuyRow(int i, const AuctionListing& listing, int mode) {
    Element& rows = *_buyRows;
    const float fh = Fh();
    const float top = 80 + 42.0f * static_cast<float>(i);
    const float y = top + (40 - fh) / 2;
    const std::string n = std::to_string(i);
    const uint32_t self = _services.SelfSerial();
    // A serial of 0 means the player's own is not known, so it is never compared; a listing with
    // owner 0 would otherwise count as the player's.
    const bool own = _a.IsOwnListing(listing.Regist) || (self != 0 && listing.Owner == self);
    // An alpha of 0.004 is about 1 in 255, so another player's row has a fill that cannot be seen,
    // while the player's own rows are tinted.
    Element& row = B(HitBox(rows, 11, top, 508, 40, own ? OwnTint : Color{0, 0, 0, 0.004f}));
    row.Name = "row" + n;
    // The handler keeps the index and not the listing; RowPressed looks the listing up again, so
    // no reference into the page outlives this call.
    ZqUiMouse::Of(row).Left = [this, i](PointerEvent&) { RowPressed(i); };
    const bool inCart = _a.InCart(listing.Regist);
    B(_ui.Sprite(rows, inCart ? Picked : Unpicked, 21, 42.0f * i + 94, 12, 12));
    Element& slot = B(_ui.Sprite(rows, inCart ? CartSlot : SlotFrame, 41, 42.0f * i + 83, 34, 34));
    const ItemDef* def = ZqStep3Data::ItemOf(listing.Table, listing.Index);
    const SpritePtr icon = def ? _services.ItemIcon(def) : nullptr;
    Element& image = _ui.Sprite(slot, ZqSpriteRef::Invalid(), 1, 1, 32, 32);
    image.As<CanvasImage>()->SetSprite(icon);
    image.As<CanvasImage>()->SetEnabled(icon != nullptr);
    const bool stacks = def && def->Stackable();
    if (stacks) ZqIconCell::SetCount(ZqIconCell::CountText(_ui, slot), listing.Dur, 32);
    if (def) {
        // The tip is made later, when the pointer is over the slot, so it gets its own copy of the
        // item's values. The shared pointer keeps that copy alive as long as the callback.
        const auto held = std::make_shared<InvItem>(InvItem{.Table = listing.Table,
                                                            .Index = listing.Index,
                                                            .Serial = InvItem::NoSerial,
                                                            .Dur = listing.Dur,
                                                            .Upt = listing.Upt});
        Hover(
            slot, "auc_buy" + n, [this, def, held] { return _services.ItemTip(def, held.get()); },
            [icon] { return icon; });
    }
    slot.HitTarget = true;
    // The slot takes pointer hits itself, for the tip, and so repeats the row's click handler.
    ZqUiMouse::Of(slot).Left = [this, i](PointerEvent&) { RowPressed(i); };

    Color nameColour = Txt;
    // Only tables up to 10 colour the name by grade. An empty colour text keeps the normal colour,
    // and a missing '#' is added so that Hex gets the same form either way.
    if (def && static_cast<int>(def->Table) <= 10) {
        std::string grade(ZqStep3Data::GradeColour(def->Grade));
        if (!grade.empty()) {
            if (grade.front() != '#') grade.insert(grade.begin(), '#');
            nameColour = ZqUiKit::Hex(grade);
        }
    }
    Label& name = Text(rows, def ? def->Name() : "?", 82, y, 125, fh, TextAnchor::MiddleLeft, nameColour);
    name.Owner()->Name = "name" + n;
    B(*name.Owner());
    const bool coin = _a.IsCoin(listing.Regist);
    Label& price = Text(rows, ZqUi::Money(listing.Price) + " " + UnitOf(listing), 212, y, 130, fh,
                        TextAnchor::MiddleRight, coin ? CoinCol : Txt);
    price.Owner()->Name = "price" + n;
    if (coin) Fit(price);
    B(*price.Owner());
    std::string column;
    // The third column depends on the mode: level for 0 and 3, left blank when not above 0;
    // quantity for 4, where an item that does not stack counts as 1. Other modes leave it empty.
    if ((mode == 0 || mode == 3) && def && def->Level > 0) column = std::to_string(def->Level);
    if (mode == 4) column = stacks ? std::to_string(listing.Dur) : "1";
    B(*Text(rows, column, 345, y, 40, fh, TextAnchor::MiddleCenter, Txt).Owner());
    if (mode != 0) return;
    // Seven marks of 15 run from 397 to 502, which stays inside the row's right edge at 519.
    const int sockets = std::min(7, Step4Upgrade::SocketLimit(listing.Upt));
    for (int j = 0; j < sockets; ++j) {
        Element& mark = B(_ui.Sprite(rows, Socket, 397 + 15.0f * j, 42.0f * i + 88, 15, 24));
        // Each socket has four bits of Upt, lowest first, and a value of 0xF leaves the mark
        // untinted. With two sockets and low bits 0xF3, socket 0 reads 3 and is tinted, while
        // socket 1 reads 0xF and stays plain.
        if (((listing.Upt >> (4 * j)) & 0xF) != 0xF) mark.As<CanvasImage>()->SetTint(SocketFull);
    }
}

// Fits the window's height and its bottom row to the current state. The half pixel of tolerance
// avoids setting the size again over rounding differences.
void ZqAuctionWindows::LayoutPortRow() {
    Element* window = _buy.Get();
    if (!window) return;
    const float height = BuyHeight();
    if (std::abs(window->RectSize().y - height) > 0.5f) {
        window->SetSize({BuyW, height});
        if (Element* back = window->Find("background")) back->SetSize({BuyW, height});
    }
    // A filter other than All keeps the dropdown visible even without credit listings, since
    // hiding it would leave the player with a narrowed list and no way to widen it.
    const bool filter = PortRow() && (_a.CoinAllowed() || !_a.CoinIds.empty() || _a.Filter != AuctionCurrency::All);
    if (Element* head = _filter ? _filter->Head.Get() : nullptr) {
        if (head->ActiveSelf() != filter) head->SetActive(filter);
        _filter->Refresh();
    }
    if (_myListings) _myListings->SetActive(PortRow());
}

// Draws the page labels centred below the rows. They are cleared as children of the pager and so
// are not registered through B.
void ZqAuctionWindows::DrawBuyPager() {
    Element* pager = _pager.Get();
    if (!pager) return;
    pager->DestroyChildren();
    if (!_a.Shown) return;
    const int cur = (*_a.Shown)[4];
    const AuctionPage* page = _a.ShownPage();
    // The page count is capped while still unsigned, so a huge value cannot turn negative in the
    // cast. Without page data, the pages up to the current one are assumed to exist.
    int total = page ? static_cast<int>(std::min<uint32_t>(page->MaxPage, 1000)) : cur + 1;
    total = std::max(1, std::min(ZqAuction::PageButtons, total));
    // The current page must have a label even when the reported count has shrunk below it.
    if (cur >= total) total = cur + 1;
    // The strip starts five pages before the current one and is held back at the end. With 30
    // pages, index 9 gives first = min(4, 18) = 4 and labels 5 to 16; index 28 gives first = 18
    // and labels 19 to 30.
    const int first = std::max(0, std::min(cur - 5, total - PageLabels));
    const int end = std::min(total, first + PageLabels);
    float width = PagerW * static_cast<float>(end - first) + (first > 0 ? DotsW : 0) + (end < total ? DotsW : 0);
    float x = ZqUi::Round((BuyW - width) / 2);
    if (first > 0) {
        // The dots move by one page, not by a whole strip. They are drawn only when first is above
        // 0, which needs cur to be at least 6, so cur - 1 is a valid page.
        PagerLabel("...", x, DotsW, [this, cur] { _ask.Search(cur - 1); }, Pager);
        x += DotsW;
    }
    for (int p = first; p < end; ++p) {
        std::function<void()> click;
        // The current page keeps an empty function, which PagerLabel's click handler checks for,
        // so pressing it asks for nothing.
        if (p != cur) click = [this, p] { _ask.Search(p); };
        PagerLabel(Format("[{0}]", p + 1), x, PagerW, std::move(click), p == cur ? Color::White : Pager);
        x += PagerW;
    }
    if (end < total) PagerLabel("...", x, DotsW, [this, cur] { _ask.Search(cur + 1); }, Pager);
    (void)width;
}

// The colour also carries meaning: white marks the current page and turns off the hover tint. The
// element is named after its text, such as "page[3]", which is how PageLabel finds it.
void ZqAuctionWindows::PagerLabel(std::string text, float x, float w, std::function<void()> click, Color colour) {
    Element& pager = *_pager;
    Label& label = Text(pager, text, x, 0, w, pager.RectSize().y, TextAnchor::MiddleCenter, colour);
    Element& element = *label.Owner();
    element.Name = text == "..." ? "page_more" : "page" + text;
    element.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(element);
    Label* shown = &label;
    const bool current = colour == Color::White;
    mouse.Left = [click = std::move(click)](PointerEvent&) {
        if (click) click();
    };
    mouse.Enter = [shown, current](PointerEvent&) {
        if (!current) shown->SetTint(PagerHover);
    };
    mouse.Exit = [shown, colour](PointerEvent&) { shown->SetTint(colour); };
}

// Opens the register window and puts it left of the buy window with a gap of 4. If it does not fit
// there, it goes to the screen's left edge and the buy window moves right, to 232 or less where
// the screen is too narrow.
void ZqAuctionWindows::OpenMyListings() {
    OpenRegister();
    Element* reg = _reg.Get();
    Element* buy = _buy.Get();
    if (!reg || !buy) return;
    // The layout's y is negated to get the downward value that Place is given.
    const Vec2 buyAt{buy->Layout().Position.x, -buy->Layout().Position.y};
    const float x = buyAt.x - RegW - 4;
    ZqUi::Place(*reg, std::max(0.0f, x), buyAt.y);
    if (x < 0) ZqUi::Place(*buy, std::min(_ui.SW() - BuyW, 232.0f), buyAt.y);
}

// Looks the label up by the name BuyRow gave it. A row that is not drawn gives no value, unlike a
// row with an unknown item, which gives "?".
std::optional<std::string> ZqAuctionWindows::RowName(int k) const {
    Element* element = _buyRows ? _buyRows->Find("name" + std::to_string(k)) : nullptr;
    if (!element || !element->As<Label>()) return std::nullopt;
    return element->As<Label>()->Text();
}

std::optional<std::string> ZqAuctionWindows::RowPrice(int k) const {
    Element* element = _buyRows ? _buyRows->Find("price" + std::to_string(k)) : nullptr;
    if (!element || !element->As<Label>()) return std::nullopt;
    return element->As<Label>()->Text();
}

bool ZqAuctionWindows::FilterShown() const {
    Element* head = _filter ? _filter->Head.Get() : nullptr;
    return head && head->ActiveSelf();
}

bool ZqAuctionWindows::MyListingsShown() const {
    return _buy && _myListings && _myListings->ActiveSelf();
}

Element* ZqAuctionWindows::RowRect(int k) const {
    return _buyRows ? _buyRows->Find("row" + std::to_string(k)) : nullptr;
}

// Takes a page index from 0, while labels count from 1: page 2 is looked up as "page[3]". A page
// outside the strip now drawn gives null.
Element* ZqAuctionWindows::PageLabel(int page) const {
    return _pager ? _pager->Find(Format("page[{0}]", page + 1)) : nullptr;
}

// Indices 0 to 3 are division, class, subclass and sort; 4 is the currency filter, which is held
// apart from the others.
ZqDropdown* ZqAuctionWindows::Combo(int which) const {
    if (which == 4) return _filter.get();
    return which >= 0 && which < 4 ? _combos[static_cast<size_t>(which)].get() : nullptr;
}

// The cart.

std::string ZqAuctionWindows::UnitOf(const AuctionListing& listing) const {
    return _a.IsCoin(&listing) ? ZqAuction::CreditUnit() : Currency();
}

// A total of 0 gives an empty text, so the label is blank for an empty cart. Only a credit total
// has its unit added here.
std::string ZqAuctionWindows::TotalText() const {
    const uint64_t total = _a.CartTotal();
    if (total == 0) return {};
    std::string amount = ZqUi::Money(static_cast<int64_t>(total));
    if (_a.CartIsCoin()) amount += " " + ZqAuction::CreditUnit();
    return zq::Fill(FillStyle::Bare, T(1935), amount);
}

// Puts a listing in the cart or takes it out, for a press on the row or its slot. Presses are
// ignored while the player is holding something. Toggle makes the decision, and its result only
// selects what the player is told.
void ZqAuctionWindows::RowPressed(int k) {
    const AuctionPage* page = _a.ShownPage();
    if (!page || k < 0 || k >= static_cast<int>(page->Items.size()) || _services.Holding()) return;
    int freeSlots = 0;
    // Each bag has 20 slots, so with 3 bags the slots 0 to 59 are checked.
    for (int slot = 0; slot < _character.BagNum * 20; ++slot)
        if (!_character.Inventory.BagAt(slot)) ++freeSlots;
    const ZqAuction::Key& key = *_a.Shown;
    const ZqAuction::CartCheck code = _a.Toggle(&page->Items[static_cast<size_t>(k)], key[0], key[1], key[2], freeSlots,
                                                _character.Rizazi, _services.SelfSerial(), _services.Credits());
    switch (code) {
        case ZqAuction::CartCheck::Own: _services.Say(T(ZqAuction::CartCheckText(code))); break;
        case ZqAuction::CartCheck::Full:
        case ZqAuction::CartCheck::NoSpace:
        case ZqAuction::CartCheck::NoMoney: Message(T(ZqAuction::CartCheckText(code))); break;
        case ZqAuction::CartCheck::CoinAlone: Message(CoinAloneText()); break;
        case ZqAuction::CartCheck::NoCredits: Message(ZqAuction::CoinErrorText(71).value_or("")); break;
        default: break;
    }
}

// Adds the shown page's listings in order until the cart is full. Listings already in it, the
// player's own and those in credits are passed over, so the result is never a mix of currencies.
void ZqAuctionWindows::AllToCart() {
    const AuctionPage* page = _a.ShownPage();
    if (!page) return;
    if (_a.CartIsCoin()) return Message(CoinAloneText());
    const ZqAuction::Key& key = *_a.Shown;
    const uint32_t self = _services.SelfSerial();
    for (const AuctionListing& listing : page->Items) {
        if (static_cast<int>(_a.Cart.size()) >= ZqAuction::CartMax) break;
        if (_a.InCart(listing.Regist) || _a.IsOwnListing(listing.Regist) || (self != 0 && listing.Owner == self) ||
            _a.IsCoin(listing.Regist))
            continue;
        // The shown key's division, class and subclass go with the entry, because the cart can
        // outlast the page it was filled from.
        _a.Cart.push_back({listing, key[0], key[1], key[2]});
    }
    _a.Touch();
}

void ZqAuctionWindows::ClearCart() {
    _a.Cart.clear();
    _a.Touch();
}

// Lists the cart, numbered from 1, and asks for confirmation. Nothing happens with an empty cart
// or while `_a.Busy` is set.
void ZqAuctionWindows::PurchasePressed() {
    if (_a.Cart.empty() || _a.Busy) return;
    std::string list = T(2092);
    int n = 0;
    for (const AuctionCartItem& entry : _a.Cart) {
        const ItemDef* def = ZqStep3Data::ItemOf(entry.L.Table, entry.L.Index);
        // Dur is a quantity only for items that stack; others count as 1 whatever it holds.
        const uint32_t amount = def && def->Stackable() ? entry.L.Dur : 1;
        list += zq::Fill(FillStyle::Bare, T(2093), "", ++n, def ? def->Name() : std::string(), amount,
                         ZqUi::Money(entry.L.Price), UnitOf(entry.L));
    }
    const std::string unit = _a.CartIsCoin() ? ZqAuction::CreditUnit() : Currency();
    const std::string question =
        zq::Fill(FillStyle::Bare, T(2094), list, T(971), ZqUi::Money(static_cast<int64_t>(_a.CartTotal())), unit);
    // The purchase is asked for only from the message's callback; showing the question leaves the
    // cart as it is.
    Message(question, [this] { _ask.Buy(); }, true);
}

}  // namespace zq
