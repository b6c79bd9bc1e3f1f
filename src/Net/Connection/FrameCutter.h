#pragma once

#include <optional>
#include <span>

#include "Protocol/ZqWire.h"

namespace zq {

/// Cuts a byte stream into frames, however it was split on its way.
class FrameCutter {
public:
    /// Where the next bytes go. Once `Next` has run dry, there is room for more than a whole frame.
    /// It ends the life of the frames cut so far.
    std::span<uint8_t> Space();

    /// So many bytes were put into `Space`.
    void Commit(size_t count) { _end += count; }

    /// The next whole frame. Throws `DataError` at a length that no frame can have.
    std::optional<FrameView> Next();

private:
    Bytes _buffer = Bytes(2 * (ZqWire::MaxPacketSize + 1));
    size_t _begin = 0;
    size_t _end = 0;
};

}  // namespace zq
