#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// One message that the client may send, named as its entry in the catalogue (`ZqMessages`) names it.
struct SendRule {
    enum class Lengths : uint8_t {
        Entry,  ///< The one length of its catalogue entry.
        List,   ///< A head and whole entries of its catalogue entry's list, as many as the list holds.
        Any,    ///< Any body from 1 byte to the largest that fits a frame.
    };

    ZqOp Op;
    Lengths Length = Lengths::Entry;
    /// The name that a refusal gives, where it is not the catalogue entry's; it may be empty.
    std::optional<std::string_view> Name;
};

/// The whitelist that every outgoing frame has to pass. A refusal leaves its reason in `why`.
namespace ZqSendRules {

bool Allowed(ZqOp op, ByteView body, std::string& why);

/// The check of opcode and length alone.
bool Allowed(ZqOp op, size_t bodyLength, std::string& why);

/// Where a chat request has its text's size byte, which the full check reads; -1 for a message without that check.
int ChatSizeOffset(ZqOp op);

/// The one body length of a fixed-size message.
std::optional<size_t> LengthsOf(ZqOp op);

/// All rules, ordered by opcode.
std::span<const SendRule> Table();

}  // namespace ZqSendRules
}  // namespace zq
