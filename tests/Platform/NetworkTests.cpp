/*
 * Checks address classification, name lookup and UDP exchange without leaving this machine.
 * Lookups are replaced by functions passed to Dns::Resolve, and the datagrams go to a plain
 * loopback socket. An Interrupter is what ends a wait early, both in a lookup and in a receive,
 * and it surfaces as SocketError.
 */
#include <future>

#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Platform/Network/NetworkError.h"
#include "Platform/Network/Socket.h"

namespace zq {
namespace {

IpAddress Address(std::string_view literal) {
    // A literal that does not parse throws here, so a mistyped test address cannot pass unnoticed.
    return IpAddress::Parse(literal).value();
}

TEST(IpAddress, KnowsLiteralsAndTheLoopback) {
    for (const auto* loopback : {"127.0.0.1", "127.9.9.9", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(Address(loopback).IsLoopback()) << loopback;
        EXPECT_EQ(Address(loopback).ToString(), loopback);
    }
    EXPECT_FALSE(Address("128.0.0.1").IsLoopback());
    // Its first byte is 0x7f, which is 127, but that marks a loopback only in an IPv4 address.
    EXPECT_FALSE(Address("7f00::1").IsLoopback());
    EXPECT_FALSE(IpAddress::Parse("127.0.0.1.example.org"));
}

TEST(IpAddress, TellsPrivateNetworksAndThisMachine) {
    for (const auto* literal : {"10.0.0.1", "172.16.0.1", "172.31.255.255", "192.168.0.1"})
        EXPECT_TRUE(Address(literal).IsPrivateV4()) << literal;
    for (const auto* literal : {"172.15.0.1", "172.32.0.1", "192.169.0.1", "11.0.0.1", "fd00::1"})
        EXPECT_FALSE(Address(literal).IsPrivateV4()) << literal;
    for (const auto* host : {"localhost", "127.0.0.2", "::1", "[::1]"})
        EXPECT_TRUE(IsThisMachine(host)) << host;
    // Brackets are accepted around an IPv6 literal only, and a name that merely begins with
    // localhost is another host.
    for (const auto* host : {"localhost.example", "10.0.0.1", "[10.0.0.1]", "[]", "example.test"})
        EXPECT_FALSE(IsThisMachine(host)) << host;
}

TEST(Dns, PutsIpv4First) {
    const auto lookup = [](const std::string&) {
        return std::vector{Address("::2"), Address("10.0.0.2"), Address("10.0.0.1")};
    };
    EXPECT_THAT(Dns::Resolve("name", {}, lookup),
                testing::ElementsAre(Address("10.0.0.2"), Address("10.0.0.1"), Address("::2")));
}

TEST(Dns, DoesNotWaitForALookupThatHangs) {
    std::promise<void> release;
    const Interrupter interrupter;
    // The lookup triggers the interrupter itself and then blocks, so the interruption is sure to
    // come while it is unfinished. Its captures are copies, which stay valid even if it is still
    // running when the test returns.
    const auto hang = [interrupter, released = release.get_future().share()](const std::string&) {
        interrupter.Trigger();
        released.wait();
        return std::vector<IpAddress>();
    };
    EXPECT_THROW(Dns::Resolve("name", interrupter, hang), SocketError);
    // Lets the blocked lookup finish.
    release.set_value();
}

TEST(UdpSocket, ExchangesDatagramsUntilInterrupted) {
    const Descriptor server(socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    auto* anyAddress = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(server.Number(), anyAddress, size), 0);
    getsockname(server.Number(), anyAddress, &size);

    const Interrupter interrupter;
    UdpSocket client(Address("127.0.0.1"), ntohs(address.sin_port), interrupter);
    Bytes buffer(8);
    EXPECT_EQ(client.Receive(buffer, 1), std::nullopt);
    ASSERT_TRUE(client.Send(AsBytes("ping")));
    // recvfrom overwrites address with the sender's, which is how the reply below finds the
    // client's port.
    ASSERT_EQ(recvfrom(server.Number(), buffer.data(), buffer.size(), 0, anyAddress, &size), 4);
    sendto(server.Number(), "pong!", 5, 0, anyAddress, size);
    ASSERT_EQ(client.Receive(buffer), 5);
    EXPECT_TRUE(AsText(buffer).starts_with("pong!"));

    // This Receive has no time limit, so only the interrupter can end it. An expired limit gave an
    // empty result above, while an interruption throws.
    interrupter.TriggerAfter(5);
    EXPECT_THROW(client.Receive(buffer), SocketError);
}

}  // namespace
}  // namespace zq
