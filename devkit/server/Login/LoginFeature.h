#pragma once

#include <unordered_map>

#include "Protocol/ZqLogin.h"
#include "server/Core/ServerContext.h"
#include "server/Login/PasswordChecks.h"

namespace zq {

/// The login server: the key, the scrambled login with accounts made on first use, the account-in-use question,
/// the world list and the world choice that hands out the zone's ticket.
class LoginFeature {
public:
    /// The code that clients read as "the account name or the password is wrong".
    static constexpr uint8_t WrongPasswordCode = 1;
    static constexpr uint8_t BadAccountCode = 3;
    /// An address that has made as many accounts as it may for now asks for another; clients read it as a failed
    /// login.
    static constexpr uint8_t NoNewAccountCode = 4;
    /// The password checks have no room for the login now; clients read it as "the server is full, try again later".
    static constexpr uint8_t BusyCode = 7;
    static constexpr std::string_view WorldName = "Zivar";
    /// What an account may be called: letters and digits.
    static bool IsAccountName(std::string_view name);

    explicit LoginFeature(ServerContext& context);

    /// Whether a push close puts the account's other session out; the console lifts it to show that the smoke run
    /// notices a second login that leaves the first one in.
    bool Evicts = true;

private:
    struct LoginPeer {
        std::optional<_crypty_key_inform_locl> Key;
        std::shared_ptr<Account> Admitted;
        std::shared_ptr<Account> InUse;  ///< Admitted, but another session holds the account.
        bool Checking = false;           ///< Its password waits for the throttle or is being checked.
        std::string Address;             ///< where the connection counts, for the throttle
        std::string Name;                ///< the account of the login that is being checked
    };
    /// A login that the throttle holds back until its time.
    struct Held {
        uint32_t Id = 0;
        std::string Name;
        std::string Password;
    };

    void OnKeyRequest(Peer& peer);
    void OnLogin(Peer& peer, ByteView body);
    void Check(uint32_t id, const std::string& name, const std::string& password);
    /// Checks the held logins whose time has come, and gives up the checks that waited too long.
    void Release(int64_t nowMs);
    /// Goes on with a login once its password is checked: `account` is nothing for a wrong one.
    void Checked(uint32_t id, const std::string& name, const std::string& address, std::shared_ptr<Account> account,
                 bool created);
    /// Answers a login for which the checks have no room that the server is busy.
    void Busy(uint32_t id);
    void OnWorldList(Peer& peer, ByteView body);
    void OnSelectWorld(Peer& peer, ByteView body);
    void OnPushClose(Peer& peer, ByteView body);
    bool IsOnline(const Account& account, const Peer& asking) const;
    LoginPeer& Admitted(Peer& peer);

    ServerContext& _context;
    std::unordered_map<uint32_t, LoginPeer> _peers;
    std::unordered_map<uint32_t, Peer*> _links;
    std::vector<Held> _held;
    PasswordChecks _checks{_context.Aside};
    int64_t _prunedMs = 0;
};

}  // namespace zq
