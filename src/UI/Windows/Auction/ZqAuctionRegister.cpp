/*
 * Draws the window for the player's own listings, which also serves as the list of expired
 * listings to register again. BuildRegister makes the lasting frame, and RebuildRegister throws
 * away and redraws the contents from _a, so the elements hold no state of their own. Clicks come
 * back as row indexes, which are checked against the current list before use. They then open the
 * dialog, change the picks or send a request through _ask. Changes to the picks end in _a.Touch().
 */
#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ItemDef.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"

namespace zq {
namespace {

constexpr ZqSpriteRef RegBar{1, 4, 0}, RegClose{1, 0, 0}, SlotFrame{1, 7, 8}, EndButton{1, 0, 11};
constexpr ZqSpriteRef Picked{1, 9, 3}, Unpicked{1, 9, 2}, SmallButton{1, 1, 8}, OkButton{1, 1, 0};
constexpr int TextTitle = 1514, TextReTitle = 1922, TextPriceTip = 1763, TextEnd = 1518, TextFeeCap = 3349;

using ZqUiKit::T;

}  // namespace

// Notes an element for removal at the next rebuild and returns it, so a creation call can be
// wrapped in place. Anything put directly into the rows container needs this, or it would pile up
// with each rebuild; children of a noted element go with their parent.
Element& ZqAuctionWindows::R(Element& element) {
    _regDyn.emplace_back(element);
    return element;
}

void ZqAuctionWindows::BuildRegister() {
    const float fh = Fh();
    Element& window = Window({.Name = "CGUIVendingItemWindow",
                              .TitleText = TextTitle,
                              .Bar = RegBar,
                              .CloseSprite = RegClose,
                              .W = RegW,
                              .H = 2 * fh + 503,
                              .BarRect = {5, 6, 217, 22},
                              .CloseRect = {194, 10, 24, 14},
                              .Close = [this] { CloseRegister(); }},
                             &_regTitle);
    _reg = window;
    ZqUiMouse& relay = ZqUiMouse::Of(*window.Find("background"));
    // The background takes the clicks that drop a held item. DropOnRegister ignores them when
    // nothing is held.
    relay.PressActs = true;
    relay.DropTarget = true;
    relay.Left = [this](PointerEvent&) { DropOnRegister(); };
    // This container outlives the rebuilds, which remove its contents but not the container
    // itself.
    _regRows = ZqUi::NewRect("rows", window, 0, 0, RegW, 600);
}

void ZqAuctionWindows::RebuildRegister() {
    // The old elements go before the window is checked, so the list of handles is emptied even
    // when there is no window to redraw.
    for (ElementHandle& element : _regDyn)
        ZqNpcWindowKit::Kill(element.Get());
    _regDyn.clear();
    Element* window = _reg.Get();
    Element* rows = _regRows.Get();
    if (!window || !rows) return;
    const float fh = Fh();
    const bool re = _a.ReRegisterMode();
    // The normal mode draws a fixed number of rows, filled or not. The re-register mode draws one
    // row per expired listing and the window grows with them.
    const int n = re ? static_cast<int>(_a.Expired.size()) : ZqAuction::Rows;
    // Must agree with the positions at the end of this method. In re-register mode the OK button
    // starts at 3 * fh + RegPitch * n + 85 and is 21 high, which leaves 9 below it; in normal mode
    // the info box ends 10 above the edge.
    const float height = re ? 3 * fh + RegPitch * n + 115 : 2 * fh + 503;
    window->SetSize({RegW, height});
    if (Element* back = window->Find("background")) back->SetSize({RegW, height});
    if (_regTitle) _regTitle->SetText(T(re ? TextReTitle : TextTitle));
    // The re-register mode has no close button.
    if (Element* close = window->Find("close_button")) close->SetActive(!re);

    R(*_ui.Box(*rows, 9, 30, 210, re ? RegPitch * n + 25 : 445, Color{0, 0, 0, 0.18f}, Line).Owner());
    // Centres the text line in a band 21 high that starts at 33: a line height of 13 gives 4 + 33
    // = 37.
    const float headY = (21 - fh) / 2 + 33;
    const auto header = [&](int32_t id, float x, float w, bool fit) {
        Label& text = Text(*rows, T(id), x, headY, w, fh, TextAnchor::MiddleCenter, Head);
        if (fit) Fit(text);
        R(*text.Owner());
    };
    if (re) {
        header(1334, 12, 35, true);
        header(852, 47, 40, true);
        header(1762, 120, 50, false);
    } else {
        header(852, 15, 45, false);
        header(1762, 85, 80, false);
        header(1518, 180, 35, false);
    }
    const std::vector<ZqAuction::OwnPtr>& list = re ? _a.Expired : _a.Own;
    for (int i = 0; i < n; ++i) {
        const float top = RegTop + RegPitch * static_cast<float>(i);
        R(*_ui.Box(*rows, 11, top - 2, 206, 2, Line).Owner());
        // Rows from the limit on are tinted. With a limit of 5, rows 0 to 4 stay plain.
        if (!re && i >= _a.Limit()) R(*_ui.Box(*rows, 12, top, 206, 40, LimitTint).Owner());
        // Null for a row beyond the end of the list; such a row gets its slot frame and nothing
        // else.
        const ZqAuction::OwnPtr own = i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
        Element& slot = R(_ui.Sprite(*rows, SlotFrame, re ? 48 : 17, top + 3, 34, 34));
        slot.Name = "slot" + std::to_string(i);
        if (!own) continue;
        // The listing holds just a serial, and the item may not be found. The row then has no icon
        // or item tip, but its price and buttons still work.
        const HeldItem item = _character.Items.Find(own->Serial);
        const ItemDef* def = item ? item->Def() : nullptr;
        const SpritePtr icon = def ? _services.ItemIcon(def) : nullptr;
        Element& image = _ui.Sprite(slot, ZqSpriteRef::Invalid(), 1, 1, 32, 32);
        CanvasImage& picture = *image.As<CanvasImage>();
        picture.SetSprite(icon);
        picture.SetTint({1, 1, 1, 246.0f / 255});
        picture.SetEnabled(icon != nullptr);
        if (def && def->Stackable()) ZqIconCell::SetCount(ZqIconCell::CountText(_ui, slot), item->Amount(), 32);
        if (item) {
            // The tip keeps its own hold on the item, since it is built later, when the pointer
            // enters the slot.
            Hover(
                slot, "auc_reg" + std::to_string(i), [this, item, def] { return _services.ItemTip(def, item.get()); },
                [icon] { return icon; });
        }
        slot.HitTarget = true;
        if (re) ZqUiMouse::Of(slot).Left = [this, i](PointerEvent&) { TogglePick(i); };

        const float x0 = re ? 88 : 57;
        // The box is centred in a row 40 high: with a line height of 12 it is 16 high and starts
        // 12 below the row's top.
        Element& priceBox = R(HitBox(*rows, x0, top + (40 - (fh + 4)) / 2, 85, fh + 4, Box));
        priceBox.Name = "price_box" + std::to_string(i);
        Hover(priceBox, "auc_price" + std::to_string(i), [] { return T(TextPriceTip); });
        ZqUiMouse::Of(priceBox).Left = [this, i](PointerEvent&) { PricePressed(i); };
        Label& price = Text(priceBox, ZqUi::Money(own->Price), 0, 2, 81, fh, TextAnchor::MiddleRight, Color::White);
        price.Owner()->Name = "price";
        // The currency is looked up for each listing, so coin and race prices can stand side by
        // side in one list.
        const bool coin = _a.IsCoin(own->Regist);
        Label& unit = Text(*rows, coin ? ZqAuction::CreditUnit() : Currency(), re ? 177 : 145, top + (40 - fh) / 2, 50,
                           fh, TextAnchor::MiddleLeft, coin ? CoinCol : Cur);
        unit.Owner()->Name = "currency" + std::to_string(i);
        if (coin) Fit(unit);
        R(*unit.Owner());
        if (coin) price.SetTint(CoinCol);
        if (re) {
            // The mark toggles the same pick as a click on the slot. Rows lie 42 apart, so the
            // marks sit at 69, 111, 153 and so on.
            Element& mark = R(_ui.Sprite(*rows, own->Picked ? Picked : Unpicked, 22, 42.0f * i + 69, 12, 12));
            mark.HitTarget = true;
            ZqUiMouse::Of(mark).Left = [this, i](PointerEvent&) { TogglePick(i); };
        } else {
            Element& end = R(Btn(*rows, EndButton, 189, 42.0f * i + 67, 15, 15, {}, [this, i] { CancelPressed(i); }));
            end.Name = "end_button" + std::to_string(i);
            ZqUiMouse& mouse = ZqUiMouse::Of(end);
            // The button's existing hover handlers are saved and called first, because the
            // assignments below would otherwise replace them and lose what they do.
            const auto enter = mouse.Enter, exit = mouse.Exit;
            Element* near = &end;
            // Showing and hiding must use the same key; the row number in it keeps the tips of
            // different rows apart.
            const std::string key = "auc_end" + std::to_string(i);
            mouse.Enter = [this, enter, near, key](PointerEvent& event) {
                if (enter) enter(event);
                _services.ShowTip(key, T(TextEnd), *near, nullptr);
            };
            mouse.Exit = [this, exit, key](PointerEvent& event) {
                if (exit) exit(event);
                _services.HideTip(key);
            };
        }
    }
    // In re-register mode the box ends at 3 * fh + RegPitch * n + 79, which is 6 above the row of
    // buttons.
    const float infoTop = re ? fh + RegPitch * n + 67 : 481;
    R(*_ui.Box(*rows, 12, infoTop, 204, 2 * fh + 12, Color{Box.R, Box.G, Box.B, 144.0f / 255}, Border).Owner());
    Label& info = Text(*rows, T(re ? 3347 : 3348), 17, infoTop + 4, 194, 2 * fh + 6, TextAnchor::UpperLeft, Cur);
    TextStyle wrap = info.Style();
    wrap.Wrap = true;
    info.SetStyle(wrap);
    R(*info.Owner());
    if (!re) return;
    Label& feeLabel = Text(*rows, T(3346), 22, RegPitch * n + 61, 120, fh, TextAnchor::MiddleLeft, Cur);
    R(*feeLabel.Owner());
    // The amount follows the measured label, whose translated length varies. A width of 70.3 is
    // rounded up to 71 and gives x = 99, about 6 past the label's end at 92.3.
    Label& fee = Text(*rows, ZqUi::Money(static_cast<int64_t>(_a.ReRegisterFee())) + " " + Currency(),
                      std::ceil(feeLabel.Measure().x) + 28, RegPitch * n + 61, 120, fh, TextAnchor::MiddleLeft, Cur);
    fee.Owner()->Name = "total_fee";
    R(*fee.Owner());
    const float y = 3 * fh + RegPitch * n + 85;
    R(Btn(*rows, SmallButton, 10, y, 58, 20, T(1924), [this] { PickAll(true); }));
    R(Btn(*rows, SmallButton, 72, y, 58, 20, T(1647), [this] { PickAll(false); }));
    R(Btn(*rows, OkButton, 147, y, 67, 21, T(106), [this] { ReRegisterOk(); })).Name = "ok_button";
}

// The result tells whether the item was dealt with here, not whether it can be listed. A refusal
// that shows a message also returns true; no item or an Ignore result returns false.
bool ZqAuctionWindows::TryRegister(const InvItem* item, bool) {
    if (!item) return false;
    const ZqAuction::RegCheck code = _a.CheckRegister(item);
    if (code == ZqAuction::RegCheck::Ignore) return false;
    if (code != ZqAuction::RegCheck::Ok) {
        _services.Say(T(ZqAuction::RegCheckText(code)));
        return true;
    }
    const int cap = ZqAuction::MaxAmount(item, _character.Inventory.MaxPerOp());
    const ItemDef* def = item->Def();
    // The amount can be edited just for stackable items. A price of 0 makes OpenDialog leave the
    // price field empty.
    OpenDialog(DialogNew, item, def && def->Stackable(), cap, 0, nullptr);
    return true;
}

void ZqAuctionWindows::DropOnRegister() {
    if (!_services.Holding()) return;
    // The item is fetched before DropHeld ends the holding, and the local handle is then passed on
    // to the check.
    const HeldItem item = _services.HeldItem();
    if (!item) return;
    _services.DropHeld();
    TryRegister(item.get(), false);
}

// Does nothing while _a is busy or when the row has no listing, as with an empty row in the normal
// mode.
void ZqAuctionWindows::PricePressed(int k) {
    const bool re = _a.ReRegisterMode();
    const std::vector<ZqAuction::OwnPtr>& list = re ? _a.Expired : _a.Own;
    if (k < 0 || k >= static_cast<int>(list.size()) || _a.Busy) return;
    // A handle of its own, not a reference into the list, so the listing stays valid through
    // TogglePick and while the dialog is open.
    const ZqAuction::OwnPtr own = list[static_cast<size_t>(k)];
    // Setting a price in re-register mode also picks the listing. If the fee cap undoes the pick,
    // the dialog still opens.
    if (re && !own->Picked) TogglePick(k);
    const HeldItem item = _character.Items.Find(own->Serial);
    // The amount is locked, as a reprice changes the price alone. An item that cannot be found
    // counts as 1.
    OpenDialog(DialogReprice, item.get(), false, item ? static_cast<int>(item->Amount()) : 1, own->Price, own);
}

void ZqAuctionWindows::CancelPressed(int k) {
    if (k < 0 || k >= static_cast<int>(_a.Own.size()) || _a.Busy) return;
    _ask.Cancel(_a.Own[static_cast<size_t>(k)]);
}

void ZqAuctionWindows::TogglePick(int k) {
    if (k < 0 || k >= static_cast<int>(_a.Expired.size())) return;
    AuctionOwn& own = *_a.Expired[static_cast<size_t>(k)];
    own.Picked = !own.Picked;
    // The fee is checked after the flag is set, so that it includes this listing. Going over the
    // cap takes the pick back; a total exactly at the cap is accepted.
    if (own.Picked && _a.ReRegisterFee() > MaxReRegisterFee) {
        own.Picked = false;
        _services.Say(T(TextFeeCap));
    }
    _a.Touch();
}

// Clears all picks first, so the result does not depend on earlier choices. With on set, it then
// picks in list order until the cap is passed.
void ZqAuctionWindows::PickAll(bool on) {
    for (const ZqAuction::OwnPtr& own : _a.Expired)
        own->Picked = false;
    if (on) {
        for (const ZqAuction::OwnPtr& own : _a.Expired) {
            own->Picked = true;
            if (_a.ReRegisterFee() > MaxReRegisterFee) {
                own->Picked = false;
                _services.Say(T(TextFeeCap));
                // Stops at the first listing that does not fit, even if a later one would. With a
                // cap of 100 and fees of 60, 50 and 30 adding up, just the first is picked.
                break;
            }
        }
    }
    _a.Touch();
}

void ZqAuctionWindows::ReRegisterOk() {
    if (_a.Busy) return;
    // No list is passed: the choices are held by the expired listings themselves, in their Picked
    // flags and prices.
    _ask.ReRegister();
}

// Finds the element by the name given in RebuildRegister. A rebuild replaces the elements, so look
// it up again rather than keeping the pointer. Null for a row without a listing.
Element* ZqAuctionWindows::RegisterPriceBox(int k) const {
    return _regRows ? _regRows->Find("price_box" + std::to_string(k)) : nullptr;
}

// These buttons exist in the normal mode alone, so the result is null in re-register mode.
Element* ZqAuctionWindows::RegisterEndButton(int k) const {
    return _regRows ? _regRows->Find("end_button" + std::to_string(k)) : nullptr;
}

// Unlike the price box, the slot exists for empty rows too.
Element* ZqAuctionWindows::RegisterSlot(int k) const {
    return _regRows ? _regRows->Find("slot" + std::to_string(k)) : nullptr;
}

// Null in the normal mode, which has no OK button among its rows. The dialog's button of the same
// name is searched for under _dlg, so the two do not clash.
Element* ZqAuctionWindows::RegisterOkButton() const {
    return _regRows ? _regRows->Find("ok_button") : nullptr;
}

}  // namespace zq
