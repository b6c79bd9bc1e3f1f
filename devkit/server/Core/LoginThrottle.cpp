/*
 * Slows repeated failed sign-ins by counting failures per account, per address and per pair of
 * both, and turning them into a time before which an attempt is not ready. Take reserves a waiting
 * place and gives that time; one call of Failed, Succeeded or Dropped then gives the place back.
 * An address that has signed in to the account before is spared the account-wide delay. Fade,
 * Fail, Idle, Knows, OwnReady, Ready and End take no lock themselves, so their callers must hold
 * it.
 */
#include "server/Core/LoginThrottle.h"

#include <algorithm>

namespace zq {

void LoginThrottle::Fade(Record& record, int64_t nowMs) const {
    if (record.Failures == 0 || _rules.ForgiveMs <= 0) return;
    // Only whole periods count: with ForgiveMs at 1000, 3 failures and 2500 ms gone by, 2 are
    // forgiven and 1 is left.
    const int64_t forgiven = (nowMs - record.LastFailureMs) / _rules.ForgiveMs;
    if (forgiven <= 0) return;
    record.Failures = static_cast<int>(std::max<int64_t>(0, record.Failures - forgiven));
    // Moves on by the periods used and not to now, so the 500 ms left over still count towards the
    // next one.
    record.LastFailureMs += forgiven * _rules.ForgiveMs;
}

void LoginThrottle::Fail(Record& record, int freeFailures, int64_t nowMs) const {
    Fade(record, nowMs);
    ++record.Failures;
    record.LastFailureMs = nowMs;
    // With 3 free failures, the 4th waits FirstDelayMs, the 5th twice that and the 6th four times,
    // up to MostDelayMs.
    const int beyond = record.Failures - freeFailures;
    if (beyond <= 0) return;
    // The doubling stops long before it could overflow.
    const int64_t delay = std::min(_rules.MostDelayMs, _rules.FirstDelayMs << std::min(beyond - 1, 20));
    record.ReadyAtMs = std::max(record.ReadyAtMs, nowMs + delay);
}

// A record may go only when nothing in it matters any more: nobody waits, no delay runs, no
// promise is recent, and every failure has had time to fade, which takes three periods for 3
// failures.
bool LoginThrottle::Idle(const Record& record, int64_t nowMs) const {
    return record.Waiting == 0 && record.ReadyAtMs <= nowMs &&
           (record.PromisedMs == 0 || nowMs - record.PromisedMs >= _rules.ForgiveMs) &&
           (record.Failures == 0 || nowMs - record.LastFailureMs >= record.Failures * _rules.ForgiveMs);
}

bool LoginThrottle::Knows(const std::string& account, const std::string& address) const {
    const auto known = _known.find(account);
    return known != _known.end() && std::ranges::find(known->second, address) != known->second.end();
}

// Leaves out the account-wide delay, and looks records up without making them.
int64_t LoginThrottle::OwnReady(const Pair& pair, int64_t nowMs) const {
    int64_t ready = nowMs;
    if (const auto own = _pairs.find(pair); own != _pairs.end()) ready = std::max(ready, own->second.ReadyAtMs);
    if (const auto from = _addresses.find(pair.second); from != _addresses.end())
        ready = std::max(ready, from->second.ReadyAtMs);
    return ready;
}

int64_t LoginThrottle::Ready(const Pair& pair, int64_t nowMs) {
    Record& own = _pairs[pair];
    const int64_t ready = OwnReady(pair, nowMs);
    if (Knows(pair.first, pair.second)) return ready;
    // Others' failures hold an attempt back for as long as they stood when it first came, and no longer, however
    // many come meanwhile; the site asks a sign-in that is held back so again once that time has come.
    const auto account = _accounts.find(pair.first);
    const int64_t held = account == _accounts.end() ? 0 : account->second.ReadyAtMs;
    if (held <= nowMs) {
        own.PromisedMs = 0;
        return ready;
    }
    // An attempt at 10 s on an account held until 60 s is promised 60 s, if MostDelayMs allows.
    // Failures that move the hold to 90 s leave that promise alone. It is renewed only once
    // ForgiveMs has passed since it came due, which leaves time to use it.
    if (own.PromisedMs == 0 || nowMs - own.PromisedMs >= _rules.ForgiveMs)
        own.PromisedMs = std::min(held, nowMs + _rules.MostDelayMs);
    return std::max(ready, own.PromisedMs);
}

void LoginThrottle::End(const Pair& pair) {
    if (const auto own = _pairs.find(pair); own != _pairs.end())
        own->second.Waiting = std::max(0, own->second.Waiting - 1);
    if (const auto from = _addresses.find(pair.second); from != _addresses.end())
        from->second.Waiting = std::max(0, from->second.Waiting - 1);
}

std::optional<int64_t> LoginThrottle::Take(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    const Pair pair{account, address};
    Record& own = _pairs[pair];
    Record& from = _addresses[address];
    // Both limits are checked before either count rises, so a refused attempt holds no place and
    // needs no End.
    if (own.Waiting >= _rules.MostWaiting || from.Waiting >= _rules.MostWaitingFromAddress) return std::nullopt;
    ++own.Waiting;
    ++from.Waiting;
    return Ready(pair, nowMs);
}

int64_t LoginThrottle::ReadyAt(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    return Ready({account, address}, nowMs);
}

int64_t LoginThrottle::OwnReadyAt(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    return OwnReady({account, address}, nowMs);
}

void LoginThrottle::Failed(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    const Pair pair{account, address};
    End(pair);
    Record& own = _pairs[pair];
    // This attempt has used up its promise; the next one is given a new one.
    own.PromisedMs = 0;
    Fail(own, _rules.AccountFreeFailures, nowMs);
    Fail(_accounts[account], _rules.AccountFreeFailures, nowMs);
    Fail(_addresses[address], _rules.AddressFreeFailures, nowMs);
}

void LoginThrottle::Succeeded(const std::string& account, const std::string& address) {
    const std::lock_guard guard(_lock);
    const Pair pair{account, address};
    End(pair);
    // Others may still wait for the account from there; what they may try is not reset by this one.
    if (const auto own = _pairs.find(pair); own != _pairs.end()) own->second = Record{.Waiting = own->second.Waiting};
    _accounts.erase(account);
    std::vector<std::string>& known = _known[account];
    // Moved to the back, so that the front is the address whose last success is oldest, the first
    // to be forgotten.
    std::erase(known, address);
    known.push_back(address);
    if (known.size() > static_cast<size_t>(std::max(1, _rules.KnownAddresses))) known.erase(known.begin());
}

void LoginThrottle::Dropped(const std::string& account, const std::string& address) {
    const std::lock_guard guard(_lock);
    End({account, address});
}

int LoginThrottle::Standing(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    if (Knows(account, address)) return -1;
    const auto from = _addresses.find(address);
    if (from == _addresses.end()) return 0;
    // Fades a copy, so that asking leaves the stored record as it was.
    Record faded = from->second;
    Fade(faded, nowMs);
    return faded.Failures;
}

bool LoginThrottle::MayCreate(const std::string& address, int64_t nowMs) {
    if (_rules.NewAccounts <= 0) return true;
    const std::lock_guard guard(_lock);
    Creations& made = _creations[address];
    // A period starts with the first creation after the last one ended, not at fixed times.
    if (made.Count == 0 || nowMs - made.PeriodStartMs >= _rules.NewAccountsPeriodMs) made = {.PeriodStartMs = nowMs};
    if (made.Count >= _rules.NewAccounts) return false;
    ++made.Count;
    return true;
}

void LoginThrottle::Prune(int64_t nowMs) {
    const std::lock_guard guard(_lock);
    std::erase_if(_accounts, [&](const auto& entry) { return Idle(entry.second, nowMs); });
    std::erase_if(_addresses, [&](const auto& entry) { return Idle(entry.second, nowMs); });
    std::erase_if(_pairs, [&](const auto& entry) { return Idle(entry.second, nowMs); });
    std::erase_if(_creations,
                  [&](const auto& entry) { return nowMs - entry.second.PeriodStartMs >= _rules.NewAccountsPeriodMs; });
}

size_t LoginThrottle::Remembered() {
    const std::lock_guard guard(_lock);
    return _accounts.size() + _addresses.size() + _pairs.size() + _creations.size();
}

int LoginThrottle::WaitingFor(const std::string& account) {
    const std::lock_guard guard(_lock);
    int waiting = 0;
    // Pairs sort by account first and an empty address sorts before any other, so the account's
    // pairs follow one another from here.
    for (auto each = _pairs.lower_bound({account, ""}); each != _pairs.end() && each->first.first == account; ++each)
        waiting += each->second.Waiting;
    return waiting;
}

}  // namespace zq
