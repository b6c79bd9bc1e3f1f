/*
 * Keeps password checks in a bounded queue and hands a few at a time to `_aside`, lowest key
 * first. Push counts the attempt, builds the key from the address's faded count and gives the
 * check a place, if need be by dropping the worst one; Start then fills the free runs. When a
 * check's work ends, its callback frees the run and calls Start again, so the queue drains without
 * a timer. Expire and Forget take out waiting checks and leave running ones alone.
 */
#include "server/Login/PasswordChecks.h"

#include <algorithm>

namespace zq {

int PasswordChecks::Asked(const std::string& address, int64_t nowMs) {
    Use& use = _asked[address];
    if (_rules.HalfLifeMs > 0 && nowMs > use.SinceMs) {
        // Whole half-lives alone are counted and SinceMs moves on by just those, so the remainder
        // carries over: with 10,000 ms, 5 asked at 20,000 and read at 45,000 gives 5 >> 2 = 1 and
        // SinceMs 40,000. From 31 halvings on the result is set to 0, because too wide a shift is
        // undefined.
        const int64_t halvings = (nowMs - use.SinceMs) / _rules.HalfLifeMs;
        use.Asked = halvings >= 31 ? 0 : use.Asked >> halvings;
        use.SinceMs += halvings * _rules.HalfLifeMs;
    }
    return use.Asked;
}

PasswordChecks::Key PasswordChecks::KeyFor(int standing, int asked) const {
    return {.Asked = asked + std::max(0, standing), .Rank = standing < 0 ? -1 : 0, .Order = _order};
}

int PasswordChecks::Waiting(const std::string& address) const {
    return static_cast<int>(std::ranges::count(_queue, address, [](const Entry& each) { return each.Job.Address; }));
}

std::vector<PasswordChecks::Entry>::const_iterator PasswordChecks::Worst() const {
    return std::ranges::max_element(_queue, {}, &Entry::Place);
}

bool PasswordChecks::Fits(const std::string& address, const Key& key) const {
    if (Waiting(address) >= _rules.MostFromAddress) return false;
    return _queue.size() < static_cast<size_t>(_rules.MostQueued) || key < Worst()->Place;
}

bool PasswordChecks::Fits(const std::string& address, int standing, int64_t nowMs) {
    return Fits(address, KeyFor(standing, Asked(address, nowMs) + 1));
}

bool PasswordChecks::Push(Check check, int64_t nowMs, std::vector<uint32_t>& dropped) {
    const int asked = Asked(check.Address, nowMs) + 1;
    _asked[check.Address].Asked = asked;
    const Key key = KeyFor(check.Standing, asked);
    if (!Fits(check.Address, key)) return false;
    if (_queue.size() >= static_cast<size_t>(_rules.MostQueued)) {
        const auto worst = Worst();
        dropped.push_back(worst->Job.Id);
        _queue.erase(worst);
    }
    ++_order;
    _queue.push_back({.Job = std::move(check), .Place = key, .QueuedMs = nowMs});
    Start();
    return true;
}

bool PasswordChecks::Forget(uint32_t id) {
    return std::erase_if(_queue, [id](const Entry& each) { return each.Job.Id == id; }) > 0;
}

std::vector<uint32_t> PasswordChecks::Expire(int64_t nowMs) {
    std::vector<uint32_t> expired;
    std::erase_if(_queue, [&](const Entry& each) {
        if (nowMs - each.QueuedMs < _rules.MostWaitMs) return false;
        expired.push_back(each.Job.Id);
        return true;
    });
    // What the addresses asked long ago is forgotten.
    if (nowMs - _prunedMs >= _rules.HalfLifeMs) {
        _prunedMs = nowMs;
        // Asked finds a key that exists already, so the loop adds nothing to the map it walks.
        for (auto use = _asked.begin(); use != _asked.end();)
            use = Asked(use->first, nowMs) == 0 ? _asked.erase(use) : std::next(use);
    }
    return expired;
}

void PasswordChecks::Start() {
    while (_running < _rules.Running && !_queue.empty()) {
        const auto next = std::ranges::min_element(_queue, {}, &Entry::Place);
        Check job = std::move(next->Job);
        _queue.erase(next);
        // Counted before the hand-over, since `_aside` may run the end at once and that takes the
        // count down.
        ++_running;
        // Without a network the work and its end run at once, and the end may queue the next check.
        _aside(std::move(job.Work), [this, then = std::move(job.Then)] {
            --_running;
            then();
            Start();
        });
    }
}

}  // namespace zq
