#include "Net/Connection/FrameCutter.h"

#include <cstring>

namespace zq {

std::span<uint8_t> FrameCutter::Space() {
    if (_begin > 0) {
        std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
        _end -= _begin;
        _begin = 0;
    }
    return std::span(_buffer).subspan(_end);
}

std::optional<FrameView> FrameCutter::Next() {
    const ByteView waiting = ByteView(_buffer).subspan(_begin, _end - _begin);
    if (const auto size = ZqWire::AnnouncedSize(waiting); size && *size < ZqWire::HeaderSize) {
        throw DataError(fmt::format("garbage in the stream: frame size {}", *size));
    }
    const std::optional<FrameView> frame = ZqWire::TryRead(waiting);
    if (frame) _begin += frame->Consumed;
    return frame;
}

}  // namespace zq
