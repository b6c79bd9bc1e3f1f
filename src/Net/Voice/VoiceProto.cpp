/*
 * Encodes and decodes voice datagrams and the relay announcement, with fixed offsets and the low
 * byte first. Writers check the whole buffer through a shared helper, put down the three-byte head
 * and then fill in their fields. Readers clear the output, test the head and pick a layout by
 * type, whose size must match before its fields are read. A writer, its reader and the length
 * constant describe the same layout, so they must change together. No state is kept between calls.
 */
#include "Net/Voice/VoiceProto.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Base/Format.h"
#include "Net/Feeds/Chat/ZqChat.h"

namespace zq {
namespace {

using Out = VoiceProto::Out;

// The plain byte stores in the writers have no check of their own; they rely on this having been
// called with the full length.
void Need(Out buffer, size_t length) {
    if (buffer.size() < length) throw std::out_of_range("voice buffer too short");
}

bool Framed(ByteView bytes) {
    // The size test comes first so that bytes 0 to 2 exist, including the type byte that both
    // readers take next.
    return bytes.size() >= size_t(VoiceProto::Header) && bytes.size() <= size_t(VoiceProto::MaxDatagram) &&
           bytes[0] == VoiceProto::Magic && bytes[1] == VoiceProto::Ver;
}

// A VOICE datagram in either direction ends in the same way: the Opus length at 11, then the packet from 13 on.
constexpr int OpusLengthAt = 11, OpusAt = 13;

/// The Opus packet of a VOICE datagram: a length of 1 to 400 that fills the rest exactly.
bool OpusFits(ByteView bytes, int& offset, int& length) {
    // Fourteen bytes are the 13 before the packet and at least one of Opus, so the length field at
    // 11 can be read without a throw.
    if (bytes.size() < size_t(OpusAt) + 1) return false;
    const int n = VoiceProto::R16(bytes, OpusLengthAt);
    // A length of 40 needs a datagram of exactly 53 bytes; 52 or 54 is refused. The two outputs
    // are set only on success.
    if (n < 1 || n > VoiceProto::MaxOpus || int(bytes.size()) != n + OpusAt) return false;
    offset = OpusAt;
    length = n;
    return true;
}

/// Writes a datagram of `length` bytes: the head, then what `fields` puts after it. Returns the length.
template <class Fields>
int Frame(Out buffer, uint8_t type, int length, const Fields& fields) {
    // Checked before the head is written, so a buffer that is too short stays untouched.
    Need(buffer, length);
    VoiceProto::Head(buffer, type);
    fields();
    return length;
}

/// Writes a VOICE datagram: the head, what `fields` puts from 3 to 10, and the Opus packet. Writes nothing and
/// returns 0 for a packet that is empty or longer than 400 bytes.
template <class Fields>
int OpusFrame(Out buffer, uint8_t type, ByteView opus, const Fields& fields) {
    const int n = int(opus.size());
    // Tested ahead of the buffer, so an unusable packet gives 0 even where the buffer would have
    // been too short.
    if (n < 1 || n > VoiceProto::MaxOpus) return 0;
    return Frame(buffer, type, OpusAt + n, [&] {
        fields();
        VoiceProto::U16(buffer, OpusLengthAt, uint16_t(n));
        // The source must not overlap this part of the buffer, as memcpy does not allow it.
        std::memcpy(buffer.data() + OpusAt, opus.data(), n);
    });
}

}  // namespace

std::string VoiceProto::Info::RelayHost(std::string_view zoneHost) const {
    if (RelayIp == 0) return std::string(zoneHost);
    // R32 puts the first wire byte into the lowest bits, so printing starts there: wire bytes 1,
    // 2, 3, 4 are held as 0x04030201 and come out as 1, 2, 3, 4.
    return Format("{0}.{1}.{2}.{3}", RelayIp & 0xFF, (RelayIp >> 8) & 0xFF, (RelayIp >> 16) & 0xFF, RelayIp >> 24);
}

void VoiceProto::Head(Out buffer, uint8_t type) {
    Need(buffer, Header);
    buffer[0] = Magic;
    buffer[1] = Ver;
    buffer[2] = type;
}

// Low byte first whatever the machine's own byte order: 400 is 0x0190 and is written as 0x90,
// 0x01.
void VoiceProto::U16(Out buffer, size_t offset, uint16_t value) {
    Need(buffer, offset + 2);
    buffer[offset] = uint8_t(value);
    buffer[offset + 1] = uint8_t(value >> 8);
}

void VoiceProto::U32(Out buffer, size_t offset, uint32_t value) {
    Need(buffer, offset + 4);
    for (int i = 0; i < 4; ++i)
        buffer[offset + i] = uint8_t(value >> (8 * i));
}

uint16_t VoiceProto::R16(ByteView bytes, size_t offset) {
    // The offset is compared first because the subtraction is unsigned: past the end it would wrap
    // to a huge number and pass the second test.
    if (offset > bytes.size() || bytes.size() - offset < 2) throw std::out_of_range("voice read past the end");
    return uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t VoiceProto::R32(ByteView bytes, size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) throw std::out_of_range("voice read past the end");
    // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
    // shifted into the sign bit.
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

void VoiceProto::WriteName(Out buffer, size_t offset, std::string_view name) {
    Need(buffer, offset + NameLen);
    // Clearing the whole field keeps old buffer contents from showing behind a short name, and
    // leaves the seventeenth byte zero.
    std::fill_n(buffer.begin() + offset, NameLen, uint8_t(0));
    const Bytes coded = ZqChat::Encode(name, NameLen - 1);
    // The copy stops at 16 bytes whatever length the encoder returns, so the final zero survives.
    std::copy_n(coded.begin(), std::min<size_t>(coded.size(), NameLen - 1), buffer.begin() + offset);
}

std::string VoiceProto::ReadName(ByteView bytes, size_t offset) {
    // The full 17 bytes must be present however short the name is, since the field has a fixed
    // width.
    if (offset > bytes.size() || bytes.size() - offset < size_t(NameLen)) throw std::out_of_range("voice name");
    return ZqChat::Decode(bytes.subspan(offset, NameLen));
}

bool VoiceProto::TryReadInfo(ByteView bytes, Info& info) {
    // Reset before the size test, so a refused body leaves a disabled announcement and not the
    // previous one.
    info = {};
    if (bytes.size() != size_t(InfoSize)) return false;
    // Any value but zero counts as enabled, though BuildInfo writes 1.
    info.Enabled = bytes[0] != 0;
    std::copy_n(bytes.begin() + 1, TokenLen, info.Token.begin());
    info.Serial = R32(bytes, 17);
    info.RelayIp = R32(bytes, 21);
    info.RelayPort = R16(bytes, 25);
    info.NearRadius = R16(bytes, 27);
    // The version is handed on unjudged; accepting it or not is left to the caller.
    info.Ver = bytes[29];
    return true;
}

Bytes VoiceProto::BuildInfo(bool enabled, ByteView token, uint32_t serial, uint32_t relayIp, uint16_t port,
                            uint16_t nearRadius, uint8_t ver) {
    // A longer token is cut to its first 16 bytes, but a shorter one would make the copy below
    // read past its end.
    if (token.size() < size_t(TokenLen)) throw std::out_of_range("voice token shorter than 16 bytes");
    Bytes body(InfoSize, 0);
    body[0] = enabled ? 1 : 0;
    std::copy_n(token.begin(), TokenLen, body.begin() + 1);
    U32(body, 17, serial);
    U32(body, 21, relayIp);
    U16(body, 25, port);
    U16(body, 27, nearRadius);
    body[29] = ver;
    return body;
}

// Reads what the relay sends. On false the message may already be partly filled, with its type or
// more, so the caller must go by the result alone.
bool VoiceProto::TryRead(ByteView bytes, Message& m) {
    // Each type sets only its own fields; without the reset the others would keep values of an
    // earlier datagram.
    m = {};
    if (!Framed(bytes)) return false;
    m.Type = bytes[2];
    const size_t size = bytes.size();
    switch (m.Type) {
        case TWelcome:
            // The exact size is what keeps the fixed offsets below in range: head 3, session 4,
            // radius 2, mask 1 and seconds 4 make 14.
            if (size != size_t(WelcomeLen)) return false;
            m.SessionId = R32(bytes, 3);
            m.NearRadius = R16(bytes, 7);
            m.SpeakMask = bytes[9];
            m.MutedSec = R32(bytes, 10);
            return true;
        case TReject:
            if (size != size_t(RejectLen)) return false;
            m.Reason = bytes[3];
            return true;
        case TKeepAlive:
            if (size != size_t(KeepAliveLen)) return false;
            m.SessionId = R32(bytes, 3);
            return true;
        case TAck:
            // The relay's ACK is 7 bytes and has only the message id. The client's ACK shares the
            // type number but is 11 bytes with the session id first, so the two readers treat the
            // type differently.
            if (size != size_t(AckInLen)) return false;
            m.MsgId = R32(bytes, 3);
            return true;
        case TVoiceOut:
            if (!OpusFits(bytes, m.OpusOffset, m.OpusLength)) return false;
            // This serial is the speaker's, as WriteVoiceOut stores it. Byte 8 is written as zero
            // and is not read.
            m.Serial = R32(bytes, 3);
            m.Channel = bytes[7];
            m.Seq = R16(bytes, 9);
            // Nearby to Race are 1 to 5, so None and unknown channels are refused, although the
            // fields are filled by now.
            return m.Channel >= 1 && m.Channel <= 5;
        case TCallIncoming:
            if (size != size_t(CallIncomingLen)) return false;
            m.MsgId = R32(bytes, 3);
            m.CallId = R32(bytes, 7);
            m.Serial = R32(bytes, 11);
            // The name covers bytes 15 to 31 and so ends the 32-byte message.
            m.Name = ReadName(bytes, 15);
            return true;
        case TCallState:
            if (size != size_t(CallStateLen)) return false;
            m.MsgId = R32(bytes, 3);
            m.CallId = R32(bytes, 7);
            m.Serial = R32(bytes, 11);
            m.Name = ReadName(bytes, 15);
            m.State = bytes[32];
            // Accepts just the values of CallState, Ringing to Timeout, so the caller may cast the
            // byte to that enum.
            return m.State >= 1 && m.State <= 8;
        case TRights:
            if (size != size_t(RightsLen)) return false;
            m.MsgId = R32(bytes, 3);
            m.SpeakMask = bytes[7];
            m.MutedSec = R32(bytes, 8);
            return true;
        default: return false;
    }
}

// The relay's counterpart of TryRead, with the same reset and the same rule that the output counts
// only on true. Apart from HELLO, which comes with a serial and token, each type has the session
// id at offset 3.
bool VoiceProto::TryReadClient(ByteView bytes, ClientMessage& m) {
    m = {};
    if (!Framed(bytes)) return false;
    m.Type = bytes[2];
    const size_t size = bytes.size();
    switch (m.Type) {
        case THello:
            if (size != size_t(HelloLen)) return false;
            m.Serial = R32(bytes, 3);
            std::copy_n(bytes.begin() + 7, TokenLen, m.Token.begin());
            m.Build = R16(bytes, 23);
            return true;
        case TKeepAlive:
            if (size != size_t(KeepAliveLen)) return false;
            m.SessionId = R32(bytes, 3);
            return true;
        case TAck:
            if (size != size_t(AckLen)) return false;
            m.SessionId = R32(bytes, 3);
            m.MsgId = R32(bytes, 7);
            return true;
        case TVoice:
            if (!OpusFits(bytes, m.OpusOffset, m.OpusLength)) return false;
            m.SessionId = R32(bytes, 3);
            m.Seq = R16(bytes, 7);
            m.Channel = bytes[9];
            return true;
        case TCallReq:
            if (size != size_t(CallReqLen)) return false;
            m.SessionId = R32(bytes, 3);
            m.MsgId = R32(bytes, 7);
            m.Name = ReadName(bytes, 11);
            return true;
        case TCallAnswer:
            if (size != size_t(CallAnswerLen)) return false;
            m.SessionId = R32(bytes, 3);
            m.MsgId = R32(bytes, 7);
            m.CallId = R32(bytes, 11);
            m.Answer = bytes[15];
            return true;
        case TCallHangup:
            if (size != size_t(CallHangupLen)) return false;
            m.SessionId = R32(bytes, 3);
            m.MsgId = R32(bytes, 7);
            m.CallId = R32(bytes, 11);
            return true;
        case TSettings: {
            // Fifteen bytes is a SETTINGS with no serials, the least that holds the count at 13.
            if (size < 15) return false;
            const int n = R16(bytes, 13);
            // The count must agree with the size: two serials need 15 + 4 * 2 = 23 bytes.
            if (n > MaxBlockedRead || size != size_t(SettingsLen(n))) return false;
            m.SessionId = R32(bytes, 3);
            m.MsgId = R32(bytes, 7);
            m.Flags = bytes[11];
            m.RecvMask = bytes[12];
            // Sized only after the count has been matched to the bytes received, so a false count
            // cannot ask for memory.
            m.Blocked.resize(n);
            for (int i = 0; i < n; ++i)
                m.Blocked[i] = R32(bytes, 15 + 4 * i);
            return true;
        }
        default: return false;
    }
}

int VoiceProto::WriteHello(Out b, uint32_t serial, ByteView token, uint16_t build) {
    // Tested before the frame is begun, so a short token throws with nothing written.
    if (token.size() < size_t(TokenLen)) throw std::out_of_range("voice token shorter than 16 bytes");
    return Frame(b, THello, HelloLen, [&] {
        U32(b, 3, serial);
        std::copy_n(token.begin(), TokenLen, b.begin() + 7);
        U16(b, 23, build);
    });
}

int VoiceProto::WriteKeepAlive(Out b, uint32_t session) {
    return Frame(b, TKeepAlive, KeepAliveLen, [&] { U32(b, 3, session); });
}

// The client's form of the ACK; the relay's is written by WriteAckOut.
int VoiceProto::WriteAck(Out b, uint32_t session, uint32_t msgId) {
    return Frame(b, TAck, AckLen, [&] {
        U32(b, 3, session);
        U32(b, 7, msgId);
    });
}

int VoiceProto::WriteVoice(Out b, uint32_t session, uint16_t seq, VoiceChannel channel, ByteView opus) {
    // The shared Opus helpers put the packet at a fixed 13, so this head must keep that length.
    static_assert(VoiceHeadLen == OpusAt);
    return OpusFrame(b, TVoice, opus, [&] {
        U32(b, 3, session);
        U16(b, 7, seq);
        b[9] = uint8_t(channel);
        // An unused byte, zeroed because the buffer may hold older data.
        b[10] = 0;
    });
}

// The name starts at 11 and takes 17 bytes, which gives the 28 of CallReqLen.
int VoiceProto::WriteCallReq(Out b, uint32_t session, uint32_t msgId, std::string_view name) {
    return Frame(b, TCallReq, CallReqLen, [&] {
        U32(b, 3, session);
        U32(b, 7, msgId);
        WriteName(b, 11, name);
    });
}

int VoiceProto::WriteCallAnswer(Out b, uint32_t session, uint32_t msgId, uint32_t callId, uint8_t answer) {
    return Frame(b, TCallAnswer, CallAnswerLen, [&] {
        U32(b, 3, session);
        U32(b, 7, msgId);
        U32(b, 11, callId);
        b[15] = answer;
    });
}

int VoiceProto::WriteCallHangup(Out b, uint32_t session, uint32_t msgId, uint32_t callId) {
    return Frame(b, TCallHangup, CallHangupLen, [&] {
        U32(b, 3, session);
        U32(b, 7, msgId);
        U32(b, 11, callId);
    });
}

int VoiceProto::WriteSettings(Out b, uint32_t session, uint32_t msgId, uint8_t flags, uint8_t recvMask,
                              std::span<const uint32_t> blocked) {
    // The one count sets the frame length, the count field and the loop, so they cannot disagree.
    // With the limit of 120 the datagram is 15 + 480 = 495 bytes and stays under the 512 that
    // readers accept; serials beyond it are dropped without notice.
    const int n = int(std::min<size_t>(blocked.size(), MaxBlocked));
    return Frame(b, TSettings, SettingsLen(n), [&] {
        U32(b, 3, session);
        U32(b, 7, msgId);
        b[11] = flags;
        b[12] = recvMask;
        U16(b, 13, uint16_t(n));
        for (int i = 0; i < n; ++i)
            U32(b, 15 + 4 * i, blocked[i]);
    });
}

// The first of the relay's writers, read back by TryRead.
int VoiceProto::WriteWelcome(Out b, uint32_t session, uint16_t nearRadius, uint8_t speakMask, uint32_t mutedSec) {
    return Frame(b, TWelcome, WelcomeLen, [&] {
        U32(b, 3, session);
        U16(b, 7, nearRadius);
        b[9] = speakMask;
        U32(b, 10, mutedSec);
    });
}

int VoiceProto::WriteReject(Out b, RejectReason reason) {
    return Frame(b, TReject, RejectLen, [&] { b[3] = uint8_t(reason); });
}

// Same type as the client's ACK but without a session id; the reader tells them apart by
// direction, not by content.
int VoiceProto::WriteAckOut(Out b, uint32_t msgId) {
    return Frame(b, TAck, AckInLen, [&] { U32(b, 3, msgId); });
}

// The order differs from WriteVoice: the channel comes before the sequence number here, at 7 and
// 9, against 9 and 7 there.
int VoiceProto::WriteVoiceOut(Out b, uint32_t speaker, VoiceChannel channel, uint16_t seq, ByteView opus) {
    static_assert(VoiceOutHeadLen == OpusAt);
    return OpusFrame(b, TVoiceOut, opus, [&] {
        U32(b, 3, speaker);
        b[7] = uint8_t(channel);
        b[8] = 0;
        U16(b, 9, seq);
    });
}

int VoiceProto::WriteCallIncoming(Out b, uint32_t msgId, uint32_t callId, uint32_t caller, std::string_view name) {
    return Frame(b, TCallIncoming, CallIncomingLen, [&] {
        U32(b, 3, msgId);
        U32(b, 7, callId);
        U32(b, 11, caller);
        WriteName(b, 15, name);
    });
}

// Matches WriteCallIncoming up to byte 31, with the state added as the last byte at 32.
int VoiceProto::WriteCallState(Out b, uint32_t msgId, uint32_t callId, uint32_t peer, std::string_view name,
                               CallState state) {
    return Frame(b, TCallState, CallStateLen, [&] {
        U32(b, 3, msgId);
        U32(b, 7, callId);
        U32(b, 11, peer);
        WriteName(b, 15, name);
        b[32] = uint8_t(state);
    });
}

// A message id takes the place of the session id in WriteWelcome, and with no radius the mask and
// seconds move up to 7 and 8.
int VoiceProto::WriteRights(Out b, uint32_t msgId, uint8_t speakMask, uint32_t mutedSec) {
    return Frame(b, TRights, RightsLen, [&] {
        U32(b, 3, msgId);
        b[7] = speakMask;
        U32(b, 8, mutedSec);
    });
}

}  // namespace zq
