/*
 * Builds a two-sided trade board once and then redraws it from a trade model that it can read but
 * not change. UpdateTrade drives it: it compares the model's Trading flag with the frame's
 * visibility, calls Show when they differ, and fills the slots, names, bets and lights while a
 * trade runs. Clicks travel the other way: ClickMySlot, OfferHeld and TradeLock pass them to the
 * hooks in Requests, and their effect appears when a later UpdateTrade reads the changed model.
 * The two bet fields are the exception, as their text lives here until TradeLock reads it.
 */
#include "UI/Windows/Trade/ZqTradeWindow.h"

#include <algorithm>
#include <charconv>

#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Windows/ZqItemSlots.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

constexpr Color Txt = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
constexpr Color Lbl = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
constexpr int TradePack = 16;
constexpr ZqSpriteRef Backing{6, 0, 9};
constexpr ZqSpriteRef LockLit{TradePack, 0, 1};
constexpr ZqSpriteRef LockOff{TradePack, 0, 3};
constexpr ZqSpriteRef LockDown{TradePack, 0, 4};
constexpr ZqSpriteRef ConfirmLit{1, 1, 2};
constexpr ZqSpriteRef ConfirmOff{1, 1, 3};

// UpdateTrade writes its labels through this on each pass, so an unchanged text costs a comparison
// and no new SetText.
void SetText(zq::Label* label, const std::string& text) {
    if (label->Text() != text) label->SetText(text);
}

/// Puts the skin's frame on the image when the skin has it and it is not shown already.
void Look(ZqUi& ui, Element* image, const ZqSpriteRef& ref) {
    CanvasImage* shown = image->As<CanvasImage>();
    SpritePtr sprite = ui.Skin.Get(ref);
    // An element that is no CanvasImage, or a frame the skin lacks, leaves the present picture as
    // it is. This also makes it cheap to call for each light on each update.
    if (!shown || !sprite || shown->GetSprite() == sprite) return;
    shown->SetSprite(std::move(sprite));
    shown->SetEnabled(true);
}

/// Game text 701 for the partner: "%s" is the name and "%d" the free bag slots.
std::string PartnerLine(const std::string& name, int empty) {
    std::string line = ZqStep3Data::Text(701);
    if (const size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, name);
    if (const size_t at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(empty));
    return line;
}

}  // namespace

ZqTradeWindow::ZqTradeWindow(ZqUi& ui, Element& parent, const Step4Model& trade, const Step3Model& character,
                             Requests requests)
    : _ui(ui), _model(trade), _character(character), _requests(std::move(requests)) {
    // The close callback asks for a cancel and hides nothing itself; UpdateTrade hides the window
    // once the model's Trading is false.
    _frame = ZqWindowFrame::Make(ui, "CGUITradeWindow", parent, Size, ZqStep3Data::Text(1028), {.Close = [this] {
                                     if (_requests.Cancel) _requests.Cancel();
                                 }});
    Build();
}

ZqTradeWindow::~ZqTradeWindow() {
    // The box stands on the HUD, which outlives a login: it goes with the window that answers it.
    if (_quantity) _quantity->Close();
    _frame->Root.Destroy();
}

void ZqTradeWindow::Build() {
    Element& root = _frame->Root;
    _partnerLine = &_ui.Label(root, "", 0, 37, 228, 14, TextAnchor::UpperCenter, Txt);
    for (int i = 0; i < Slots; ++i) {
        // Five slots a row, 38 apart. The integer division comes before the cast, so i = 7 gives
        // column 2 and row 1: x = 21 + 76 = 97, y = 62 + 38 = 100.
        const float x = 21 + 38.0f * float(i % 5), y = 62 + 38.0f * float(i / 5);
        _ui.Sprite(root, Backing, x, y, 34, 34);
        // The partner's cells get no click handler, while the player's own cells below call
        // ClickMySlot with their index.
        _theirSlots[static_cast<size_t>(i)] = &ZqItemSlots::Make(_ui, root, x + 1, y + 1, 32, nullptr);
        // The tip callback captures the slot index, not an item, so it reads whatever the model
        // holds in that slot when it is asked.
        ZqItemSlots::Tip(*_theirSlots[static_cast<size_t>(i)], "trade_theirs" + std::to_string(i),
                         [this, i] { return TipOf(_model.Trade.Theirs[static_cast<size_t>(i)]); },
                         {.Show = _requests.ShowTip, .Hide = _requests.HideTip});
    }
    _pRizazi = &_ui.Label(root, "0", 30, 197, 106, 14, TextAnchor::UpperRight, Txt);
    _pCur = &_ui.Label(root, "", 158, 196, 60, 14, TextAnchor::UpperLeft, Lbl);
    _pCur->Owner()->Name = "pcur";
    _pGold = &_ui.Label(root, "0", 30, 226, 106, 14, TextAnchor::UpperRight, Txt);
    _ui.Label(root, ZqStep3Data::Text(967), 158, 226, 60, 14, TextAnchor::UpperLeft, Lbl);
    _pLock = &_ui.Sprite(root, LockOff, 18, 262, 67, 21);
    _pConfirm = &_ui.Sprite(root, ConfirmOff, 142, 262, 67, 21);
    _ui.Label(*_pConfirm, ZqStep3Data::Text(1029), 0, 0, 67, 21, TextAnchor::MiddleCenter, Txt);

    _myName = &_ui.Label(root, "", 0, 313, 228, 14, TextAnchor::UpperCenter, Txt);
    for (int i = 0; i < Slots; ++i) {
        const float x = 22 + 38.0f * float(i % 5), y = 339 + 38.0f * float(i / 5);
        _ui.Sprite(root, Backing, x - 1, y - 1, 34, 34);
        _mySlots[static_cast<size_t>(i)] = &ZqItemSlots::Make(_ui, root, x, y, 32, [this, i] { ClickMySlot(i); });
        ZqItemSlots::Tip(*_mySlots[static_cast<size_t>(i)], "trade_mine" + std::to_string(i),
                         [this, i] { return TipOf(_model.Trade.Mine[static_cast<size_t>(i)]); },
                         {.Show = _requests.ShowTip, .Hide = _requests.HideTip});
    }
    _rizazi = &ZqUiKit::Edit(_ui, root, 33, 473, 105, 12, 10, false, false, Txt);
    _rizazi->Filter = InputFilter::Integer;
    _mCur = &_ui.Label(root, "", 158, 473, 60, 14, TextAnchor::UpperLeft, Lbl);
    _mCur->Owner()->Name = "mcur";
    _gold = &ZqUiKit::Edit(_ui, root, 33, 502, 105, 12, 7, false, false, Txt);
    _gold->Filter = InputFilter::Integer;
    for (InputField* field : {_rizazi, _gold}) {
        // Rewrites the field only when BetShown changes the text: "05" becomes "5". A text that
        // went through BetShown comes out of it unchanged, so a second pass finds nothing to
        // rewrite.
        _typed += field->Changed.Connect([field](const std::string& text) {
            const std::string shown = BetShown(text);
            if (shown != text) field->SetText(shown, false);
        });
    }
    _ui.Label(root, ZqStep3Data::Text(967), 158, 502, 60, 14, TextAnchor::UpperLeft, Lbl);
    _lockBtn = &ZqUiKit::Button(_ui, root, LockOff, ZqSpriteRef::Invalid(), LockDown, 18, 538, 67, 21, {}, Txt,
                                [this] { TradeLock(); });
    _confirmBtn = &ZqUiKit::Button(_ui, root, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}, 143, 538, 67, 21,
                                   ZqStep3Data::Text(1029), Txt, [this] {
                                       if (_requests.Confirm) _requests.Confirm();
                                   });
}

// Runs on a change of visibility, not on each update: the bets are set back to "0" here, and
// running it during a trade would wipe what the player typed. Hiding plays its sound and returns
// before any of that.
void ZqTradeWindow::Show(bool on) {
    _frame->SetVisible(on);
    if (!on) {
        ZqSound::Play(273001, 1);
        return;
    }
    // The position is set before FitAboveBars, which reads the frame's top edge from it.
    _frame->SetPos({ZqUi::Round(_ui.SW() - 471), 0});
    FitAboveBars();
    _frame->Root.SetAsLastSibling();
    _rizazi->SetText("0");
    _gold->SetText("0");
    if (_requests.Opened) _requests.Opened();
    ZqSound::Play(ZqUiKit::OpenSound, 1);
}

void ZqTradeWindow::FitAboveBars() {
    const float floor = _requests.BarsTop ? _requests.BarsTop() : _ui.SH();
    // The room between the window's top and the bars, as a share of the full height 571, held
    // between 0.5 and 1. With the top at 0, bars at 500 give about 0.88, bars at 200 give 0.35 and
    // so 0.5, and bars at 700 give 1.
    const float scale = std::clamp((floor - _frame->Pos().y) / Size.y, 0.5f, 1.0f);
    _frame->Root.SetScale({scale, scale});
}

float ZqTradeWindow::Scale() const {
    return _frame->Root.Layout().Scale.x;
}

void ZqTradeWindow::UpdateTrade() {
    const Step4Trade& trade = _model.Trade;
    // Show runs only when the two disagree, once for an opening and once for a closing. After a
    // closing the next line returns, so the Shown fields keep the values of the last trading
    // update.
    if (trade.Trading != TradeVisible()) Show(trade.Trading);
    if (!trade.Trading) return;
    FitAboveBars();
    const std::optional<std::string> partner =
        _requests.NameOf ? _requests.NameOf(trade.PartnerSerial) : std::optional<std::string>();
    // Without the hook, or when it finds no name, the partner appears as "?".
    PartnerLineShown = PartnerLine(partner.value_or("?"), trade.PartnerEmpty);
    SetText(_partnerLine, PartnerLineShown);
    SetText(_myName, _requests.OwnName ? _requests.OwnName() : std::string());
    const std::string currency = ZqStep3Data::CurrencyName(_character.RaceSex);
    SetText(_pCur, currency);
    SetText(_mCur, currency);
    for (size_t i = 0; i < Slots; ++i) {
        const HeldItem& mine = trade.Mine[i];
        // An own cell is given the offered amount from MineAmount, which can be less than the
        // stack held in the bag. Empty cells and the partner's cells pass -1 instead.
        ZqItemSlots::Draw(_ui, *_mySlots[i], mine, mine ? int64_t{trade.MineAmount[i]} : -1);
        ZqItemSlots::Draw(_ui, *_theirSlots[i], trade.Theirs[i], -1);
        // The two arrays hold different things: MineShown has item serials, TheirsShown has item
        // indexes. Both use NoSerial for an empty slot.
        MineShown[i] = mine ? mine->Serial : InvItem::NoSerial;
        TheirsShown[i] = trade.Theirs[i] ? trade.Theirs[i]->Index : InvItem::NoSerial;
    }
    SetText(_pRizazi, ZqUi::Money(trade.PartnerRizazi));
    SetText(_pGold, ZqUi::Money(trade.PartnerGold));
    PartnerLockShown = trade.PartnerLocked;
    PartnerOkShown = trade.PartnerOk;
    Look(_ui, _pLock, trade.PartnerLocked ? LockLit : LockOff);
    Look(_ui, _pConfirm, trade.PartnerOk ? ConfirmLit : ConfirmOff);
    Look(_ui, _lockBtn, trade.Locked ? LockLit : LockOff);
    // Both bets are frozen while the model says locked, so the fields keep showing the numbers
    // that TradeLock read from them.
    _rizazi->ReadOnly = trade.Locked;
    _gold->ReadOnly = trade.Locked;
    // Only dimmed: pressed early, it tells that both offers must be locked first.
    ZqUiKit::SetLit(_confirmBtn, trade.LockConfirmed && trade.PartnerLocked && !trade.OkSent);
}

void ZqTradeWindow::ClickMySlot(int k) {
    if (!_model.Trade.Trading) return;
    // An item on the cursor goes first: it is offered whichever slot was clicked, even a filled
    // one, and k is not passed on. With an empty cursor the click takes back the offer in slot k,
    // if there is one.
    if (const HeldItem held = _requests.Held ? _requests.Held() : nullptr) {
        OfferHeld(held);
        return;
    }
    if (_model.Trade.Mine[static_cast<size_t>(k)] && _requests.RemoveOffer) _requests.RemoveOffer(k);
}

void ZqTradeWindow::OfferHeld(const HeldItem& item) {
    // The cursor is cleared before any check, so the item leaves it even when no offer follows or
    // the player later dismisses the quantity box.
    if (_requests.DropHeld) _requests.DropHeld();
    if (!item || !_requests.Offer) return;
    const ItemDef* def = item->Def();
    const int64_t amount = item->Amount();
    // Only a stack of two or more needs a question. An item without a definition, one that does
    // not stack or a single piece is offered at once with amount 1.
    if (!def || !def->Stackable() || amount < 2) {
        _requests.Offer(item, 1);
        return;
    }
    // A stack of 300 is capped at 255, and one of 40 stays at 40; the box gets this number both
    // times.
    const int64_t most = std::min(amount, MaxOfferAmount);
    Element* parent = _frame->Root.Parent();
    if (!parent) return;
    // A second stack offered while the box is open replaces the box, so one question at a time is
    // pending.
    if (_quantity) _quantity->Close();
    // The box keeps the serial and finds the item again on OK: one used up or sold meanwhile is offered no more.
    const uint16_t serial = item->Serial;
    _quantity =
        ZqUiKit::Quantity(Boxes, _ui, *parent, ZqUiKit::MouseTopLeft(_ui), most, most, [this, serial](int64_t n) {
            const HeldItem now = _character.Items.Find(serial);
            if (now && n > 0 && _requests.Offer) _requests.Offer(now, static_cast<int>(n));
        });
}

uint32_t ZqTradeWindow::Bet(std::string_view text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text. "12a" stops at the letter, "4294967296" overflows, and
    // "" or "-5" does not parse; all of them give 0 and not a partial value.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string ZqTradeWindow::TipOf(const HeldItem& item) const {
    return item ? ZqTipText::ItemTip(item->Def(), item.get(), ZqTipText::PriceNone, &_character) : std::string();
}

std::string ZqTradeWindow::BetShown(std::string_view text) {
    const size_t first = text.find_first_not_of('0');
    // Text of zeros alone shrinks to one "0", but an empty field stays empty, so that the player
    // can clear it before typing. Bet reads both as 0.
    if (first == std::string_view::npos) return text.empty() ? std::string() : std::string("0");
    return std::string(text.substr(first));
}

void ZqTradeWindow::TradeLock() {
    // A lock already in the model is not asked for again. Nothing is marked here: the button and
    // the fields change when UpdateTrade sees Locked.
    if (_model.Trade.Locked || !_requests.Lock) return;
    _requests.Lock(Bet(_rizazi->Text()), Bet(_gold->Text()));
}

}  // namespace zq
