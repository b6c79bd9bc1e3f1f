/*
 * Builds the window that composes a mail, fills and reads its fields, and carries the mail from
 * attaching an item to the server's answer. The window is made on the first `OpenWrite`, so the
 * accessors work on null pointers until then. The bag item and its amount live in `Attach` and
 * `AttachAmount`, which the slot click sets, `RefreshWrite` checks against the bag and
 * `SendPressed` hands on. Sending runs from the press through a postage question to
 * `_requests.Send`; `OnSent` then ends the wait that `SendBusyUntil` stands for and either leaves
 * for the list or keeps the draft.
 */
#include "Base/Text.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

constexpr int TextWriteTitle = 3033, TextHint = 3036, TextReceiverLabel = 3034, TextTitleLabel = 3015,
              TextGoldLabel = 3035, TextSend = 3037, TextCancel = 862, TextConfirmCancel = 3038,
              TextConfirmPostage = 3042, TextFeeMissing = 3040, TextTooLong = 2772, TextSent = 2773, TextRefused = 2774;
constexpr float FieldInset = 4, ContentInset = 8;
// Clears the top four bits and keeps the lower 28: 0x30000005 becomes 0x00000005.
constexpr uint32_t UpgradeMask = 0x0FFFFFFF;

using ZqUiKit::T;

// Puts the postage fee into a text of the table. The question before sending and the complaint
// about a missing fee share it, so both name the same sum.
std::string Postage(int text) {
    return Fill(FillStyle::Bare, ZqStep3Data::Text(text), int64_t{ZqMail::PostFee});
}

}  // namespace

// Lays an input over the rect that the window's layout gives for `id`. The inset narrows the width
// on both sides, 8 in all for the one-line fields; the content box is also inset at top and
// bottom, so it loses 16 each way.
InputField& ZqMailWindows::Field(ZqUiWindow& window, std::string_view id, float inset, size_t max) {
    const Vec4 at = window.RectOf(id);
    const float dy = id == "content" ? inset : 0;
    InputField& field = ZqUiKit::Edit(_ui, window.Root, at.x + inset, at.y + dy, at.z - 2 * inset, at.w - 2 * dy, max,
                                      false, false, EditText);
    field.GetElement().Name = std::string(id);
    return field;
}

// Runs once: later calls return at the first line, so the field pointers stay those of the one
// window.
void ZqMailWindows::BuildWrite() {
    if (_write) return;
    _write = Frame("CGUIPostWriteWindow", TextWriteTitle, WriteW, WriteH, [this] { CancelWritePressed(); });
    ZqUiWindow& w = *_write;
    Lbl(w, "hint", T(TextHint), LabelColor, int(TextAnchor::MiddleLeft));
    Lbl(w, "receiver_label", T(TextReceiverLabel), LabelColor, int(TextAnchor::MiddleLeft));
    Lbl(w, "title_label", T(TextTitleLabel), LabelColor, int(TextAnchor::MiddleLeft));
    Lbl(w, "gold_label", T(TextGoldLabel), LabelColor, int(TextAnchor::MiddleLeft));
    _recvEdit = &Field(w, "receiver", FieldInset, ZqMail::NameMax);
    _titleEdit = &Field(w, "mail_title", FieldInset, ZqMail::TitleMax);
    _contentEdit = &Field(w, "content", ContentInset, ZqMail::ContentMax);
    Element& box = _contentEdit->GetElement();
    // The labels inside the content input are restyled so that long text wraps and starts at the
    // top; children that are no label are left alone.
    for (size_t i = 0; i < box.ChildCount(); ++i) {
        if (Label* text = box.Child(i).As<Label>()) {
            TextStyle style = text->Style();
            style.Wrap = true;
            style.Alignment = TextAnchor::UpperLeft;
            text->SetStyle(style);
        }
    }
    _goldEdit = &Field(w, "gold_input", FieldInset, ZqMail::GoldDigits);
    _goldEdit->Filter = InputFilter::Digits;
    _writeSlot = BuildSlot(w, false, [this] { WriteSlotClick(); }, [this] { return WriteSlotTip(); });
    _writeHit = _writeSlot.Hit;
    _sendButton = &Btn(w, "send_button", TextSend, [this] { SendPressed(); });
    Btn(w, "cancel_button", TextCancel, [this] { CancelWritePressed(); });
}

// Starts a blank mail. The window must be built first, since the fields are used below without a
// null check. With a receiver given, as for a reply, the focus goes to the title; otherwise it
// goes to the receiver field.
void ZqMailWindows::OpenWrite(const std::string& receiver) {
    BuildWrite();
    Hide(_list.get());
    Hide(_read.get());
    CloseMail();
    ClearAttach();
    _recvEdit->SetText(receiver, false);
    _titleEdit->SetText("", false);
    _contentEdit->SetText("", false);
    _goldEdit->SetText("", false);
    Show(_write.get());
    Refresh();
    (receiver.empty() ? _recvEdit : _titleEdit)->Activate();
}

// Gives an empty string while the window has not been built, as do the three getters below.
std::string ZqMailWindows::Receiver() const {
    return _recvEdit ? _recvEdit->Text() : std::string();
}

std::string ZqMailWindows::Title() const {
    return _titleEdit ? _titleEdit->Text() : std::string();
}

std::string ZqMailWindows::Content() const {
    return _contentEdit ? _contentEdit->Text() : std::string();
}

std::string ZqMailWindows::GoldText() const {
    return _goldEdit ? _goldEdit->Text() : std::string();
}

// Text set before the window is built is dropped without notice, here and in the other setters;
// `OpenWrite` would blank the fields in any case.
void ZqMailWindows::SetReceiver(std::string_view text) {
    if (_recvEdit) _recvEdit->SetText(text, false);
}

void ZqMailWindows::SetTitle(std::string_view text) {
    if (_titleEdit) _titleEdit->SetText(text, false);
}

void ZqMailWindows::SetContent(std::string_view text) {
    if (_contentEdit) _contentEdit->SetText(text, false);
}

void ZqMailWindows::SetGoldText(std::string_view text) {
    if (_goldEdit) _goldEdit->SetText(text, false);
}

InputField* ZqMailWindows::WriteField(std::string_view id) const {
    if (id == "receiver") return _recvEdit;
    if (id == "mail_title") return _titleEdit;
    if (id == "content") return _contentEdit;
    if (id == "gold_input") return _goldEdit;
    return nullptr;
}

Element* ZqMailWindows::WriteButton(std::string_view id) const {
    return _write ? _write->Root.Find(id) : nullptr;
}

void ZqMailWindows::RefreshWrite() {
    if (!_write) return;
    // The attached item can leave the bag while the mail is being written. It is looked up again
    // by serial, and without a result the slot is emptied, amount included.
    if (Attach && !(_requests.ItemOf && _requests.ItemOf(Attach->Serial))) {
        Attach.reset();
        AttachAmount = 0;
    }
    ShowItem(_writeSlot, Attach ? Attach->Def() : nullptr, AttachAmount);
    // The exact opposite of the test in `SendPressed`: at the moment when `SendBusyUntil` equals
    // `Now()` the button is lit and a press counts.
    ZqUiKit::SetEnabled(_sendButton, SendBusyUntil <= Now());
}

void ZqMailWindows::WriteSlotClick() {
    // Read before `DropHeld`, because after the drop the cursor may no longer hold the item. When
    // something other than a bag item is held, this is null and the click just drops it.
    const HeldItem held = _requests.HeldItem ? _requests.HeldItem() : nullptr;
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.DropHeld) _requests.DropHeld();
        if (held) TryAttach(held);
        return;
    }
    // A click with an empty cursor takes the attachment back out.
    if (Attach) {
        ClearAttach();
        Refresh();
    }
}

// True means that the item was accepted, not that it is attached: for a stack it is returned as
// soon as the quantity box opens, and `Attach` changes on OK.
bool ZqMailWindows::TryAttach(const HeldItem& item) {
    if (!item) return false;
    const bool linked = _requests.Linked && _requests.Linked(*item);
    const bool listed = _requests.Listed && _requests.Listed(*item);
    const int32_t refusal = ZqMail::AttachCheck(item.get(), linked, listed);
    // The check answers three ways: below zero refuses silently, above zero is the number of the
    // text that tells why, and zero lets the item through.
    if (refusal < 0) return false;
    if (refusal > 0) {
        Say(refusal);
        return false;
    }
    const int perOp = _requests.MaxPerOp ? _requests.MaxPerOp() : 255;
    const auto most = static_cast<int64_t>(ZqMail::MaxAttach(item.get(), perOp));
    const ItemDef* def = item->Def();
    // Nothing to choose for an unstackable item or a stack of one, so it is attached at once.
    if (!def || !def->Stackable() || item->Amount() <= 1) {
        SetAttach(item, 1);
        return true;
    }
    CloseAttachBox();
    // The box keeps the serial and finds the item again on OK: a stack used up meanwhile is attached no more.
    const uint16_t serial = item->Serial;
    _attachBox = ZqUiKit::Quantity(Boxes, _ui, _root, ZqUiKit::MouseTopLeft(_ui), most, most,
                                   [this, serial, most](int64_t amount) {
                                       const HeldItem now = _requests.ItemOf ? _requests.ItemOf(serial) : nullptr;
                                       // The box can outlast the window or the stack, so both are
                                       // tested on OK. The amount is capped as well: with `most`
                                       // at 50, an entry of 80 attaches 50, and 0 attaches
                                       // nothing.
                                       if (amount <= 0 || !now || !WriteOpen()) return;
                                       SetAttach(now, static_cast<int>(std::min(amount, most)));
                                   });
    return true;
}

// Does no checking of its own; `TryAttach` does that before. An amount below 1 is raised to 1.
void ZqMailWindows::SetAttach(const HeldItem& item, int amount) {
    Attach = item;
    AttachAmount = std::max(1, amount);
    if (_requests.TouchBag) _requests.TouchBag();
    Refresh();
}

std::string ZqMailWindows::WriteSlotTip() const {
    if (!Attach || !_requests.ItemTip) return {};
    // A copy, so that masking the value for the tooltip leaves the real bag item unchanged.
    InvItem shown = *Attach;
    shown.Upt &= UpgradeMask;
    return _requests.ItemTip(Attach->Def(), &shown);
}

void ZqMailWindows::SendPressed() {
    if (SendBusyUntil > Now()) return;
    const int64_t own = _requests.Gold ? _requests.Gold() : 0;
    const uint32_t gold = ZqMail::GoldOf(GoldText());
    const ZqMail::SendCheck check = ZqMail::CheckSend(Receiver(), Title(), Content(), gold, own);
    switch (check) {
        case ZqMail::SendCheck::Empty:
        case ZqMail::SendCheck::NotEnoughGold: return Say(ZqMail::SendCheckText(check));
        case ZqMail::SendCheck::FeeMissing:
            if (_requests.Say) _requests.Say(Postage(TextFeeMissing));
            return;
        // `TooLong` passes here together with `Ok`: the player hears of it after agreeing to the
        // postage.
        default: break;
    }
    ZqUiKit::Message(Boxes, _ui, _root, Postage(TextConfirmPostage), 3, [this, gold] {
        // The gold owned and the texts may have changed while the question stood open, so they are
        // read afresh; the gold to send is the number captured at the press.
        const int64_t nowOwn = _requests.Gold ? _requests.Gold() : 0;
        const ZqMail::SendCheck again = ZqMail::CheckSend(Receiver(), Title(), Content(), gold, nowOwn);
        if (again == ZqMail::SendCheck::TooLong) {
            Say(TextTooLong);
            return Box(TextRefused, false, nullptr);
        }
        // Only a mail that passes the check again goes out; the fields keep what the player typed.
        if (again != ZqMail::SendCheck::Ok) {
            if (again == ZqMail::SendCheck::FeeMissing) {
                if (_requests.Say) _requests.Say(Postage(TextFeeMissing));
            } else {
                Say(ZqMail::SendCheckText(again));
            }
            return;
        }
        if (_requests.Send)
            _requests.Send(std::string(Trim(Receiver())), Title(), Content(), Attach, AttachAmount, gold);
    });
}

// Serves the cancel button and the window's close button alike, so neither throws away a draft
// unasked.
void ZqMailWindows::CancelWritePressed() {
    Box(TextConfirmCancel, true, [this] {
        ClearAttach();
        BackToList();
    });
}

void ZqMailWindows::OnSent(uint8_t error) {
    // Cleared before the test for an open window, so that an answer arriving after the window was
    // closed still ends the wait.
    SendBusyUntil = -1;
    if (!WriteOpen()) return;
    if (error == 0) {
        ClearAttach();
        BackToList();
        return Box(TextSent, false, nullptr);
    }
    // A refused mail stays as it was written, with its attachment, so that the player can mend it and send again.
    Refresh();
    Box(TextRefused, false, nullptr);
    // The box is the same for each refusal; the log line adds the reason where the error code has
    // a text.
    if (const int32_t text = ZqMail::ErrorText(error); text != 0) Say(text);
}

}  // namespace zq
