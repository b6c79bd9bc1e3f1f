/*
 * Lets two voice clients call each other in one process, one over UDP and one through a web
 * relay's voice channel. VoicePaths owns both servers and the player directory, InfoFor builds
 * what a client is told about the relay, and Pump updates the clients until a condition holds. The
 * order of the test decides the paths: the client set up before ZqRelay is configured goes over
 * UDP, the one set up after it goes through the web.
 */
#include <atomic>

#include <gmock/gmock.h>

#include "Base/Format.h"
#include "Net/Relay/ZqRelay.h"
#include "Support/Waiting.h"
#include "Voice/Client/VoiceClient.h"
#include "server/Voice/VoiceRelay.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using Status = VoiceClient::Status;

VoiceProto::Info InfoFor(const VoicePlayer& player, int port) {
    VoiceProto::Info info;
    info.Enabled = true;
    info.Token = player.Token;
    info.Serial = player.Serial;
    info.RelayPort = uint16_t(port);
    info.NearRadius = 300;
    info.Ver = 1;
    return info;
}

/// The stand-in server's voice relay, reached directly and through its web relay's "voice" channel.
struct VoicePaths {
    // Declared before the relay, which is built with it, and so destroyed after it.
    VoiceDirectory directory;
    VoiceRelay relay{{}, directory, INetLog::Null()};
    std::unique_ptr<WebServer> web;

    VoicePaths() {
        // The relay starts first because its port is read for the web server's options.
        relay.Start();
        web = std::make_unique<WebServer>(WebOptions{.VoicePort = relay.Port()}, INetLog::Null());
        web->Start();
    }
    // The relay setting belongs to the process, not to this object. Undoing it here also covers a
    // test that an ASSERT leaves early.
    ~VoicePaths() { ZqRelay::Disable(); }

    VoicePlayer Add(uint32_t serial, std::string name) {
        VoicePlayer player{.Serial = serial, .Name = std::move(name), .Map = 1};
        // Serial 21 gives a token filled with the byte 21; serials 256 apart would share one.
        player.Token.fill(uint8_t(serial));
        directory.Put(player);
        return player;
    }
};

// The condition is read after a full round of updates, so it sees what all the clients just took
// in.
bool Pump(std::initializer_list<VoiceClient*> clients, const std::function<bool()>& done) {
    return Eventually([&] {
        for (VoiceClient* client : clients)
            client->Update();
        return done();
    });
}

TEST(VoiceWebPath, AClientThroughTheWebRelayTalksWithOneOverUdp) {
    VoicePaths paths;
    const VoicePlayer ann = paths.Add(21, "Ann"), bob = paths.Add(22, "Bob");
    VoiceClient udp;
    udp.OnInfo(InfoFor(bob, paths.relay.Port()), "127.0.0.1");
    udp.SetWanted(true);
    ASSERT_FALSE(udp.Transport()->ViaWeb());
    // The web transport opens its channel again whenever it ends, so the web relay stays on from here.
    ASSERT_TRUE(ZqRelay::Configure(Format("ws://127.0.0.1:{0}/play/v1/", paths.web->Port()),
                                   paths.web->Portal().IssueTicket("ann")));
    std::vector<std::string> log;
    VoiceClient web;
    web.Log = [&](const std::string& line) { log.push_back(line); };
    std::atomic<int> heard = 0;
    web.SetOnVoice([&](uint32_t speaker, VoiceChannel channel, uint16_t, ByteView) {
        if (speaker == bob.Serial && channel == VoiceChannel::Private) ++heard;
    });
    web.OnInfo(InfoFor(ann, paths.relay.Port()), "127.0.0.1");
    web.SetWanted(true);
    ASSERT_TRUE(web.Transport() && web.Transport()->ViaWeb());
    ASSERT_TRUE(Pump({&web, &udp}, [&] {
        return web.State() == Status::Connected && udp.State() == Status::Connected;
    })) << web.Transport()->Error();
    EXPECT_THAT(log, testing::Contains(testing::StartsWith("web voice stream open (")));

    ASSERT_TRUE(web.CallByName("Bob"));
    ASSERT_TRUE(Pump({&web, &udp}, [&] { return udp.Incoming().has_value(); }));
    udp.Answer(VoiceProto::AnswerAccept);
    ASSERT_TRUE(Pump({&web, &udp}, [&] {
        return web.Call() && web.Call()->State == VoiceCall::Phase::Active && udp.CanSpeak(VoiceChannel::Private);
    }));
    std::array<uint8_t, VoiceProto::MaxDatagram> scratch{};
    uint16_t seq = 0;
    // A new packet goes out on each try, so a lost datagram costs one more round and not the test.
    ASSERT_TRUE(Pump({&web, &udp}, [&] {
        udp.SendVoice(seq++, VoiceChannel::Private, Bytes(12, 3), scratch);
        return heard >= 5;
    }));
    web.Hangup();
    // The hang-up has to cross to the other client, which must lose both the call and its right to
    // speak.
    EXPECT_TRUE(Pump({&web, &udp}, [&] { return !udp.Call() && !udp.Rights(VoiceChannel::Private); }));
    EXPECT_EQ(web.Transport()->Malformed, 0);
}

}  // namespace
}  // namespace zq
