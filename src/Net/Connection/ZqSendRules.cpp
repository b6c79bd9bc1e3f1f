#include "Net/Connection/ZqSendRules.h"

#include <algorithm>

#include "Protocol/ZqWire.h"

namespace zq::ZqSendRules {
namespace {

const SendRule* Find(ZqOp op) {
    const auto table = Table();
    const auto rule = std::ranges::lower_bound(table, op, {}, &SendRule::Op);
    return rule != table.end() && rule->Op == op ? &*rule : nullptr;
}

bool Fits(const SendRule::EntryList& list, size_t length) {
    return length >= list.Head + list.Size * list.Least && length <= list.Head + list.Size * list.Most &&
           (length - list.Head) % list.Size == 0;
}

std::string Describe(const SendRule::EntryList& list) {
    return list.Least == 0 ? fmt::format("{} + {} n (n <= {})", list.Head, list.Size, list.Most)
                           : fmt::format("{} + {} n (n {}..{})", list.Head, list.Size, list.Least, list.Most);
}

/// Empty when the length is allowed.
std::string LengthProblem(const SendRule& rule, size_t length) {
    const auto expecting = [&](const auto& lengths) {
        return fmt::format("{} {}: {} B, the protocol takes {}", rule.Op, rule.Name, length, lengths);
    };
    if (rule.Length) return length == *rule.Length ? "" : expecting(*rule.Length);
    if (rule.List) return Fits(*rule.List, length) ? "" : expecting(Describe(*rule.List));
    if (length >= 1 && length <= ZqWire::MaxBodySize) return "";
    return fmt::format("{} {}: {} B out of range", rule.Op, rule.Name, length);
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
    return rule ? rule->Length : std::nullopt;
}

}  // namespace zq::ZqSendRules
