#pragma once

#include "Protocol/Records/NamedList.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// The text of a chat request behind the request's head: its size, then the text, which a zero closes.
constexpr size_t ChatRequestMostText = 254;
using ChatRequestText = LengthLedText<ChatRequestMostText>;

/// The room for a chat request's text and the zero that closes it; the body ends behind the zero.
using ChatRequestData = std::array<uint8_t, ChatRequestMostText + 1>;

/// A line said where nobody is named: the size of the text, then the text. The channels share this layout, and so do
/// the cheat, the GM's whisper and notice, and the race leader's shout.
struct _chat_text_request {
    uint8_t bySize = 0;
    ChatRequestData wszChatData{};

    static constexpr auto Fields(auto& r) { return std::tie(r.bySize, r.wszChatData); }
};
static_assert(WireSize<_chat_text_request> == 256);

/// A whisper: the receiver's name, then the text as on a channel.
struct _chat_far_request_clzo {
    static constexpr ZqOp Op{2, 3};
    TextField<17> wszName{};
    uint8_t bySize = 0;
    ChatRequestData wszChatData{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wszName, r.bySize, r.wszChatData); }
};
static_assert(WireSize<_chat_far_request_clzo> == 273);

/// An operator's notice to the race that `byRaceCode` names, or to all of them with 255.
struct _chat_operator_request_clzo {
    static constexpr ZqOp Op{2, 1};
    uint8_t byRaceCode = 0;
    uint8_t bySize = 0;
    ChatRequestData wszChatData{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRaceCode, r.bySize, r.wszChatData); }
};
static_assert(WireSize<_chat_operator_request_clzo> == 257);

// A group whisper names its people and carries its text with their own lengths. Its head gives the length of all
// that follows it.

/// A group whisper asked for: the head, then the names whispered to, then the text with its terminating zero.
struct _chat_multi_far_request_clzo {
    static constexpr ZqOp Op{2, 101};
    uint16_t wDataSize = 0;
    uint8_t byCount = 0;  ///< The names that follow.

    static constexpr auto Fields(auto& r) { return std::tie(r.wDataSize, r.byCount); }
};
static_assert(WireSize<_chat_multi_far_request_clzo> == 3);

/// A group whisper heard: the head, then the sender's name, the count and the names whispered to, then the text.
struct _chat_multi_far_trans_zocl {
    static constexpr ZqOp Op{2, 102};
    uint16_t wDataSize = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wDataSize); }
};
static_assert(WireSize<_chat_multi_far_trans_zocl> == 2);

/// The names of a group whisper, and its text.
using GroupWhisperNames = NamedList<NoFields, 255>;
using GroupWhisperText = LengthLedText<255>;

}  // namespace zq
