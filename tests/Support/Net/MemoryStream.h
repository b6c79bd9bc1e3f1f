/*
 * Reads come from a private input buffer and move a position forward, while writes pile up in a
 * separate public buffer, so the two directions never mix. Setting TimesOut makes both directions
 * throw, at any point in a test.
 */
#pragma once

#include <algorithm>
#include <cerrno>
#include <memory>

#include "Platform/Network/ByteStream.h"
#include "Platform/Network/NetworkError.h"

namespace zq {

/// A stream that hands out prepared bytes, a few at a time, and keeps what is written to it.
class MemoryStream final : public ByteStream {
public:
    // The input is copied into the stream's own buffer, so the caller's bytes may go away after
    // construction.
    explicit MemoryStream(ByteView input, size_t piece = 3) : _input(ToBytes(input)), _piece(piece) {}

    size_t Read(std::span<uint8_t> buffer) override {
        if (TimesOut) throw SocketError(ETIMEDOUT);
        // The smallest of three limits wins: with the default piece, 8 unread bytes and a buffer
        // of 16 come out as 3, 3 and 2. After that each read returns 0, the end of the stream.
        const ByteView next = Unread().first(std::min({buffer.size(), _piece, Unread().size()}));
        std::ranges::copy(next, buffer.begin());
        _position += next.size();
        return next.size();
    }

    void Write(ByteView bytes) override {
        if (TimesOut) throw SocketError(ETIMEDOUT);
        Written.insert(Written.end(), bytes.begin(), bytes.end());
    }

    void SetReadTimeout(int) override {}
    void SetWriteTimeout(int) override {}
    void Close() noexcept override { Closed = true; }

    ByteView Unread() const { return ByteView(_input).subspan(_position); }

    Bytes Written;
    bool TimesOut = false;
    bool Closed = false;

private:
    Bytes _input;
    size_t _piece;
    size_t _position = 0;
};

}  // namespace zq
