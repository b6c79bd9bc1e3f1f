// The cash shop panel's browsing side: the header with the search and the balance, the category sidebar, the sort
// chips and the grid of good cards, each built once and filled again from the model at every refresh.

#include <algorithm>
#include <cmath>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/ScrollView.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;

constexpr int32_t ClickSound = 273002;

// In this file the names only go into the key with which RefreshGrid recognises a changed view. A
// sort key without a case of its own counts as "Price", so switching between the two would not
// change that key.
const char* SortKeyName(ZqCashShop::SortKey key) {
    switch (key) {
        case ZqCashShop::SortKey::Level: return "Level";
        case ZqCashShop::SortKey::Remaining: return "Remaining";
        case ZqCashShop::SortKey::Discount: return "Discount";
        case ZqCashShop::SortKey::New: return "New";
        case ZqCashShop::SortKey::Rental: return "Rental";
        default: return "Price";
    }
}

// A null label is passed over, so callers need no test of their own.
void Tint(zq::Label* label, Color colour) {
    if (label) label->SetTint(colour);
}

/// Sets a pill's and its label's width to the label's text width plus the padding, whole units up.
float Width(CanvasImage& pill, zq::Label& label, float pad) {
    // The text must be set before the call, since the label is measured here. A text of 23.4 units
    // with a padding of 12 gives 35.4, rounded up to 36 so that the text is not cut. The heights
    // stay, and the width is returned for callers that align the pill by its right edge.
    const float w = std::ceil(label.Measure().x + pad);
    pill.Owner()->SetSize({w, pill.Owner()->Layout().SizeDelta.y});
    label.Owner()->SetSize({w, label.Owner()->Layout().SizeDelta.y});
    return w;
}

}  // namespace

void ZqCashShopPanel::BuildHeader(Element& win) {
    // The drag strip spans the whole header and is made first, so the search box and the buttons
    // come later among the window's children and lie over it. Made last, it would cover them and
    // take their clicks.
    Element& drag = ZqUi::NewRect("drag", win, 0, 0, W, 60);
    drag.Show<CanvasImage>(nullptr, Clear());
    drag.HitTarget = true;
    // The strip is what is grabbed, but the window is what moves. Taking hold of it also makes the
    // window the last sibling, which puts it in front of the others.
    drag.Attach<ZqUiDrag>(win).Focused = [this] {
        if (_win) _win->SetAsLastSibling();
    };
    Icon(win, Emblem(), 18, 11, 38, 38, Color::White);
    zq::Label& mark = ZqBrand::Label(_ui, win, "ZQ <color=" + Html(Gold()) + ">VANTOR</color>", 64, 9, 140, 26, 21,
                                     Ink(), TextAnchor::MiddleLeft, true, true);
    // The text carries a colour tag, which would be shown as plain characters without the rich
    // flag.
    Flag(mark, &TextStyle::Rich, true);
    mark.Owner()->Name = "wordmark";
    ZqBrand::Label(_ui, win, ToUpper(L(901200, "Shop")), 65, 33, 140, 16, 11, Muted(), TextAnchor::MiddleLeft, false,
                   true)
        .Owner()
        ->Name = "wordmark_sub";

    Element& search = *Box(win, "search", 212, 13, 300, 34, Bg3(), 10, Line2()).Owner();
    Icon(search, Glass(), 11, 10, 14, 14, Muted());
    _search = &ZqUiKit::Edit(_ui, search, 32, 0, 236, 34, 40, false, false, Ink());
    Element& field = _search->GetElement();
    if (zq::Label* text = EditLabel(*_search)) {
        // The style is changed on a copy and set back as a whole, so everything but the face and
        // the size stays as the edit kit made it.
        TextStyle style = text->Style();
        style.Face = Body(_ui);
        style.Size = 13;
        text->SetStyle(style);
    }
    zq::Label& placeholder = ZqBrand::Label(_ui, field, L(901201, "Search items"), 2, 0, 232, 34, 13, Dim());
    Flag(placeholder, &TextStyle::Italic, true);
    placeholder.Owner()->Name = "placeholder";
    // The hint lies over the input field. It must not take the pointer, or a click on the words
    // would not reach the field below.
    placeholder.Owner()->HitTarget = false;
    _searchHint = ElementHandle(*placeholder.Owner());
    _search->CaretTint = Gold();
    _search->SelectionTint = Gold().WithAlpha(0.35f);
    // The hint is visible just while the field is empty. Every change of the text goes on to the
    // model at once, so no separate search button is needed.
    _wiring += _search->Changed.Connect([this](const std::string& text) {
        ZqUi::Show(_searchHint.Get(), text.empty());
        Shop.SetSearch(text);
    });
    _clear = MakeButton(_ui, search, Kind::Icon, 270, 5, 24, 24, "", [this] { SetSearchText(""); }, 6, 13, Cross(), 12);
    _clear->Rect->Name = "clear";

    const std::string setText = L(901227, "Set offer");
    // The width follows the translated text, so a longer language still fits: a text of 61.2 units
    // gives 62 and, with 30 for the sides, a button of 92.
    const float setW = std::ceil(TextWidth(_ui, setText, 13, true)) + 30;
    _setBtn = MakeButton(_ui, win, Kind::Accent, 524, 15, setW, 30, setText, [this] { OpenSet(); }, 15, 13);
    _setBtn->Rect->Name = "set_offer";

    Element& balance = *Box(win, "balance", 720, 13, 220, 34, Bg3(), 17, Line2()).Owner();
    Icon(balance, Coin(), 12, 8, 18, 18, Color::White);
    _balance = &ZqBrand::Label(_ui, balance, "", 38, 0, 172, 34, 16, Gold2(), TextAnchor::MiddleLeft, true, true);
    Flag(*_balance, &TextStyle::Rich, true);
    _balance->Owner()->Name = "credits";

    _close = MakeButton(_ui, win, Kind::Icon, 950, 13, 34, 34, "", [this] { Close(); }, 10, 13, Cross(), 14);
    _close->Rect->Name = "close";
    HLine(win, 0, 60, W, Line());
}

// Only the frame of the list is built here. The rows are made by NewCatRow inside the scroll
// view's content once RefreshCats knows how many are needed.
void ZqCashShopPanel::BuildSidebar(Element& win) {
    _catScroll = Scroll(win, "categories", SideX, TopY, SideW, 486, true);
    ZqBrand::Label(_ui, win, L(901223, "Double-click a card to buy it quickly"), 20, 568, 176, 36, 11, Dim(),
                   TextAnchor::LowerLeft, false, false, true)
        .Owner()
        ->Name = "hint";
}

void ZqCashShopPanel::BuildCentre(Element& win) {
    // The position in this table is cast to ZqCashShop::Order below and is also the index into
    // _sorts, so the entries must keep the order of that enum.
    static constexpr std::array<std::pair<int32_t, std::string_view>, 5> Chips = {
        {{901202, "Default"}, {901203, "Low price"}, {901204, "High price"}, {901205, "Newest"}, {901206, "Discount"}}};
    float x = MidX;
    for (size_t i = 0; i < Chips.size(); ++i) {
        const std::string text = L(Chips[i].first, Chips[i].second);
        const float w = std::ceil(TextWidth(_ui, text, 12)) + 26;
        const auto order = static_cast<ZqCashShop::Order>(i);
        _sorts[i] = MakeButton(
            _ui, win, Kind::Chip, x, TopY, w, 30, text,
            [this, order] {
                Shop.SetOrder(order);
                SavePrefs();
            },
            15, 12);
        _sorts[i]->Rect->Name = "sort" + std::to_string(i);
        // Each chip starts 8 units after the one before. A text 40.3 wide makes a chip of 41 + 26
        // = 67, so the next one begins 75 further on.
        x += w + 8;
    }
    _grid = Scroll(win, "grid", MidX, 114, MidW, 490, true);
    // Lies over the area of the grid and starts without text; RefreshGrid shows it in place of the
    // cards when the list is empty.
    _empty = &ZqBrand::Label(_ui, win, "", MidX, 264, MidW, 30, 14, Muted(), TextAnchor::MiddleCenter);
    _empty->Owner()->Name = "empty";
}

// Adds a blank row, which RefreshCats then places and fills. The handlers keep a plain pointer to
// it, which stays valid as _cats grows, because the vector moves the unique pointers and not the
// rows.
ZqCashShopPanel::CatRow& ZqCashShopPanel::NewCatRow() {
    auto row = std::make_unique<CatRow>();
    CatRow* r = row.get();
    Element& rect = ZqUi::NewRect("cat", *_catScroll.Content, 0, 0, SideW, 34);
    r->Rt = ElementHandle(rect);
    r->Bg = &rect.Show<CanvasImage>();
    Fill(*r->Bg, Round(8), Clear());
    rect.HitTarget = true;
    r->Bar = &Box(rect, "bar", 0, 9, 3, 16, Gold(), 1);
    r->Label = &ZqBrand::Label(_ui, rect, "", 14, 0, 118, 34, 13, Ink());
    r->Count = &ZqBrand::Label(_ui, rect, "", 130, 0, 36, 34, 12, Dim(), TextAnchor::MiddleRight);
    ZqUiMouse& mouse = ZqUiMouse::Of(rect);
    mouse.Enter = [this, r](PointerEvent&) {
        r->Hover = true;
        PaintCat(*r);
    };
    mouse.Exit = [this, r](PointerEvent&) {
        r->Hover = false;
        PaintCat(*r);
    };
    mouse.Down = [](PointerEvent&) { ZqSound::Play(ClickSound); };
    // The category is read from the row at the click and not captured when the row is built, since
    // a refresh may give the same row another category.
    mouse.Left = [this, r](PointerEvent&) {
        Shop.SetCategory(r->Cat);
        SavePrefs();
    };
    _cats.push_back(std::move(row));
    return *r;
}

// Reads the row's Cat, N and Hover, so these must be set first. Selection wins over hovering. An
// empty category keeps its dim label under the pointer, although its background still lights up.
void ZqCashShopPanel::PaintCat(CatRow& row) {
    const bool selected = row.Cat == Shop.Category;
    Fill(*row.Bg, Round(8), selected ? GoldSoft() : row.Hover ? HoverFill() : Clear());
    ZqUi::Show(row.Bar->Owner(), selected);
    Tint(row.Label, selected ? Gold2() : row.N == 0 ? Dim() : row.Hover ? Ink() : ZqUiKit::Hex("#c3ccdb"));
    Flag(*row.Label, &TextStyle::Bold, selected);
    Tint(row.Count, selected ? Gold() : Dim());
}

// Builds all parts of a card once, including those that not every good needs; FillCard then shows,
// hides and moves them. As with the category rows, the handlers' pointer outlives a growth of
// _cards.
ZqCashShopPanel::Card& ZqCashShopPanel::NewCard() {
    auto card = std::make_unique<Card>();
    Card* c = card.get();
    // The number is taken before the card is added, so it equals the card's index: the first one
    // is "card0".
    Element& rect = ZqUi::NewRect("card" + std::to_string(_cards.size()), *_grid.Content, 0, 0, CardW, CardH);
    c->Rt = ElementHandle(rect);
    c->Bg = &rect.Show<CanvasImage>();
    Fill(*c->Bg, Round(10), Panel2());
    rect.HitTarget = true;
    c->Ring = &AddRing(rect, 10, Line());
    Box(rect, "iconbg", 40, 14, 70, 70, Bg2(), 12, Line());
    c->Icon = &Icon(rect, nullptr, 48, 22, 54, 54, Color::White);
    c->Badge = &Box(rect, "badge", 8, 8, 40, 19, Bad(), 6);
    c->BadgeText =
        &ZqBrand::Label(_ui, *c->Badge->Owner(), "", 0, 0, 40, 19, 11, Color::White, TextAnchor::MiddleCenter, true);
    c->Rent = &Box(rect, "rent", 102, 8, 40, 19, Color::White.WithAlpha(0.06f), 6, Line2());
    c->RentText = &ZqBrand::Label(_ui, *c->Rent->Owner(), "", 0, 0, 40, 19, 10, Muted(), TextAnchor::MiddleCenter);
    c->Name = &ZqBrand::Label(_ui, rect, "", 10, 90, 130, 34, 12, Ink(), TextAnchor::MiddleCenter, false, false, true);
    c->Name->Owner()->Name = "name";
    c->Coin = &Icon(rect, Coin(), 0, 139, 15, 15, Color::White);
    c->Price = &ZqBrand::Label(_ui, rect, "", 0, 134, 80, 24, 15, Gold2(), TextAnchor::MiddleLeft, true, true);
    c->Old = &ZqBrand::Label(_ui, rect, "", 0, 136, 60, 22, 11, Dim());
    c->Strike = &HLine(rect, 0, 147, 10, Dim());
    ZqUiMouse& mouse = ZqUiMouse::Of(rect);
    mouse.Enter = [this, c](PointerEvent&) {
        c->Hover = true;
        PaintCard(*c);
        // The good is empty on a card that has not been filled or was hidden by a refresh, and
        // then there is nothing to describe.
        if (c->Good && c->Rt) ShowTip(*c->Good, *c->Rt, "card");
    };
    mouse.Exit = [this, c](PointerEvent&) {
        c->Hover = false;
        // Leaving also ends the pressed look, because a button let go outside the card would not
        // bring the click that normally ends it.
        c->Down = false;
        PaintCard(*c);
        HideTip("card");
    };
    mouse.Down = [this, c](PointerEvent&) {
        c->Down = true;
        PaintCard(*c);
    };
    mouse.Left = [this, c](PointerEvent&) {
        c->Down = false;
        PaintCard(*c);
        if (c->Good) SelectGood(&*c->Good);
    };
    mouse.Double = [this, c](PointerEvent&) {
        c->Down = false;
        PaintCard(*c);
        if (!c->Good) return;
        // OpenConfirm is given no good, so the selection has to be made before it.
        SelectGood(&*c->Good);
        OpenConfirm();
    };
    _cards.push_back(std::move(card));
    return *c;
}

void ZqCashShopPanel::PaintCard(Card& card) {
    // Cards hold copies of goods, so the selected one is recognised by its Store value; comparing
    // addresses would fail.
    const bool selected = card.Good && Shop.Selected && card.Good->Store == Shop.Selected->Store;
    // The first match wins: pressed, selected, hovered, plain. The ring below has no pressed
    // state, so a selected card keeps its gold ring while it is held down.
    const Color bg = card.Down    ? ZqUiKit::Hex("#161b25")
                     : selected   ? ZqUiKit::Hex("#232631")
                     : card.Hover ? ZqUiKit::Hex("#222a38")
                                  : Panel2();
    Fill(*card.Bg, Round(10), bg);
    card.Ring->SetTint(selected ? Gold() : card.Hover ? ZqUiKit::Hex("#3a4d70") : Line());
}

// Keeps its own copy of the good, because the list in RefreshGrid is gone after the refresh while
// the mouse handlers still need the data. Cards are reused, so each optional part is switched both
// on and off here; otherwise it would linger from the previous good.
void ZqCashShopPanel::FillCard(Card& card, const CashGood& good) {
    card.Good = good;
    const SpritePtr icon = GoodIcon(good);
    card.Icon->SetSprite(icon);
    // A good without a picture gets no image at all, and the one of the card's former good does
    // not stay.
    card.Icon->SetEnabled(icon != nullptr);
    card.Name->SetText(GoodName(good));

    // A negative value means no badge, 1 shows "1+1", and any other shows the discount, so a
    // Discount of 20 reads "-20%".
    const int32_t badge = Shop.Badge(&good);
    ZqUi::Show(card.Badge->Owner(), badge >= 0);
    if (badge >= 0) {
        const bool onePlus = badge == 1;
        card.BadgeText->SetText(onePlus ? std::string("1+1") : "-" + std::to_string(good.Discount) + "%");
        card.BadgeText->SetTint(onePlus ? OnGold() : Color::White);
        Fill(*card.Badge, Round(6), onePlus ? Cyan() : Bad());
        Width(*card.Badge, *card.BadgeText, 12);
    }
    const bool rent = good.Method != 0 && good.Lend > 0;
    ZqUi::Show(card.Rent->Owner(), rent);
    if (rent) {
        card.RentText->SetText(LendShort(good.Lend));
        const float w = Width(*card.Rent, *card.RentText, 12);
        // The right edge stays at 142 whatever the text: a pill 52 wide starts at 90, one of 40 at
        // 102.
        ZqUi::Place(*card.Rent->Owner(), 142 - w, 8);
    }

    const int64_t price = Shop.Cost(&good, 1);
    card.Price->SetText(ZqUi::Money(price));
    // The price turns to the warning colour only when the balance is known and too small. Until
    // the balance is known, no good is marked as too dear.
    card.Price->SetTint(Shop.CreditsKnown && Shop.Credits < price ? Bad() : Gold2());
    const bool old = Shop.HasOldPrice(&good);
    ZqUi::Show(card.Old->Owner(), old);
    ZqUi::Show(card.Strike->Owner(), old);
    if (old) card.Old->SetText(ZqUi::Money(good.Price));

    const float pw = card.Price->Measure().x;
    const float ow = old ? card.Old->Measure().x : 0;
    // The row is centred as one piece: 20 units for the coin and its gap, the price, and, if there
    // is an old price, a gap of 7 and its width. With a price 40 wide and an old one of 30 the
    // total is 97, and the old price starts 67 after the coin's left edge. Both texts must be set
    // before they are measured.
    const float total = pw + 20 + (old ? ow + 7 : 0);
    const float h = ZqUi::Round((CardW - total) / 2);
    ZqUi::Place(*card.Coin->Owner(), h, 139);
    ZqUi::Place(*card.Price->Owner(), h + 20, 134);
    card.Price->Owner()->SetSize({pw + 4, 24});
    if (old) {
        const float ox = h + 20 + pw + 7;
        ZqUi::Place(*card.Old->Owner(), ox, 136);
        card.Old->Owner()->SetSize({ow + 2, 22});
        ZqUi::Place(*card.Strike->Owner(), ox, 147);
        // The line gets the bare text width, without the 2 spare units of the label, so it does
        // not stick out past the digits.
        card.Strike->Owner()->SetSize({ow, 1});
    }
    // Comes last because the card may now hold a different good, which changes whether it counts
    // as selected.
    PaintCard(card);
}

void ZqCashShopPanel::RefreshCats() {
    const std::vector<int32_t> list = Shop.VisibleCategories();
    // A chosen category that is no longer visible falls back to 0 on the first page. This waits
    // until there are goods, so that a choice made earlier is not lost while the catalogue is
    // still empty.
    if (!Shop.Goods.empty() && std::ranges::find(list, Shop.Category) == list.end()) {
        Shop.Category = 0;
        Shop.Page = 0;
    }
    const auto counts = Shop.CategoryCounts();
    // Rows are added when short but not removed; surplus ones are hidden below and used again when
    // the list grows.
    while (_cats.size() < list.size())
        NewCatRow();
    for (size_t i = 0; i < _cats.size(); ++i) {
        CatRow& row = *_cats[i];
        const bool shown = i < list.size();
        ZqUi::Show(row.Rt.Get(), shown);
        if (!shown) continue;
        row.Cat = list[i];
        // Rows are 34 high and 36 apart, which leaves a gap of 2: the third row, with index 2,
        // lies at 72. The content height below uses the same step and must change with it.
        ZqUi::Place(*row.Rt, 0, 36.0f * float(i));
        row.Label->SetText(CatName(row.Cat));
        // The range test guards the index into counts; a category outside it shows 0 and is
        // painted as empty.
        row.N = row.Cat >= 0 && row.Cat < ZqCashShop::CatCount ? counts[static_cast<size_t>(row.Cat)] : 0;
        row.Count->SetText(std::to_string(row.N));
        PaintCat(row);
    }
    SetContentHeight(_catScroll, 36.0f * float(list.size()), false);
}

void ZqCashShopPanel::RefreshGrid() {
    const std::vector<CashGood> list = Shop.Filtered();
    while (_cards.size() < list.size())
        NewCard();
    for (size_t i = 0; i < _cards.size(); ++i) {
        Card& card = *_cards[i];
        const bool active = i < list.size();
        ZqUi::Show(card.Rt.Get(), active);
        if (!active) {
            // Dropping the good keeps a hidden card from being selected or described by its
            // handlers.
            card.Good.reset();
            continue;
        }
        // The remainder gives the column and the whole division the row: with 4 columns, index 5
        // would be the second card of the second row.
        ZqUi::Place(*card.Rt, (CardW + Gap) * float(i % Cols), (CardH + Gap) * float(i / Cols));
        FillCard(card, list[i]);
    }
    // Holds what decides the view, for example "0|ring|Price|False". A refresh for another reason,
    // such as a new balance, leaves it the same, so the scroll view is told of a change only when
    // the category, search, sort key or direction differs from the last refresh.
    const std::string key = std::to_string(Shop.Category) + "|" + Shop.Search + "|" + SortKeyName(Shop.Sort) + "|" +
                            (Shop.Descending ? "True" : "False");
    SetContentHeight(_grid, GridHeight(list.size()), key != _gridKey);
    _gridKey = key;
    ZqUi::Show(_empty->Owner(), list.empty());
    if (list.empty()) {
        // An empty grid has two meanings: the catalogue has not come from the server and there are
        // no goods yet, or there is simply nothing that passes the filter.
        _empty->SetText(Shop.Goods.empty() && !Shop.CatalogFromServer ? L(901228, "Loading the catalogue")
                                                                      : L(901221, "Nothing found"));
    }
}

}  // namespace zq
