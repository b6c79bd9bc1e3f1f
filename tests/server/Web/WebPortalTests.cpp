#include <filesystem>

#include <gmock/gmock.h>

#include "Base/Format.h"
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

/// However the body is cut into pieces, a delimiter across two of them included, the report comes out the same.
TEST_F(PortalFixture, AFormReadInPiecesOfAnySizeGivesTheSameReport) {
    const auto portal = Start();
    ZqBugPayload report{.Title = "Stuck", .Text = "The bridge lets me fall through"};
    for (uint8_t i = 0; i < 2; ++i) {
        Bytes picture(70'000 + i);
        for (size_t at = 0; at < picture.size(); ++at)
            picture[at] = static_cast<uint8_t>(at * 7 + i);
        report.Files.push_back({.Part = "screenshot", .Name = "screen.jpg", .Type = "image/jpeg", .Data = picture});
    }
    const ByteView delimiter = AsBytes(std::string_view("\r\n--"));
    report.Files[1].Data.insert(report.Files[1].Data.begin() + 100, delimiter.begin(), delimiter.end());
    for (const size_t piece : {size_t{1}, size_t{5}, size_t{4096}, size_t{1} << 20}) {
        report.Title = Format("Stuck {0}", piece);
        const ZqBugPayload::Request request = report.Build(ZqBugLink::From(Token, "http://127.0.0.1/", "1"));
        const auto upload = portal->OpenFeedback("", request.ContentType, std::nullopt);
        for (size_t at = 0; at < request.Body.size(); at += piece)
            upload->Feed(ByteView(request.Body).subspan(at, std::min(piece, request.Body.size() - at)));
        EXPECT_EQ(portal->FinishFeedback(*upload).Status, 200) << piece;
    }
    const std::vector<FeedbackReport> kept = portal->Reports();
    ASSERT_EQ(kept.size(), 4u);
    for (const FeedbackReport& each : kept) {
        ASSERT_EQ(each.Files.size(), 2u) << each.Id;
        EXPECT_EQ(each.Files[0].Data, report.Files[0].Data) << each.Id;
        EXPECT_EQ(each.Files[1].Data, report.Files[1].Data) << each.Id;
        EXPECT_EQ(each.Fields.at("text"), report.Text);
    }

    const std::string form = "--b\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + Token + "\r\n";
    const struct {
        std::string Type, Body;
    } broken[] = {
        {"multipart/form-data", form},                                                     // no boundary
        {"multipart/form-data; boundary=b", form},                                         // never closed
        {"multipart/form-data; boundary=b", std::string(20'000, 'x')},                     // no delimiter at all
        {"multipart/form-data; boundary=b", form + "--b\r\n" + std::string(20'000, 'h')},  // an endless part head
    };
    for (const auto& [type, body] : broken) {
        const WebAnswer answer = portal->Feedback(type, body);
        EXPECT_EQ(answer.Status, 400) << type << ": " << body.substr(0, 60);
        EXPECT_THAT(answer.Json, testing::HasSubstr("invalid"));
    }
    EXPECT_EQ(portal->Reports().size(), 4u);
}

/// Files are taken from a known sender only: a stranger is refused as soon as the server can tell, before the first
/// byte of any file is written.
TEST_F(PortalFixture, AStrangerIsRefusedBeforeAnyFileIsWritten) {
    const auto portal = Start();
    const std::string forged(43, 'A');
    ZqBugPayload report{.Title = "Stuck", .Text = "The bridge lets me fall through"};
    report.Files.push_back({.Part = "screenshot", .Name = "screen.jpg", .Type = "image/jpeg", .Data = Bytes(1 << 20)});
    const struct {
        std::string Head, Form;
        size_t RefusedBy;  ///< at the latest, bytes into the body; 0 before any
    } cases[] = {
        {"Bearer " + forged, Token, 0}, {"", forged, 300}, {"", "", 1000},  // the file part begins without a token
    };
    for (const auto& [head, form, refusedBy] : cases) {
        const ZqBugPayload::Request request = report.Build(ZqBugLink::From(form, "http://127.0.0.1/", "1"));
        const auto upload = portal->OpenFeedback(head, request.ContentType, request.Body.size());
        size_t fed = 0;
        while (!upload->Refusal() && fed < request.Body.size()) {
            upload->Feed(ByteView(request.Body).subspan(fed, std::min<size_t>(100, request.Body.size() - fed)));
            fed += 100;
        }
        ASSERT_TRUE(upload->Refusal()) << head << " / " << form;
        EXPECT_EQ(upload->Refusal()->Status, 401);
        EXPECT_LE(fed, refusedBy) << head << " / " << form;
        EXPECT_EQ(portal->FinishFeedback(*upload).Status, 401);
    }
    EXPECT_FALSE(std::filesystem::exists(Reports)) << "no file was begun";
}

/// A stranger's form of fields alone is held only up to the fields' limit, whether it sends one long value or many
/// parts with long names and nothing in them.
TEST_F(PortalFixture, AStrangersFieldsAreHeldOnlyUpToTheirLimit) {
    const auto portal = Start();
    const std::string name(1000, 'n');
    // Each piece after the first goes on where the one before it stopped.
    const struct {
        std::string First, Next;
    } cases[] = {
        {"--b\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\n", std::string(1000, 'x')},
        {"--b\r\nContent-Disposition: form-data; name=\"n{0}\"\r\n\r\n",
         "\r\n--b\r\nContent-Disposition: form-data; name=\"" + name + "{0}\"\r\n\r\n"},
    };
    for (const auto& [first, next] : cases) {
        const auto upload = portal->OpenFeedback("", "multipart/form-data; boundary=b", std::nullopt);
        upload->Feed(AsBytes(Format(first, 0)));
        size_t fed = 0;
        for (int i = 1; i < 1000 && !upload->Refusal(); ++i) {
            const std::string piece = Format(next, i);
            upload->Feed(AsBytes(piece));
            fed += piece.size();
        }
        ASSERT_TRUE(upload->Refusal()) << next.substr(0, 60);
        EXPECT_EQ(upload->Refusal()->Status, 401);
        // The parts' own lines count for nothing, but they weigh less than the names.
        EXPECT_LE(fed, 2 * FeedbackUpload::FieldLimit);
    }
}

/// Each account may send so many reports, and so many bytes of them, in a day; past either it is told when it may
/// send again, in the answer that the game reads as its daily limit.
TEST(Portal, AnAccountSendsSoMuchADayAndLearnsWhenItMaySendAgain) {
    TempDir folder;
    int64_t now = 0;
    WebPortal portal([&] { return now; }, 600, folder.Root(), nullptr, {.Reports = 2, .Bytes = 300'000});
    std::string token;
    ZqBugLink link;
    const auto signIn = [&] {
        token = MiniJson::Parse(portal.SignIn(R"({"login": "ada", "password": "pw"})").Json).Str("token");
        link = ZqBugLink::From(token, "http://127.0.0.1/", "1");
    };
    signIn();
    int number = 0;
    const auto request = [&](size_t picture) {
        ZqBugPayload report{.Title = Format("Stuck {0}", ++number), .Text = "The bridge lets me fall through"};
        report.Files.push_back({.Part = "screenshot", .Name = "a.jpg", .Type = "image/jpeg", .Data = Bytes(picture)});
        return report.Build(link);
    };
    const auto send = [&](size_t picture) {
        const ZqBugPayload::Request form = request(picture);
        const WebAnswer answer = portal.Feedback(form.ContentType, AsText(form.Body), "Bearer " + token);
        return ZqBugResult::Parse(answer.Status, answer.Json);
    };
    EXPECT_EQ(send(10).What, ZqBugResult::Kind::Ok);
    now += 3600'000;
    EXPECT_EQ(send(10).What, ZqBugResult::Kind::Ok);
    ZqBugResult third = send(10);
    EXPECT_EQ(third.What, ZqBugResult::Kind::DailyLimit);
    EXPECT_EQ(third.RetryAfter, 23 * 3600) << "when the first of the day is a day old";

    // A day later there is room again, and the bytes count too: a body that says it is too long is refused at its
    // head, and one that does not say so as soon as it passes the allowance.
    now += WebPortal::AllowanceMs;
    signIn();  // the token of the day before has run out
    EXPECT_EQ(send(200'000).What, ZqBugResult::Kind::Ok);
    const ZqBugPayload::Request large = request(200'000);
    EXPECT_EQ(portal.OpenFeedback("Bearer " + token, large.ContentType, large.Body.size())->Refusal()->Status, 429);
    const auto unsized = portal.OpenFeedback("Bearer " + token, large.ContentType, std::nullopt);
    size_t fed = 0;
    while (!unsized->Refusal() && fed < large.Body.size()) {
        unsized->Feed(ByteView(large.Body).subspan(fed, std::min<size_t>(4096, large.Body.size() - fed)));
        fed += 4096;
    }
    ASSERT_TRUE(unsized->Refusal());
    EXPECT_EQ(unsized->Refusal()->Status, 429);
    EXPECT_LT(fed, large.Body.size());
    EXPECT_EQ(portal.Reports().size(), 3u);
}

/// Reports on their way in hold their room in the folder: one that says its length all of it, from its head on, so
/// that a second that would not fit beside it is refused at once, with what the game reads as full reports, and gets
/// the room once the first is given up; one that does not say its length is cut off as soon as it passes the bound.
TEST(Portal, ReportsSideBySideTogetherKeepToTheFoldersBound) {
    TempDir folder;
    WebPortal portal(SteadyNowMs, 600, folder.Root(), nullptr, {}, {.Bytes = 100'000, .FreeBytes = 0});
    const std::string token = MiniJson::Parse(portal.SignIn(R"({"login": "ada", "password": "pw"})").Json).Str("token");
    const ZqBugLink link = ZqBugLink::From(token, "http://127.0.0.1/", "1");
    const auto form = [&](const std::string& title, size_t picture) {
        ZqBugPayload report{.Title = title, .Text = "The bridge lets me fall through"};
        report.Files.push_back({.Part = "screenshot", .Name = "a.jpg", .Type = "image/jpeg", .Data = Bytes(picture)});
        return report.Build(link);
    };
    const auto open = [&](const ZqBugPayload::Request& request) {
        return portal.OpenFeedback("Bearer " + token, request.ContentType, request.Body.size());
    };
    const ZqBugPayload::Request first = form("Stuck", 60'000), second = form("Fell", 60'000);
    auto abandoned = open(first);
    ASSERT_FALSE(abandoned->Refusal());
    abandoned->Feed(ByteView(first.Body).first(30'000));
    const auto beside = open(second);
    ASSERT_TRUE(beside->Refusal());
    EXPECT_EQ(beside->Refusal()->Status, 507);
    EXPECT_EQ(ZqBugResult::Parse(507, beside->Refusal()->Json).What, ZqBugResult::Kind::Full);

    abandoned.reset();  // its connection is gone, and with it what it held
    const auto kept = open(second);
    ASSERT_FALSE(kept->Refusal());
    kept->Feed(second.Body);
    EXPECT_EQ(ZqBugResult::Parse(200, portal.FinishFeedback(*kept).Json).What, ZqBugResult::Kind::Ok);

    const ZqBugPayload::Request unsized = form("Sank", 60'000);
    auto third = portal.OpenFeedback("Bearer " + token, unsized.ContentType, std::nullopt);
    size_t fed = 0;
    while (!third->Refusal() && fed < unsized.Body.size()) {
        third->Feed(ByteView(unsized.Body).subspan(fed, std::min<size_t>(4096, unsized.Body.size() - fed)));
        fed += 4096;
    }
    ASSERT_TRUE(third->Refusal());
    EXPECT_EQ(third->Refusal()->Status, 507);
    EXPECT_LT(fed, 50'000u) << "cut off once the folder's 100,000 bytes would pass";
    third.reset();
    EXPECT_EQ(portal.Reports().size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1) << "the kept report alone";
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
