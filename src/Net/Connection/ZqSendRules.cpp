/*
 * Decides whether an outgoing message may leave. The opcode is looked up in the ordered rule
 * table, and its length is then judged by the rule or by the catalogue entry. When the body is at
 * hand, a chat request must also have a size byte that agrees with its text. Both checks report
 * through `why`, which ends up empty exactly when the message is allowed.
 */
#include "Net/Connection/ZqSendRules.h"

#include <algorithm>

#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqSendRules {
namespace {

const SendRule* Find(ZqOp op) {
    const auto table = Table();
    // A binary search, so the table has to stay ordered by opcode: a misplaced row could be missed
    // and its message refused. The pointer answered leads into the table's own storage, not into
    // the local span.
    const auto rule = std::ranges::lower_bound(table, op, {}, &SendRule::Op);
    return rule != table.end() && rule->Op == op ? &*rule : nullptr;
}

std::string Describe(const SizeRule& lengths) {
    if (lengths.Of == SizeRule::Kind::Exact) return fmt::format("{}", lengths.Min);
    if (lengths.Of != SizeRule::Kind::Counted) return fmt::format("{}..{}", lengths.Min, lengths.Max);
    // Min 4, Entry 10, Least 0 and Limit 5 read "4 + 10 n (n <= 5)".
    return lengths.Least == 0
               ? fmt::format("{} + {} n (n <= {})", lengths.Min, lengths.Entry, lengths.Limit)
               : fmt::format("{} + {} n (n {}..{})", lengths.Min, lengths.Entry, lengths.Least, lengths.Limit);
}

/// Empty when the length is allowed.
std::string LengthProblem(ZqOp op, size_t length) {
    const SendRule* rule = Find(op);
    if (rule == nullptr) return fmt::format("{} is never sent by this client", op);
    const ZqMessage* message = ZqMessages::Find(op, true);
    // A name set in the rule wins even when it is empty. The message may still be null here,
    // because a rule of any length needs no catalogue entry.
    const std::string_view name = rule->Name.value_or(message ? message->Name : std::string_view());
    if (rule->Length == SendRule::Lengths::Any) {
        if (length >= 1 && length <= ZqWire::MaxBodySize) return "";
        return fmt::format("{} {}: {} B out of range", op, name, length);
    }
    if (message == nullptr) return fmt::format("{}: {} B, no lengths in the catalogue", op, length);
    // The length alone is judged: a list's count inside the body is the server's to read.
    if (message->Size.FitsLength(length)) return "";
    return fmt::format("{} {}: {} B, the protocol takes {}", op, name, length, Describe(message->Size));
}

/// Empty when the size byte at `at`, the text behind it and the zero that closes the text agree.
std::string TextProblem(ZqOp op, size_t at, ByteView body) {
    if (at >= body.size()) return fmt::format("{}: {} B, no size byte", op, body.size());
    const size_t size = body[at];
    // The 2 stands for the size byte and the closing zero: with `at` 1 and a text of 5 the body
    // has 8 bytes, the text at 2 to 6 and the zero at 7.
    const size_t expected = at + size + 2;
    if (body.size() != expected)
        return fmt::format("{}: {} B, the record's size gives {} for bySize {}", op, body.size(), expected, size);
    if (body[at + size + 1] != 0) return fmt::format("{}: text not NUL-terminated", op);
    const ByteView text = body.subspan(at + 1, size);
    if (std::ranges::find(text, 0) != text.end()) return fmt::format("{}: NUL inside the text (bySize {})", op, size);
    return "";
}

}  // namespace

bool Allowed(ZqOp op, size_t bodyLength, std::string& why) {
    why = LengthProblem(op, bodyLength);
    return why.empty();
}

bool Allowed(ZqOp op, ByteView body, std::string& why) {
    if (!Allowed(op, body.size(), why)) return false;
    // Runs only after the length has passed; an offset of -1 leaves the body unread.
    if (const int at = ChatSizeOffset(op); at >= 0) why = TextProblem(op, size_t(at), body);
    return why.empty();
}

int ChatSizeOffset(ZqOp op) {
    if (op.Type != 2) return -1;
    switch (op.Sub) {
        case 1: return 1;
        // The whisper carries the receiver's name ahead of its text.
        case 3: return 17;
        case 2:
        case 5:
        case 6:
        case 7:
        case 9:
        case 11:
        case 16:
        case 20:
        case 99:
        case 104:
        case 105: return 0;
        default: return -1;
    }
}

std::optional<size_t> LengthsOf(ZqOp op) {
    const SendRule* rule = Find(op);
    const ZqMessage* message = rule ? ZqMessages::Find(op, true) : nullptr;
    // Without a rule the message is null too, so the first test keeps `rule` from being
    // dereferenced.
    if (message == nullptr || rule->Length != SendRule::Lengths::Entry || message->Size.Of != SizeRule::Kind::Exact)
        return std::nullopt;
    return message->Size.Min;
}

}  // namespace zq::ZqSendRules
