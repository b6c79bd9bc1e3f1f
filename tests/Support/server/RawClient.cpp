/*
 * Exchanges single frames with a server over a plain TCP connection, without a session on top.
 * Incoming bytes gather in a buffer from which whole frames are cut, since one read may bring part
 * of a frame or several.
 */
#include "Support/server/RawClient.h"

#include <stdexcept>

#include "Platform/Network/IpAddress.h"

namespace zq {
namespace {

// Limits both the connecting and each read, in milliseconds.
constexpr int TimeoutMs = 20'000;

}  // namespace

RawClient::RawClient(int port)
    : _socket(std::make_unique<TcpSocket>(*IpAddress::Parse("127.0.0.1"), port, TimeoutMs, Interrupter())) {
    _socket->SetReadTimeout(TimeoutMs);
}

RawClient::Frame RawClient::Next() {
    while (true) {
        if (const auto frame = ZqWire::TryRead(_buffer)) {
            // The body is copied before the erase below shifts the buffer's bytes.
            Frame taken{frame->Op, Bytes(frame->Body.begin(), frame->Body.end())};
            _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<ptrdiff_t>(frame->Consumed));
            return taken;
        }
        uint8_t chunk[4096];
        const size_t count = _socket->Read(chunk);
        if (count == 0) throw std::runtime_error("the server closed the connection");
        _buffer.insert(_buffer.end(), chunk, chunk + count);
    }
}

RawClient::Frame RawClient::NextOf(ZqOp op) {
    while (true) {
        Frame frame = Next();
        if (frame.Op == op) return frame;
    }
}

bool RawClient::Closed() {
    try {
        while (true)
            Next();
    } catch (const std::exception&) {
        return true;
    }
}

// Reads straight from the socket, so bytes that Next has already buffered are not in the result.
std::string RawClient::ReadToEnd() {
    std::string text;
    uint8_t chunk[4096];
    while (const size_t count = _socket->Read(chunk))
        text.append(reinterpret_cast<const char*>(chunk), count);
    return text;
}

}  // namespace zq
