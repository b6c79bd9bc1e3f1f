// The cash shop panel's frame: header, category sidebar, sort chips, the grid of cards, the refresh cycle, the
// dialogs' common machinery and the saved choices. The detail pane and the purchase are in CashShopPanelDetail.cpp.

#include "UI/CashShop/ZqCashShopPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/ScrollView.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;

constexpr int32_t OpenSound = 273000, CloseSound = 273001, ClickSound = 273002;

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

std::string JoinNumbers(const std::vector<uint16_t>& numbers) {
    std::string joined;
    for (const uint16_t number : numbers)
        joined += (joined.empty() ? "" : ",") + std::to_string(number);
    return joined;
}

void Tint(zq::Label* label, Color colour) {
    if (label) label->SetTint(colour);
}

/// Sets a pill's and its label's width to the label's text width plus the padding, whole units up.
float Width(CanvasImage& pill, zq::Label& label, float pad) {
    const float w = std::ceil(label.Measure().x + pad);
    pill.Owner()->SetSize({w, pill.Owner()->Layout().SizeDelta.y});
    label.Owner()->SetSize({w, label.Owner()->Layout().SizeDelta.y});
    return w;
}

}  // namespace

ZqCashShopPanel::ZqCashShopPanel(ZqUi& ui, Element& root, ZqCashShop& shop, CashShopRequests requests)
    : Shop(shop), _ui(ui), _root(root), _requests(std::move(requests)), _notice(ui, root, _requests.Text) {
    Shop.KeepSelection = true;
    Shop.EffectivePrice = true;
    _changed = Shop.Changed.Connect([this] { Refresh(); });
    _language = ZqLang::Changed().Connect([this] { OnLanguage(); });
}

ZqCashShopPanel::~ZqCashShopPanel() {
    Destroy();
}

void ZqCashShopPanel::Flag(zq::Label& label, bool TextStyle::* field, bool on) {
    TextStyle style = label.Style();
    style.*field = on;
    label.SetStyle(style);
}

zq::Label* ZqCashShopPanel::EditLabel(InputField& field) {
    Element& rect = field.GetElement();
    return rect.ChildCount() > 0 ? rect.Child(0).As<zq::Label>() : nullptr;
}

std::string ZqCashShopPanel::L(int32_t id, std::string_view english) const {
    return ZqLang::T(id, english);
}

bool ZqCashShopPanel::Open() const {
    return _win && _win->IsActive();
}

std::string ZqCashShopPanel::CreditsText() const {
    return Shop.CreditsKnown ? ZqUi::Money(Shop.Credits) : std::string();
}

std::pair<float, Vec2> ZqCashShopPanel::Centre(float screenW, float screenH) {
    const float scale = std::min({screenW / W, screenH / H, 1.0f});
    return {scale,
            {ZqUi::Round(std::max(0.0f, (screenW - W * scale) / 2)),
             ZqUi::Round(std::max(0.0f, (screenH - H * scale) / 2))}};
}

float ZqCashShopPanel::GridHeight(size_t n) {
    const auto rows = static_cast<float>((n + Cols - 1) / Cols);
    return std::max(0.0f, (CardH + Gap) * rows - 8);
}

void ZqCashShopPanel::ReadRecent(std::string_view saved, std::vector<uint16_t>& recent) {
    for (const std::string_view piece : Split(saved, ",")) {
        uint16_t store = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), store);
        if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) continue;
        if (std::ranges::find(recent, store) == recent.end() && recent.size() < ZqCashShop::RecentMax)
            recent.push_back(store);
    }
}

std::string ZqCashShopPanel::GoodName(const CashGood& good) const {
    std::string name = Shop.NameOf(&good);
    if (name.empty()) name = Format("#{0}/{1}", int(good.Table), good.Index);
    return name;
}

SpritePtr ZqCashShopPanel::GoodIcon(const CashGood& good) const {
    if (ZqCashShop::IsPremium(&good)) return Emblem();
    return _requests.ItemIcon ? _requests.ItemIcon(good.Table, good.Index) : nullptr;
}

std::string ZqCashShopPanel::CatName(int32_t category) const {
    switch (category) {
        case ZqCashShop::CatWhole: return L(901207, "All items");
        case ZqCashShop::CatDiscount: return L(901208, "Sale");
        case ZqCashShop::CatOnePlus: return L(901209, "1+1 offers");
        case ZqCashShop::CatRecent: return L(901210, "Recent purchases");
        case ZqCashShop::CatPremium: return L(901669, "Premium");
        default: break;
    }
    if (category >= 1 && category <= 14 && _requests.Text)
        return _requests.Text(ZqCashShop::CategoryTexts[static_cast<size_t>(category)]);
    return "?";
}

std::string ZqCashShopPanel::LendShort(int32_t seconds) const {
    if (seconds < 86400) return ZqLang::F(901231, "%d h", std::max(1, seconds / 3600));
    return ZqLang::F(901230, "%d d", seconds / 86400);
}

std::string ZqCashShopPanel::ItemTipOf(const CashGood& good) const {
    return _requests.ItemTip ? _requests.ItemTip(good.Table, good.Index) : std::string();
}

std::string ZqCashShopPanel::PremiumTip(const CashGood& good) const {
    std::string text = ZqLang::F(901670, "Premium days added: %d", good.Index);
    if (const ZqPremium* premium = _requests.Premium ? _requests.Premium() : nullptr) {
        if (premium->ShowIndicator()) text += "\n" + premium->IndicatorText();
        for (const std::string& line : premium->BonusLines())
            text += "\n" + line;
    }
    return text;
}

void ZqCashShopPanel::ShowTip(const CashGood& good, const Element& near, std::string_view key) {
    if (!_requests.ShowTip) return;
    if (ZqCashShop::IsPremium(&good)) {
        _requests.ShowTip(this, key, GoodName(good) + "\n" + PremiumTip(good), near, Emblem());
        return;
    }
    const std::string tip = ItemTipOf(good);
    if (!tip.empty()) _requests.ShowTip(this, key, tip, near, GoodIcon(good));
}

void ZqCashShopPanel::HideTip(std::string_view key) {
    if (_requests.HideTip) _requests.HideTip(this, key);
}

// ---- Building

void ZqCashShopPanel::Build() {
    if (_win) return;
    Element& win = ZqUi::NewRect("ZqCashShopPanel", _root, 0, 0, W, H);
    _win = ElementHandle(win);
    Fill(win.Show<CanvasImage>(), Round(14), Panel());
    win.HitTarget = true;
    AddRing(win, 14, Line2());
    CanvasImage& glow = Box(win, "glow", 0, 0, W, 60, Color::White, 14);
    Fill(glow, Gradient(14, 60, {0.88f, 0.71f, 0.37f, 0.07f}, {0.88f, 0.71f, 0.37f, 0}), Color::White);
    win.Attach<ZqUiTicker>().Tick = [this] { Tick(); };
    BuildHeader(win);
    BuildSidebar(win);
    BuildCentre(win);
    BuildDetail(win);
    win.SetActive(false);
}

void ZqCashShopPanel::BuildHeader(Element& win) {
    Element& drag = ZqUi::NewRect("drag", win, 0, 0, W, 60);
    drag.Show<CanvasImage>(nullptr, Clear());
    drag.HitTarget = true;
    drag.Attach<ZqUiDrag>(win).Focused = [this] {
        if (_win) _win->SetAsLastSibling();
    };
    Icon(win, Emblem(), 18, 11, 38, 38, Color::White);
    zq::Label& mark = ZqBrand::Label(_ui, win, "ZQ <color=" + Html(Gold()) + ">VANTOR</color>", 64, 9, 140, 26, 21,
                                     Ink(), TextAnchor::MiddleLeft, true, true);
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
        TextStyle style = text->Style();
        style.Face = Body(_ui);
        style.Size = 13;
        text->SetStyle(style);
    }
    zq::Label& placeholder = ZqBrand::Label(_ui, field, L(901201, "Search items"), 2, 0, 232, 34, 13, Dim());
    Flag(placeholder, &TextStyle::Italic, true);
    placeholder.Owner()->Name = "placeholder";
    placeholder.Owner()->HitTarget = false;
    _searchHint = ElementHandle(*placeholder.Owner());
    _search->CaretTint = Gold();
    _search->SelectionTint = Gold().WithAlpha(0.35f);
    _wiring += _search->Changed.Connect([this](const std::string& text) {
        ZqUi::Show(_searchHint.Get(), text.empty());
        Shop.SetSearch(text);
    });
    _clear = MakeButton(_ui, search, Kind::Icon, 270, 5, 24, 24, "", [this] { SetSearchText(""); }, 6, 13, Cross(), 12);
    _clear->Rect->Name = "clear";

    const std::string setText = L(901227, "Set offer");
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

void ZqCashShopPanel::BuildSidebar(Element& win) {
    _catScroll = Scroll(win, "categories", SideX, TopY, SideW, 486, true);
    ZqBrand::Label(_ui, win, L(901223, "Double-click a card to buy it quickly"), 20, 568, 176, 36, 11, Dim(),
                   TextAnchor::LowerLeft, false, false, true)
        .Owner()
        ->Name = "hint";
}

void ZqCashShopPanel::BuildCentre(Element& win) {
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
        x += w + 8;
    }
    _grid = Scroll(win, "grid", MidX, 114, MidW, 490, true);
    _empty = &ZqBrand::Label(_ui, win, "", MidX, 264, MidW, 30, 14, Muted(), TextAnchor::MiddleCenter);
    _empty->Owner()->Name = "empty";
}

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
    mouse.Left = [this, r](PointerEvent&) {
        Shop.SetCategory(r->Cat);
        SavePrefs();
    };
    _cats.push_back(std::move(row));
    return *r;
}

void ZqCashShopPanel::PaintCat(CatRow& row) {
    const bool selected = row.Cat == Shop.Category;
    Fill(*row.Bg, Round(8), selected ? GoldSoft() : row.Hover ? HoverFill() : Clear());
    ZqUi::Show(row.Bar->Owner(), selected);
    Tint(row.Label, selected ? Gold2() : row.N == 0 ? Dim() : row.Hover ? Ink() : ZqUiKit::Hex("#c3ccdb"));
    Flag(*row.Label, &TextStyle::Bold, selected);
    Tint(row.Count, selected ? Gold() : Dim());
}

ZqCashShopPanel::Card& ZqCashShopPanel::NewCard() {
    auto card = std::make_unique<Card>();
    Card* c = card.get();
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
        if (c->Good && c->Rt) ShowTip(*c->Good, *c->Rt, "card");
    };
    mouse.Exit = [this, c](PointerEvent&) {
        c->Hover = false;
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
        SelectGood(&*c->Good);
        OpenConfirm();
    };
    _cards.push_back(std::move(card));
    return *c;
}

void ZqCashShopPanel::PaintCard(Card& card) {
    const bool selected = card.Good && Shop.Selected && card.Good->Store == Shop.Selected->Store;
    const Color bg = card.Down    ? ZqUiKit::Hex("#161b25")
                     : selected   ? ZqUiKit::Hex("#232631")
                     : card.Hover ? ZqUiKit::Hex("#222a38")
                                  : Panel2();
    Fill(*card.Bg, Round(10), bg);
    card.Ring->SetTint(selected ? Gold() : card.Hover ? ZqUiKit::Hex("#3a4d70") : Line());
}

void ZqCashShopPanel::FillCard(Card& card, const CashGood& good) {
    card.Good = good;
    const SpritePtr icon = GoodIcon(good);
    card.Icon->SetSprite(icon);
    card.Icon->SetEnabled(icon != nullptr);
    card.Name->SetText(GoodName(good));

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
        ZqUi::Place(*card.Rent->Owner(), 142 - w, 8);
    }

    const int64_t price = Shop.Cost(&good, 1);
    card.Price->SetText(ZqUi::Money(price));
    card.Price->SetTint(Shop.CreditsKnown && Shop.Credits < price ? Bad() : Gold2());
    const bool old = Shop.HasOldPrice(&good);
    ZqUi::Show(card.Old->Owner(), old);
    ZqUi::Show(card.Strike->Owner(), old);
    if (old) card.Old->SetText(ZqUi::Money(good.Price));

    const float pw = card.Price->Measure().x;
    const float ow = old ? card.Old->Measure().x : 0;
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
        card.Strike->Owner()->SetSize({ow, 1});
    }
    PaintCard(card);
}

// ---- Showing

void ZqCashShopPanel::Show() {
    Build();
    LoadPrefs();
    _win->SetActive(true);
    _win->SetAsLastSibling();
    Place();
    Refresh();
    if (_requests.SendFrame) _requests.SendFrame(ZqCashShopFeed::BuildGoodsList());
    ZqSound::Play(OpenSound);
}

void ZqCashShopPanel::Place() {
    if (!_win) return;
    const auto [scale, at] = Centre(_ui.SW(), _ui.SH());
    _win->SetScale({scale, scale});
    ZqUi::Place(*_win, at.x, at.y);
}

void ZqCashShopPanel::Close() {
    if (!Open()) return;
    CloseOverlays();
    _win->SetActive(false);
    if (_requests.HideAnyTip) _requests.HideAnyTip();
    ZqSound::Play(CloseSound);
}

void ZqCashShopPanel::Toggle() {
    if (Open()) {
        Close();
    } else {
        Show();
    }
}

void ZqCashShopPanel::OnEvent(const CashEventInfo& event) {
    // The switches are the model's; the panel shows them through its badges, chips and the set button.
    _notice.OnEvent(event);
    Refresh();
}

void ZqCashShopPanel::Destroy() {
    _notice.Destroy();
    _changed = {};
    _language = {};
    CloseOverlays();
    if (Element* win = _win.Get()) ZqBrand::Destroy(win);
    _win = {};
    _cards.clear();
    _cats.clear();
    _wiring.Clear();
}

void ZqCashShopPanel::OnLanguage() {
    if (!_win) return;
    const bool open = Open();
    CloseOverlays();
    ZqBrand::Destroy(_win.Get());
    _win = {};
    _wiring.Clear();
    _cards.clear();
    _cats.clear();
    _gridKey.reset();
    _tipFor.reset();
    if (!open) return;
    Build();
    _win->SetActive(true);
    Place();
    Refresh();
}

void ZqCashShopPanel::SetSearchText(std::string_view text) {
    if (_search) {
        _search->SetText(text);
    } else {
        Shop.SetSearch(text);
    }
}

// ---- Refreshing

void ZqCashShopPanel::Refresh() {
    if (!Open()) return;
    if (Shop.CreditsKnown) {
        _balance->SetText(ZqUi::Money(Shop.Credits) + "  <size=11><color=" + Html(Muted()) + ">" +
                          L(901211, "credits") + "</color></size>");
    } else {
        _balance->SetText("<color=" + Html(Dim()) + ">-</color>");
    }
    _setBtn->SetVisible(Shop.SetOn);
    _clear->SetVisible(!Shop.Search.empty());
    ZqUi::Show(_searchHint.Get(), Shop.Search.empty());
    RefreshCats();
    const ZqCashShop::Order order = Shop.CurrentOrder();
    for (size_t i = 0; i < _sorts.size(); ++i) {
        _sorts[i]->Selected = static_cast<size_t>(order) == i;
        _sorts[i]->Paint();
    }
    _sorts[4]->SetVisible(Shop.DiscountOn || order == ZqCashShop::Order::Discount);
    RefreshGrid();
    RefreshDetail();
    if (_setOpen && _setDlg) BuildSet();
    // The confirmation's texts are fixed when it opens; once they no longer match what OK would buy it closes, so
    // that OK never pays a price that the player was not shown.
    if (ConfirmStale()) CloseOverlays();
    SavePrefs();
}

void ZqCashShopPanel::RefreshCats() {
    const std::vector<int32_t> list = Shop.VisibleCategories();
    if (!Shop.Goods.empty() && std::ranges::find(list, Shop.Category) == list.end()) {
        Shop.Category = 0;
        Shop.Page = 0;
    }
    const auto counts = Shop.CategoryCounts();
    while (_cats.size() < list.size())
        NewCatRow();
    for (size_t i = 0; i < _cats.size(); ++i) {
        CatRow& row = *_cats[i];
        const bool shown = i < list.size();
        ZqUi::Show(row.Rt.Get(), shown);
        if (!shown) continue;
        row.Cat = list[i];
        ZqUi::Place(*row.Rt, 0, 36.0f * float(i));
        row.Label->SetText(CatName(row.Cat));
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
            card.Good.reset();
            continue;
        }
        ZqUi::Place(*card.Rt, (CardW + Gap) * float(i % Cols), (CardH + Gap) * float(i / Cols));
        FillCard(card, list[i]);
    }
    const std::string key = std::to_string(Shop.Category) + "|" + Shop.Search + "|" + SortKeyName(Shop.Sort) + "|" +
                            (Shop.Descending ? "True" : "False");
    SetContentHeight(_grid, GridHeight(list.size()), key != _gridKey);
    _gridKey = key;
    ZqUi::Show(_empty->Owner(), list.empty());
    if (list.empty()) {
        _empty->SetText(Shop.Goods.empty() && !Shop.CatalogFromServer ? L(901228, "Loading the catalogue")
                                                                      : L(901221, "Nothing found"));
    }
}

bool ZqCashShopPanel::ToastOn() const {
    const double since = Shop.Now() - Shop.LastResultAt;
    return Shop.LastResult != ZqCashShop::Result::None && since >= 0 && since < 4;
}

void ZqCashShopPanel::Tick() {
    if (!Open()) return;
    const bool busy = Shop.Busy();
    const bool toast = ToastOn();
    const bool room = Shop.Selected ? Shop.BagRoom(&*Shop.Selected) : true;
    if (busy != _lastBusy || toast != _lastToast || room != _lastRoom) {
        _lastBusy = busy;
        _lastToast = toast;
        _lastRoom = room;
        RefreshDetail();
    }
    // With a controller the keys are its own; a panel that runs without one, as a tool may run it, answers them.
    if (_requests.SendFrame) return;
    const InputSystem* keys = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
    if (!keys) return;
    const bool esc = ZqMobileBack::Esc(keys, Device::Current().IsPhone, Shop.Now());
    if (const std::shared_ptr<ZqUiKit::MessageBox> modal = _modal) {
        if (keys->WasPressed(Key::Return) || keys->WasPressed(Key::PadEnter)) {
            modal->PressOk();
        } else if (esc) {
            modal->PressCancel();
        }
    } else if (esc) {
        Close();
    }
}

// ---- Dialogs

Element& ZqCashShopPanel::Overlay(std::string name) {
    Element& overlay = ZqUi::NewRect(std::move(name), *_win, 0, 0, W, H);
    Fill(overlay.Show<CanvasImage>(), Round(14), {0.01f, 0.02f, 0.04f, 0.72f});
    overlay.HitTarget = true;
    overlay.SetAsLastSibling();
    return overlay;
}

void ZqCashShopPanel::Modal(Element& root, std::function<void()> ok, std::function<void()> cancel) {
    auto box = std::make_shared<ZqUiKit::MessageBox>();
    box->Root = ElementHandle(root);
    box->Type = 3;
    box->Text = "cash shop";
    box->Ok = std::move(ok);
    box->Cancel = std::move(cancel);
    _modal = box;
    ZqUiKit::LastMessage = box;
}

void ZqCashShopPanel::KillModal() {
    if (!_modal) return;
    _modal->Root = {};
    if (ZqUiKit::LastMessage == _modal) ZqUiKit::LastMessage = nullptr;
    _modal = nullptr;
}

void ZqCashShopPanel::CloseOverlays() {
    KillModal();
    if (Element* confirm = _confirm.Get()) ZqBrand::Destroy(confirm);
    if (Element* set = _setDlg.Get()) ZqBrand::Destroy(set);
    _confirm = {};
    _setDlg = {};
    _confirmBuy = nullptr;
    _dialogButtons.clear();
    _setOpen = false;
}

// ---- Saved choices

void ZqCashShopPanel::LoadPrefs() {
    if (!Persist || _loaded) return;
    _loaded = true;
    try {
        Settings& settings = Settings::Current();
        const int category = settings.GetInt(PrefCat, 0);
        if (category >= 0 && category <= 18) Shop.Category = category;
        const int order = settings.GetInt(PrefOrder, 0);
        if (order >= 0 && order <= 4) Shop.SetOrder(static_cast<ZqCashShop::Order>(order));
        if (Shop.Recent.empty()) ReadRecent(settings.GetString(PrefRecent, ""), Shop.Recent);
    } catch (const std::exception&) {
        // A saved choice that cannot be read is the default.
    }
    _savedRecent = JoinNumbers(Shop.Recent);
}

void ZqCashShopPanel::SavePrefs() {
    if (!Persist) return;
    try {
        Settings& settings = Settings::Current();
        settings.SetInt(PrefCat, Shop.Category);
        settings.SetInt(PrefOrder, static_cast<int>(Shop.CurrentOrder()));
        const std::string recent = JoinNumbers(Shop.Recent);
        if (recent != _savedRecent) {
            settings.SetString(PrefRecent, recent);
            _savedRecent = recent;
        }
    } catch (const std::exception&) {
        // The choices are a comfort; a store that refuses them changes nothing of the shop.
    }
}

}  // namespace zq
