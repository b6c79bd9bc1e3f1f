#pragma once

#include "Protocol/Records/NamedList.h"
#include "Protocol/Records/Record.h"

namespace zq {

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

/// The text of a chat request behind the request's head: its size, then the text, which a zero closes.
constexpr size_t ChatRequestMostText = 254;
using ChatRequestText = LengthLedText<ChatRequestMostText>;

/// The names of a group whisper, and its text.
using GroupWhisperNames = NamedList<NoFields, 255>;
using GroupWhisperText = LengthLedText<255>;

}  // namespace zq
