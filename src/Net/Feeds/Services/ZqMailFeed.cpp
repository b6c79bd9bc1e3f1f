#include "Net/Feeds/Services/ZqMailFeed.h"

#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqMailFeed {
namespace {

constexpr size_t DeliverySize = 46;
constexpr size_t ContentSize = 221;
constexpr size_t ReturnSize = 259;
constexpr size_t AnswerSize = 5;

constexpr RecvRule Table[] = {
    Handles(Op::post_result_zocl),         Handles(Op::post_delivery),
    Handles(Op::post_content_result_zocl), Handles(Op::post_error),
    Handles(Op::post_itemgold_reply),      Handles(Op::post_delete_reply),
    Handles(Op::post_return_zocl),         Handles(Op::post_return_confirm_result),
};

void ReadTextAndAttachment(BodyReader& in, MailContent& mail) {
    mail.Content = in.Text(ContentField);
    mail.Table = in.Table();
    mail.ItemIndex = in.U16();
    mail.Dur = in.U32();
    mail.Lv = in.U32();
    mail.Gold = in.U32();
}

MailContent ReadContentHead(BodyReader& in) {
    const uint8_t error = in.U8();
    return {.Serial = in.U32(), .Err = error};
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

std::optional<MailEntry> ParseDelivery(ByteView body) {
    if (body.size() != DeliverySize) return std::nullopt;
    BodyReader in(body);
    return MailEntry{.Index = in.U8(),
                     .Serial = in.U32(),
                     .Sender = in.Text(NameField),
                     .Title = in.Text(TitleField),
                     .Item = in.Bool(),
                     .Gold = in.Bool(),
                     .State = in.U8()};
}

std::optional<MailContent> ParseContent(ByteView body) {
    if (body.size() != ContentSize) return std::nullopt;
    BodyReader in(body);
    MailContent mail = ReadContentHead(in);
    ReadTextAndAttachment(in, mail);
    return mail;
}

std::optional<MailContent> ParseReturn(ByteView body) {
    if (body.size() != ReturnSize) return std::nullopt;
    BodyReader in(body);
    MailContent mail = ReadContentHead(in);
    mail.RecvName = in.Text(NameField);
    mail.Title = in.Text(TitleField);
    ReadTextAndAttachment(in, mail);
    return mail;
}

std::optional<SendResult> ParseSendResult(ByteView body) {
    if (body.size() != AnswerSize) return std::nullopt;
    ByteReader in(body);
    return SendResult{.Err = in.U8(), .Gold = in.U32()};
}

std::optional<Answer> ParseDelete(ByteView body) {
    if (body.size() != AnswerSize) return std::nullopt;
    ByteReader in(body);
    const uint32_t serial = in.U32();
    return Answer{.Err = in.U8(), .Serial = serial};
}

std::optional<Answer> ParseReturnConfirm(ByteView body) {
    if (body.size() != AnswerSize) return std::nullopt;
    ByteReader in(body);
    return Answer{.Err = in.U8(), .Serial = in.U32()};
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
