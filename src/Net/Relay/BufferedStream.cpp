/*
 * Buffers what a `ByteStream` delivers, so that an HTTP answer and the frames behind it can be
 * read from one place. The unread bytes lie from `_begin` up to `_end`; `Fill` gets more only when
 * none are left, and `Take` consumes them. The other readers are built on these two.
 */
#include "Net/Relay/BufferedStream.h"

#include "Base/Format.h"
#include "Platform/Network/NetworkError.h"

namespace zq {
namespace {

constexpr size_t MaxHead = 16384;
constexpr size_t MaxBody = 4096;
constexpr size_t MaxQuotedLine = 80;
constexpr int BodyTimeoutMs = 2000;

}  // namespace

bool BufferedStream::Fill() {
    if (_begin == _end) {
        // Overwrites the buffer from its start, which is why it must be empty. A read of 0 bytes
        // leaves both marks equal and gives false.
        _end = _stream->Read(_buffer);
        _begin = 0;
    }
    return _begin < _end;
}

ByteView BufferedStream::Take(size_t limit) {
    const ByteView taken = ByteView(_buffer).subspan(_begin, std::min(limit, _end - _begin));
    _begin += taken.size();
    return taken;
}

void BufferedStream::ReadExact(std::span<uint8_t> bytes) {
    while (!bytes.empty()) {
        if (!Fill()) throw EndOfStreamError("the connection ended inside a frame");
        const ByteView piece = Take(bytes.size());
        std::ranges::copy(piece, bytes.begin());
        bytes = bytes.subspan(piece.size());
    }
}

HttpHead BufferedStream::ReadHead(int withinMs, const MsClock& now) {
    const int64_t deadline = now() + withinMs;
    std::string text;
    while (!text.ends_with("\r\n\r\n")) {
        if (text.size() >= MaxHead) throw IoError("HTTP answer too long");
        if (_begin == _end) {
            // No read waits past what is left of the whole head's time.
            const int64_t left = deadline - now();
            if (left <= 0) throw IoError(Format("no whole HTTP answer within {0} s", withinMs / 1000));
            _stream->SetReadTimeout(static_cast<int>(left));
        }
        if (!Fill()) throw EndOfStreamError("the connection ended in the HTTP answer");
        // One byte at a time, so that whatever follows the blank line stays buffered for the next
        // reader.
        text += AsText(Take(1));
    }
    if (std::optional<HttpHead> head = HttpHead::Parse(text)) return std::move(*head);
    // The loop ended on a line break, so `find` succeeds here.
    text.resize(text.find("\r\n"));
    throw IoError("not an HTTP answer: " + std::string(CutUtf16(text, MaxQuotedLine)));
}

std::string BufferedStream::ReadBody(const HttpHead& head) {
    // A length of 120 asks for 120 bytes; 10000, or none that can be read, asks for 4096.
    const size_t wanted = std::min(MaxBody, ParseInt<size_t>(head.Header("Content-Length")).value_or(MaxBody));
    std::string body;
    try {
        _stream->SetReadTimeout(BodyTimeoutMs);
        while (body.size() < wanted && Fill()) {
            body += AsText(Take(wanted - body.size()));
        }
    } catch (const std::exception&) {
        // The status already tells of the refusal; the body only adds its code.
    }
    return body;
}

}  // namespace zq
