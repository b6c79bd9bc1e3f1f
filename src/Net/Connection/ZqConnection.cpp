#include "Net/Connection/ZqConnection.h"

#include <stdexcept>

#include <pthread.h>

#include "Base/Text.h"
#include "Base/ThreadName.h"
#include "Net/Connection/FrameCutter.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Connection/ZqSendRules.h"
#include "Platform/Network/NetworkError.h"
#include "Protocol/ZqCrypto.h"

namespace zq {
namespace {

constexpr size_t RecentCount = 32;

/// The first few and then one in a hundred, so that a flood of bad frames cannot flood the log.
bool IsRejectionLogged(int64_t count) {
    return count <= 20 || count % 100 == 0;
}

}  // namespace

ZqConnection::ZqConnection(std::string tag, INetLog& log, MsClock clock)
    : Tag(std::move(tag)), _log(log), _sender(Tag, log, std::move(clock), *this) {}

ZqConnection::~ZqConnection() {
    Dispose();
    _interrupter.Trigger();
}

void ZqConnection::Connect(const std::string& host, int port, int timeoutMs) {
    Connect(Dialer::Direct(host, port, timeoutMs));
}

void ZqConnection::ConnectRelay(const std::string& kind, int timeoutMs) {
    std::function<void(const std::string&)> trace;
    if (Trace) trace = [this](const std::string& text) { _log.Info(Tag, "trace: {0}", text); };
    Connect(Dialer::Relay(kind, timeoutMs, std::move(trace)));
}

void ZqConnection::Connect(Dialer dialer) {
    if (_networkThread.joinable()) throw std::logic_error("already connected");
    _networkThread = std::jthread([this, dialer = std::move(dialer)] { RunNetworkThread(dialer); });
}

bool ZqConnection::Send(Bytes frame) {
    if (ZqWire::AnnouncedSize(frame) != frame.size()) {
        _log.Error(Tag, "refused to send a malformed frame");
        return false;
    }
    const FrameView message = ZqWire::TryRead(frame).value();
    if (std::string why; !ZqSendRules::Allowed(message.Op, message.Body, why)) {
        _log.Error(Tag, "refused to send: {0}", why);
        return false;
    }
    if (OnQueued) OnQueued(message.Op);
    if (Trace) _log.Info(Tag, "trace: queue {0} {1} B", message.Op, message.Body.size());
    return IsOpen() && _sender.Queue(std::move(frame));
}

bool ZqConnection::TryPoll(NetEvent& event) {
    if (_nextTaken == _taken.size()) {
        _taken.clear();
        _nextTaken = 0;
        const std::lock_guard lock(_inboxMutex);
        _taken.swap(_arrived);
        if (_taken.empty()) return false;
    }
    event = std::move(_taken[_nextTaken++]);
    _polledBytes.store(_polledBytes.load(std::memory_order_relaxed) + event.Body.size(), std::memory_order_release);
    _polled.store(_polled.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return true;
}

void ZqConnection::Close(const std::string& reason) {
    const std::lock_guard lock(_phaseMutex);
    const Phase before = _phase.exchange(Phase::Closed);
    if (before == Phase::Closed) return;
    _closeReason = reason;
    // The send thread ends the stream when it has written what is queued; the interrupter bounds that.
    _sender.Finish();
    _interrupter.TriggerAfter(before == Phase::Open ? DrainMs : 0);
    if (before != Phase::Open) return;

    _log.Info(Tag, "closed: {0} ({1} frames out, {2} in, longest send gap {3} ms)", reason, PacketsOut.load(),
              PacketsIn.load(), MaxWriteGapMs.load());
    Post({.Kind = NetEventKind::Closed, .Reason = reason});
}

std::string ZqConnection::CloseReason() const {
    const std::lock_guard lock(_phaseMutex);
    return _closeReason;
}

std::vector<std::string> ZqConnection::Recent() const {
    const std::lock_guard lock(_inboxMutex);
    std::vector<std::string> lines;
    for (const RecentFrame& frame : _recent) {
        lines.push_back(Format("{0} {1}", frame.Op, frame.Length));
    }
    return lines;
}

void ZqConnection::RunNetworkThread(const Dialer& dialer) {
    NameThisThread("zq-net-" + Tag);
    Dialer::Link link;
    try {
        link = dialer.Open(_interrupter);
    } catch (const std::exception& error) {
        FailConnecting(dialer, error.what());
        return;
    }
    if (Establish(dialer, link.LogLine)) Receive(*link.Stream);
}

bool ZqConnection::Establish(const Dialer& dialer, const std::string& logLine) {
    const std::lock_guard lock(_phaseMutex);
    if (_phase == Phase::Closed) return false;
    _sender.ResetQuietTime();
    _viaRelay = dialer.ViaRelay;
    _phase = Phase::Open;
    _log.Info(Tag, logLine);
    Post({.Kind = NetEventKind::Connected});
    return true;
}

void ZqConnection::FailConnecting(const Dialer& dialer, const std::string& reason) {
    const std::lock_guard lock(_phaseMutex);
    if (_phase == Phase::Closed) return;
    _phase = Phase::Failed;
    _closeReason = reason;
    _log.Warning(Tag, "{0} failed: {1}", dialer.Attempt, reason);
    Post({.Kind = NetEventKind::ConnectFailed, .Reason = reason});
}

void ZqConnection::Receive(ByteStream& stream) {
    std::jthread sendThread;  // Every way out of here has closed the connection, which ends it.
    try {
        sendThread = std::jthread([&] { RunSendThread(stream); });
        ReceiveFrames(stream);
    } catch (const DataError& garbage) {
        Close(garbage.what());
    } catch (const SocketError& error) {
        Close("socket: " + error.Name());
    } catch (const std::exception& error) {
        if (!IsOpen()) return;
        _log.Warning(Tag, "receive failed: {0}: {1}", ErrorTypeName(error), error.what());
        Close(Format("{0}: {1}", _viaRelay ? "web connection" : "receive error", error.what()));
    }
}

void ZqConnection::ReceiveFrames(ByteStream& stream) {
    FrameCutter cutter;
    while (IsOpen()) {
        if (const std::optional<FrameView> frame = cutter.Next()) {
            OnFrame(*frame);
        } else if (const size_t count = stream.Read(cutter.Space()); count > 0) {
            cutter.Commit(count);
        } else {
            const std::string info = stream.CloseInfo();
            Close(info.empty() ? "closed by the server" : Format("closed by the server ({0})", Trim(info)));
        }
    }
}

void ZqConnection::OnFrame(const FrameView& frame) {
    Remember(frame);
    std::string why;
    const RecvVerdict verdict = ZqRecvRules::Check(frame.Op, frame.Body, why);
    if (verdict == RecvVerdict::Reject) {
        if (const int64_t count = ++Rejected; IsRejectionLogged(count))
            _log.Warning(Tag, "rejected {0} (#{1})", why, count);
        return;
    }
    if (frame.Op == ZqSpeedHack::Challenge) AnswerSpeedCheck(frame.Body);
    if (ZqWire::IsInternal(frame.Op)) return;

    if (verdict == RecvVerdict::Ignore) ++Ignored;
    const size_t polled = _polled;
    const size_t polledBytes = _polledBytes;
    if (_posted - polled >= MaxInbox || _postedBytes - polledBytes + frame.Body.size() > MaxInboxBytes) {
        Close("inbox overflow (main thread stalled)");
    } else {
        Post({.Kind = NetEventKind::Packet, .Op = frame.Op, .Body = ToBytes(frame.Body)});
    }
}

void ZqConnection::Remember(const FrameView& frame) {
    ++PacketsIn;
    BytesIn += static_cast<int64_t>(frame.Consumed);
    const std::lock_guard lock(_inboxMutex);
    if (_recent.size() == RecentCount) _recent.pop_front();
    _recent.push_back({frame.Op, frame.Body.size()});
}

void ZqConnection::AnswerSpeedCheck(ByteView challenge) {
    if (!AnswerSpeedHack) return;
    _sender.QueueSpeedCheckAnswer(ZqSpeedHack::BuildAnswer(challenge));
    if (Trace) _log.Info(Tag, "trace: speed-hack challenge, answer in {0} ms", ZqSpeedHack::ReplyDelayMs);
}

void ZqConnection::RunSendThread(ByteStream& stream) {
    NameThisThread("zq-send-" + Tag);
    try {
        _sender.Run(stream);
    } catch (const std::exception& error) {
        if (IsOpen()) {
            const auto* socketError = dynamic_cast<const SocketError*>(&error);
            const std::string reason =
                socketError ? "send: " + socketError->Name() : Format("send error: {0}", error.what());
            _log.Warning(Tag, "{0} ({1}; {2} frames out, last write {3} ms ago)", reason, ErrorTypeName(error),
                         PacketsOut.load(), MsSinceLastWrite());
            Close(reason);
        } else if (Trace) {
            _log.Info(Tag, "trace: send loop ended at the close: {0}", ErrorTypeName(error));
        }
    }
    stream.Close();
}

void ZqConnection::Post(NetEvent event) {
    const std::lock_guard lock(_inboxMutex);
    _postedBytes += event.Body.size();
    _arrived.push_back(std::move(event));
    ++_posted;
}

}  // namespace zq
