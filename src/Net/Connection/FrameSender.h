#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "Base/BlockingQueue.h"
#include "Base/Clock.h"
#include "Base/NetLog.h"
#include "Net/Connection/ConnectionStats.h"
#include "Platform/Network/ByteStream.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// The writing half of a connection: queued frames, keep-alives on a quiet line, and delayed speed-check answers.
class FrameSender {
public:
    static constexpr ZqOp KeepAlive = Op::keep_alive;
    static constexpr int64_t KeepAliveMs = 2500;
    static constexpr int64_t SlowSendMs = 1000;

    FrameSender(std::string tag, INetLog& log, MsClock clock, ConnectionStats& stats);

    /// False once finishing.
    bool Queue(Bytes frame) { return _outbox.Push(std::move(frame)); }
    void QueueSpeedCheckAnswer(Bytes frame);

    /// The line counts as quiet from now on.
    void ResetQuietTime() { _lastWriteMs = _clock(); }
    int64_t MsSinceLastWrite() const { return _clock() - _lastWriteMs; }

    /// The send thread's work. Returns after `Finish`, when the frames queued before it are out; failures throw.
    void Run(ByteStream& stream);
    void Finish();

private:
    struct DelayedAnswer {
        int64_t DueMs = 0;
        Bytes Frame;
    };

    std::optional<Bytes> TakeDueAnswer();
    std::chrono::milliseconds LongestWait();
    void Write(ByteStream& stream, ByteView frame);

    std::string _tag;
    INetLog& _log;
    MsClock _clock;
    ConnectionStats& _stats;
    BlockingQueue<Bytes> _outbox;
    std::mutex _delayedMutex;
    std::deque<DelayedAnswer> _delayed;  // All wait equally long, so the first is the next due.
    std::atomic<int64_t> _lastWriteMs;
};

}  // namespace zq
