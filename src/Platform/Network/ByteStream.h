#pragma once

#include <span>
#include <string>

#include "Base/Bytes.h"

namespace zq {

/// Stands for "wait as long as it takes" wherever a time-out in milliseconds is asked for.
constexpr int NoTimeout = -1;

/// A blocking two-way stream. One thread may read while another writes; failures are thrown.
class ByteStream {
public:
    virtual ~ByteStream() = default;

    /// Waits for at least one byte and answers how many were read; 0 at the end of the stream.
    virtual size_t Read(std::span<uint8_t> buffer) = 0;
    /// Writes everything.
    virtual void Write(ByteView bytes) = 0;

    /// How long one call may wait for the peer.
    virtual void SetReadTimeout(int milliseconds) = 0;
    virtual void SetWriteTimeout(int milliseconds) = 0;

    /// Ends both directions and wakes a waiting reader. Any thread may call it, any number of times.
    virtual void Close() noexcept = 0;

    /// What the peer said when it ended the stream, if its protocol has a way to say anything.
    virtual std::string CloseInfo() const { return {}; }
};

}  // namespace zq
