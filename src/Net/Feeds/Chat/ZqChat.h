#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Net/Feeds/Chat/ChatLine.h"
#include "Protocol/Records/ChatRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/ZqOp.h"
#include "Protocol/ZqWire.h"

/// The codec between UTF-8 and the protocol's one-byte texts (ASCII and most of code page 1251),
/// and the chat messages themselves.
namespace zq::ZqChat {

/// The most text bytes in one chat request.
constexpr size_t MaxText = ChatRequestMostText;
/// The line type that the client gives to its own notices.
constexpr uint8_t TypeNotify = 240;

/// A typed line, split up.
struct Input {
    ChatChannel Channel = ChatChannel::Circle;
    std::string Text;  ///< Empty when there is nothing to send.
    std::string To;

    bool operator==(const Input&) const = default;
};

/// At most `max` bytes, with no terminator. Control characters vanish, unknown ones become '?'.
Bytes Encode(std::string_view text, size_t max);
/// False when `Encode` would have to put a '?' for some character.
bool Encodable(std::string_view text);
/// The text up to the first zero byte. Control bytes vanish, unknown ones become '?'.
std::string Decode(ByteView bytes);

/// Nothing when the text, or the receiver of a whisper, encodes to nothing.
std::optional<Bytes> Build(ChatChannel channel, std::string_view text, std::string_view to = {});
std::optional<Bytes> BuildCheat(std::string_view text);
/// A chat request of `op` laid out by `request`, whose head the caller has filled: the text's size, the text and the
/// zero that closes it go behind the head. Nothing for an empty text.
template <class Request>
std::optional<Bytes> Said(ZqOp op, Request request, std::string_view text) {
    const Bytes encoded = Encode(text, MaxText);
    if (encoded.empty()) return std::nullopt;
    request.bySize = static_cast<uint8_t>(encoded.size());
    std::ranges::copy(encoded, request.wszChatData.begin());
    return ZqWire::Build(op, ByteView(EncodeCounted(request, &Request::wszChatData, encoded.size() + 1)));
}

/// Reads a received chat line or announcement.
std::optional<ChatLine> TryParse(ZqOp op, ByteView body);

/// "/name text" is a whisper; anything else stays on the `current` channel.
Input ParseInput(std::string_view input, ChatChannel current);

}  // namespace zq::ZqChat
