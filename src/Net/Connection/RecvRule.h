#pragma once

#include <span>
#include <string_view>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// Says whether a body is laid out consistently. It only sees bodies within its rule's size range,
/// and may throw where it would read past the end.
using LayoutCheck = bool (*)(ByteView body);

/// What the body of one server message has to look like.
struct RecvRule {
    ZqOp Op;
    std::string_view Name;
    size_t Min = 0;
    size_t Max = 0;
    LayoutCheck Check = nullptr;
};

using RecvRuleList = std::span<const RecvRule>;

constexpr RecvRule Exact(ZqOp op, std::string_view name, size_t size) {
    return {op, name, size, size, nullptr};
}

constexpr RecvRule Range(ZqOp op, std::string_view name, size_t min, size_t max, LayoutCheck check = nullptr) {
    return {op, name, min, max, check};
}

/// A head, then as many entries as the byte at `CountAt` says.
template <size_t CountAt, size_t Head, size_t Entry, size_t Limit = UINT8_MAX>
bool CountedList(ByteView body) {
    return body.size() > CountAt && body[CountAt] <= Limit && body.size() == Head + Entry * body[CountAt];
}

/// As `CountedList`, with a 16-bit count.
template <size_t CountAt, size_t Head, size_t Entry, size_t Limit = UINT16_MAX>
bool CountedList16(ByteView body) {
    if (body.size() < CountAt + 2) {
        return false;
    }
    const size_t count = body[CountAt] | body[CountAt + 1] << 8;
    return count <= Limit && body.size() == Head + Entry * count;
}

/// A message with a short and a long form.
template <size_t... Lengths>
bool LengthIsOneOf(ByteView body) {
    return ((body.size() == Lengths) || ...);
}

/// An extension message that begins with this version byte.
template <uint8_t Version>
bool HasVersion(ByteView body) {
    return !body.empty() && body[0] == Version;
}

template <LayoutCheck... Checks>
bool AllOf(ByteView body) {
    return (Checks(body) && ...);
}

}  // namespace zq
