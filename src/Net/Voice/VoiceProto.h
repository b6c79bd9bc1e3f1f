#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"

namespace zq {

/// The channels of voice chat; a mask holds channel c in bit c.
enum class VoiceChannel : uint8_t { None = 0, Nearby = 1, Party = 2, Private = 3, Guild = 4, Race = 5 };

/// The channel's own name, as logs and object names write it: "Nearby", "Party" and so on; "?" outside the list.
constexpr std::string_view VoiceChannelKey(VoiceChannel channel) {
    constexpr std::string_view Names[] = {"None", "Nearby", "Party", "Private", "Guild", "Race"};
    const auto at = size_t(channel);
    return at < std::size(Names) ? Names[at] : "?";
}

/// The voice relay's datagrams in both directions and the zone's 30-byte announcement of the relay. Pure functions
/// on byte buffers, shared by the client and the stand-in relay; safe on any thread.
struct VoiceProto {
    static constexpr uint8_t Magic = 86;
    static constexpr uint8_t Ver = 1;
    static constexpr int Header = 3;
    static constexpr int MaxDatagram = 512;
    static constexpr int MaxOpus = 400;
    static constexpr int NameLen = 17;
    static constexpr int TokenLen = 16;
    static constexpr int MaxBlocked = 120;
    static constexpr int InfoSize = 30;
    static constexpr uint16_t ClientBuild = 1;
    static constexpr uint8_t AnswerDecline = 0, AnswerAccept = 1, AnswerBlock = 2;
    static constexpr uint8_t FlagNoCalls = 1;
    /// The relay reads more blocked serials than the client writes.
    static constexpr int MaxBlockedRead = 200;

    static constexpr uint8_t THello = 1, TWelcome = 2, TReject = 3, TKeepAlive = 4, TAck = 5, TVoice = 10,
                             TVoiceOut = 11, TCallReq = 20, TCallAnswer = 21, TCallHangup = 22, TSettings = 23,
                             TCallIncoming = 24, TCallState = 25, TRights = 26;
    static constexpr int HelloLen = 25, KeepAliveLen = 7, AckLen = 11, AckInLen = 7, VoiceHeadLen = 13, CallReqLen = 28,
                         CallAnswerLen = 16, CallHangupLen = 15, WelcomeLen = 14, RejectLen = 4, VoiceOutHeadLen = 13,
                         CallIncomingLen = 32, CallStateLen = 33, RightsLen = 12;

    enum class RejectReason : uint8_t { BadToken = 1, NotOnline = 2, Disabled = 3, TooMany = 4, Version = 5 };
    enum class CallState : uint8_t {
        Ringing = 1,
        Accepted = 2,
        Declined = 3,
        Busy = 4,
        NotFound = 5,
        Blocked = 6,
        Ended = 7,
        Timeout = 8,
    };

    using TokenBytes = std::array<uint8_t, TokenLen>;

    /// The body of the zone message (90,1).
    struct Info {
        bool Enabled = false;
        TokenBytes Token{};
        uint32_t Serial = 0;
        uint32_t RelayIp = 0;  ///< The four address bytes in wire order.
        uint16_t RelayPort = 0;
        uint16_t NearRadius = 0;
        uint8_t Ver = 0;

        /// The zone's host when no address is given, else the dotted address.
        std::string RelayHost(std::string_view zoneHost) const;
    };

    /// A datagram of the relay, as the client reads it. The Opus packet stays in the received buffer.
    struct Message {
        uint8_t Type = 0;
        uint32_t SessionId = 0, MsgId = 0, Serial = 0, CallId = 0, MutedSec = 0;
        uint16_t NearRadius = 0, Seq = 0;
        uint8_t SpeakMask = 0, Reason = 0, State = 0, Channel = 0;
        std::string Name;
        int OpusOffset = 0, OpusLength = 0;

        /// The relay repeats these until acknowledged; the client handles each id once.
        bool Reliable() const { return Type == TCallIncoming || Type == TCallState || Type == TRights; }
    };

    /// A datagram of the client, as the relay reads it.
    struct ClientMessage {
        uint8_t Type = 0;
        uint32_t Serial = 0, SessionId = 0, MsgId = 0, CallId = 0;
        TokenBytes Token{};
        uint16_t Build = 0, Seq = 0;
        uint8_t Channel = 0, Answer = 0, Flags = 0, RecvMask = 0;
        std::string Name;
        std::vector<uint32_t> Blocked;
        int OpusOffset = 0, OpusLength = 0;

        bool Reliable() const {
            return Type == TCallReq || Type == TCallAnswer || Type == TCallHangup || Type == TSettings;
        }
    };

    static constexpr uint8_t ChannelBit(VoiceChannel channel) { return uint8_t(1u << uint8_t(channel)); }
    static constexpr int SettingsLen(int blocked) { return 15 + 4 * blocked; }

    static bool TryReadInfo(ByteView bytes, Info& info);
    static bool TryRead(ByteView bytes, Message& message);
    static bool TryReadClient(ByteView bytes, ClientMessage& message);

    /// A fresh 30-byte announcement; the first 16 bytes of `token` are used, and it must have them.
    static Bytes BuildInfo(bool enabled, ByteView token, uint32_t serial, uint32_t relayIp, uint16_t port,
                           uint16_t nearRadius, uint8_t ver);

    // Writers fill `buffer` from its start and answer the length; a buffer too short throws std::out_of_range.
    using Out = std::span<uint8_t>;
    static int WriteHello(Out buffer, uint32_t serial, ByteView token, uint16_t build);
    static int WriteKeepAlive(Out buffer, uint32_t session);
    static int WriteAck(Out buffer, uint32_t session, uint32_t msgId);
    /// 0, writing nothing, for an Opus packet outside 1 to 400 bytes.
    static int WriteVoice(Out buffer, uint32_t session, uint16_t seq, VoiceChannel channel, ByteView opus);
    static int WriteCallReq(Out buffer, uint32_t session, uint32_t msgId, std::string_view name);
    static int WriteCallAnswer(Out buffer, uint32_t session, uint32_t msgId, uint32_t callId, uint8_t answer);
    static int WriteCallHangup(Out buffer, uint32_t session, uint32_t msgId, uint32_t callId);
    /// Writes at most 120 of the blocked serials.
    static int WriteSettings(Out buffer, uint32_t session, uint32_t msgId, uint8_t flags, uint8_t recvMask,
                             std::span<const uint32_t> blocked);

    static int WriteWelcome(Out buffer, uint32_t session, uint16_t nearRadius, uint8_t speakMask, uint32_t mutedSec);
    static int WriteReject(Out buffer, RejectReason reason);
    static int WriteAckOut(Out buffer, uint32_t msgId);
    static int WriteVoiceOut(Out buffer, uint32_t speaker, VoiceChannel channel, uint16_t seq, ByteView opus);
    static int WriteCallIncoming(Out buffer, uint32_t msgId, uint32_t callId, uint32_t caller, std::string_view name);
    static int WriteCallState(Out buffer, uint32_t msgId, uint32_t callId, uint32_t peer, std::string_view name,
                              CallState state);
    static int WriteRights(Out buffer, uint32_t msgId, uint8_t speakMask, uint32_t mutedSec);

    static void Head(Out buffer, uint8_t type);
    static void U16(Out buffer, size_t offset, uint16_t value);
    static void U32(Out buffer, size_t offset, uint32_t value);
    static uint16_t R16(ByteView bytes, size_t offset);
    static uint32_t R32(ByteView bytes, size_t offset);
    /// Seventeen bytes: the name in the chat coding, cut at 16 bytes, zero-filled.
    static void WriteName(Out buffer, size_t offset, std::string_view name);
    static std::string ReadName(ByteView bytes, size_t offset);
};

}  // namespace zq
