/*
 * Drives the storage window as a set of modes, of which `SetMode` shows one board at a time:
 * create, login, items, forgotten password and change password. Clicks and typed texts leave
 * through the optional callbacks in `_requests`, and the handlers do not assume that a request
 * succeeded. The results are read from the trade model in `UpdateTrunk`, which moves the window to
 * the mode that fits and redraws the page. Hint and password replies are noticed as counters that
 * differ from the last seen values, so those values must be taken over whenever the window opens.
 */
#include "UI/Windows/Trunk/ZqTrunkWindow.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/ZqItemSlots.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

using Pw = ZqTrunkPwBoards;
constexpr int PerPage = Step4Trunk::TrunkSlotsPerPage;
constexpr ZqSpriteRef ItemsBack{25, 0, 0};
constexpr ZqSpriteRef OtherBack{25, 0, 1};
constexpr ZqSpriteRef SlotBack{25, 1, 3};
constexpr Color Explain = Color::FromBytes(0xB8, 0xBD, 0xCD, 255);
constexpr Color NoteRed = Color::FromBytes(0xC1, 0x89, 0x89, 255);

// The rows of `PageLooks` are indexed by the result of `TrunkPageState`, so the order of the table
// and the numbers returned there must change together. A `Text` of 0 means that the page has no
// note.
struct PageLook {
    int Text;
    Color Note;
    Color Tint;
};

// By page state.
constexpr PageLook PageLooks[] = {
    {0, Color::FromBytes(0xE1, 0xB5, 0x5E, 255), {0, 0, 0, 0.004f}},
    {901673, Color::FromBytes(0xE1, 0xB5, 0x5E, 255), {0.88f, 0.71f, 0.37f, 0.10f}},
    {901672, Color::FromBytes(0xE0, 0x7A, 0x6A, 255), {0.55f, 0.08f, 0.06f, 0.35f}},
};

// Drops the fraction, so 1234.9 becomes 1234. NaN and infinity give 0, since converting them to an
// integer is undefined in C++.
int64_t Stored(double amount) {
    return std::isfinite(amount) ? static_cast<int64_t>(amount) : 0;
}

zq::Label& Text(ZqUi& ui, Element& board, std::string_view text, float x, float y, float w, float h, Color color,
                TextAnchor anchor = TextAnchor::UpperLeft) {
    return ui.Label(board, text, x, y, w, h, anchor, color);
}

}  // namespace

// The frame is made first because every board is built as its child. The callbacks given to the
// boards hold `this`, so the window must stay at its address while they exist.
ZqTrunkWindow::ZqTrunkWindow(ZqUi& ui, Element& parent, const Step4Model& trade, const Step3Model& character,
                             Requests requests)
    : _ui(ui), _trade(trade), _character(character), _requests(std::move(requests)) {
    _frame = ZqWindowFrame::Make(ui, "CGUITrunkWindow", parent, Size, "", {.Close = [this] { CloseTrunk(); }});
    ZqTrunkItemBoard::Tabs(ui, _frame->Root);
    BuildCreate();
    BuildLogin();
    _tBoard = std::make_unique<ZqTrunkItemBoard>(
        ui, _frame->Root, [this](Element& board, float x, float y, float size, int k) -> Element* {
            _ui.Sprite(board, SlotBack, x, y, size, size);
            Element& slot = ZqItemSlots::Make(_ui, board, x, y, size, [this, k] { ClickTrunkSlot(k); });
            slot.Name = "slot" + std::to_string(k);
            ZqItemSlots::Tip(slot, "trunk" + std::to_string(k),
                             [this, k] {
                                 // The item is looked up when the tip is wanted, not when the slot
                                 // is built, because the same slots serve every page. If `PerPage`
                                 // is 20, slot 5 on page 2 is storage slot 45.
                                 const HeldItem item = _trade.Trunk.TrunkAt(_trunkPage * PerPage + k);
                                 return item ? ZqTipText::ItemTip(item->Def(), item.get(), ZqTipText::PriceNone,
                                                                  &_character)
                                             : std::string();
                             },
                             {.Show = _requests.ShowTip, .Hide = _requests.HideTip});
            _ui.Box(slot, 0, 0, size, size, PageLooks[0].Tint).Owner()->Name = "tint";
            // Moved ahead of the slot's other children so that the tint lies beneath them.
            // `UpdateTrunkPageState` finds it again by this name.
            slot.Find("tint")->SetAsFirstSibling();
            return &slot;
        });
    _tSlots = _tBoard->Slots;
    // Only the page number changes here; the next `UpdateTrunk` draws the page.
    _tBoard->GoPage = [this](int page) { _trunkPage = std::clamp(page, 0, std::max(0, Pages() - 1)); };
    _tBoard->Money = [this](bool deposit, bool rizazi) { MoneyDialog(deposit, rizazi); };
    _tBoard->ChangePassword = [this] { OpenChangePassword(); };
    _tBoard->Extend = [this] {
        if (_requests.Extend) _requests.Extend();
    };
    _tBoard->CloseStorage = [this] { CloseTrunk(); };
    Tip(*_tBoard->PageNote, "trunk_page", [this] { return PageTip(); });
    Tip(*_tBoard->Rizazi, "trunk_rizazi", [] { return TrunkMoneyTip(); });
    Tip(*_tBoard->Gold, "trunk_gold", [] { return TrunkMoneyTip(); });

    _pw = std::make_unique<ZqTrunkPwBoards>(ui, _frame->Root);
    _pw->AnswerOk = [this](const std::string& answer) {
        if (_requests.SendHintAnswer) _requests.SendHintAnswer(answer);
    };
    _pw->ForgetBack = [this] {
        if (_requests.ForgetRecovered) _requests.ForgetRecovered();
        _pw->ClearForget();
        // The forget board is still active at this point, so `SetMode` runs `ForgetRecovered` and
        // `ClearForget` once more. Both have to bear being repeated.
        SetMode(Login);
        ClearLogin();
    };
    _pw->ChangeOk = [this](const std::string& previous, const std::string& password, const std::string& repeat,
                           uint8_t hint, const std::string& answer) {
        if (_requests.ChangePassword) _requests.ChangePassword(previous, password, repeat, hint, answer);
    };
    _pw->ChangeBack = [this] {
        _pw->ClearChange();
        // If the storage has closed meanwhile, the mode is left as it is and `UpdateTrunk` turns
        // it to login.
        if (_trade.Trunk.TrunkOpen) SetMode(Items);
    };
    // Comes last because `SetMode` reaches into the create, login, item and password boards, which
    // must all exist by then.
    SetMode(Login);
}

ZqTrunkWindow::~ZqTrunkWindow() {
    // The money box stands on the HUD, which outlives a login: it goes with the window that answers it.
    if (_money) _money->Close();
    // The password boards destroy their own elements, which are children of the frame, so they
    // have to go while the frame's tree still stands.
    _pw.reset();
    _tBoard.reset();
    _frame->Root.Destroy();
}

void ZqTrunkWindow::BuildCreate() {
    _tCreate = &ZqUi::NewRect("create", _frame->Root, 0, 0, Size.x, Size.y);
    Element& board = *_tCreate;
    Pw::Heading(_ui, board, 72, 1849);
    Text(_ui, board, ZqStep3Data::Text(1840), 15, 100, 80, 14, Pw::Lbl);
    _cPw = &ZqUiKit::Edit(_ui, board, 97, 98, 80, 16, Step4Trunk::PwMax, true, true, Pw::Lbl);
    Text(_ui, board, ZqStep3Data::Text(1920), 15, 121, 200, 14, NoteRed);
    Text(_ui, board, ZqStep3Data::Text(1841), 15, 142, 80, 14, Pw::Lbl);
    _cPw2 = &ZqUiKit::Edit(_ui, board, 97, 140, 80, 16, Step4Trunk::PwMax, true, true, Pw::Lbl);
    Pw::Heading(_ui, board, 207, 1850);
    Text(_ui, board, ZqStep3Data::Text(1851), 15, 235, 60, 14, Pw::Lbl);
    _cHintButton = &Pw::HintChooser(_ui, board, _cHint, [this] { NextCreateHint(); });
    Text(_ui, board, ZqStep3Data::Text(1852), 15, 259, 60, 14, Pw::Lbl);
    _cAnswer = &ZqUiKit::Edit(_ui, board, 68, 257, 148, 16, Step4Trunk::AnswerMax, false, true, Pw::Lbl);
    Pw::Wrap(Text(_ui, board, ZqStep3Data::Text(1853), 15, 284, 200, 30, NoteRed));
    _ui.Box(board, 13, 327, 202, 20, Color{0, 0, 0, 0.35f});
    Text(_ui, board, ZqStep3Data::Text(1854), 18, 327, 120, 20, Pw::Title, TextAnchor::MiddleLeft);
    // Stands at 0 until `UpdateTrunk` writes the fee in create mode.
    _fee = &Text(_ui, board, "0", 60, 327, 150, 20, Color::White, TextAnchor::MiddleRight);
    _fee->Owner()->Name = "fee";
    _ui.Sprite(board, {25, 0, 2}, 4, 360, 220, 31);
    _cOk = &ZqUiKit::Button(_ui, board, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}, 80, 363, 67, 21, ZqStep3Data::Text(861),
                            Pw::Txt, [this] { CreateOk(); });
}

void ZqTrunkWindow::BuildLogin() {
    _tLogin = &ZqUi::NewRect("login", _frame->Root, 0, 0, Size.x, Size.y);
    Element& board = *_tLogin;
    Pw::Wrap(Text(_ui, board, ZqStep3Data::Text(1859), 21, 76, 186, 192, Explain));
    Pw::Heading(_ui, board, 273, 1856);
    Text(_ui, board, ZqStep3Data::Text(1840), 30, 311, 80, 14, Pw::Lbl);
    _lPw = &ZqUiKit::Edit(_ui, board, 116, 309, 80, 16, Step4Trunk::PwMax, true, true, Pw::Lbl);
    // Enter logs in; leaving the field with a click does not.
    _subscriptions += _lPw->Submitted.Connect([this](const std::string&) { LoginOk(); });
    _ui.Sprite(board, {25, 0, 3}, 4, 360, 220, 31);
    _lOk = &Pw::OkButton(_ui, board, 28, 67, 0, 861, [this] { LoginOk(); });
    _lLost = &Pw::OkButton(_ui, board, 120, 80, 4, 1860, [this] { LostPassword(); });
}

// Makes a label react to the pointer and show a tip. The text is fetched on each entry, so it
// follows the current page state and language, and an empty text shows nothing. Enter and exit use
// the same key, so leaving the label hides the tip that it showed.
void ZqTrunkWindow::Tip(zq::Label& label, std::string key, std::function<std::string()> text) {
    Element& rect = *label.Owner();
    rect.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(rect);
    Element* near = &rect;
    ChainHandler(mouse.Enter, [this, key, text, near](PointerEvent&) {
        const std::string shown = text();
        if (!shown.empty() && _requests.ShowTip) _requests.ShowTip(key, shown, *near);
    });
    ChainHandler(mouse.Exit, [this, key](PointerEvent&) {
        if (_requests.HideTip) _requests.HideTip(key);
    });
}

// Prepares the mode before the frame is shown. For a new storage all password fields are emptied
// and the first one gets the focus; for an existing one only the login field is.
void ZqTrunkWindow::OpenTrunk(bool create, bool remote) {
    _remote = remote;
    SetMode(create ? Create : Login);
    _frame->SetVisible(true);
    _frame->Root.SetAsLastSibling();
    // Beside the inventory, which stands at the right edge.
    _frame->SetPos({ZqUi::Round(_ui.SW() - 471), 0});
    if (_requests.Opened) _requests.Opened();
    ZqSound::Play(ZqUiKit::OpenSound, 1);
    if (create) {
        SetTrunkInputs("", "", "");
        _cPw->Activate();
    } else {
        ClearLogin();
    }
    // Takes over the current counters, so a hint or a password change reported before this opening
    // does not switch boards in the next `UpdatePwBoards`.
    SeenPwCounters();
}

void ZqTrunkWindow::ClearLogin() {
    _lPw->SetText("");
    _lPw->Activate();
}

// Does nothing on a hidden window, so the close request and the sound are not repeated. The mode
// is left as it is, because `OpenTrunk` sets it anew. An open amount box is closed too, since its
// answer would otherwise still send a money request.
void ZqTrunkWindow::CloseTrunk() {
    if (!Visible()) return;
    _frame->SetVisible(false);
    if (_requests.CloseTrunk) _requests.CloseTrunk();
    if (_money) _money->Close();
    LeavePwBoards();
    // Typed passwords are not left in the fields of a closed window.
    SetTrunkInputs("", "", "");
    ZqSound::Play(273001, 1);
}

// A non-zero result is the number of the refusal text: it is told to the player and nothing is
// sent. The repeated password serves only this check and is not part of the request. The board
// stays until `UpdateTrunk` sees that the storage exists.
void ZqTrunkWindow::CreateOk() {
    const int refusal = Step4Trunk::CheckCreate(_cPw->Text(), _cPw2->Text(), _cAnswer->Text());
    if (refusal != 0) {
        if (_requests.Say) _requests.Say(Step4Trunk::TrunkText(refusal));
        return;
    }
    if (_requests.CreateTrunk) _requests.CreateTrunk(_cPw->Text(), static_cast<uint8_t>(_hint), _cAnswer->Text());
}

// Sends the password and stays on the login board; the items appear once the model reports the
// storage open.
void ZqTrunkWindow::LoginOk() {
    if (_lPw->Text().empty() || !_requests.OpenTrunk) return;
    _requests.OpenTrunk(_lPw->Text());
}

// Only asks for the question. The forget board opens later, when `UpdatePwBoards` sees the hint
// counter change.
void ZqTrunkWindow::LostPassword() {
    if (_mode == Login && _requests.RequestHint) _requests.RequestHint();
}

// Reachable only from the items of an open storage, the same state to which a finished change
// returns.
void ZqTrunkWindow::OpenChangePassword() {
    if (!_trade.Trunk.TrunkOpen || _mode != Items) return;
    SetMode(ChangePw);
    _pw->ShowChange();
}

// Steps through the questions and returns to 0 after the last. The index is what `CreateOk` sends,
// so it has to move together with the label.
void ZqTrunkWindow::NextCreateHint() {
    _hint = (_hint + 1) % ZqTrunkPwBoards::Questions;
    _cHint->SetText(ZqStep3Data::Text(Step4Trunk::HintTexts[static_cast<size_t>(_hint)]));
}

// The password also goes into the login field, so a call with empty strings clears the typed texts
// of both boards.
void ZqTrunkWindow::SetTrunkInputs(std::string_view password, std::string_view repeat, std::string_view answer) {
    _cPw->SetText(password);
    _cPw2->SetText(repeat);
    _cAnswer->SetText(answer);
    _lPw->SetText(password);
}

// The result tells whether the storage took charge of the click, not whether an item moved. For a
// bag item with the items board open it is true even when the page has no free slot, and then no
// deposit is requested.
bool ZqTrunkWindow::ShiftDeposit(const HeldItem& item) {
    if (!_trade.Trunk.TrunkOpen || TrunkMode() != Items || !item || item->Storage != StorageCode::Bag) return false;
    const int slot = _trade.Trunk.FreeTrunkSlot(_trunkPage);
    if (slot >= 0 && _requests.Deposit) _requests.Deposit(item, TrunkSlot{slot});
    return true;
}

// With an item in hand a click puts it down: one from the storage is moved, one from the bag is
// deposited. An item from anywhere else is only dropped from the hand. With an empty hand the
// click takes the slot's item, straight to the first free bag slot when shift is down.
void ZqTrunkWindow::ClickTrunkSlot(int k) {
    if (!_trade.Trunk.TrunkOpen) return;
    const int slot = _trunkPage * PerPage + k;
    if (const HeldItem held = _requests.Held ? _requests.Held() : nullptr) {
        // `held` was taken before the hand is emptied, so the requests below still have the item.
        if (_requests.DropHeld) _requests.DropHeld();
        if (held->Storage == Step4Trunk::TrunkStorage) {
            if (_requests.MoveInTrunk) _requests.MoveInTrunk(held, TrunkSlot{slot});
        } else if (held->Storage == StorageCode::Bag) {
            if (_requests.Deposit) _requests.Deposit(held, TrunkSlot{slot});
        }
        return;
    }
    const HeldItem item = _trade.Trunk.TrunkAt(slot);
    if (!item) return;
    if (_requests.Shift && _requests.Shift()) {
        if (_requests.Withdraw) _requests.Withdraw(item, BagSlot::FirstFree);
    } else if (_requests.PickUp) {
        _requests.PickUp(item);
    }
}

// The limit is the smaller of what the giving side has and the room left on the receiving side. If
// the cap were 1000, depositing from 300 with 900 already stored would allow min(300, 100) = 100.
// Rizazi has one cap for both sides, while gold has one for the storage and another for the
// character. A side already above its cap gives a negative room, which becomes 0.
int64_t ZqTrunkWindow::MoneyLimit(bool deposit, bool rizazi) const {
    const int64_t storedRizazi = Stored(_trade.Trunk.TrunkRizazi), storedGold = Stored(_trade.Trunk.TrunkGold);
    const int64_t own = rizazi ? _character.Rizazi : _character.Gold;
    int64_t limit = 0;
    if (deposit)
        limit = rizazi ? std::min(own, RizaziCap - storedRizazi) : std::min(own, TrunkGoldCap - storedGold);
    else
        limit = rizazi ? std::min(storedRizazi, RizaziCap - own) : std::min(storedGold, OwnGoldCap - own);
    return std::max<int64_t>(0, limit);
}

// The box is placed on the frame's parent, so without a parent there is nothing to open. An
// earlier box is closed first, which leaves one amount question at a time.
void ZqTrunkWindow::MoneyDialog(bool deposit, bool rizazi) {
    Element* parent = _frame->Root.Parent();
    if (!parent) return;
    if (_money) _money->Close();
    _money = ZqUiKit::Quantity(Boxes, _ui, *parent, ZqUiKit::MouseTopLeft(_ui), MoneyLimit(deposit, rizazi), 0,
                               [this, deposit, rizazi](int64_t n) {
                                   if (n <= 0 || !_requests.Money) return;
                                   // The request carries 32-bit amounts, so a larger number is cut
                                   // to the maximum instead of wrapping: 5,000,000,000 is sent as
                                   // 4,294,967,295. One of the two amounts is always 0, as a
                                   // dialog serves a single currency.
                                   const auto amount = static_cast<uint32_t>(std::min<int64_t>(n, UINT32_MAX));
                                   _requests.Money(deposit, rizazi ? amount : 0, rizazi ? 0 : amount);
                               });
}

// The single place that switches boards, so the visible board and `_mode` agree. It may be called
// again with the current mode. It does not empty the create and login fields; callers do that
// where they need it.
void ZqTrunkWindow::SetMode(int mode) {
    _mode = mode;
    _tCreate->SetActive(mode == Create);
    _tLogin->SetActive(mode == Login);
    _tBoard->Root.SetActive(mode == Items);
    // Has to run before the forget board is hidden below, because the board's active state is what
    // shows that it is being left. The recovered password is wiped from the label here.
    if (mode != Forget && _pw->Forget.ActiveSelf()) {
        if (_requests.ForgetRecovered) _requests.ForgetRecovered();
        _pw->ClearForget();
    }
    if (mode == ChangePw) {
        _pw->Forget.SetActive(false);
        _pw->Change.SetActive(true);
    } else {
        if (_pw->Change.ActiveSelf()) _pw->ClearChange();
        _pw->Forget.SetActive(mode == Forget);
        _pw->Change.SetActive(false);
    }
    // The items have their own background; the other modes share one. A frame without this sprite
    // is left alone.
    if (_frame->Has("background")) _frame->SetSprite("background", mode == Items ? ItemsBack : OtherBack);
}

// Wipes and hides both boards whatever the mode, unlike `SetMode`, which clears only a board that
// is active. `_mode` is not changed.
void ZqTrunkWindow::LeavePwBoards() {
    if (_requests.ForgetRecovered) _requests.ForgetRecovered();
    _pw->ClearForget();
    _pw->ClearChange();
    _pw->Forget.SetActive(false);
    _pw->Change.SetActive(false);
}

// The values serve only to notice a difference, so a reply is handled once and its number does not
// matter.
void ZqTrunkWindow::SeenPwCounters() {
    _seenHint = _trade.Trunk.HintShown;
    _seenPwOk = _trade.Trunk.PasswdOk;
}

// At least 1, so that `Pages() - 1` is a valid upper bound for the page clamps even when the model
// reports no pages.
int ZqTrunkWindow::Pages() const {
    return std::max(1, _trade.Trunk.TrunkPages);
}

// Brings the window in line with the model. The mode is corrected first, because the password
// boards and the drawing below depend on it, and it is tested again after each step that may
// change it.
void ZqTrunkWindow::UpdateTrunk() {
    if (!Visible()) return;
    const Step4Trunk& trunk = _trade.Trunk;
    // Changing the password happens while the storage is open, so that mode is kept; from the
    // other boards an open storage leads to its items.
    if (trunk.TrunkOpen && _mode != Items && _mode != ChangePw) SetMode(Items);
    // A storage that closes takes its items and the change form off the screen. The create and
    // forget boards belong to a closed storage and stay.
    if (!trunk.TrunkOpen && (_mode == ChangePw || _mode == Items)) SetMode(Login);
    UpdatePwBoards();
    if (_mode == Create) {
        // The storage now exists, so the player is sent to log in to it with an emptied field.
        if (trunk.HasTrunk) {
            SetMode(Login);
            ClearLogin();
        } else {
            const std::string fee = trunk.CreateCostState != 0
                                        ? ZqUi::Money(FeeRizazi) + " " + ZqStep3Data::CurrencyName(_character.RaceSex)
                                        : "0";
            if (_fee->Text() != fee) _fee->SetText(fee);
        }
    }
    if (_mode != Items) return;
    // The number of pages can shrink while a later page is shown: on page 3 with 2 pages left, the
    // view falls back to page 1.
    _trunkPage = std::clamp(_trunkPage, 0, Pages() - 1);
    _tBoard->SetPage(_trunkPage, Pages());
    for (int k = 0; k < ZqTrunkItemBoard::SlotCount; ++k)
        DrawSlot(k, trunk.TrunkAt(_trunkPage * PerPage + k));
    UpdateTrunkPageState();
    const auto set = [](zq::Label* label, const std::string& text) {
        // Writes only a changed text, since this runs on every update.
        if (label->Text() != text) label->SetText(text);
    };
    set(_tBoard->Rizazi, ZqUi::Money(Stored(trunk.TrunkRizazi)));
    set(_tBoard->Gold, ZqUi::Money(Stored(trunk.TrunkGold)));
    set(_tBoard->Currency, ZqStep3Data::CurrencyName(_character.RaceSex));
}

// Records the serial of the item shown in the slot, or `NoSerial` for an empty one, next to
// drawing it.
void ZqTrunkWindow::DrawSlot(int k, const HeldItem& item) {
    SlotSerialsShown[static_cast<size_t>(k)] = item ? item->Serial : InvItem::NoSerial;
    ZqItemSlots::Draw(_ui, *_tSlots[static_cast<size_t>(k)], item, -1);
}

// Withdraw only is tested first, so it wins when a page is also premium. The result is an index
// into `PageLooks`.
int ZqTrunkWindow::TrunkPageState() const {
    const Step4Trunk& trunk = _trade.Trunk;
    if (trunk.TrunkPageWithdrawOnly(_trunkPage)) return 2;
    return trunk.TrunkPagePremium(_trunkPage) ? 1 : 0;
}

std::string ZqTrunkWindow::TrunkPageNote() const {
    return _tBoard->PageNote ? _tBoard->PageNote->Text() : std::string();
}

// An ordinary page has an empty text, which `Tip` takes as nothing to show.
std::string ZqTrunkWindow::PageTip() const {
    switch (TrunkPageState()) {
        case 2:
            return ZqLang::T(901674,
                             "Items on this page can only be taken out. Renew premium to store items here again.");
        case 1: return ZqLang::T(901675, "An extra page of your premium account");
        default: return {};
    }
}

std::string ZqTrunkWindow::TrunkMoneyTip() {
    return ZqLang::T(901830,
                     "Gold in the storage is shared by every character of your account, of any race. Rizazi, Disena "
                     "and CP are kept per race: you see your own race's money here.");
}

// Turns counter changes into board changes and then refreshes the forms. A change in a counter is
// marked as seen even when the mode does not fit, so a late reply is dropped instead of opening a
// board at some later time.
void ZqTrunkWindow::UpdatePwBoards() {
    const Step4Trunk& trunk = _trade.Trunk;
    if (trunk.HintShown != _seenHint) {
        _seenHint = trunk.HintShown;
        if (_mode == Login && !trunk.TrunkOpen) {
            SetMode(Forget);
            _pw->ShowForget(trunk.HintIndex);
        }
    }
    if (trunk.PasswdOk != _seenPwOk) {
        _seenPwOk = trunk.PasswdOk;
        if (_mode == ChangePw) {
            _pw->ClearChange();
            SetMode(Items);
        }
    }
    // Passed on at every update while the board is shown, as `ShowAnswer` skips values that have
    // not changed. Null stands for no password recovered yet.
    if (_mode == Forget)
        _pw->ShowAnswer(trunk.HintAnswerFailed, trunk.RecoveredPassword ? &*trunk.RecoveredPassword : nullptr);
    _pw->Update();
}

// The look depends only on the page's state and the language, so turning to a page of the same
// state does no work. The language is compared because the note is translated text.
void ZqTrunkWindow::UpdateTrunkPageState() {
    const int state = TrunkPageState();
    const std::string language = ZqLang::Code();
    if (state == _tPageState && language == _tPageLang) return;
    _tPageState = state;
    _tPageLang = language;
    const PageLook& look = PageLooks[state];
    const std::string note = look.Text == 901672   ? ZqLang::T(901672, "Withdraw only: premium ended")
                             : look.Text == 901673 ? ZqLang::T(901673, "Premium page")
                                                   : std::string();
    _tBoard->PageNote->SetText(note);
    _tBoard->PageNote->SetTint(look.Note);
    // The same tint goes on every slot, since the state belongs to the whole page. A slot without
    // a tint element is skipped.
    for (Element* slot : _tSlots)
        if (Element* tint = slot->Find("tint")) tint->As<CanvasImage>()->SetTint(look.Tint);
}

const std::string& ZqTrunkWindow::FeeShown() const {
    return _fee->Text();
}

const std::string& ZqTrunkWindow::CreateHintShown() const {
    return _cHint->Text();
}

}  // namespace zq
