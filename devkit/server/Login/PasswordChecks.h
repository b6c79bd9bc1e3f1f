#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zq {

/// The password digests of the game's logins, worked out beside the server's thread a few at a time. They wait in a
/// bounded queue, so that a flood of logins is answered at once that the server is busy rather than left to time out.
/// The attempt from the address that has asked least lately goes first (its attempts, halved every 10 s, and its wrong
/// passwords), so that a flood from some addresses does not keep a login from another waiting; of two that asked as
/// much, one from an address that its account knows goes first. That an account knows its address does not lift a
/// flood's attempts above others, since a crowd knows the addresses of its own accounts. Each address holds only a few
/// places, and when the queue is full a newcomer that would go sooner takes the place of the one that would go last. A
/// check that leaves the queue without its turn is never worked out. It lives on the server's thread.
class PasswordChecks {
public:
    struct Rules {
        /// Checks worked out at once: the threads beside the server's.
        int Running = 2;
        int MostQueued = 16;
        int MostFromAddress = 4;
        /// A check that has waited this long for its turn is given up.
        int64_t MostWaitMs = 5'000;
        /// What an address has asked is halved for each such time.
        int64_t HalfLifeMs = 10'000;
    };
    using Aside = std::function<void(std::function<void()> work, std::function<void()> then)>;

    struct Check {
        uint32_t Id = 0;  ///< the connection, which has one check at a time
        std::string Address;
        int Standing = 0;            ///< -1 for an address that the account knows, else its wrong passwords lately
        std::function<void()> Work;  ///< beside the server's thread
        std::function<void()> Then;  ///< back on it, once the work is done
    };

    /// Runs the checks through `aside`, which must outlive this.
    explicit PasswordChecks(const Aside& aside) : _aside(aside) {}
    PasswordChecks(const Aside& aside, Rules rules) : _aside(aside), _rules(rules) {}

    /// Whether a check of `address` that stands so would find a place now.
    bool Fits(const std::string& address, int standing, int64_t nowMs);
    /// Queues a check and starts what may start; false when it finds no place, and then it is not taken. The
    /// connections whose checks made way for it are added to `dropped`. Either way it counts as asked.
    bool Push(Check check, int64_t nowMs, std::vector<uint32_t>& dropped);
    /// The connection has gone: its check, if it still waits, is never worked out. True when one waited.
    bool Forget(uint32_t id);
    /// Gives up the checks that have waited too long, and names their connections.
    std::vector<uint32_t> Expire(int64_t nowMs);

    size_t Queued() const { return _queue.size(); }
    int Running() const { return _running; }

private:
    /// The order of the queue: the lower, the sooner.
    struct Key {
        int Asked = 0;
        int Rank = 0;  ///< -1 for an address that the account knows
        uint64_t Order = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Check Job;
        Key Place;
        int64_t QueuedMs = 0;
    };
    struct Use {
        int Asked = 0;
        int64_t SinceMs = 0;
    };
    /// What the address has asked, faded to now.
    int Asked(const std::string& address, int64_t nowMs);
    Key KeyFor(int standing, int asked) const;
    bool Fits(const std::string& address, const Key& key) const;
    int Waiting(const std::string& address) const;
    /// The entry that would go last.
    std::vector<Entry>::const_iterator Worst() const;
    void Start();

    const Aside& _aside;
    Rules _rules;
    std::vector<Entry> _queue;
    std::map<std::string, Use> _asked;
    int64_t _prunedMs = 0;
    int _running = 0;
    uint64_t _order = 0;
};

}  // namespace zq
