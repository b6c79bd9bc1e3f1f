#pragma once

#include "Net/Session/SessionCore.h"
#include "Net/Session/ZoneGate.h"

namespace zq {

/// The talk with the login server: key, login, the account-in-use question, world list and world choice.
class LoginDialogue {
public:
    LoginDialogue(SessionCore& core, ZoneGate& gate) : _core(core), _data(core.Data), _gate(gate) {}

    void Begin(const std::string& host, int port, std::string account, std::string password);
    void AnswerAccountInUse(bool disconnect);
    void SelectWorld(int listIndex);
    void OnEvent(const NetEvent& event);

private:
    bool Fits(std::string_view what, std::string_view text);
    void OnPacket(ZqOp op, ByteView body);
    void OnKey(const _crypty_key_inform_locl& key);
    void OnLoginResult(const _login_account_result_locl& result);
    void OnWorldList(ByteView body);
    void OnWorldSelected(const _select_world_result_locl& result);
    void OnPushCloseResult(const _push_close_result_locl& result);

    SessionCore& _core;
    SessionData& _data;
    ZoneGate& _gate;
    std::string _account;
    std::string _password;  // Kept only until the login request is out.
    bool _pushClosePending = false;
};

}  // namespace zq
