#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Base/Clock.h"
#include "Base/Signal.h"
#include "Net/Voice/VoiceProto.h"
#include "Net/Voice/VoiceReliable.h"
#include "Voice/Transport/VoiceTransport.h"

namespace zq {

struct VoiceSettings;

/// Something the player should read: a client text by id, its English form with printf placeholders, and the values
/// for them.
struct VoiceNotice {
    int Id = 0;
    std::string En;
    std::vector<std::string> Args;

    /// `En`, then " [" and the arguments joined by ", " and "]" when there are any.
    std::string Text() const;
};

/// A private call as the client knows it.
struct VoiceCall {
    enum class Phase { Requesting = 0, Ringing = 1, Answering = 2, Active = 3 };

    uint32_t CallId = 0;  ///< 0 while the relay has not named the call.
    uint32_t Peer = 0;
    std::string Name;
    Phase State = Phase::Requesting;
    bool Outgoing = false;
    int64_t SinceMs = 0;
};

/// The protocol engine of voice chat for one game session: it keeps the announced relay, opens the transport, says
/// HELLO until the relay answers, keeps the relay session alive, handles the relay's control messages, repeats its
/// own reliable messages until acknowledged, pushes the player's settings and runs private calls. Main thread, but
/// for `SendVoice` (the encoder thread) and the voice frames (the transport's receive thread).
class VoiceClient {
public:
    enum class Status { Off = 0, Connecting = 1, Connected = 2, Rejected = 3, Disabled = 4 };

    static constexpr int64_t HelloFastMs = 1000, HelloSlowMs = 5000, KeepAliveMs = 5000, SilenceRehelloMs = 15000,
                             RehelloEveryMs = 2000, SilenceLostMs = 30000, NotOnlineDelayMs = 3000, RetryMs = 30000;
    static constexpr int HelloFastTries = 10;

    /// Tests give a clock and a lookup of relay names; the program a stopwatch and the system's resolver.
    explicit VoiceClient(MsClock clock = {}, Dns::Lookup lookup = Dns::SystemLookup);
    ~VoiceClient();
    VoiceClient(const VoiceClient&) = delete;
    VoiceClient& operator=(const VoiceClient&) = delete;

    void OnInfo(const VoiceProto::Info& info, const std::string& zoneHost);
    void SetWanted(bool on);
    void Update();
    void Dispose();

    bool CanSpeak(VoiceChannel channel) const;
    bool Rights(VoiceChannel channel) const { return (SpeakMask() & VoiceProto::ChannelBit(channel)) != 0; }

    bool CallByName(std::string_view name);
    void Answer(uint8_t answer);
    void Hangup();
    void PushSettings();

    /// Encoder thread: one Opus frame, written into the caller's `scratch`.
    bool SendVoice(uint16_t seq, VoiceChannel channel, ByteView opus, std::span<uint8_t> scratch);
    /// The receiver of voice frames, called on the receive thread; may be changed at any time.
    void SetOnVoice(VoiceFrameHandler handler);

    Status State() const { return _state.load(); }
    const VoiceProto::Info& Info() const { return _info; }
    bool HaveInfo() const { return _haveInfo; }
    bool ServerEnabled() const { return _haveInfo && _info.Enabled && _info.Ver == VoiceProto::Ver; }
    uint32_t Session() const { return _session.load(); }
    uint8_t SpeakMask() const { return _speakMask.load(); }
    std::optional<VoiceProto::RejectReason> LastReject() const { return _lastReject; }
    const std::optional<VoiceCall>& Call() const { return _call; }
    const std::optional<VoiceCall>& Incoming() const { return _incoming; }
    /// The open transport, shared so that a thread that took it may finish with it.
    std::shared_ptr<VoiceTransport> Transport() const { return _t.load(); }
    int64_t NowMs() const { return _clock(); }
    const MsClock& Clock() const { return _clock; }
    int MutedSecondsLeft() const;
    bool Muted() const { return MutedSecondsLeft() > 0; }
    bool Resolving() const { return _resolve != nullptr; }

    uint16_t NearRadius = 0;
    int Hellos = 0, Welcomes = 0, Rejects = 0, AcksSent = 0, SettingsSent = 0, Duplicates = 0, KeepAliveEchoes = 0,
        KeepAlivesSent = 0;
    std::atomic<int> VoiceSent = 0;

    std::function<const VoiceSettings*()> SettingsSource;
    std::function<void(const std::string&)> Log;
    Signal<const VoiceNotice&> Notice;
    Signal<> Changed;

    VoiceReliable& ReliableStore() { return _rel; }

private:
    struct Lookup;

    void Open();
    void BeginConnecting(int64_t now);
    /// Hands the transport's frames to whoever receives them now.
    VoiceFrameHandler Forwarder();
    void OpenTo(const IpAddress& address);
    void Close(bool hangUp);
    void FinishLookup();
    bool Send(int length);
    void SendHello(int64_t now, int64_t next);
    void Reliable(int length, uint8_t type);
    void Handle(const VoiceProto::Message& message, int64_t now);
    void OnWelcome(const VoiceProto::Message& message, int64_t now);
    void OnReject(const VoiceProto::Message& message, int64_t now);
    void OnRights(const VoiceProto::Message& message, int64_t now);
    void OnIncoming(const VoiceProto::Message& message, int64_t now);
    void OnCallState(const VoiceProto::Message& message, int64_t now);
    void SendHangup(uint32_t callId);
    void LogWebCounters();
    std::string PathText() const;
    std::string NoticeName(const std::string& name) const;
    void Say(int id, std::string en, std::vector<std::string> args = {});
    void Write(const std::string& line) const;
    void SetState(Status state) { _state = state; }
    bool HeldRecordUsable() const { return ServerEnabled(); }

    MsClock _clock;
    Dns::Lookup _lookup;
    std::array<uint8_t, VoiceProto::MaxDatagram> _buf{};
    VoiceReliable _rel;
    VoiceDedupe _dedupe;
    std::atomic<std::shared_ptr<VoiceTransport>> _t;
    std::atomic<std::shared_ptr<const VoiceFrameHandler>> _onVoice;
    std::unique_ptr<Lookup> _resolve;
    VoiceProto::Info _info;
    bool _haveInfo = false;
    bool _wanted = false;
    bool _lostNoticed = false;
    bool _everConnected = false;
    std::string _zoneHost;
    std::atomic<uint32_t> _session = 0;
    std::atomic<uint8_t> _speakMask = 0;
    std::atomic<int64_t> _mutedUntilMs = 0;
    std::atomic<Status> _state = Status::Off;
    int64_t _nextHelloMs = 0;
    int64_t _lastKeepMs = 0;
    int64_t _welcomeMs = 0;
    int64_t _retryAtMs = -1;
    int _helloTries = 0;
    bool _cancelRequested = false;
    std::optional<VoiceProto::RejectReason> _lastReject;
    std::optional<VoiceCall> _call;
    std::optional<VoiceCall> _incoming;
    int _wsOpensSeen = 0, _wsFailsSeen = 0, _wsClosesSeen = 0;
};

std::string_view StatusName(VoiceClient::Status status);
std::string_view RejectName(uint8_t reason);
std::string_view CallStateName(uint8_t state);

}  // namespace zq
