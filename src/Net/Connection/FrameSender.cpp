#include "Net/Connection/FrameSender.h"

#include <algorithm>

#include "Protocol/ZqCrypto.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr int64_t MaxWaitMs = 200;

}  // namespace

FrameSender::FrameSender(std::string tag, INetLog& log, MsClock clock, ConnectionStats& stats)
    : _tag(std::move(tag)), _log(log), _clock(std::move(clock)), _stats(stats), _lastWriteMs(_clock()) {}

void FrameSender::QueueSpeedCheckAnswer(Bytes frame) {
    const std::lock_guard lock(_delayedMutex);
    _delayed.push_back({_clock() + ZqSpeedHack::ReplyDelayMs, std::move(frame)});
}

void FrameSender::Run(ByteStream& stream) {
    while (!_outbox.IsClosed()) {
        if (const auto answer = TakeDueAnswer()) {
            Write(stream, *answer);
            ++_stats.SpeedHackAnswers;
        } else if (const auto frame = _outbox.PopFor(LongestWait())) {
            Write(stream, *frame);
        } else if (_stats.SendKeepAlive && MsSinceLastWrite() >= KeepAliveMs && !_outbox.IsClosed()) {
            Write(stream, ZqWire::Build(KeepAlive, Bytes{0}));
        }
    }
    while (const auto frame = _outbox.TryPop()) {
        Write(stream, *frame);
    }
}

void FrameSender::Finish() {
    _outbox.Close();
    const std::lock_guard lock(_delayedMutex);
    _delayed.clear();
}

std::optional<Bytes> FrameSender::TakeDueAnswer() {
    const std::lock_guard lock(_delayedMutex);
    if (_delayed.empty() || _delayed.front().DueMs > _clock()) return std::nullopt;
    Bytes frame = std::move(_delayed.front().Frame);
    _delayed.pop_front();
    return frame;
}

std::chrono::milliseconds FrameSender::LongestWait() {
    const std::lock_guard lock(_delayedMutex);
    const int64_t untilAnswer = _delayed.empty() ? MaxWaitMs : _delayed.front().DueMs - _clock();
    return std::chrono::milliseconds(std::clamp<int64_t>(untilAnswer, 1, MaxWaitMs));
}

void FrameSender::Write(ByteStream& stream, ByteView frame) {
    const FrameView message = ZqWire::TryRead(frame).value();
    const bool trace = ConnectionStats::Trace;
    if (trace) _log.Info(_tag, "trace: write {0} {1} B, queued {2}", message.Op, message.Body.size(), _outbox.Size());

    const int64_t startMs = _clock();
    stream.Write(frame);
    const int64_t nowMs = _clock();
    _stats.MaxWriteGapMs = std::max(_stats.MaxWriteGapMs.load(), nowMs - _lastWriteMs.exchange(nowMs));
    ++_stats.PacketsOut;
    _stats.BytesOut += std::ssize(frame);

    if (nowMs - startMs >= SlowSendMs) {
        _log.Warning(_tag, "slow send: {0} took {1} ms", message.Op, nowMs - startMs);
    } else if (trace) {
        _log.Info(_tag, "trace: written {0} in {1} ms", message.Op, nowMs - startMs);
    } else {
        _log.Debug(_tag, "-> {0} {1} B", message.Op, message.Body.size());
    }
}

}  // namespace zq
