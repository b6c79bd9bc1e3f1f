#include <gtest/gtest.h>

#include "Base/Format.h"
#include "server/Login/PasswordChecks.h"

namespace zq {
namespace {

/// Checks whose work waits until the test lets it finish, as the threads beside the server's would.
struct Checks {
    struct Started {
        std::function<void()> Work;
        std::function<void()> Then;
    };
    std::vector<Started> Running;
    std::vector<uint32_t> Worked;    ///< the connections whose digests were worked out, in order
    std::vector<uint32_t> Answered;  ///< those that came back
    PasswordChecks::Aside Aside = [this](std::function<void()> work, std::function<void()> then) {
        Running.push_back({std::move(work), std::move(then)});
    };
    PasswordChecks Queue{Aside, {.Running = 2, .MostQueued = 4, .MostFromAddress = 2, .MostWaitMs = 5'000}};

    /// Queues a check and gives the connections that made way for it, or -1 when it was refused.
    std::vector<int> Push(uint32_t id, const std::string& address, int standing, int64_t now = 0) {
        std::vector<uint32_t> dropped;
        const bool taken = Queue.Push({.Id = id,
                                       .Address = address,
                                       .Standing = standing,
                                       .Work = [this, id] { Worked.push_back(id); },
                                       .Then = [this, id] { Answered.push_back(id); }},
                                      now, dropped);
        if (!taken) return {-1};
        return {dropped.begin(), dropped.end()};
    }
    /// Lets the oldest running check finish.
    void Finish() {
        Started next = std::move(Running.front());
        Running.erase(Running.begin());
        next.Work();
        next.Then();
    }
};

TEST(PasswordChecks, TheBestStandingGoesFirstAddressesTakeTurnsAndAFullQueueMakesWayOrRefuses) {
    Checks checks;
    // Two run at once; the rest wait.
    EXPECT_EQ(checks.Push(1, "crowd-a", 5), std::vector<int>{});
    EXPECT_EQ(checks.Push(2, "crowd-a", 5), std::vector<int>{});
    EXPECT_EQ(checks.Running.size(), 2u);
    EXPECT_EQ(checks.Push(3, "crowd-a", 5), std::vector<int>{});
    EXPECT_EQ(checks.Push(4, "crowd-a", 5), std::vector<int>{});
    // An address holds only so many waiting places.
    EXPECT_EQ(checks.Push(5, "crowd-a", 5), std::vector<int>{-1});
    EXPECT_EQ(checks.Push(6, "crowd-b", 5), std::vector<int>{});
    EXPECT_EQ(checks.Push(7, "crowd-b", 5), std::vector<int>{});
    // The queue is full: a newcomer that would go sooner takes the place of the one that would go last, which is
    // the one of the address that asked most; one that would go no sooner is refused.
    EXPECT_EQ(checks.Push(8, "crowd-c", 5), std::vector<int>{4});
    EXPECT_EQ(checks.Push(9, "player", 0), std::vector<int>{3});
    EXPECT_EQ(checks.Push(10, "owner", -1), std::vector<int>{7});
    EXPECT_EQ(checks.Push(11, "crowd-a", 5), std::vector<int>{-1});
    EXPECT_EQ(checks.Queue.Queued(), 4u);

    // The owner's address first, then the one that asked least, then the crowd's addresses by what they asked.
    while (!checks.Running.empty())
        checks.Finish();
    EXPECT_EQ(checks.Worked, (std::vector<uint32_t>{1, 2, 10, 9, 6, 8}));
    EXPECT_EQ(checks.Answered, checks.Worked);
}

/// A crowd knows the addresses of the accounts that it made itself: its flood from there does not rank above a login
/// from an address that has asked less.
TEST(PasswordChecks, AFloodFromAddressesThatTheirAccountsKnowMakesWayForAnAddressThatAskedLess) {
    Checks checks;
    uint32_t id = 1;
    for (int round = 0; round < 3; ++round) {
        for (const char* crowd : {"crowd-a", "crowd-b", "crowd-c"})
            checks.Push(id++, crowd, -1);
    }
    EXPECT_EQ(checks.Queue.Queued(), 4u);
    // The worst of the crowd's makes way for a newcomer from an address that the account does not know.
    const std::vector<int> dropped = checks.Push(100, "player", 0);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NE(dropped[0], -1);
    // The player's address asked as little as the crowd's that asked least, and goes before the rest of the crowd.
    while (!checks.Running.empty())
        checks.Finish();
    EXPECT_EQ(checks.Worked, (std::vector<uint32_t>{1, 2, 3, 100, 4, 5}));
}

TEST(PasswordChecks, AConnectionThatGoesOrWaitsTooLongIsNeverWorkedOut) {
    Checks checks;
    for (uint32_t id = 1; id <= 4; ++id)
        checks.Push(id, Format("127.0.0.{0}", id), 0, 1'000 * id);
    EXPECT_TRUE(checks.Queue.Forget(3));
    EXPECT_FALSE(checks.Queue.Forget(3));
    // The fourth has waited 5 s once the clock is at 9 s.
    EXPECT_EQ(checks.Queue.Expire(8'999), std::vector<uint32_t>{});
    EXPECT_EQ(checks.Queue.Expire(9'000), std::vector<uint32_t>{4});
    while (!checks.Running.empty())
        checks.Finish();
    EXPECT_EQ(checks.Worked, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(checks.Queue.Queued(), 0u);
    EXPECT_EQ(checks.Queue.Running(), 0);
}

}  // namespace
}  // namespace zq
