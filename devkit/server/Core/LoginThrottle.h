#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq {

/// Slows password guessing down without locking the owner of an account out: after a few wrong passwords for one
/// account from one address, or from one address on any account, each further attempt from there waits a little
/// longer, up to a few seconds, and the count fades while the wrong passwords stop. Wrong passwords for an account from
/// anywhere hold back its attempts from addresses that it has not logged in from, but only for as long as they stood
/// when the attempt came, so that others' failures never keep a login waiting more than those few seconds. A right
/// password clears its account's count. It also bounds how many accounts one address may make in a period. The game's
/// login and the site's sign-in share one, so the threads of both may call it.
class LoginThrottle {
public:
    struct Rules {
        /// Wrong passwords that cost nothing, for an account and for an address (where many players may sit).
        int AccountFreeFailures = 3;
        int AddressFreeFailures = 10;
        /// The wait after the first failure beyond those; each further one doubles it, up to the most.
        int64_t FirstDelayMs = 250;
        int64_t MostDelayMs = 3'000;
        /// One failure is forgotten for each such time without another.
        int64_t ForgiveMs = 10'000;
        /// Attempts for one account from one address that may wait or be checked at once; more are turned away.
        int MostWaiting = 3;
        /// Attempts from one address, for any accounts, that may wait or be checked at once.
        int MostWaitingFromAddress = 12;
        /// The addresses that are remembered for each account as those it logged in from.
        int KnownAddresses = 8;
        /// Accounts that one address may make in a period; 0 sets no bound.
        int NewAccounts = 20;
        int64_t NewAccountsPeriodMs = 600'000;
    };

    LoginThrottle() = default;
    explicit LoginThrottle(Rules rules) : _rules(rules) {}

    /// Takes an attempt for `account` from `address` and says from when its password may be checked; nothing when
    /// too many attempts for the account from that address, or from the address in all, already wait, and then the
    /// attempt is not taken. Each taken attempt ends with `Failed`, `Succeeded` or `Dropped`.
    std::optional<int64_t> Take(const std::string& account, const std::string& address, int64_t nowMs);
    /// From when an attempt may be checked now: later failures from its own address may have moved it on, those from
    /// elsewhere do not.
    int64_t ReadyAt(const std::string& account, const std::string& address, int64_t nowMs);
    /// From when an attempt may be checked by its own failures alone: those for the account from its address, and
    /// those of the address; others' failures for the account aside.
    int64_t OwnReadyAt(const std::string& account, const std::string& address, int64_t nowMs);
    void Failed(const std::string& account, const std::string& address, int64_t nowMs);
    /// A right password: the account's counts are cleared, and the address is one that the account knows.
    void Succeeded(const std::string& account, const std::string& address);
    /// The attempt ended without a verdict, such as with its connection.
    void Dropped(const std::string& account, const std::string& address);

    /// How an attempt stands, for the order of the password checks: -1 from an address that the account has logged
    /// in from, else the wrong passwords lately from its address; the lower the sooner.
    int Standing(const std::string& account, const std::string& address, int64_t nowMs);

    /// Whether `address` may make one more account now; a yes counts it.
    bool MayCreate(const std::string& address, int64_t nowMs);

    /// Forgets what no longer holds anyone back, so that names and addresses that come once do not pile up.
    void Prune(int64_t nowMs);

    const Rules& Limits() const { return _rules; }
    /// Accounts and addresses remembered now, for the test that sees them fade.
    size_t Remembered();
    /// Attempts for `account` that wait or are being checked now.
    int WaitingFor(const std::string& account);

private:
    struct Record {
        int Failures = 0;
        int64_t LastFailureMs = 0;
        int64_t ReadyAtMs = 0;  ///< no attempt is checked before this
        int Waiting = 0;
        /// For an account from an address: the time until which others' failures held its attempts back when the
        /// first of them came, which later failures do not move on.
        int64_t PromisedMs = 0;
    };
    struct Creations {
        int64_t PeriodStartMs = 0;
        int Count = 0;
    };
    using Pair = std::pair<std::string, std::string>;  ///< account, address

    /// Lets the record's count fade for the time since its last failure.
    void Fade(Record& record, int64_t nowMs) const;
    void Fail(Record& record, int freeFailures, int64_t nowMs) const;
    bool Idle(const Record& record, int64_t nowMs) const;
    bool Knows(const std::string& account, const std::string& address) const;
    /// The time from which the attempts of `pair` may be checked; the lock is held.
    int64_t Ready(const Pair& pair, int64_t nowMs);
    /// The same for its own failures alone; the lock is held.
    int64_t OwnReady(const Pair& pair, int64_t nowMs) const;
    /// An attempt of `pair` is over: it no longer waits.
    void End(const Pair& pair);

    Rules _rules;
    std::mutex _lock;
    std::map<std::string, Record> _accounts;
    std::map<std::string, Record> _addresses;
    std::map<Pair, Record> _pairs;
    /// The addresses that each account has logged in from, the latest last.
    std::map<std::string, std::vector<std::string>> _known;
    std::map<std::string, Creations> _creations;
};

}  // namespace zq
