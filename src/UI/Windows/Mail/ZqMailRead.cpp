/*
 * Builds and fills the window for one opened mail and answers its buttons. Mail.Current is the
 * mail on show and Mail.ShowingReturn tells a returned mail from a received one; the handlers look
 * at both again on each press. Taking an attachment is a request that is answered later through
 * OnTaken, so the press leaves a code in _pending: 0 stays on the mail, 1 goes back to the list, 2
 * opens the reply. ShowRead has to build the window and make it visible before Refresh can fill
 * it.
 */
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

constexpr int TextReadTitle = 3023, TextReturnedTitle = 3028, TextSenderLabel = 3024, TextTitleLabel = 3015,
              TextHint = 3025, TextReceive = 3026, TextReply = 3027, TextDelete = 2390, TextOk = 861, TextGold = 9,
              TextConfirmReturn = 3030, TextTakeFirst = 3029, TextDeleteAttached = 3031, TextDeleteOne = 3021,
              TextTakeSlot = 3032;
constexpr float ContentInset = 8;
// Keeps the low 28 bits of a mail's Lv: 0x30000005 becomes 5.
constexpr uint32_t UpgradeMask = 0x0FFFFFFF;

using ZqUiKit::T;

}  // namespace

// Runs once; later calls find _read and return, so the widget pointers stored below stay the same
// from one mail to the next. The texts that depend on the mail start empty or at "0" and are
// filled by RefreshRead.
void ZqMailWindows::BuildRead() {
    if (_read) return;
    // A returned mail that the server refused to give back may be put away by the close button; OK tries again.
    _read = Frame("CGUIPostReadWindow", TextReadTitle, ReadW, ReadH, [this] {
        if (Mail.ShowingReturn && _returnRefused) return CloseAll();
        OkPressed();
    });
    ZqUiWindow& w = *_read;
    // The frame may have no title element, so _readTitle can stay null and its users test for
    // that.
    _readTitle = w.Root.FindDeep("titleText") ? w.Root.FindDeep("titleText")->As<Label>() : nullptr;
    Lbl(w, "hint", T(TextHint), LabelColor, int(TextAnchor::MiddleLeft));
    Lbl(w, "sender_label", T(TextSenderLabel), LabelColor, int(TextAnchor::MiddleLeft));
    Lbl(w, "title_label", T(TextTitleLabel), LabelColor, int(TextAnchor::MiddleLeft));
    _sender = &Lbl(w, "sender", "", White, int(TextAnchor::MiddleLeft));
    _mailTitle = &Lbl(w, "mail_title", "", White, int(TextAnchor::MiddleLeft));
    const Vec4 box = w.RectOf("content");
    // The text is inset on both sides: a box 200 wide leaves 200 - 2 * 8 = 184 for the lines.
    _content = &_ui.Label(w.Root, "", box.x + ContentInset, box.y + ContentInset, box.z - 2 * ContentInset,
                          box.w - 2 * ContentInset, TextAnchor::UpperLeft, White, 12);
    _content->Owner()->Name = "content";
    // This is a copy of the label's style, so the changes count only once SetStyle hands it back.
    TextStyle style = _content->Style();
    style.Wrap = true;
    style.LineSpacing = 1.25f;
    _content->SetStyle(style);
    // The slot acts on a double click; a single press is left for putting down a held item.
    _readSlot = BuildSlot(w, true, [this] { ReadSlotClick(); }, [this] { return ReadSlotTip(); });
    _readHit = _readSlot.Hit;
    _gold = &_ui.Label(w.Root, "0", 96, 288, 100, 13, TextAnchor::MiddleRight, White, 12);
    _gold->Owner()->Name = "gold";
    const Vec4 caption = w.RectOf("gold_label");
    Label& goldLabel =
        _ui.Label(w.Root, T(TextGold), caption.x, caption.y - 1, 33, 13, TextAnchor::MiddleLeft, LabelColor, 12);
    goldLabel.Owner()->Name = "gold_label";
    style = goldLabel.Style();
    style.BestFit = true;
    style.MinSize = 7;
    goldLabel.SetStyle(style);
    _receive = &FlatBtn(w, "receive_button", TextReceive, [this] { ReceivePressed(); });
    _reply = &Btn(w, "reply_button", TextReply, [this] { ReplyPressed(); });
    _delete = &Btn(w, "delete_button", TextDelete, [this] { DeleteReadPressed(); });
    Btn(w, "ok_button", TextOk, [this] { OkPressed(); });
}

// Needs Mail.Current to be set and does nothing otherwise. The list and the write window make way,
// and an attachment chosen for a draft is let go with the latter.
void ZqMailWindows::ShowRead() {
    if (!Mail.Current) return;
    BuildRead();
    Hide(_list.get());
    if (_write) {
        ClearAttach();
        Hide(_write.get());
    }
    // A plan left by an earlier mail, such as opening a reply after the take, must not be applied
    // to this one.
    _pending = 0;
    _returnRefused = false;
    // Refresh passes over hidden windows, so the window is shown first.
    Show(_read.get());
    Refresh();
}

// A returned mail names its receiver, as the player wrote it. For other mails the name comes from
// the list entry with the same serial, and is empty when that entry is gone.
std::string ZqMailWindows::SenderOf(const MailContent& mail) const {
    if (Mail.ShowingReturn && Mail.Current.get() == &mail) return mail.RecvName;
    const MailEntry* entry = Mail.Find(mail.Serial);
    return entry ? entry->Sender : std::string();
}

void ZqMailWindows::RefreshRead() {
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!_read || !mail) return;
    const bool returned = Mail.ShowingReturn;
    if (_readTitle) _readTitle->SetText(T(returned ? TextReturnedTitle : TextReadTitle));
    _sender->SetText(SenderOf(*mail));
    const MailEntry* entry = returned ? nullptr : Mail.Find(mail->Serial);
    // The title of the list entry wins; the mail's own title stands in when the entry is missing,
    // has a blank title or the mail is a returned one.
    _mailTitle->SetText(entry && !entry->Title.empty() ? entry->Title : mail->Title);
    _content->SetText(mail->Content);
    _gold->SetText(std::to_string(mail->Gold));
    if (mail->HasItem()) {
        ShowItem(_readSlot, ZqStep3Data::ItemOf(mail->Table, mail->ItemIndex), mail->Dur);
    } else {
        ShowItem(_readSlot, nullptr, 0);
    }
    // A returned mail can be neither answered nor deleted; ReplyPressed and DeleteReadPressed
    // refuse it as well.
    ZqUiKit::SetEnabled(_reply, !returned);
    ZqUiKit::SetEnabled(_delete, !returned);
    if (CanvasImage* box = _receive->As<CanvasImage>()) {
        Color tint = box->Tint();
        // FlatBtn ignores clicks at an alpha of 0.3 or less, so 0.6 keeps this button working.
        tint.A = 0.6f;
        box->SetTint(tint);
    }
}

// The mail is let go before Touch, so whatever reacts to Touch already finds no current mail.
void ZqMailWindows::CloseMail() {
    if (!Mail.Current) return;
    Mail.Current.reset();
    Mail.Touch();
}

// One button serves both modes: it accepts a returned mail back, or takes the attachment of a
// received one and stays on it.
void ZqMailWindows::ReceivePressed() {
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!mail) return;
    if (Mail.ShowingReturn) return ConfirmReturn();
    if (!Attached(*mail)) return;
    _pending = 0;
    if (_requests.Take) _requests.Take(*mail);
}

void ZqMailWindows::ConfirmReturn() {
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!mail) return;
    // The callback holds the mail itself, so the answer concerns the mail that was asked about
    // even if Mail.Current has changed by then. Without an attachment no question is asked and the
    // request goes out at once.
    const auto accept = [this, mail] {
        if (_requests.ReturnConfirm) _requests.ReturnConfirm(*mail);
    };
    if (Attached(*mail)) return Box(TextConfirmReturn, false, accept);
    accept();
}

void ZqMailWindows::ReplyPressed() {
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!mail || Mail.ShowingReturn) return;
    // Read before the box opens, so that declining can still open the reply to this name.
    // Accepting takes the attachment first and leaves the reply to OnTaken.
    const std::string receiver = SenderOf(*mail);
    if (!Attached(*mail)) return OpenWrite(receiver);
    Box(
        TextTakeFirst, true,
        [this, mail] {
            _pending = 2;
            if (_requests.Take) _requests.Take(*mail);
        },
        [this, receiver] { OpenWrite(receiver); });
}

// Leaves the window in one of three ways: a returned mail goes through ConfirmReturn, a mail
// without attachment closes at once, and one with an attachment asks first. Declining closes it
// without a take request.
void ZqMailWindows::OkPressed() {
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!mail) return BackToList();
    if (Mail.ShowingReturn) return ConfirmReturn();
    if (!Attached(*mail)) {
        CloseMail();
        return BackToList();
    }
    Box(
        TextTakeFirst, true,
        [this, mail] {
            // Set before the request, so that OnTaken finds it even if the answer comes during the
            // call.
            _pending = 1;
            if (_requests.Take) _requests.Take(*mail);
        },
        [this] {
            CloseMail();
            BackToList();
        });
}

void ZqMailWindows::DeleteReadPressed() {
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!mail || Mail.ShowingReturn) return;
    // The callback needs no more than the serial, which stays right whatever is shown when the box
    // is answered.
    const uint32_t serial = mail->Serial;
    Box(Attached(*mail) ? TextDeleteAttached : TextDeleteOne, true, [this, serial] {
        if (_requests.Delete) _requests.Delete(serial);
    });
}

// A held item goes first: the click puts it down and does not ask about the attachment.
void ZqMailWindows::ReadSlotClick() {
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.DropHeld) _requests.DropHeld();
        return;
    }
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!mail || Mail.ShowingReturn || !Attached(*mail)) return;
    Box(TextTakeSlot, true, [this, mail] {
        _pending = 0;
        if (_requests.Take) _requests.Take(*mail);
    });
}

std::string ZqMailWindows::ReadSlotTip() const {
    const ZqMail::ContentPtr mail = Mail.Current;
    if (!mail || !mail->HasItem() || !_requests.ItemTip) return {};
    // A mail carries no bag item, so one is put together for the tip. It lives on the stack, so
    // the pointer handed to ItemTip is good only during that call.
    const InvItem shown{.Table = mail->Table,
                        .Index = mail->ItemIndex,
                        .Serial = InvItem::NoSerial,
                        .Dur = mail->Dur,
                        .Upt = mail->Lv & UpgradeMask};
    return _requests.ItemTip(shown.Def(), &shown);
}

void ZqMailWindows::OnTaken() {
    // The plan is read and cleared in one go, so a further answer without a new press merely
    // refreshes.
    const int pending = _pending;
    _pending = 0;
    if (pending == 2) {
        const ZqMail::ContentPtr mail = Mail.Current;
        return OpenWrite(mail ? SenderOf(*mail) : std::string());
    }
    if (pending == 1) {
        CloseMail();
        return BackToList();
    }
    Refresh();
}

void ZqMailWindows::OnDeletedCurrent() {
    if (ReadOpen()) return BackToList();
    Refresh();
}

// The flag lets the close button leave a refused return, and ShowRead and CloseAll clear it again.
void ZqMailWindows::OnReturnRefused() {
    if (Mail.ShowingReturn) _returnRefused = true;
}

// AskReturns then offers the next waiting return, if there is one, so the returns are worked
// through one by one.
void ZqMailWindows::OnReturnConfirmed() {
    BackToList();
    AskReturns();
}

// Like the readers below, this gives nullopt until the window is built and afterwards the text
// last set, whether or not the window is visible.
std::optional<std::string> ZqMailWindows::ReadSender() const {
    if (!_sender) return std::nullopt;
    return _sender->Text();
}

std::optional<std::string> ZqMailWindows::ReadTitleText() const {
    if (!_readTitle) return std::nullopt;
    return _readTitle->Text();
}

std::optional<std::string> ZqMailWindows::ReadContent() const {
    if (!_content) return std::nullopt;
    return _content->Text();
}

std::optional<std::string> ZqMailWindows::ReadGold() const {
    if (!_gold) return std::nullopt;
    return _gold->Text();
}

// The icon is active only while it has a sprite, so an item without an icon also gives false.
bool ZqMailWindows::ReadItemShown() const {
    return _readSlot.Icon && _readSlot.Icon->ActiveSelf();
}

Element* ZqMailWindows::ReadButton(std::string_view id) const {
    return _read ? _read->Root.Find(id) : nullptr;
}

}  // namespace zq
