#pragma once

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "Base/Bytes.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/ZqWire.h"

namespace zq {

/// A message's record, from a body of a length that its catalogue entry allows. The receive rules let no other body
/// reach a feed, so one that comes another way is its caller's fault: it throws `DataError` before any call is made.
template <WireMessage T>
T WholeRecord(ByteView body) {
    std::optional<T> record = ZqMessages::TryRead<T>(body);
    if (!record) throw DataError(T::Op.ToString() + ": a body of " + std::to_string(body.size()) + " bytes");
    return *record;
}

/// How many entries of a record's last list a body holds whole, and never more than `count` or the list's room.
template <WireRecord T, class Entry, size_t N>
size_t EntriesHeld(ByteView body, const std::array<Entry, N> T::* list, size_t count) {
    const size_t start = WireEnd(list) - N * EntryWireSize<Entry>;
    const size_t room = body.size() > start ? (body.size() - start) / EntryWireSize<Entry> : 0;
    return std::min({count, room, N});
}

/// A request that carries nothing but zeros, as many as its catalogue entry takes.
inline Bytes BlankRequest(ZqOp op) {
    const ZqMessage* entry = ZqMessages::Find(op, /*toServer=*/true);
    if (!entry) throw std::logic_error("a request that the catalogue does not name: " + op.ToString());
    return ZqWire::Build(op, ByteView(Bytes(entry->Size.Min)));
}

/// The front of a list that is longer than a request has room for.
template <class T>
std::span<T> AtMost(size_t limit, std::span<T> list) {
    return list.first(std::min(limit, list.size()));
}

}  // namespace zq
