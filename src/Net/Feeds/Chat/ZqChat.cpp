/*
 * Turns a typed line into a channel, a name and a text, builds the matching chat request, and
 * reads received lines into a ChatLine. The result of ParseInput holds what Build takes. An empty
 * optional means that the request cannot be built, or that the message is no readable line of
 * chat.
 */
#include "Net/Feeds/Chat/ZqChat.h"

#include <algorithm>
#include <utility>

#include "Base/Text.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ChatRecords.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqChat {
namespace {

/// The request that says a line on each channel.
constexpr std::pair<ChatChannel, ZqOp> ChannelRequests[] = {
    {ChatChannel::Circle, Op::chat_circle_request_clzo}, {ChatChannel::Whisper, Op::chat_far_request_clzo},
    {ChatChannel::Party, Op::chat_party_request_clzo},   {ChatChannel::Race, Op::chat_race_request_clzo},
    {ChatChannel::Map, Op::chat_map_request_clzo},       {ChatChannel::All, Op::chat_all_request_clzo},
    {ChatChannel::Trade, Op::chat_trade_request_clzo},   {ChatChannel::Guild, Op::chat_guild_request_clzo},
};

template <class Line>
std::string TextOf(const Line& line) {
    // The size must not exceed the Text field, or first would run past it; ReadLine therefore
    // calls this after TryRead has accepted the body.
    return ZqText::CStr(ByteView(line.Text).first(line.bySize));
}

/// A chat line and an announcement carry the same fields, but only a chat line says whether it was filtered. Their
/// entries hold a line to the length that its text's size gives.
template <class Line>
std::optional<ChatLine> ReadLine(ByteView body, bool announce) {
    const std::optional<Line> line = ZqMessages::TryRead<Line>(body);
    if (!line) return std::nullopt;
    ChatLine read{.Type = line->Type,
                  .SenderSerial = line->SenderSerial,
                  .Sender = ZqText::CStr(ByteView(line->Sender)),
                  .Race = line->Race,
                  .Text = TextOf(*line),
                  .Announce = announce};
    // Decided at compile time: the announcement record has no such field, and its lines keep
    // false.
    if constexpr (requires { line->Filtered; }) read.Filtered = line->Filtered != 0;
    return read;
}

}  // namespace

std::optional<Bytes> Build(ChatChannel channel, std::string_view text, std::string_view to) {
    const auto* request = std::ranges::find(ChannelRequests, channel, &std::pair<ChatChannel, ZqOp>::first);
    // None has no row in the table and ends here, as would a channel added to the enum without
    // one.
    if (request == std::end(ChannelRequests)) return std::nullopt;
    if (channel != ChatChannel::Whisper) return Said(request->second, _chat_text_request{}, text);

    // The name is checked in its encoded form, as that is what gets sent. For the other channels
    // the name is ignored.
    if (ZqText::Cp1251(to, ZqText::NameField).empty()) return std::nullopt;
    return Said(request->second, _chat_far_request_clzo{.wszName = ZqText::Field<ZqText::NameField>(to)}, text);
}

std::optional<Bytes> BuildCheat(std::string_view text) {
    return Said(Op::chat_cheat_request_clzo, _chat_text_request{}, text);
}

std::optional<ChatLine> TryParse(ZqOp op, ByteView body) {
    if (op == Op::chat_message_receipt_udp) return ReadLine<_chat_message_receipt_udp>(body, /*announce=*/false);
    if (op == Op::announ_message_receipt_udp) return ReadLine<_announ_message_receipt_udp>(body, /*announce=*/true);
    return std::nullopt;
}

Input ParseInput(std::string_view input, ChatChannel current) {
    const std::string_view line = Trim(input);
    // A lone slash, or one followed by a space, is ordinary text for the current channel.
    const bool isWhisper = line.size() > 1 && line[0] == '/' && line[1] != ' ';
    if (!isWhisper) return {.Channel = current, .Text = std::string(line)};

    // Taking the minimum turns a missing space into the line's end. "/Ann hello" gives 4, so To is
    // "Ann" and Text is "hello"; "/Ann" alone leaves Text empty.
    const size_t nameEnd = std::min(line.find(' '), line.size());
    return {.Channel = ChatChannel::Whisper,
            .Text = std::string(Trim(line.substr(nameEnd))),
            .To = std::string(line.substr(1, nameEnd - 1))};
}

}  // namespace zq::ZqChat
