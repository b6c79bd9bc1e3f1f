#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "Base/Bytes.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Net/Feeds/Common/ObjectKinds.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// Writes one request field by field: `RequestWriter({7, 2}).U16(box).U16(serial).Frame()`.
class RequestWriter {
public:
    explicit RequestWriter(ZqOp op) : _op(op) {}

    RequestWriter& U8(uint8_t value) { return Write(value); }
    RequestWriter& U16(uint16_t value) { return Write(value); }
    RequestWriter& I16(int16_t value) { return Write(value); }
    RequestWriter& U32(uint32_t value) { return Write(value); }
    RequestWriter& I32(int32_t value) { return Write(value); }
    RequestWriter& Bool(bool value) { return U8(value ? 1 : 0); }
    RequestWriter& Kind(CombatKind kind) { return Write(kind); }
    RequestWriter& Table(ServerItemTable table) { return Write(table); }
    RequestWriter& Append(ByteView bytes);
    RequestWriter& Zeros(size_t length);

    /// The one-byte length of a list.
    RequestWriter& Count(size_t count) { return U8(static_cast<uint8_t>(count)); }

    /// A zero-padded text field. The text is cut so that it always ends with a zero.
    RequestWriter& Text(std::string_view text, size_t fieldSize);

    /// The seven bytes that name a fighting object.
    RequestWriter& Chrid(CombatKind kind, uint16_t index, uint32_t serial);

    /// The four bytes that name `amount` pieces of a held item.
    RequestWriter& Item(ItemPosition item, uint8_t amount);

    /// The three places for the serials of items that an action uses up.
    RequestWriter& Consume(std::span<const uint16_t> serials);

    Bytes Frame() const;

private:
    template <Scalar T>
    RequestWriter& Write(T value) {
        _body.Write(value);
        return *this;
    }

    ZqOp _op;
    ByteWriter _body;
};

/// The front of a list that is longer than a request has room for.
template <class T>
std::span<T> AtMost(size_t limit, std::span<T> list) {
    return list.first(std::min(limit, list.size()));
}

}  // namespace zq
