#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// A text padded with zeros to its full width.
template <size_t Width>
using TextField = std::array<uint8_t, Width>;

/// X, Y (the height) and Z in server units.
using WirePosition = std::array<float, 3>;

/// A message body, or a piece of one, as a plain struct. Its `Fields` lists the members in wire order; on the
/// wire they are little-endian and packed, however the compiler lays the struct out.
template <class T>
concept WireRecord = requires(T& record) { T::Fields(record); };

/// A record that belongs to one opcode.
template <class T>
concept WireMessage = WireRecord<T> && requires { ZqOp{T::Op}; };

/// Calls `visit` with every number in a field, in wire order.
template <class Field, class Visitor>
constexpr void ForEachNumber(Field& field, Visitor&& visit) {
    using Plain = std::remove_const_t<Field>;
    if constexpr (std::is_arithmetic_v<Plain>) {
        visit(field);
    } else if constexpr (WireRecord<Plain>) {
        std::apply([&](auto&... members) { (ForEachNumber(members, visit), ...); }, Plain::Fields(field));
    } else {
        for (auto& element : field) {
            ForEachNumber(element, visit);
        }
    }
}

/// A record's size on the wire.
template <WireRecord T>
constexpr size_t WireSize = [] {
    T record{};
    size_t size = 0;
    ForEachNumber(record, [&](auto number) { size += sizeof number; });
    return size;
}();

static_assert(std::endian::native == std::endian::little, "numbers are copied to and from the wire as they are");

template <WireRecord T>
std::array<uint8_t, WireSize<T>> EncodeRecord(const T& record) {
    std::array<uint8_t, WireSize<T>> bytes;
    size_t offset = 0;
    ForEachNumber(record, [&](auto number) {
        std::memcpy(&bytes[offset], &number, sizeof number);
        offset += sizeof number;
    });
    return bytes;
}

/// Never fails: what a short body lacks reads as zero, and bytes beyond the record are ignored.
template <WireRecord T>
T DecodeRecord(ByteView body) {
    std::array<uint8_t, WireSize<T>> bytes{};
    std::copy_n(body.begin(), std::min(body.size(), bytes.size()), bytes.begin());

    T record{};
    size_t offset = 0;
    ForEachNumber(record, [&](auto& number) {
        std::memcpy(&number, &bytes[offset], sizeof number);
        offset += sizeof number;
    });
    return record;
}

/// The entries of a record's list that its count names, and never more than the list has room for.
template <class Entry, size_t N>
constexpr std::span<const Entry> EntriesOf(const std::array<Entry, N>& list, size_t count) {
    return std::span<const Entry>(list).first(std::min(count, N));
}

/// Where a record's member ends on the wire: a body at least this long holds the member whole.
template <WireRecord T, class Member>
constexpr size_t WireEnd(Member T::* member) {
    T record{};
    const void* wanted = &(record.*member);
    size_t offset = 0;
    size_t end = 0;
    const auto step = [&](auto& field) {
        ForEachNumber(field, [&](auto number) { offset += sizeof number; });
        if (static_cast<const void*>(&field) == wanted) end = offset;
    };
    std::apply([&](auto&... fields) { (step(fields), ...); }, T::Fields(record));
    return end;
}

/// Whether a body reaches as far as a member of its record; a message whose later fields are optional reads
/// them only when they came.
template <WireRecord T, class Member>
constexpr bool Holds(ByteView body, Member T::* member) {
    return body.size() >= WireEnd(member);
}

}  // namespace zq
