#include "Protocol/ZqWire.h"

#include <stdexcept>

namespace zq::ZqWire {

Bytes Build(ZqOp op, ByteView body) {
    const size_t total = HeaderSize + body.size();
    if (total > MaxPacketSize) {
        throw std::invalid_argument(fmt::format("Пакет {} слишком большой: {}", op, total));
    }
    Bytes frame(total);
    frame[0] = static_cast<uint8_t>(total);
    frame[1] = static_cast<uint8_t>(total >> 8);
    frame[2] = op.Type;
    frame[3] = op.Sub;
    std::ranges::copy(body, frame.begin() + HeaderSize);
    return frame;
}

std::optional<size_t> AnnouncedSize(ByteView buffer) {
    if (buffer.size() < HeaderSize) return std::nullopt;
    return buffer[0] | buffer[1] << 8;
}

std::optional<FrameView> TryRead(ByteView buffer) {
    const std::optional<size_t> total = AnnouncedSize(buffer);
    if (!total || *total > buffer.size()) return std::nullopt;
    if (*total < HeaderSize) {
        throw std::runtime_error(fmt::format("Испорченный поток: размер пакета {} < {}", *total, HeaderSize));
    }
    return FrameView{{buffer[2], buffer[3]}, buffer.subspan(HeaderSize, *total - HeaderSize), *total};
}

}  // namespace zq::ZqWire
