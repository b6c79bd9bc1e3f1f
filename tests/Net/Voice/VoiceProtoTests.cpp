/*
 * Checks the voice datagrams byte by byte: what the writers produce, what the readers accept, and
 * that damaged input is refused. Relay and client messages have separate readers, TryRead and
 * TryReadClient, and neither accepts the other's types. Most tests write a datagram into a
 * full-size buffer, cut it to the returned length and read it back. The messages start with magic,
 * version and type, one byte each, and the offsets in the damage tests count from there.
 */
#include <gtest/gtest.h>

#include "Net/Voice/VoiceProto.h"

namespace zq {
namespace {

using P = VoiceProto;
using Buffer = std::array<uint8_t, P::MaxDatagram>;

const std::array<uint8_t, 16> Token{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const Bytes Opus(57, 0xA5);

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. Only the bytes
// the writer reports are kept.
Bytes Written(int (*write)(Buffer&)) {
    Buffer buffer{};
    const int length = write(buffer);
    return {buffer.begin(), buffer.begin() + length};
}

TEST(VoiceProto, InfoIsExactlyThirtyBytesAndNamesItsRelayHost) {
    const Bytes body = P::BuildInfo(true, Token, 0x01020304, 0x0500000A, 7777, 600, 2);
    ASSERT_EQ(body.size(), 30u);
    P::Info info;
    ASSERT_TRUE(P::TryReadInfo(body, info));
    EXPECT_TRUE(info.Enabled);
    EXPECT_EQ(info.Token, Token);
    EXPECT_EQ(info.Serial, 0x01020304u);
    EXPECT_EQ(info.RelayPort, 7777);
    EXPECT_EQ(info.NearRadius, 600);
    EXPECT_EQ(info.Ver, 2) << "an unknown version is read; the caller keeps voice off";
    // The address is stored low byte first: 0x0500000A becomes 10, 0, 0, 5, which read in order is
    // the host below. It follows the flag, the 16-byte token and the 4-byte serial, hence offset
    // 21.
    EXPECT_EQ(body[21], 10);
    EXPECT_EQ(info.RelayHost("zone.example"), "10.0.0.5");
    // Address zero means that the relay runs on the zone's own host.
    info.RelayIp = 0;
    EXPECT_EQ(info.RelayHost("zone.example"), "zone.example");

    Bytes longer = body, shorter = body;
    longer.push_back(0);
    shorter.pop_back();
    EXPECT_FALSE(P::TryReadInfo(longer, info));
    EXPECT_FALSE(P::TryReadInfo(shorter, info));
    // A token that is not 16 bytes long throws and is not padded.
    EXPECT_THROW(P::BuildInfo(true, ByteView(Token).first(15), 1, 0, 1, 1, 1), std::out_of_range);
}

TEST(VoiceProto, RelayMessagesRoundTrip) {
    P::Message m;
    Bytes d = Written([](Buffer& b) { return P::WriteWelcome(b, 0xDEADBEEF, 640, 0x3E, 90); });
    ASSERT_EQ(d.size(), size_t(P::WelcomeLen));
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_EQ(m.Type, P::TWelcome);
    EXPECT_EQ(m.SessionId, 0xDEADBEEFu);
    EXPECT_EQ(m.NearRadius, 640);
    EXPECT_EQ(m.SpeakMask, 0x3E);
    EXPECT_EQ(m.MutedSec, 90u);
    EXPECT_FALSE(m.Reliable());

    d = Written([](Buffer& b) { return P::WriteReject(b, P::RejectReason::TooMany); });
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_EQ(m.Reason, 4);

    d = Written([](Buffer& b) { return P::WriteAckOut(b, 77); });
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_EQ(m.Type, P::TAck);
    EXPECT_EQ(m.MsgId, 77u);

    // 65535 is the highest sequence number that fits its 16 bits.
    d = Written([](Buffer& b) { return P::WriteVoiceOut(b, 42, VoiceChannel::Party, 65535, Opus); });
    ASSERT_EQ(d.size(), 13 + Opus.size());
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_EQ(m.Serial, 42u);
    EXPECT_EQ(m.Channel, 2);
    EXPECT_EQ(m.Seq, 65535);
    // The message holds only an offset and a length into the datagram, so the datagram must
    // outlive it.
    EXPECT_EQ(Bytes(d.begin() + m.OpusOffset, d.begin() + m.OpusOffset + m.OpusLength), Opus);

    d = Written([](Buffer& b) { return P::WriteCallIncoming(b, 5, 6, 7, "Олена"); });
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_TRUE(m.Reliable());
    EXPECT_EQ(std::tie(m.MsgId, m.CallId, m.Serial), std::tuple(5u, 6u, 7u));
    EXPECT_EQ(m.Name, "Олена");

    d = Written([](Buffer& b) { return P::WriteCallState(b, 8, 9, 10, "Bob", P::CallState::Timeout); });
    // 3 bytes of header, three 4-byte numbers, a 17-byte name field and the state: 3 + 12 + 17 + 1
    // = 33.
    ASSERT_EQ(d.size(), 33u);
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_EQ(m.Name, "Bob");
    EXPECT_EQ(m.State, 8);

    d = Written([](Buffer& b) { return P::WriteRights(b, 11, 0x06, 300); });
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_TRUE(m.Reliable());
    EXPECT_EQ(std::tie(m.MsgId, m.SpeakMask, m.MutedSec), std::tuple(11u, uint8_t(6), 300u));

    d = Written([](Buffer& b) { return P::WriteKeepAlive(b, 3); });
    ASSERT_TRUE(P::TryRead(d, m));
    EXPECT_EQ(m.SessionId, 3u);
}

TEST(VoiceProto, ClientMessagesRoundTrip) {
    P::ClientMessage m;
    Bytes d = Written([](Buffer& b) { return P::WriteHello(b, 1234, Token, P::ClientBuild); });
    // 3 bytes of header, 4 of serial, 16 of token and 2 of build.
    ASSERT_EQ(d.size(), 25u);
    ASSERT_TRUE(P::TryReadClient(d, m));
    EXPECT_EQ(m.Serial, 1234u);
    EXPECT_EQ(m.Token, Token);
    EXPECT_EQ(m.Build, 1);

    d = Written([](Buffer& b) { return P::WriteAck(b, 9, 10); });
    ASSERT_TRUE(P::TryReadClient(d, m));
    EXPECT_EQ(std::tie(m.SessionId, m.MsgId), std::tuple(9u, 10u));

    d = Written([](Buffer& b) { return P::WriteVoice(b, 9, 300, VoiceChannel::Nearby, Opus); });
    ASSERT_TRUE(P::TryReadClient(d, m));
    EXPECT_EQ(std::tie(m.SessionId, m.Seq, m.Channel), std::tuple(9u, uint16_t(300), uint8_t(1)));
    EXPECT_EQ(m.OpusLength, int(Opus.size()));

    d = Written([](Buffer& b) { return P::WriteCallReq(b, 9, 11, "ABCDEFGHIJKLMNOPQRST"); });
    // The name field starts at 11, after the header, the session and the message id. With its 17
    // bytes the total is 28.
    ASSERT_EQ(d.size(), 28u);
    EXPECT_EQ(d[11 + 15], 'P');
    EXPECT_EQ(d[11 + 16], 0) << "a long name is cut at 16 bytes and ends in a zero";
    ASSERT_TRUE(P::TryReadClient(d, m));
    EXPECT_TRUE(m.Reliable());
    EXPECT_EQ(m.Name, "ABCDEFGHIJKLMNOP");

    d = Written([](Buffer& b) { return P::WriteCallReq(b, 9, 11, "Дмитро"); });
    // In UTF-8 the six letters would take twelve bytes, and this one would not be zero.
    EXPECT_EQ(d[11 + 6], 0) << "one byte a Cyrillic letter";

    d = Written([](Buffer& b) { return P::WriteCallAnswer(b, 9, 12, 13, P::AnswerBlock); });
    ASSERT_TRUE(P::TryReadClient(d, m));
    EXPECT_EQ(std::tie(m.MsgId, m.CallId, m.Answer), std::tuple(12u, 13u, uint8_t(2)));

    d = Written([](Buffer& b) { return P::WriteCallHangup(b, 9, 14, 15); });
    ASSERT_TRUE(P::TryReadClient(d, m));
    EXPECT_EQ(std::tie(m.MsgId, m.CallId), std::tuple(14u, 15u));

    std::vector<uint32_t> blocked(150);
    for (size_t i = 0; i < blocked.size(); ++i)
        blocked[i] = uint32_t(1000 + i);
    Buffer buffer{};
    const int length = P::WriteSettings(buffer, 9, 16, P::FlagNoCalls, 0x3E, blocked);
    // 15 bytes come before the list, so 120 serials give 15 + 480 = 495. The list is cut at the
    // end, which makes 1000 + 119 the last serial.
    EXPECT_EQ(length, 495) << "at most 120 serials are written";
    ASSERT_TRUE(P::TryReadClient(ByteView(buffer).first(length), m));
    EXPECT_EQ(std::tie(m.Flags, m.RecvMask), std::tuple(uint8_t(1), uint8_t(0x3E)));
    ASSERT_EQ(m.Blocked.size(), 120u);
    EXPECT_EQ(m.Blocked.back(), 1119u);
}

/// Changes one byte, or the length, of a valid datagram.
struct Damage {
    const char* Case;
    Bytes (*Datagram)();
    size_t Length;  ///< 0 keeps it.
    // With -1 no byte is changed and only the length differs.
    int Offset = -1;
    uint8_t Value = 0;
};

Bytes Welcome() {
    return Written([](Buffer& b) { return P::WriteWelcome(b, 1, 2, 3, 4); });
}
// One byte of Opus makes this the smallest valid voice datagram, 14 bytes.
Bytes VoiceOut() {
    return Written([](Buffer& b) { return P::WriteVoiceOut(b, 1, VoiceChannel::Nearby, 2, Bytes{9}); });
}
Bytes State() {
    return Written([](Buffer& b) { return P::WriteCallState(b, 1, 2, 3, "x", P::CallState::Ended); });
}
Bytes Rights() {
    return Written([](Buffer& b) { return P::WriteRights(b, 1, 2, 3); });
}

TEST(VoiceProto, RelayReaderRefusesDamagedDatagrams) {
    // In a voice datagram byte 7 is the channel and bytes 11 and 12 are the Opus length n.
    // Channels 1 to 5 and call states 1 to 8 are valid, so the cases use the values just outside.
    const Damage cases[] = {
        {"two bytes", Welcome, 2},
        {"513 bytes", VoiceOut, 513},
        {"wrong magic", Welcome, 0, 0, 'W'},
        {"wrong version", Welcome, 0, 1, 2},
        {"unknown type 9", Welcome, 0, 2, 9},
        {"client type HELLO", Welcome, 0, 2, P::THello},
        {"welcome one short", Welcome, 13},
        {"welcome one long", Welcome, 15},
        {"rights one short", Rights, 11},
        {"voice n 0", VoiceOut, 0, 11, 0},
        {"voice longer than n", VoiceOut, 15},
        {"voice channel 0", VoiceOut, 0, 7, 0},
        {"voice channel 6", VoiceOut, 0, 7, 6},
        {"call state 0", State, 0, 32, 0},
        {"call state 9", State, 0, 32, 9},
        {"call state one short", State, 32},
    };
    for (const Damage& c : cases) {
        Bytes d = c.Datagram();
        // Added bytes are zero. The length has to be changed first, so that the offset refers to
        // the final datagram.
        if (c.Length) d.resize(c.Length, 0);
        if (c.Offset >= 0) d[c.Offset] = c.Value;
        P::Message m;
        EXPECT_FALSE(P::TryRead(d, m)) << c.Case;
    }
    P::Message m;
    Bytes tooLong(414, 0);  // n = 401 with the length that n claims
    std::copy_n(VoiceOut().begin(), 11, tooLong.begin());
    // 0x0191 is 401, low byte first. With 13 + 401 = 414 bytes the length agrees with n, so only
    // the limit of 400 can be the reason for the refusal.
    tooLong[11] = 0x91;
    tooLong[12] = 0x01;
    EXPECT_FALSE(P::TryRead(tooLong, m));
    Bytes smallest = VoiceOut();
    ASSERT_EQ(smallest.size(), 14u);
    EXPECT_TRUE(P::TryRead(smallest, m));
    smallest[8] = 0xFF;
    EXPECT_TRUE(P::TryRead(smallest, m)) << "byte 8 is not checked";
}

TEST(VoiceProto, ClientReaderRefusesDamagedDatagrams) {
    Buffer b{};
    P::ClientMessage m;
    // Works on a copy, so b keeps the valid datagram for the next check. Without an offset only
    // the length is tested.
    auto refused = [&](int length, int offset = -1, uint8_t value = 0) {
        Bytes d(b.begin(), b.begin() + length);
        if (offset >= 0) d[offset] = value;
        return !P::TryReadClient(d, m);
    };
    const int hello = P::WriteHello(b, 1, Token, 1);
    EXPECT_TRUE(refused(hello - 1));
    EXPECT_TRUE(refused(hello, 2, 9));
    // A type that only the relay sends must not pass as a client message.
    EXPECT_TRUE(refused(hello, 2, P::TWelcome));
    EXPECT_TRUE(refused(2));

    const int voice = P::WriteVoice(b, 1, 2, VoiceChannel::Nearby, Bytes{7});
    EXPECT_TRUE(refused(voice + 1));
    EXPECT_TRUE(refused(voice, 11, 0));
    EXPECT_FALSE(refused(voice, 9, 0)) << "the relay checks the channel itself";

    // Within 512 bytes a SETTINGS holds at most 124 serials; a claimed count above 200 is refused outright.
    std::vector<uint32_t> none;
    P::WriteSettings(b, 1, 2, 0, 0, none);
    // Without serials the message is 15 bytes long, with the count in bytes 13 and 14. That leaves
    // (512 - 15) / 4, or 124 whole serials.
    EXPECT_TRUE(refused(14));
    EXPECT_TRUE(refused(15, 13, 1)) << "one serial claimed, none there";
    // Changes b itself, so this count also holds for the full-size check below.
    b[13] = 201;
    EXPECT_TRUE(refused(P::MaxDatagram));
}

TEST(VoiceProto, WritersRefuseBadOpusAndShortBuffers) {
    Buffer b{};
    // A length of 0 means that there is nothing to send. Empty Opus and more than 400 bytes are
    // refused this way, while exactly 400 gives 13 + 400.
    EXPECT_EQ(P::WriteVoice(b, 1, 2, VoiceChannel::Nearby, Bytes{}), 0);
    EXPECT_EQ(P::WriteVoice(b, 1, 2, VoiceChannel::Nearby, Bytes(401, 1)), 0);
    EXPECT_EQ(P::WriteVoiceOut(b, 1, VoiceChannel::Nearby, 2, Bytes(401, 1)), 0);
    EXPECT_EQ(P::WriteVoice(b, 1, 2, VoiceChannel::Nearby, Bytes(400, 1)), 413);

    // One byte less than a HELLO needs. Unlike bad Opus, a buffer that is too short throws.
    std::array<uint8_t, 24> small{};
    EXPECT_THROW(P::WriteHello(small, 1, Token, 1), std::out_of_range);
    EXPECT_THROW(P::WriteCallState(std::span(small), 1, 2, 3, "x", P::CallState::Ended), std::out_of_range);
    EXPECT_THROW(P::R32(Bytes{1, 2, 3}, 0), std::out_of_range);
    // The bit is 1 shifted by the channel number, so Race is channel 5. The mask 0x3E used above
    // has bits 1 to 5 set, which covers each valid channel.
    EXPECT_EQ(P::ChannelBit(VoiceChannel::Race), 0x20);
}

}  // namespace
}  // namespace zq
