#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Base/Text.h"
#include "Protocol/ZqLogin.h"
#include "Support/Waiting.h"
#include "Support/server/StrangerSocket.h"

namespace zq {

/// A raw connection from another address that logs in as a client does: the key, then the login.
class RawLogin {
public:
    RawLogin(int port, const std::string& from, std::string account, std::string password)
        : Socket(port, from), _account(std::move(account)), _password(std::move(password)) {
        Socket.Write(ZqWire::Build(ZqLoginOp::CryptKeyRequest));
    }

    /// Sends the login once the key has come; then gives the code of its answer, once that has come.
    std::optional<uint8_t> Answer() {
        Socket.Closed();
        const ByteView received = AsBytes(Socket.Text);
        const auto key = ZqWire::TryRead(received);
        if (!key) return std::nullopt;
        if (!std::exchange(_sent, true))
            Socket.Write(
                ZqLogin::BuildLoginRequest(_account, _password, ZqWire::Read<_crypty_key_inform_locl>(key->Body)));
        const auto result = ZqWire::TryRead(received.subspan(key->Consumed));
        if (!result) return std::nullopt;
        return ZqWire::Read<_login_account_result_locl>(result->Body).byRetCode;
    }

    /// Waits for the answer; nothing when the connection ended without one.
    std::optional<uint8_t> Await() {
        std::optional<uint8_t> code;
        (void)Eventually([&] { return (code = Answer()) || Socket.Closed(); });
        return code;
    }

    /// Whether the login has gone out.
    bool Asked() const { return _sent; }

    StrangerSocket Socket;

private:
    std::string _account;
    std::string _password;
    bool _sent = false;
};

}  // namespace zq
