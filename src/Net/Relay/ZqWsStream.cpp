/*
 * Runs the client's end of a WebSocket: it opens the channel, cuts what arrives into frames and
 * wraps what is sent in masked ones. The reading thread goes from frame head to payload, and
 * answers pings and close frames on the way, so it writes too. Therefore every frame goes out
 * under `_writeMutex`, while the counters of the current frame belong to the reader alone. `End`
 * notes how the channel ended, and `Abort` tears the connection down.
 */
#include "Net/Relay/ZqWsStream.h"

#include "Base/Format.h"
#include "Base/Numbers.h"
#include "Net/Relay/RelayHandshake.h"
#include "Platform/Digest.h"
#include "Platform/Network/NetworkError.h"

namespace zq {
namespace {

// The next three masks split the first byte of a frame head. `MaskBit` has the same value as
// `FinalBit` but belongs to the second byte, where the lower seven bits give the length.
constexpr uint8_t FinalBit = 0x80;
constexpr uint8_t ReservedBits = 0x70;
constexpr uint8_t OpcodeBits = 0x0F;
constexpr uint8_t MaskBit = 0x80;
// A length up to 125 stands in the second byte itself; 126 there says that two length bytes
// follow, and 127 that eight do.
constexpr uint8_t MaxShortLength = 125;
constexpr uint8_t Length16Follows = 126;
constexpr uint8_t Length64Follows = 127;
constexpr size_t MaskSize = 4;

constexpr uint16_t NormalClosure = 1000;
// Stands for a close frame without a code. The protocol forbids sending it, so `OnCloseFrame`
// answers with `NormalClosure` instead.
constexpr uint16_t NoStatusGiven = 1005;
constexpr std::chrono::milliseconds CloseLockWait{1000};
constexpr int CloseWriteTimeoutMs = 1500;

// Appends the highest byte first: 1000 with a width of 2 is shifted by 8 and then by 0, which
// gives the bytes 3 and 232.
void AppendBigEndian(Bytes& out, uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Appends all of a frame that follows its first byte. A payload of 300 bytes gives 0xFE (the mask
// bit and 126), then 0x01 0x2C, the mask and the masked bytes.
void AppendMasked(Bytes& out, ByteView payload) {
    if (payload.size() <= MaxShortLength) {
        out.push_back(MaskBit | static_cast<uint8_t>(payload.size()));
    } else {
        const bool fits16 = payload.size() <= UINT16_MAX;
        out.push_back(MaskBit | (fits16 ? Length16Follows : Length64Follows));
        AppendBigEndian(out, payload.size(), fits16 ? 2 : 8);
    }
    // The protocol wants a new, unpredictable mask for each client frame. The four bytes repeat
    // over the payload, so byte 5 is combined with `mask[1]`.
    const Bytes mask = SecureRandomBytes(MaskSize);
    out.insert(out.end(), mask.begin(), mask.end());
    for (size_t i = 0; i < payload.size(); ++i) {
        out.push_back(payload[i] ^ mask[i % MaskSize]);
    }
}

/// Runs a read, and words its time-out for the player.
auto WatchingSilence(const auto& read) {
    try {
        return read();
    } catch (const SocketError& error) {
        if (!error.TimedOut()) throw;
        throw IoError(Format("nothing received for {0} s (the connection is dead)", ZqWsStream::ReadTimeoutMs / 1000));
    }
}

// Called from the catch block of `Open`, and leaves by throwing. A code that the server gave with
// its answer is used as it is; only without one is the ticket checked for the reason.
[[noreturn]] void Refuse(const std::string& kind, const ZqRelay::Access& access, const UpgradeAnswer& answer,
                         const std::exception& error, const std::string& phases, const Interrupter& interrupter) {
    const TicketVerdict verdict =
        answer.Code.empty() ? RelayHandshake::CheckTicket(access, interrupter) : TicketVerdict{answer.Code};
    // An open that was called off is no refusal, and must not hide the one that the launcher is about to read.
    interrupter.ThrowIfTriggered();

    // Used when no verdict names a code: a status of 503 becomes "http_503", and no answer at all
    // becomes "stream".
    const std::string fallback = answer.Status != 0 ? Format("http_{0}", answer.Status) : "stream";
    ZqRelay::RecordRefusal(verdict.Code.empty() ? fallback : verdict.Code,
                           Format("{0}: {1} / {2}{3}", ErrorTypeName(error), error.what(),
                                  phases.empty() ? "" : "[" + phases + "] ", verdict.Detail));
    // An accepted upgrade that failed afterwards is no HTTP refusal, so its status is passed on as
    // 0.
    const int status = answer.Status == RelayHandshake::SwitchingProtocols ? 0 : answer.Status;
    throw RelayRefusedException(kind, status, verdict.Code, error.what());
}

}  // namespace

std::unique_ptr<ZqWsStream> ZqWsStream::Open(const std::string& kind, int timeoutMs, const TraceSink& trace,
                                             const Interrupter& interrupter) {
    const std::optional<ZqRelay::Access> access = ZqRelay::CurrentAccess();
    // Thrown ahead of the try block, so a relay that is off is not recorded as a refusal.
    if (!access) throw std::logic_error("no web connection configured");

    const RelayAddress address = access->Base.Channel(kind);
    RelayTransport transport(kind, address, timeoutMs, trace, interrupter);
    // Lives outside the try block so that the handler still sees what `Upgrade` filled in before
    // it threw.
    UpgradeAnswer answer;
    try {
        BufferedStream stream(transport.Connect());
        RelayHandshake::Upgrade(stream, address, access->Bearer, answer);
        transport.AddPhase("upgrade");

        // The buffer moves along with its connection, so frame bytes that were read together with
        // the upgrade answer are not lost.
        auto channel = std::make_unique<ZqWsStream>(kind, std::move(stream), trace);
        channel->Route = transport.Route;
        channel->OpenInfo = transport.Route.empty() ? transport.Phases : transport.Route + ": " + transport.Phases;
        ZqRelay::ClearRefusal();
        return channel;
    } catch (const std::exception& error) {
        Refuse(kind, *access, answer, error, transport.Phases, interrupter);
    }
}

// Both limits are read once, here, and replace those of the opening. A later change of the static
// values sets the limits of new streams only.
ZqWsStream::ZqWsStream(std::string kind, BufferedStream stream, TraceSink trace)
    : Kind(std::move(kind)), _stream(std::move(stream)), _trace(std::move(trace)) {
    SetReadTimeout(ReadTimeoutMs);
    SetWriteTimeout(WriteTimeoutMs);
}

size_t ZqWsStream::Read(std::span<uint8_t> buffer) {
    // A result of 0 means the end of the channel, so an empty buffer, which could give nothing
    // else, is refused.
    if (buffer.empty()) throw std::invalid_argument("count: no room to receive into");
    return WatchingSilence([&]() -> size_t {
        // A loop, because a data frame may be empty: returning its 0 bytes would look like the
        // end.
        while (_payloadLeft == 0) {
            if (!NextDataFrame()) return 0;
        }
        const ByteView piece = TakePayload(buffer.size());
        std::ranges::copy(piece, buffer.begin());
        return piece.size();
    });
}

// An empty message gives 0, which differs from the empty optional of an ended channel.
std::optional<size_t> ZqWsStream::ReceiveMessage(std::span<uint8_t> buffer) {
    return WatchingSilence([&]() -> std::optional<size_t> {
        // Never grows beyond the buffer's size, so the subtraction below cannot wrap. With 60 of
        // 100 bytes filled, a next frame of 50 is more than the 40 left and is refused before any
        // of it is copied.
        size_t length = 0;
        // What `Read` left of a frame counts as the beginning of the message.
        bool begun = _payloadLeft > 0;
        do {
            if (_payloadLeft == 0) {
                if (!NextDataFrame()) return std::nullopt;
                // A message is one frame that is no continuation, then continuations until the final one.
                if (_continuation != begun) {
                    throw IoError(begun ? "WebSocket: a new message inside another"
                                        : "WebSocket: a continuation with no message begun");
                }
                begun = true;
            }
            // Half a message is no message: one that does not fit is refused, not cut.
            if (_payloadLeft > buffer.size() - length) {
                throw IoError(Format("WebSocket: a message above {0} B", buffer.size()));
            }
            // A frame may arrive in several pieces. If the channel ends between them, the part
            // already copied is given up and the caller gets nothing.
            while (_payloadLeft > 0) {
                const ByteView piece = TakePayload(MaxFrame);
                if (piece.empty()) return std::nullopt;
                std::ranges::copy(piece, buffer.subspan(length).begin());
                length += piece.size();
            }
        } while (!_finalFrame);
        return length;
    });
}

void ZqWsStream::Close() noexcept {
    if (_tornDown) return;
    _open = false;
    // A writer that is stuck holds the lock; tearing down is what frees it. The wait is on the wall clock because
    // the thread sanitizer cannot follow one on the steady clock.
    if (const std::unique_lock lock(_writeMutex, std::chrono::system_clock::now() + CloseLockWait); lock) {
        // A shorter limit than in normal traffic, so that a stalled line cannot hold up the
        // goodbye for long.
        SetWriteTimeout(CloseWriteTimeoutMs);
        // `WriteFrame` locks `_writeMutex` again on this same thread, which works only because the
        // mutex is recursive.
        SendClose(NormalClosure);
    }
    Abort();
}

// Takes no lock, so it can run while a writer is stuck. The exchange lets just one of several
// callers close the connection.
void ZqWsStream::Abort() noexcept {
    _open = false;
    if (!_tornDown.exchange(true)) _stream.Stream().Close();
}

std::string ZqWsStream::CloseInfo() const {
    const std::lock_guard lock(_closeInfoMutex);
    return _closeInfo;
}

/// False once the channel has ended.
bool ZqWsStream::Fill() {
    // Once a close frame has set `_ended`, the connection is not read again and the recorded close
    // code is not overwritten.
    if (!_ended && !_stream.Fill()) End("connection ended without a close frame");
    return !_ended;
}

/// The next piece of the current frame; empty once the channel has ended.
ByteView ZqWsStream::TakePayload(size_t limit) {
    if (!Fill()) return {};
    // Bounded by the rest of the frame, so a piece never reaches into the next frame's head.
    const ByteView piece = _stream.Take(std::min<uint64_t>(limit, _payloadLeft));
    _payloadLeft -= piece.size();
    return piece;
}

/// Handles control frames until a data frame begins; false when the channel ends first.
bool ZqWsStream::NextDataFrame() {
    // Must be entered with `_payloadLeft` at 0, as both callers ensure; otherwise payload would be
    // read as a frame head.
    while (Fill()) {
        const FrameHead head = ReadFrameHead();
        // Control frames may come between the fragments of a message, so they are handled without
        // touching the state of the data frame. After a close frame the next `Fill` is false and
        // ends the loop.
        if (head.Code >= Opcode::Close) {
            OnControlFrame(head);
            continue;
        }
        if (head.Code == Opcode::Text) throw IoError("WebSocket: text frame (the relay sends binary only)");
        if (head.Code > Opcode::Binary) throw IoError(Format("WebSocket: unknown opcode {0}", ToUnderlying(head.Code)));
        // Checked before the length is stored, so no caller ever works with more than `MaxFrame`.
        if (head.Length > MaxFrame) throw IoError(Format("WebSocket: frame too big ({0} B)", head.Length));
        _payloadLeft = head.Length;
        _finalFrame = head.Final;
        _continuation = head.Code == Opcode::Continuation;
        return true;
    }
    return false;
}

ZqWsStream::FrameHead ZqWsStream::ReadFrameHead() {
    std::array<uint8_t, 2> start{};
    _stream.ReadExact(start);
    if (start[0] & ReservedBits) throw IoError("WebSocket: reserved bits set");
    if (start[1] & MaskBit) throw IoError("WebSocket: masked frame from the server");

    FrameHead head{static_cast<Opcode>(start[0] & OpcodeBits), (start[0] & FinalBit) != 0, start[1]};
    // With the mask bit refused above, the second byte is at most 127, so only 126 and 127 get
    // here.
    if (start[1] > MaxShortLength) head.Length = ReadBigEndian(start[1] == Length16Follows ? 2 : 8);
    return head;
}

// For a width of 2, the bytes 0x01 0x2C land at the end of eight, behind six zeros. Reversed they
// start with 0x2C 0x01, which the reader takes as the little-endian number 300.
uint64_t ZqWsStream::ReadBigEndian(size_t width) {
    std::array<uint8_t, sizeof(uint64_t)> bytes{};
    _stream.ReadExact(std::span(bytes).last(width));
    std::ranges::reverse(bytes);
    return ByteReader(bytes).U64();
}

void ZqWsStream::OnControlFrame(const FrameHead& head) {
    // The length check also keeps the payload within `storage`, which holds 125 bytes.
    if (!head.Final || head.Length > MaxShortLength) throw IoError("WebSocket: bad control frame");
    std::array<uint8_t, MaxShortLength> storage{};
    const std::span<uint8_t> payload = std::span(storage).first(head.Length);
    // Read whatever the opcode is, even for a pong that needs no action, so that the stream stands
    // at the next frame head.
    _stream.ReadExact(payload);

    if (head.Code == Opcode::Close) {
        OnCloseFrame(payload);
    } else if (head.Code == Opcode::Ping) {
        if (_trace) _trace(Kind + ": ping");
        // A pong returns the payload of its ping unchanged. If it cannot be sent, the error
        // reaches the thread that reads.
        WriteFrame(Opcode::Pong, payload);
    } else if (head.Code != Opcode::Pong) {
        throw IoError(Format("WebSocket: unknown control opcode {0}", ToUnderlying(head.Code)));
    }
}

void ZqWsStream::OnCloseFrame(ByteView payload) {
    const bool hasCode = payload.size() >= sizeof(uint16_t);
    // The bytes 0x03 0xE8 give 1000. A payload of a single byte is too short for a code and counts
    // as none.
    const auto code = hasCode ? static_cast<uint16_t>(payload[0] << 8 | payload[1]) : NoStatusGiven;
    const std::string info = Format("{0} {1}", code, hasCode ? AsText(payload.subspan(sizeof(uint16_t))) : "");
    // Comes before the answer, so the relay's reason is kept even when that answer cannot be sent.
    End(info);
    if (_trace) _trace(Kind + ": close frame " + info);
    SendClose(code == NoStatusGiven ? NormalClosure : code);
}

void ZqWsStream::End(const std::string& info) {
    // The lock is for `_closeInfo`, which other threads may ask for; `_ended` is read by the
    // reader alone.
    const std::lock_guard lock(_closeInfoMutex);
    _closeInfo = info;
    _ended = true;
    _open = false;
}

void ZqWsStream::WriteFrame(Opcode opcode, ByteView payload) {
    const std::lock_guard lock(_writeMutex);
    // Nothing may follow a close frame, so later writes fail here, a second close frame included.
    if (_closeSent || _tornDown) throw IoError("the web connection is closed");
    // Each message goes out as one final frame. Head and payload share a buffer and one `Write`,
    // and the lock keeps frames of different threads from mixing.
    _outgoing.assign(1, FinalBit | ToUnderlying(opcode));
    AppendMasked(_outgoing, payload);
    try {
        _stream.Stream().Write(_outgoing);
    } catch (const std::exception& error) {
        Abort();  // Half a frame may be out, and nothing can follow that.
        const auto* socketError = dynamic_cast<const SocketError*>(&error);
        if (socketError == nullptr || !socketError->TimedOut()) throw;
        throw IoError(Format("a send did not go out in {0} s (the connection is stuck)", WriteTimeoutMs / 1000));
    }
    // Set only after the write has succeeded.
    _closeSent = opcode == Opcode::Close;
}

void ZqWsStream::SendClose(uint16_t code) noexcept {
    try {
        Bytes payload;
        AppendBigEndian(payload, code, sizeof code);
        WriteFrame(Opcode::Close, payload);
    } catch (const std::exception&) {
        // Already said, or nobody is left to hear it.
    }
}

}  // namespace zq
