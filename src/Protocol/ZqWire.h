#pragma once

#include <optional>

#include "Base/Bytes.h"
#include "Protocol/Records/Record.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// One frame inside a buffer that it does not own.
struct FrameView {
    ZqOp Op;
    ByteView Body;
    size_t Consumed = 0;  ///< The frame's total length.
};

/// A frame is its total length as 16 bits, the opcode's type and sub, and the body.
namespace ZqWire {

constexpr size_t HeaderSize = 4;
constexpr size_t MaxPacketSize = 65535;
constexpr size_t MaxBodySize = MaxPacketSize - HeaderSize;
constexpr uint8_t InternalTypeMin = 101;

/// Whether a message belongs to the connection layer, which never passes it on.
constexpr bool IsInternal(ZqOp op) {
    return op.Type >= InternalTypeMin;
}

/// Throws `std::invalid_argument` for a body that no frame can hold.
Bytes Build(ZqOp op, ByteView body = {});

template <WireRecord T>
Bytes Build(ZqOp op, const T& record) {
    return Build(op, ByteView(EncodeRecord(record)));
}

template <WireMessage T>
Bytes Build(const T& record) {
    return Build(T::Op, record);
}

/// Reads a record from the front of a body; what a short body lacks reads as zero.
template <WireRecord T>
T Read(ByteView body) {
    return DecodeRecord<T>(body);
}

/// The length field of the frame at the front of `buffer`, once its whole header is there.
std::optional<size_t> AnnouncedSize(ByteView buffer);

/// The frame at the front of `buffer`, or nothing while it is incomplete.
/// Throws `std::runtime_error` for a length below the header's: the stream is then corrupt.
std::optional<FrameView> TryRead(ByteView buffer);

}  // namespace ZqWire
}  // namespace zq
