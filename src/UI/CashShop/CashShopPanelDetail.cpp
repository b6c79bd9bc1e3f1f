// The cash shop panel's purchase side: the detail pane of the selected good, the confirmation, buying with and
// without it, and the set offer dialog. Every price, limit and room rule is the model's; this shows and sends.

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/ScrollView.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Text/ZqLang.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiText.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;

constexpr int32_t OpenSound = 273000, ClickSound = 273002;

// Skips labels that were never built. Text and tint are set together because one label serves
// several states: the balance row turns red for a shortfall and must not stay red afterwards.
void Paint(zq::Label* label, std::string_view text, Color colour) {
    if (!label) return;
    label->SetText(text);
    label->SetTint(colour);
}

/// Puts the struck-out list price so that it ends 8 units left of the right-aligned current price.
void Strike(zq::Label& old, CanvasImage& line, const zq::Label& now, const std::optional<std::string>& text,
            float lineY) {
    // Label and line are shown or hidden as a pair; without an old price nothing is measured or
    // moved.
    ZqUi::Show(old.Owner(), text.has_value());
    ZqUi::Show(line.Owner(), text.has_value());
    if (!text) return;
    old.SetText(*text);
    // Two units are added to the rounded-up text width so that the label's own box does not clip
    // or wrap the price.
    const float ow = std::ceil(old.Measure().x) + 2;
    // Worked from the right: with a right edge of 264, a current price measuring 40.3 and an old
    // one measuring 30.2, ow is 33 and x is 264 - 41 - 8 - 33 = 182. The old price then ends at
    // 215, 8 units before 223. The current price must therefore have its new text before this
    // runs.
    const float x = ZqUiText::RightEdge(*now.Owner()) - std::ceil(now.Measure().x) - 8 - ow;
    // Only x changes; the label's stored y is negated to give Place the row it already stands on.
    ZqUi::Place(*old.Owner(), x, -old.Owner()->Layout().Position.y);
    old.Owner()->SetSize({ow, old.Owner()->Layout().SizeDelta.y});
    // The line is inset by one unit at each end, so it is as long as the rounded-up text and not
    // as the padded box.
    ZqUi::Place(*line.Owner(), x + 1, lineY);
    line.Owner()->SetSize({ow - 2, 1});
}

/// A tooltip text for a label that wraps by itself: the marks of wrapped sections go, and so do socket places,
/// which only the tooltip draws.
std::string PlainTip(std::string_view text) {
    // Copies character by character. A socket mark toggles skipping, so both marks and all between
    // them go: A, mark, x, mark, B gives "AB". A mark without a partner drops the rest of the
    // text. Wrap marks go alone, and the text inside them stays.
    std::string out;
    bool socket = false;
    for (const char c : text) {
        if (c == ZqTipText::SocketMark) {
            socket = !socket;
        } else if (!socket && c != ZqTipText::WrapOpen && c != ZqTipText::WrapClose) {
            out += c;
        }
    }
    return out;
}

// Removes line breaks at the end only, so that a line added later follows directly under the last
// text. A text made of nothing but breaks becomes empty.
std::string TrimBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

// Builds the pane with its labels still empty; RefreshDetail fills them from Shop. Hint and body
// cover the same area, and RefreshDetail shows one of the two depending on whether a good is
// selected. Buttons and field change only Shop or open the confirmation, and hold no count or
// price themselves.
void ZqCashShopPanel::BuildDetail(Element& win) {
    Element& detail = *Box(win, "detail", DetX, TopY, DetW, BodyH, Bg3(), 12, Line()).Owner();
    detail.HitTarget = true;

    Element& hint = ZqUi::NewRect("empty", detail, 0, 0, DetW, BodyH);
    _dHint = ElementHandle(hint);
    Icon(hint, Emblem(), 108, 180, 64, 64, {1, 1, 1, 0.28f}).Owner()->Name = "emblem";
    ZqBrand::Label(_ui, hint, L(901222, "Select an item to see its details"), 28, 256, 224, 44, 13, Muted(),
                   TextAnchor::UpperCenter, false, false, true);

    Element& body = ZqUi::NewRect("body", detail, 0, 0, DetW, BodyH);
    _dBody = ElementHandle(body);
    Box(body, "iconbg", 16, 16, 76, 76, Bg2(), 12, Line());
    _dIcon = &Icon(body, nullptr, 24, 24, 60, 60, Color::White);
    _dName = &ZqBrand::Label(_ui, body, "", 104, 14, 160, 46, 15, Ink(), TextAnchor::UpperLeft, true, false, true);
    _dName->Owner()->Name = "name";
    _dCat = &ZqBrand::Label(_ui, body, "", 104, 60, 160, 16, 11, Muted());
    _dTags = &ZqBrand::Label(_ui, body, "", 104, 76, 160, 16, 11, Muted());
    // RefreshDetail writes colour and bold tags into this label, which would otherwise show up as
    // plain text.
    Flag(*_dTags, &TextStyle::Rich, true);
    _dTipScroll = Scroll(body, "tip", 16, 104, 240, 170, true);
    _dTip = &ZqBrand::Label(_ui, *_dTipScroll.Content, "", 0, 0, 240, 10, 12, Ink(), TextAnchor::UpperLeft, false,
                            false, true);
    TextStyle tipStyle = _dTip->Style();
    // The label starts at a height of 10 and gets its real height from RefreshDetail, so text
    // beyond the present height must not be cut; the scroll view does the limiting.
    tipStyle.TruncateHeight = false;
    tipStyle.LineSpacing = 1.1f;
    // The item tooltip's own colour tags; the texts in it are the game's, never a player's.
    tipStyle.Rich = true;
    _dTip->SetStyle(tipStyle);
    HLine(body, 16, 284, 248, Line());

    ZqBrand::Label(_ui, body, L(901216, "Quantity"), 16, 296, 84, 30, 13, Muted());
    const std::string maxText = L(901241, "Max");
    // The chip grows to the left with the translated word while its right edge stays at 138, six
    // units before the minus button. A word 25.3 wide gives a chip of 26 + 16 = 42, placed at 96.
    const float maxW = std::ceil(TextWidth(_ui, maxText, 11, true)) + 16;
    _max = MakeButton(
        _ui, body, Kind::Chip, 138 - maxW, 300, maxW, 22, maxText,
        [this] {
            // The good is read at the time of the click, not when the button is built, so the
            // selection has to be checked here.
            if (Shop.Selected) Shop.SetCount(Shop.MaxAffordable(&*Shop.Selected));
        },
        11, 11);
    _max->Rect->Name = "max";
    // Count - 1 is passed on unchecked: the limits belong to SetCount, and RefreshDetail disables
    // the button at a count of 1.
    _minus = MakeButton(
        _ui, body, Kind::Ghost, 144, 296, 30, 30, "", [this] { Shop.SetCount(Shop.Count - 1); }, 8, 13, Minus(), 12);
    _minus->Rect->Name = "minus";
    Element& qtyBox = *Box(body, "qty", 178, 296, 52, 30, Bg2(), 8, Line2()).Owner();
    qtyBox.HitTarget = true;
    _qty = &ZqUiKit::Edit(_ui, qtyBox, 2, 0, 48, 30, 3, false, false, Ink());
    _qty->Filter = InputFilter::Digits;
    _qty->CaretTint = Gold();
    if (zq::Label* text = EditLabel(*_qty)) {
        TextStyle style = text->Style();
        style.Face = Body(_ui);
        style.Size = 14;
        style.Bold = true;
        style.Alignment = TextAnchor::MiddleCenter;
        text->SetStyle(style);
    }
    // The connection is added to _wiring because the handler captures this and must not outlive
    // what keeps the panel's connections.
    _wiring += _qty->EditEnded.Connect([this](const std::string& text) {
        int32_t n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text has to be a number: "12" sets 12, while an empty text, "12x" or a value
        // too large for 32 bits changes nothing. RefreshDetail runs in each case and writes the
        // count in force back into the field once it is not focused.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) Shop.SetCount(n);
        RefreshDetail();
    });
    // Only the sign of the wheel movement counts: a delta of 3 and one of 0.5 both add one.
    qtyBox.Attach<ZqUiWheel>().Scrolled = [this](float delta) { Shop.SetCount(Shop.Count + (delta > 0 ? 1 : -1)); };
    _plus = MakeButton(
        _ui, body, Kind::Ghost, 234, 296, 30, 30, "", [this] { Shop.SetCount(Shop.Count + 1); }, 8, 13, Plus(), 12);
    _plus->Rect->Name = "plus";

    ZqBrand::Label(_ui, body, L(901218, "Price per item"), 16, 338, 130, 20, 12, Muted());
    _unit = &ZqBrand::Label(_ui, body, "", 146, 338, 118, 20, 13, Ink(), TextAnchor::MiddleRight);
    // Position and width of the old price and its line are provisional here; Strike sets them from
    // the measured texts at each refresh that shows an old price.
    _unitOld = &ZqBrand::Label(_ui, body, "", 16, 338, 10, 20, 11, Dim(), TextAnchor::MiddleRight);
    _unitStrike = &HLine(body, 16, 348, 10, Dim());
    ZqBrand::Label(_ui, body, L(901217, "Total"), 16, 362, 110, 32, 15, Ink(), TextAnchor::MiddleLeft, true, true);
    _total = &ZqBrand::Label(_ui, body, "", 120, 362, 144, 32, 22, Gold2(), TextAnchor::MiddleRight, true, true);
    _total->Owner()->Name = "total";
    _totalOld = &ZqBrand::Label(_ui, body, "", 16, 362, 10, 32, 12, Dim(), TextAnchor::MiddleRight);
    _totalStrike = &HLine(body, 16, 378, 10, Dim());
    // This label and _after share one rectangle, one aligned left and the other right. A long text
    // in one needs the other to be empty, which the shortfall case in RefreshDetail sees to.
    _afterLabel = &ZqBrand::Label(_ui, body, "", 16, 400, 248, 18, 12, Muted());
    _after = &ZqBrand::Label(_ui, body, "", 16, 400, 248, 18, 12, Ink(), TextAnchor::MiddleRight);
    _note = &ZqBrand::Label(_ui, body, "", 16, 422, 248, 18, 12, Cyan());
    _toast = &ZqBrand::Label(_ui, body, "", 16, 442, 248, 18, 12, Good());
    _toast->Owner()->Name = "toast";
    // Buy does not send anything yet; it opens the confirmation, and DoBuy runs from there.
    _buy = MakeButton(_ui, body, Kind::Primary, 16, 468, 248, 48, L(901212, "Buy"), [this] { OpenConfirm(); }, 12, 16);
    _buy->Rect->Name = "buy";
    if (_buy->Label) _buy->Label->Owner()->Name = "buy_label";
}

// Writes the whole pane anew from Shop, so it can be called after any change and in any state: it
// returns at once before the window is built, and after showing the hint when nothing is selected.
// Of its own it remembers only _tipFor, the good whose text was shown last.
void ZqCashShopPanel::RefreshDetail() {
    if (!_win) return;
    const bool any = Shop.Selected.has_value();
    ZqUi::Show(_dHint.Get(), !any);
    ZqUi::Show(_dBody.Get(), any);
    if (!any) return;
    const CashGood& good = *Shop.Selected;

    const SpritePtr icon = GoodIcon(good);
    _dIcon->SetSprite(icon);
    // A good without an icon turns the image off, and the next one with an icon turns it on again.
    _dIcon->SetEnabled(icon != nullptr);
    _dName->SetText(GoodName(good));
    _dCat->SetText(CatName(Shop.CategoryOfGood(good)));

    std::vector<std::string> tags;
    // Badge 1 gives the 1+1 tag and badge 0 the discount, so a Discount of 20 reads "-20%"; other
    // values add no tag. The end of the sale is looked up only for a discount.
    const int32_t badge = Shop.Badge(&good);
    if (badge == 1) tags.push_back("<color=" + Html(Cyan()) + "><b>1+1</b></color>");
    if (badge == 0) {
        tags.push_back("<color=" + Html(Bad()) + "><b>-" + std::to_string(good.Discount) + "%</b></color>");
        if (const std::optional<DateTime> end = Shop.SaleEnd(&good)) {
            // The end is converted to the player's local time and shown without the year: day 5,
            // month 3, 9:07 becomes "05.03 09:07".
            const DateTime local = DateTime::Local(end->ToUnixMs());
            tags.push_back(
                ZqLang::F(901242, "Sale until %s",
                          Format("{0:02}.{1:02} {2:02}:{3:02}", local.Day, local.Month, local.Hour, local.Minute)));
        }
    }
    // Both conditions are needed: a positive Lend alone does not make a good rented. The result
    // decides on the short tag here and on the rental line below the tip.
    const bool rented = good.Method != 0 && good.Lend > 0;
    if (rented) tags.push_back(LendShort(good.Lend));
    _dTags->SetText(Join(tags, "   "));

    std::string tip;
    if (ZqCashShop::IsPremium(&good)) {
        tip = PremiumTip(good);
    } else {
        const std::string whole = PlainTip(ItemTipOf(good));
        // The first line of an item tip is dropped, so "Sword\nDamage 10\n" leaves "Damage 10". A
        // tip of a single line leaves nothing. Premium goods have their own text and are not cut.
        const size_t cut = whole.find('\n');
        tip = cut == std::string::npos ? std::string() : TrimBreaks(whole.substr(cut + 1));
    }
    if (rented) {
        const std::string lend = ZqCashShop::LendText(good.Lend, _requests.Text);
        // The line break is added only after existing text, so a rental line standing alone starts
        // at the top.
        tip += (tip.empty() ? "" : "\n") + ZqLang::F(901225, "Rental period: %s", lend);
    }
    _dTip->SetText(tip);
    // Measured at the label's fixed width of 240, since the wrapping decides the height. A result
    // of 57.2 gives 58 + 4 = 62, used for both the label and the scroll content so that the last
    // line can be reached.
    const float tipH = std::ceil(_dTip->Measure(240).y) + 4;
    _dTip->Owner()->SetSize({240, tipH});
    // The last argument is true only when another good is shown than at the previous refresh; a
    // changed count of the same good passes false. _tipFor must be updated after this comparison,
    // not before.
    SetContentHeight(_dTipScroll, tipH, _tipFor != good.Store);
    _tipFor = good.Store;

    const int32_t limit = Shop.CountLimit(&good);
    // A focused field is left alone, otherwise a refresh during typing would overwrite the
    // player's input with the old count.
    if (!_qty->IsFocused()) _qty->SetText(std::to_string(Shop.Count), false);
    // With a limit of 1 or less there is nothing to choose: the field is read-only, Max is hidden
    // and both step buttons are off. With a limit of 5, minus is off at 1 and plus is off at 5.
    _qty->ReadOnly = limit <= 1;
    _max->SetVisible(limit > 1);
    _minus->Enabled = limit > 1 && Shop.Count > 1;
    _minus->Paint();
    _plus->Enabled = limit > 1 && Shop.Count < limit;
    _plus->Paint();

    const bool old = Shop.HasOldPrice(&good);
    _unit->SetText(ZqUi::Money(Shop.Cost(&good, 1)));
    // Strike measures _unit, so the current price is set just before it; the same holds for _total
    // below.
    Strike(*_unitOld, *_unitStrike, *_unit, old ? std::optional(ZqUi::Money(good.Price)) : std::nullopt, 348);
    const int64_t cost = Shop.Cost(&good, Shop.Count);
    _total->SetText(ZqUi::Money(cost));
    // The price is widened to 64 bits before multiplying: 50,000,000 times 99 is 4,950,000,000,
    // more than 32 bits can hold.
    Strike(*_totalOld, *_totalStrike, *_total,
           old ? std::optional(ZqUi::Money(int64_t{good.Price} * Shop.Count)) : std::nullopt, 379);

    const bool affordable = Shop.CanAfford(&good, Shop.Count);
    // An unknown balance shows a dash and does not claim a shortfall. With 500 credits and a cost
    // of 300 the row shows 200. When credits are short, the full sentence goes into the left label
    // and the right one is emptied.
    if (!Shop.CreditsKnown) {
        Paint(_afterLabel, L(901215, "Balance after purchase"), Muted());
        Paint(_after, "-", Ink());
    } else if (affordable) {
        Paint(_afterLabel, L(901215, "Balance after purchase"), Muted());
        Paint(_after, ZqUi::Money(Shop.Credits - cost), Ink());
    } else {
        Paint(_afterLabel, ZqLang::F(901214, "%s more credits needed", ZqUi::Money(Shop.Shortfall(&good, Shop.Count))),
              Bad());
        Paint(_after, "", Ink());
    }
    const bool room = Shop.BagRoom(&good);
    // The total turns red only when the balance is known and too small; an unknown balance keeps
    // it gold.
    _total->SetTint(!Shop.CreditsKnown || affordable ? Gold2() : Bad());

    const int32_t received = Shop.Receives(&good, Shop.Count);
    // The note has one row, so missing bag space comes before the 1+1 hint. The hint appears only
    // when the received number differs from the count, for example 2 bought and 4 received.
    if (!room) {
        Paint(_note, ZqLang::F(901240, "Free bag slots needed: %d", Shop.SlotsNeeded(&good)), Bad());
    } else {
        Paint(_note, received != Shop.Count ? ZqLang::F(901224, "1+1 offer: you receive %d", received) : "", Cyan());
    }

    if (!ToastOn()) {
        Paint(_toast, "", Good());
    } else if (Shop.LastResult == ZqCashShop::Result::Error) {
        // The server's text is shown only if a text source is set and an error text is given;
        // otherwise the row stays empty.
        Paint(_toast, _requests.Text && Shop.LastErrorText ? Trim(_requests.Text(Shop.LastErrorText)) : "", Bad());
    } else {
        Paint(_toast,
              Shop.LastBoughtPremium ? L(901671, "Premium extended")
                                     : L(901229, "Purchase complete, the item is in your bag"),
              Good());
    }

    const bool busy = Shop.Busy();
    // Button and label are decided separately. The label names the first reason that applies: a
    // running purchase, then a shortfall of a known balance, then a full bag.
    _buy->Enabled = affordable && room && !busy;
    std::string label;
    if (busy) {
        label = L(901226, "Waiting for the server");
    } else if (affordable || !Shop.CreditsKnown) {
        label = room ? L(901212, "Buy") : L(901239, "Bag is full");
    } else {
        label = L(901213, "Not enough credits");
    }
    if (_buy->Label) _buy->Label->SetText(label);
    _buy->Paint();
}

// Gives no name when the panel is closed or the index lies outside the filtered list. Cell numbers
// refer to that list as it is now, so they change with the filter.
std::optional<std::string> ZqCashShopPanel::CellName(int32_t i) const {
    if (!Open()) return std::nullopt;
    const std::vector<CashGood> list = Shop.Filtered();
    if (i < 0 || i >= std::ssize(list)) return std::nullopt;
    return GoodName(list[static_cast<size_t>(i)]);
}

void ZqCashShopPanel::ClickCell(int32_t i) {
    // The list is a local copy, so the pointer handed to SelectGood is valid only during this
    // call.
    const std::vector<CashGood> list = Shop.Filtered();
    if (i >= 0 && i < std::ssize(list)) SelectGood(&list[static_cast<size_t>(i)]);
}

void ZqCashShopPanel::SelectGood(const CashGood* good) {
    // Choosing the good that is already selected does nothing, so Shop.Select is not run again for
    // it.
    if (good == nullptr || (Shop.Selected && Shop.Selected->Store == good->Store)) return;
    // The shop's own entry with the same Store is preferred to the caller's pointer, which may
    // point into a temporary list; the caller's is used only if none is found.
    Shop.Select(Shop.Find(good->Store) ? Shop.Find(good->Store) : good);
}

// The selection has to come first, because OpenConfirm works on Shop.Selected and not on a cell.
void ZqCashShopPanel::DoubleClickCell(int32_t i) {
    ClickCell(i);
    OpenConfirm();
}

// Sends the purchase of the current selection without asking; both ways of confirming end here.
// BuyNow checks and fills the frame, and anything but Ok sends nothing. Success here means only
// that the frame went out; the result is shown later from Shop.LastResult.
void ZqCashShopPanel::DoBuy() {
    Bytes frame;
    if (Shop.BuyNow(frame) == ZqCashShop::BuyCheck::Ok) {
        const bool sent = _requests.SendFrame && _requests.SendFrame(frame);
        // Nothing will answer a frame that was not sent, so the wait is taken back; otherwise the
        // Buy button would stay at waiting for the server.
        if (!sent) Shop.BusyUntil = -1;
    }
    RefreshDetail();
}

void ZqCashShopPanel::OpenConfirm() {
    // The same conditions that disable the Buy button are checked again, because a double click on
    // a cell gets here without the button. On refusal the refreshed pane shows the reason.
    if (!Shop.Selected || Shop.Busy() || !Shop.CanAfford(&*Shop.Selected, Shop.Count) ||
        !Shop.BagRoom(&*Shop.Selected)) {
        RefreshDetail();
        return;
    }
    CloseOverlays();
    // A copy, so that name, icon and sums in the dialog all come from the same good.
    const CashGood good = *Shop.Selected;
    Element& overlay = Overlay("confirm");
    _confirm = ElementHandle(overlay);
    // Records what the player is asked to agree to. ConfirmStale compares it with the current
    // state, so it must hold the same count and cost that the dialog shows.
    _confirmFor = {good.Store, Shop.Count, Shop.Cost(&good, Shop.Count)};
    Element& dialog = *Box(overlay, "dialog", 290, 164, 420, 292, PanelSolid(), 14, Line2()).Owner();
    dialog.HitTarget = true;
    ZqBrand::Label(_ui, dialog, L(901219, "Confirm purchase"), 24, 16, 372, 28, 18, Ink(), TextAnchor::MiddleLeft, true,
                   true);
    HLine(dialog, 24, 52, 372, Line());
    Box(dialog, "iconbg", 24, 68, 64, 64, Bg2(), 12, Line());
    if (const SpritePtr icon = GoodIcon(good)) Icon(dialog, icon, 30, 74, 52, 52, Color::White);
    ZqBrand::Label(_ui, dialog, GoodName(good), 102, 66, 294, 40, 15, Ink(), TextAnchor::UpperLeft, true, false, true)
        .Owner()
        ->Name = "name";
    std::string qty = L(901216, "Quantity") + ": " + std::to_string(Shop.Count);
    if (const int32_t received = Shop.Receives(&good, Shop.Count); received != Shop.Count)
        qty += "   " + ZqLang::F(901224, "1+1 offer: you receive %d", received);
    ZqBrand::Label(_ui, dialog, qty, 102, 108, 294, 20, 12, Muted()).Owner()->Name = "qty";
    HLine(dialog, 24, 140, 372, Line());
    const int64_t cost = Shop.Cost(&good, Shop.Count);
    ZqBrand::Label(_ui, dialog, L(901217, "Total"), 24, 152, 160, 30, 14, Muted());
    zq::Label& total = ZqBrand::Label(
        _ui, dialog,
        ZqUi::Money(cost) + " <size=12><color=" + Html(Muted()) + ">" + L(901211, "credits") + "</color></size>", 150,
        150, 246, 32, 22, Gold2(), TextAnchor::MiddleRight, true, true);
    // The word for credits stands inside the total in smaller, muted type, which takes tags that
    // this label must interpret.
    Flag(total, &TextStyle::Rich, true);
    total.Owner()->Name = "total";
    ZqBrand::Label(_ui, dialog, L(901215, "Balance after purchase"), 24, 188, 220, 22, 12, Muted());
    ZqBrand::Label(_ui, dialog, ZqUi::Money(Shop.Credits - cost), 200, 188, 196, 22, 13, Ink(), TextAnchor::MiddleRight)
        .Owner()
        ->Name = "after";
    _dialogButtons.push_back(
        MakeButton(_ui, dialog, Kind::Ghost, 96, 226, 120, 42, L(901220, "Cancel"), [this] { ConfirmNo(); }, 10, 14));
    _dialogButtons.back()->Rect->Name = "cancel";
    _confirmBuy =
        MakeButton(_ui, dialog, Kind::Primary, 226, 226, 170, 42, L(901212, "Buy"), [this] { ConfirmYes(); }, 10, 16);
    _confirmBuy->Rect->Name = "buy";
    // Both callbacks drop the references to the dialog; the first one then buys. The references go
    // first, so that ConfirmStale already answers false while DoBuy refreshes the pane.
    Modal(
        overlay,
        [this] {
            _confirm = {};
            _modal = nullptr;
            _confirmBuy = nullptr;
            DoBuy();
        },
        [this] {
            _confirm = {};
            _modal = nullptr;
            _confirmBuy = nullptr;
        });
    ZqSound::Play(OpenSound);
}

// The path of the dialog's Buy button: the overlay is closed before DoBuy sends and refreshes.
void ZqCashShopPanel::ConfirmYes() {
    CloseOverlays();
    DoBuy();
}

// Tells whether an open confirmation no longer matches the shop; without an open one it is false.
// A dialog opened for 2 pieces at 200 is stale once they cost 250, once the count or good changes,
// or once the balance no longer covers it. It only reports and closes nothing.
bool ZqCashShopPanel::ConfirmStale() const {
    if (!_confirm) return false;
    if (!Shop.Selected) return true;
    const ConfirmFor now{Shop.Selected->Store, Shop.Count, Shop.Cost(&*Shop.Selected, Shop.Count)};
    return now.Store != _confirmFor.Store || now.Count != _confirmFor.Count || now.Cost != _confirmFor.Cost ||
           !Shop.CanAfford(&*Shop.Selected, Shop.Count);
}

void ZqCashShopPanel::OpenSet() {
    if (!Shop.SetOn) return;
    CloseOverlays();
    _setOpen = true;
    // Cleared before BuildSet, which reads it to decide whether to show the shortfall line; a
    // refusal from an earlier opening must not reappear.
    _setNoCredits = false;
    BuildSet();
    ZqSound::Play(OpenSound);
}

// Builds the set dialog from scratch each time, since chips, picks, sums and the Buy button are
// fixed when they are made. The old modal, overlay and buttons go first, so that no button of the
// destroyed overlay stays in the list.
void ZqCashShopPanel::BuildSet() {
    KillModal();
    if (Element* old = _setDlg.Get()) ZqBrand::Destroy(old);
    _dialogButtons.clear();
    Element& overlay = Overlay("set");
    _setDlg = ElementHandle(overlay);
    Element& dialog = *Box(overlay, "dialog", 200, 90, 600, 440, PanelSolid(), 14, Line2()).Owner();
    dialog.HitTarget = true;
    ZqBrand::Label(_ui, dialog, L(901227, "Set offer"), 24, 16, 300, 28, 18, Ink(), TextAnchor::MiddleLeft, true, true);
    // Modes from 3 upwards use the last of the four rates read here, which keeps the index in
    // range. A rate of 15 reads "15%", as the doubled sign prints one.
    ZqBrand::Label(_ui, dialog, ZqLang::F(901232, "Set discount %d%%", Shop.SetRates[std::min(3, Shop.SetMode)]), 300,
                   16, 232, 28, 14, Cyan(), TextAnchor::MiddleRight, true)
        .Owner()
        ->Name = "rate";
    _dialogButtons.push_back(
        MakeButton(_ui, dialog, Kind::Icon, 554, 14, 30, 30, "", [this] { CloseOverlays(); }, 8, 13, Cross(), 12));
    _dialogButtons.back()->Rect->Name = "close";
    ZqBrand::Label(_ui, dialog, L(901233, "Pick one item in each row"), 24, 48, 552, 18, 12, Muted());

    // The order of the chips, with the mixed mode first. Modes 0, 1 and 2 become the letters A, B
    // and C by adding them to 'A'.
    constexpr std::array<int32_t, 4> Modes = {3, 0, 1, 2};
    float x = 24;
    for (const int32_t mode : Modes) {
        const std::string text = mode == 3 ? L(901237, "One from each row")
                                           : ZqLang::F(901238, "Row %s only", std::string(1, char('A' + mode)));
        const float w = std::ceil(TextWidth(_ui, text, 12)) + 26;
        auto chip = MakeButton(
            _ui, dialog, Kind::Chip, x, 74, w, 28, text,
            [this, mode] {
                // A changed choice makes the last refusal for lack of credits outdated; picking a
                // good below does the same.
                _setNoCredits = false;
                Shop.SetSetMode(mode);
            },
            14, 12);
        chip->Rect->Name = "mode" + std::to_string(mode);
        chip->Selected = Shop.SetMode == mode;
        chip->Paint();
        _dialogButtons.push_back(std::move(chip));
        x += w + 8;
    }
    for (int32_t r = 0; r < 3; ++r) {
        const float y = 118 + 72.0f * float(r);
        // In mode 3 the rows are lettered A, B and C. In a single-row mode each of them carries
        // that row's letter, so mode 1 shows B three times.
        const int32_t v = Shop.SetMode == 3 ? r : Shop.SetMode;
        CanvasImage& letterBox = Box(dialog, "row", 24, y, 30, 58, GoldSoft(), 8);
        ZqBrand::Label(_ui, *letterBox.Owner(), std::string(1, char('A' + v)), 0, 0, 30, 58, 16, Gold2(),
                       TextAnchor::MiddleCenter, true, true);
        const std::vector<const CashGood*> goods = Shop.SetRow(r);
        if (goods.empty()) {
            ZqBrand::Label(_ui, dialog, L(901221, "Nothing found"), 64, y, 512, 58, 12, Dim());
            continue;
        }
        Element& slot = ZqUi::NewRect("slot" + std::to_string(r), dialog, 64, y, 512, 58);
        slot.Show<CanvasImage>(nullptr, Clear());
        // The content is never narrower than the 512 units of the slot. Eight goods at 64 each
        // just fill it; ten give 640 and can be scrolled sideways.
        Element& content = ZqUi::NewRect("content", slot, 0, 0, std::max(512.0f, 64.0f * float(goods.size())), 58);
        ScrollView& view = slot.Attach<ScrollView>(content);
        view.Vertical = false;
        view.Horizontal = true;
        for (size_t k = 0; k < goods.size(); ++k) {
            // The mouse callbacks below capture this copy and not the pointer from SetRow, which
            // need not stay valid until the click.
            const CashGood good = *goods[k];
            const bool picked =
                Shop.SetPick[static_cast<size_t>(r)] && Shop.SetPick[static_cast<size_t>(r)]->Store == good.Store;
            CanvasImage& box = Box(content, "good", 64.0f * float(k), 2, 56, 54, picked ? GoldSoft() : Bg2(), 10,
                                   picked ? Gold() : Line());
            Element& rect = *box.Owner();
            rect.HitTarget = true;
            if (const SpritePtr icon = GoodIcon(good)) Icon(rect, icon, 8, 7, 40, 40, Color::White);
            ZqUiMouse& mouse = ZqUiMouse::Of(rect);
            // The callback holds a handle and checks it, because the dialog may have been rebuilt
            // and this element destroyed.
            const ElementHandle near(rect);
            mouse.Enter = [this, good, near](PointerEvent&) {
                if (near) ShowTip(good, *near, "set");
            };
            mouse.Exit = [this](PointerEvent&) { HideTip("set"); };
            mouse.Left = [this, good, r, picked](PointerEvent&) {
                _setNoCredits = false;
                ZqSound::Play(ClickSound);
                // A click on the picked good takes it out of the set. Otherwise the good is looked
                // up by Store at the time of the click.
                Shop.PickSet(r, picked ? nullptr : Shop.Find(good.Store));
            };
        }
    }
    HLine(dialog, 24, 332, 552, Line());
    const auto [listSum, setCost] = Shop.SetTotals();
    ZqBrand::Label(_ui, dialog, L(901235, "Without discount") + ": " + ZqUi::Money(listSum), 24, 340, 260, 20, 12,
                   Dim());
    ZqBrand::Label(_ui, dialog, L(901217, "Total"), 24, 362, 120, 30, 15, Ink(), TextAnchor::MiddleLeft, true, true);
    ZqBrand::Label(_ui, dialog, ZqUi::Money(setCost), 120, 360, 170, 34, 22, Gold2(), TextAnchor::MiddleLeft, true,
                   true)
        .Owner()
        ->Name = "set_total";
    // Something counts as chosen if a row has a pick, even when the sum is 0.
    const bool any =
        setCost > 0 || std::ranges::any_of(Shop.SetPick, [](const auto& pick) { return pick.has_value(); });
    // An unknown balance is not called a shortfall, but the Buy button below still requires
    // CreditsKnown.
    const bool affordable = !(Shop.CreditsKnown && Shop.Credits < setCost);
    // The line also appears after BuySet was refused for credits, even if the balance known here
    // seems enough. The difference is held at 0 then: 500 credits and a cost of 300 would
    // otherwise read -200.
    if (!affordable || _setNoCredits) {
        ZqBrand::Label(
            _ui, dialog,
            ZqLang::F(901214, "%s more credits needed", ZqUi::Money(std::max<int64_t>(0, setCost - Shop.Credits))), 300,
            340, 276, 20, 12, Bad(), TextAnchor::MiddleRight)
            .Owner()
            ->Name = "shortfall";
    }
    const bool busy = Shop.Busy();
    const std::string label = busy         ? L(901226, "Waiting for the server")
                              : affordable ? L(901234, "Buy the set")
                                           : L(901213, "Not enough credits");
    auto buy = MakeButton(_ui, dialog, Kind::Primary, 376, 362, 200, 44, label, [this] { BuySet(); }, 10, 15);
    buy->Rect->Name = "buy";
    buy->Enabled = any && affordable && !busy && Shop.CreditsKnown;
    buy->Paint();
    _dialogButtons.push_back(std::move(buy));
    // Both outcomes of the modal only forget the dialog. Unlike in the confirmation, neither of
    // them buys; only the Buy button does.
    const auto forget = [this] {
        _setDlg = {};
        _modal = nullptr;
        _setOpen = false;
    };
    Modal(overlay, forget, forget);
}

// On Ok the dialog closes even if sending failed, and the wait is then taken back. A lack of
// credits rebuilds the dialog with the shortfall line; any other refusal leaves it as it is.
void ZqCashShopPanel::BuySet() {
    Bytes frame;
    switch (Shop.BuySet(frame)) {
        case ZqCashShop::BuyCheck::Ok: {
            const bool sent = _requests.SendFrame && _requests.SendFrame(frame);
            if (!sent) Shop.BusyUntil = -1;
            CloseOverlays();
            RefreshDetail();
            break;
        }
        case ZqCashShop::BuyCheck::NoCredits:
            _setNoCredits = true;
            BuildSet();
            break;
        default: break;
    }
}

std::string ZqCashShopPanel::BuyLabel() const {
    return _buy && _buy->Label ? _buy->Label->Text() : std::string();
}

bool ZqCashShopPanel::BuyEnabled() const {
    return _buy && _buy->Enabled;
}

// Joins both halves of the balance row, for example "Balance after purchase 200". In the shortfall
// case the right half is empty, so the text ends with a space.
std::string ZqCashShopPanel::AfterText() const {
    if (!_afterLabel || !_after) return {};
    return _afterLabel->Text() + " " + _after->Text();
}

std::string ZqCashShopPanel::TotalText() const {
    return _total ? _total->Text() : std::string();
}

}  // namespace zq
