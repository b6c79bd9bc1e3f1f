/*
 * Plays both servers of a login against a real session. Each To... method first runs the one
 * before it, so a test calls just one of them on a fresh object; EnterZone and FinishMapEntry
 * carry on from the current point instead. The expectations pump the session until it has queued a
 * frame and only then read it from the socket. A queued-frame counter for each server, filled by
 * the connection hook, links the two.
 */
#include "Support/Net/ScriptedLogin.h"

#include <stdexcept>

#include "Support/Waiting.h"

namespace zq {
namespace {

// The text that the session gives for the message sent by Settle, whose first body byte ff is 255.
constexpr std::string_view SettleNotice = "server notify 255";

}  // namespace

ScriptedLogin::ScriptedLogin()
    : Accept([this](const std::string& server) { return (server == "login" ? LoginPort : ZonePort).Accept(); }),
      Session(Log, Clock.AsClock(), [this](const std::string& tag, const std::string& host, int port, INetLog& log) {
          auto connection = ZqSession::ConnectToServer(tag, host, port, log);
          // The tag is copied because the hook outlives this call. It must be "login" or "zone",
          // the keys under which ExpectAt looks for frames.
          connection->OnQueued = [this, tag](ZqOp) { ++_unread[tag]; };
          return connection;
      }) {
    _subscriptions += Session.StateChanged.Connect([this](SessionState state) { States.push_back(state); });
    _subscriptions += Session.ZonePacket.Connect([this](ZqOp op, ByteView) { Packets.push_back(op); });
    _subscriptions += Session.EnterMap.Connect([this](const BaseInfo& base) { Entries.push_back(base); });
    _subscriptions += Session.Notice.Connect([this](const std::string& text) {
        // The marker of Settle is kept out of Notices, so settling does not disturb what a test
        // compares.
        if (text == SettleNotice) {
            _settled = true;
        } else {
            Notices.push_back(text);
        }
    });
}

void ScriptedLogin::ToLoginResult() {
    Session.Begin("127.0.0.1", LoginPort.Port(), "ab", "pw");
    Login = Accept("login");
    ExpectAtLogin({21, 12});
    Login->Send({21, 13}, "10 2001");
    ExpectAtLogin({21, 3}, "1918 bebebebebebebebebebebe  2e37 bebebebebebebebebebebe  00");
}

void ScriptedLogin::ToWorldSelect() {
    ToLoginResult();
    Login->Send({21, 4}, "00 78563412 00000000 00");
    ExpectAtLogin({21, 5}, "d8020000");
    Login->Send({21, 6}, "00 0a00 02  00 02 4300  01 03 414200");
    PumpUntil(SessionState::WorldSelect);
}

void ScriptedLogin::ToZoneConnecting(int gatePort) {
    ToWorldSelect();
    Session.SelectWorld(1);
    ExpectAtLogin({21, 7}, "0100");
    // The address goes out in network order, but the port has its low byte first: port 5000 is
    // 0x1388 and becomes "8813".
    Login->Send({21, 8}, Format("00 7f000001 {0:x2}{1:x2}", gatePort & 0xFF, gatePort >> 8) +
                             "00000000 01000000 02000000 03000000 04000000"
                             "05000000 06000000 07000000 08000000 09000000");
    // One update may carry the session past ZoneConnecting, so later states count too.
    PumpUntil([&] { return Session.State >= SessionState::ZoneConnecting; });
}

void ScriptedLogin::EnterZone() {
    Zone = Accept("zone");
    // The first four bytes are those that the login server sent in {21, 4}; the client has to
    // bring them to the zone server.
    ExpectAtZone({1, 1}, "78563412  58c6561b 5f940d7a 12268e4c 596af7b3  01 00030100" +
                             Field("5a71c0de94b3e8267f1d0a4c83b65e29", 33));
    Zone->Send({1, 2}, "00 02");
    ExpectAtZone({1, 8});
    Zone->Send({1, 9}, "00 01" + Field("Ada", 17) + "2a000000 03 01" + Field("BWB0", 5) +
                           "0c e8030000 05000000 11000000 0700 ffffffffffffffffffffffffffff" + Zeros(12));
    PumpUntil(SessionState::CharSelect);
}

void ScriptedLogin::ToCharSelect() {
    ToZoneConnecting(ZonePort.Port());
    EnterZone();
}

void ScriptedLogin::ToDownloading() {
    ToCharSelect();
    Session.SelectCharacter(1);
    ExpectAtZone({1, 14}, "01");
    Zone->Send({1, 15}, "00 01 39300000");
    ExpectAtZone({3, 3});
}

void ScriptedLogin::ToOptionalDownloads() {
    ToDownloading();
    Zone->Send({3, 4}, BaseDownload());
    ExpectAtZone({3, 5});
    Zone->Send({3, 6}, "00 01 00");
    ExpectAtZone({3, 9});
    Zone->Send({3, 10}, "00 00");
    ExpectAtZone({3, 7});
    Zone->Send({3, 8}, Zeros(322));
    ExpectAtZone({3, 11});
    Zone->Send({3, 12}, "00 00");
    ExpectAtZone({3, 13});
    Zone->Send({3, 15}, "00");
    // This request is read but left unanswered, and ToMapLoading goes on with the answer.
    ExpectAtZone({3, 54});
}

void ScriptedLogin::ToMapLoading() {
    ToOptionalDownloads();
    Zone->Send({3, 55}, "00 00");
    ExpectAtZone({3, 46});
    Zone->Send({3, 45}, Zeros(157));
    // The client sends two requests in a row here, and they must arrive in this order.
    ExpectAtZone({3, 49}, "00");
    ExpectAtZone({13, 104}, "00");
    Zone->Send({3, 50});
    PumpUntil(SessionState::MapLoading);
}

void ScriptedLogin::ToWorld() {
    ToMapLoading();
    FinishMapEntry("00");
}

void ScriptedLogin::FinishMapEntry(std::string_view hexMode) {
    Session.MapLoaded();
    ExpectAtZone({3, 1}, hexMode);
    Zone->Send({3, 2}, "00");
    PumpUntil(SessionState::InWorld);
}

// The position must be 12 bytes long, or all later fields shift. The default is 100, -10 and 200
// as little-endian floats. The equipment has eight entries of 12 bytes with the first one filled,
// the embellishments six of 11 bytes with the last one filled.
std::string ScriptedLogin::BaseDownload(std::string_view hexPosition) {
    const std::string points = "00 0500 6400" + Zeros(6) + "0a00 0b00 0c00" + Zeros(21) + "00 0000 1400 1500 1600";
    const std::string equipment = "06 0201 00000000 01 10000000" + Zeros(7 * 12);
    const std::string embellishments = Zeros(5 * 11) + "09 0403 6300 ff 02 20000000";
    return points + "0700" + std::string(hexPosition) + equipment + embellishments + Zeros(9) + "1e00 1d00 00";
}

void ScriptedLogin::PumpUntil(const std::function<bool()>& condition) {
    const bool ended = Eventually([&] {
        // A condition that already holds causes no further update, so the session is not driven
        // past the wanted point.
        if (!condition()) Session.Update();
        return condition() || Session.HasEnded();
    });
    // A session that ends stops the wait early, and this passes only if the condition holds all
    // the same.
    if (!ended || !condition()) throw std::runtime_error("the session did not get there:\n" + Log.Text());
}

void ScriptedLogin::PumpUntil(SessionState state) {
    PumpUntil([&] { return Session.State == state; });
}

void ScriptedLogin::ExpectAtLogin(ZqOp op, std::string_view hexBody) {
    ExpectAt("login", *Login, op, hexBody);
}

void ScriptedLogin::ExpectAtZone(ZqOp op, std::string_view hexBody) {
    ExpectAt("zone", *Zone, op, hexBody);
}

void ScriptedLogin::Settle() {
    // The flag is cleared before sending, or the marker of an earlier call would end the wait at
    // once.
    _settled = false;
    Zone->Send({1, 16}, "ff" + Zeros(5));
    PumpUntil([&] { return _settled; });
}

void ScriptedLogin::ExpectAt(const std::string& server, ScriptedPeer& peer, ZqOp op, std::string_view hexBody) {
    // Reading blocks and does not pump the session, so the frame must be queued first.
    PumpUntil([&] { return _unread[server] > 0; });
    --_unread[server];
    peer.Expect(op, hexBody);
}

}  // namespace zq
