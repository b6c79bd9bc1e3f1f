/*
 * Feeds one session from two connections. On each Update, login events go to the login dialogue,
 * while zone events are sorted by kind, message and session state and passed to the gate, lobby,
 * download chain or map transfer. These parts all work through one shared core, which also ends
 * the session when a step runs past its deadline.
 */
#include "Net/Session/ZqSession.h"

#include <stdexcept>

#include "Net/Relay/ZqRelay.h"
#include "Platform/Network/NetworkError.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {

std::unique_ptr<ZqConnection> ZqSession::ConnectToServer(const std::string& tag, const std::string& host, int port,
                                                         INetLog& log) {
    constexpr int ConnectTimeoutMs = 10'000;
    auto connection = std::make_unique<ZqConnection>(tag, log);
    if (ZqRelay::Enabled()) {
        connection->ConnectRelay(tag, ConnectTimeoutMs);
    } else {
        connection->Connect(host, port, ConnectTimeoutMs);
    }
    return connection;
}

// The core is declared before the parts whose initializers receive it, so it is built first and
// destroyed last.
ZqSession::ZqSession(INetLog& log, MsClock clock, ConnectionFactory connect)
    : _core(*this, log, std::move(clock), std::move(connect)) {}

void ZqSession::Begin(const std::string& host, int port, std::string account, std::string password) {
    // Thrown before anything is touched, so a wrong call leaves the running session as it was.
    if (State != SessionState::Offline && !HasEnded()) throw std::logic_error("session already running");
    _core.Restart();
    _login.Begin(host, port, std::move(account), std::move(password));
}

void ZqSession::Update() {
    Pump(Login, "login", [this](const NetEvent& event) { _login.OnEvent(event); });
    Pump(Zone, "zone", [this](const NetEvent& event) { OnZoneEvent(event); });
    // The deadline is tested after both pumps, so an answer already waiting in this frame is
    // handled before the step can time out. An overdue optional download step that can be skipped
    // does not fail the session.
    if (!HasEnded() && _core.IsOverdue() && !_downloads.SkipOptionalStep()) {
        _core.Fail(Format("timeout in state {0}", State));
    }
}

// Takes at most 2000 events from one connection per call; the rest wait for the next Update, so a
// flood cannot hold up the frame for good.
template <class Handler>
void ZqSession::Pump(const std::unique_ptr<ZqConnection>& connection, std::string_view tag, Handler handle) {
    NetEvent event;
    double startSeconds = SteadyNowSeconds();
    // A handler may replace the connection, so each round looks at the member anew.
    for (int taken = 0; taken < MaxEventsPerUpdate && State != SessionState::Failed; ++taken) {
        if (!connection || !connection->TryPoll(event)) return;
        try {
            handle(event);
        } catch (const std::exception& error) {
            // An exception costs only the event that raised it: the loop goes on, and the state
            // stays as the handler left it.
            _core.Log.Error(tag, "handler of {0} threw: {1}: {2}", event.Op, ErrorTypeName(error), error.what());
        }
        const double endSeconds = SteadyNowSeconds();
        // The end of one round becomes the start of the next, so each round needs a single clock
        // reading. Readings of 10.000 and 10.020 s give 20 ms, which is over the default limit of
        // 15.
        const double tookMs = (endSeconds - std::exchange(startSeconds, endSeconds)) * 1000;
        if (event.Kind == NetEventKind::Packet && tookMs >= SlowHandlerMs) {
            _core.Log.Info(tag, "slow handler {0} ({1} B): {2:0.0} ms in state {3}", event.Op, event.Body.size(),
                           tookMs, State);
        }
    }
}

void ZqSession::OnZoneEvent(const NetEvent& event) {
    // What was still queued when the session ended must not bring it back.
    if (HasEnded() && event.Kind != NetEventKind::Closed) return;
    switch (event.Kind) {
        case NetEventKind::Connected: _gate.OnConnected(); break;
        case NetEventKind::ConnectFailed: _gate.OnConnectFailed(event.Reason); break;
        case NetEventKind::Packet: OnZonePacket(event.Op, event.Body); break;
        case NetEventKind::Closed: _core.OnZoneClosed(event.Reason); break;
    }
}

void ZqSession::OnZonePacket(ZqOp op, ByteView body) {
    if (op == ZqLoginOp::EnterWorldResult) {
        // Only the answer to our own entry request counts: a stray one later must not end a session in the world.
        if (State != SessionState::ZoneConnecting) {
            _core.Log.Warning("zone", "entry result in state {0} ignored", State);
            return;
        }
        _gate.OnEnterWorldResult(ZqWire::Read<_enter_world_result_zone>(body));
    } else if (op.Type == Op::reged_char_result_zone.Type) {
        // Every message of the account's group is the lobby's, which leaves unread what it does not know.
        _lobby.OnPacket(op, body);
    } else if (State == SessionState::Downloading) {
        _downloads.OnPacket(op, body);
    } else {
        _maps.OnPacket(op, body);
    }
}

}  // namespace zq
