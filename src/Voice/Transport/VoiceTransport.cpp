/*
 * Carries datagrams over one of two paths chosen by the constructor. On UDP, `Send` writes to the
 * socket on the caller's thread and `ReceiveLoop` reads; on the web path, `Send` fills a ring that
 * `RelaySendLoop` empties, while `RelayLoop` opens, reads and reopens the stream. Both readers
 * pass what arrives to `Deliver`, which calls the frame handler for voice and queues the rest for
 * `TryTake`. `_closed` ends the loops, and `Dispose` must also wake whatever they are waiting on
 * before it joins them.
 */
#include "Voice/Transport/VoiceTransport.h"

#include <algorithm>
#include <cstring>

#include "Base/ThreadName.h"
#include "Net/Relay/ZqWsStream.h"
#include "Platform/Network/NetworkError.h"
#include "Platform/Network/Socket.h"

namespace zq {

bool VoiceSendRing::Offer(ByteView datagram) {
    if (datagram.size() > VoiceProto::MaxDatagram) return false;
    const std::lock_guard lock(_mutex);
    // A full ring refuses the new datagram and keeps the older ones.
    if (_completed || _count == Capacity) return false;
    // The first free slot lies `_count` past the head, wrapped: head 62 with 5 waiting gives 67 %
    // 64 = 3.
    Item& item = _items[size_t((_head + _count) % Capacity)];
    std::memcpy(item.Data.data(), datagram.data(), datagram.size());
    item.Length = datagram.size();
    ++_count;
    _ready.notify_one();
    return true;
}

std::optional<size_t> VoiceSendRing::Take(std::span<uint8_t> out) {
    std::unique_lock lock(_mutex);
    _ready.wait(lock, [this] { return _completed || _count > 0; });
    // Completion wins over waiting datagrams, so whatever is still in the ring is dropped at
    // shutdown.
    if (_completed) return std::nullopt;
    const Item& item = _items[size_t(_head)];
    const size_t length = std::min(item.Length, out.size());
    // Copied under the lock, because `Offer` may overwrite the slot once the head has moved on.
    std::memcpy(out.data(), item.Data.data(), length);
    _head = (_head + 1) % Capacity;
    --_count;
    return length;
}

void VoiceSendRing::Complete() {
    const std::lock_guard lock(_mutex);
    _completed = true;
    _ready.notify_all();
}

int VoiceSendRing::Count() const {
    const std::lock_guard lock(_mutex);
    return _count;
}

VoiceTransport::VoiceTransport(MsClock clock, VoiceFrameHandler onVoice)
    : RelayAddress(*IpAddress::Parse("127.0.0.1")),
      RelayPort(0),
      _clock(std::move(clock)),
      _onVoice(std::move(onVoice)),
      _viaWeb(true) {
    // The threads start in the constructor's body, when every member they use has been built.
    _rx = std::thread([this] {
        NameThisThread("zq-voice-web");
        RelayLoop();
    });
    _wsTx = std::thread([this] {
        NameThisThread("zq-voice-web-tx");
        RelaySendLoop();
    });
}

VoiceTransport::VoiceTransport(const IpAddress& relay, int port, MsClock clock, VoiceFrameHandler onVoice)
    : RelayAddress(relay),
      RelayPort(port),
      _clock(std::move(clock)),
      _onVoice(std::move(onVoice)),
      _viaWeb(false),
      _sock(std::make_unique<UdpSocket>(relay, port, _interrupter)) {
    // Done before the thread starts; if making the socket throws, there is no thread yet to join.
    _sock->SetReceiveBuffer(ReceiveBufferBytes);
    _rx = std::thread([this] {
        NameThisThread("zq-voice-net");
        ReceiveLoop();
    });
}

VoiceTransport::~VoiceTransport() {
    Dispose();
}

void VoiceTransport::Dispose() {
    if (_closed.exchange(true)) {
        // The destructor also comes here after an explicit `Dispose`, when the threads are no
        // longer joinable. A thread cannot join itself, hence the test of the id.
        if (_rx.joinable() && _rx.get_id() != std::this_thread::get_id()) _rx.join();
        if (_wsTx.joinable()) _wsTx.join();
        return;
    }
    _interrupter.Trigger();
    _wsOut.Complete();
    std::shared_ptr<ZqWsStream> ws;
    {
        // `_closed` was set without this mutex. Notifying under it means that a thread in `Pause`
        // has either yet to test `_closed` or is already waiting, so the wake-up cannot be lost.
        const std::lock_guard lock(_mutex);
        ws = _ws;
        _wake.notify_all();
    }
    // Called on a copy, outside the lock, as `RelayLoop` needs the mutex to let go of the stream.
    // A stream that `RelayLoop` publishes after the copy was made is aborted there, since its
    // inner loop sees `_closed` first.
    if (ws) ws->Abort();
    if (_rx.joinable()) _rx.join();
    if (_wsTx.joinable()) _wsTx.join();
    _control.Close();
}

// On the web path true means queued, not written: a write that fails later adds to `SendErrors`
// though the datagram is already in `PacketsOut`. Calls refused for size or after closing are not
// counted.
bool VoiceTransport::Send(ByteView datagram) {
    if (_closed || datagram.empty() || datagram.size() > VoiceProto::MaxDatagram) return false;
    bool sent = false;
    if (_viaWeb) {
        sent = _wsOut.Offer(datagram);
    } else {
        try {
            sent = _sock->Send(datagram);
        } catch (const std::exception&) {
            sent = false;
        }
    }
    if (!sent) {
        ++SendErrors;
        return false;
    }
    ++PacketsOut;
    BytesOut += int64_t(datagram.size());
    return true;
}

bool VoiceTransport::TryTake(VoiceProto::Message& message) {
    auto taken = _control.TryPop();
    if (!taken) return false;
    // Lowered after the pop, and raised in `Deliver` before the push, so the count is never below
    // the number of messages queued.
    --_controlCount;
    message = std::move(*taken);
    return true;
}

bool VoiceTransport::StreamOpen() const {
    if (!_viaWeb) return true;
    const std::lock_guard lock(_mutex);
    return _ws && _ws->IsOpen();
}

std::string VoiceTransport::Error() const {
    const std::lock_guard lock(_mutex);
    return _error;
}

std::string VoiceTransport::WsInfo() const {
    const std::lock_guard lock(_mutex);
    return _wsInfo;
}

void VoiceTransport::SetError(std::string text) {
    const std::lock_guard lock(_mutex);
    _error = std::move(text);
}

// The condition is tested before waiting, so a closed transport gets false at once.
bool VoiceTransport::Pause(int ms) {
    std::unique_lock lock(_mutex);
    _wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _closed.load(); });
    return !_closed;
}

void VoiceTransport::Deliver(ByteView datagram) {
    VoiceProto::Message message;
    if (!VoiceProto::TryRead(datagram, message)) {
        ++Malformed;
        return;
    }
    ++PacketsIn;
    // Set for every readable datagram, including a control message dropped below because the queue
    // is full.
    _lastRecvMs = _clock();
    if (message.Type == VoiceProto::TVoiceOut) {
        ++VoiceIn;
        if (_onVoice) {
            try {
                _onVoice(message.Serial, VoiceChannel(message.Channel), message.Seq,
                         datagram.subspan(size_t(message.OpusOffset), size_t(message.OpusLength)));
            } catch (const std::exception&) {
                // The playback's trouble must not end the receive thread.
            }
        }
        return;
    }
    // Only the one receive thread raises the count, so testing and raising in two steps cannot
    // pass the limit. At 256 waiting, the newest message is dropped.
    if (_controlCount >= ControlLimit) return;
    ++_controlCount;
    _control.Push(std::move(message));
}

void VoiceTransport::ReceiveLoop() {
    std::array<uint8_t, 2048> buffer{};
    while (!_closed) {
        try {
            // The time-out brings the loop back to test `_closed` at least every half second on a
            // silent path.
            const auto length = _sock->Receive(buffer, ReceiveTimeoutMs);
            if (!length || *length < 1 || _closed) continue;
            Deliver(ByteView(buffer.data(), *length));
        } catch (const SocketError& error) {
            if (_closed) return;
            // A time-out, a port that answered "unreachable" and an oversized datagram leave the path as it was.
            if (error.TimedOut() || error.Code == ECONNREFUSED || error.Code == ECONNRESET || error.Code == EMSGSIZE)
                continue;
            SetError(error.Name());
            // Keeps an error that repeats at once from spinning the thread. The answer can be
            // ignored, because the loop tests `_closed` itself.
            Pause(200);
        } catch (const std::exception& error) {
            if (_closed) return;
            SetError(error.what());
            Pause(200);
        }
    }
}

void VoiceTransport::RelayLoop() {
    std::array<uint8_t, 2048> buffer{};
    while (!_closed) {
        std::shared_ptr<ZqWsStream> ws;
        try {
            // Opening may take up to ten seconds, so it runs without the mutex; `Error` and
            // `StreamOpen` stay answerable meanwhile.
            ws = ZqWsStream::Open("voice", WebOpenMs, {}, _interrupter);
        } catch (const std::exception& error) {
            if (_closed) return;
            SetError(error.what());
            ++WsFails;
            if (!Pause(3000)) return;
            continue;
        }
        {
            // Stream, cleared error and info change under one lock, so the old error is gone once
            // `StreamOpen` can see the new stream.
            const std::lock_guard lock(_mutex);
            _ws = ws;
            _error.clear();
            _wsInfo = ws->OpenInfo;
        }
        ++WsOpens;
        try {
            while (!_closed) {
                const auto length = ws->ReceiveMessage(buffer);
                if (!length) {
                    if (!_closed) {
                        const std::string info = ws->CloseInfo();
                        SetError(info.empty() ? "closed by the server" : "closed by the server (" + info + ")");
                    }
                    break;
                }
                if (!_closed) Deliver(ByteView(buffer.data(), *length));
            }
        } catch (const std::exception& error) {
            if (!_closed) SetError(error.what());
        }
        // Counts the streams that ended by themselves, not the one ended by `Dispose`.
        if (!_closed) ++WsCloses;
        {
            // Withdrawn before the abort, so the send thread picks up no stream that is being
            // ended. A copy it already holds keeps the object alive until its write returns.
            const std::lock_guard lock(_mutex);
            _ws.reset();
        }
        ws->Abort();
        ws.reset();
        if (!Pause(1000)) return;
    }
}

// Runs until the ring is completed. It keeps taking while no stream is open and drops what it
// takes, so a new stream does not begin with old frames.
void VoiceTransport::RelaySendLoop() {
    std::array<uint8_t, VoiceProto::MaxDatagram> buffer{};
    while (const auto length = _wsOut.Take(buffer)) {
        std::shared_ptr<ZqWsStream> ws;
        {
            // Only the pointer is copied under the lock; a slow write then holds up neither
            // `RelayLoop` nor `Dispose` at the mutex.
            const std::lock_guard lock(_mutex);
            ws = _ws;
        }
        if (!ws || !ws->IsOpen()) continue;
        try {
            ws->Write(ByteView(buffer.data(), *length));
        } catch (const std::exception&) {
            // A failed write loses this datagram only; replacing the stream is left to
            // `RelayLoop`.
            ++SendErrors;
        }
    }
}

}  // namespace zq
