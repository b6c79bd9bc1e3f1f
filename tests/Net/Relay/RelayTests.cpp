/*
 * Runs the relay client against real local sockets: a TLS relay, real proxy programs, or bare
 * listeners that give canned HTTP answers. The client opens its channel on another thread while
 * the test thread plays the other side, so the answers must come in the order in which the client
 * connects. Relay settings, the last refusal and the test hooks are process-wide, and the fixture
 * clears them after each test. A refusal without a code makes the client ask a second time, at the
 * check address, and many tests have to serve that connection too.
 */
#include <future>

#include <gmock/gmock.h>

#include "Net/Relay/ZqRelay.h"
#include "Net/Relay/ZqWsStream.h"
#include "Platform/Network/NetworkError.h"
#include "Platform/Network/Socket.h"
#include "Support/Net/BeastRelay.h"
#include "Support/Net/ChildProcess.h"
#include "Support/Net/ScriptedLogin.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// In milliseconds. Opens in these tests should end for some other reason long before this limit.
constexpr int PatientMs = 60'000;

/// Gives each test the process-wide relay in its first state.
class Relay : public testing::Test {
protected:
    Relay() {
        // The sink points into this fixture, so it has to be removed before the Notes member is
        // destroyed; the destructor body does that.
        ZqRelay::Notes().SetSink([this](const std::string& text) { Notes.Info("note", text); });
    }

    ~Relay() override {
        ZqRelay::Disable();
        ZqRelay::ClearRefusal();
        ZqRelay::Notes().SetSink({});
        ZqRelay::Notes().Reset();
        RelayTransport::TestTrust = {};
        RelayTransport::TestProxy = {};
    }

    static void UseRelay(std::string_view schemeAndHost, int port) {
        // ASSERT_TRUE needs a void function and leaves only this helper when it fails; the calling
        // test runs on.
        ASSERT_TRUE(ZqRelay::Configure(Format("{0}:{1}/play/v1", schemeAndHost, port), "ticket"));
    }

    static void UseProxy(ZqProxyKind kind, int port) {
        // Gives the same proxy for whatever target is asked. The values are captured by copy
        // because the hook outlives this call.
        RelayTransport::TestProxy = [=](const std::string&, int) { return ZqProxy{kind, "127.0.0.1", port, "system"}; };
    }

    /// Starts to open a channel; the result is the error's message, or "open".
    static std::future<std::string> StartOpening(int timeoutMs = PatientMs, const Interrupter& interrupter = {}) {
        // Open blocks until the peer has answered, and the test thread is that peer, so it needs a
        // thread of its own. Capturing by copy matters: the default interrupter is a temporary
        // that is gone once this function's caller moves on.
        return std::async(std::launch::async, [=]() -> std::string {
            try {
                ZqWsStream::Open("zone", timeoutMs, {}, interrupter);
                return "open";
            } catch (const std::exception& error) {
                return error.what();
            }
        });
    }

    /// Answers the next request, and gives its head.
    static std::string Answer(Listener& port, std::string_view answer) {
        // Each call takes one new connection, so a client that connects twice needs two calls. The
        // whole request head is read before anything is written back.
        const auto peer = port.Accept();
        const std::string request = peer->ReadHttpHead();
        peer->Write(AsBytes(answer));
        return request;
    }

    static void AwaitListening(int port) {
        // A child process needs time before it listens. Connecting too early would look like an
        // unreachable proxy, and the relay client would then go direct and miss what the test is
        // about.
        ASSERT_TRUE(Eventually([&] {
            try {
                const TcpSocket probe(*IpAddress::Parse("127.0.0.1"), port, PatientMs, {});
                return true;
            } catch (const SocketError&) {
                return false;
            }
        }));
    }

    /// Plays the whole login and a logout over wss, and gives the log's line about the zone channel.
    static std::string LogIn(std::string_view host) {
        BeastRelay relay("DNS:localhost,IP:127.0.0.1");
        RelayTransport::TestTrust.RootPem = relay.CertificatePem();
        UseRelay(Format("wss://{0}", host), relay.Port());

        ScriptedLogin script;
        // Runs for each server the login connects to, and checks that the path ends in that
        // server's name and that the request carries the ticket, session and protocol headers.
        script.Accept = [&](const std::string& server) {
            auto peer = relay.Accept();
            EXPECT_EQ(relay.Target, "/play/v1/" + server);
            EXPECT_EQ(relay.Headers["Host"], Format("{0}:{1}", host, relay.Port()));
            EXPECT_EQ(relay.Headers["Authorization"], "Bearer ticket");
            EXPECT_EQ(relay.Headers["X-ZQ-Session"], ZqRelay::Session());
            EXPECT_EQ(relay.Headers["X-ZQ-Proto"], "1");
            peer->Dribble = server == "login";
            return peer;
        };
        script.ToWorld();
        EXPECT_TRUE(script.Session.Zone->ViaRelay());
        script.Session.Logout();
        script.Session.Close();
        // Read only after Close: data sent earlier must still arrive, followed by a clean end of
        // the stream.
        script.Zone->Expect({3, 41});
        EXPECT_TRUE(script.Zone->AtEnd());
        // The configured ticket is the word "ticket" itself, so this finds a leak anywhere in the
        // log.
        EXPECT_FALSE(script.Log.Has("ticket"));
        return script.Log.Text();
    }

    ScopedPlatform Platform{{}, {{"ZQ_PLAY_TICKET", "from the launcher"}}};
    MemoryLog Notes;
};

TEST_F(Relay, TakesOnlyAddressesAndTicketsThatAreSafe) {
    // An empty third value means refused. Plain ws passes only for the loopback hosts here.
    // Accepted addresses are normalised: lower-case host, punycode, no default port 443, a space
    // as %20 and a closing slash. A ticket is trimmed at its ends, but a line break inside it is
    // refused, since it would start another header.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"wss://Play.Example.org/play/v1", " t\n", "wss://play.example.org/play/v1/"},
        {"WSS://пример.рф:443/a b", "t", "wss://xn--e1afmkfd.xn--p1ai/a%20b/"},
        {"ws://localhost:81", "t", "ws://localhost:81/"},
        {"ws://[::1]/", "t", "ws://[::1]/"},
        {"ws://example.org/", "t", ""},
        {"https://example.org/", "t", ""},
        {"wss://me@example.org/", "t", ""},
        {"wss://example.org/?a=b", "t", ""},
        {"wss://a\r\nb/", "t", ""},
        {"wss:///play", "t", ""},
        {"", "t", ""},
        {"wss://example.org/", " \t", ""},
        {"wss://example.org/", "t\r\nX-Admin: 1", ""},
    };
    for (const auto& [url, ticket, base] : cases) {
        // A working relay is configured first, to show that a refused address also switches off
        // the one before it.
        UseRelay("ws://127.0.0.1", 1);
        EXPECT_EQ(ZqRelay::Configure(url, ticket), !base.empty()) << url;
        EXPECT_EQ(ZqRelay::Enabled() ? ZqRelay::Base()->ToString() : "", base);
    }
}

TEST_F(Relay, TakesTheTicketOutOfTheEnvironment) {
    ASSERT_TRUE(ZqRelay::TakeFromEnvironment("wss://example.org"));
    EXPECT_EQ(ZqRelay::CurrentAccess()->Bearer, "Bearer from the launcher");
    // The first call removed the ticket from the environment, so the second finds none. That
    // failure also drops the relay set up by the first, as the open below shows.
    EXPECT_FALSE(ZqRelay::TakeFromEnvironment("wss://example.org"));
    EXPECT_EQ(StartOpening().get(), "no web connection configured");
}

TEST_F(Relay, CarriesALoginOverTls) {
    EXPECT_THAT(LogIn("localhost"),
                testing::ContainsRegex(R"(zone, web connection: dns .* tcp .* tls .* upgrade [0-9]+ ms\))"));
    EXPECT_TRUE(Notes.Has("[zq relay] zone: direct connection to localhost:"));
}

TEST_F(Relay, CarriesALoginThroughAnHttpProxy) {
    // The temporary ends with this statement, leaving a port number on which the proxy can listen.
    const int port = ClosedPort().Port();
    const Path settings = Platform.Home.Write("proxy.conf", Format("Port {0}\nListen 127.0.0.1\nTimeout 600\n", port));
    const ChildProcess proxy({"tinyproxy", "-d", "-c", settings});
    AwaitListening(port);
    UseProxy(ZqProxyKind::Http, port);
    EXPECT_THAT(LogIn("localhost"),
                HasSubstr(Format("zone, web connection: system proxy http 127.0.0.1:{0}: proxy ", port)));
}

TEST_F(Relay, CarriesALoginThroughASocksProxy) {
    const int port = ClosedPort().Port();
    const ChildProcess proxy({"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)});
    AwaitListening(port);
    UseProxy(ZqProxyKind::Socks5, port);
    // An address instead of a name makes the client send the SOCKS request in its IPv4 form and
    // check the certificate's IP entry.
    EXPECT_THAT(LogIn("127.0.0.1"), HasSubstr("zone, web connection: system proxy socks5 "));
}

TEST_F(Relay, PassesByAProxyThatIsNotThere) {
    // Kept for the whole test, unlike in the tests that start a real proxy, so that the connection
    // is refused throughout.
    const ClosedPort proxy;
    UseProxy(ZqProxyKind::Http, proxy.Port());
    EXPECT_THAT(LogIn("localhost"), HasSubstr("zone, web connection: proxy failed "));
    EXPECT_TRUE(Notes.Has("is not reachable (ConnectionRefused), connecting directly to localhost:"));
}

TEST_F(Relay, PassesByAProxyThatWantsAPasswordButNotOneThatSaysNo) {
    Listener proxy;
    Listener relay;
    UseProxy(ZqProxyKind::Http, proxy.Port());
    UseRelay("ws://127.0.0.1", relay.Port());

    auto opening = StartOpening();
    // With 407 the proxy is unusable and the client turns to the relay directly. The relay's 429
    // carries a code, so no check request follows and the open ends there.
    Answer(proxy, "HTTP/1.1 407 Who\r\n\r\n");
    Answer(relay, "HTTP/1.1 429 Later\r\n\r\n{\"code\":\"busy\"}");
    EXPECT_EQ(opening.get(), "web connection (zone): HTTP 429 busy");

    opening = StartOpening();
    // A 403 is the proxy's verdict on the target, so there is no direct attempt. The check goes
    // through the same proxy and is refused as well, which gives "network" and a detail holding
    // both errors.
    Answer(proxy, "HTTP/1.1 403 No\r\n\r\n");
    Answer(proxy, "HTTP/1.1 403 No\r\n\r\n");  // for the ticket check
    EXPECT_EQ(opening.get(), "web connection (zone): the proxy refused the tunnel (HTTP 403)");
    EXPECT_EQ(ZqRelay::LastRefusal(), "network");
    EXPECT_THAT(ZqRelay::LastDetail(),
                testing::ContainsRegex(R"(^IoError: .* / \[proxy [0-9]+ ms\] check: IoError the)"));
}

TEST_F(Relay, RefusesAWrongNameAndAnUntrustedCertificate) {
    const std::tuple<std::string, std::string_view, bool, std::string> cases[] = {
        {"DNS:other.example", "wss://localhost", true, "hostname mismatch"},
        {"DNS:localhost", "wss://127.0.0.1", true, "IP address mismatch"},
        {"DNS:localhost", "wss://localhost", false, "self-signed certificate"},
    };
    for (const auto& [names, url, trusted, reason] : cases) {
        BeastRelay relay(names);
        RelayTransport::TestTrust.RootPem = trusted ? relay.CertificatePem() : "";
        UseRelay(url, relay.Port());
        auto opening = StartOpening();
        // The client breaks off the TLS handshake, which makes Accept throw on this side. Both
        // attempts have to be taken, and the empty Headers afterwards prove that no request with
        // the ticket was sent on either.
        EXPECT_ANY_THROW(relay.Accept());
        EXPECT_ANY_THROW(relay.Accept());  // Nor does the ticket check give the ticket away.
        EXPECT_EQ(opening.get(), "web connection (zone): TLS: certificate refused: " + reason);
        EXPECT_TRUE(relay.Headers.empty());
    }
}

TEST_F(Relay, ATestMayOverruleTheCertificateCheck) {
    BeastRelay relay("DNS:other.example");
    // Decides from the certificate's raw bytes, in which the DNS name appears as readable text.
    RelayTransport::TestTrust.AcceptInvalid = [](ByteView certificate) {
        return Contains(AsText(certificate), "other.example");
    };
    UseRelay("wss://localhost", relay.Port());
    // Leaves an old refusal behind, so that the empty LastRefusal at the end shows that a
    // successful open clears it.
    ZqRelay::RecordRefusal("stream", "");
    auto opening = StartOpening();
    const auto peer = relay.Accept();
    EXPECT_EQ(opening.get(), "open");
    EXPECT_EQ(ZqRelay::LastRefusal(), "");
}

TEST_F(Relay, AsksTheCheckWhenARefusalHasNoCode) {
    struct Case {
        std::string_view Upgrade;
        std::string_view Check;
        std::string_view Refusal;
        std::string Message;
    };
    const std::string_view passes = "HTTP/1.1 200 OK\r\n\r\n";
    // When the check passes, the refusal comes from the upgrade answer; when it fails, the check's
    // own code or status wins, as in 500 followed by 503 giving "http_503". In the first case
    // Content-Length: 0 hides the code in the body, so the check is still asked.
    const Case cases[] = {
        {"HTTP/1.1 502 Bad\r\nContent-Length: 0\r\n\r\n{\"code\":\"unread\"}", passes, "http_502",
         "web connection (zone): HTTP 502"},
        {"HTTP/1.1 101 OK\r\nupgrade: WebSocket\r\nSec-WebSocket-Accept: x\r\n\r\n", passes, "http_101",
         "web connection (zone): bad WebSocket upgrade answer"},
        {"hello\r\n\r\n", passes, "stream", "web connection (zone): not an HTTP answer: hello"},
        {"HTTP/1.1 500 \r\n\r\n", "HTTP/1.1 503 \r\n\r\n", "http_503", "web connection (zone): HTTP 500 http_503"},
        {"HTTP/1.1 500 \r\n\r\n", "HTTP/1.1 403 \r\n\r\n{\"code\" : \"no_access\"}", "no_access",
         ZqRelay::ExpiredText()},
    };
    Listener relay;
    UseRelay("ws://127.0.0.1", relay.Port());
    for (const Case& test : cases) {
        auto opening = StartOpening();
        Answer(relay, test.Upgrade);
        // The check arrives on a second connection, after the upgrade answer. Its head is compared
        // whole, so header order and spelling count too.
        EXPECT_EQ(Answer(relay, test.Check),
                  Format("GET /play/v1/check HTTP/1.1\r\nHost: 127.0.0.1:{0}\r\nAuthorization: "
                         "Bearer ticket\r\nX-ZQ-Proto: 1\r\nConnection: close\r\n\r\n",
                         relay.Port()));
        EXPECT_EQ(opening.get(), test.Message);
        EXPECT_EQ(ZqRelay::LastRefusal(), test.Refusal);
    }
}

TEST_F(Relay, AnExpiredTicketSendsThePlayerBackToTheLauncher) {
    ScriptedLogin script;
    UseRelay("ws://127.0.0.1", script.LoginPort.Port());
    script.Session.Begin("unused", 1, "ab", "pw");
    // The login port stands in for the relay, so the address given to Begin goes unused. The code
    // in the body settles the refusal without a check request.
    Answer(script.LoginPort, "HTTP/1.1 401 No\r\n\r\n{\"code\":\"ticket_expired\"}");
    script.PumpUntil(SessionState::Failed);
    EXPECT_TRUE(ZqRelay::NeedsLauncher());
    EXPECT_EQ(script.Session.Error, "Your game session has ended. Please start the game again from the launcher.");
}

TEST_F(Relay, AnOpenThatIsCalledOffInTheHandshakeIsNoRefusal) {
    Listener silent;
    UseRelay("wss://127.0.0.1", silent.Port());
    const Interrupter interrupter;
    auto opening = StartOpening(PatientMs, interrupter);
    const auto peer = silent.Accept();
    // One byte received proves that the client has begun its TLS handshake; triggering earlier
    // could cancel the open at another stage.
    peer->Read(1);
    interrupter.Trigger();
    EXPECT_EQ(opening.get(), "Operation canceled");
    EXPECT_EQ(ZqRelay::LastRefusal(), "");
}

TEST(RelayStatus, IsFoundInAnErrorsMessage) {
    // Only a three-digit number in quotes or brackets counts as a status, so neither 1000 nor the
    // bare 443 is taken.
    EXPECT_EQ(ZqRelay::StatusOf(IoError("answered '401' after 1000 ms")), 401);
    EXPECT_EQ(ZqRelay::StatusOf(IoError("error (502)")), 502);
    EXPECT_EQ(ZqRelay::StatusOf(IoError("port 443")), 0);
}

TEST(NoteLog, WritesARepeatedNoteOnceAMinute) {
    ManualClock clock;
    NoteLog notes(clock.AsClock());
    std::vector<std::string> written;
    notes.SetSink([&](const std::string& text) { written.push_back(text); });
    // Rounds are 600 ms apart. The first writes "often" at 0 ms, the next 99 are counted up to
    // 59,400 ms, and the last, at 60,000 ms, writes it again with "+99". "once" never returns.
    for (int i = 0; i <= 100; ++i) {
        notes.Note("often");
        notes.NoteOnce("once");
        clock.Advance(600);
    }
    EXPECT_THAT(written, ElementsAre("[zq relay] often", "[zq relay] once",
                                     "[zq relay] often (+99 more like it since it was last written)"));
}

}  // namespace
}  // namespace zq
