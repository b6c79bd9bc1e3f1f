/*
 * Builds the list of spoken messages once and judges bodies against it. The first call of `All`
 * copies the rows and writes each record's size and closing list into its row; `Find` searches
 * that list by opcode and direction, and `Fits` applies the rule of the entry found. Nothing here
 * sorts, so the rows must already stand in the order of `Earlier`.
 */
#include "Protocol/Catalogue/Messages.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Protocol/Catalogue/MessageRecords.h"

namespace zq {

std::span<const ZqMessage> MessageRows();

namespace {

bool Earlier(const ZqMessage& a, const ZqMessage& b) {
    // False sorts before true, so the negated flag puts the message to the server ahead of the one
    // from it under the same opcode.
    return std::pair(a.Op, !a.ToServer) < std::pair(b.Op, !b.ToServer);
}

std::vector<ZqMessage> LinkRecords() {
    std::vector<ZqMessage> all(MessageRows().begin(), MessageRows().end());
    for (const RecordLink& link : RecordLinks()) {
        const ZqMessage key{.Op = link.Op, .ToServer = link.ToServer};
        const auto found = std::lower_bound(all.begin(), all.end(), key, Earlier);
        if (found == all.end() || found->Op != link.Op || found->ToServer != link.ToServer) {
            // A record that lays out no message of the list is a mistake in the list, not a message to forget.
            throw std::logic_error("a record of " + link.Op.ToString() + " that no entry of the catalogue names");
        }
        found->RecordSize = static_cast<uint32_t>(link.Size);
        found->List = link.List;
    }
    return all;
}

/// The little-endian number of one or two bytes at `at`; the caller has seen that the body holds it.
size_t NumberAt(ByteView body, size_t at, size_t bytes) {
    const size_t low = body[at];
    return bytes == 2 ? low | size_t{body[at + 1]} << 8 : low;
}

}  // namespace

bool SizeRule::Fits(ByteView body) const {
    if (!FitsLength(body.size())) return false;
    // Has to come before the reads below, since a lone code holds neither size nor count. Under
    // `Refusal` a single 0 fails here.
    if (body.size() == 1 && CodeAlone != Alone::Never) return CodeAlone == Alone::Code || body.front() != 0;
    if (SizeAt != CountByLength) {
        if (body.size() < size_t{SizeAt} + 2) return false;
        // The number leaves out its own two bytes: with `SizeAt` 0 and a number of 5, the body has
        // 7 bytes.
        if (body.size() != size_t{SizeAt} + 2 + NumberAt(body, SizeAt, 2)) return false;
    }
    if (Of != Kind::Counted || CountAt == CountByLength) return true;
    if (body.size() < size_t{CountAt} + CountBytes) return false;
    const size_t count = NumberAt(body, CountAt, CountBytes);
    // A head of 3 bytes and 2 entries of 4 make 11; a longer body passes only where the rule is
    // `Padded`.
    const size_t listed = Min + count * Entry;
    return count <= Limit && (Padded ? body.size() >= listed : body.size() == listed);
}

namespace ZqMessages {

std::span<const ZqMessage> All() {
    static const std::vector<ZqMessage> all = LinkRecords();
    return all;
}

const ZqMessage* Find(ZqOp op, bool toServer) {
    const auto all = All();
    const ZqMessage key{.Op = op, .ToServer = toServer};
    const auto found = std::lower_bound(all.begin(), all.end(), key, Earlier);
    return found != all.end() && found->Op == op && found->ToServer == toServer ? &*found : nullptr;
}

bool Fits(ZqOp op, bool toServer, ByteView body) {
    const ZqMessage* message = Find(op, toServer);
    return message != nullptr && message->Size.Fits(body);
}

}  // namespace ZqMessages
}  // namespace zq
