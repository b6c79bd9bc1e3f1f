/*
 * Runs a real web server on a free local port and drives it with the game's own client classes for
 * content, portal and relay. The fixture writes blobs and a manifest into Site, starts Server over
 * that folder, and gives the tests Http to reach it; Install then fills Content from it. Some
 * tests flip switches in Server->Faults while it runs and check how the client takes it, others
 * replace Server to change its options. ZqRelay's settings and ZqWsStream's timeout are static, so
 * the tests that change them put them back.
 */
#include <thread>

#include <gmock/gmock.h>

#include "Base/Json.h"
#include "Base/ScopeExit.h"
#include "Base/Task.h"
#include "Game/Feedback/ZqBugPayload.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Net/Delivery/ZqBlobFetcher.h"
#include "Net/Delivery/ZqContentDiff.h"
#include "Net/Delivery/ZqContentIndex.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Net/Delivery/ZqHttp.h"
#include "Net/Relay/ZqRelay.h"
#include "Net/Relay/ZqWsStream.h"
#include "Platform/Gzip.h"
#include "Platform/Http.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using testing::HasSubstr;

/// A site with a published tree of a few files, on a free port.
struct WebSiteFixture : testing::Test {
    // Tree and Site are declared further down, but their initialisers have run by the time this
    // body starts, so publishing from here finds them ready.
    WebSiteFixture() { PublishAndStart(false); }

    // The order matters: the blobs and the manifest are on disk before the server starts, and a
    // TLS server's certificate is read after Start and written out before the client that trusts
    // it is made. A second call rewrites the same files and replaces Server and Http.
    void PublishAndStart(bool tls) {
        Json files = Json::Array();
        for (const auto& [path, content, gz] : Tree) {
            const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(content));
            const Bytes blob = gz ? Gzip(AsBytes(content)) : ToBytes(AsBytes(content));
            // A blob is stored under the digest of its unpacked content, in a folder named by the
            // first two digits of that digest, whether or not the stored bytes are packed. That is
            // why csize, the stored length, is given for packed blobs beside size.
            Site.Write("dist/blobs/" + sha.substr(0, 2) + "/" + sha, blob);
            Json entry = Json::Object({{"path", path}, {"size", content.size()}, {"sha256", sha}, {"gz", gz}});
            if (gz) entry.Set("csize", blob.size());
            files.Add(entry);
        }
        ManifestText = MiniJson::Write(Json::Object({{"format", 3}, {"version", "1.0"}, {"files", files}}));
        Site.Write("dist/manifest-android.json.gz", Gzip(AsBytes(ManifestText)));
        Server = std::make_unique<WebServer>(WebOptions{.Tls = tls, .SiteRoot = Site.Root()}, INetLog::Null());
        Server->Start();
        if (tls) Site.Write("trust.pem", Server->CertificatePem());
        Http = std::make_shared<ZqHttpClient>(30, tls ? Site / "trust.pem" : Path());
    }

    // Resolved anew at every call, because a test may replace Server and the new one need not have
    // the old one's port.
    WebAddress Dist() const { return WebAddress::Parse(Server->Address())->Resolve("dist/"); }

    /// Fetches, compares and installs, as the launcher does; answers what was needed.
    size_t Install(int attempts = 5) {
        // The index that the comparison reads is the same one that the updater is then given. The
        // count returned is of what the comparison found lacking before the run, and a run that
        // throws returns none.
        const std::string text = ZqDistServers::FetchManifest(*Http, Dist(), {});
        const ZqContentManifest manifest = ZqContentManifest::Parse(text);
        auto index = ZqContentIndex::Load(Content.Root());
        const ZqContentDiff diff = ZqContentDiff::Compute(
            manifest, Content.Root(), index.get(),
            [](const std::string&, const Path& full) { return ZqContentManifest::Sha256File(full); }, nullptr, {});
        ZqContentUpdater updater(Http, Dist(), manifest, Content.Root(), index);
        updater.Attempts = attempts;
        // Retries follow at once, so failing runs stay quick; with attempts at 1 the first fault
        // comes straight out as an exception.
        updater.RetryDelay = [](int) { return 0.0; };
        updater.Run(diff, text, {});
        return diff.Need.size();
    }

    struct Published {
        std::string Path, Content;
        bool Gz;
    };
    // One packed file, one plain file long enough for ranges and byte counts, and one short plain
    // file. Tests refer to the town map as Tree[1] and rely on its 300,000 bytes.
    std::vector<Published> Tree = {{"Data/items.json", "[1, 2, 3]", true},
                                   {"Maps/town.bin", std::string(300'000, 't'), false},
                                   {"readme.txt", "hello", false}};
    TempDir Site;
    TempDir Content;
    std::string ManifestText;
    std::unique_ptr<WebServer> Server;
    std::shared_ptr<ZqHttpClient> Http;
};

TEST_F(WebSiteFixture, ServesATreeThatTheUpdaterInstallsAndASecondCheckFindsComplete) {
    EXPECT_EQ(Install(), 3u);
    for (const auto& file : Tree)
        EXPECT_EQ(Files::ReadText(Content / file.Path), file.Content);
    EXPECT_EQ(Files::ReadText(Content / ".manifest-installed.json"), ManifestText);
    // Taken before the second check, so that the difference covers that check alone. The town map
    // fetched again would add 300,000 bytes; the two small files would show in the zero above it
    // instead.
    const int served = Server->Stats.ContentBytes;
    EXPECT_EQ(Install(), 0u);
    EXPECT_LT(Server->Stats.ContentBytes - served, 1000) << "only the manifest again";
}

TEST_F(WebSiteFixture, AnswersRangesAndTheFaultsThatTestsSwitchOn) {
    const std::string blob = Dist().Resolve("blobs/").ToString();
    const std::string town = ZqContentManifest::Sha256Hex(AsBytes(Tree[1].Content));
    const std::string url = Dist().Resolve("blobs/" + town.substr(0, 2) + "/" + town).ToString();
    // Both ends of the range count: 100 to 199 is 199 - 100 + 1 = 100 bytes.
    ZqHttpResponse ranged = Http->Open(url, 100, 199, {});
    EXPECT_EQ(ranged.Status, 206);
    EXPECT_EQ(ranged.RangeStart, 100);
    EXPECT_EQ(ranged.Length, 100);
    ranged.Dispose();
    // The file's last byte is 299,999, so a range from 300,000 on begins just past the end. An end
    // of -1 leaves the range open.
    EXPECT_EQ(Http->Open(url, 300'000, -1, {}).Status, 416);
    Server->Faults.IgnoreRange = true;
    // A 200 in answer to a range means the whole body from byte 0, which a client that resumes has
    // to tell from a 206.
    EXPECT_EQ(Http->Open(url, 100, -1, {}).Status, 200);
    Server->Faults.IgnoreRange = false;
    EXPECT_EQ(Http->Open(Dist().Resolve("../../etc/passwd").ToString(), 0, -1, {}).Status, 404);

    Server->Faults.Corrupt = true;
    // A changed byte fails the digest of a plain blob and the unpacking of a packed one, whichever comes first.
    EXPECT_THROW(Install(1), BadBlobException);
    Server->Faults.Corrupt = false;
    Server->Faults.Unavailable = true;
    // Caught by hand, because the status inside the exception is checked as well as its type.
    try {
        Install(1);
        FAIL();
    } catch (const HttpStatusException& error) {
        EXPECT_EQ(error.Status, 503);
    }
    Server->Faults.Unavailable = false;
    Server->Faults.Cut = true;
    EXPECT_THROW(Install(1), std::exception);
    Server->Faults.Cut = false;
    // The failed runs left nothing that the comparison takes for a finished file, so the count is
    // still three.
    EXPECT_EQ(Install(), 3u) << "the interrupted update resumes and completes";
    EXPECT_EQ(Files::ReadText(Content / "Maps/town.bin"), Tree[1].Content);
}

TEST_F(WebSiteFixture, SignsInIssuesTicketsAndReceivesBugReports) {
    ZqPortalClient portal(Http, *WebAddress::Parse(Server->Address()));
    // No account is set up beforehand: this first sign-in is accepted as it comes, and the same
    // name with another password is refused after it.
    EXPECT_TRUE(portal.SignIn("ada", "secret", {}).Ok());
    EXPECT_EQ(ZqPortalClient(Http, *WebAddress::Parse(Server->Address())).SignIn("ada", "wrong", {}).ToString(),
              "HTTP 401 bad_login");
    const auto ticket = portal.Ticket({});
    ASSERT_TRUE(ticket.Ticket) << ticket.Outcome.ToString();
    EXPECT_TRUE(ticket.Ticket->starts_with("t1."));
    EXPECT_EQ(Server->Portal().CheckTicket("Bearer " + *ticket.Ticket, false), std::nullopt);
    // The same ticket, still good in the line before, is answered as expired when the second
    // argument is true.
    EXPECT_EQ(Server->Portal().CheckTicket("Bearer " + *ticket.Ticket, true), "ticket_expired");
    EXPECT_EQ(Server->Portal().CheckTicket("Bearer t1.forged", false), "bad_token");

    ZqBugPayload report{.Title = "Stuck", .Text = "I fell through the bridge", .Where = "map 0"};
    report.Files.push_back({.Part = "screenshot", .Name = "screen.png", .Type = "image/png", .Data = {0x89, 'P', 'N'}});
    const ZqBugPayload::Request request = report.Build(portal.BugLink("1.0"));
    ASSERT_FALSE(request.Body.empty());
    // The request has no Authorization header: the sender is known by the token that BugLink put
    // into the form.
    HttpRequest post{.Url = Server->Address() + "api/feedback",
                     .Headers = {{"Content-Type", request.ContentType}, {"Accept", "application/json"}},
                     .Body = request.Body};
    HttpResponse answer = HttpClient({.UserAgent = "test"}).Send(post);
    EXPECT_EQ(answer.Status(), 200);
    EXPECT_EQ(MiniJson::Parse(AsText(answer.ReadAll(1000))).Int("id"), 1);
    const auto reports = Server->Portal().Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Fields.at("title"), "Stuck");
    ASSERT_EQ(reports[0].Files.size(), 1u);
    EXPECT_EQ(reports[0].Files[0].Data, (Bytes{0x89, 'P', 'N'}));
}

TEST_F(WebSiteFixture, RelaysAChannelForAGoodTicketAndRefusesOthers) {
    Listener login;
    // Stopped first, since assigning alone would build the new server while the old one still
    // runs. A new one is needed because the login port is known only once the listener exists.
    Server.reset();
    Server =
        std::make_unique<WebServer>(WebOptions{.SiteRoot = Site.Root(), .LoginPort = login.Port()}, INetLog::Null());
    Server->Start();
    // Plays the game server for one connection. It needs a thread of its own, as opening and
    // reading the channel block the test's thread.
    std::thread echo([&] {
        const std::unique_ptr<ScriptedPeer> peer = login.Accept();
        const Bytes hello = peer->Read(5);
        peer->Write(hello);
    });
    const std::string relay = Format("ws://127.0.0.1:{0}/play/v1/", Server->Port());
    ASSERT_TRUE(ZqRelay::Configure(relay, Server->Portal().IssueTicket("ada")));
    {
        const std::unique_ptr<ZqWsStream> channel = ZqWsStream::Open("login", 5000);
        channel->Write(AsBytes(std::string_view("hello")));
        std::array<uint8_t, 5> back{};
        size_t got = 0;
        // A read may bring fewer bytes than asked for, say two and then three, so it goes on until
        // five are in.
        while (got < back.size())
            got += channel->Read(std::span(back).subspan(got));
        EXPECT_EQ(AsText(ByteView(back.data(), back.size())), "hello");
    }
    echo.join();
    EXPECT_EQ(Server->Stats.RelayChannels, 1);

    Server->Faults.ExpiredTickets = true;
    EXPECT_THROW(ZqWsStream::Open("login", 5000), RelayRefusedException);
    EXPECT_EQ(ZqRelay::LastRefusal(), "ticket_expired");
    EXPECT_TRUE(ZqRelay::NeedsLauncher());
    ZqRelay::Disable();
    ZqRelay::ClearRefusal();
}

TEST_F(WebSiteFixture, PingsARelayChannelThatTheServerLeavesQuiet) {
    // Scaled down: the client gives up after a second of silence, the relay pings every tenth of one, and the game
    // server stays quiet for two and a half seconds.
    const int readTimeout = ZqWsStream::ReadTimeoutMs;
    ZqWsStream::ReadTimeoutMs = 1000;
    // Restores the static timeout however the test ends, or later tests would run with one second.
    const ScopeExit restore([&] { ZqWsStream::ReadTimeoutMs = readTimeout; });
    Listener login;
    // Returns what the client came away with: the text it read, or the message of the exception
    // that ended the channel.
    const auto quietChannel = [&](int pingMs) {
        Server.reset();
        Server = std::make_unique<WebServer>(
            WebOptions{.SiteRoot = Site.Root(), .LoginPort = login.Port(), .RelayPingMs = pingMs}, INetLog::Null());
        Server->Start();
        ZqRelay::Configure(Format("ws://127.0.0.1:{0}/play/v1/", Server->Port()), Server->Portal().IssueTicket("ada"));
        std::atomic<int> pings = 0;
        std::atomic<bool> gaveUp = false;
        std::thread server([&] {
            const std::unique_ptr<ScriptedPeer> peer = login.Accept();
            // 25 pings at 100 ms take about 2.5 s, well past the client's limit of 1 s, so "late"
            // can arrive only if pings count as a sign of life. At 60,000 ms none comes in time
            // and the client gives up.
            const bool heard = Eventually([&] { return pings >= 25 || gaveUp; });
            if (heard && !gaveUp) peer->Write(AsBytes(std::string_view("late")));
            peer->AtEnd();
        });
        std::string outcome;
        try {
            const auto channel = ZqWsStream::Open("login", 5000, [&](const std::string& line) {
                if (line == "login: ping") ++pings;
            });
            std::array<uint8_t, 4> back{};
            outcome = AsText(ByteView(back.data(), channel->Read(back)));
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        // Set before the join on either outcome, or the server thread would go on waiting for
        // pings that no longer come.
        gaveUp = true;
        server.join();
        return outcome;
    };
    EXPECT_EQ(quietChannel(100), "late");
    EXPECT_EQ(quietChannel(60'000), "nothing received for 1 s (the connection is dead)");
    ZqRelay::Disable();
}

TEST_F(WebSiteFixture, ServesOverTlsWithACertificateMadeAtStart) {
    // Frees the plain server before the tree is published again for TLS.
    Server.reset();
    PublishAndStart(true);
    EXPECT_TRUE(Server->Address().starts_with("https://localhost:"));
    EXPECT_EQ(Install(), 3u);
    // A client that does not trust the certificate is refused.
    ZqHttpClient stranger(30);
    EXPECT_THROW(stranger.Open(Server->Address() + "dist/manifest-android.json.gz", 0, -1, {}), HttpError);
}

}  // namespace
}  // namespace zq
