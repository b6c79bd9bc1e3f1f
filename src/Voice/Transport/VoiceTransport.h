#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "Base/BlockingQueue.h"
#include "Base/Clock.h"
#include "Net/Voice/VoiceProto.h"
#include "Platform/Network/Interrupter.h"
#include "Platform/Network/IpAddress.h"

namespace zq {

class UdpSocket;
class ZqWsStream;

/// Receives voice frames on the transport's receive thread: speaker serial, channel, sequence and the Opus bytes,
/// which are valid only during the call.
using VoiceFrameHandler = std::function<void(uint32_t speaker, VoiceChannel channel, uint16_t seq, ByteView opus)>;

/// Datagrams waiting for the web send thread, in a fixed ring of 64 reused buffers, so that sending a voice frame
/// allocates nothing. Any thread offers; one thread takes.
class VoiceSendRing {
public:
    static constexpr int Capacity = 64;

    /// Never waits: false when full or completed.
    bool Offer(ByteView datagram);
    /// Waits for the oldest datagram and copies it out; nothing once completed.
    std::optional<size_t> Take(std::span<uint8_t> out);
    void Complete();
    int Count() const;

private:
    struct Item {
        std::array<uint8_t, VoiceProto::MaxDatagram> Data{};
        size_t Length = 0;
    };
    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::array<Item, Capacity> _items;
    int _head = 0;
    int _count = 0;
    bool _completed = false;
};

/// Carries relay datagrams between the voice client and the relay, over a connected UDP socket or the web relay's
/// "voice" channel. Owns its receive thread (and the web variant's send thread), joined by `Dispose`. Voice frames go
/// straight to the frame handler on the receive thread; every other relay message waits for the main thread.
class VoiceTransport {
public:
    static constexpr int ControlLimit = 256;
    static constexpr int ReceiveTimeoutMs = 500;
    static constexpr int ReceiveBufferBytes = 262144;
    static constexpr int WebOpenMs = 10000;

    /// Opens the web relay's "voice" channel on a thread of its own, again and again while the transport lives.
    VoiceTransport(MsClock clock, VoiceFrameHandler onVoice);
    /// A UDP socket connected to the relay. Throws `SocketError` when it cannot be made.
    VoiceTransport(const IpAddress& relay, int port, MsClock clock, VoiceFrameHandler onVoice);
    ~VoiceTransport();
    VoiceTransport(const VoiceTransport&) = delete;
    VoiceTransport& operator=(const VoiceTransport&) = delete;

    /// Any thread: one whole datagram of 1 to 512 bytes.
    bool Send(ByteView datagram);
    /// Main thread: the oldest relay control message.
    bool TryTake(VoiceProto::Message& message);
    /// Ends the threads and waits for them; the frame handler is not called afterwards.
    void Dispose();

    bool ViaWeb() const { return _viaWeb; }
    int64_t LastRecvMs() const { return _lastRecvMs.load(); }
    /// Web: a stream is open now. UDP: always.
    bool StreamOpen() const;
    std::string Error() const;
    std::string WsInfo() const;

    const IpAddress RelayAddress;
    const int RelayPort;

    std::atomic<int64_t> PacketsIn = 0, PacketsOut = 0, BytesOut = 0, VoiceIn = 0, Malformed = 0, SendErrors = 0;
    std::atomic<int> WsOpens = 0, WsFails = 0, WsCloses = 0;

private:
    void Deliver(ByteView datagram);
    void ReceiveLoop();
    void RelayLoop();
    void RelaySendLoop();
    void SetError(std::string text);
    /// Waits up to `ms`, in the steps of a sleeping thread, and answers whether the transport is still open.
    bool Pause(int ms);

    MsClock _clock;
    VoiceFrameHandler _onVoice;
    const bool _viaWeb;
    Interrupter _interrupter;  // before the socket, which takes a copy
    std::unique_ptr<UdpSocket> _sock;
    BlockingQueue<VoiceProto::Message> _control;
    std::atomic<int> _controlCount = 0;
    VoiceSendRing _wsOut;
    std::atomic<int64_t> _lastRecvMs = -1;
    std::atomic<bool> _closed = false;

    mutable std::mutex _mutex;  // the stream pointer and the texts
    std::condition_variable _wake;
    std::shared_ptr<ZqWsStream> _ws;
    std::string _error;
    std::string _wsInfo;

    std::thread _rx;
    std::thread _wsTx;
};

}  // namespace zq
