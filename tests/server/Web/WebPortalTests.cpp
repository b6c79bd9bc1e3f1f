#include <filesystem>

#include <gmock/gmock.h>

#include "Base/Json.h"
#include "Game/Feedback/ZqBugPayload.h"
#include "Game/Feedback/ZqBugResult.h"
#include "Support/TempDir.h"
#include "server/Web/WebPortal.h"

namespace zq {
namespace {

/// A portal that keeps its reports in a folder, and a signed-in reporter.
struct PortalFixture : testing::Test {
    std::unique_ptr<WebPortal> Start() {
        auto portal = std::make_unique<WebPortal>([] { return int64_t{0}; }, 600, Reports);
        const WebAnswer signIn = portal->SignIn(R"({"login": "ada", "password": "pw"})");
        Token = MiniJson::Parse(signIn.Json).Str("token");
        return portal;
    }

    ZqBugResult Send(WebPortal& portal, const std::string& title, int screenshots) const {
        ZqBugPayload report{.Title = title, .Text = "The bridge lets me fall through"};
        for (int i = 0; i < screenshots; ++i)
            report.Files.push_back({.Part = "screenshot", .Name = "screen.jpg", .Type = "image/jpeg", .Data = {1, 2}});
        const ZqBugPayload::Request request = report.Build(ZqBugLink::From(Token, "http://127.0.0.1/", "1"));
        const WebAnswer answer = portal.Feedback(request.ContentType, AsText(request.Body));
        return ZqBugResult::Parse(answer.Status, answer.Json);
    }

    std::vector<std::string> Kept() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Reports))
            names.push_back(entry.path().lexically_relative(Reports).generic_string());
        std::ranges::sort(names);
        return names;
    }

    TempDir Folder;
    Path Reports = Folder / "reports";
    std::string Token;
};

TEST_F(PortalFixture, NumbersGoOnAfterTheReportsOfAnEarlierRunWhichStayAsTheyWere) {
    {
        const auto portal = Start();
        const ZqBugResult first = Send(*portal, "Stuck", 2);
        EXPECT_EQ(first.What, ZqBugResult::Kind::Ok);
        EXPECT_EQ(first.Id, 1);
        EXPECT_EQ(Send(*portal, "Stuck", 2).What, ZqBugResult::Kind::Duplicate);
    }
    const auto portal = Start();
    const ZqBugResult next = Send(*portal, "Falling", 1);
    EXPECT_EQ(next.What, ZqBugResult::Kind::Ok);
    EXPECT_EQ(next.Id, 2);
    EXPECT_THAT(Kept(), testing::ElementsAre("report-1", "report-1/0-screenshot", "report-1/1-screenshot",
                                             "report-1/report.json", "report-2", "report-2/0-screenshot",
                                             "report-2/report.json"));
    EXPECT_THAT(Files::ReadText(Reports / "report-1/report.json"), testing::HasSubstr("Stuck"));
}

TEST_F(PortalFixture, AReportThatCouldNotBeKeptIsRefusedAndStoredWhenSentAgain) {
    const auto portal = Start();
    Folder.Write("reports", "a file where the folder belongs");
    const ZqBugResult failed = Send(*portal, "Stuck", 1);
    EXPECT_EQ(failed.What, ZqBugResult::Kind::ServerError);
    EXPECT_TRUE(portal->Reports().empty());

    std::filesystem::remove(Reports);
    const ZqBugResult again = Send(*portal, "Stuck", 1);
    EXPECT_EQ(again.What, ZqBugResult::Kind::Ok) << "not a duplicate of a report that was never stored";
    EXPECT_EQ(again.Id, 1);
    EXPECT_THAT(Kept(), testing::ElementsAre("report-1", "report-1/0-screenshot", "report-1/report.json"));
}

TEST(Portal, ForgetsTokensAndTicketsOnceTheirTimeIsUp) {
    int64_t now = 0;
    WebPortal portal([&] { return now; }, 600, {});
    const std::string token = MiniJson::Parse(portal.SignIn(R"({"login": "ada", "password": "pw"})").Json).Str("token");
    const std::string ticket = portal.IssueTicket("ada");
    EXPECT_EQ(portal.Held(), 2u);
    EXPECT_EQ(portal.CheckTicket("Bearer " + ticket, false), std::nullopt);

    // An expired ticket is answered as such for an hour, so that its launcher renews it, and then forgotten.
    now = 601'000;
    EXPECT_EQ(portal.CheckTicket("Bearer " + ticket, false), "ticket_expired");
    EXPECT_EQ(portal.Ticket("Bearer " + token).Status, 200) << "the token lasts longer";
    now += WebPortal::ExpiredKeptMs;
    portal.IssueTicket("bob");
    EXPECT_EQ(portal.CheckTicket("Bearer " + ticket, false), "bad_token");
    EXPECT_EQ(portal.Held(), 3u) << "the token, the ticket made at 601 s and bob's";

    now = WebPortal::TokenMs + 1;
    EXPECT_EQ(portal.Ticket("Bearer " + token).Status, 401);
    now += WebPortal::ExpiredKeptMs;
    portal.SignIn(R"({"login": "ada", "password": "pw"})");
    EXPECT_EQ(portal.Held(), 1u) << "only the new sign-in's token";
}

TEST(Portal, MatchesDigestsOfTheOldRoundsAndMakesNewOnesWithTheirRoundsNamed) {
    // As older state keeps them: 20,000 rounds, no mark.
    const PasswordHash stored{.Salt = std::string(32, '0'),
                              .Digest = "7f72227b941bfc0b5f404333516488584a346cecc624bc8fb3398a2fad5bc448"};
    EXPECT_TRUE(stored.Matches("pw"));
    EXPECT_FALSE(stored.Matches("pW"));
    EXPECT_EQ(PasswordHash::Make("pw").Digest.find('$'), std::string::npos) << "the first rounds are written as before";

    // Other tests lower the rounds for speed.
    const int lowered = PasswordHash::AccountRounds.exchange(600'000);
    const PasswordHash made = PasswordHash::ForAccount("pw");
    PasswordHash::AccountRounds = lowered;
    EXPECT_TRUE(made.Digest.starts_with("r600000$")) << made.Digest;
    EXPECT_TRUE(made.Matches("pw"));
    EXPECT_FALSE(made.Matches("pw "));
    for (const char* broken : {"r0$", "r99999999999$", "rx$", "r20000"}) {
        PasswordHash bad = made;
        bad.Digest = broken + made.Digest.substr(8);
        EXPECT_FALSE(bad.Matches("pw")) << broken;
    }
}

}  // namespace
}  // namespace zq
