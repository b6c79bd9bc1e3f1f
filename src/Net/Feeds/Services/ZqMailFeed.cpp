#include "Net/Feeds/Services/ZqMailFeed.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MailRecords.h"

namespace zq::ZqMailFeed {
namespace {

constexpr RecvRule Table[] = {
    Handles(Op::post_result_zocl),         Handles(Op::post_delivery),
    Handles(Op::post_content_result_zocl), Handles(Op::post_error),
    Handles(Op::post_itemgold_reply),      Handles(Op::post_delete_reply),
    Handles(Op::post_return_zocl),         Handles(Op::post_return_confirm_result),
};

std::string TextOf(ByteView field) {
    return ZqText::CStr(field);
}

/// The text and attachment that a mail's content and a returned mail share.
template <class Record>
MailContent ContentOf(const Record& record) {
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
    return ZqMessages::TryRead<_post_result_zocl>(body);
}

std::optional<Answer> ParseDelete(ByteView body) {
    const auto reply = ZqMessages::TryRead<post_delete_reply>(body);
    if (!reply) return std::nullopt;
    return Answer{.Err = reply->Err, .Serial = reply->Serial};
}

std::optional<Answer> ParseReturnConfirm(ByteView body) {
    const auto reply = ZqMessages::TryRead<post_return_confirm_result>(body);
    if (!reply) return std::nullopt;
    return Answer{.Err = reply->Err, .Serial = reply->Serial};
}

Bytes BuildSend(std::string_view receiver, std::string_view title, std::string_view content, uint16_t itemSerial,
                uint8_t amount, uint32_t gold) {
    RequestWriter request({58, 1});
    request.Text(receiver, NameField).Text(title, TitleField).Text(content, ContentField);
    request.Item({StorageCode::Bag, itemSerial}, itemSerial == NoItem ? 0 : amount);
    return request.U32(gold).Frame();
}

Bytes BuildList() {
    return RequestWriter({58, 3}).Frame();
}

Bytes BuildContent(uint32_t serial) {
    return RequestWriter({58, 5}).U32(serial).Frame();
}

Bytes BuildTake(uint32_t serial) {
    return RequestWriter({58, 9}).U32(serial).Frame();
}

Bytes BuildDelete(uint32_t serial) {
    return RequestWriter({58, 11}).U32(serial).Frame();
}

Bytes BuildReturnConfirm(uint32_t id) {
    return RequestWriter({58, 14}).U32(id).Frame();
}

}  // namespace zq::ZqMailFeed
