#pragma once

#include <optional>
#include <span>
#include <string>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

struct SizeRule;

/// One message that the client may send. Its name and the lengths of its body, and for a chat request where its
/// text's size stands, are those of its entry in the catalogue (`ZqMessages`).
struct SendRule {
    ZqOp Op;
};

/// The whitelist that every outgoing frame has to pass. A refusal leaves its reason in `why`.
namespace ZqSendRules {

bool Allowed(ZqOp op, ByteView body, std::string& why);

/// The check of opcode and length alone.
bool Allowed(ZqOp op, size_t bodyLength, std::string& why);

/// Empty when a text's size, read in the width that its entry gives, the text and the zero that closes it agree;
/// otherwise the reason.
std::string TextProblem(ZqOp op, const SizeRule& text, ByteView body);

/// Where a chat request has its size byte; -1 for any other message.
int ChatSizeOffset(ZqOp op);

/// The one body length of a fixed-size message.
std::optional<size_t> LengthsOf(ZqOp op);

/// All rules, ordered by opcode.
std::span<const SendRule> Table();

}  // namespace ZqSendRules
}  // namespace zq
