#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Net/Session/ZqSession.h"
#include "Support/LogCapture.h"
#include "Support/Net/ScriptedPeer.h"

namespace zq {

/// A session and the two servers that it talks to, whose every byte is written out by hand. Each `To...` plays the
/// script from its beginning up to that point, and throws when the client strays from it.
class ScriptedLogin {
public:
    ScriptedLogin();

    void ToLoginResult();
    void ToWorldSelect();
    void ToZoneConnecting(int gatePort);
    void ToCharSelect();
    /// The stretch between the last two.
    void EnterZone();
    void ToDownloading();
    /// Plays the download steps that cannot be skipped.
    void ToOptionalDownloads();
    void ToMapLoading();
    void ToWorld();

    /// Answers the start request of the map that is loading.
    void FinishMapEntry(std::string_view hexMode);

    /// A base download for map 7, with the three floats of its position.
    static std::string BaseDownload(std::string_view hexPosition = "0000c842 000020c1 00004843");

    void PumpUntil(const std::function<bool()>& condition);
    void PumpUntil(SessionState state);
    /// Pumps until the client has queued its next frame on the connection, and checks that frame.
    void ExpectAtLogin(ZqOp op, std::string_view hexBody = {});
    void ExpectAtZone(ZqOp op, std::string_view hexBody = {});
    /// Pumps until the session has handled all that the zone server has sent.
    void Settle();

    Listener LoginPort;
    Listener ZonePort;
    /// Takes the client's next connection to the server "login" or "zone".
    std::function<std::unique_ptr<ScriptedPeer>(const std::string& server)> Accept;
    std::unique_ptr<ScriptedPeer> Login;
    std::unique_ptr<ScriptedPeer> Zone;

    MemoryLog Log;
    ManualClock Clock;
    ZqSession Session;

    std::vector<SessionState> States;
    std::vector<ZqOp> Packets;
    std::vector<BaseInfo> Entries;
    std::vector<std::string> Notices;

private:
    void ExpectAt(const std::string& server, ScriptedPeer& peer, ZqOp op, std::string_view hexBody);

    std::map<std::string, int> _unread;  // Frames that the client has queued, by server.
    bool _settled = false;
    Subscriptions _subscriptions;
};

}  // namespace zq
