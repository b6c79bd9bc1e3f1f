#include "Net/Session/SessionCore.h"

#include "Net/Relay/ZqRelay.h"

namespace zq {

SessionCore::SessionCore(SessionData& data, INetLog& log, MsClock clock, ConnectionFactory connect)
    : Data(data), Log(log), _clock(std::move(clock)), _connect(std::move(connect)), _startMs(_clock()) {}

void SessionCore::Restart() {
    Data.State = SessionState::Offline;
    Data.Error.clear();
    Data.ConnectionLost = false;
    Leaving = false;
    // The old connections may still hold events, which would be taken for the new run's.
    Data.Login.reset();
    Data.Zone.reset();
}

bool SessionCore::AwaitServer(SessionState state, int64_t withinMs) {
    if (Data.HasEnded()) return false;
    // The deadline comes first: a subscriber may take the next step and set its own.
    ExpectAnswer(withinMs);
    SetState(state);
    return Data.State == state;
}

void SessionCore::AwaitPlayer(SessionState state) {
    if (Data.HasEnded()) return;
    ClearDeadline();
    SetState(state);
}

void SessionCore::Fail(const std::string& reason) {
    if (Data.HasEnded()) return;
    Data.Error = reason;
    Log.Error(LogTag, "failed: {0}", reason);
    CloseConnections("session failed");
    SetState(SessionState::Failed);
}

void SessionCore::FailConnecting(std::string_view server, const std::string& reason) {
    // A refusal that sends the player back to the launcher is a whole sentence of its own.
    Fail(ZqRelay::NeedsLauncher() ? reason : Format("{0}: {1}", server, reason));
}

void SessionCore::Close(const std::string& reason) {
    Leaving = true;
    CloseConnections(reason);
    if (Data.State != SessionState::Failed) SetState(SessionState::Closed);
}

void SessionCore::OnZoneClosed(const std::string& reason) {
    if (Data.State == SessionState::Failed) return;
    Data.Error = "zone connection closed: " + reason;
    if (!Leaving && Data.State >= SessionState::CharListWait && Data.State <= SessionState::InWorld) {
        Data.ConnectionLost = true;
    }
    SetState(SessionState::Closed);
}

void SessionCore::SetState(SessionState state) {
    if (Data.State == state) return;
    Data.State = state;
    Log.Info(LogTag, "state {0}", state);
    Data.StateChanged.Emit(state);
}

void SessionCore::CloseConnections(const std::string& reason) {
    if (Data.Login) Data.Login->Close(reason);
    if (Data.Zone) Data.Zone->Close(reason);
}

}  // namespace zq
