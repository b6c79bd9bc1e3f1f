/*
 * Carries one login's mail between the zone connection, the mailbox model `Mail` and the mail
 * windows. Window callbacks and HUD events lead to request methods, which build a frame and pass
 * it to SendMailFrame; answers enter through OnMailPacket and are spread over the On... handlers.
 * A handler parses the body, drops one that doesn't parse, updates the model or the bag and then
 * tells the windows. Since some answers don't say what they answer, the sent item, its amount and
 * the serial of the mail being taken are kept here between request and answer. The windows are
 * built late, so code outside EnsureMailWindows tests `_windows` before using it.
 */
#include "App/Features/MailFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "App/Features/PlayWindows.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

// Slots of one bag; item slots are numbered on across the bags, so this splits a slot into bag and
// position.
constexpr int BagSlots = 20;
constexpr uint32_t UpgradeMask = 0x0FFFFFFF;

}  // namespace

// The registrations go into the context's Wiring, and their handlers capture `this`, so they may
// run only while this feature lives.
MailFeature::MailFeature(LoginContext& context, PlayWindows& windows)
    : Send([&context](const Bytes& frame) { return context.Send(frame); }), _context(context), _playWindows(windows) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Mail, this, &MailFeature::OnMailPacket);
    context.Wiring += app.Frame.Add(TickRank::Mail, "mail", [this] { TickMail(); });
    // The item attached to the mail being written is locked in the bag while the write window shows it.
    context.Wiring += context.Step3.Locks.Add([this](const InvItem& item) { return AttachLocked(item); });
    context.Wiring += app.Commands.Add(Command::ToggleMail, [this](int) {
        ToggleMail();
        return true;
    });
    context.Wiring += app.Commands.Add(Command::MailHotKey, [this](int) {
        MailHotKey();
        return true;
    });
    // While ReturnLocked holds, the mail reports itself as not open even with a window on screen.
    context.Wiring += app.Close.Add(
        CloseRank::Mail,
        Closable{.Id = ZqMailWindows::ListId,
                 .Name = "mail",
                 .IsOpen = [this] { return _windows && _windows->AnyOpen() && !_windows->ReturnLocked(); },
                 .Close =
                     [this] {
                         if (_windows) _windows->CloseAll();
                     }});
}

MailFeature::~MailFeature() {
    if (_windows) _windows->Destroy();
}

double MailFeature::Now() const {
    return _context.App.Clock.Real;
}

void MailFeature::Log(const std::string& line) const {
    _context.App.Log.Info("mail", "{0}", line);
}

void MailFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

// The order of the tests matters: the windows and then their attachment must exist before the
// serial is read. The storage is compared too, so an item outside the bag never counts as locked
// here, even with the same serial.
bool MailFeature::AttachLocked(const InvItem& item) const {
    return _windows && _windows->WriteOpen() && _windows->Attach && item.Storage == StorageCode::Bag &&
           item.Serial == _windows->Attach->Serial;
}

// Returns at once when the windows exist; otherwise it needs a HUD with a root and a login that
// isn't retired, and a later call can succeed where this one failed. The callbacks keep the raw
// `hud` pointer and a reference to the Step3 model, so both must outlive the windows.
bool MailFeature::EnsureMailWindows() {
    if (_windows) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root() || _context.Retired) return false;
    Step3Model& step3 = _context.Step3;
    ZqMailWindows::Requests requests{
        .RequestContent = [this](uint32_t serial) { RequestMailContent(serial); },
        .Delete = [this](uint32_t serial) { DeleteMail(serial); },
        .Take = [this](const MailContent& mail) { TakeMail(mail); },
        .ReturnConfirm = [this](const MailContent& mail) { ReturnConfirm(mail); },
        .ConfirmReturned = [this](uint32_t serial) { ConfirmReturnedMail(serial); },
        .Send = [this](const std::string& receiver, const std::string& title, const std::string& content,
                       const HeldItem& item, int amount,
                       uint32_t gold) { SendMail(receiver, title, content, item, amount, gold); },
        .Linked = [this](const InvItem& item) { return IsLinked(item); },
        // What the own auction list holds, listed or expired, is not attached.
        .Listed = [&step3](const InvItem& item) { return step3.Locks.Locked(item, ItemLocks::Why::Listed); },
        .Gold = [&step3] { return int64_t{step3.Gold}; },
        .ItemOf = [&step3](uint16_t serial) { return step3.Items.Find(serial); },
        .MaxPerOp = [&step3] { return step3.Inventory.MaxPerOp(); },
        .TouchBag = [&step3] { step3.Touch(); },
        .HeldItem = [this] { return _playWindows.HeldBagItem(); },
        .Holding = [this] { return _playWindows.Holding(); },
        .DropHeld = [this] { _playWindows.DropHeld(); },
        .Say = [this](const std::string& text) { Say(text); },
        .RemoveMailEvents = [this] { _context.App.Events.RemoveKind(EventKind::Mail); },
        .BarsTop = [hud] { return hud->BarsTop(); },
        .ItemIcon = [hud](const ItemDef* def) { return HudIcons::Item(hud->Ui.Skin, def); },
        .ItemTip = [&step3](const ItemDef* def,
                            const InvItem* item) { return ZqTipText::ItemTip(def, item, -1, &step3, 1, UpgradeMask); },
        .ShowTip = [this, hud](std::string_view key, const std::string& text,
                               const Element& near) { hud->ShowTip(_windows.get(), key, text, near); },
        .HideTip = [this, hud](std::string_view key) { hud->HideTip(_windows.get(), key); },
        .HideAnyTip = [hud] { hud->HideAnyTip(); },
        .Now = [this] { return Now(); },
    };
    _windows = std::make_unique<ZqMailWindows>(hud->Ui, *hud->Root(), Mail, std::move(requests));
    // Its boxes go with the login, whose features answer them.
    _context.Owned.Hold(_windows->Boxes);
    return true;
}

// The session state is tested first, so pressing the key outside the world never builds the
// windows.
void MailFeature::ToggleMail() {
    if (_context.Session.State != SessionState::InWorld || !EnsureMailWindows()) return;
    _windows->MenuToggle();
}

void MailFeature::MailHotKey() {
    if (_context.Session.State != SessionState::InWorld || !EnsureMailWindows()) return;
    _windows->HotKey();
}

void MailFeature::TickMail() {
    if (_context.Retired) return;
    // The mailbox is asked for once the character stands in the world, and once for each login.
    if (Mail.Requested || _context.Session.State != SessionState::InWorld || _context.Step3.SelfSerial == 0 ||
        !_context.MapReady()) {
        return;
    }
    // Set before sending, so the test above stops later frames whatever the send reports.
    Mail.Requested = true;
    SendMailFrame(ZqMailFeed::BuildList(), Format("{0} mail list", Op::post_list));
}

// The way out for each mail request. The counter and the log cover only frames that were accepted,
// and callers that keep state for the answer change it only after true.
bool MailFeature::SendMailFrame(const Bytes& frame, const std::string& what) {
    if (!Send(frame)) return false;
    ++MailRequests;
    Log(what);
    return true;
}

// Builds the hot bar's own link value for this serial and searches for an equal one, so the stored
// links need no decoding.
bool MailFeature::IsLinked(const InvItem& item) const {
    const uint16_t link = Step3HotBar::LinkValue(4, item.Serial);
    const auto& links = _context.Step3.HotBar.Links;
    return std::ranges::find(links, link) != links.end();
}

void MailFeature::RequestMailContent(uint32_t serial) {
    SendMailFrame(ZqMailFeed::BuildContent(serial), Format("{0} content {1}", Op::post_content_request_clzo, serial));
}

void MailFeature::DeleteMail(uint32_t serial) {
    SendMailFrame(ZqMailFeed::BuildDelete(serial), Format("{0} delete {1}", Op::post_delete_request_clzo, serial));
}

// The tests run from cheap to final: a request still waiting, room in the bag, then the send
// itself. A take sent at 100.0 blocks further takes and acceptances until 110.0 unless an answer
// comes first; at exactly 110.0 the next one passes, because the comparison is strict. The
// deadline keeps a lost answer from blocking the buttons forever.
bool MailFeature::GuardedTake(const MailContent& mail, const Bytes& frame, const std::string& what) {
    if (!_windows || _windows->TakeBusyUntil > Now()) return false;
    // A negative slot means that the bag is full. Mail for which TakeNeedsSlot is false passes
    // even then.
    if (ZqMail::TakeNeedsSlot(mail) && _context.Step3.Inventory.FreeBagSlot() < 0) {
        if (ZqHud* hud = _context.Hud(); hud && hud->Root())
            ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(), ZqStep3Data::Text(TextBagFull), 4);
        return false;
    }
    if (!SendMailFrame(frame, what)) return false;
    // Set only after the frame went, so a failed send can be tried again at once.
    _windows->TakeBusyUntil = Now() + BusySeconds;
    return true;
}

// The serial is stored only when the request went. A click refused by the guards therefore can't
// replace the serial of the take that is still waiting.
void MailFeature::TakeMail(const MailContent& mail) {
    // The take result names no mail: the one asked for is remembered, whatever is open when the answer comes.
    if (GuardedTake(mail, ZqMailFeed::BuildTake(mail.Serial),
                    Format("{0} take {1}", Op::post_itemgold_request_clzo, mail.Serial)))
        _takeSerial = mail.Serial;
}

// Nothing is remembered here, unlike for a take, because the answer to this request carries the
// serial itself.
void MailFeature::ReturnConfirm(const MailContent& mail) {
    GuardedTake(mail, ZqMailFeed::BuildReturnConfirm(mail.Serial),
                Format("{0} return confirm {1}", Op::post_return_confirm, mail.Serial));
}

void MailFeature::SendMail(const std::string& receiver, const std::string& title, const std::string& content,
                           const HeldItem& item, int amount, uint32_t gold) {
    if (!_windows) return;
    // Without an item the frame carries NoItem and the amount 0; OnSendResult tests for the same
    // NoItem before touching the bag.
    const uint16_t serial = item ? item->Serial : NoItem;
    int sent = 0;
    if (item) {
        const ItemDef* def = item->Def();
        // The amount travels in one byte, so it is held to 1..255: 300 becomes 255 and 0 becomes
        // 1. An item that doesn't stack, or has no definition, counts as 1 whatever was asked.
        sent = def && def->Stackable() ? std::clamp(amount, 1, 255) : 1;
    }
    const Bytes frame = ZqMailFeed::BuildSend(receiver, title, content, serial, static_cast<uint8_t>(sent), gold);
    if (!SendMailFrame(frame,
                       Format("{0} send to {1}: item {2} x{3}, gold {4}", Op::post_send, receiver, serial, sent, gold)))
        return;
    // The item stays in the bag for now. OnSendResult reads these two fields to know what to
    // remove, so they must describe the frame that really went.
    _mailSentSerial = serial;
    _mailSentAmount = sent;
    _windows->SendBusyUntil = Now() + BusySeconds;
    _windows->Refresh();
}

// Reached from the windows and from the HUD event of a returned mail. The event may be answered
// long after it was raised, so the mail is looked up again by serial and may be gone.
void MailFeature::ConfirmReturnedMail(uint32_t serial) {
    if (!EnsureMailWindows()) return;
    const ZqMail::ContentPtr mail = Mail.FindReturn(serial);
    if (!mail) return Say(ZqStep3Data::Text(TextReturnGone));
    // Tested before anything is shown, so a mail whose gold would pass the cap is not opened and
    // the player only gets the message.
    if (ZqMail::ReturnOverCap(*mail, _context.Step3.Gold)) {
        if (ZqHud* hud = _context.Hud(); hud && hud->Root()) {
            ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(),
                             Fill(FillStyle::Bare, ZqStep3Data::Text(TextOverCap), int64_t{mail->Gold}), 4);
        }
        return;
    }
    // The model must hold the returned mail before the window is told to show it.
    Mail.ShowReturn(mail);
    _windows->ShowRead();
}

// The text is looked up by its number when the event asks for it, not now. The time is passed in
// whole milliseconds: 12.5 seconds becomes 12500.
void MailFeature::Event(bool question, int text, std::function<void()> yes) {
    _context.App.Events.Add(
        EventKind::Mail, question, [text] { return ZqStep3Data::Text(text); }, std::move(yes), nullptr,
        static_cast<int64_t>(Now() * 1000));
}

// A code without a text of its own is only logged, so callers may pass a code that has nothing to
// say to the player.
void MailFeature::MailError(uint8_t code) {
    if (const int32_t text = ZqMail::ErrorText(code); text != 0) Say(ZqStep3Data::Text(text));
    Log(Format("error {0}", code));
}

bool MailFeature::ListShown() const {
    return _windows && _windows->ListOpen();
}

// False leaves the message unconsumed for the zone chain. An empty body is refused before any
// parser sees it, while a body that a handler can't parse still counts as consumed.
bool MailFeature::OnMailPacket(ZqOp op, ByteView body) {
    if (body.empty()) return false;
    // Attachments arrive in a general reward message, outside the post's group. It is claimed only
    // when its reason is MailOrigin; other rewards, and bodies that can't be read, are left alone
    // and not counted as mail answers.
    if (op == Op::reward_add_item_zocl) {
        const auto reward = ZqMessages::TryRead<_reward_add_item_zocl>(body);
        if (!reward || reward->byReason != MailOrigin) return false;
        OnMailItemArrived(body);
        return true;
    }
    // Every message of the post's group is counted, also one that is not read.
    if (op.Type != Op::post_send.Type) return false;
    ++MailAnswers;
    switch (op.Key()) {
        case Op::post_result_zocl.Key(): OnSendResult(body); return true;
        case Op::post_delivery.Key(): OnDelivery(body); return true;
        case Op::post_content_result_zocl.Key(): OnContent(body); return true;
        case Op::post_error.Key():
            // A code of 0 is no error: it is consumed without a message or a log line.
            if (const auto error = ZqMessages::TryRead<post_error>(body); error && error->byErrCode != 0)
                MailError(error->byErrCode);
            return true;
        case Op::post_itemgold_reply.Key(): OnTakeResult(body); return true;
        case Op::post_delete_reply.Key(): OnDeleteResult(body); return true;
        case Op::post_return_zocl.Key(): OnReturned(body); return true;
        case Op::post_return_confirm_result.Key(): OnAcceptResult(body); return true;
        default: return false;
    }
}

// Settles the request remembered by SendMail. Bag and gold change only when the server reports 0;
// a refusal leaves both as they were.
void MailFeature::OnSendResult(ByteView body) {
    const std::optional<ZqMailFeed::SendResult> result = ZqMailFeed::ParseSendResult(body);
    if (!result) return;
    Log(Format("{0} send result {1}, gold {2}", Op::post_result_zocl, result->Err, result->Gold));
    LastMailError = result->Err;
    Step3Model& step3 = _context.Step3;
    if (result->Err == 0) {
        // The item is looked up again by serial because it may have left the bag since the
        // request; then only the gold is updated.
        if (const HeldItem item = _mailSentSerial != NoItem ? step3.Items.Find(_mailSentSerial) : nullptr) {
            const ItemDef* def = item->Def();
            // With 50 in the stack and 20 sent, 30 remain. With all 50 sent the strict comparison
            // fails and the item is deleted, so no empty stack is left behind.
            if (def && def->Stackable() && item->Dur > uint32_t(_mailSentAmount)) {
                step3.Inventory.OnItemAmount(item->Storage, item->Serial, item->Dur - uint32_t(_mailSentAmount));
            } else {
                step3.Inventory.OnItemDelete(item->Storage, item->Serial);
            }
        }
        step3.OnMoney(result->Gold, step3.Rizazi);
    }
    // Cleared after a refusal as well, so a later result can't take the same item out of the bag
    // again.
    _mailSentAmount = 0;
    _mailSentSerial = NoItem;
    if (!_windows) return;
    if (_windows->WriteOpen()) {
        _windows->OnSent(result->Err);
    } else {
        // With the write window closed there is nobody to tell, but the wait must still end; -1
        // lies before any clock time.
        _windows->SendBusyUntil = -1;
    }
}

void MailFeature::OnDelivery(ByteView body) {
    const std::optional<MailEntry> entry = ZqMailFeed::ParseDelivery(body);
    if (!entry) return;
    ++MailDelivered;
    // The notice depends on whether the list is on screen, so that is asked before anything opens
    // a window.
    const ZqMail::Notice notice = Mail.OnDelivery(&*entry, ListShown());
    if (static_cast<int>(Mail.Mails.size()) > ZqMail::WarnCount) Say(ZqStep3Data::Text(TextBoxFilling));
    if (notice == ZqMail::Notice::Unread) {
        Event(true, TextUnreadMail, [this] {
            if (EnsureMailWindows()) _windows->OpenList();
        });
    } else if (notice == ZqMail::Notice::NewMail) {
        Say(ZqStep3Data::Text(TextArrived));
        // The serial is copied because `entry` is gone by the time the player answers the event.
        const uint32_t serial = entry->Serial;
        Event(true, TextNewMail, [this, serial] { RequestMailContent(serial); });
    }
    Log(Format("{0} mail {1} #{2} from {3} '{4}' item {5} gold {6} state {7}", Op::post_delivery, entry->Serial,
               entry->Index, entry->Sender, entry->Title, entry->Item, entry->Gold, entry->State));
}

void MailFeature::OnContent(ByteView body) {
    const std::optional<MailContent> content = ZqMailFeed::ParseContent(body);
    if (!content) return;
    LastMailError = content->Err;
    if (content->Err != 0) return MailError(content->Err);
    // A mail that arrives while the player writes one stays unread.
    if ((_windows && _windows->WriteOpen()) || !EnsureMailWindows()) return;
    Mail.OnContent(std::make_shared<MailContent>(*content));
    // The mail is about to be shown, so events still offering mail are withdrawn.
    _context.App.Events.RemoveKind(EventKind::Mail);
    _windows->ShowRead();
}

void MailFeature::OnTakeResult(ByteView body) {
    const auto taken = ZqMessages::TryRead<post_itemgold_reply>(body);
    if (!taken) return;
    const uint8_t error = taken->byErrCode;
    LastMailError = error;
    // The wait ends before the error is looked at, so a refused take can be tried again at once.
    if (_windows) _windows->TakeBusyUntil = -1;
    if (error != 0) return MailError(error);
    // Uses the serial stored by TakeMail, since the answer has none.
    Mail.OnTaken(_takeSerial);
    if (_windows) _windows->OnTaken();
}

void MailFeature::OnDeleteResult(ByteView body) {
    const std::optional<ZqMailFeed::Answer> answer = ZqMailFeed::ParseDelete(body);
    if (!answer) return;
    LastMailError = answer->Err;
    if (answer->Err != 0) return MailError(answer->Err);
    // The window hears of the deletion only when the model answers true for this serial.
    if (Mail.OnDeleted(answer->Serial) && _windows) _windows->OnDeletedCurrent();
}

void MailFeature::OnReturned(ByteView body) {
    const std::optional<MailContent> mail = ZqMailFeed::ParseReturn(body);
    if (!mail) return;
    // The code here is the reason why the mail came back, not a failure to read it, so the work
    // goes on after it is reported.
    MailError(mail->Err);
    Mail.OnReturned(std::make_shared<MailContent>(*mail));
    Say(ZqStep3Data::Text(TextCameBack));
    // While a returned mail is on screen no new event is raised and the existing ones stay.
    // Otherwise the older mail events are removed first, so the new one stands alone.
    if (!Mail.ShowingReturn) {
        _context.App.Events.RemoveKind(EventKind::Mail);
        const uint32_t serial = mail->Serial;
        Event(false, TextReturnedMail, [this, serial] { ConfirmReturnedMail(serial); });
    }
    Log(Format("{0} returned mail {1} to {2} '{3}' reason {4}", Op::post_return_zocl, mail->Serial, mail->RecvName,
               mail->Title, mail->Err));
}

void MailFeature::OnAcceptResult(ByteView body) {
    const std::optional<ZqMailFeed::Answer> answer = ZqMailFeed::ParseReturnConfirm(body);
    if (!answer) return;
    LastMailError = answer->Err;
    if (_windows) _windows->TakeBusyUntil = -1;
    if (answer->Err != 0) {
        MailError(answer->Err);
        // A refused acceptance would otherwise keep the mail on screen for good.
        if (_windows) _windows->OnReturnRefused();
        return;
    }
    Mail.OnReturnConfirmed(answer->Serial);
    if (_windows) _windows->OnReturnConfirmed();
}

// Puts an attachment into the bag. When there is no room it stops early, and neither the model nor
// the mailbox is told of an arrival.
void MailFeature::OnMailItemArrived(ByteView body) {
    const ZqQuestFeed::Reward reward = ZqQuestFeed::RewardItem(body);
    Step3Model& step3 = _context.Step3;
    // A serial that is already known is not inserted a second time; only its upgrade value is
    // refreshed below.
    if (!step3.Items.Contains(reward.Serial)) {
        if (step3.Inventory.FreeBagSlot() < 0) return Say(ZqStep3Data::Text(TextNoRoom));
        step3.Inventory.Insert(StorageCode::Bag, reward.Table, reward.ItemIndex, reward.Serial, reward.Dur);
    }
    if (const HeldItem item = step3.Items.Find(reward.Serial)) {
        item->Upt = reward.Lv;
        // Both numbers are shown from 1, position first: slot 25 gives 25 % 20 + 1 = 6 and 25 / 20
        // + 1 = 2, the sixth place of the second bag.
        Say(Fill(FillStyle::Bare, ZqStep3Data::Text(TextItemPlaced), item->Slot % BagSlots + 1,
                 item->Slot / BagSlots + 1));
    }
    step3.Touch();
    Mail.OnItemArrived();
    Log(Format("{0} attachment {1}:{2} x{3} serial {4}", Op::reward_add_item_zocl, int(reward.Table), reward.ItemIndex,
               reward.Dur, reward.Serial));
}

}  // namespace zq
