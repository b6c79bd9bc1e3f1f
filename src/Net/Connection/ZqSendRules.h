#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// One message that the client may send. Without `Length` or `List`, any body but an empty one is allowed.
struct SendRule {
    /// A head and a bounded number of equal entries.
    struct EntryList {
        size_t Head = 0;
        size_t Size = 0;
        size_t Least = 0;
        size_t Most = 0;
    };

    ZqOp Op;
    std::string_view Name;
    std::optional<size_t> Length;
    std::optional<EntryList> List;
    /// Where a chat body has its size byte, which the text and a zero follow.
    std::optional<size_t> TextSizeOffset;
};

/// The whitelist that every outgoing frame has to pass. A refusal leaves its reason in `why`.
namespace ZqSendRules {

bool Allowed(ZqOp op, ByteView body, std::string& why);

/// The check of opcode and length alone.
bool Allowed(ZqOp op, size_t bodyLength, std::string& why);

/// Where a chat request has its size byte; -1 for any other message.
int ChatSizeOffset(ZqOp op);

/// The one body length of a fixed-size message.
std::optional<size_t> LengthsOf(ZqOp op);

/// All rules, ordered by opcode.
std::span<const SendRule> Table();

}  // namespace ZqSendRules
}  // namespace zq
