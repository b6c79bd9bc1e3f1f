// The classic window's buy board, its quantity question and purchase, and the set window beside it.
#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ItemDef.h"
#include "UI/CashShop/ZqCashShopWindow.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

const Color TextColor = ZqUiKit::Hex("#E8E8E8");
const Color ButtonText = ZqUiKit::Hex("#56FFE5");
constexpr Color Dim{0.55f, 0.55f, 0.55f, 1};
constexpr Color BoardFill{0.13f, 0.15f, 0.16f, 0.95f};
constexpr Color Advert = {0x71 / 255.0f, 0xDC / 255.0f, 1, 1};
constexpr float QuantityW = 109, QuantityH = 70;

// Keeps a label inside its box at a fixed type size: long text wraps and is cut at the bottom,
// where best fit would shrink it.
void Wrapping(zq::Label& label) {
    TextStyle style = label.Style();
    style.Wrap = true;
    style.TruncateHeight = true;
    style.BestFit = false;
    label.SetStyle(style);
}

}  // namespace

// Builds the board once and leaves it hidden; RefreshBoard fills and shows it when a good is
// selected. The layout comes from the window's named rectangles, read through RectOf.
void ZqCashShopWindow::BuildBuyBoard() {
    ZqUiWindow& w = *_win;
    const Vec4 board = w.RectOf("buy_board");
    Element& buy = ZqUi::NewRect("buy_board", w.Root, board.x, board.y, board.z, board.w);
    _buy = &buy;
    SpritePtr back = _ui.Skin.Get({Pack, 0, 1});
    // Without the skin's picture the board gets a plain dark fill, so its texts stay readable.
    if (back) {
        buy.Show<CanvasImage>(std::move(back));
    } else {
        buy.Show<CanvasImage>(nullptr, BoardFill);
    }
    buy.HitTarget = true;
    // The board's parts are placed within the board.
    const auto rect = [&w](std::string_view id) { return w.RectOf(id); };
    const Vec4 name = rect("buy_name");
    _buyName = &_ui.Label(buy, "", name.x, name.y, name.z, name.w, TextAnchor::MiddleCenter, Color::White);
    _buyName->Owner()->Name = "buy_name";
    const Vec4 card = rect("buy_card");
    Element& cardRect = ZqUi::NewRect("card", buy, card.x, card.y, card.z, card.w);
    _buyCard = &cardRect.Show<CanvasImage>();
    SetImg(*_buyCard, w.SpriteOf("buy_card"));
    const Vec4 icon = rect("buy_icon");
    Element& iconRect = ZqUi::NewRect("icon", buy, icon.x, icon.y, icon.z, icon.w);
    _buyIcon = &iconRect.Show<CanvasImage>(nullptr, Color::Clear);
    iconRect.HitTarget = true;
    // A click on the icon asks for the quantity again; AskCount ignores it for goods that do not
    // stack.
    ZqUiMouse::Of(iconRect).Left = [this](PointerEvent&) { AskCount(); };
    const Vec4 info = rect("buy_info");
    _buyInfo = &_ui.Label(buy, "", info.x, info.y, info.z, info.w, TextAnchor::UpperLeft, TextColor);
    _buyInfo->Owner()->Name = "buy_info";
    Wrapping(*_buyInfo);
    for (int k = 0; k < 3; ++k) {
        const Vec4 at = w.RectOf("buy_button", k);
        // Only the third button works. The other two get the disabled picture, no hover or pressed
        // state, no action and no mouse hits. Their captions are consecutive text numbers from
        // TextBuy0.
        const bool live = k == 2;
        Element& button = ZqUiKit::Button(
            _ui, buy, live ? w.SpriteOf("buy_button") : w.SpriteOf("buy_button", "disabled"),
            live ? w.SpriteOf("buy_button", "hover") : ZqSpriteRef::Invalid(),
            live ? w.SpriteOf("buy_button", "down") : ZqSpriteRef::Invalid(), at.x, at.y, at.z, at.w, T(TextBuy0 + k),
            live ? ButtonText : Dim, live ? std::function<void()>([this] { BuyNow(); }) : nullptr, ClickSound);
        button.Name = "buy_button" + std::to_string(k);
        button.HitTarget = live;
        _buyButtons[size_t(k)] = &button;
    }
    const Vec4 close = rect("buy_close");
    // Closing only clears the selection; RefreshBoard hides the board when it finds none.
    ZqUiKit::Button(
        _ui, buy, w.SpriteOf("buy_close"), w.SpriteOf("buy_close", "hover"), w.SpriteOf("buy_close", "down"), close.x,
        close.y, close.z, close.w, {}, Color::White, [this] { Shop.Select(nullptr); }, ClickSound)
        .Name = "buy_close";
    buy.SetActive(false);
}

// Brings the board in line with Shop.Selected and can be called before the board exists. The board
// is moved to the end of its siblings so that it is drawn over them.
void ZqCashShopWindow::RefreshBoard() {
    if (!_buy) return;
    const bool on = Shop.Selected.has_value();
    _buy->SetActive(on);
    if (!on) return;
    _buy->SetAsLastSibling();
    const CashGood& good = *Shop.Selected;
    // May be null for a good without a known item; icon, tradability and description below each
    // allow for that.
    const ItemDef* def = DefOf(good);
    _buyName->SetText(GoodName(good));
    // The remainder keeps the picture number between 6 and 11 for categories from 0 up: category 2
    // gives 8, and so does category 8.
    SetImg(*_buyCard, {Pack, 1, Shop.CategoryOfGood(good) % 6 + 6});
    SpritePtr icon = def ? IconOf(good) : nullptr;
    _buyIcon->SetEnabled(true);
    // The tint is chosen before the icon is moved into the image, as the pointer is empty after
    // the move. Without an icon the image turns clear and does not show as a white square.
    _buyIcon->SetTint(icon ? Color::White : Color::Clear);
    _buyIcon->SetSprite(std::move(icon));
    std::vector<std::string> lines =
        Shop.InfoLines(&good, Shop.Count, [this](int32_t id) { return T(id); }, def != nullptr && def->Tradable);
    if (def && !def->Desc().empty()) {
        // An empty line sets the description apart from the shop's own lines.
        lines.emplace_back();
        lines.push_back(def->Desc());
    }
    _buyInfo->SetText(Join(lines, "\n"));
    ZqUiKit::SetEnabled(_buyButtons[2], !Shop.Busy());
}

std::string ZqCashShopWindow::BuyInfo() const {
    return _buyInfo ? std::string(_buyInfo->Text()) : std::string();
}

// A selection is refused while a purchase is running, so that the board keeps showing the good
// being bought. Goods that stack lead straight on to the quantity question.
void ZqCashShopWindow::SelectGood(const CashGood& good) {
    if (Shop.Busy()) return;
    // Copied first, since the reference may point into data that Select replaces.
    const CashGood chosen = good;
    Shop.Select(&chosen);
    if (Shop.Stackable(&chosen)) AskCount();
}

// Asks how many to buy and stores the answer in Shop.Count; it buys nothing. It does nothing
// without a selection or for a good that does not stack.
void ZqCashShopWindow::AskCount() {
    if (!Shop.Selected || !Shop.Stackable(&*Shop.Selected)) return;
    const int32_t most = Shop.MaxCountOf(&*Shop.Selected);
    Element* anchor = _buyIcon ? _buyIcon->Owner() : Root();
    if (!anchor) return;
    // The board may have opened in this very frame: place it first.
    anchor->UpdateLayout();
    // The question is placed from the icon's far corner, converted to coordinates counted from the
    // top left. A corner at (300, 200) gives (409, 270).
    const Rect screen = anchor->ScreenRect();
    const Vec2 corner = ZqUiKit::ToTopLeft(&_ui, {screen.X + screen.Width, screen.Y + screen.Height});
    ZqUiKit::Quantity(Boxes, _ui, _root, corner + Vec2(QuantityW, QuantityH), most, std::max(1, Shop.Count),
                      [this, most](int64_t amount) {
                          // Clamped while still 64 bits wide, so that the narrowing cannot wrap.
                          // With a limit of 20, 0 becomes 1 and 50 becomes 20. The upper bound is
                          // at least 1 because clamp needs its bounds in order.
                          Shop.Count = int32_t(std::clamp<int64_t>(amount, 1, std::max(1, most)));
                          Refresh();
                      });
}

// The common end of BuyNow and BuySet: sends an accepted frame, or shows the caller's own text
// when credits are lacking. Other refusals show no message, but the window is refreshed in each
// case.
void ZqCashShopWindow::Settle(ZqCashShop::BuyCheck check, const Bytes& frame, int32_t noCredits) {
    if (check == ZqCashShop::BuyCheck::Ok) {
        // What cannot be sent waits for nothing, so that it can be tried again at once.
        if (!_requests.SendFrame || !_requests.SendFrame(frame)) Shop.BusyUntil = -1;
    } else if (check == ZqCashShop::BuyCheck::NoCredits) {
        _message = ZqUiKit::Message(Boxes, _ui, _root, T(noCredits), 4);
    }
    Refresh();
}

void ZqCashShopWindow::BuyNow() {
    Bytes frame;
    const ZqCashShop::BuyCheck check = Shop.BuyNow(frame);
    Settle(check, frame, TextNoCredits);
}

// ---- The set window

void ZqCashShopWindow::ToggleSet(bool on) {
    // Hiding keeps the window and its picks; it is not destroyed and is shown again at the next
    // opening.
    if (!on) {
        if (_set) _set->SetVisible(false);
        return;
    }
    // The main window has to exist first, because the set window is placed by its position.
    Build();
    BuildSet();
    // Placed against the right edge of the main window, but pulled back to stay on the screen:
    // with a screen 1000 wide, a set window 250 wide and that edge at 800, x becomes 750.
    _set->SetPos({std::min(_ui.SW() - SetW, _win->Pos().x + W), _win->Pos().y});
    _set->SetVisible(true);
    _set->Root.SetAsLastSibling();
    Refresh();
}

// Runs once; later calls return at once. Everything that changes is written by RefreshSet, so
// rate, totals and icons start empty.
void ZqCashShopWindow::BuildSet() {
    if (_set) return;
    _set = std::make_unique<ZqUiWindow>(_ui, SetClass, _root, Vec2(SetW, SetH), false);
    ZqUiWindow& s = *_set;
    s.Sprite("frame").Owner()->HitTarget = true;
    s.DragBy(ZqUi::NewRect("drag", s.Root, 0, 0, SetW, 40));
    s.Text("title", T(TextSetTitle), 0, Color::White, TextAnchor::MiddleCenter);
    s.Button("close_button", [this] { ToggleSet(false); });
    Wrapping(s.Text("advert", T(TextSetAdvert), 0, Advert, TextAnchor::UpperLeft));
    _setRate = &s.Text("rate", "", 0, Color::White, TextAnchor::MiddleLeft);
    for (int k = 0; k < 3; ++k) {
        const Vec4 mode = s.RectOf("mode_button", k);
        // A click on the active mode switches back to 3, the mixed mode; a click on another one
        // selects it.
        ZqUiKit::Button(
            _ui, s.Root, s.SpriteOf("mode_button"), ZqSpriteRef::Invalid(), ZqSpriteRef::Invalid(), mode.x, mode.y,
            mode.z, mode.w, T(TextMode0 + k), ButtonText, [this, k] { Shop.SetSetMode(Shop.SetMode == k ? 3 : k); },
            ClickSound)
            .Name = "mode_button" + std::to_string(k);
        const Vec4 slot = s.RectOf("slot_combo", k);
        // The list keeps no goods itself but asks through these callbacks. SetNames, SetIndex and
        // PickSetSlot all count along Shop.SetRow(k), so their order must stay the same.
        _setCombos[size_t(k)] = ZqUiKit::DropDown(
            _ui, s.Root, slot.x, slot.y, slot.z, slot.w, [this, k] { return SetNames(k); },
            [this, k] { return SetIndex(k); }, [this, k](int j) { PickSetSlot(k, j); }, TextColor);
        if (zq::Label* head = _setCombos[size_t(k)]->HeadLabel) Wrapping(*head);
        _setIcons[size_t(k)] = &s.ImageOf(s.Rect("slot_icon", k));
        _setIcons[size_t(k)]->SetEnabled(false);
    }
    _setTotal = &s.Text("total", "", 0, Color::White, TextAnchor::MiddleCenter);
    _setDiscounted = &s.Text("discounted", "", 0, Color::White, TextAnchor::MiddleCenter);
    const auto button = [&](std::string_view id, int32_t label, std::function<void()> click) {
        const Vec4 at = s.RectOf(id);
        ZqUiKit::Button(_ui, s.Root, s.SpriteOf(id), s.SpriteOf(id, "hover"), s.SpriteOf(id, "down"), at.x, at.y, at.z,
                        at.w, T(label), Color::White, std::move(click), ClickSound)
            .Name = std::string(id);
    };
    button("purchase_button", TextSetBuy, [this] { BuySet(); });
    button("reset_button", TextSetReset, [this] { Shop.SetSetMode(3); });
    s.SetVisible(false);
}

std::vector<std::string> ZqCashShopWindow::SetNames(int32_t slot) const {
    std::vector<std::string> names;
    for (const CashGood* good : Shop.SetRow(slot))
        names.push_back(GoodName(*good));
    return names;
}

// Gives the pick's place in the row as it is now, or -1 when nothing is picked or the picked good
// is no longer in it. Whole goods are compared, not just their Store.
int32_t ZqCashShopWindow::SetIndex(int32_t slot) const {
    const std::optional<CashGood>& pick = Shop.SetPick[size_t(slot)];
    if (!pick) return -1;
    const std::vector<const CashGood*> row = Shop.SetRow(slot);
    const auto found = std::ranges::find_if(row, [&pick](const CashGood* good) { return *good == *pick; });
    return found == row.end() ? -1 : int32_t(found - row.begin());
}

void ZqCashShopWindow::PickSetSlot(int32_t slot, int32_t j) {
    const std::vector<const CashGood*> row = Shop.SetRow(slot);
    // The row is read anew at the choice, so an index from a longer, older list is ignored.
    if (j < 0 || j >= std::ssize(row)) return;
    Shop.PickSet(slot, row[size_t(j)]);
}

// Needs BuildSet to have run, as the labels are used unchecked. Rate, lists, icons and sums are
// all taken anew from Shop.
void ZqCashShopWindow::RefreshSet() {
    _setRate->SetText(Format("{0} %", int(Shop.SetRates[size_t(std::min(3, Shop.SetMode))])));
    for (size_t k = 0; k < 3; ++k) {
        if (_setCombos[k]) _setCombos[k]->Refresh();
        const std::optional<CashGood>& pick = Shop.SetPick[k];
        SpritePtr icon = pick && DefOf(*pick) ? IconOf(*pick) : nullptr;
        // Whether there is an icon must be asked before the next line moves it away.
        _setIcons[k]->SetEnabled(icon != nullptr);
        _setIcons[k]->SetSprite(std::move(icon));
    }
    const auto [list, price] = Shop.SetTotals();
    const std::string listText = ZqUi::Money(list), priceText = ZqUi::Money(price);
    const std::array<FormatArg, 1> total = {listText}, discounted = {priceText};
    _setTotal->SetText(ZqCashShop::Fmt(T(TextSetTotal), total));
    _setDiscounted->SetText(ZqCashShop::Fmt(T(TextSetPrice), discounted));
}

// Joins rate, total and discounted price with "|", as last written by RefreshSet; empty before the
// set window is built.
std::string ZqCashShopWindow::SetTexts() const {
    if (!_setRate) return {};
    return Format("{0}|{1}|{2}", _setRate->Text(), _setTotal->Text(), _setDiscounted->Text());
}

// Differs from BuyNow only in the model call and in the text for missing credits; Settle does the
// rest.
void ZqCashShopWindow::BuySet() {
    Bytes frame;
    const ZqCashShop::BuyCheck check = Shop.BuySet(frame);
    Settle(check, frame, TextSetNoCredits);
}

}  // namespace zq
