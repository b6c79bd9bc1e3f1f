/*
 * Runs the portal client against a fake site whose next answer each test picks, then looks at both
 * the returned outcome and the posts the site recorded. Sign-in comes first: it stores the token
 * that ticket requests and the feedback link depend on. Outcomes are mostly compared as text,
 * which puts status, code and any extra detail into one string.
 */
#include <gmock/gmock.h>

#include "Base/Task.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Platform/Http.h"
#include "Support/Net/FakeContentSite.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// 43 characters is a length the client accepts; the refusal test cuts one off and gets bad_answer.
const std::string Token(43, 'T');

struct PortalFixture : testing::Test {
    void Answer(int status, std::string body) {
        // Captures by copy because the handler runs after Answer has returned. It serves every
        // later post until OnPost is set again.
        Site->OnPost = [=](const FakeContentSite::Post&) { return ZqPostAnswer{status, body}; };
    }

    std::shared_ptr<FakeContentSite> Site = std::make_shared<FakeContentSite>();
    // Must stay below Site: members are built in declaration order, and this one is built from
    // Site.
    ZqPortalClient Portal{Site, *WebAddress::Parse("https://eu.sites.test/")};
};

TEST_F(PortalFixture, SignsInWithATrimmedLoginAndAnEscapedPassword) {
    Answer(200, R"({"token": ")" + Token + R"(", "state": "pending"})");
    // The password is four characters: q, a quote, a backslash and byte 1. Only the login loses
    // its spaces.
    const auto result = Portal.SignIn("  ada ", "q\"\\\x01", {});
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.State, "pending");
    EXPECT_TRUE(Portal.HasToken());
    ASSERT_EQ(Site->Posts().size(), 1u);
    EXPECT_EQ(Site->Posts()[0].Url, "https://eu.sites.test/api/launcher/login");
    EXPECT_EQ(Site->Posts()[0].Json, R"({"login":"ada","password":"q\"\\\u0001"})");
    EXPECT_TRUE(Site->Posts()[0].Headers.empty());
}

TEST_F(PortalFixture, TurnsEachRefusalIntoItsCode) {
    const struct {
        int Status;
        std::string Body;
        std::string Text;
    } cases[] = {
        {200, R"({"token": ")" + Token.substr(1) + "\"}", "HTTP 200 bad_answer"},
        {401, R"({"code": "bad_login"})", "HTTP 401 bad_login"},
        {503, "<html>busy</html>", "HTTP 503 http_503"},
        {403, R"({"code": "no_access", "state": "banned"})", "HTTP 403 no_access state banned"},
    };
    // A body without a readable code falls back to the status, so the 503 page gives http_503.
    for (const auto& [status, body, text] : cases) {
        Answer(status, body);
        EXPECT_EQ(Portal.SignIn("ada", "pw", {}).ToString(), text);
        EXPECT_FALSE(Portal.HasToken());
    }
    // The return type is spelled out because a lambda that only throws would deduce void.
    Site->OnPost = [](const FakeContentSite::Post&) -> ZqPostAnswer { throw HttpError("refused", false); };
    const auto offline = Portal.SignIn("ada", "pw", {});
    EXPECT_EQ(offline.ToString(), "HTTP 0 network (HttpError: refused)");
    CancelSource cancel;
    cancel.Cancel();
    // OnPost still throws HttpError here, yet cancelling must surface as an exception and not as a
    // network outcome.
    EXPECT_THROW(Portal.SignIn("ada", "pw", cancel.Token()), Cancelled);
}

TEST_F(PortalFixture, AsksForTicketsWithTheTokenAndDropsItWhenRefused) {
    // Without a token the client answers by itself and posts nothing.
    EXPECT_EQ(Portal.Ticket({}).Outcome.Code, "bad_token");
    EXPECT_TRUE(Site->Posts().empty());

    Answer(200, R"({"token": ")" + Token + "\"}");
    Portal.SignIn("ada", "pw", {});
    const std::string ticket = "t1." + std::string(256, 'x');
    Answer(200, R"({"ticket": ")" + ticket + "\"}");
    const auto issued = Portal.Ticket({});
    EXPECT_EQ(issued.Ticket, ticket);
    EXPECT_EQ(Site->Posts().back().Url, "https://eu.sites.test/play/v1/ticket");
    EXPECT_THAT(Site->Posts().back().Headers,
                ElementsAre(Pair("Authorization", "Bearer " + Token), Pair("X-ZQ-Proto", "1")));

    // The accepted ticket had 256 characters after its prefix, so 257 is one too many. A 405 is
    // reported as 404 no_ticket.
    const struct {
        int Status;
        std::string Body;
        std::string Text;
    } refusals[] = {
        {200, R"({"ticket": "t1.)" + std::string(257, 'x') + "\"}", "HTTP 200 no_ticket"},
        {200, R"({"ticket": "t2.abc"})", "HTTP 200 no_ticket"},
        {405, "", "HTTP 404 no_ticket"},
        {500, "", "HTTP 500 http_500"},
        {429, R"({"code": "rate_limited"})", "HTTP 429 rate_limited"},
    };
    for (const auto& [status, body, text] : refusals) {
        Answer(status, body);
        const auto refused = Portal.Ticket({});
        EXPECT_EQ(refused.Outcome.ToString(), text);
        EXPECT_FALSE(refused.Ticket);
        // None of these refusals costs the token; the 401 bad_token below does.
        EXPECT_TRUE(Portal.HasToken());
    }
    Answer(401, R"({"code": "bad_token"})");
    Portal.Ticket({});
    EXPECT_FALSE(Portal.HasToken());
}

TEST_F(PortalFixture, BuildsTheFeedbackLinkFromTheToken) {
    Answer(200, R"({"token": ")" + Token + "\"}");
    Portal.SignIn("ada", "pw", {});
    const ZqBugLink link = Portal.BugLink("2.1");
    EXPECT_EQ(link.Portal->ToString(), "https://eu.sites.test/");
    EXPECT_THAT(link.Secrets(), testing::Contains(HasSubstr(Token)));
}

}  // namespace
}  // namespace zq
