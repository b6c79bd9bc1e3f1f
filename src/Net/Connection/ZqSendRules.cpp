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
    if (lengths.Text)
        return fmt::format("a size at {}, then {}..{} B of text and a zero", lengths.CountAt, lengths.Least,
                           lengths.Limit);
    return lengths.Least == 0
               ? fmt::format("{} + {} n (n <= {})", lengths.Min, lengths.Entry, lengths.Limit)
               : fmt::format("{} + {} n (n {}..{})", lengths.Min, lengths.Entry, lengths.Least, lengths.Limit);
}

/// The entry of a message that this client sends, or null.
const ZqMessage* EntryOf(ZqOp op) {
    return Find(op) ? ZqMessages::Find(op, true) : nullptr;
}

/// Empty when the length is allowed.
std::string LengthProblem(ZqOp op, size_t length) {
    if (Find(op) == nullptr) return fmt::format("{} is never sent by this client", op);
    const ZqMessage* message = ZqMessages::Find(op, true);
    if (message == nullptr) return fmt::format("{}: {} B, no lengths in the catalogue", op, length);
    if (message->Size.FitsLength(length)) return "";
    return fmt::format("{} {}: {} B, the protocol takes {}", op, message->Name, length, Describe(message->Size));
}

}  // namespace

std::string TextProblem(ZqOp op, const SizeRule& text, ByteView body) {
    // The text's size is one or two bytes wide, little-endian, as the entry says.
    const size_t sizeAt = text.CountAt, width = text.CountBytes;
    if (body.size() < sizeAt + width)
        return fmt::format("{}: {} B, no room for the text's size at {}", op, body.size(), sizeAt);
    size_t textSize = body[sizeAt];
    if (width == 2) textSize |= size_t{body[sizeAt + 1]} << 8;
    const size_t expected = sizeAt + width + textSize + 1;
    if (body.size() != expected) {
        return fmt::format("{}: {} B, the record's size gives {} for bySize {}", op, body.size(), expected, textSize);
    }
    if (body.back() != 0) return fmt::format("{}: text not NUL-terminated", op);
    const ByteView said = body.subspan(sizeAt + width, textSize);
    if (std::ranges::find(said, 0) != said.end())
        return fmt::format("{}: NUL inside the text (bySize {})", op, textSize);
    return "";
}

bool Allowed(ZqOp op, size_t bodyLength, std::string& why) {
    why = LengthProblem(op, bodyLength);
    return why.empty();
}

bool Allowed(ZqOp op, ByteView body, std::string& why) {
    if (!Allowed(op, body.size(), why)) return false;
    const SizeRule& size = EntryOf(op)->Size;
    if (size.Text) {
        why = TextProblem(op, size, body);
    } else if (!size.Fits(body)) {
        why = fmt::format("{} {}: {} B, the count in the body does not give its length ({})", op, EntryOf(op)->Name,
                          body.size(), Describe(size));
    }
    return why.empty();
}

int ChatSizeOffset(ZqOp op) {
    const ZqMessage* message = EntryOf(op);
    return message && message->Size.Text ? static_cast<int>(message->Size.CountAt) : -1;
}

std::optional<size_t> LengthsOf(ZqOp op) {
    const ZqMessage* message = EntryOf(op);
    if (message == nullptr || message->Size.Of != SizeRule::Kind::Exact) return std::nullopt;
    return message->Size.Min;
}

}  // namespace zq::ZqSendRules
