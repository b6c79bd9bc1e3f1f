#pragma once

#include <span>

#include "Base/Bytes.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// Says whether a body is laid out consistently, beyond what its lengths tell. It only sees bodies of a length
/// that the message's catalogue entry allows, and may throw where it would read past the end.
using LayoutCheck = bool (*)(ByteView body);

/// A message from the server that the client handles. Its name and the lengths of its body are those of its entry
/// in the catalogue (`ZqMessages`); `Check` adds what the lengths alone cannot judge.
struct RecvRule {
    ZqOp Op;
    LayoutCheck Check = nullptr;
};

using RecvRuleList = std::span<const RecvRule>;

constexpr RecvRule Handles(ZqOp op, LayoutCheck check = nullptr) {
    return {op, check};
}

/// Whether a body holds the entries of a record's last list that its count names, with the count within the list's
/// room. `exact` refuses bytes behind them too; without it a body may be padded to the whole record.
template <WireRecord T, class Count, class Entry, size_t N>
bool HoldsCountedList(ByteView body, Count T::* count, const std::array<Entry, N> T::* list, bool exact) {
    if (!Holds(body, count)) return false;
    const size_t listed = DecodeRecord<T>(body).*count;
    if (listed > N) return false;
    const size_t end = WireEnd(list) - (N - listed) * EntryWireSize<Entry>;
    return exact ? body.size() == end : body.size() >= end;
}

template <class>
struct RecordOfMember;

template <class T, class M>
struct RecordOfMember<M T::*> {
    using Record = T;
};

/// A message whose record has this value in one field, such as the version of an extension message.
template <auto Field, auto Value>
bool FieldIs(ByteView body) {
    using Record = typename RecordOfMember<decltype(Field)>::Record;
    return Holds(body, Field) && DecodeRecord<Record>(body).*Field == Value;
}

template <LayoutCheck... Checks>
bool AllOf(ByteView body) {
    return (Checks(body) && ...);
}

}  // namespace zq
