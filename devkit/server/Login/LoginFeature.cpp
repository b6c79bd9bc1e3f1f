/*
 * Takes a connection from its key request through the login to the world list and the zone's
 * ticket, with its progress kept by connection id in `_peers` and its link in `_links`. A login
 * that must wait sits in `_held` until the tick's `Release` passes it to `Check`, which queues the
 * digest in `_checks`; the outcome comes back later through `Checked` or `Busy`. The connection
 * may end in between, so these steps look it up by id instead of holding its `Peer`. A place taken
 * in `_context.Logins` is given back as dropped, failed or succeeded.
 */
#include "server/Login/LoginFeature.h"

#include <stdexcept>

#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

constexpr uint32_t LoopbackGate = 0x0100007F;  // 127.0.0.1 with its first number in the low byte
constexpr int64_t PruneEveryMs = 10'000;

}  // namespace

// The empty name is refused separately because `all_of` is true for an empty range. The cast is
// there because `isalnum` is undefined for a negative `char`.
bool LoginFeature::IsAccountName(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) { return std::isalnum(static_cast<uint8_t>(c)); });
}

LoginFeature::LoginFeature(ServerContext& context) : _context(context) {
    Router& router = context.LoginRouter;
    router.Take(ZqLoginOp::CryptKeyRequest, [this](Peer& peer, ByteView) { OnKeyRequest(peer); });
    router.Take(ZqLoginOp::LoginRequest, [this](Peer& peer, ByteView body) { OnLogin(peer, body); });
    router.Take(ZqLoginOp::WorldListRequest, [this](Peer& peer, ByteView body) { OnWorldList(peer, body); });
    router.Take(ZqLoginOp::SelectWorldRequest, [this](Peer& peer, ByteView body) { OnSelectWorld(peer, body); });
    router.Take(ZqLoginOp::PushCloseRequest, [this](Peer& peer, ByteView body) { OnPushClose(peer, body); });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        // A login still held back, or whose check still waits for its turn, ends here and is never checked; one in
        // its check ends when the check comes back.
        const auto held = std::ranges::find(_held, peer.Id, &Held::Id);
        // Looked up before the entry is erased below, because a queued login's name and address
        // are read from it.
        const auto state = _peers.find(peer.Id);
        if (held != _held.end()) {
            _context.Logins.Dropped(held->Name, peer.Address);
            _held.erase(held);
        } else if (_checks.Forget(peer.Id) && state != _peers.end()) {
            _context.Logins.Dropped(state->second.Name, state->second.Address);
        }
        _peers.erase(peer.Id);
        _links.erase(peer.Id);
    });
    context.Ticks.push_back([this](int64_t nowMs) { Release(nowMs); });
}

void LoginFeature::OnKeyRequest(Peer& peer) {
    LoginPeer& state = _peers[peer.Id];
    // The link is set only here, and `OnLogin` demands a key first, so a login that gets as far as
    // a check has a link to be answered through.
    _links[peer.Id] = &peer;
    if (state.Key) throw std::runtime_error("a second key request");
    state.Key = _crypty_key_inform_locl{.byPlusKey = static_cast<uint8_t>(_context.Rng.NextU32()),
                                        .wXorKey = static_cast<uint16_t>(_context.Rng.NextU32())};
    peer.Send(*state.Key);
}

void LoginFeature::OnLogin(Peer& peer, ByteView body) {
    LoginPeer& state = _peers[peer.Id];
    if (!state.Key) throw std::runtime_error("login before the key");
    // A wrong password, a busy answer or a malformed name leaves all three clear, so the client
    // may try again on the same connection with the same key.
    if (state.Admitted || state.InUse || state.Checking) throw std::runtime_error("a second login");

    auto request = ZqWire::Read<_login_account_request_cllo>(body);
    ZqLoginCrypt::Decrypt(request.szAccountID, state.Key->byPlusKey, state.Key->wXorKey);
    ZqLoginCrypt::Decrypt(request.szPassword, state.Key->byPlusKey, state.Key->wXorKey);
    const std::string name = ZqLoginCrypt::ReadString(request.szAccountID);
    const std::string password = ZqLoginCrypt::ReadString(request.szPassword);
    // A field without its zero was not written by the client's field writer.
    if (request.szAccountID.back() != 0 || request.szPassword.back() != 0 || !IsAccountName(name)) {
        _context.Violations.Report(peer, "login with a malformed account field");
        peer.Send(_login_account_result_locl{.byRetCode = BadAccountCode});
        return;
    }

    // Wrong passwords make the next attempts for the account, and from the address, wait; the answer comes later from
    // the tick, and the server goes on meanwhile.
    const int64_t now = _context.NowMs();
    // Gives the time from which this login may be checked, or nothing when too many wait already.
    const std::optional<int64_t> ready = _context.Logins.Take(name, peer.Address, now);
    if (!ready) {
        _context.Violations.Report(
            peer, Format("closed: more logins wait for {0} from {1}, or from there in all, than may wait at once", name,
                         peer.Address));
        // Told to try again later before the door shuts, so that a client says why rather than that it lost the line.
        peer.Send(_login_account_result_locl{.byRetCode = BusyCode});
        // `Checking` is not set yet and nothing is held or queued, so the close handler gives back
        // no place for this refused login.
        peer.Close("too many logins for one account at once");
        return;
    }
    // Set before the login is held or queued: the flag turns away a second login meanwhile, and
    // `Busy` and the close handler need the name and address to give the place back.
    state.Checking = true;
    state.Address = peer.Address;
    state.Name = name;
    // With `now` at 2000 and `ready` at 5000 the login is held for a later tick; with `ready` at
    // 2000 it is checked at once.
    if (*ready > now) {
        _held.push_back({.Id = peer.Id, .Name = name, .Password = password});
        return;
    }
    Check(peer.Id, name, password);
}

void LoginFeature::Release(int64_t nowMs) {
    std::vector<Held> due;
    std::erase_if(_held, [&](Held& held) {
        const auto state = _peers.find(held.Id);
        // The time is asked for again on each tick instead of being kept from `OnLogin`, so a wait
        // that has changed in the meantime counts.
        if (state == _peers.end() || _context.Logins.ReadyAt(held.Name, state->second.Address, nowMs) > nowMs)
            return false;
        // Due logins leave `_held` before the first of them is checked, so nothing that a check
        // sets off meets the vector halfway through its erasing.
        due.push_back(std::move(held));
        return true;
    });
    for (const Held& held : due)
        Check(held.Id, held.Name, held.Password);
    for (const uint32_t id : _checks.Expire(nowMs))
        Busy(id);
    // After a prune at 30000 the next comes with the first tick at 40000 or later.
    if (nowMs - _prunedMs >= PruneEveryMs) {
        _prunedMs = nowMs;
        _context.Logins.Prune(nowMs);
    }
}

// Compares the password if the account exists and otherwise makes the account with it, so an
// unknown name is not a failed login. Either way the digest is only queued here, and the answer is
// sent once it is done.
void LoginFeature::Check(uint32_t id, const std::string& name, const std::string& password) {
    const auto state = _peers.find(id);
    if (state == _peers.end() || !_links.contains(id)) return;
    // Copied, because the queued callbacks can outlive the entry in `_peers`.
    const std::string address = state->second.Address;
    const int64_t now = _context.NowMs();
    const int standing = _context.Logins.Standing(name, address, now);
    // The password's slow digest is worked out beside the server's thread, which goes on serving the others, in turn
    // with the other logins' digests.
    const auto queue = [&](std::function<void()> work, std::function<void()> then) {
        // Taking this login in may push others out of the queue, and those clients are waiting for
        // an answer too.
        std::vector<uint32_t> dropped;
        const bool queued = _checks.Push(
            {.Id = id, .Address = address, .Standing = standing, .Work = std::move(work), .Then = std::move(then)}, now,
            dropped);
        if (!queued) Busy(id);
        for (const uint32_t other : dropped)
            Busy(other);
    };
    if (std::shared_ptr<Account> account = _context.Accounts.Find(name)) {
        auto matches = std::make_shared<bool>(false);
        // The work runs beside the server's thread, so it gets its own copy of the hash and
        // touches no account; `matches` carries the result over to the callback.
        queue([hash = account->Password, password, matches] { *matches = hash.Matches(password); },
              [this, id, name, address, account, matches] {
                  Checked(id, name, address, *matches ? account : nullptr, false);
              });
        return;
    }
    // A new account's digest takes the same turns.
    if (!_checks.Fits(address, standing, now)) return Busy(id);
    if (!_context.Logins.MayCreate(address, now)) {
        _context.Logins.Dropped(name, address);
        state->second.Checking = false;
        _context.Violations.Report(*_links.at(id), Format("account {0} not made: {1} has made {2} accounts lately",
                                                          name, address, _context.Logins.Limits().NewAccounts));
        _links.at(id)->Send(_login_account_result_locl{.byRetCode = NoNewAccountCode});
        return;
    }
    auto made = std::make_shared<PasswordHash>();
    // If two connections log in under the same new name at once, both find no account and both
    // digests are worked out. The first to return creates the account; the second gets nothing
    // from `Create` and goes back to `Check`, which now finds the account and compares the
    // password.
    queue([password, made] { *made = PasswordHash::ForAccount(password); },
          [this, id, name, address, password, made] {
              // Another login may have made the account meanwhile; this one is then checked against it.
              if (auto account = _context.Accounts.Create(name, std::move(*made))) {
                  // If the connection has gone, the new account stays and `Checked` gives the
                  // place back.
                  Checked(id, name, address, std::move(account), true);
              } else if (_links.contains(id)) {
                  Check(id, name, password);
              } else {
                  _context.Logins.Dropped(name, address);
              }
          });
}

// Ends the login but not the connection: with `Checking` cleared, the client may send another
// login.
void LoginFeature::Busy(uint32_t id) {
    const auto state = _peers.find(id);
    const auto link = _links.find(id);
    if (state == _peers.end() || link == _links.end()) return;
    _context.Logins.Dropped(state->second.Name, state->second.Address);
    state->second.Checking = false;
    _context.Door.Count(DoorLog::Busy, state->second.Address);
    link->second->Send(_login_account_result_locl{.byRetCode = BusyCode});
}

void LoginFeature::Checked(uint32_t id, const std::string& name, const std::string& address,
                           std::shared_ptr<Account> account, bool created) {
    // The connection may have gone while its password was checked.
    const auto link = _links.find(id);
    // The close handler cannot take back a check that is already running, so its place is given
    // back here, from the arguments, as the entry in `_peers` is gone.
    if (link == _links.end()) {
        _context.Logins.Dropped(name, address);
        return;
    }
    Peer& peer = *link->second;
    LoginPeer& state = _peers[id];
    state.Checking = false;
    if (!account) {
        _context.Logins.Failed(name, address, _context.NowMs());
        if (_context.Door.Speak(DoorLog::WrongPassword, address))
            _context.Log.Info("login", "wrong password for {0}", name);
        peer.Send(_login_account_result_locl{.byRetCode = WrongPasswordCode});
        return;
    }
    _context.Logins.Succeeded(name, address);
    // From here on `ViolationLog` logs this peer's violations without asking the door.
    peer.LoggedIn = true;
    if (created) _context.Log.Info("login", "account {0} created", name);
    if (IsOnline(*account, peer)) {
        // The password is proved, but without `Admitted` the world list and the world choice still
        // throw; the client has to push the other session out first.
        state.InUse = account;
        peer.Send(
            _login_account_result_locl{.byRetCode = ZqLogin::AccountInUseCode, .dwAccountSerial = account->Serial});
        return;
    }
    state.Admitted = account;
    peer.Send(_login_account_result_locl{.byRetCode = 0, .dwAccountSerial = account->Serial});
}

void LoginFeature::OnWorldList(Peer& peer, ByteView) {
    Admitted(peer);
    // "Zivar" gives a length byte of 6 with its closing zero, so the data is 3 + 5 + 1 = 9 bytes
    // and the first 3 + 9 = 12 bytes of the record are sent.
    Bytes data{1, 1, static_cast<uint8_t>(WorldName.size() + 1)};
    data.insert(data.end(), WorldName.begin(), WorldName.end());
    data.push_back(0);
    _world_list_result_locl result{.wDataSize = static_cast<uint16_t>(data.size())};
    std::ranges::copy(data, result.byData.begin());
    const auto whole = EncodeRecord(result);
    peer.Send(ZqLoginOp::WorldListResult, ByteView(whole).first(3 + data.size()));
}

void LoginFeature::OnSelectWorld(Peer& peer, ByteView body) {
    Account& account = *Admitted(peer).Admitted;
    if (ZqWire::Read<_select_world_request_cllo>(body).wWorldIndex != 0) {
        _context.Violations.Report(peer, "chose a world that is not on the list");
        peer.Send(_select_world_result_locl{.byRetCode = 1});
        return;
    }
    _select_world_result_locl result{.dwGateIP = LoopbackGate, .wGatePort = static_cast<uint16_t>(_context.ZonePort)};
    for (uint32_t& key : result.dwKeys)
        key = _context.Rng.NextU32();
    // Derived from the result that is sent, so the keys must be filled in first. There is one
    // ticket per account, and choosing again replaces it.
    _context.Tickets[account.Serial] = ZqLogin::ConvertKey16Bytes(ZqLogin::MasterKeys(result));
    peer.Send(result);
}

void LoginFeature::OnPushClose(Peer& peer, ByteView body) {
    LoginPeer& state = _peers[peer.Id];
    const std::string named = ZqLoginCrypt::ReadString(body);
    // Only the owner of an account, who has just proved it, may push its other session out.
    if (!state.InUse || state.InUse->Name != named) {
        _context.Violations.Report(peer, "push-close for an account that it has not logged in to");
        peer.Send(_push_close_result_locl{.byRetCode = 1});
        return;
    }
    const uint32_t serial = state.InUse->Serial;
    if (Evicts) {
        if (ZoneClient* holder = _context.Clients->ByAccount(serial)) holder->Link.Close("pushed out by a new login");
        // Closing may end a connection at once, and its close handler changes the map.
        std::vector<Peer*> others;
        // Only an admitted session is closed; its link exists because admission needs the key
        // request that set it.
        for (auto& [id, other] : _peers) {
            if (id != peer.Id && other.Admitted && other.Admitted->Serial == serial) others.push_back(_links.at(id));
        }
        for (Peer* other : others)
            other->Close("pushed out by a new login");
        _context.Tickets.erase(serial);
    }
    // This does not admit the client: it has to send its login again, which `OnLogin` now lets
    // through. `state` is still valid here, since erasing other entries of an `unordered_map`
    // leaves references to this one intact.
    state.InUse.reset();
    peer.Send(_push_close_result_locl{.byRetCode = 0});
}

// A session counts if it is in the zone or admitted here. One that merely waits with `InUse` does
// not, so two waiting clients do not block each other.
bool LoginFeature::IsOnline(const Account& account, const Peer& asking) const {
    if (_context.Clients->ByAccount(account.Serial)) return true;
    return std::ranges::any_of(_peers, [&](const auto& entry) {
        return entry.first != asking.Id && entry.second.Admitted && entry.second.Admitted->Serial == account.Serial;
    });
}

// Throws before the caller has sent or changed anything, so the world list and the world choice
// use it as their guard.
LoginFeature::LoginPeer& LoginFeature::Admitted(Peer& peer) {
    LoginPeer& state = _peers[peer.Id];
    if (!state.Admitted) throw std::runtime_error("not logged in");
    return state;
}

}  // namespace zq
