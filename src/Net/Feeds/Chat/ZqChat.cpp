#include "Net/Feeds/Chat/ZqChat.h"

#include "Base/Numbers.h"
#include "Base/Text.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"

namespace zq::ZqChat {
namespace {

constexpr uint8_t ChatType = 2;
constexpr ZqOp CheatRequest{ChatType, 7};
constexpr ZqOp ChatReceipt{ChatType, 10};
constexpr ZqOp AnnouncementReceipt{ChatType, 11};

// Each head ends with the text's size byte.
constexpr size_t ChatHead = 25;
constexpr size_t AnnouncementHead = 24;

bool HoldsText(ByteView body, size_t headSize) {
    return body.size() > headSize && HoldsList(body, headSize, 1);
}

ChatLine ReadChat(BodyReader in) {
    return {.Type = in.U8(),
            .SenderSerial = in.U32(),
            .Sender = in.Name(),
            .Race = in.U8(),
            .Filtered = in.Bool(),
            .Text = in.Text(in.U8())};
}

ChatLine ReadAnnouncement(BodyReader in) {
    ChatLine line{.Announce = true};
    line.Type = in.U8();
    line.Race = in.U8();
    line.SenderSerial = in.U32();
    line.Sender = in.Name();
    line.Text = in.Text(in.U8());
    return line;
}

}  // namespace

std::optional<Bytes> Sized(ZqOp op, ByteView head, std::string_view text) {
    const Bytes encoded = Encode(text, MaxText);
    if (encoded.empty()) return std::nullopt;
    return RequestWriter(op).Append(head).Count(encoded.size()).Append(encoded).Zeros(1).Frame();
}

std::optional<Bytes> Build(ChatChannel channel, std::string_view text, std::string_view to) {
    const ZqOp op{ChatType, ToUnderlying(channel)};
    if (channel != ChatChannel::Whisper) return Sized(op, {}, text);

    Bytes receiver = ZqText::Cp1251(to, ZqText::NameField);
    if (receiver.empty()) return std::nullopt;
    receiver.resize(ZqText::NameField);
    return Sized(op, receiver, text);
}

std::optional<Bytes> BuildCheat(std::string_view text) {
    return Sized(CheatRequest, {}, text);
}

std::optional<ChatLine> TryParse(ZqOp op, ByteView body) {
    if (op == ChatReceipt && HoldsText(body, ChatHead)) return ReadChat(BodyReader(body));
    if (op == AnnouncementReceipt && HoldsText(body, AnnouncementHead)) return ReadAnnouncement(BodyReader(body));
    return std::nullopt;
}

Input ParseInput(std::string_view input, ChatChannel current) {
    const std::string_view line = Trim(input);
    const bool isWhisper = line.size() > 1 && line[0] == '/' && line[1] != ' ';
    if (!isWhisper) return {.Channel = current, .Text = std::string(line)};

    const size_t nameEnd = std::min(line.find(' '), line.size());
    return {.Channel = ChatChannel::Whisper,
            .Text = std::string(Trim(line.substr(nameEnd))),
            .To = std::string(line.substr(1, nameEnd - 1))};
}

}  // namespace zq::ZqChat
