/*
 * Builds and repaints the main cash shop window over a shop model held by reference. The model
 * keeps category, sort order, page, balance and selection; the window keeps widgets and a copy of
 * the goods on the current page. Drop-downs, pager and cells write into the model, and its Changed
 * signal leads back to Refresh, which repaints from the model. Build does its work on the first
 * Show and returns early while the window exists, so Close only hides the widgets and Destroy
 * drops them. Raw widget pointers are borrowed from the element tree and are cleared along with
 * it.
 */
#include "UI/CashShop/ZqCashShopWindow.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

const Color TextColor = ZqUiKit::Hex("#E8E8E8");
constexpr Color Dim{0.55f, 0.55f, 0.55f, 1};
constexpr int32_t CatOnePlus = ZqCashShop::CatOnePlus, CatSale = ZqCashShop::CatDiscount;
constexpr std::string_view OnePlusRow = "OnePlus";

/// Half to even, and never left of or above the screen.
float Centred(float screen, float size) {
    // A 1024 wide screen and a 706 wide window give 159; a 640 wide screen would give -33, which
    // is raised to 0.
    return std::max(0.0f, ZqUi::Round((screen - size) / 2));
}

Vec4 At(const ZqUiWindow& win, std::string_view id, int copy = 0) {
    return win.RectOf(id, copy);
}

void Styled(zq::Label& label, bool wrap) {
    TextStyle style = label.Style();
    style.Wrap = wrap;
    style.TruncateHeight = wrap;
    style.BestFit = false;
    label.SetStyle(style);
}

}  // namespace

// The notice takes its text lookup from _requests, because the parameter has been moved from by
// then. This relies on _requests being declared before _notice in the class. Nothing is built
// here, and Refresh ignores changes until Build has run.
ZqCashShopWindow::ZqCashShopWindow(ZqUi& ui, Element& root, ZqCashShop& shop, CashShopRequests requests)
    : Shop(shop), _ui(ui), _root(root), _requests(std::move(requests)), _notice(ui, root, _requests.Text) {
    _notice.ShownWindows = _requests.ShownWindows;
    _changed = Shop.Changed.Connect([this] { Refresh(); });
}

ZqCashShopWindow::~ZqCashShopWindow() {
    Destroy();
}

std::string ZqCashShopWindow::T(int32_t id) const {
    return std::string(Trim(_requests.Text ? _requests.Text(id) : ZqStep3Data::Text(id)));
}

// Premium goods have no item definition, so they give null before any table lookup, and callers
// must expect null.
const ItemDef* ZqCashShopWindow::DefOf(const CashGood& good) const {
    if (ZqCashShop::IsPremium(&good)) return nullptr;
    return Shop.ItemOf ? Shop.ItemOf(good.Table, good.Index) : ZqStep3Data::ItemOf(good.Table, good.Index);
}

SpritePtr ZqCashShopWindow::IconOf(const CashGood& good) const {
    return _requests.ItemIcon ? _requests.ItemIcon(good.Table, good.Index) : nullptr;
}

// ---- The view interface

bool ZqCashShopWindow::Open() const {
    return _win && _win->Visible();
}

std::string ZqCashShopWindow::CreditsText() const {
    return _credits ? std::string(_credits->Text()) : std::string();
}

std::string ZqCashShopWindow::PageText() const {
    return _pageText ? std::string(_pageText->Text()) : std::string();
}

// Reads the board's own flag only; it does not ask whether the window is open.
bool ZqCashShopWindow::BuyBoardShown() const {
    return _buy != nullptr && _buy->ActiveSelf();
}

Element* ZqCashShopWindow::Root() const {
    return _win ? &_win->Root : nullptr;
}

bool ZqCashShopWindow::SetShown() const {
    return _set && _set->Visible();
}

Element* ZqCashShopWindow::SetRoot() const {
    return _set ? &_set->Root : nullptr;
}

// No value means an index out of range or a cell that is unbuilt or inactive; an active cell
// without a label gives an empty string.
std::optional<std::string> ZqCashShopWindow::CellName(int32_t i) const {
    if (i < 0 || i >= Cells || !_cells[size_t(i)] || !_cells[size_t(i)]->ActiveSelf()) return std::nullopt;
    const Element* name = _cells[size_t(i)]->Find("name");
    const zq::Label* label = name ? name->As<zq::Label>() : nullptr;
    return label ? std::string(label->Text()) : std::string();
}

void ZqCashShopWindow::ClickCell(int32_t i) {
    if (i < 0 || i >= Cells || !_cellGood[size_t(i)]) return;
    SelectGood(*_cellGood[size_t(i)]);
}

// The window opens with nothing selected and is painted from what the model already holds; the
// goods list is asked for only after that.
void ZqCashShopWindow::Show() {
    Build();
    _win->SetVisible(true);
    _win->Root.SetAsLastSibling();
    Shop.Select(nullptr);
    Refresh();
    if (_requests.SendFrame) _requests.SendFrame(ZqCashShopFeed::BuildGoodsList());
    ZqSound::Play(OpenSound);
}

void ZqCashShopWindow::Close() {
    // Leaving early when nothing is open keeps the close sound and the tip call from repeating.
    if (!Open()) return;
    _win->SetVisible(false);
    if (_set) _set->SetVisible(false);
    if (_requests.HideAnyTip) _requests.HideAnyTip();
    ZqSound::Play(CloseSound);
}

void ZqCashShopWindow::Toggle() {
    if (Open()) {
        Close();
    } else {
        Show();
    }
}

void ZqCashShopWindow::Destroy() {
    // The subscriptions go first, so that no model or language change calls into a window that is
    // half taken down.
    _changed = {};
    _language = {};
    _notice.Destroy();
    if (_message) _message->Close();
    _message.reset();
    _combos = {};
    _eventCombo.reset();
    _setCombos = {};
    for (std::unique_ptr<ZqUiWindow>* window : {&_win, &_set}) {
        // Root belongs to the window object, so the elements are destroyed before the object is
        // released.
        if (*window) (*window)->Root.Destroy();
        window->reset();
    }
    // These pointed into the trees destroyed above and own nothing; Refresh, LetterFrame and the
    // getters rely on null to mean not built.
    _buy = nullptr;
    _cells = {};
    _cellGood = {};
    _frame = _buyIcon = _buyCard = nullptr;
    _prev = _next = nullptr;
    _buyName = _buyInfo = _credits = _pageText = _setTotal = _setDiscounted = _setRate = nullptr;
    _setIcons = {};
    _buyButtons = {};
}

// ---- Building

CanvasImage& ZqCashShopWindow::Place(Element& parent, std::string_view id, std::string name, bool withSprite) {
    // The box comes from the main window's layout under id, while name is what Refresh later
    // searches for. The picture takes no hits, which leaves the pointer to the cell. Without a
    // sprite it stays disabled until one is set.
    const Vec4 at = At(*_win, id);
    Element& rect = ZqUi::NewRect(std::move(name), parent, at.x, at.y, at.z, at.w);
    CanvasImage& image = rect.Show<CanvasImage>();
    rect.HitTarget = false;
    if (withSprite) {
        SetImg(image, _win->SpriteOf(id));
    } else {
        image.SetEnabled(false);
    }
    return image;
}

void ZqCashShopWindow::SetImg(CanvasImage& image, const ZqSpriteRef& ref) {
    SpritePtr sprite = ref.Valid() ? _ui.Skin.Get(ref) : nullptr;
    // The null test has to come before the move, which empties the pointer. A bad reference or
    // missing sprite thus hides the image.
    image.SetEnabled(sprite != nullptr);
    image.SetSprite(std::move(sprite));
}

// The window's title and the balance's caption are painted into the frame, one picture for each language.
void ZqCashShopWindow::LetterFrame() {
    if (!_frame || !_win) return;
    const ZqSpriteRef ref = _win->SpriteOf("frame");
    SpritePtr lettered = _ui.Skin.Lettered(ref, ZqLang::Code());
    // A language without its own picture falls back to the plain frame.
    _frame->SetSprite(lettered ? std::move(lettered) : _ui.Skin.Get(ref));
}

void ZqCashShopWindow::Build() {
    if (_win) return;
    _win = std::make_unique<ZqUiWindow>(_ui, MainClass, _root, Vec2(W, H), false);
    ZqUiWindow& w = *_win;
    w.SetPos({Centred(_ui.SW(), W), Centred(_ui.SH(), H)});
    _frame = &w.Sprite("frame");
    _frame->Owner()->HitTarget = true;
    LetterFrame();
    _language = ZqLangUi::Changed().Connect([this] { LetterFrame(); });
    Element& drag = ZqUi::NewRect("drag", w.Root, 0, 0, W, 60);
    w.DragBy(drag);
    w.Button("close_button", [this] { Close(); });

    // The drop-downs keep copies of this lambda after Build returns, which works because it
    // captures only this. Rows are looked up when asked for, so no caption is stored here.
    const auto texts = [this](std::span<const int32_t> ids) {
        std::vector<std::string> rows;
        for (const int32_t id : ids)
            rows.push_back(T(id));
        return rows;
    };
    const auto combo = [&](int k, ZqDropdown::Names names, ZqDropdown::Current current, ZqDropdown::Pick pick) {
        const Vec4 at = At(w, "combo", k);
        _combos[size_t(k)] = ZqUiKit::DropDown(_ui, w.Root, at.x, at.y, at.z, at.w, std::move(names),
                                               std::move(current), std::move(pick), TextColor);
    };
    combo(
        0, [texts] { return texts(ZqCashShop::CategoryTexts); }, [this] { return Shop.Category; },
        [this](int i) {
            // A category picked by hand resets the event drop-down: -1 is clamped to 0, its first
            // row.
            Shop.SetCategory(i);
            SyncEventCombo(-1);
        });
    // Sort key and direction are set by one model call, so each of these two drop-downs passes the
    // other's current value along. In the order list row 1 is descending.
    combo(
        1, [texts] { return texts(ZqCashShop::SortTexts); }, [this] { return int(Shop.Sort); },
        [this](int i) { Shop.SetSort(ZqCashShop::SortKey(i), Shop.Descending); });
    combo(
        2, [texts] { return texts(ZqCashShop::OrderTexts); }, [this] { return Shop.Descending ? 1 : 0; },
        [this](int i) { Shop.SetSort(Shop.Sort, i == 1); });
    const Vec4 event = At(w, "event_combo");
    _eventCombo = ZqUiKit::DropDown(
        _ui, w.Root, event.x, event.y, event.z, event.w, [this] { return EventNames(); }, [this] { return _eventPick; },
        [this](int i) { PickEvent(i); }, TextColor);

    for (int32_t i = 0; i < Cells; ++i)
        BuildCell(i);

    const auto button = [&](std::string_view id, ZqSpriteRef normal, ZqSpriteRef hover, ZqSpriteRef down,
                            std::string label, Color color, std::function<void()> click) -> Element& {
        const Vec4 at = At(w, id);
        Element& made = ZqUiKit::Button(_ui, w.Root, normal, hover, down, at.x, at.y, at.z, at.w, label, color,
                                        std::move(click), ClickSound);
        made.Name = std::string(id);
        return made;
    };
    // Only a picture of a button: disabled sprite, dim caption, no click handler and no hits.
    button("refresh_button", w.SpriteOf("refresh_button", "disabled"), ZqSpriteRef::Invalid(), ZqSpriteRef::Invalid(),
           T(TextRefresh), Dim, nullptr)
        .HitTarget = false;
    _prev = &button("page_prev", w.SpriteOf("page_prev"), w.SpriteOf("page_prev", "hover"), ZqSpriteRef::Invalid(),
                    T(TextPrev), TextColor, [this] {
                        // Pages count from 0. The bound is tested on the click as well as in
                        // Refresh, which disables the button at the end of the range.
                        if (Shop.Page > 0) Shop.SetPage(Shop.Page - 1);
                    });
    // The backing picture is added before the label that shares its box, so the text comes after
    // it in the tree.
    w.Sprite("page_text");
    _pageText = &w.Text("page_text", "", 0, TextColor, TextAnchor::MiddleCenter);
    _next = &button("page_next", w.SpriteOf("page_next"), w.SpriteOf("page_next", "hover"), ZqSpriteRef::Invalid(),
                    T(TextNext), TextColor, [this] {
                        if (Shop.Page + 1 < Shop.Pages()) Shop.SetPage(Shop.Page + 1);
                    });
    _credits = &w.Text("credits", "", 0, Color::White, TextAnchor::MiddleRight);
    BuildBuyBoard();
}

// Refresh finds the children by the names ribbon, card, icon, badge, name and info and uses them
// without a null check, so a name changed here must change there too.
void ZqCashShopWindow::BuildCell(int32_t i) {
    const Vec4 at = At(*_win, "cell", i);
    Element& cell = ZqUi::NewRect("cell" + std::to_string(i), _win->Root, at.x, at.y, at.z, at.w);
    _cells[size_t(i)] = &cell;
    cell.Show<CanvasImage>(nullptr, Color::Clear);
    cell.HitTarget = true;
    Place(cell, "cell_ribbon", "ribbon", true);
    Place(cell, "cell_card", "card", true);
    Place(cell, "cell_icon", "icon", false);
    Place(cell, "cell_badge", "badge", true).SetEnabled(false);
    const Vec4 name = At(*_win, "cell_name");
    _ui.Label(cell, "", name.x, name.y, name.z, name.w, TextAnchor::MiddleCenter, Color::White).Owner()->Name = "name";
    const Vec4 info = At(*_win, "cell_info");
    zq::Label& infoLabel = _ui.Label(cell, "", info.x, info.y, info.z, info.w, TextAnchor::UpperLeft, TextColor);
    infoLabel.Owner()->Name = "info";
    Styled(infoLabel, true);

    ZqUiMouse& mouse = ZqUiMouse::Of(cell);
    const std::string key = "cell" + std::to_string(i);
    mouse.Left = [this, i](PointerEvent&) {
        // The cell is fixed but its good changes with the page, so the slot is read at the time of
        // the click.
        if (_cellGood[size_t(i)]) SelectGood(*_cellGood[size_t(i)]);
    };
    mouse.Enter = [this, i, key, &cell](PointerEvent&) {
        const std::optional<CashGood>& good = _cellGood[size_t(i)];
        // Empty cells, goods without a definition and absent callbacks give no tip. The key, such
        // as cell3, lets Exit hide the tip this cell asked for.
        if (!good || !DefOf(*good) || !_requests.ShowTip || !_requests.ItemTip) return;
        const std::string tip = _requests.ItemTip(good->Table, good->Index);
        if (!tip.empty()) _requests.ShowTip(this, key, tip, cell, IconOf(*good));
    };
    mouse.Exit = [this, key](PointerEvent&) {
        if (_requests.HideTip) _requests.HideTip(this, key);
    };
}

// ---- Redraw

void ZqCashShopWindow::Refresh() {
    if (!_win) return;
    // An unknown balance is left blank, so it cannot be mistaken for zero.
    if (_credits) _credits->SetText(Shop.CreditsKnown ? ZqUi::Money(Shop.Credits) : std::string());
    const std::vector<CashGood> goods = Shop.PageGoods();
    const ZqCashShop::TextFn text = [this](int32_t id) { return T(id); };
    for (int32_t i = 0; i < Cells; ++i) {
        Element& cell = *_cells[size_t(i)];
        std::optional<CashGood>& slot = _cellGood[size_t(i)];
        // With three goods on the page, slots 0 to 2 are filled and the rest are emptied and
        // hidden, which also stops their clicks and tips.
        slot = size_t(i) < goods.size() ? std::optional(goods[size_t(i)]) : std::nullopt;
        cell.SetActive(slot.has_value());
        if (!slot) continue;
        const CashGood& good = *slot;
        const ItemDef* def = DefOf(good);
        const int32_t c = Shop.CategoryOfGood(good);
        // Ribbons use frames 0 to 5 and cards 6 to 11, repeating after six categories: category 8
        // gets ribbon 2 and card 8.
        SetImg(*cell.Find("ribbon")->As<CanvasImage>(), {Pack, 1, c % 6});
        SetImg(*cell.Find("card")->As<CanvasImage>(), {Pack, 1, c % 6 + 6});
        CanvasImage& icon = *cell.Find("icon")->As<CanvasImage>();
        SpritePtr sprite = def ? IconOf(good) : nullptr;
        // Cells are reused, so a good without an icon must disable the image or the previous
        // good's icon would remain.
        icon.SetEnabled(sprite != nullptr);
        icon.SetSprite(std::move(sprite));
        CanvasImage& badge = *cell.Find("badge")->As<CanvasImage>();
        const int32_t b = Shop.Badge(&good);
        // A negative badge means none; badge 0 takes frame 4, and SetImg enables the image again
        // after an earlier good had hidden it.
        if (b < 0) {
            badge.SetEnabled(false);
        } else {
            SetImg(badge, {Pack, 0, b + 4});
        }
        cell.Find("name")->As<zq::Label>()->SetText(GoodName(good));
        cell.Find("info")->As<zq::Label>()->SetText(
            Join(Shop.InfoLines(&good, 0, text, def != nullptr && def->Tradable), "\n"));
    }
    // The page index starts at 0, so index 0 of 3 pages reads 1 / 3.
    _pageText->SetText(Format("{0} / {1}", Shop.Page + 1, Shop.Pages()));
    ZqUiKit::SetEnabled(_prev, Shop.Page > 0);
    ZqUiKit::SetEnabled(_next, Shop.Page + 1 < Shop.Pages());
    for (const std::shared_ptr<ZqDropdown>& combo : _combos)
        if (combo) combo->Refresh();
    if (_eventCombo) {
        // The same conditions as in EventNames, so the head is hidden exactly when the list would
        // have no rows.
        const bool on = Shop.DiscountOn || Shop.AnySale() || Shop.OnePlusOn || Shop.SetOn;
        if (Element* head = _eventCombo->Head.Get()) head->SetActive(on);
        _eventCombo->Refresh();
    }
    RefreshBoard();
    if (SetShown()) RefreshSet();
}

std::string ZqCashShopWindow::GoodName(const CashGood& good) const {
    std::string name;
    if (ZqCashShop::IsPremium(&good)) {
        name = Shop.NameOf(&good);
    } else if (const ItemDef* def = DefOf(good)) {
        name = def->Name();
    } else {
        // Without a definition the table and index still tell the good apart.
        name = Format("#{0}/{1}", int(good.Table), good.Index);
    }
    // The division drops the remainder: a Lend of 604800 gives 7 and 100000 gives 1. Below 86400,
    // or with Method 0, the name stays plain.
    if (good.Method != 0 && good.Lend >= 86400) {
        const std::array<FormatArg, 2> args = {name, good.Lend / 86400};
        name = ZqCashShop::Fmt(T(TextRental), args);
    }
    return name;
}

// ---- The event drop-down

std::vector<std::string> ZqCashShopWindow::EventNames() {
    // Row i of the result stands for _eventKinds[i], so both are rebuilt together. With only
    // OnePlus and the set on, the kinds are 1 and 2, and row 0 means kind 1.
    _eventKinds.clear();
    if (Shop.DiscountOn || Shop.AnySale()) _eventKinds.push_back(0);
    if (Shop.OnePlusOn) _eventKinds.push_back(1);
    if (Shop.SetOn) _eventKinds.push_back(2);
    std::vector<std::string> rows;
    for (const int32_t kind : _eventKinds)
        rows.push_back(kind == 0 ? T(TextSaleRow) : kind == 1 ? std::string(OnePlusRow) : T(TextSetRow));
    return rows;
}

void ZqCashShopWindow::PickEvent(int32_t i) {
    // The events may have changed since the list was last read, so the kinds are rebuilt before
    // the index is checked against them.
    EventNames();
    if (i < 0 || i >= std::ssize(_eventKinds)) return;
    // Stored before the model call, since a repaint caused by it reads this value.
    _eventPick = i;
    switch (_eventKinds[size_t(i)]) {
        case 1: Shop.SetCategory(CatOnePlus); break;
        case 0: Shop.SetCategory(CatSale); break;
        // The set event opens its own window and leaves the category as it is.
        default: ToggleSet(true); break;
    }
}

void ZqCashShopWindow::SyncEventCombo(int32_t pick) {
    _eventPick = std::max(0, pick);
    if (_eventCombo) _eventCombo->Refresh();
}

// ---- The sale notice

void ZqCashShopWindow::OnEvent(const CashEventInfo& event) {
    // The event goes to the notice only; Refresh then repaints from the model's own flags.
    _notice.OnEvent(event);
    Refresh();
}

}  // namespace zq
