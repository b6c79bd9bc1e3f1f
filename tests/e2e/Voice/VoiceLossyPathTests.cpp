#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include <gmock/gmock.h>

#include "Base/NetLog.h"
#include "Support/Waiting.h"
#include "Voice/Client/VoiceClient.h"
#include "server/Voice/VoiceRelay.h"

namespace zq {
namespace {

using Phase = VoiceCall::Phase;

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + " | ";
    return all;
}
using Status = VoiceClient::Status;

/// One player's voice client against the relay, with what it logged and the sequence numbers of the frames that
/// reached it, in the order they came.
struct Talker {
    Talker(VoiceDirectory& directory, int port, uint32_t serial, std::string name, float x) {
        VoicePlayer player{.Serial = serial, .Name = std::move(name), .Map = 1, .X = x};
        player.Token.fill(uint8_t(serial));
        directory.Put(player);
        Client.Log = [this](const std::string& line) { Lines.push_back(line); };
        Client.SetOnVoice([this](uint32_t, VoiceChannel, uint16_t seq, ByteView) {
            const std::lock_guard lock(Mutex);
            Heard.push_back(seq);
        });
        VoiceProto::Info info{.Enabled = true, .Token = player.Token, .Serial = serial, .Ver = VoiceProto::Ver};
        info.RelayPort = uint16_t(port);
        info.NearRadius = 300;
        Client.OnInfo(info, "127.0.0.1");
        Client.SetWanted(true);
    }
    int Logged(std::string_view start) const {
        return int(std::ranges::count_if(Lines, [&](const std::string& line) { return line.starts_with(start); }));
    }
    std::vector<uint16_t> Frames() {
        const std::lock_guard lock(Mutex);
        return Heard;
    }

    VoiceClient Client;
    std::vector<std::string> Lines;
    std::mutex Mutex;
    std::vector<uint16_t> Heard;
};

/// The relay's lossy path drops a tenth of the datagrams each way and doubles and swaps some of what it sends. Voice
/// still comes through with only short gaps for the jitter buffer to conceal, and a private call rings once, is
/// answered and is hung up on both sides, its control messages repeated until they got through.
TEST(VoiceLossyPath, WithATenthOfTheDatagramsLostVoiceGoesOnAndACallRingsOnce) {
    VoiceDirectory directory;
    VoiceRelay relay({.LossPercent = 10, .Seed = 7}, directory, INetLog::Null());
    relay.Start();
    Talker ann(directory, relay.Port(), 31, "Ann", 0), bob(directory, relay.Port(), 32, "Bob", 20);
    const auto pump = [&](const std::function<bool()>& done) {
        return Eventually([&] {
            ann.Client.Update();
            bob.Client.Update();
            return done();
        });
    };
    ASSERT_TRUE(
        pump([&] { return ann.Client.State() == Status::Connected && bob.Client.State() == Status::Connected; }));

    // Three seconds of speech on Nearby, a frame each 20 ms of the wall clock.
    constexpr int Said = 150;
    std::array<uint8_t, VoiceProto::MaxDatagram> scratch{};
    const uint8_t opus[] = {0xF8, 0xFF, 0xFE};
    const auto since = std::chrono::steady_clock::now();
    int sent = 0;
    const auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
    };
    ASSERT_TRUE(pump([&] {
        for (; sent < Said && sent <= elapsedMs() / 20; ++sent)
            ann.Client.SendVoice(uint16_t(sent), VoiceChannel::Nearby, ByteView(opus, sizeof opus), scratch);
        return sent == Said && elapsedMs() > Said * 20 + 500;
    }));
    const std::vector<uint16_t> heard = bob.Frames();
    std::vector<uint16_t> unique = heard;
    std::ranges::sort(unique);
    unique.erase(std::ranges::unique(unique).begin(), unique.end());
    EXPECT_GE(unique.size(), 100u) << heard.size() << " frames heard";
    EXPECT_LT(unique.size(), size_t(Said)) << "nothing was lost: the path is not lossy";
    EXPECT_GT(heard.size(), unique.size()) << "nothing came twice";
    EXPECT_FALSE(std::ranges::is_sorted(heard)) << "nothing came out of order";
    int longestGap = 0;
    for (size_t i = 1; i < unique.size(); ++i)
        longestGap = std::max(longestGap, int(unique[i] - unique[i - 1]) - 1);
    EXPECT_LE(longestGap, 5) << "a gap longer than the jitter buffer conceals";
    EXPECT_GT(relay.Stats.Dropped.load(), 0);

    // A call, answered, then hung up by the caller.
    ASSERT_TRUE(ann.Client.CallByName("Bob"));
    ASSERT_TRUE(pump([&] { return bob.Client.Incoming().has_value(); }));
    bob.Client.Answer(VoiceProto::AnswerAccept);
    ASSERT_TRUE(pump([&] {
        return ann.Client.Call() && ann.Client.Call()->State == Phase::Active && bob.Client.Call() &&
               bob.Client.Call()->State == Phase::Active && ann.Client.CanSpeak(VoiceChannel::Private) &&
               bob.Client.CanSpeak(VoiceChannel::Private);
    }));
    ann.Client.Hangup();
    ASSERT_TRUE(pump([&] {
        return !ann.Client.Call() && !bob.Client.Call() && !ann.Client.Rights(VoiceChannel::Private) &&
               !bob.Client.Rights(VoiceChannel::Private) && ann.Client.ReliableStore().Count() == 0 &&
               bob.Client.ReliableStore().Count() == 0;
    }));
    EXPECT_EQ(bob.Logged("CALL_INCOMING"), 1) << "the call rang more than once";
    EXPECT_EQ(bob.Logged("notice The call with %s has ended. [Ann]"), 1);
    EXPECT_EQ(ann.Logged("notice Call with %s [Bob]"), 1);
    EXPECT_EQ(ann.Logged("reliable type"), 0) << "a control message was given up";
    ann.Client.Dispose();
    bob.Client.Dispose();
}

/// A relay that goes down and comes back on its port knows no session: each client hears so at its next keep-alive,
/// says HELLO again at once and talks on under its new session.
TEST(VoiceRelayRestart, BothClientsReconnectAtTheirNextKeepAliveAndTalkOn) {
    VoiceDirectory directory;
    VoiceRelay relay({}, directory, INetLog::Null());
    relay.Start();
    Talker ann(directory, relay.Port(), 41, "Ann", 0), bob(directory, relay.Port(), 42, "Bob", 20);
    const auto pump = [&](const std::function<bool()>& done) {
        return Eventually([&] {
            ann.Client.Update();
            bob.Client.Update();
            return done();
        });
    };
    const auto connected = [&] {
        return ann.Client.State() == Status::Connected && bob.Client.State() == Status::Connected;
    };
    ASSERT_TRUE(pump(connected));
    const uint32_t annBefore = ann.Client.Session(), bobBefore = bob.Client.Session();

    relay.Restart();
    ASSERT_TRUE(pump([&] {
        return connected() && ann.Client.Session() != annBefore && bob.Client.Session() != bobBefore;
    })) << "Ann "
        << int(ann.Client.State()) << " session " << ann.Client.Session() << " (was " << annBefore
        << "): " << Joined(ann.Lines) << "\nBob " << int(bob.Client.State()) << " session " << bob.Client.Session()
        << " (was " << bobBefore << "): " << Joined(bob.Lines);
    EXPECT_EQ(ann.Logged("KEEPALIVE echo for session 0"), 1);
    EXPECT_EQ(ann.Client.Welcomes, 2);
    std::array<uint8_t, VoiceProto::MaxDatagram> scratch{};
    const uint8_t opus[] = {0xF8, 0xFF, 0xFE};
    ASSERT_TRUE(pump([&] {
        ann.Client.SendVoice(7, VoiceChannel::Nearby, ByteView(opus, sizeof opus), scratch);
        return !bob.Frames().empty();
    }));
    ann.Client.Dispose();
    bob.Client.Dispose();
}

}  // namespace
}  // namespace zq
