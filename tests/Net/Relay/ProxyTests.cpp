/*
 * Checks how a proxy is chosen for a relay connection and how the opening exchange with that proxy
 * is judged. The choice is tested as a function of a settings struct, and a separate test covers
 * filling that struct from the environment and the registry. The handshakes run against a
 * MemoryStream that already holds the proxy's answer, so they need no socket or thread. Describe
 * and Outcome turn results into one line of text, which lets the tests be tables of input and
 * expected text.
 */
#include <gtest/gtest.h>

#include "Net/Relay/ProxyTunnel.h"
#include "Net/Relay/ZqSystemProxy.h"
#include "Platform/Device.h"
#include "Support/Net/MemoryStream.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

std::string Describe(const ProxyChoice& choice) {
    const std::string route = choice.Proxy ? choice.Proxy->ToString() + " " + choice.Proxy->Source : "direct";
    // A note is cut to 24 characters, so the tables hold only its start: "ALL_PROXY is set but
    // not" is exactly 24.
    return choice.Note.empty() ? route : route + ", " + choice.Note.substr(0, 24);
}

ZqProxySettings System(std::string server, std::string overrides = {}) {
    return {.ProxyEnable = true, .ProxyServer = std::move(server), .ProxyOverride = std::move(overrides)};
}

/// What the handshake left unread, or how it failed.
std::string Outcome(void (*handshake)(ByteStream&, const std::string&, int), ByteView answer) {
    MemoryStream proxy(answer);
    try {
        handshake(proxy, "relay", 443);
        return "open: " + std::string(AsText(proxy.Unread()));
    } catch (const ProxyUnusableException& error) {
        // The prefix keeps the two kinds of failure apart: an unusable proxy may be passed by,
        // while a plain IoError is final.
        return std::string("unusable: ") + error.what();
    } catch (const IoError& error) {
        return error.what();
    }
}

TEST(ZqSystemProxy, ChoosesFromTheSettings) {
    struct Case {
        ZqProxySettings Settings;
        std::string_view Choice;
        std::string_view Host = "play.example.org";
    };
    // An unusable HTTPS_PROXY does not fall through to ALL_PROXY, but a configured system proxy
    // still steps in, with the note kept. The target port is 443, so the ":80" in NoProxyEnv is
    // shown to be ignored, while in ProxyOverride "*.org:80" does not match. "ample.org" fails
    // because a suffix must begin at a dot, and "play*play.example.org" because the text on both
    // sides of the star may not overlap.
    const Case cases[] = {
        {{}, "direct"},
        {{.HttpsProxyEnv = " p:3128 ", .AllProxyEnv = "q"}, "http p:3128 HTTPS_PROXY"},
        {{.HttpsProxyEnv = "HTTPS://me:a@b@p/path"}, "http p:80 HTTPS_PROXY"},
        {{.AllProxyEnv = "socks5h://[::2]"}, "socks5 [::2]:1080 ALL_PROXY"},
        {{.HttpsProxyEnv = "ftp://p", .AllProxyEnv = "q"}, "direct, HTTPS_PROXY is set but n"},
        {{.AllProxyEnv = "p:0"}, "direct, ALL_PROXY is set but not"},
        {{.AllProxyEnv = "p:65536"}, "direct, ALL_PROXY is set but not"},
        {{.ProxyEnable = true, .ProxyServer = "s", .AllProxyEnv = "p:"}, "http s:80 system, ALL_PROXY is set but not"},
        {{.AllProxyEnv = "p", .NoProxyEnv = "*"}, "direct"},
        {{.AllProxyEnv = "p", .NoProxyEnv = "a, *.Example.org:80"}, "direct"},
        {{.AllProxyEnv = "p", .NoProxyEnv = "ample.org,."}, "http p:80 ALL_PROXY"},
        {{.AllProxyEnv = "p"}, "direct", "relay.LOCALHOST"},
        {{.AllProxyEnv = "p"}, "direct", "127.8.0.1"},
        {{.AllProxyEnv = "p"}, "direct", "[::1]"},
        {System("http=a:1;socks=b:2 https=c:3;https="), "http c:3 system"},
        {System("a:1;socks=b"), "socks5 b:1080 system"},
        {System("a:1;b:2"), "http a:1 system"},
        {System("https=[;http=a"), "direct, the system proxy setting"},
        {System("a", "<local>"), "direct", "intranet"},
        {System("a", "<local>;*.org:80;play*play.example.org"), "http a:80 system"},
        {System("a", "https://p*.*.org:443"), "direct"},
        {{.ProxyServer = "a", .AutoConfigUrl = "http://wpad"}, "direct, the system proxy uses an"},
    };
    for (const auto& [settings, choice, host] : cases) {
        EXPECT_EQ(Describe(ZqSystemProxy::Choose(settings, host, 443)), choice)
            << settings.ProxyServer << settings.AllProxyEnv;
    }
}

TEST(ZqSystemProxy, ReadsTheEnvironmentAndTheSystem) {
    // The upper-case name is tried first, but a blank value counts as unset, so "lower" wins here.
    const ScopedPlatform platform({}, {{"HTTPS_PROXY", " "}, {"https_proxy", "lower"}, {"NO_PROXY", "upper"}});
    Device::Current().Registry = [](auto, std::string_view, std::string_view name) -> std::optional<std::string> {
        if (name == "ProxyEnable") return "1";
        return name == "ProxyServer" ? std::optional<std::string>(" s:8 ") : std::nullopt;
    };
    const ZqProxySettings settings = ZqSystemProxy::Read();
    EXPECT_EQ(std::tuple(settings.HttpsProxyEnv, settings.NoProxyEnv, settings.ProxyEnable, settings.ProxyServer),
              std::tuple("lower", "upper", true, "s:8"));
}

TEST(ProxyTunnel, JudgesTheAnswerOfAnHttpProxy) {
    // The answers are owned strings because the 9000-character one is a temporary that a view
    // would outlive.
    const std::pair<std::string, std::string_view> cases[] = {
        {"HTTP/1.0 200 OK\r\nVia: p\r\n\r\ntunnelled", "open: tunnelled"},
        {"HTTP/1.1 204\n\ntunnelled", "open: tunnelled"},
        {"HTTP/1.1 407 Who\r\n\r\n", "unusable: requires authentication (HTTP 407)"},
        {"SSH-2.0\r\n\r\n", "unusable: does not answer as an HTTP proxy"},
        {std::string(9000, 'x'), "unusable: sent an answer head over 8 KB"},
        {"HTTP/1.1 403 No\r\n\r\n", "the proxy refused the tunnel (HTTP 403)"},
        {"HTTP/1.1 200", "the proxy closed the connection without an answer"},
    };
    for (const auto& [answer, outcome] : cases) {
        EXPECT_EQ(Outcome(ProxyTunnel::HttpConnect, AsBytes(answer)), outcome);
    }
}

TEST(ProxyTunnel, JudgesTheAnswerOfASocksProxy) {
    // After the method choice 0500, a good reply is version, status, reserved byte, address type,
    // address and port. Both address forms must be consumed exactly, so that only the tunnel's
    // first byte, 41 ("A"), stays unread.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"0500 05000001 7f000001 0050 41", "open: A"},
        {"0500 05000003 02 7070 0050 41", "open: A"},
        {"0400", "unusable: does not answer as a SOCKS5 proxy"},
        {"05ff", "unusable: requires authentication (SOCKS5)"},
        {"0502", "unusable: chose an unsupported SOCKS5 method 2"},
        {"0500 05050001", "the proxy refused the tunnel (SOCKS5 connection refused)"},
        {"0500 05090001", "the proxy refused the tunnel (SOCKS5 error 9)"},
        {"0500 04000001", "bad SOCKS5 reply"},
        {"0500 05000002", "bad SOCKS5 reply address type 2"},
        {"0500 05000004 00", "the proxy closed the connection"},
    };
    for (const auto& [answer, outcome] : cases) {
        EXPECT_EQ(Outcome(ProxyTunnel::Socks5Connect, FromHex(answer)), outcome);
    }
}

TEST(ProxyTunnel, NamesTheTargetToASocksProxyInItsOwnForm) {
    const std::pair<std::string, std::string_view> cases[] = {
        {"ab", "03 02 6162"}, {"10.0.0.7", "01 0a000007"}, {"1::2", "04 00010000000000000000000000000002"}};
    for (const auto& [host, address] : cases) {
        MemoryStream proxy(FromHex("0500 05000001 00000000 0000"));
        ProxyTunnel::Socks5Connect(proxy, host, 443);
        // The greeting 050100 offers one method, no authentication; the second 050100 is version,
        // connect and a reserved byte. Port 443 follows the address as 01bb.
        EXPECT_EQ(proxy.Written, FromHex("050100 050100" + std::string(address) + "01bb"));
    }
}

}  // namespace
}  // namespace zq
