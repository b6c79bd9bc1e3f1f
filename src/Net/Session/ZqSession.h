#pragma once

#include "Net/Session/CharacterLobby.h"
#include "Net/Session/DownloadChain.h"
#include "Net/Session/LoginDialogue.h"
#include "Net/Session/MapTransfer.h"
#include "Net/Session/SessionCore.h"
#include "Net/Session/ZoneGate.h"

namespace zq {

/// One login, from the login server to the world and out again. Its state and events are those of `SessionData`.
/// Main thread only. An operation that does not suit the current state does nothing.
class ZqSession : public SessionData {
public:
    static constexpr int64_t StepTimeoutMs = SessionCore::StepTimeoutMs;
    static constexpr int64_t OptionalStepTimeoutMs = DownloadChain::OptionalStepTimeoutMs;
    static constexpr int MaxEventsPerUpdate = 2000;
    /// A message whose handling takes this long is logged.
    static inline double SlowHandlerMs = 15;

    /// The usual way to a server: through the web relay when that is on, else directly.
    static std::unique_ptr<ZqConnection> ConnectToServer(const std::string& tag, const std::string& host, int port,
                                                         INetLog& log);

    /// The log must outlive the session. Destroying a session raises no event; call `Dispose` first for that.
    explicit ZqSession(INetLog& log = INetLog::Null(), MsClock clock = SteadyNowMs,
                       ConnectionFactory connect = ConnectToServer);
    ZqSession(const ZqSession&) = delete;
    ZqSession& operator=(const ZqSession&) = delete;

    /// Milliseconds since the session was made; the game's common clock.
    int64_t NowMs() const { return _core.NowMs(); }

    /// Throws `std::logic_error` while the session is running.
    void Begin(const std::string& host, int port, std::string account, std::string password);
    void AnswerAccountInUse(bool disconnect) { _login.AnswerAccountInUse(disconnect); }
    /// Chooses a world by its position in `Worlds`.
    void SelectWorld(int listIndex) { _login.SelectWorld(listIndex); }

    /// Throws `std::invalid_argument` for a class code of more than four characters.
    void CreateCharacter(int slot, const std::string& name, uint8_t raceSex, const std::string& classCode,
                         uint32_t baseShape) {
        _lobby.Create(slot, name, raceSex, classCode, baseShape);
    }
    void DeleteCharacter(int slot) { _lobby.Delete(slot); }
    void SelectCharacter(int slot) { _lobby.Select(slot); }

    /// The map of the latest `EnterMap` is loaded and the avatar placed.
    void MapLoaded() { _maps.MapLoaded(); }
    /// Starts a map move ordered by a message that the session does not read itself; false outside the world.
    bool ServerMapOut(uint8_t map, float x, float y, float z, uint8_t mode) {
        return _maps.ServerMapOut(map, x, y, z, mode);
    }

    /// Queues a finished frame for the zone server; false when nothing was queued.
    bool Send(Bytes frame) { return _core.SendToZone(std::move(frame)); }

    /// Once per frame: handles what the connections have received and checks the deadline.
    void Update();

    /// Asks to leave the world; the server's answer closes the session.
    void Logout() { _maps.Logout(); }
    /// Never waits. What was already queued is still written.
    void Close(const std::string& why = "closed by the client") { _core.Close(why); }
    void Dispose() { Close("disposed"); }
    /// Ends the session at once as failed, for a reason that the client found itself: the reason is what the player
    /// is shown.
    void Fail(const std::string& reason) { _core.Fail(reason); }

private:
    template <class Handler>
    void Pump(const std::unique_ptr<ZqConnection>& connection, std::string_view tag, Handler handle);
    void OnZoneEvent(const NetEvent& event);
    void OnZonePacket(ZqOp op, ByteView body);

    SessionCore _core;
    MapTransfer _maps{_core};
    DownloadChain _downloads{_core, _maps};
    CharacterLobby _lobby{_core, _downloads};
    ZoneGate _gate{_core};
    LoginDialogue _login{_core, _gate};
};

}  // namespace zq
