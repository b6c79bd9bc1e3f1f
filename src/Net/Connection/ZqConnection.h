#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Net/Connection/ConnectionStats.h"
#include "Net/Connection/Dialer.h"
#include "Net/Connection/FrameSender.h"
#include "Net/Connection/NetEvent.h"

namespace zq {

struct FrameView;

/// One connection to a game server, used once. A network thread connects, receives and judges frames; a send thread
/// writes. The owner only queues frames and polls events, and none of its calls waits for the network.
class ZqConnection : public ConnectionStats {
public:
    static constexpr ZqOp KeepAlive = FrameSender::KeepAlive;
    static constexpr int64_t KeepAliveMs = FrameSender::KeepAliveMs;
    static constexpr int64_t SlowSendMs = FrameSender::SlowSendMs;
    /// What the inbox holds at most while the main thread does not poll it, in messages and in their bytes.
    static constexpr size_t MaxInbox = 50'000;
    static constexpr size_t MaxInboxBytes = 32 << 20;
    /// How long after `Close` the frames queued before it may wait for a slow line.
    static constexpr int DrainMs = 500;

    /// The log must outlive the connection.
    explicit ZqConnection(std::string tag, INetLog& log = INetLog::Null(), MsClock clock = SteadyNowMs);
    /// Closes, writes what the line takes without waiting, and joins the threads.
    ~ZqConnection();

    // Each returns at once; a second call throws `std::logic_error`.
    void Connect(const std::string& host, int port, int timeoutMs);
    void ConnectRelay(const std::string& kind, int timeoutMs);
    void Connect(Dialer dialer);

    /// Queues a finished frame; false when the send rules refuse it or the connection is not open.
    bool Send(Bytes frame);

    /// Takes the oldest event. One thread only.
    bool TryPoll(NetEvent& event);

    /// Any thread. Only the first call counts, and one during connecting raises no event.
    void Close(const std::string& reason);
    void Dispose() { Close("disposed"); }

    bool IsOpen() const { return _phase == Phase::Open; }
    bool ViaRelay() const { return _viaRelay; }
    std::string CloseReason() const;
    int64_t MsSinceLastWrite() const { return _sender.MsSinceLastWrite(); }

    /// The last frames received, oldest first, each as its opcode and body length.
    std::vector<std::string> Recent() const;

    const std::string Tag;
    /// Told of every frame that passes the checks of `Send`.
    std::function<void(ZqOp)> OnQueued;

private:
    enum class Phase { Connecting, Open, Failed, Closed };

    struct RecentFrame {
        ZqOp Op;
        size_t Length = 0;
    };

    void RunNetworkThread(const Dialer& dialer);
    bool Establish(const Dialer& dialer, const std::string& logLine);
    void FailConnecting(const Dialer& dialer, const std::string& reason);
    void Receive(ByteStream& stream);
    void ReceiveFrames(ByteStream& stream);
    void OnFrame(const FrameView& frame);
    void Remember(const FrameView& frame);
    void AnswerSpeedCheck(ByteView challenge);
    void RunSendThread(ByteStream& stream);
    void Post(NetEvent event);

    INetLog& _log;
    FrameSender _sender;
    Interrupter _interrupter;

    mutable std::mutex _phaseMutex;  // Makes a change of phase and its event one step.
    std::atomic<Phase> _phase = Phase::Connecting;
    std::atomic<bool> _viaRelay = false;
    std::string _closeReason;

    // The polling thread takes all that has arrived in one go, so a full pump costs it one lock.
    mutable std::mutex _inboxMutex;
    std::vector<NetEvent> _arrived;
    std::deque<RecentFrame> _recent;
    std::vector<NetEvent> _taken;
    size_t _nextTaken = 0;
    std::atomic<size_t> _posted = 0;
    std::atomic<size_t> _polled = 0;
    std::atomic<size_t> _postedBytes = 0;
    std::atomic<size_t> _polledBytes = 0;

    std::jthread _networkThread;  // Last, so that it is joined first. It owns the stream and the send thread.
};

}  // namespace zq
