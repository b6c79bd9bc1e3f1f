// Wrong passwords by the hundred from many addresses at once, against the server's real password checks: the owner of
// an account still gets in within a few seconds, and the log does not grow a line for each attempt.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Json.h"
#include "Support/server/LocalServer.h"
#include "Support/server/RawLogin.h"
#include "server/Login/LoginFeature.h"
#include "server/Web/ServerAccounts.h"
#include "server/Web/WebPortal.h"

namespace zq {
namespace {

using Clock = std::chrono::steady_clock;

/// Digests of about a tenth of the accounts' real strength: each check costs a few tens of milliseconds, so that a
/// few hundred of them at once take longer than a login may wait.
constexpr int SlowRounds = 300'000;

/// `Connections` logins at once from `Addresses` loopback addresses from 127.0.0.2 on, each with a wrong password;
/// each one that is answered or closed is followed by another, until `MostAttempts` have been made or the flood is
/// stopped. Every tenth sends a frame that no client sends before its login.
class LoginFlood {
public:
    struct Plan {
        int Port = 0;
        int Connections = 300;
        int Addresses = 199;
        int MostAttempts = 1'000'000;
        /// The account that the attempt of that number, from the address of that index, guesses at.
        std::function<std::string(int address, int attempt)> Account;
    };

    explicit LoginFlood(Plan plan) : _plan(std::move(plan)), _thread([this] { Run(); }) {}
    ~LoginFlood() { Stop(); }

    void Stop() {
        _done = true;
        if (_thread.joinable()) _thread.join();
    }

    std::atomic<int> Attempts = 0;
    std::atomic<int> Wrong = 0;       ///< answered that the password is wrong
    std::atomic<int> Busy = 0;        ///< answered that the server is busy
    std::atomic<int> Other = 0;       ///< answered with another code
    std::atomic<int> Unanswered = 0;  ///< closed without an answer

private:
    void Run() {
        std::vector<std::unique_ptr<RawLogin>> open(static_cast<size_t>(_plan.Connections));
        while (!_done) {
            bool moved = false;
            for (size_t i = 0; i < open.size() && !_done; ++i) {
                auto& login = open[i];
                if (login) {
                    if (const std::optional<uint8_t> code = login->Answer()) {
                        ++(*code == LoginFeature::WrongPasswordCode ? Wrong
                           : *code == LoginFeature::BusyCode        ? Busy
                                                                    : Other);
                        login.reset();
                    } else if (login->Socket.Closed()) {
                        ++Unanswered;
                        login.reset();
                    }
                }
                if (login || Attempts >= _plan.MostAttempts) continue;
                const int address = static_cast<int>(Attempts % _plan.Addresses);
                try {
                    login = std::make_unique<RawLogin>(_plan.Port, Format("127.0.0.{0}", 2 + address),
                                                       _plan.Account(address, Attempts), "wrong");
                    if (Attempts % 10 == 0) login->Socket.Write(ZqWire::Build(ZqOp{250, 250}, Bytes(4)));
                } catch (const std::exception&) {
                    login.reset();
                }
                ++Attempts;
                moved = true;
            }
            if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Plan _plan;
    std::atomic<bool> _done = false;
    std::thread _thread;
};

/// One login of the owner: its code, or nothing when it was closed unanswered, and how long it took.
struct Try {
    std::optional<uint8_t> Code;
    double Seconds = 0;
};

Try LogIn(int port, const std::string& from, const std::string& account) {
    const auto began = Clock::now();
    RawLogin login(port, from, account, "pw");
    const std::optional<uint8_t> code = login.Await();
    return {code, std::chrono::duration<double>(Clock::now() - began).count()};
}

std::string Told(const std::vector<Try>& tries) {
    std::string text;
    for (const Try& each : tries)
        text += Format("{0} in {1} s; ", each.Code ? std::to_string(*each.Code) : "closed", each.Seconds);
    return text;
}

/// The most that the owner may wait for a login, on a busy machine.
constexpr double FewSeconds = 5;

void MakeAccounts(LocalServer& server, const std::vector<std::string>& names) {
    const PasswordHash slow = PasswordHash::Make("pw", SlowRounds);
    server.With([&](ServerContext& context, ServerFeatures&) {
        for (const std::string& name : names)
            ASSERT_TRUE(context.Accounts.Create(name, slow));
    });
}

/// 300 connections at once from 199 addresses guess at accounts that the crowd made itself and has logged in to from
/// there, while the owner of another account logs in from elsewhere.
TEST(LoginFlood, ThreeHundredWrongPasswordsFromManyAddressesLeaveRoomForAnotherAccountsOwner) {
    LocalServer server;
    std::vector<std::string> names{"owner"};
    for (int i = 0; i < 199; ++i)
        names.push_back(Format("crowd{0}", i));
    MakeAccounts(server, names);
    // Each address of the crowd is one that its own account knows; a few at a time, so that each finds its place.
    for (int first = 0; first < 199; first += 8) {
        std::vector<std::unique_ptr<RawLogin>> rightly;
        for (int i = first; i < std::min(first + 8, 199); ++i)
            rightly.push_back(std::make_unique<RawLogin>(server.Server->LoginPort(), Format("127.0.0.{0}", 2 + i),
                                                         Format("crowd{0}", i), "pw"));
        for (const auto& login : rightly)
            ASSERT_EQ(login->Await(), 0);
    }
    const auto began = Clock::now();

    LoginFlood flood(
        {.Port = server.Server->LoginPort(), .Connections = 300, .Addresses = 199, .Account = [](int address, int) {
             return Format("crowd{0}", address);
         }});
    ASSERT_TRUE(Eventually([&] { return flood.Wrong >= 60; }))
        << Format("{0} attempts, {1} wrong, {2} busy, {3} other, {4} closed unanswered", flood.Attempts.load(),
                  flood.Wrong.load(), flood.Busy.load(), flood.Other.load(), flood.Unanswered.load());

    std::vector<Try> tries;
    for (int i = 0; i < 4; ++i)
        tries.push_back(LogIn(server.Server->LoginPort(), "127.0.0.250", "owner"));
    flood.Stop();
    const std::string figures =
        Format("owner: {0}flood: {1} attempts in {2} s, {3} wrong, {4} busy, {5} other, {6} closed unanswered",
               Told(tries), flood.Attempts.load(), std::chrono::duration<double>(Clock::now() - began).count(),
               flood.Wrong.load(), flood.Busy.load(), flood.Other.load(), flood.Unanswered.load());
    for (const Try& each : tries) {
        EXPECT_EQ(each.Code, 0) << figures;
        EXPECT_LE(each.Seconds, FewSeconds) << figures;
    }
    // A flood that fills the checks is told at once that the server is busy, rather than left to time out.
    EXPECT_GT(flood.Busy.load(), 0) << figures;
    EXPECT_EQ(flood.Other.load(), 0) << figures;
    std::printf("%s\n", figures.c_str());
}

TEST(LoginFlood, WrongPasswordsForOneAccountLeaveItsOwnerInByTheGameAndTheSiteAndTheLogShort) {
    LocalServer server;
    MakeAccounts(server, {"owner"});
    ServerAccounts accounts(*server.Server);
    WebPortal portal(SteadyNowMs, 600, {}, &accounts);
    const auto signIn = [&] { return portal.SignIn(R"({"login": "owner", "password": "pw"})", "127.0.0.1").Status; };
    // The owner has played from this address before.
    ASSERT_EQ(LogIn(server.Server->LoginPort(), "127.0.0.1", "owner").Code, 0);
    ASSERT_EQ(signIn(), 200);
    const size_t linesBefore = server.Log.Lines().size();
    const auto began = Clock::now();

    LoginFlood flood({.Port = server.Server->LoginPort(),
                      .Connections = 200,
                      .Addresses = 50,
                      .MostAttempts = 1'000'000,
                      .Account = [](int, int) { return std::string("owner"); }});

    std::vector<Try> tries;
    std::vector<int> signIns;
    for (int i = 0; i < 4; ++i) {
        // A few more wrong passwords have been answered since the last try, or many more attempts made.
        const int wrong = flood.Wrong;
        const int attempts = flood.Attempts;
        ASSERT_TRUE(Eventually([&] { return flood.Wrong >= wrong + 20 || flood.Attempts >= attempts + 20'000; }));
        // The site answers at once, so it comes first, while the flood's failures stand.
        signIns.push_back(signIn());
        tries.push_back(LogIn(server.Server->LoginPort(), "127.0.0.1", "owner"));
    }
    flood.Stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    const size_t lines = server.Log.Lines().size() - linesBefore;
    const std::string figures = Format(
        "owner: {0}site: {1} {2} {3} {4}; flood: {5} attempts in {6} s, {7} wrong, {8} busy, {9} other, {10} closed "
        "unanswered; {11} log lines",
        Told(tries), signIns[0], signIns[1], signIns[2], signIns[3], flood.Attempts.load(), seconds, flood.Wrong.load(),
        flood.Busy.load(), flood.Other.load(), flood.Unanswered.load(), lines);
    for (const Try& each : tries) {
        EXPECT_EQ(each.Code, 0) << figures;
        EXPECT_LE(each.Seconds, FewSeconds) << figures;
    }
    for (const int status : signIns)
        EXPECT_EQ(status, 200) << figures;
    // A few lines for each ten seconds, however many attempts came.
    EXPECT_LE(lines, static_cast<size_t>(40 * (seconds / 10 + 1))) << figures << "\n"
                                                                   << server.Log.Text().substr(0, 6000);
    std::printf("%s\n", figures.c_str());
}

}  // namespace
}  // namespace zq
