#include "server/Core/LoginThrottle.h"

#include <algorithm>

namespace zq {

void LoginThrottle::Fade(Record& record, int64_t nowMs) const {
    if (record.Failures == 0 || _rules.ForgiveMs <= 0) return;
    const int64_t forgiven = (nowMs - record.LastFailureMs) / _rules.ForgiveMs;
    if (forgiven <= 0) return;
    record.Failures = static_cast<int>(std::max<int64_t>(0, record.Failures - forgiven));
    record.LastFailureMs += forgiven * _rules.ForgiveMs;
}

void LoginThrottle::Fail(Record& record, int freeFailures, int64_t nowMs) const {
    Fade(record, nowMs);
    ++record.Failures;
    record.LastFailureMs = nowMs;
    const int beyond = record.Failures - freeFailures;
    if (beyond <= 0) return;
    // The doubling stops long before it could overflow.
    const int64_t delay = std::min(_rules.MostDelayMs, _rules.FirstDelayMs << std::min(beyond - 1, 20));
    record.ReadyAtMs = std::max(record.ReadyAtMs, nowMs + delay);
}

bool LoginThrottle::Idle(const Record& record, int64_t nowMs) const {
    return record.Waiting == 0 && record.ReadyAtMs <= nowMs &&
           (record.Failures == 0 || nowMs - record.LastFailureMs >= record.Failures * _rules.ForgiveMs);
}

std::optional<int64_t> LoginThrottle::Take(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    Record& record = _accounts[account];
    if (record.Waiting >= _rules.MostWaiting) return std::nullopt;
    ++record.Waiting;
    const auto found = _addresses.find(address);
    return std::max({nowMs, record.ReadyAtMs, found == _addresses.end() ? 0 : found->second.ReadyAtMs});
}

int64_t LoginThrottle::ReadyAt(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    int64_t ready = nowMs;
    if (const auto found = _accounts.find(account); found != _accounts.end())
        ready = std::max(ready, found->second.ReadyAtMs);
    if (const auto found = _addresses.find(address); found != _addresses.end())
        ready = std::max(ready, found->second.ReadyAtMs);
    return ready;
}

void LoginThrottle::Failed(const std::string& account, const std::string& address, int64_t nowMs) {
    const std::lock_guard guard(_lock);
    Record& record = _accounts[account];
    record.Waiting = std::max(0, record.Waiting - 1);
    Fail(record, _rules.AccountFreeFailures, nowMs);
    Fail(_addresses[address], _rules.AddressFreeFailures, nowMs);
}

void LoginThrottle::Succeeded(const std::string& account) {
    const std::lock_guard guard(_lock);
    Record& record = _accounts[account];
    // Others may still wait for the account; what they may try is not reset by this one.
    const int waiting = std::max(0, record.Waiting - 1);
    record = Record{.Waiting = waiting};
}

void LoginThrottle::Dropped(const std::string& account) {
    const std::lock_guard guard(_lock);
    if (const auto found = _accounts.find(account); found != _accounts.end())
        found->second.Waiting = std::max(0, found->second.Waiting - 1);
}

bool LoginThrottle::MayCreate(const std::string& address, int64_t nowMs) {
    if (_rules.NewAccounts <= 0) return true;
    const std::lock_guard guard(_lock);
    Creations& made = _creations[address];
    if (made.Count == 0 || nowMs - made.PeriodStartMs >= _rules.NewAccountsPeriodMs) made = {.PeriodStartMs = nowMs};
    if (made.Count >= _rules.NewAccounts) return false;
    ++made.Count;
    return true;
}

void LoginThrottle::Prune(int64_t nowMs) {
    const std::lock_guard guard(_lock);
    std::erase_if(_accounts, [&](const auto& entry) { return Idle(entry.second, nowMs); });
    std::erase_if(_addresses, [&](const auto& entry) { return Idle(entry.second, nowMs); });
    std::erase_if(_creations,
                  [&](const auto& entry) { return nowMs - entry.second.PeriodStartMs >= _rules.NewAccountsPeriodMs; });
}

size_t LoginThrottle::Remembered() {
    const std::lock_guard guard(_lock);
    return _accounts.size() + _addresses.size() + _creations.size();
}

int LoginThrottle::WaitingFor(const std::string& account) {
    const std::lock_guard guard(_lock);
    const auto found = _accounts.find(account);
    return found == _accounts.end() ? 0 : found->second.Waiting;
}

}  // namespace zq
