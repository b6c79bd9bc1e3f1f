/*
 * Drives a voice relay over UDP sockets, with players whose datagrams the tests write themselves.
 * The directory says who is online, with which token, place, guild and rights, and the relay
 * follows it as it changes. A player joins with a HELLO and takes his session id from the answer,
 * which his later messages carry. Replies are awaited by type, and others that arrive meanwhile
 * are dropped, so the order in which a test asks matters.
 */
#include <set>

#include <gmock/gmock.h>
#include <opus.h>

#include "Base/Format.h"
#include "Base/NetLog.h"
#include "Net/Voice/VoiceProto.h"
#include "Support/Net/UdpPeer.h"
#include "Support/Waiting.h"
#include "server/Voice/VoiceRelay.h"

namespace zq {
namespace {

using P = VoiceProto;
using State = P::CallState;

/// A player's end of the relay, played by the test.
struct Player {
    UdpPeer sock;
    VoicePlayer who;
    int relayPort = 0;
    // Zero until Join has read a WELCOME. It keeps its value over a restart of the relay, until
    // the next Join.
    uint32_t session = 0;
    // Ids of the reliable messages that Next has read. Join does not clear it, so an id that is
    // used again later counts as a repeat.
    std::set<uint32_t> seen;
    // The one buffer for outgoing datagrams. Next and Gather write their ACKs into it too, so a
    // message must be sent before anything is read.
    std::array<uint8_t, P::MaxDatagram> out{};

    void Send(int length) { sock.SendTo(relayPort, ByteView(out.data(), size_t(length))); }
    // Takes the token as an argument, so that a test can also say HELLO with a wrong one.
    void Hello(const P::TokenBytes& token) { Send(P::WriteHello(out, who.Serial, token, 1)); }
    /// The next relay message of this type; reliable ones on the way are acknowledged.
    std::optional<P::Message> Next(uint8_t type, int patienceMs = 5000) {
        // Patience is counted in reads of up to 20 ms: 5000 gives 250 tries and 200 gives 10. A
        // datagram of another type uses up a try as well, so a busy socket can end the wait early.
        for (int tries = 0; tries < patienceMs / 20; ++tries) {
            const auto datagram = sock.Receive(20);
            if (!datagram) continue;
            P::Message message;
            if (!P::TryRead(*datagram, message)) continue;
            if (message.Reliable()) {
                // Acknowledged before the checks for repeats and type, since the relay sends the
                // message again until an ACK reaches it.
                Send(P::WriteAck(out, session, message.MsgId));
                // A repeat, sent before our ACK arrived, is not news.
                if (!seen.insert(message.MsgId).second) continue;
            }
            // A message of another type is lost here. Ask for messages in the order in which the
            // relay sends them.
            if (message.Type == type) return message;
        }
        return std::nullopt;
    }
    // A failed ASSERT leaves only this function; the test itself goes on, with the old session id.
    void Join() {
        Hello(who.Token);
        const auto welcome = Next(P::TWelcome);
        ASSERT_TRUE(welcome);
        session = welcome->SessionId;
    }
    /// Until `count` messages of this type came, whatever else comes between.
    std::vector<P::Message> Gather(uint8_t type, size_t count, std::vector<P::Message>* others = nullptr) {
        // Unlike Next, this neither consults nor fills `seen`, so repeats are counted as well. It
        // can return fewer than `count` after 250 tries, and the caller must check the size.
        std::vector<P::Message> found;
        for (int tries = 0; tries < 250 && found.size() < count; ++tries) {
            const auto datagram = sock.Receive(20);
            P::Message message;
            if (!datagram || !P::TryRead(*datagram, message)) continue;
            if (message.Reliable()) Send(P::WriteAck(out, session, message.MsgId));
            if (message.Type == type) {
                found.push_back(message);
            } else if (others) {
                others->push_back(message);
            }
        }
        return found;
    }
    // Sends once and waits for nothing; the relay's ACK is left for the caller to read or pass
    // over.
    void Reliable(int length) { Send(length); }
    // The id for the next reliable message. The caller raises it while writing, so the first
    // message carries 1.
    uint32_t id = 1;
};

struct Relay {
    // Declared before the relay that is built on it. Members are destroyed in reverse order, so
    // the directory outlives the relay.
    VoiceDirectory directory;
    VoiceRelay relay;
    // Held by pointer, so the references that Add returns stay valid when the vector grows.
    std::vector<std::unique_ptr<Player>> players;

    explicit Relay(VoiceRelayOptions options = {}) : relay(options, directory, INetLog::Null()) { relay.Start(); }

    // Puts a player online without joining him. His token is his serial's low byte repeated, 11
    // giving bytes of 0x0B, so players need serials that differ in that byte. Guild and grants
    // keep their defaults; a test that needs others changes `who` and puts it again.
    Player& Add(uint32_t serial, std::string name, uint8_t race, float x, uint32_t party = 0) {
        auto player = std::make_unique<Player>();
        player->who = {.Serial = serial, .Name = std::move(name), .Race = race, .Map = 1, .X = x, .Party = party};
        player->who.Token.fill(uint8_t(serial));
        player->relayPort = relay.Port();
        directory.Put(player->who);
        players.push_back(std::move(player));
        return *players.back();
    }
};

TEST(VoiceRelay, WelcomesOnlyAPlayerOnlineWithHisTokenAndEchoesKeepAlives) {
    Relay r;
    Player& ann = r.Add(11, "Ann", 0, 0);
    P::TokenBytes wrong{};
    ann.Hello(wrong);
    EXPECT_EQ(ann.Next(P::TReject)->Reason, uint8_t(P::RejectReason::BadToken));
    r.directory.Remove(11);
    // The token is right this time, so the refusal comes from the missing directory entry.
    ann.Hello(ann.who.Token);
    EXPECT_EQ(ann.Next(P::TReject)->Reason, uint8_t(P::RejectReason::NotOnline));
    r.directory.Put(ann.who);
    ann.Join();
    EXPECT_NE(ann.session, 0u);
    ann.Send(P::WriteKeepAlive(ann.out, ann.session));
    EXPECT_EQ(ann.Next(P::TKeepAlive)->SessionId, ann.session);

    Player& bob = r.Add(12, "Bob", 0, 0);
    bob.Join();

    // A relay that came back knows no session, and says so with another id. Whoever says HELLO first, nobody gets
    // an id of the relay before, or the client would take the new relay's messages for repeats.
    r.relay.Restart();
    ann.Send(P::WriteKeepAlive(ann.out, ann.session));
    EXPECT_EQ(ann.Next(P::TKeepAlive)->SessionId, 0u);
    const uint32_t before = ann.session, bobBefore = bob.session;
    bob.Join();
    ann.Join();
    EXPECT_NE(ann.session, before);
    EXPECT_NE(bob.session, bobBefore);
    // A second HELLO within a live session is welcomed with the same id, not a new one.
    ann.Hello(ann.who.Token);
    const auto welcome = ann.Next(P::TWelcome);
    EXPECT_EQ(welcome->SessionId, ann.session);
    EXPECT_NE(welcome->SpeakMask & P::ChannelBit(VoiceChannel::Nearby), 0);
}

TEST(VoiceRelay, RefusesWithTheReasonThatTheMockAsksFor) {
    Relay r;
    Player& ann = r.Add(11, "Ann", 0, 0);
    for (const auto reason : {P::RejectReason::NotOnline, P::RejectReason::TooMany, P::RejectReason::Disabled,
                              P::RejectReason::BadToken, P::RejectReason::Version}) {
        // One command covers one refusal: the Join after the loop succeeds with nothing sent to
        // lift the last one.
        r.relay.Control(Format("reject {0}", int(reason)));
        ann.Hello(ann.who.Token);
        EXPECT_EQ(ann.Next(P::TReject)->Reason, uint8_t(reason));
    }
    ann.Join();
}

TEST(VoiceRelay, TheMockControlTakesOnlyDatagramsWithTheSecretAndOpensOnlyWhenAsked) {
    Relay r({.Control = true, .ControlSecret = "s3cret"});
    Player& ann = r.Add(11, "Ann", 0, 0);
    UdpPeer stranger;
    const auto control = [&](std::string_view datagram) { stranger.SendTo(r.relay.Port() + 1, AsBytes(datagram)); };
    // No secret, a wrong one, and the right one without the space that must follow it.
    control("reject 3");
    control("wrong reject 3");
    control("s3cretreject 3");
    ann.Join();
    // One that brings the secret is obeyed; sent after the others, it is heard after them.
    control("s3cret reject 3");
    // The command and the HELLO go to different ports, so neither is sure to be handled first. A
    // HELLO that is welcomed too early just leads to another round.
    EXPECT_TRUE(Eventually([&] {
        ann.Hello(ann.who.Token);
        const auto answer = ann.Next(P::TReject, 200);
        return answer && answer->Reason == 3;
    }));

    // Without the mock, the port beside the relay is not the relay's.
    Relay plain;
    UdpPeer neighbour(plain.relay.Port() + 1);
    EXPECT_EQ(neighbour.Port(), plain.relay.Port() + 1);
}

TEST(VoiceRelay, RoutesVoiceByChannelRaceAndDistance) {
    Relay r;
    // Cyd stands nearer than Bob, at 50 against 100, so only her race can keep her from hearing.
    // Dan has Ann's race and party but stands at 5000, which tells Nearby from Party.
    Player& ann = r.Add(11, "Ann", 0, 0, 11);
    Player& bob = r.Add(12, "Bob", 0, 100);
    Player& cyd = r.Add(13, "Cyd", 1, 50);
    Player& dan = r.Add(14, "Dan", 0, 5000, 11);
    for (Player* p : {&ann, &bob, &cyd, &dan})
        p->Join();
    const Bytes opus(10, 0x42);
    ann.Send(P::WriteVoice(ann.out, ann.session, 1, VoiceChannel::Nearby, opus));
    const auto heard = bob.Next(P::TVoiceOut);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->Serial, 11u);
    EXPECT_EQ(heard->Channel, uint8_t(VoiceChannel::Nearby));
    EXPECT_FALSE(cyd.Next(P::TVoiceOut, 200));  // another race
    EXPECT_FALSE(dan.Next(P::TVoiceOut, 200));  // too far
    ann.Send(P::WriteVoice(ann.out, ann.session, 2, VoiceChannel::Party, opus));
    // The party reaches Dan at the distance that silenced him before, while Bob, near but in no
    // party, hears nothing.
    EXPECT_EQ(dan.Next(P::TVoiceOut)->Channel, uint8_t(VoiceChannel::Party));
    EXPECT_FALSE(bob.Next(P::TVoiceOut, 200));
    // Not a right outside a call; a stranger's session id is refused.
    ann.Send(P::WriteVoice(ann.out, ann.session, 3, VoiceChannel::Private, opus));
    bob.Send(P::WriteVoice(bob.out, ann.session, 4, VoiceChannel::Race, opus));
    EXPECT_FALSE(dan.Next(P::TVoiceOut, 200));
}

/// The Guild channel reaches the speaker's guild only, and a channel that the zone takes away is told to the player
/// and carries his voice no more.
TEST(VoiceRelay, TheGuildChannelReachesTheGuildAndOnlyGrantedChannelsCarry) {
    Relay r;
    Player& ann = r.Add(11, "Ann", 0, 0);
    Player& bob = r.Add(12, "Bob", 0, 5000);
    Player& cyd = r.Add(13, "Cyd", 0, 10);
    // Bob is of the guild but 5000 away, and Cyd is 10 away without a guild, so distance cannot
    // pass for membership. The new guild must be put again before the relay sees it.
    for (auto [player, guild] : {std::pair{&ann, 7u}, std::pair{&bob, 7u}, std::pair{&cyd, 0u}}) {
        player->who.Guild = guild;
        r.directory.Put(player->who);
        player->Join();
    }
    const Bytes opus(10, 0x42);
    ann.Send(P::WriteVoice(ann.out, ann.session, 1, VoiceChannel::Guild, opus));
    const auto heard = bob.Next(P::TVoiceOut);
    ASSERT_TRUE(heard) << "a guild member far off";
    EXPECT_EQ(heard->Channel, uint8_t(VoiceChannel::Guild));
    EXPECT_FALSE(cyd.Next(P::TVoiceOut, 200)) << "no guild";

    // The grants are replaced, not added to. Putting the player is enough for the relay to send
    // him his new rights, and reading them first ensures that the next frame meets the new mask.
    ann.who.Grants = P::ChannelBit(VoiceChannel::Nearby);
    r.directory.Put(ann.who);
    const auto rights = ann.Next(P::TRights);
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->SpeakMask, P::ChannelBit(VoiceChannel::Nearby));
    ann.Send(P::WriteVoice(ann.out, ann.session, 2, VoiceChannel::Guild, opus));
    EXPECT_FALSE(bob.Next(P::TVoiceOut, 300)) << "Guild taken away";
}

/// The mock control names the rights outright, as the client's self-test needs to see each mask arrive, whatever the
/// zone grants.
TEST(VoiceRelay, TheMockControlsRightsStandOverTheZonesGrants) {
    Relay r;
    Player& ann = r.Add(11, "Ann", 0, 0);
    // Granting Nearby alone makes a mask built from the grants differ from those that the commands
    // name.
    ann.who.Grants = P::ChannelBit(VoiceChannel::Nearby);
    r.directory.Put(ann.who);
    ann.Join();
    // The command takes the mask in decimal, then the muted seconds: 62 arrives as 0x3E. The
    // second row changes only the seconds, and must be told all the same.
    for (const auto& [command, mask, muted] : {std::tuple{"rights 18 0", 18, 0u}, std::tuple{"rights 18 120", 18, 120u},
                                               std::tuple{"rights 62 0", 0x3E, 0u}}) {
        r.relay.Control(command);
        const auto rights = ann.Next(P::TRights);
        ASSERT_TRUE(rights) << command;
        EXPECT_EQ(rights->SpeakMask, mask) << command;
        EXPECT_EQ(rights->MutedSec, muted) << command;
    }
}

TEST(VoiceRelay, RunsACallFromRingingToItsEnd) {
    // A short ring lets the unanswered call at the end time out quickly. It also means that Bob
    // has to accept within 200 ms.
    Relay r({.RingMs = 200});
    Player& ann = r.Add(11, "Ann", 0, 0);
    Player& bob = r.Add(12, "Bob", 0, 100);
    ann.Join();
    bob.Join();
    ann.Reliable(P::WriteCallReq(ann.out, ann.session, ann.id++, "Nobody"));
    // The ACK says only that the request arrived; what became of the call follows in a message of
    // its own.
    EXPECT_EQ(ann.Next(P::TAck)->MsgId, 1u);
    EXPECT_EQ(ann.Next(P::TCallState)->State, uint8_t(State::NotFound));

    // The name is matched without regard to case: "bob" rings Bob.
    ann.Reliable(P::WriteCallReq(ann.out, ann.session, ann.id++, "bob"));
    const auto ringing = ann.Next(P::TCallState);
    EXPECT_EQ(ringing->State, uint8_t(State::Ringing));
    const auto incoming = bob.Next(P::TCallIncoming);
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->Name, "Ann");
    EXPECT_EQ(incoming->CallId, ringing->CallId);
    bob.Reliable(P::WriteCallAnswer(bob.out, bob.session, bob.id++, incoming->CallId, P::AnswerAccept));
    EXPECT_EQ(ann.Next(P::TCallState)->State, uint8_t(State::Accepted));
    EXPECT_EQ(bob.Next(P::TCallState)->State, uint8_t(State::Accepted));
    // The right to Private comes with the accepted call, for both sides, and goes again when it
    // ends.
    EXPECT_NE(ann.Next(P::TRights)->SpeakMask & P::ChannelBit(VoiceChannel::Private), 0);
    EXPECT_NE(bob.Next(P::TRights)->SpeakMask & P::ChannelBit(VoiceChannel::Private), 0);
    bob.Send(P::WriteVoice(bob.out, bob.session, 1, VoiceChannel::Private, Bytes(5, 1)));
    EXPECT_EQ(ann.Next(P::TVoiceOut)->Channel, uint8_t(VoiceChannel::Private));

    Player& cyd = r.Add(13, "Cyd", 0, 10);
    cyd.Join();
    // Bob is still in his call with Ann, so a third player is turned away.
    cyd.Reliable(P::WriteCallReq(cyd.out, cyd.session, cyd.id++, "Bob"));
    EXPECT_EQ(cyd.Next(P::TCallState)->State, uint8_t(State::Busy));

    ann.Reliable(P::WriteCallHangup(ann.out, ann.session, ann.id++, ringing->CallId));
    EXPECT_EQ(bob.Next(P::TCallState)->State, uint8_t(State::Ended));
    EXPECT_EQ(bob.Next(P::TRights)->SpeakMask & P::ChannelBit(VoiceChannel::Private), 0);

    // Blocked by his settings, then a ring that nobody answers.
    bob.Reliable(P::WriteSettings(bob.out, bob.session, bob.id++, 0, 0x3E, std::vector<uint32_t>{13}));
    // Bob and Cyd send from different sockets, so the settings must be acknowledged before she
    // calls, or her call could be handled first.
    ASSERT_TRUE(bob.Next(P::TAck));
    cyd.Reliable(P::WriteCallReq(cyd.out, cyd.session, cyd.id++, "Bob"));
    EXPECT_EQ(cyd.Next(P::TCallState)->State, uint8_t(State::Blocked));
    cyd.Reliable(P::WriteCallReq(cyd.out, cyd.session, cyd.id++, "Ann"));
    EXPECT_EQ(cyd.Next(P::TCallState)->State, uint8_t(State::Ringing));
    EXPECT_EQ(cyd.Next(P::TCallState)->State, uint8_t(State::Timeout));
}

TEST(VoiceRelay, RepeatsAnUnacknowledgedIncomingCallAndAcknowledgesRepeats) {
    Relay r;
    Player& ann = r.Add(11, "Ann", 0, 0);
    ann.Join();
    r.relay.Control("call 3735928559 MockCaller");
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        // Read from the socket directly, since Next would acknowledge the message and end the
        // repeats. All three must carry one id, by which a client knows a repeat.
        const auto datagram = ann.sock.Receive();
        ASSERT_TRUE(datagram);
        P::Message message;
        ASSERT_TRUE(P::TryRead(*datagram, message));
        EXPECT_EQ(message.Type, P::TCallIncoming);
        EXPECT_EQ(message.CallId, 3735928559u);
        ids.push_back(message.MsgId);
    }
    EXPECT_THAT(ids, testing::Each(ids[0]));
    // Sent twice under the same id, as a client does whose ACK was lost. The relay has to
    // acknowledge both, or such a client would go on repeating.
    ann.Reliable(P::WriteCallAnswer(ann.out, ann.session, 1, 3735928559u, P::AnswerAccept));
    ann.Reliable(P::WriteCallAnswer(ann.out, ann.session, 1, 3735928559u, P::AnswerAccept));
    std::vector<P::Message> others;
    // The call state and the rights arrive among the ACKs, where Next would drop them, so they are
    // gathered on the side. Only what came before the second ACK is in `others`.
    const std::vector<P::Message> acks = ann.Gather(P::TAck, 2, &others);
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[1].MsgId, 1u);
    const auto accepted = std::ranges::find_if(others, [](const P::Message& m) { return m.Type == P::TCallState; });
    ASSERT_NE(accepted, others.end());
    EXPECT_EQ(accepted->State, uint8_t(State::Accepted));
    const auto rights = std::ranges::find_if(others, [](const P::Message& m) { return m.Type == P::TRights; });
    ASSERT_NE(rights, others.end());
    EXPECT_EQ(rights->SpeakMask, 0x3E);
}

TEST(VoiceRelay, TheMockSpeaksDecodableOpusAndEchoesThePlayer) {
    Relay r({.Echo = true});
    Player& ann = r.Add(11, "Ann", 0, 0);
    ann.Join();
    // The echo returns to the speaker himself under a serial of its own, and keeps the sequence
    // number 9.
    ann.Send(P::WriteVoice(ann.out, ann.session, 9, VoiceChannel::Nearby, Bytes(3, 7)));
    const auto echo = ann.Next(P::TVoiceOut);
    EXPECT_EQ(echo->Serial, VoiceRelay::EchoSerial);
    EXPECT_EQ(echo->Seq, 9);

    r.relay.Control("speaker 777 1 1");
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    // At 48000 samples a second, 960 samples are one frame of 20 ms, so the 20 frames below make
    // 0.4 s of sound.
    std::array<float, 960> pcm{};
    int decoded = 0;
    double energy = 0;
    while (decoded < 20) {
        const auto datagram = ann.sock.Receive();
        ASSERT_TRUE(datagram);
        P::Message frame;
        if (!P::TryRead(*datagram, frame) || frame.Type != P::TVoiceOut) continue;
        EXPECT_EQ(frame.Serial, 777u);
        // The offset counts from the start of the datagram, so the frame is decoded in place and
        // the datagram must still be alive.
        ASSERT_EQ(opus_decode_float(decoder, datagram->data() + frame.OpusOffset, frame.OpusLength, pcm.data(), 960, 0),
                  960);
        for (const float sample : pcm)
            energy += double(sample) * sample;
        ++decoded;
    }
    opus_decoder_destroy(decoder);
    // The sum is averaged over 19200 samples. The bound of 0.01 matches a sine of amplitude 0.14,
    // so silence fails while a tone that the codec has altered somewhat still passes.
    EXPECT_GT(energy / (20 * 960), 0.01);  // a tone of amplitude 0.3 has a mean square of 0.045
}

}  // namespace
}  // namespace zq
