#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Net/Relay/BufferedStream.h"
#include "Net/Relay/RelayTransport.h"

namespace zq {

/// One channel of the web relay: the client's end of a WebSocket that carries binary messages.
/// One thread reads; any may write or close. A frame that breaks the rules throws `IoError`.
class ZqWsStream final : public ByteStream {
public:
    /// The largest payload of one received frame.
    static constexpr uint64_t MaxFrame = 1 << 20;
    static inline std::atomic<int> ReadTimeoutMs = 45'000;
    static inline std::atomic<int> WriteTimeoutMs = 15'000;

    /// Opens the channel "login", "zone" or "voice", blocking. A failure is recorded in `ZqRelay` and thrown as
    /// `RelayRefusedException`; with the relay off it throws `std::logic_error`. The interrupter ends the opening
    /// and every later wait of the stream.
    static std::unique_ptr<ZqWsStream> Open(const std::string& kind, int timeoutMs, const TraceSink& trace = {},
                                            const Interrupter& interrupter = {});

    /// Takes over a stream whose upgrade is done.
    ZqWsStream(std::string kind, BufferedStream stream, TraceSink trace = {});
    ~ZqWsStream() override { Close(); }

    /// The payloads as one run of bytes, without regard to messages.
    size_t Read(std::span<uint8_t> buffer) override;
    /// One whole message; nothing once the channel has ended. Throws `IoError` for one that does not fit the buffer and
    /// for fragments out of order.
    std::optional<size_t> ReceiveMessage(std::span<uint8_t> buffer);
    /// Sends one binary message.
    void Write(ByteView bytes) override { WriteFrame(Opcode::Binary, bytes); }

    void SetReadTimeout(int milliseconds) override { _stream.Stream().SetReadTimeout(milliseconds); }
    void SetWriteTimeout(int milliseconds) override { _stream.Stream().SetWriteTimeout(milliseconds); }

    /// Says goodbye if the line allows that within a few seconds, and tears down.
    void Close() noexcept override;
    /// Tears down at once.
    void Abort() noexcept;

    bool IsOpen() const { return _open; }
    /// The relay's close code and reason, once the channel has ended.
    std::string CloseInfo() const override;

    const std::string Kind;
    std::string Route;     ///< The proxy in use; empty for a direct channel.
    std::string OpenInfo;  ///< The route and how long each phase of the opening took.

private:
    enum class Opcode : uint8_t { Continuation, Text, Binary, Close = 8, Ping, Pong };

    struct FrameHead {
        Opcode Code = Opcode::Binary;
        bool Final = false;
        uint64_t Length = 0;
    };

    bool Fill();
    ByteView TakePayload(size_t limit);
    bool NextDataFrame();
    FrameHead ReadFrameHead();
    uint64_t ReadBigEndian(size_t width);
    void OnControlFrame(const FrameHead& head);
    void OnCloseFrame(ByteView payload);
    void End(const std::string& info);
    void WriteFrame(Opcode opcode, ByteView payload);
    void SendClose(uint16_t code) noexcept;

    BufferedStream _stream;
    TraceSink _trace;
    std::atomic<bool> _open = true;
    std::atomic<bool> _tornDown = false;

    // The reader's.
    uint64_t _payloadLeft = 0;
    bool _finalFrame = true;
    bool _continuation = false;  ///< the current frame continues a message
    bool _ended = false;

    mutable std::mutex _closeInfoMutex;
    std::string _closeInfo;

    std::recursive_timed_mutex _writeMutex;
    Bytes _outgoing;
    bool _closeSent = false;
};

}  // namespace zq
