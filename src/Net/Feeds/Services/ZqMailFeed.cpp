/*
 * Translates the mailbox's messages between wire bytes and the plain types of the header, and
 * keeps no state of its own. Incoming bodies go through ZqMessages::TryRead, which yields nothing
 * for a body that does not fit its record; what it yields is copied field by field, with texts
 * decoded by TextOf. Outgoing requests take the opposite path: a record is filled and
 * ZqWire::Build turns it into bytes. A mail is tied to its later requests by its serial, which
 * ParseDelivery reports and the content, take and delete requests send back.
 */
#include "Net/Feeds/Services/ZqMailFeed.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MailRecords.h"
#include "Protocol/Records/MailRequests.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqMailFeed {
namespace {

// The mail error (58,8) has no rule: it comes in any length, and the mail handler reads its first byte itself.
constexpr RecvRule Table[] = {
    Handles(Op::post_result_zocl),           Handles(Op::post_delivery),     Handles(Op::post_content_result_zocl),
    Handles(Op::post_itemgold_reply),        Handles(Op::post_delete_reply), Handles(Op::post_return_zocl),
    Handles(Op::post_return_confirm_result),
};

std::string TextOf(ByteView field) {
    return ZqText::CStr(field);
}

/// Writes a text into its zero-padded field, cut so that it still ends with a zero.
template <size_t Width>
void Put(TextField<Width>& field, std::string_view text) {
    // Only the encoded bytes are overwritten, so the zeros behind them must already be in the
    // field; BuildSend meets this by filling a newly initialised request. In the 17-byte name
    // field at most 16 bytes of text remain.
    std::ranges::copy(ZqText::Cp1251(text, Width), field.begin());
}

/// The text and attachment that a mail's content and a returned mail share.
template <class Record>
MailContent ContentOf(const Record& record) {
    // Works for both records because they name these fields alike. RecvName and Title stay empty
    // here, and ParseReturn adds them afterwards. The cast to ServerItemTable does not check the
    // byte, so an unlisted value passes through unchanged.
    return {.Serial = record.Serial,
            .Err = record.Err,
            .Content = TextOf(ByteView(record.Content)),
            .Table = static_cast<ServerItemTable>(record.Table),
            .ItemIndex = record.ItemIndex,
            .Dur = record.Dur,
            .Lv = record.Lv,
            .Gold = record.Gold};
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

std::optional<MailEntry> ParseDelivery(ByteView body) {
    const auto line = ZqMessages::TryRead<post_delivery>(body);
    if (!line) return std::nullopt;
    // A delivery only says whether an item or gold is attached; the item itself and the amount
    // come with the content. State is kept raw since Unread() tests its lowest bit: 0 and 2 count
    // as unread, 1 and 3 as read.
    return MailEntry{.Index = line->Index,
                     .Serial = line->Serial,
                     .Sender = TextOf(ByteView(line->Sender)),
                     .Title = TextOf(ByteView(line->Title)),
                     .Item = line->Item != 0,
                     .Gold = line->Gold != 0,
                     .State = line->State};
}

std::optional<MailContent> ParseContent(ByteView body) {
    const auto content = ZqMessages::TryRead<_post_content_result_zocl>(body);
    if (!content) return std::nullopt;
    return ContentOf(*content);
}

std::optional<MailContent> ParseReturn(ByteView body) {
    const auto returned = ZqMessages::TryRead<_post_return_zocl>(body);
    if (!returned) return std::nullopt;
    MailContent mail = ContentOf(*returned);
    mail.RecvName = TextOf(ByteView(returned->RecvName));
    mail.Title = TextOf(ByteView(returned->Title));
    return mail;
}

std::optional<SendResult> ParseSendResult(ByteView body) {
    // SendResult is an alias of the record, so there is nothing to convert.
    return ZqMessages::TryRead<_post_result_zocl>(body);
}

std::optional<Answer> ParseDelete(ByteView body) {
    const auto reply = ZqMessages::TryRead<post_delete_reply>(body);
    if (!reply) return std::nullopt;
    // Having an answer does not mean that the request succeeded: Err is handed on for the caller
    // to judge.
    return Answer{.Err = reply->Err, .Serial = reply->Serial};
}

std::optional<Answer> ParseReturnConfirm(ByteView body) {
    const auto reply = ZqMessages::TryRead<post_return_confirm_result>(body);
    if (!reply) return std::nullopt;
    return Answer{.Err = reply->Err, .Serial = reply->Serial};
}

Bytes BuildSend(std::string_view receiver, std::string_view title, std::string_view content, uint16_t itemSerial,
                uint8_t amount, uint32_t gold) {
    // Put takes its width from the field itself, so without this check the header's sizes could
    // drift from the record unnoticed.
    static_assert(sizeof(post_send::wszRecvName) == NameField && sizeof(post_send::wszTitle) == TitleField &&
                  sizeof(post_send::wszContent) == ContentField);
    // Without an attachment the amount goes out as 0 whatever the caller passed, while the gold is
    // sent in either case, so a mail can carry gold alone.
    post_send request{.byStorageCode = static_cast<uint8_t>(StorageCode::Bag),
                      .wItemSerial = itemSerial,
                      .byAmount = itemSerial == NoItem ? uint8_t{0} : amount,
                      .dwGold = gold};
    Put(request.wszRecvName, receiver);
    Put(request.wszTitle, title);
    Put(request.wszContent, content);
    return ZqWire::Build(request);
}

Bytes BuildList() {
    // The list request has no fields, so the opcode alone is enough to build it.
    return ZqWire::Build(Op::post_list);
}

Bytes BuildContent(uint32_t serial) {
    return ZqWire::Build(_post_content_request_clzo{.dwPostSerial = serial});
}

Bytes BuildTake(uint32_t serial) {
    return ZqWire::Build(_post_itemgold_request_clzo{.dwPostSerial = serial});
}

Bytes BuildDelete(uint32_t serial) {
    return ZqWire::Build(_post_delete_request_clzo{.dwPostSerial = serial});
}

Bytes BuildReturnConfirm(uint32_t id) {
    return ZqWire::Build(post_return_confirm{.dwPostSerial = id});
}

}  // namespace zq::ZqMailFeed
