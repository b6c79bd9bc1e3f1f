#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Json.h"
#include "Support/server/LocalServer.h"
#include "server/Core/LoginThrottle.h"
#include "server/Web/ServerAccounts.h"
#include "server/Web/WebPortal.h"

namespace zq {
namespace {

/// One attempt that ends with a wrong password, and the time from which it could be checked.
int64_t Miss(LoginThrottle& throttle, const std::string& account, const std::string& address, int64_t now) {
    const std::optional<int64_t> ready = throttle.Take(account, address, now);
    EXPECT_TRUE(ready.has_value());
    throttle.Failed(account, address, std::max(now, ready.value_or(now)));
    return ready.value_or(-1);
}

TEST(LoginThrottle, WrongPasswordsForOneAccountWaitLongerEachTimeUpToTheMost) {
    LoginThrottle throttle;
    const LoginThrottle::Rules rules = throttle.Limits();
    // Each attempt comes as soon as the one before it is answered.
    int64_t now = 0;
    std::vector<int64_t> waits;
    for (int i = 0; i < 10; ++i) {
        const int64_t ready = Miss(throttle, "ada", Format("127.0.0.{0}", 2 + i), now);
        waits.push_back(ready - now);
        now = ready;
    }
    // Three wrong passwords cost nothing; the fourth makes the next wait. The address of each is another, so the
    // account's count alone holds them back.
    EXPECT_EQ(waits, (std::vector<int64_t>{0, 0, 0, 0, 250, 500, 1000, 2000, 3000, 3000}));
    EXPECT_EQ(throttle.ReadyAt("ada", "127.0.0.99", now) - now, rules.MostDelayMs);
    // Another account is not held back by them.
    EXPECT_EQ(throttle.ReadyAt("bob", "127.0.0.99", now), now);

    // The owner, once they stop, waits no longer than the last delay, and a right password clears the count.
    const int64_t stopped = now;
    const std::optional<int64_t> owner = throttle.Take("ada", "127.0.0.1", stopped + 100);
    ASSERT_TRUE(owner);
    EXPECT_LE(*owner, stopped + rules.MostDelayMs);
    throttle.Succeeded("ada", "127.0.0.1");
    EXPECT_EQ(Miss(throttle, "ada", "127.0.0.1", *owner), *owner);
}

TEST(LoginThrottle, TheCountFadesWhileNoWrongPasswordComes) {
    LoginThrottle throttle;
    const int64_t forgive = throttle.Limits().ForgiveMs;
    int64_t now = 0;
    for (int i = 0; i < 6; ++i)
        now = Miss(throttle, "ada", "127.0.0.2", now);
    // A seventh failure right after six holds the next attempt back 2 s; one after a quiet spell in which two were
    // forgiven, 500 ms; one after five were, not at all.
    const auto waitAfter = [&](int64_t quiet) {
        LoginThrottle copy;
        for (int64_t i = 0, at = 0; i < 6; ++i)
            at = Miss(copy, "ada", "127.0.0.2", at);
        const int64_t failed = Miss(copy, "ada", "127.0.0.2", now + quiet);
        return copy.ReadyAt("ada", "127.0.0.3", failed) - failed;
    };
    EXPECT_EQ(waitAfter(0), 2000);
    EXPECT_EQ(waitAfter(2 * forgive), 500);
    EXPECT_EQ(waitAfter(5 * forgive), 0);
    // Once everything is forgiven, nothing of the account is kept.
    throttle.Prune(now + 6 * forgive);
    EXPECT_EQ(throttle.Remembered(), 0u);
}

TEST(LoginThrottle, OneAddressGuessingManyAccountsIsHeldBackToo) {
    LoginThrottle throttle;
    int64_t now = 0;
    for (int i = 0; i < throttle.Limits().AddressFreeFailures; ++i)
        EXPECT_EQ(Miss(throttle, Format("user{0}", i), "127.0.0.2", now), now) << i;
    Miss(throttle, "user99", "127.0.0.2", now);
    EXPECT_EQ(throttle.ReadyAt("fresh", "127.0.0.2", now), now + 250);
    // Others of the same accounts' names, from elsewhere, are not.
    EXPECT_EQ(throttle.ReadyAt("fresh", "127.0.0.3", now), now);
}

TEST(LoginThrottle, OnlyAFewAttemptsForOneAccountFromOneAddressAndFromOneAddressInAllWaitAtOnce) {
    LoginThrottle throttle;
    const int most = throttle.Limits().MostWaiting;
    for (int i = 0; i < most; ++i)
        EXPECT_TRUE(throttle.Take("ada", "127.0.0.2", 0));
    EXPECT_FALSE(throttle.Take("ada", "127.0.0.2", 0));
    // Those that hold the account's places at one address keep no one else out.
    EXPECT_TRUE(throttle.Take("ada", "127.0.0.3", 0));
    EXPECT_TRUE(throttle.Take("bob", "127.0.0.2", 0));
    EXPECT_EQ(throttle.WaitingFor("ada"), most + 1);
    // One that ends in any way makes room.
    throttle.Dropped("ada", "127.0.0.2");
    EXPECT_TRUE(throttle.Take("ada", "127.0.0.2", 0));
    EXPECT_FALSE(throttle.Take("ada", "127.0.0.2", 0));
    throttle.Failed("ada", "127.0.0.2", 0);
    EXPECT_TRUE(throttle.Take("ada", "127.0.0.2", 0));

    // One address, guessing at many accounts at once, holds only so many places in all.
    LoginThrottle fresh;
    const int fromAddress = fresh.Limits().MostWaitingFromAddress;
    for (int i = 0; i < fromAddress; ++i)
        EXPECT_TRUE(fresh.Take(Format("user{0}", i), "127.0.0.2", 0)) << i;
    EXPECT_FALSE(fresh.Take("another", "127.0.0.2", 0));
    EXPECT_TRUE(fresh.Take("another", "127.0.0.3", 0));
    fresh.Succeeded("user0", "127.0.0.2");
    EXPECT_TRUE(fresh.Take("another", "127.0.0.2", 0));
}

/// Another address's wrong passwords never hold back an address that the account has logged in from, and hold back
/// any other only for as long as the account's wait stood when its attempt first came, however many follow.
TEST(LoginThrottle, OthersWrongPasswordsHoldTheOwnerBackAFewSecondsAtMost) {
    LoginThrottle throttle;
    const int64_t most = throttle.Limits().MostDelayMs;
    ASSERT_TRUE(throttle.Take("ada", "127.0.0.1", 0));
    throttle.Succeeded("ada", "127.0.0.1");
    EXPECT_EQ(throttle.Standing("ada", "127.0.0.1", 0), -1);
    EXPECT_EQ(throttle.Standing("ada", "127.0.0.9", 0), 0);

    // A stranger from many addresses keeps the account's wait at its most.
    int64_t now = 1'000;
    const auto guess = [&] {
        for (int i = 0; i < 10; ++i) {
            const std::string from = Format("127.0.0.{0}", 100 + i);
            const std::optional<int64_t> taken = throttle.Take("ada", from, now);
            ASSERT_TRUE(taken);
            throttle.Failed("ada", from, now);
        }
    };
    guess();
    EXPECT_EQ(throttle.ReadyAt("ada", "127.0.0.50", now) - now, most);
    // The owner's known address is not held back at all, another one as long as the wait stood when it came.
    const std::optional<int64_t> owner = throttle.Take("ada", "127.0.0.1", now);
    const std::optional<int64_t> elsewhere = throttle.Take("ada", "127.0.0.2", now);
    ASSERT_TRUE(owner && elsewhere);
    EXPECT_EQ(*owner, now);
    EXPECT_EQ(*elsewhere, now + most);
    for (int step = 0; step < 3; ++step) {
        now += 1'000;
        guess();
    }
    EXPECT_EQ(throttle.ReadyAt("ada", "127.0.0.2", now), 1'000 + most) << "the failures meanwhile moved it on";
    throttle.Succeeded("ada", "127.0.0.2");
    // The owner's right password cleared the account's count, but the stranger's addresses still wait for their own
    // four failures each, and rank behind.
    EXPECT_EQ(throttle.ReadyAt("ada", "127.0.0.100", now) - now, throttle.Limits().FirstDelayMs);
    EXPECT_GT(throttle.Standing("ada", "127.0.0.100", now), throttle.Standing("bob", "127.0.0.3", now));
}

TEST(LoginThrottle, AnAddressMakesOnlySoManyAccountsInAPeriod) {
    LoginThrottle throttle(LoginThrottle::Rules{.NewAccounts = 3, .NewAccountsPeriodMs = 1000});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(throttle.MayCreate("127.0.0.2", 10 * i));
    EXPECT_FALSE(throttle.MayCreate("127.0.0.2", 999));
    EXPECT_TRUE(throttle.MayCreate("127.0.0.3", 999));
    EXPECT_TRUE(throttle.MayCreate("127.0.0.2", 1000));
    // No bound at all.
    LoginThrottle open(LoginThrottle::Rules{.NewAccounts = 0});
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(open.MayCreate("127.0.0.2", 0));
}

TEST(SiteSignIn, TurnsWrongPasswordsAwayForAWhileAndBoundsTheAccountsOfAnAddress) {
    PasswordHash::AccountRounds = 1'000;
    int64_t now = 1'000'000;
    WebPortal portal([&] { return now; }, 600);
    const auto signIn = [&](const std::string& login, const std::string& password, const std::string& from) {
        const WebAnswer answer =
            portal.SignIn(Format(R"({{"login": "{0}", "password": "{1}"}})", login, password), from);
        return Format("{0} {1}", answer.Status, answer.Status == 200 ? "" : MiniJson::Parse(answer.Json).Str("code"));
    };
    EXPECT_EQ(signIn("ada", "pw", "127.0.0.1"), "200 ");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signIn("ada", "wrong", "127.0.0.2"), "401 bad_login") << i;
    // The answer comes at once, so the attempt that comes too soon is turned away rather than held; the owner's
    // address, from which the account has signed in before, is not held back by them, and another one for as long as
    // the wait stood when it first came.
    EXPECT_EQ(signIn("ada", "wrong", "127.0.0.2"), "429 rate_limited");
    EXPECT_EQ(signIn("ada", "pw", "127.0.0.5"), "429 rate_limited");
    EXPECT_EQ(signIn("ada", "wrong", "127.0.0.1"), "401 bad_login");
    now += 250;
    EXPECT_EQ(signIn("ada", "pw", "127.0.0.5"), "200 ");
    EXPECT_EQ(signIn("ada", "pw", "127.0.0.1"), "200 ");

    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(signIn(Format("new{0}", i), "pw", "127.0.0.1"), "200 ") << i;
    EXPECT_EQ(signIn("new20", "pw", "127.0.0.1"), "429 too_many");
    EXPECT_EQ(signIn("new20", "pw", "127.0.0.3"), "200 ");
    EXPECT_EQ(signIn("new1", "pw", "127.0.0.1"), "200 ");
}

TEST(SiteSignIn, CountsTowardsTheThrottleOfTheGamesLogins) {
    LocalServer server;
    ServerAccounts accounts(*server.Server);
    WebPortal portal(SteadyNowMs, 600, {}, &accounts);
    const auto signIn = [&](const std::string& password) {
        return portal.SignIn(Format(R"({{"login": "ada", "password": "{0}"}})", password), "127.0.0.2").Status;
    };
    EXPECT_EQ(signIn("pw"), 200);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signIn("wrong"), 401);
    // The game's login of the same account now waits as well.
    const int64_t wait = server.With([](ServerContext& context, ServerFeatures&) {
        const int64_t now = context.NowMs();
        return context.Logins.ReadyAt("ada", "127.0.0.1", now) - now;
    });
    EXPECT_GT(wait, 0);
}

}  // namespace
}  // namespace zq
