#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Base/Clock.h"
#include "Base/NetLog.h"
#include "Base/Signal.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Session/SessionTypes.h"
#include "Net/Session/ZqMover.h"
#include "Protocol/ZqWorldList.h"

namespace zq {

/// What a session shows to the rest of the client, which only reads it.
/// A subscriber may call back into the session, also to close it, but must not destroy it.
struct SessionData {
    static constexpr int SlotCount = 3;

    Signal<SessionState> StateChanged;
    /// The zone's messages from `Downloading` on, apart from those that only the session needs.
    Signal<ZqOp, ByteView> ZonePacket;
    /// A map is to be loaded; `MapLoaded` answers it.
    Signal<const BaseInfo&> EnterMap;
    Signal<const std::string&> Notice;
    /// Raised while still in the world, so that last requests go out ahead of the logout.
    Signal<> BeforeLogout;

    SessionState State = SessionState::Offline;
    std::string Error;            ///< Why the session failed or the zone connection closed.
    bool ConnectionLost = false;  ///< The zone connection ended without the client's asking.
    int LastResultCode = 0;

    int LoginRetCode = -1;
    bool AccountInUse = false;  ///< The player has to say whether to disconnect the other session.
    int PushCloseResult = -1;
    uint32_t AccountSerial = 0;
    std::vector<ZqWorld> Worlds;
    std::string ZoneHost;

    uint8_t UserGrade = 0;
    std::array<std::optional<CharacterSlot>, SlotCount> Characters;
    std::optional<CharacterSlot> Selected;
    uint32_t AvatarSerial = 0;

    BaseInfo Base;
    std::optional<ZqMover> Mover;  ///< Made by the base download; its address never changes.
    uint8_t MapInMode = 0;         ///< How the current map was entered, in the server's terms.
    bool PosStartSent = false;
    int MapChanges = 0;  ///< Counts recalls, portals, holy-stone moves and `ServerMapOut`.

    std::unique_ptr<ZqConnection> Login;
    std::unique_ptr<ZqConnection> Zone;

    bool HasEnded() const { return State == SessionState::Failed || State == SessionState::Closed; }
};

/// Makes a connection that has begun to connect. `tag` is "login" or "zone".
using ConnectionFactory =
    std::function<std::unique_ptr<ZqConnection>(const std::string& tag, const std::string& host, int port, INetLog&)>;

/// What the stages of a session share: its state with the deadline, its two ends, and the way to the servers.
class SessionCore {
public:
    static constexpr std::string_view LogTag = "sess";
    static constexpr int64_t StepTimeoutMs = 20'000;

    SessionCore(SessionData& data, INetLog& log, MsClock clock, ConnectionFactory connect);

    int64_t NowMs() const { return _clock() - _startMs; }
    void ExpectAnswer(int64_t withinMs = StepTimeoutMs) { _deadlineMs = NowMs() + withinMs; }
    void ClearDeadline() { _deadlineMs.reset(); }
    bool IsOverdue() const { return _deadlineMs && NowMs() > *_deadlineMs; }

    /// Drops what is left of an earlier run, so that the session can start again.
    void Restart();

    /// Enters a state that waits for a server. False when a subscriber has moved the session on or it has ended.
    bool AwaitServer(SessionState state, int64_t withinMs = StepTimeoutMs);
    /// Enters a state without a deadline.
    void AwaitPlayer(SessionState state);

    void Fail(const std::string& reason);
    /// Fails because `server` could not be reached.
    void FailConnecting(std::string_view server, const std::string& reason);
    void Close(const std::string& reason);
    void OnZoneClosed(const std::string& reason);

    std::unique_ptr<ZqConnection> Connect(const std::string& tag, const std::string& host, int port) {
        return _connect(tag, host, port, Log);
    }
    bool SendToZone(Bytes frame) { return Data.Zone && Data.Zone->Send(std::move(frame)); }

    SessionData& Data;
    INetLog& Log;
    /// The client has asked to leave, so the end of the zone connection is no loss.
    bool Leaving = false;

private:
    void SetState(SessionState state);
    void CloseConnections(const std::string& reason);

    MsClock _clock;
    ConnectionFactory _connect;
    int64_t _startMs;
    std::optional<int64_t> _deadlineMs;
};

}  // namespace zq
