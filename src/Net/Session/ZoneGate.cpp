/*
 * Uses the login server's ticket to connect to the zone server, presents the account serial and
 * master keys there, and asks for the character list once admitted. `Enter` keeps the keys and
 * port, because they are needed again when the connection opens or fails.
 */
#include "Net/Session/ZoneGate.h"

#include <bit>

#include "Net/Relay/ZqRelay.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {

void ZoneGate::Enter(const _select_world_result_locl& ticket) {
    _masterKeys = ZqLogin::MasterKeys(ticket);
    _gatePort = ticket.wGatePort;
    _core.Data.ZoneHost = ZqLogin::GateIP(ticket);
    Connect(_gatePort);
}

void ZoneGate::OnConnected() {
    _core.SendToZone(ZqLogin::BuildEnterWorld(_core.Data.AccountSerial, _masterKeys, true,
                                              ZqLogin::DefaultClientVerKey(), ZqLogin::ProtocolVersion()));
    _core.ExpectAnswer();
}

void ZoneGate::OnConnectFailed(const std::string& reason) {
    // Some servers send the port with its high byte first.
    const uint16_t swapped = std::rotl(_gatePort, 8);
    // Port 0x1234 is retried once as 0x3412; 0x3434 reads the same both ways, so a retry would be
    // pointless.
    if (_triedSwappedPort || swapped == _gatePort || ZqRelay::Enabled()) {
        _core.FailConnecting("zone server", reason);
        return;
    }
    _triedSwappedPort = true;
    Connect(swapped);
}

void ZoneGate::OnEnterWorldResult(const _enter_world_result_zone& result) {
    _core.Data.LastResultCode = result.byResult;
    _core.Data.UserGrade = result.byUserGrade;
    if (result.byResult != 0) {
        _core.Fail(Format("zone refused the entry (code {0})", result.byResult));
        return;
    }
    // The login connection stays open until the zone has accepted the entry.
    _core.Data.Login->Close("entered the zone");
    _core.SendToZone(ZqWire::Build(Op::reged_char_request_zone));
    _core.AwaitServer(SessionState::CharListWait);
}

void ZoneGate::Connect(uint16_t port) {
    // The new connection is in place before the state change, so subscribers already find it.
    _core.Data.Zone = _core.Connect("zone", _core.Data.ZoneHost, port);
    _core.AwaitServer(SessionState::ZoneConnecting);
}

}  // namespace zq
