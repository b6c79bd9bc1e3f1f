/*
 * Runs the one dialog that both creates a new listing and changes the price of an existing one.
 * OpenDialog builds the elements and fills in the first values. From then on typing goes through
 * PriceTyped, which clamps and reformats the price and then has UpdateFee redraw the cost lines.
 * DialogOk reads the fields back as numbers, closes the dialog and hands the result to _ask, or
 * writes it to the listing itself in re-register mode. _dlgCoin is shared by all these steps: it
 * selects the price limit, the cost calculation and the colours.
 */
#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"

namespace zq {
namespace {

constexpr ZqSpriteRef DialogBack{16, 1, 0}, OkSprite{1, 1, 0}, Picked{1, 9, 3}, Unpicked{1, 9, 2};
// Parsing stops once the value has passed this. One more digit on ten nines gives 99,999,999,999
// at most, far inside int64_t, so a long text cannot overflow.
constexpr int64_t ParseCap = 9'999'999'999;

using ZqUiKit::T;

}  // namespace

// The kind decides which argument matters at OK: DialogNew uses the item, DialogReprice the
// listing. The listing is taken by value, so the CloseDialog call at the start, which resets
// _dlgRow, cannot release it.
void ZqAuctionWindows::OpenDialog(int kind, const InvItem* item, bool amountEditable, int amount, uint32_t price,
                                  ZqAuction::OwnPtr listing) {
    CloseDialog();
    _dlgId = kind;
    // The dialog works on its own copy of the item, so the caller's pointer need not outlive this
    // call.
    _dlgItem = item ? std::make_shared<InvItem>(*item) : nullptr;
    _dlgRow = std::move(listing);
    _dlgMax = std::max(1, amount);
    // A currency can be chosen just for a new listing, which starts in the race currency. A
    // reprice keeps the currency its listing was registered in.
    const bool choice = kind == DialogNew && _a.CoinAllowed();
    _dlgCoin = kind == DialogReprice && _dlgRow && _a.IsCoin(_dlgRow->Regist);
    const bool tall = choice || _dlgCoin;
    const float h = tall ? 255 : 225;
    // The taller form moves the lower rows down by 30: the fee line goes from 160 to 190 and the
    // buttons from 188 to 218.
    const float s = tall ? 30 : 0;

    const Vec2 at = Centre(DialogW, h);
    Element& dialog = ZqUi::NewRect("CGUIVendingMachineRegDialogBox", _root, at.x, at.y, DialogW, h);
    _dlg = dialog;
    Backdrop(dialog, DialogBack, DialogW, h);

    // The labels shrink to their boxes: translations run longer than the classic texts.
    Fit(Text(dialog, T(1675), 15, 14, 250, 14, TextAnchor::MiddleLeft, Cur));
    Fit(Text(dialog, T(1676), 25, 47, 44, 19, TextAnchor::MiddleLeft, Cur));
    _amount = &ZqUiKit::Edit(_ui, dialog, 69, 47, 140, 19, 3, false, true, Cur);
    _amount->GetElement().Name = "amount";
    _amount->Filter = InputFilter::Digits;
    // A locked amount shows the listing's amount for a reprice and 1 for a new listing; an
    // editable one starts at the maximum.
    _amount->SetText(std::to_string(amountEditable ? _dlgMax : (kind == DialogReprice ? amount : 1)), false);
    _amount->ReadOnly = !amountEditable;
    // The field offers the whole stack: what is typed, at once or after a click into it, replaces the offer.
    _amount->SelectsWhole = true;
    Fit(Text(dialog, T(1678), 25, 74, 44, 19, TextAnchor::MiddleLeft, Cur));
    _price = &ZqUiKit::Edit(_ui, dialog, 69, 74, 140, 19, 13, false, true, Cur);
    _price->GetElement().Name = "price";
    // The keyboard gives digits only; the dialog itself writes the thousands separators.
    _price->Accept = [this](char32_t c, const std::u32string&, size_t) {
        // Formatted prices contain separators that this filter would refuse, so it lets everything
        // through while the dialog itself is writing.
        return _priceFix || (c >= U'0' && c <= U'9');
    };
    _priceTyped = _price->Changed.Connect([this](const std::string& text) { PriceTyped(text); });
    _priceCur = &Text(dialog, Currency(), 214, 74, 55, 19, TextAnchor::MiddleLeft, Cur);
    _priceCur->Owner()->Name = "price_currency";
    Fit(*_priceCur);

    _dlgPick = {};
    if (choice) {
        // Mark and label get the same click handler, so either one selects the currency. The marks
        // are stored by index, 0 for race and 1 for coin, which UpdateFee relies on when it
        // redraws them.
        const auto entry = [&](bool coin, std::string_view mark, std::string_view label, float x) {
            Element& pick = _ui.Sprite(dialog, Unpicked, x, 104, 12, 12);
            pick.Name = mark;
            pick.HitTarget = true;
            ZqUiMouse::Of(pick).Left = [this, coin](PointerEvent&) { SetDialogCoin(coin); };
            Label& text = Text(dialog, ZqAuction::CurrencyChoiceText(coin), x + 16, 100, 105, 19,
                               TextAnchor::MiddleLeft, coin ? CoinCol : Cur);
            text.Owner()->Name = label;
            text.Owner()->HitTarget = true;
            Fit(text);
            ZqUiMouse::Of(*text.Owner()).Left = [this, coin](PointerEvent&) { SetDialogCoin(coin); };
            _dlgPick[coin ? 1 : 0] = pick.As<CanvasImage>();
        };
        entry(false, "pick_race", "label_race", 25);
        entry(true, "pick_credits", "label_credits", 150);
    }
    // The info box ends 2 above the fee line in each form: 128 + 60 = 188 below the currency
    // marks, 120 + 68 = 188 for a coin reprice, and 120 + 38 = 158 in the short form.
    _info = choice ? &Text(dialog, T(3343), 15, 128, 245, 60, TextAnchor::UpperLeft, Cur)
                   : &Text(dialog, T(3343), 15, 120, 245, 38 + s, TextAnchor::UpperLeft, Cur);
    _info->Owner()->Name = "info";
    TextStyle wrap = _info->Style();
    wrap.Wrap = true;
    _info->SetStyle(wrap);
    if (tall) Fit(*_info);
    _feeLabel = &Text(dialog, T(3342), 25, 160 + s, 80, 21, TextAnchor::MiddleLeft, Cur);
    _feeLabel->Owner()->Name = "fee_label";
    Fit(*_feeLabel);
    _fee = &Text(dialog, {}, 105, 160 + s, 160, 21, TextAnchor::MiddleLeft, Cur);
    _fee->Owner()->Name = "fee";
    Fit(*_fee);
    Btn(dialog, OkSprite, 40, 188 + s, 67, 21, T(106), [this] { DialogOk(); }).Name = "ok_button";
    Btn(dialog, OkSprite, 164, 188 + s, 67, 21, T(107), [this] { CloseDialog(); }).Name = "cancel_button";
    if (price > 0) {
        // With the flag set, the separators pass the filter and PriceTyped ignores the change. The
        // costs are brought up to date by the UpdateFee call below.
        _priceFix = true;
        _price->SetText(ZqUi::Money(price), false);
        _priceFix = false;
    }
    UpdateFee();
    dialog.SetAsLastSibling();
    (amountEditable ? _amount : _price)->Activate();
}

// Also serves as the reset before a new dialog opens, so it must cope with none being open. The
// raw label and field pointers belong to the dialog's elements and have to be cleared along with
// it.
void ZqAuctionWindows::CloseDialog() {
    // The subscription goes first, before the field it listens to is destroyed.
    _priceTyped = {};
    ZqNpcWindowKit::Kill(_dlg.Get());
    _dlg = nullptr;
    _amount = _price = nullptr;
    _fee = _feeLabel = _info = _priceCur = nullptr;
    _dlgItem.reset();
    _dlgRow.reset();
    _dlgPick = {};
    _dlgCoin = false;
    _dlgId = 0;
}

void ZqAuctionWindows::UpdateFee() {
    if (!_dlg || !_fee) return;
    const int64_t price = ParseNum(_price ? std::optional<std::string_view>(_price->Text()) : std::nullopt);
    for (int k = 0; k < 2; ++k) {
        CanvasImage* mark = _dlgPick[static_cast<size_t>(k)];
        if (!mark) continue;
        // Mark 1 is chosen when _dlgCoin is true and mark 0 when it is false, so one of the two is
        // lit at a time.
        const bool chosen = (k == 1) == _dlgCoin;
        const ZqSpriteRef ref = chosen ? Picked : Unpicked;
        if (const SpritePtr sprite = _ui.Skin.Get(ref.Pack, ref.Group, ref.Frame)) {
            mark->SetSprite(sprite);
            mark->SetEnabled(true);
        }
    }
    const std::string currency = Currency();
    // Every text and tint that the coin branch changes is set back here, because the user can
    // switch from coin to race in the same dialog.
    if (!_dlgCoin) {
        _fee->SetText(ZqUi::Money(static_cast<int64_t>(_a.Fee(static_cast<uint64_t>(price)))) + " " + currency);
        _fee->SetTint(Cur);
        _feeLabel->SetText(T(3342));
        _info->SetText(T(3343));
        _priceCur->SetText(currency);
        _priceCur->SetTint(Cur);
        return;
    }
    const ZqAuction::CoinCosts cost = _a.CoinCost(static_cast<uint64_t>(std::max<int64_t>(0, price)));
    uint64_t due = cost.Fee;
    // A new coin listing pays fee and tax together: a fee of 100 and a tax of 50 read as 100 + 50
    // = 150. A reprice shows and checks the fee alone.
    if (_dlgId == DialogNew) {
        due = cost.Fee + cost.Tax;
        _fee->SetText(ZqUi::Money(static_cast<int64_t>(cost.Fee)) + " + " +
                      ZqUi::Money(static_cast<int64_t>(cost.Tax)) + " = " + ZqUi::Money(static_cast<int64_t>(due)) +
                      " " + currency);
        _feeLabel->SetText(ZqLang::T(905407, "Fee + tax:"));
        _info->SetText(ZqLang::F(905406,
                                 "The buyer pays the price in credits, all of it goes to your account. The fee and "
                                 "the sale tax are paid now in %s.",
                                 currency));
    } else {
        _fee->SetText(ZqUi::Money(static_cast<int64_t>(cost.Fee)) + " " + currency);
        _feeLabel->SetText(T(3342));
        _info->SetText(ZqLang::F(
            905409,
            "The price is in credits. The fee is paid now in %s; a higher price also pays the sale tax difference.",
            currency));
    }
    // Owning exactly the amount due still counts as enough. The tint is just a hint, as DialogOk
    // does not compare the balance.
    _fee->SetTint(_character.Rizazi < due ? BadCol : Cur);
    _priceCur->SetText(ZqAuction::CreditUnit());
    _priceCur->SetTint(CoinCol);
}

// Does nothing in a dialog without currency marks, so a reprice cannot change its currency here.
void ZqAuctionWindows::SetDialogCoin(bool coin) {
    if (!_dlg || !DialogHasCurrencyChoice()) return;
    _dlgCoin = coin && _a.CoinAllowed();
    _services.Play(ClickSound);
    if (_price) {
        // The two currencies have different limits, so the price already typed is clamped again.
        // PriceTyped then updates the costs as well.
        PriceTyped(_price->Text());
    } else {
        UpdateFee();
    }
}

// Rewrites the field on each change. The _priceFix check stops the rewrite from being handled as
// new typing.
void ZqAuctionWindows::PriceTyped(const std::string& text) {
    if (_priceFix || !_price) return;
    int64_t value = ParseNum(text);
    const int64_t limit = DialogMaxPrice();
    if (value > limit) {
        _services.Say(_dlgCoin ? ZqLang::F(905408, "Price in credits: 1 to %s", ZqUi::Money(limit)) : T(3344));
        value = limit;
    }
    _priceFix = true;
    // An emptied field stays empty, so the user can clear it; a typed zero is still formatted as a
    // number.
    const std::string shown = value > 0 || !text.empty() ? ZqUi::Money(value) : std::string();
    _price->SetText(shown, false);
    _price->SetCaret(shown.size());  // digits and separators only
    _priceFix = false;
    UpdateFee();
}

uint32_t ZqAuctionWindows::DialogMaxPrice() const {
    // At least 1, so that clamping in DialogOk cannot turn a valid price into zero. The uint32_t
    // result also makes the later casts of the clamped price lossless.
    return _dlgCoin ? std::max<uint32_t>(1, _a.CoinMaxPrice()) : ZqAuction::MaxPrice;
}

// Skips everything but digits, so "1,234" gives 1234 and "-5" gives 5. No text or no digits gives
// 0. The result may lie above ParseCap, so callers clamp it to their own limit.
int64_t ZqAuctionWindows::ParseNum(std::optional<std::string_view> text) {
    int64_t value = 0;
    for (const char c : text.value_or("")) {
        if (c < '0' || c > '9') continue;
        value = value * 10 + (c - '0');
        if (value > ParseCap) break;
    }
    return value;
}

void ZqAuctionWindows::DialogOk() {
    if (!_dlg) return;
    int64_t amount = ParseNum(_amount ? std::optional<std::string_view>(_amount->Text()) : std::nullopt);
    int64_t price = ParseNum(_price ? std::optional<std::string_view>(_price->Text()) : std::nullopt);
    // Both refusals return before CloseDialog, leaving the dialog open for a correction.
    if (amount < 1) return Message(T(1687));
    if (price == 0) return Message(T(1688));
    // Too large an amount is lowered silently: 500 typed against a maximum of 50 registers 50.
    amount = std::min<int64_t>(amount, _dlgMax);
    price = std::min<int64_t>(price, DialogMaxPrice());
    // CloseDialog resets all of these members, so they are copied out first.
    const HeldItem item = _dlgItem;
    const ZqAuction::OwnPtr row = _dlgRow;
    const int kind = _dlgId;
    const bool coin = _dlgCoin;
    CloseDialog();
    if (kind == DialogNew) {
        if (item) _ask.Register(*item, static_cast<int>(amount), static_cast<uint32_t>(price), coin);
        return;
    }
    if (kind != DialogReprice || !row) return;
    // The dialog names its listing by registration: the lists may have been replaced while it was open.
    const std::vector<ZqAuction::OwnPtr>& list = _a.ReRegisterMode() ? _a.Expired : _a.Own;
    const auto current = std::ranges::find(list, row->Regist, [](const ZqAuction::OwnPtr& own) { return own->Regist; });
    // A listing that has left the list in the meantime is dropped without a message.
    if (current == list.end()) return;
    if (static_cast<uint32_t>(price) == (*current)->Price) return _services.Say(T(1743));
    // In this mode the new price is just stored in the expired listing. Nothing is requested until
    // the user confirms the whole selection in ReRegisterOk.
    if (_a.ReRegisterMode()) {
        (*current)->Price = static_cast<uint32_t>(price);
        _a.Touch();
        return;
    }
    _ask.Reprice(*current, static_cast<uint32_t>(price));
}

int ZqAuctionWindows::DialogId() const {
    return DialogOpen() ? _dlgId : 0;
}

// OpenDialog creates both marks or neither, so testing the first is enough.
bool ZqAuctionWindows::DialogHasCurrencyChoice() const {
    return _dlg && _dlgPick[0] != nullptr;
}

// Returns nullopt when no dialog is open, which callers can tell apart from an empty label.
std::optional<std::string> ZqAuctionWindows::FeeText() const {
    if (!_dlg || !_fee) return std::nullopt;
    return _fee->Text();
}

std::optional<std::string> ZqAuctionWindows::DialogInfoText() const {
    if (!_dlg || !_info) return std::nullopt;
    return _info->Text();
}

std::string ZqAuctionWindows::DialogPriceText() const {
    return _dlg && _price ? _price->Text() : std::string();
}

// A locked amount keeps its value. The amount is not limited here; DialogOk does that when it
// reads the field.
void ZqAuctionWindows::SetDialogValues(int amount, int64_t price) {
    if (!_dlg) return;
    if (_amount && !_amount->ReadOnly) _amount->SetText(std::to_string(amount), false);
    if (_price) _price->SetText(ZqUi::Money(price), true);
}

Element* ZqAuctionWindows::DialogOkButton() const {
    return _dlg ? _dlg->Find("ok_button") : nullptr;
}

}  // namespace zq
