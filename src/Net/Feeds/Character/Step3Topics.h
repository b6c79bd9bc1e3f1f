#pragma once

#include <algorithm>
#include <span>

#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Common/FeedRecords.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Net/Feeds/Common/RecordReads.h"
#include "Protocol/Records/CountedRecord.h"

/// The three topics between which `ZqStep3Feed::Dispatch` divides its work.
namespace zq::ZqStep3Feed::Topics {

/// Stands for a figure that a message does not carry.
constexpr int Unchanged = -1;

/// How one message becomes calls on the sink.
struct Handler {
    ZqOp Op;
    void (*Report)(ByteView body, IStep3Sink& sink);
};

/// Runs the handler of the message; false when the list has none.
inline bool Run(std::span<const Handler> handlers, ZqOp op, ByteView body, IStep3Sink& sink) {
    const auto found = std::ranges::find(handlers, op, &Handler::Op);
    if (found == handlers.end()) return false;
    found->Report(body, sink);
    return true;
}

bool DispatchItems(ZqOp op, ByteView body, IStep3Sink& sink);
bool DispatchAbilities(ZqOp op, ByteView body, IStep3Sink& sink);
bool DispatchCompany(ZqOp op, ByteView body, IStep3Sink& sink);

/// The entries of a record's last list that its count names and that the body holds whole, so that a count which
/// promises more than came never makes up entries.
template <WireRecord T, class Entry, size_t N>
std::span<const Entry> HeldEntries(ByteView body, const T& record, const std::array<Entry, N> T::* list, size_t count) {
    return EntriesOf(record.*list, EntriesHeld(body, list, count));
}

/// The front of a list that is longer than a request has room for.
template <class T>
std::span<const T> Leading(size_t limit, std::span<const T> list) {
    return list.first(std::min(limit, list.size()));
}

/// The three places of a request for the serials of the items that it uses up; a place without one holds
/// `NoItemSerial`.
inline std::array<uint16_t, 3> ConsumedSerials(Consumed consume) {
    std::array<uint16_t, 3> serials;
    serials.fill(NoItemSerial);
    std::ranges::copy(Leading(serials.size(), consume), serials.begin());
    return serials;
}

}  // namespace zq::ZqStep3Feed::Topics
