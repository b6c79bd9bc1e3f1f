/*
 * Leads the session through the login server: connect, receive the key, log in, fetch the worlds
 * and pick one. Each answer is accepted only in the state that waits for it, and its handler sends
 * the next request and sets the next state. Two points wait for the player: the choice of a world,
 * and whether to disconnect another session that uses the account. A successful choice is passed
 * to the gate.
 */
#include "Net/Session/LoginDialogue.h"

#include <utility>

#include "Protocol/ZqWire.h"

namespace zq {

void LoginDialogue::Begin(const std::string& host, int port, std::string account, std::string password) {
    // The value -1 means no answer yet, since 0 is already the code of success.
    _data.LoginRetCode = -1;
    _data.PushCloseResult = -1;
    _data.AccountInUse = false;
    _pushClosePending = false;
    // Both texts are checked before anything is stored or connected; `Fits` has already failed the
    // session when it returns false.
    if (!Fits("account", account) || !Fits("password", password)) return;

    _account = std::move(account);
    _password = std::move(password);
    _data.Login = _core.Connect("login", host, port);
    _core.AwaitServer(SessionState::LoginConnecting);
}

void LoginDialogue::AnswerAccountInUse(bool disconnect) {
    // The exchange makes the question answerable once; a second call, or one without a question,
    // does nothing.
    if (!std::exchange(_data.AccountInUse, false)) return;
    if (!disconnect || !_data.Login->IsOpen()) {
        _core.Close("account in use: not disconnected");
        return;
    }
    _data.Login->Send(ZqLogin::BuildPushClose(_account));
    // The session state does not change here, so this flag is what lets the answer through in
    // `OnPacket`.
    _pushClosePending = true;
    // Starts a deadline again, because `OnLoginResult` cleared it while the player was thinking.
    _core.ExpectAnswer();
}

void LoginDialogue::SelectWorld(int listIndex) {
    if (_data.State != SessionState::WorldSelect || listIndex < 0 || listIndex >= std::ssize(_data.Worlds)) return;
    // The player picks a position in the list, but the server wants the world's own number, and
    // the two may differ.
    const auto worldIndex = static_cast<uint16_t>(_data.Worlds[listIndex].Index);
    _data.Login->Send(ZqWire::Build(_select_world_request_cllo{worldIndex}));
    _core.AwaitServer(SessionState::WorldSelecting);
}

void LoginDialogue::OnEvent(const NetEvent& event) {
    if (_data.HasEnded()) return;
    switch (event.Kind) {
        case NetEventKind::Connected:
            _data.Login->Send(ZqWire::Build(ZqLoginOp::CryptKeyRequest));
            _core.AwaitServer(SessionState::LoginAuth);
            break;
        case NetEventKind::ConnectFailed: _core.FailConnecting("login server", event.Reason); break;
        case NetEventKind::Closed:
            // Relies on the order of the states: up to `WorldSelecting` a lost connection is a
            // failure, and later ones no longer depend on it.
            if (_data.State <= SessionState::WorldSelecting) _core.Fail("login server closed: " + event.Reason);
            break;
        case NetEventKind::Packet: OnPacket(event.Op, event.Body); break;
    }
}

bool LoginDialogue::Fits(std::string_view what, std::string_view text) {
    // Measures the converted text, not the one typed in. A text of exactly the maximum length
    // fits.
    if (ZqLoginCrypt::ToAscii(text).size() <= ZqLogin::MaxAccountLength) return true;
    _core.Fail(Format("The {0} is longer than {1} characters.", what, ZqLogin::MaxAccountLength));
    return false;
}

void LoginDialogue::OnPacket(ZqOp op, ByteView body) {
    using ZqWire::Read;
    // An answer in the wrong state matches no branch and is dropped without a word.
    const SessionState state = _data.State;
    if (op == ZqLoginOp::CryptKeyInform && state == SessionState::LoginAuth) {
        OnKey(Read<_crypty_key_inform_locl>(body));
    } else if (op == ZqLoginOp::LoginResult && state == SessionState::LoginAuth) {
        OnLoginResult(Read<_login_account_result_locl>(body));
    } else if (op == ZqLoginOp::WorldListResult && state == SessionState::WorldListWait) {
        OnWorldList(body);
    } else if (op == ZqLoginOp::SelectWorldResult && state == SessionState::WorldSelecting) {
        OnWorldSelected(Read<_select_world_result_locl>(body));
    } else if (op == ZqLoginOp::PushCloseResult && _pushClosePending) {
        OnPushCloseResult(Read<_push_close_result_locl>(body));
    } else if (op == ZqLoginOp::WorldBusyInform) {
        // News about busy or free worlds may come at any time and changes the list in place.
        ZqWorldList::ApplyBusy(_data.Worlds, body);
    } else if (op == ZqLoginOp::FreeServerInform) {
        ZqWorldList::ApplyFree(_data.Worlds, body);
    } else if (op == ZqLoginOp::ServerNotify) {
        _core.Log.Warning("login", "server notify {0}", Read<_server_notify_inform_locl>(body).wNotifyCode);
    }
}

void LoginDialogue::OnKey(const _crypty_key_inform_locl& key) {
    // The exchange empties the stored password as it is used. The state stays `LoginAuth`, in
    // which the login result is expected as well.
    _data.Login->Send(ZqLogin::BuildLoginRequest(_account, std::exchange(_password, {}), key));
}

void LoginDialogue::OnLoginResult(const _login_account_result_locl& result) {
    _data.LoginRetCode = result.byRetCode;
    _data.LastResultCode = result.byRetCode;
    // The account name is needed for the disconnect request, so without one this code is treated
    // as a plain refusal.
    if (result.byRetCode == ZqLogin::AccountInUseCode && !_account.empty()) {
        _data.AccountInUse = true;
        // The player decides now and may take any time, so no server deadline may run out
        // meanwhile.
        _core.ClearDeadline();
    } else if (result.byRetCode != 0) {
        _core.Fail(Format("login refused (code {0})", result.byRetCode));
    } else {
        _data.AccountSerial = result.dwAccountSerial;
        _data.Login->Send(ZqWire::Build(_world_list_request_cllo{ZqLogin::DefaultClientVersion}));
        _core.AwaitServer(SessionState::WorldListWait);
    }
}

void LoginDialogue::OnWorldList(ByteView body) {
    _data.Worlds = ZqWorldList::Parse(body);
    // An empty list would leave the player nothing to choose, so it ends the login.
    if (_data.Worlds.empty()) {
        _core.Fail("no worlds");
    } else {
        _core.AwaitPlayer(SessionState::WorldSelect);
    }
}

void LoginDialogue::OnWorldSelected(const _select_world_result_locl& result) {
    _data.LastResultCode = result.byRetCode;
    if (result.byRetCode == 0) {
        // From here on the gate carries the session further, so no new state is set here.
        _gate.Enter(result);
    } else {
        _core.Fail(Format("world select refused (code {0})", result.byRetCode));
    }
}

void LoginDialogue::OnPushCloseResult(const _push_close_result_locl& result) {
    _pushClosePending = false;
    _data.PushCloseResult = result.byRetCode;
    _data.LastResultCode = result.byRetCode;
    if (result.byRetCode == 0) {
        // Success ends this session as well: only the other one was removed, and the login has to
        // begin anew.
        _core.Close("the other session was disconnected");
    } else {
        _core.Fail(Format("disconnect request refused (code {0})", result.byRetCode));
    }
}

}  // namespace zq
