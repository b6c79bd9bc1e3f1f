/*
 * Keeps the mailbox and the returned mails in step with the server's records and answers the
 * questions the mail windows ask. Deliveries, contents and answers change Mails, Returns and
 * Current, then Changed tells the windows to redraw. Current can hold a mail or a returned mail,
 * and ShowingReturn says which, so the handlers test it before they match a serial. The static
 * functions hold no state: they turn amounts, codes and items into checks, text ids and frames.
 */
#include "Game/Mail/ZqMail.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ItemDef.h"

namespace zq {

void ZqMail::Clear() {
    Mails.clear();
    Returns.clear();
    Current.reset();
    ShowingReturn = UnreadNoticed = Requested = false;
    Changed.Emit();
}

// The pointer is into Mails, so a delivery, a sort or a deletion can leave it dangling; look the
// serial up again after one.
const MailEntry* ZqMail::Find(uint32_t serial) const {
    const auto found = std::ranges::find(Mails, serial, &MailEntry::Serial);
    return found == Mails.end() ? nullptr : &*found;
}

ZqMail::ContentPtr ZqMail::FindReturn(uint32_t id) const {
    const auto found = std::ranges::find_if(Returns, [id](const ContentPtr& c) { return c->Serial == id; });
    return found == Returns.end() ? nullptr : *found;
}

int ZqMail::Pages() const {
    // Rounds up, and an empty mailbox still has one page: 0 mails give 1, 10 give 1, 11 give 2.
    return std::max(1, (static_cast<int>(Mails.size()) + PageRows - 1) / PageRows);
}

// A row with the same serial is replaced, not doubled. State 0 announces new mail on each
// delivery; state 2 is announced once until Clear, and not while the list is open. An open
// returned mail silences both.
ZqMail::Notice ZqMail::OnDelivery(const MailEntry* e, bool listOpen) {
    if (e == nullptr) return Notice::None;
    std::erase_if(Mails, [&](const MailEntry& m) { return m.Serial == e->Serial; });
    Mails.push_back(*e);
    Sort();
    Changed.Emit();
    if (ShowingReturn) return Notice::None;
    if (e->State == 0) return Notice::NewMail;
    if (e->State == 2 && !UnreadNoticed && !listOpen) {
        UnreadNoticed = true;
        return Notice::Unread;
    }
    return Notice::None;
}

// Orders the rows by falling Index: 3, 5, 4 becomes 5, 4, 3.
void ZqMail::Sort() {
    // An insertion sort keeps rows of equal index in their order; a mailbox holds few rows.
    for (size_t at = 1; at < Mails.size(); ++at) {
        for (size_t back = at; back > 0 && Mails[back - 1].Index < Mails[back].Index; --back) {
            std::swap(Mails[back - 1], Mails[back]);
        }
    }
}

// Current and the returned pointer share one object, so a later OnTaken or OnItemArrived changes
// what the caller holds too.
ZqMail::ContentPtr ZqMail::OnContent(ContentPtr c) {
    if (!c) return nullptr;
    for (MailEntry& m : Mails) {
        if (m.Serial == c->Serial) m.State = 1;
    }
    Current = c;
    ShowingReturn = false;
    Changed.Emit();
    return c;
}

void ZqMail::OnTaken() {
    if (Current) OnTaken(Current->Serial);
}

void ZqMail::OnTaken(uint32_t serial) {
    for (MailEntry& m : Mails) {
        if (m.Serial == serial) m.Item = m.Gold = false;
    }
    // Without the ShowingReturn test, a returned mail with the same serial would lose its gold
    // here.
    if (Current && !ShowingReturn && Current->Serial == serial) Current->Gold = 0;
    Changed.Emit();
}

void ZqMail::OnItemArrived() {
    if (!Current || ShowingReturn) return;
    Current->ItemIndex = MailContent::NoItem;
    Current->Table = ServerItemTable::None;
    Changed.Emit();
}

// Emits only when a row went or the open mail closed, so an unknown serial causes no redraw.
bool ZqMail::OnDeleted(uint32_t serial) {
    const size_t removed = std::erase_if(Mails, [&](const MailEntry& m) { return m.Serial == serial; });
    bool closes = false;
    if (Current && !ShowingReturn && Current->Serial == serial) {
        Current.reset();
        closes = true;
    }
    if (removed > 0 || closes) Changed.Emit();
    return closes;
}

void ZqMail::OnReturned(ContentPtr c) {
    if (!c) return;
    std::erase_if(Returns, [&](const ContentPtr& r) { return r->Serial == c->Serial; });
    Returns.push_back(std::move(c));
    Changed.Emit();
}

void ZqMail::OnReturnConfirmed(uint32_t id) {
    // Stays null while an ordinary mail is open, so a mail whose serial equals the id is not
    // closed.
    const ContentPtr shown = ShowingReturn ? Current : nullptr;
    std::erase_if(Returns, [&](const ContentPtr& r) { return r->Serial == id; });
    if (shown && shown->Serial == id) {
        Current.reset();
        ShowingReturn = false;
    }
    Changed.Emit();
}

void ZqMail::ShowReturn(ContentPtr c) {
    // Set before the move, which leaves c null. A null c closes the view.
    ShowingReturn = c != nullptr;
    Current = std::move(c);
    Changed.Emit();
}

// An item outranks gold: a mail with both gets 7, as null does.
int ZqMail::KindFrame(const MailEntry* e) {
    if (e == nullptr || e->Item) return 7;
    return e->Gold ? 6 : 5;
}

// Codes 1 to 14 map to 2934 to 2947, 15 to 3296, and higher codes to 2948.
int32_t ZqMail::ErrorText(uint8_t code) {
    if (code == 0) return 0;
    if (code <= 14) return 2933 + code;
    return code == 15 ? 3296 : 2948;
}

// The first failing check names the result, so the fee comes before the attached gold. With 100
// gold, attaching 95 passes and 96 gives NotEnoughGold. A missing content counts as length 0, and
// lengths are taken untrimmed.
ZqMail::SendCheck ZqMail::CheckSend(std::optional<std::string_view> receiver, std::optional<std::string_view> title,
                                    std::optional<std::string_view> content, int64_t attachGold, int64_t gold) {
    if (!receiver || Trim(*receiver).empty() || !title || Trim(*title).empty()) return SendCheck::Empty;
    if (gold < PostFee) return SendCheck::FeeMissing;
    if (attachGold < 0 || gold < attachGold + PostFee) return SendCheck::NotEnoughGold;
    const auto length = [](std::optional<std::string_view> text) { return text ? Utf16Length(*text) : 0; };
    if (length(receiver) > NameMax || length(title) > TitleMax || length(content) > ContentMax) {
        return SendCheck::TooLong;
    }
    return SendCheck::Ok;
}

int32_t ZqMail::SendCheckText(SendCheck c) {
    switch (c) {
        case SendCheck::Empty: return 3039;
        case SendCheck::FeeMissing: return 3040;
        case SendCheck::NotEnoughGold: return 3041;
        case SendCheck::TooLong: return 2772;
        default: return 0;
    }
}

uint32_t ZqMail::GoldOf(std::string_view field) {
    const std::string_view text = Trim(field);
    uint32_t gold = 0;
    // Stops at the first non-digit or after seven digits: "12a4" gives 12 and "12345678" gives
    // 1234567. The largest result, 9999999, fits the type.
    for (int digit = 0; digit < GoldDigits && digit < static_cast<int>(text.size()) && IsAsciiDigit(text[digit]);
         ++digit) {
        gold = gold * 10 + static_cast<uint32_t>(text[digit] - '0');
    }
    return gold;
}

int32_t ZqMail::AttachCheck(const InvItem* item, bool linked, bool listed) {
    if (item == nullptr || item->Storage != StorageCode::Bag) return -1;
    if (linked) return 453;
    if (listed) return 2766;
    const auto table = static_cast<uint8_t>(item->Table);
    if (table == TblUnitKey) return 2768;
    const ItemDef* def = item->Def();
    // An item without a definition passes this test and goes on to the table checks.
    if (def != nullptr && !def->Tradable) return 2767;
    if (table == TblTicket) return 2769;
    if (table == TblMap) return 2770;
    return 0;
}

uint32_t ZqMail::MaxAttach(const InvItem* item, int maxPerOp) {
    if (item == nullptr) return 0;
    // The limit is held to 1 to 255 before the stack caps it: 300 pieces with a limit of 99 give
    // 99, with a limit of 0 give 1.
    return std::min<uint32_t>(item->Amount(), static_cast<uint32_t>(std::clamp(maxPerOp, 1, 255)));
}

bool ZqMail::ReturnOverCap(const MailContent& c, int64_t gold) {
    // Summed in 64 bits so that it cannot wrap. Reaching the cap exactly is allowed: 4999000 + 995
    // + 5 is not over.
    return gold + int64_t{c.Gold} + PostFee > GoldCap;
}

}  // namespace zq
