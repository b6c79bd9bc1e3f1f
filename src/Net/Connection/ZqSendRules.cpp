#include "Net/Connection/ZqSendRules.h"

#include <algorithm>

#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqSendRules {
namespace {

const SendRule* Find(ZqOp op) {
    const auto table = Table();
    const auto rule = std::ranges::lower_bound(table, op, {}, &SendRule::Op);
    return rule != table.end() && rule->Op == op ? &*rule : nullptr;
}

std::string Describe(const SizeRule& lengths) {
    if (lengths.Of == SizeRule::Kind::Exact) return fmt::format("{}", lengths.Min);
    if (lengths.Of != SizeRule::Kind::Counted) return fmt::format("{}..{}", lengths.Min, lengths.Max);
    return lengths.Least == 0
               ? fmt::format("{} + {} n (n <= {})", lengths.Min, lengths.Entry, lengths.Limit)
               : fmt::format("{} + {} n (n {}..{})", lengths.Min, lengths.Entry, lengths.Least, lengths.Limit);
}

std::string_view NameOf(const ZqMessage* message) {
    return message ? message->Name : std::string_view{};
}

/// Empty when the length is allowed.
std::string LengthProblem(const SendRule& rule, size_t length) {
    const ZqMessage* message = ZqMessages::Find(rule.Op, true);
    if (rule.Of == SendRule::Form::Sized) {
        if (message == nullptr) return fmt::format("{}: {} B, no lengths in the catalogue", rule.Op, length);
        if (message->Size.FitsLength(length)) return "";
        return fmt::format("{} {}: {} B, the protocol takes {}", rule.Op, message->Name, length,
                           Describe(message->Size));
    }
    if (length >= 1 && length <= ZqWire::MaxBodySize) return "";
    return fmt::format("{} {}: {} B out of range", rule.Op, NameOf(message), length);
}

/// Empty when the size byte, the text and its terminator agree.
std::string TextProblem(ZqOp op, ByteView body, size_t sizeOffset) {
    if (sizeOffset >= body.size()) return fmt::format("{}: {} B, no size byte", op, body.size());
    const size_t textSize = body[sizeOffset];
    const size_t expected = sizeOffset + 1 + textSize + 1;
    if (body.size() != expected) {
        return fmt::format("{}: {} B, the record's size gives {} for bySize {}", op, body.size(), expected, textSize);
    }
    if (body.back() != 0) return fmt::format("{}: text not NUL-terminated", op);
    const ByteView text = body.subspan(sizeOffset + 1, textSize);
    if (std::ranges::find(text, 0) != text.end())
        return fmt::format("{}: NUL inside the text (bySize {})", op, textSize);
    return "";
}

}  // namespace

bool Allowed(ZqOp op, size_t bodyLength, std::string& why) {
    const SendRule* rule = Find(op);
    why = rule ? LengthProblem(*rule, bodyLength) : fmt::format("{} is never sent by this client", op);
    return why.empty();
}

bool Allowed(ZqOp op, ByteView body, std::string& why) {
    if (!Allowed(op, body.size(), why)) return false;
    if (const int sizeOffset = ChatSizeOffset(op); sizeOffset >= 0) why = TextProblem(op, body, sizeOffset);
    return why.empty();
}

int ChatSizeOffset(ZqOp op) {
    const SendRule* rule = Find(op);
    return rule && rule->TextSizeOffset ? static_cast<int>(*rule->TextSizeOffset) : -1;
}

std::optional<size_t> LengthsOf(ZqOp op) {
    const SendRule* rule = Find(op);
    if (rule == nullptr || rule->Of != SendRule::Form::Sized) return std::nullopt;
    const ZqMessage* message = ZqMessages::Find(op, true);
    if (message == nullptr || message->Size.Of != SizeRule::Kind::Exact) return std::nullopt;
    return message->Size.Min;
}

}  // namespace zq::ZqSendRules
