#pragma once

#include <memory>
#include <string>

#include "Base/Clock.h"
#include "Net/Relay/HttpHead.h"
#include "Platform/Network/ByteStream.h"

namespace zq {

/// A stream to the relay with a read buffer, which the HTTP answer and the frames behind it share. One reader.
class BufferedStream {
public:
    explicit BufferedStream(std::unique_ptr<ByteStream> stream) : _stream(std::move(stream)) {}

    /// For writing, time-outs and closing.
    ByteStream& Stream() { return *_stream; }

    /// Waits until a byte is buffered; false at the end of the stream.
    bool Fill();
    /// Up to `limit` of the buffered bytes, valid until the next `Fill`.
    ByteView Take(size_t limit);
    void ReadExact(std::span<uint8_t> bytes);

    /// Throws `IoError` for anything but the head of an HTTP answer, and for one that is not whole within `withinMs`,
    /// however it trickles in.
    HttpHead ReadHead(int withinMs = HeadWithinMs, const MsClock& now = SteadyNowMs);
    static constexpr int HeadWithinMs = 15'000;
    /// The start of a refusal's body, as far as it comes soon and without error.
    std::string ReadBody(const HttpHead& head);

private:
    std::unique_ptr<ByteStream> _stream;
    Bytes _buffer = Bytes(16384);
    size_t _begin = 0;
    size_t _end = 0;
};

}  // namespace zq
