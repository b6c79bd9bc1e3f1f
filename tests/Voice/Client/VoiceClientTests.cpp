/*
 * Plays the relay against a real voice client over local UDP: the test reads what the client
 * sends, answers with hand-written relay messages, and checks the client's state, notices and log.
 * The client moves only when Update is called and when the test turns its clock, so retry times
 * can be checked to the millisecond. Most tests go through Connect, which waits for the HELLO and
 * then sends the WELCOME, and through Deliver, which returns once a reliable message has been
 * acknowledged.
 */
#include <condition_variable>
#include <mutex>

#include <gmock/gmock.h>

#include "Base/Clock.h"
#include "Net/Voice/VoiceProto.h"
#include "Support/Net/UdpPeer.h"
#include "Support/Waiting.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

using P = VoiceProto;
using testing::Contains;
using testing::ElementsAre;
using Status = VoiceClient::Status;

constexpr uint32_t Session = 0xABCD;

P::Info RelayInfo(int port, uint8_t fill = 7) {
    P::Info info;
    info.Enabled = true;
    // Calls with the same fill give the same token, so a test can compare against the token of a
    // record built with another port.
    info.Token.fill(fill);
    info.Serial = 501;
    info.RelayIp = 0x0100007F;  // 127.0.0.1 in wire order
    info.RelayPort = uint16_t(port);
    info.NearRadius = 300;
    info.Ver = 1;
    return info;
}

/// A client on a clock of the test's own, talking to a relay played by the test.
struct Line {
    UdpPeer relay;
    ManualClock clock{0};
    VoiceSettings settings;
    VoiceClient client{clock.AsClock()};
    std::vector<VoiceNotice> notices;
    std::vector<std::string> log;
    // Kept as a member so that the subscription lasts as long as the notices are wanted.
    Subscription noticed = client.Notice.Connect([this](const VoiceNotice& n) { notices.push_back(n); });
    std::array<uint8_t, P::MaxDatagram> out{};

    Line() {
        settings.ver = 3;
        // The client reads the settings through this pointer, so a test can change them at any
        // time, even after connecting.
        client.SettingsSource = [this] { return &settings; };
        client.Log = [this](const std::string& line) { log.push_back(line); };
    }

    /// The next datagram of this type that the client sends; others on the way are skipped.
    P::ClientMessage Expect(uint8_t type) {
        P::ClientMessage message;
        // Each try first lets the client work and then waits up to 20 ms for one datagram.
        // Datagrams of other types are used up on the way, so a later Expect cannot find them
        // again.
        const bool got = Eventually([&] {
            client.Update();
            const auto datagram = relay.Receive(20);
            return datagram && P::TryReadClient(*datagram, message) && message.Type == type;
        });
        EXPECT_TRUE(got) << "no datagram of type " << int(type);
        return message;
    }
    /// Whether the client sends a datagram of this type within a few tries (none means it sent nothing more).
    bool Sends(uint8_t type, int tries = 5) {
        // Waits in real time, about 30 ms a try, while the client's clock stands still. A negative
        // answer thus means that nothing was due, and fewer tries keep such checks quick.
        for (int i = 0; i < tries; ++i) {
            client.Update();
            P::ClientMessage message;
            if (const auto d = relay.Receive(30); d && P::TryReadClient(*d, message) && message.Type == type)
                return true;
        }
        return false;
    }
    void Reply(int length) { relay.Reply(ByteView(out.data(), size_t(length))); }
    void Pump(const std::function<bool()>& done) {
        ASSERT_TRUE(Eventually([&] {
            client.Update();
            return done();
        }));
    }
    void Connect(uint32_t mutedSec = 0, uint8_t mask = 0x36) {
        client.OnInfo(RelayInfo(relay.Port()), "127.0.0.1");
        client.SetWanted(true);
        // The HELLO must be taken before the WELCOME goes out, since the WELCOME is the answer to
        // it.
        Expect(P::THello);
        Reply(P::WriteWelcome(out, Session, 300, mask, mutedSec));
        Pump([&] { return client.State() == Status::Connected; });
    }
    std::vector<int> NoticeIds() const {
        std::vector<int> ids;
        for (const VoiceNotice& n : notices)
            ids.push_back(n.Id);
        return ids;
    }
    /// A reliable relay message, delivered and handled.
    void Deliver(int length) {
        // Remembered before the message is sent. Repeats are acknowledged too, so this also works
        // for a message that the client will not handle again.
        const int acks = client.AcksSent;
        Reply(length);
        Pump([&] { return client.AcksSent > acks; });
    }
};

TEST(VoiceClient, SaysHelloUntilWelcomedThenPushesTheSettings) {
    Line line;
    line.settings.noCalls = true;
    line.client.OnInfo(RelayInfo(line.relay.Port()), "zone.example");
    // Knowing the relay is not enough; the client stays off until voice is also wanted.
    EXPECT_EQ(line.client.State(), Status::Off);
    line.client.SetWanted(true);
    EXPECT_EQ(line.client.State(), Status::Connecting);
    const P::ClientMessage hello = line.Expect(P::THello);
    EXPECT_EQ(hello.Serial, 501u);
    EXPECT_EQ(hello.Token, RelayInfo(0).Token);
    EXPECT_EQ(hello.Build, 1);
    // The next HELLO waits for its second; the first ten are each followed a second later, then every five.
    EXPECT_FALSE(line.Sends(P::THello, 2));
    // The first HELLO was taken above, so this loop sees the second to the eleventh. After that,
    // one second brings nothing, and four more complete the five.
    for (int i = 1; i <= 10; ++i) {
        line.clock.Advance(1000);
        EXPECT_TRUE(line.Sends(P::THello)) << i;
    }
    line.clock.Advance(1000);
    EXPECT_FALSE(line.Sends(P::THello, 2));
    line.clock.Advance(4000);
    EXPECT_TRUE(line.Sends(P::THello));
    EXPECT_THAT(line.log, Contains(testing::HasSubstr("no answer to 10 HELLOs (UDP 127.0.0.1:")));

    // The radius of 250 differs from the 300 in the record on purpose: the value in the WELCOME
    // has to win.
    line.Reply(P::WriteWelcome(line.out, Session, 250, 0x36, 61));
    line.Pump([&] { return line.client.State() == Status::Connected; });
    EXPECT_EQ(line.client.Session(), Session);
    EXPECT_EQ(line.client.NearRadius, 250);
    EXPECT_EQ(line.client.MutedSecondsLeft(), 61);
    EXPECT_FALSE(line.client.CanSpeak(VoiceChannel::Nearby));
    EXPECT_THAT(line.NoticeIds(), ElementsAre(901036, 901039));
    // 61 seconds are rounded up to 2 minutes. The text shows the pattern with its arguments listed
    // behind it.
    EXPECT_EQ(line.notices[1].Text(), "You are muted in voice chat for %d min. [2]");
    // The settings follow the WELCOME unasked and already carry the new session's id.
    const P::ClientMessage settings = line.Expect(P::TSettings);
    EXPECT_EQ(settings.SessionId, Session);
    EXPECT_EQ(settings.Flags, P::FlagNoCalls);
    EXPECT_EQ(settings.RecvMask, 0x3E);
}

TEST(VoiceClient, FollowsEachReasonOfARefusal) {
    struct Case {
        P::RejectReason Reason;
        Status After;
        std::vector<int> Notices;
        // False where the refusal closes the client's connection to the relay; it then stays
        // closed until a retry or a new record.
        bool KeepsTransport;
        int64_t RetryAfterMs;  ///< -1: not by itself
    };
    const Case cases[] = {
        {P::RejectReason::NotOnline, Status::Connecting, {}, true, -1},
        {P::RejectReason::TooMany, Status::Rejected, {901037}, false, 30000},
        {P::RejectReason::BadToken, Status::Rejected, {901037}, false, -1},
        {P::RejectReason::Version, Status::Rejected, {901037}, false, -1},
        {P::RejectReason::Disabled, Status::Disabled, {901038}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Reason));
        Line line;
        line.client.OnInfo(RelayInfo(line.relay.Port()), "127.0.0.1");
        line.client.SetWanted(true);
        line.Expect(P::THello);
        line.Reply(P::WriteReject(line.out, c.Reason));
        line.Pump([&] { return line.client.Rejects == 1; });
        EXPECT_EQ(line.client.State(), c.After);
        EXPECT_EQ(line.NoticeIds(), c.Notices);
        EXPECT_EQ(line.client.Transport() != nullptr, c.KeepsTransport);
        // Not being online is taken as passing: the client goes on connecting, shows no notice,
        // and repeats its HELLO after exactly 3000 ms.
        if (c.Reason == P::RejectReason::NotOnline) {
            line.clock.Advance(2999);
            EXPECT_FALSE(line.Sends(P::THello, 2));
            line.clock.Advance(1);
            EXPECT_TRUE(line.Sends(P::THello));
            continue;
        }
        // One millisecond short of the 30 s, so no connection may exist yet in any of the
        // remaining cases. The last millisecond brings it back only for TooMany.
        line.clock.Advance(29999);
        line.client.Update();
        EXPECT_EQ(line.client.Transport(), nullptr);
        line.clock.Advance(1);
        line.client.Update();
        EXPECT_EQ(line.client.Transport() != nullptr, c.RetryAfterMs > 0);
    }
    // A refused token waits for a record, even the same one.
    Line line;
    line.client.OnInfo(RelayInfo(line.relay.Port()), "127.0.0.1");
    line.client.SetWanted(true);
    line.Expect(P::THello);
    line.Reply(P::WriteReject(line.out, P::RejectReason::BadToken));
    line.Pump([&] { return line.client.State() == Status::Rejected; });
    line.client.OnInfo(RelayInfo(line.relay.Port()), "127.0.0.1");
    // The same record lifts the refusal at once, without the clock having moved.
    EXPECT_EQ(line.client.State(), Status::Connecting);
    EXPECT_EQ(line.Expect(P::THello).Serial, 501u);
}

TEST(VoiceClient, KeepsTheSessionAliveAndNoticesSilenceAndALostSession) {
    Line line;
    line.Connect();
    line.clock.Advance(5000);
    EXPECT_EQ(line.Expect(P::TKeepAlive).SessionId, Session);
    // A relay that has forgotten the session answers with another id: HELLO at once.
    line.Reply(P::WriteKeepAlive(line.out, Session));
    line.Pump([&] { return line.client.KeepAliveEchoes == 1; });
    // An echo with the right id must not lead to a HELLO; this is the counterpart to the id of 0
    // sent next.
    EXPECT_FALSE(line.Sends(P::THello, 2));
    line.Reply(P::WriteKeepAlive(line.out, 0));
    line.Pump([&] { return line.client.KeepAliveEchoes == 2; });
    EXPECT_TRUE(line.Sends(P::THello));

    // Silence: HELLO every 2 s after 15 s, and the connection counts as lost after 30 s.
    line.Reply(P::WriteWelcome(line.out, Session + 1, 300, 0x36, 0));
    line.Pump([&] { return line.client.Session() == Session + 1; });
    line.clock.Advance(15000);
    EXPECT_TRUE(line.Sends(P::THello));
    // The two steps add up to 30 s since the last WELCOME. The HELLO sent at 15 s got no answer
    // and so does not put off the loss.
    line.clock.Advance(15000);
    line.client.Update();
    EXPECT_EQ(line.client.State(), Status::Connecting);
    // There is only one notice of connecting, although a second WELCOME came in between: a new
    // session within a standing connection is not announced.
    EXPECT_THAT(line.NoticeIds(), ElementsAre(901036, 901042));
    line.Reply(P::WriteWelcome(line.out, Session + 1, 300, 0x36, 0));
    line.Pump([&] { return line.client.State() == Status::Connected; });
    EXPECT_THAT(line.NoticeIds(), ElementsAre(901036, 901042, 901036));
}

TEST(VoiceClient, AcknowledgesEveryRepeatButHandlesEachIdOnce) {
    Line line;
    // Before any WELCOME a reliable message is neither acknowledged nor handled.
    line.client.OnInfo(RelayInfo(line.relay.Port()), "127.0.0.1");
    line.client.SetWanted(true);
    line.Expect(P::THello);
    // Sent ahead of the WELCOME, so the client meets it while it has no session. A ring here would
    // show up as an incoming call.
    line.Reply(P::WriteCallIncoming(line.out, 1, 10, 99, "Early"));
    line.Reply(P::WriteWelcome(line.out, Session, 300, 0x36, 0));
    line.Pump([&] { return line.client.State() == Status::Connected; });
    EXPECT_EQ(line.client.AcksSent, 0);
    EXPECT_FALSE(line.client.Incoming());

    line.Deliver(P::WriteRights(line.out, 5, 0x12, 0));
    // The same message id with another mask. The mask stays at 0x12, which proves that the repeat
    // was acknowledged but not carried out.
    line.Deliver(P::WriteRights(line.out, 5, 0x3E, 0));
    EXPECT_EQ(line.client.SpeakMask(), 0x12);
    EXPECT_EQ(line.client.Duplicates, 1);
    EXPECT_EQ(line.Expect(P::TAck).MsgId, 5u);
    // A new session forgets what was handled.
    line.Reply(P::WriteWelcome(line.out, Session + 1, 300, 0x36, 0));
    line.Pump([&] { return line.client.Session() == Session + 1; });
    // Id 5 again, now in a new session, and this time it takes effect. If the handled ids were
    // kept, the relay's first messages after a reconnect would be lost.
    line.Deliver(P::WriteRights(line.out, 5, 0x3E, 120));
    EXPECT_EQ(line.client.SpeakMask(), 0x3E);
    EXPECT_TRUE(line.client.Muted());
    EXPECT_EQ(line.NoticeIds().back(), 901039);
}

TEST(VoiceClient, RepeatsItsOwnReliableMessagesTenTimesAndOnlyTheNewestSettings) {
    Line line;
    line.Connect();
    line.Expect(P::TSettings);
    line.client.PushSettings();
    line.client.CallByName("Bob");
    // The call request and the newer settings remain. Old settings need no repeat once newer ones
    // are on their way.
    EXPECT_EQ(line.client.ReliableStore().Count(), 2);  // the first SETTINGS was replaced
    // The first send happened when the messages were queued, so nine steps of 300 ms bring the
    // total to ten.
    for (int send = 2; send <= 10; ++send) {
        line.clock.Advance(300);
        line.client.Update();
    }
    // The tenth send still gets its 300 ms to be answered; only then are both messages given up.
    line.clock.Advance(300);
    line.client.Update();
    EXPECT_EQ(line.client.ReliableStore().Count(), 0);
    EXPECT_EQ(line.client.ReliableStore().GivenUp, 2);
    EXPECT_THAT(line.log, Contains(testing::MatchesRegex("reliable type 20 msg [0-9]+: no ACK after 10 sends")));
}

TEST(VoiceClient, CallsRingGetAnsweredAndEnd) {
    Line line;
    EXPECT_FALSE(line.client.CallByName("Bob"));  // not connected
    line.Connect();
    EXPECT_FALSE(line.client.CallByName("   "));
    // The name is trimmed, as the request read next shows, while the name of blanks alone was
    // refused.
    ASSERT_TRUE(line.client.CallByName(" Bob "));
    EXPECT_EQ(line.Expect(P::TCallReq).Name, "Bob");
    EXPECT_FALSE(line.client.CallByName("Carl"));
    // The notice names Bob, the one already being called, and not Carl.
    EXPECT_EQ(line.notices.back().Text(), "%s is busy. [Bob]");
    // The first number identifies the message, the second the call. Later states must carry the
    // same 77 to reach this call.
    line.Deliver(P::WriteCallState(line.out, 1, 77, 900, "Bob", P::CallState::Ringing));
    EXPECT_EQ(line.client.Call()->CallId, 77u);
    EXPECT_EQ(line.client.Call()->State, VoiceCall::Phase::Ringing);
    line.Deliver(P::WriteCallState(line.out, 2, 77, 900, "Bob", P::CallState::Accepted));
    EXPECT_EQ(line.client.Call()->State, VoiceCall::Phase::Active);
    line.Deliver(P::WriteCallState(line.out, 3, 77, 900, "Bob", P::CallState::Ended));
    EXPECT_FALSE(line.client.Call());
    EXPECT_THAT(line.NoticeIds(), ElementsAre(901053, 901036, 901045, 901027, 901031, 901028, 901034));
}

TEST(VoiceClient, ACallHungUpBeforeTheRelayNamedItIsEndedWhenItIsNamed) {
    // The relay's Ringing names the cancelled call, and the client ends it.
    {
        Line line;
        line.Connect();
        line.client.CallByName("Bob");
        line.Expect(P::TCallReq);
        line.client.Hangup();
        EXPECT_FALSE(line.client.Call());
        // Without an id from the relay there is nothing a hang-up could refer to, so the client
        // keeps it back until the call is named.
        EXPECT_FALSE(line.Sends(P::TCallHangup, 2));
        line.Deliver(P::WriteCallState(line.out, 1, 55, 900, "Bob", P::CallState::Ringing));
        EXPECT_EQ(line.Expect(P::TCallHangup).CallId, 55u);
    }
    // Its Ringing lost, the relay's Accepted must not make the cancelled call active.
    Line line;
    line.Connect();
    line.client.CallByName("Bob");
    line.client.Hangup();
    // Message 1 never came. The client must recognise the cancelled call from this message alone
    // and still end it.
    line.Deliver(P::WriteCallState(line.out, 2, 56, 900, "Bob", P::CallState::Accepted));
    EXPECT_FALSE(line.client.Call());
    EXPECT_EQ(line.Expect(P::TCallHangup).CallId, 56u);
    // 901028 is the notice that a call has begun, which must not be shown for one that was hung
    // up.
    EXPECT_THAT(line.NoticeIds(), testing::Not(Contains(901028)));
}

TEST(VoiceClient, DeclinesACallThatCannotRingAndHangsUpTheOldCallOnAccept) {
    struct Case {
        const char* What;
        // Brings the connected client into the state that makes it refuse the next call, so it
        // runs after Connect.
        std::function<void(Line&)> Before;
    };
    const Case cases[] = {
        {"calls refused", [](Line& l) { l.settings.noCalls = true; }},
        {"caller blocked", [](Line& l) { l.settings.Block(900, "Mallory"); }},
        {"another waits", [](Line& l) { l.Deliver(P::WriteCallIncoming(l.out, 40, 8, 901, "First")); }},
        {"in a call",
         [](Line& l) {
             l.client.CallByName("Bob");
             l.Deliver(P::WriteCallState(l.out, 41, 7, 902, "Bob", P::CallState::Accepted));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Line line;
        line.Connect();
        c.Before(line);
        line.Deliver(P::WriteCallIncoming(line.out, 50, 9, 900, "Mallory"));
        // Another call may rightly be waiting, as in the third case, where call 8 rings; only call
        // 9 must not.
        EXPECT_TRUE(!line.client.Incoming() || line.client.Incoming()->CallId != 9);
        P::ClientMessage answer;
        // Answers to other calls are passed over, so that the check below really concerns call 9.
        do {
            answer = line.Expect(P::TCallAnswer);
        } while (answer.CallId != 9);
        EXPECT_EQ(answer.Answer, P::AnswerDecline);
    }
    Line line;
    line.Connect();
    line.client.CallByName("Bob");
    line.Deliver(P::WriteCallState(line.out, 60, 7, 902, "Bob", P::CallState::Ringing));
    line.Deliver(P::WriteCallIncoming(line.out, 61, 9, 900, "Ann"));
    ASSERT_TRUE(line.client.Incoming());
    line.client.Answer(P::AnswerAccept);
    // The order of these two checks matters: Expect drops other types on its way, and with the
    // clock standing still nothing is sent twice. The answer therefore has to go out before the
    // hang-up.
    EXPECT_EQ(line.Expect(P::TCallAnswer).Answer, P::AnswerAccept);
    EXPECT_EQ(line.Expect(P::TCallHangup).CallId, 7u);
    EXPECT_EQ(line.client.Call()->CallId, 9u);
    // Accepting does not make the call active yet; it stays in Answering until the relay confirms.
    EXPECT_EQ(line.client.Call()->State, VoiceCall::Phase::Answering);
}

TEST(VoiceClient, SendsVoiceOnlyWhereItMaySpeak) {
    Line line;
    std::array<uint8_t, P::MaxDatagram> scratch{};
    const Bytes opus(20, 0x55);
    EXPECT_FALSE(line.client.SendVoice(1, VoiceChannel::Nearby, opus, scratch));
    // The mask 0x12 lets the client speak nearby but not to the party, which the refused Party
    // send below depends on.
    line.Connect(0, 0x12);
    EXPECT_TRUE(line.client.SendVoice(1, VoiceChannel::Nearby, opus, scratch));
    const P::ClientMessage voice = line.Expect(P::TVoice);
    EXPECT_EQ(voice.Seq, 1);
    EXPECT_EQ(voice.OpusLength, 20);
    EXPECT_FALSE(line.client.SendVoice(2, VoiceChannel::Party, opus, scratch));
    // Nearby is open, so only the length can be the reason: 401 bytes are too many for one packet.
    EXPECT_FALSE(line.client.SendVoice(3, VoiceChannel::Nearby, Bytes(401, 1), scratch));
    // The mask stays the same and 60 seconds of muting are added, so it is the muting alone that
    // stops the next send.
    line.Deliver(P::WriteRights(line.out, 3, 0x12, 60));
    EXPECT_FALSE(line.client.SendVoice(4, VoiceChannel::Nearby, opus, scratch));
    // Five sends were tried and one went out; refused ones are not counted.
    EXPECT_EQ(line.client.VoiceSent, 1);
}

TEST(VoiceClient, LooksUpTheRelayNameOffTheMainThread) {
    UdpPeer relay;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    ManualClock clock;
    VoiceClient client(clock.AsClock(), [&](const std::string& name) {
        std::unique_lock lock(mutex);
        // The predicate makes the wait independent of timing: if the release comes before the
        // resolver gets here, it returns at once.
        released.wait(lock, [&] { return release; });
        return name == "relay.test" ? std::vector{*IpAddress::Parse("127.0.0.1")} : std::vector<IpAddress>{};
    });
    P::Info info = RelayInfo(relay.Port());
    // With no address in the record the client has to resolve the name; the other tests give the
    // address and never need a resolver.
    info.RelayIp = 0;
    client.OnInfo(info, "relay.test");
    client.SetWanted(true);
    // The frame goes on while the resolver hangs.
    client.Update();
    EXPECT_TRUE(client.Resolving());
    EXPECT_EQ(client.Transport(), nullptr);
    {
        // Changed under the lock, so the resolver cannot miss it between its check and its sleep.
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // The answer is picked up by a later Update, which then opens the connection and sends the
    // first datagram.
    ASSERT_TRUE(Eventually([&] {
        client.Update();
        return relay.Receive(20).has_value();
    }));
    EXPECT_EQ(client.State(), Status::Connecting);
}

TEST(VoiceClient, DisposingWithAnActiveCallHangsItUpOnce) {
    Line line;
    line.Connect();
    line.client.CallByName("Bob");
    line.Deliver(P::WriteCallState(line.out, 1, 77, 900, "Bob", P::CallState::Accepted));
    line.client.Dispose();
    // The hang-up must leave before the connection is closed; there is no later Update in which it
    // could be repeated.
    EXPECT_EQ(line.Expect(P::TCallHangup).CallId, 77u);
    EXPECT_EQ(line.client.State(), Status::Off);
    EXPECT_EQ(line.client.Transport(), nullptr);
    line.client.Dispose();
    // Listens for 100 ms to be sure that the second Dispose sent nothing.
    EXPECT_FALSE(line.relay.Receive(100));
}

}  // namespace
}  // namespace zq
