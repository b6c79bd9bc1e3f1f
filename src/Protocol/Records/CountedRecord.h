#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

#include "Protocol/Records/Record.h"
#include "Protocol/ZqWire.h"

namespace zq {

/// The size on the wire of one entry of a list: a number, a record or a list in turn.
template <class Entry>
constexpr size_t EntryWireSize = [] {
    Entry entry{};
    size_t size = 0;
    ForEachNumber(entry, [&](auto number) { size += sizeof number; });
    return size;
}();

/// The bytes of a record whose last member is a list, of which only the first `count` entries go on the wire: a
/// counted list is sent as long as its count, not as long as its room.
template <WireRecord T, class Entry, size_t N>
Bytes EncodeCounted(const T& record, const std::array<Entry, N> T::* list, size_t count) {
    if (count > N) throw std::invalid_argument("a list longer than its record holds");
    const size_t end = WireEnd(list);
    if (end != WireSize<T>) throw std::logic_error("a counted list that is not the record's last member");
    const auto whole = EncodeRecord(record);
    return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(end - (N - count) * EntryWireSize<Entry>));
}

/// The bytes of a record up to and with one member: the short form of a message whose later fields come only on
/// success.
template <WireRecord T, class Member>
Bytes EncodeThrough(const T& record, Member T::* last) {
    const auto whole = EncodeRecord(record);
    return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(WireEnd(last)));
}

namespace ZqWire {

/// A frame of a message whose last member is a counted list, cut behind its `count` entries.
template <WireMessage T, class Entry, size_t N>
Bytes BuildCounted(const T& record, const std::array<Entry, N> T::* list, size_t count) {
    return Build(T::Op, ByteView(EncodeCounted(record, list, count)));
}

/// A frame of a message's short form, cut behind `last`.
template <WireMessage T, class Member>
Bytes BuildThrough(const T& record, Member T::* last) {
    return Build(T::Op, ByteView(EncodeThrough(record, last)));
}

}  // namespace ZqWire
}  // namespace zq
