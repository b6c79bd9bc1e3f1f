/*
 * Keeps one voice session with a relay, over UDP or the web connection, and runs the player's
 * calls on top of it. An info record or the wanted switch opens a transport, after a name lookup
 * if the host is not a literal address. `Update` then drives everything on the main thread: it
 * takes the lookup's result, handles received messages, and sends HELLO, keepalives and resends
 * when they fall due. WELCOME supplies the session id that the later packets carry. `SendVoice`
 * runs beside this on the encoder thread, so it works from atomics and its own hold on the
 * transport.
 */
#include "Voice/Client/VoiceClient.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Base/ThreadName.h"
#include "Net/Relay/ZqRelay.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

/// A minute begun counts as a whole one.
std::string MinutesUp(uint32_t seconds) {
    // Widened to 64 bits so that adding 59 cannot wrap. 60 s gives 119 / 60 = 1, 61 s gives 120 /
    // 60 = 2, and 0 stays 0.
    return Format("{0}", (int64_t(seconds) + 59) / 60);
}

}  // namespace

/// A relay name being looked up on a thread of its own, so that a slow resolver never holds up a frame.
struct VoiceClient::Lookup {
    std::string Host;
    int Port = 0;
    Interrupter Stop;
    // Set last, while the mutex is held. A reader that sees it true and then takes the mutex finds
    // `Address` and `Error` complete.
    std::atomic<bool> Done = false;
    std::mutex Mutex;
    std::optional<IpAddress> Address;
    std::string Error;
    std::thread Worker;

    // The worker holds a plain pointer to this object, so it has to end before the fields go. The
    // interrupt comes first to cut the resolve short; joining without it could wait for the whole
    // lookup. Whoever drops the lookup early waits here.
    ~Lookup() {
        Stop.Trigger();
        if (Worker.joinable()) Worker.join();
    }
};

// Appends the arguments instead of putting them in place of the marks: "Calling %s..." with Bob
// gives "Calling %s... [Bob]". `Say` uses this form for the log, while listeners of `Notice` get
// the id and arguments separately.
std::string VoiceNotice::Text() const {
    if (Args.empty()) return En;
    return En + " [" + Join(Args, ", ") + "]";
}

std::string_view StatusName(VoiceClient::Status status) {
    switch (status) {
        case VoiceClient::Status::Off: return "Off";
        case VoiceClient::Status::Connecting: return "Connecting";
        case VoiceClient::Status::Connected: return "Connected";
        case VoiceClient::Status::Rejected: return "Rejected";
        case VoiceClient::Status::Disabled: return "Disabled";
    }
    return "?";
}

std::string_view RejectName(uint8_t reason) {
    switch (reason) {
        case 1: return "BadToken";
        case 2: return "NotOnline";
        case 3: return "Disabled";
        case 4: return "TooMany";
        case 5: return "Version";
        default: return "Unknown";
    }
}

std::string_view CallStateName(uint8_t state) {
    constexpr std::string_view Names[] = {"None",     "Ringing", "Accepted", "Declined", "Busy",
                                          "NotFound", "Blocked", "Ended",    "Timeout"};
    // The state comes off the wire, so it is checked against the table first: 3 gives "Declined",
    // while 9, one past the end, gives "Unknown". The order of the names is the numbering of the
    // states.
    return state < std::size(Names) ? Names[state] : "Unknown";
}

VoiceClient::VoiceClient(MsClock clock, Dns::Lookup lookup) : _lookup(std::move(lookup)) {
    if (clock) {
        _clock = std::move(clock);
    } else {
        // With no clock given, time counts from construction and starts near 0. The times kept
        // here are compared only with this same clock, so its starting point does not matter.
        const int64_t start = SteadyNowMs();
        _clock = [start] { return SteadyNowMs() - start; };
    }
}

VoiceClient::~VoiceClient() {
    Dispose();
}

void VoiceClient::Write(const std::string& line) const {
    if (Log) Log(line);
}

void VoiceClient::Say(int id, std::string en, std::vector<std::string> args) {
    VoiceNotice notice{id, std::move(en), std::move(args)};
    Write("notice " + notice.Text());
    Notice.Emit(notice);
}

// Rounds up, so a mute with 1 ms left still shows 1 second and 1500 ms shows 2. An `_mutedUntilMs`
// of 0 means not muted; a mute that has run out also gives 0, with no message from the relay
// needed to end it.
int VoiceClient::MutedSecondsLeft() const {
    const int64_t until = _mutedUntilMs.load();
    if (until == 0) return 0;
    return int(std::max<int64_t>(0, (until - NowMs() + 999) / 1000));
}

bool VoiceClient::CanSpeak(VoiceChannel channel) const {
    return State() == Status::Connected && !Muted() && Rights(channel);
}

// The handler is swapped as a whole through a shared pointer. A call already under way in
// `Forwarder` holds its own reference, so the old handler lives until that call returns. An empty
// handler is stored as null, and frames are then dropped.
void VoiceClient::SetOnVoice(VoiceFrameHandler handler) {
    _onVoice.store(handler ? std::make_shared<const VoiceFrameHandler>(std::move(handler)) : nullptr);
}

// A record equal to the held one only refreshes the near radius, so that a repeat does not tear
// down a working session or a call. After a rejection the same record does go through, which makes
// it a fresh attempt.
void VoiceClient::OnInfo(const VoiceProto::Info& info, const std::string& zoneHost) {
    const bool unchanged = _haveInfo && _info.Enabled == info.Enabled && _info.Serial == info.Serial &&
                           _info.RelayIp == info.RelayIp && _info.RelayPort == info.RelayPort &&
                           _info.Ver == info.Ver && _info.Token == info.Token && _zoneHost == zoneHost;
    Write(Format("(90,1) enabled {0} serial {1} relay {2}:{3} near {4} ver {5}{6}", info.Enabled ? "True" : "False",
                 info.Serial, info.RelayHost(zoneHost), info.RelayPort, info.NearRadius, info.Ver,
                 unchanged ? " (unchanged)" : ""));
    if (unchanged && State() != Status::Rejected) {
        NearRadius = info.NearRadius;
        return;
    }
    _info = info;
    _haveInfo = true;
    _zoneHost = zoneHost;
    NearRadius = info.NearRadius;
    // The old connection goes before the new record is acted on, and without a hangup packet. A
    // call in progress is simply forgotten on this side.
    Close(false);
    if (info.Enabled && info.Ver == VoiceProto::Ver) {
        if (_wanted) {
            Open();
        } else {
            SetState(Status::Off);
            Changed.Emit();
        }
        return;
    }
    // Reached when voice is switched off in the record or its protocol version differs from ours.
    // `SetWanted(false)` leaves this status in place, so the player still sees why voice is
    // unavailable.
    SetState(Status::Disabled);
    if (info.Enabled) Write(Format("voice protocol version {0} != {1}: voice stays off", info.Ver, VoiceProto::Ver));
    Changed.Emit();
}

void VoiceClient::SetWanted(bool on) {
    if (on == _wanted) return;
    _wanted = on;
    if (!on) {
        Close(true);
        if (State() != Status::Disabled) SetState(Status::Off);
        Changed.Emit();
        return;
    }
    // Opens only if there is neither a transport nor a lookup already; a second one would replace
    // an attempt still in progress.
    if (HeldRecordUsable() && !_t.load() && !_resolve) Open();
}

// The returned function keeps `this`, so the transport that calls it must be disposed before the
// client goes; the destructor does that through `Close`. The handler is loaded anew for each
// frame, so `SetOnVoice` takes effect without reopening the transport.
VoiceFrameHandler VoiceClient::Forwarder() {
    return [this](uint32_t speaker, VoiceChannel channel, uint16_t seq, ByteView opus) {
        if (const auto handler = _onVoice.load()) (*handler)(speaker, channel, seq, opus);
    };
}

// Starts the HELLO count afresh and makes the first one due at once, so the next `Update` that has
// a transport sends it. A retry time of -1 means none is planned. During a name lookup this runs
// once for the status and again in `OpenTo`, when HELLO can really go out.
void VoiceClient::BeginConnecting(int64_t now) {
    _helloTries = 0;
    SetState(Status::Connecting);
    _nextHelloMs = now;
    _session = 0;
    _lostNoticed = false;
    _retryAtMs = -1;
}

void VoiceClient::Open() {
    const int64_t now = NowMs();
    if (ZqRelay::Enabled()) {
        _t = std::make_shared<VoiceTransport>(_clock, Forwarder());
        // These hold the counts last logged for one transport, so they start again with each new
        // one.
        _wsOpensSeen = _wsFailsSeen = _wsClosesSeen = 0;
        Write("relay through the web connection: HELLO");
        BeginConnecting(now);
        Changed.Emit();
        return;
    }
    const std::string host = _info.RelayHost(_zoneHost);
    if (const auto literal = IpAddress::Parse(host)) {
        OpenTo(*literal);
        return;
    }
    // The name is looked up off the main thread; HELLO starts once it is known.
    _resolve = std::make_unique<Lookup>();
    _resolve->Host = host;
    _resolve->Port = _info.RelayPort;
    Lookup* lookup = _resolve.get();
    // The worker touches only the lookup, through a pointer that stays valid because the
    // destructor joins the thread. It gets its own copy of the resolver and leaves the client's
    // fields alone.
    lookup->Worker = std::thread([lookup, resolver = _lookup] {
        NameThisThread("zq-voice-dns");
        std::optional<IpAddress> found;
        std::string error;
        try {
            const std::vector<IpAddress> addresses = Dns::Resolve(lookup->Host, lookup->Stop, resolver);
            // The first IPv4 address wins wherever it stands in the list; only a list without one
            // falls back to its first entry.
            const auto v4 = std::ranges::find_if(addresses, [](const IpAddress& a) { return a.IsV4(); });
            if (v4 != addresses.end()) {
                found = *v4;
            } else if (!addresses.empty()) {
                found = addresses.front();
            } else {
                error = "no address for " + lookup->Host;
            }
        } catch (const std::exception& failure) {
            // Kept as text for `FinishLookup` to log, since an exception leaving a thread function
            // would end the program.
            error = failure.what();
        }
        const std::lock_guard lock(lookup->Mutex);
        lookup->Address = found;
        lookup->Error = error;
        lookup->Done = true;
    });
    BeginConnecting(now);
    Changed.Emit();
}

void VoiceClient::FinishLookup() {
    // Polled each `Update` without waiting. While the lookup runs there is no transport, so no
    // HELLO is sent although the status is already Connecting.
    if (!_resolve || !_resolve->Done) return;
    std::optional<IpAddress> address;
    std::string error;
    {
        // The block ends the lock before the lookup is reset, because the mutex is part of the
        // object being destroyed.
        const std::lock_guard lock(_resolve->Mutex);
        address = _resolve->Address;
        error = _resolve->Error;
    }
    _resolve.reset();
    if (address) {
        OpenTo(*address);
        return;
    }
    Write("relay socket: " + error);
    SetState(Status::Rejected);
    // A failed lookup counts as passing trouble: `Update` opens again after `RetryMs` if voice is
    // still wanted.
    _retryAtMs = NowMs() + RetryMs;
    Changed.Emit();
}

void VoiceClient::OpenTo(const IpAddress& address) {
    const int64_t now = NowMs();
    // The transport's constructor reports a socket that cannot be opened by throwing. `_t` then
    // stays empty, and the planned retry starts over from `Open`, including the name lookup.
    try {
        _t = std::make_shared<VoiceTransport>(address, _info.RelayPort, _clock, Forwarder());
    } catch (const std::exception& error) {
        Write(std::string("relay socket: ") + error.what());
        SetState(Status::Rejected);
        _retryAtMs = now + RetryMs;
        Changed.Emit();
        return;
    }
    Write(Format("relay {0}: HELLO", JoinHostPort(address.ToString(), _info.RelayPort)));
    BeginConnecting(now);
    Changed.Emit();
}

// Drops the lookup, the transport and what belongs to the session, calls included. The status is
// left alone, so the caller has to set it next. It is harmless when nothing is open.
void VoiceClient::Close(bool hangUp) {
    _resolve.reset();
    if (const auto transport = _t.load()) {
        // The hangup goes out once, straight through the transport. Queuing it in `_rel` would be
        // pointless, as that is cleared a few lines below. A call without an id cannot be named to
        // the relay, so nothing is sent for it.
        if (hangUp && _call && _call->CallId != 0 && _session != 0) {
            const int length = VoiceProto::WriteCallHangup(_buf, _session, _rel.NextId(), _call->CallId);
            transport->Send(ByteView(_buf.data(), size_t(length)));
        }
        // Cleared before disposing, so that a thread loading `_t` from now on finds no transport
        // instead of one being shut down.
        _t.store(nullptr);
        // The encoder may still hold it for one send; the threads are joined here all the same.
        transport->Dispose();
    }
    _rel.Clear();
    _session = 0;
    _speakMask = 0;
    _call.reset();
    _incoming.reset();
    _cancelRequested = false;
}

void VoiceClient::Dispose() {
    Close(true);
    SetState(Status::Off);
}

// Sends the first `length` bytes of `_buf`, which the `Write...` call in the argument has just
// filled. The buffer is shared by the main thread's packets, so each must be sent before the next
// is written. A length of 0 or less sends nothing.
bool VoiceClient::Send(int length) {
    const auto transport = _t.load();
    if (length <= 0 || !transport) return false;
    return transport->Send(ByteView(_buf.data(), size_t(length)));
}

std::string VoiceClient::PathText() const {
    const auto transport = _t.load();
    if (!transport) return "-";
    if (!transport->ViaWeb()) return "UDP " + JoinHostPort(transport->RelayAddress.ToString(), transport->RelayPort);
    return transport->StreamOpen() ? "web connection, stream open"
                                   : "web connection, stream NOT open: " + transport->Error();
}

void VoiceClient::SendHello(int64_t now, int64_t next) {
    // `next` is the wait until the following HELLO, chosen by the caller: short at first, longer
    // after `HelloFastTries`, and a separate pace while a connected session has gone quiet.
    _nextHelloMs = now + next;
    ++_helloTries;
    ++Hellos;
    Send(VoiceProto::WriteHello(_buf, _info.Serial, _info.Token, VoiceProto::ClientBuild));
    // Equality, not "at least", logs this once per attempt, at the moment the slow pace begins.
    if (State() == Status::Connecting && _helloTries == HelloFastTries)
        Write(Format("no answer to {0} HELLOs ({1}): retrying every {2} s", HelloFastTries, PathText(),
                     HelloSlowMs / 1000));
}

void VoiceClient::LogWebCounters() {
    const auto transport = _t.load();
    if (!transport || !transport->ViaWeb()) return;
    if (const int opens = transport->WsOpens; opens != _wsOpensSeen) {
        _wsOpensSeen = opens;
        Write("web voice stream open (" + transport->WsInfo() + ")");
    }
    if (const int fails = transport->WsFails; fails != _wsFailsSeen) {
        // Logs the first failure and then one each time the count enters a new ten: 1 is logged, 2
        // to 9 are not, 10 is. A jump from 8 to 12 is logged too, since 12 / 10 differs from 8 /
        // 10.
        if (_wsFailsSeen == 0 || fails / 10 != _wsFailsSeen / 10) {
            const std::string refusal = ZqRelay::LastRefusal();
            Write(Format("web voice stream could not open ({0} tries): {1}; refusal {2}", fails, transport->Error(),
                         refusal.empty() ? "-" : refusal));
        }
        _wsFailsSeen = fails;
    }
    if (const int closes = transport->WsCloses; closes != _wsClosesSeen) {
        _wsClosesSeen = closes;
        Write("web voice stream ended: " + transport->Error());
    }
}

// Received messages are handled before the timers, so a WELCOME or a sign of life that has already
// arrived counts before silence is judged or another HELLO goes out.
void VoiceClient::Update() {
    const int64_t now = NowMs();
    FinishLookup();
    if (_t.load()) {
        LogWebCounters();
        VoiceProto::Message message;
        while (true) {
            // Loaded again for each message, because handling a REJECT can close the transport in
            // the middle of the loop.
            const auto transport = _t.load();
            if (!transport || !transport->TryTake(message)) break;
            Handle(message, now);
        }
    }
    if (const auto transport = _t.load()) {
        if (State() == Status::Connected) {
            if (now - _lastKeepMs >= KeepAliveMs) {
                _lastKeepMs = now;
                ++KeepAlivesSent;
                Send(VoiceProto::WriteKeepAlive(_buf, _session));
            }
            // The silence is counted from the later of the last packet and the WELCOME. It works
            // in two steps: past `SilenceRehelloMs` HELLOs go out while the status stays
            // Connected, and past `SilenceLostMs` the loss is announced once.
            const int64_t heard = std::max(transport->LastRecvMs(), _welcomeMs);
            if (now - heard >= SilenceRehelloMs) {
                if (now >= _nextHelloMs) SendHello(now, RehelloEveryMs);
                if (now - heard >= SilenceLostMs && !_lostNoticed) {
                    _lostNoticed = true;
                    Say(901042, "Voice chat: connection lost, reconnecting...");
                    SetState(Status::Connecting);
                    // Starting at the limit keeps the retries at the slow pace, and the next HELLO
                    // counts past it, so the "no answer" line is not logged as well. The session
                    // id is kept, so a WELCOME for the same session resumes it.
                    _helloTries = HelloFastTries;
                    Changed.Emit();
                }
            }
        } else if (State() == Status::Connecting && now >= _nextHelloMs) {
            SendHello(now, _helloTries < HelloFastTries ? HelloFastMs : HelloSlowMs);
        }
        _rel.Due(
            now, [&](ByteView bytes) { transport->Send(bytes); },
            [&](const VoiceReliable::Pending& given) {
                Write(Format("reliable type {0} msg {1}: no ACK after {2} sends", given.Type, given.Id,
                             VoiceReliable::MaxTries));
            });
    } else if (!_resolve && State() == Status::Rejected && _retryAtMs >= 0 && now >= _retryAtMs && _wanted &&
               HeldRecordUsable()) {
        Open();
    }
}

void VoiceClient::Handle(const VoiceProto::Message& message, int64_t now) {
    switch (message.Type) {
        case VoiceProto::TWelcome: return OnWelcome(message, now);
        case VoiceProto::TReject: return OnReject(message, now);
        case VoiceProto::TKeepAlive:
            ++KeepAliveEchoes;
            // The relay answered for another session than ours, so a HELLO is sent to agree on one
            // again.
            if (State() == Status::Connected && message.SessionId != _session) {
                Write(Format("KEEPALIVE echo for session {0} != {1}: HELLO", message.SessionId, _session.load()));
                SendHello(now, RehelloEveryMs);
            }
            return;
        case VoiceProto::TAck: _rel.Ack(message.MsgId); return;
        default: break;
    }
    if (!message.Reliable() || _session == 0) return;
    ++AcksSent;
    // The ACK goes out before the duplicate check: a repeat suggests the relay did not get the
    // first ACK, and it would go on resending if only new messages were answered. Without a
    // session there is nothing to acknowledge under, so the message was dropped above.
    Send(VoiceProto::WriteAck(_buf, _session, message.MsgId));
    if (!_dedupe.First(message.MsgId)) {
        ++Duplicates;
        return;
    }
    if (message.Type == VoiceProto::TRights) {
        OnRights(message, now);
    } else if (message.Type == VoiceProto::TCallIncoming) {
        OnIncoming(message, now);
    } else {
        OnCallState(message, now);
    }
    Changed.Emit();
}

void VoiceClient::OnWelcome(const VoiceProto::Message& message, int64_t now) {
    ++Welcomes;
    // Compared before `_session` is overwritten. Message ids seen in the old session must not make
    // messages of a new one look like duplicates, while in a resumed session they still have to be
    // recognised.
    if (message.SessionId != _session) _dedupe.Clear();
    const bool wasConnected = State() == Status::Connected;
    _session = message.SessionId;
    NearRadius = message.NearRadius;
    _speakMask = message.SpeakMask;
    _lastKeepMs = _welcomeMs = now;
    _lastReject.reset();
    SetState(Status::Connected);
    _mutedUntilMs = message.MutedSec == 0 ? 0 : now + 1000 * int64_t(message.MutedSec);
    _nextHelloMs = now + SilenceRehelloMs;
    _rel.Rebind(message.SessionId, now);
    Write(Format("WELCOME session {0} near {1} speak 0x{2:X2} muted {3} s", message.SessionId, message.NearRadius,
                 message.SpeakMask, message.MutedSec));
    // A WELCOME while connected just answers a HELLO sent during silence, so the player hears
    // nothing. Otherwise "connected" is said the first time and after an announced loss; a
    // reopening for a new record stays quiet, though a mute is announced.
    if (wasConnected) {
        _lostNoticed = false;
        _everConnected = true;
    } else {
        if (!_everConnected || _lostNoticed) Say(901036, "Voice chat connected.");
        _lostNoticed = false;
        _everConnected = true;
        if (message.MutedSec != 0)
            Say(901039, "You are muted in voice chat for %d min.", {MinutesUp(message.MutedSec)});
    }
    // Has to follow `SetState`, since `PushSettings` does nothing unless the status is Connected.
    // The settings are sent again after each WELCOME.
    PushSettings();
    Changed.Emit();
}

void VoiceClient::OnReject(const VoiceProto::Message& message, int64_t now) {
    ++Rejects;
    _lastReject = VoiceProto::RejectReason(message.Reason);
    Write(Format("REJECT {0} ({1})", message.Reason, RejectName(message.Reason)));
    switch (VoiceProto::RejectReason(message.Reason)) {
        // The one refusal that keeps the transport: the next HELLO is only put off by
        // `NotOnlineDelayMs`.
        case VoiceProto::RejectReason::NotOnline:
            _nextHelloMs = now + NotOnlineDelayMs;
            SetState(Status::Connecting);
            break;
        case VoiceProto::RejectReason::Disabled:
            Close(false);
            SetState(Status::Disabled);
            _retryAtMs = -1;
            Say(901038, "Voice chat is off on this server.");
            break;
        case VoiceProto::RejectReason::TooMany:
            Close(false);
            SetState(Status::Rejected);
            // Too many connections may pass, so this refusal is retried by `Update`. The default
            // case below sets -1 and waits for `OnInfo` or `SetWanted` to open again.
            _retryAtMs = now + RetryMs;
            Say(901037, "Voice chat: the server refused the connection (%d).", {"4"});
            break;
        default:
            Close(false);
            SetState(Status::Rejected);
            _retryAtMs = -1;
            Say(901037, "Voice chat: the server refused the connection (%d).", {Format("{0}", message.Reason)});
            break;
    }
    Changed.Emit();
}

void VoiceClient::OnRights(const VoiceProto::Message& message, int64_t now) {
    // Read before the new end time is stored, so that extending a running mute does not announce
    // it a second time.
    const bool wasMuted = Muted();
    _speakMask = message.SpeakMask;
    _mutedUntilMs = message.MutedSec == 0 ? 0 : now + 1000 * int64_t(message.MutedSec);
    Write(Format("RIGHTS speak 0x{0:X2} muted {1} s", message.SpeakMask, message.MutedSec));
    if (message.MutedSec != 0 && !wasMuted)
        Say(901039, "You are muted in voice chat for %d min.", {MinutesUp(message.MutedSec)});
}

void VoiceClient::PushSettings() {
    if (State() != Status::Connected || _session == 0 || !SettingsSource) return;
    const VoiceSettings* settings = SettingsSource();
    if (!settings) return;
    const std::vector<uint32_t> blocked = settings->BlockedSerials();
    ++SettingsSent;
    // The count logged is capped at `MaxBlocked`, so it can be lower than the player's own list.
    Write(Format("SETTINGS flags {0} recv 0x{1:X2} blocked {2}", settings->Flags(), settings->RecvMask(),
                 std::min<size_t>(settings->blocked.size(), VoiceProto::MaxBlocked)));
    const uint32_t id = _rel.NextId();
    Reliable(VoiceProto::WriteSettings(_buf, _session, id, settings->Flags(), settings->RecvMask(), blocked),
             VoiceProto::TSettings);
}

// Expects the complete packet in `_buf` and reads its message id back from offset 7, so the id
// queued for resending is the one the relay will acknowledge. It is queued before the first send.
void VoiceClient::Reliable(int length, uint8_t type) {
    const uint32_t id = VoiceProto::R32(ByteView(_buf.data(), size_t(length)), 7);
    _rel.Add(id, type, ByteView(_buf.data(), size_t(length)), NowMs());
    Send(length);
}

void VoiceClient::SendHangup(uint32_t callId) {
    Write(Format("CALL_HANGUP call {0}", callId));
    Reliable(VoiceProto::WriteCallHangup(_buf, _session, _rel.NextId(), callId), VoiceProto::TCallHangup);
}

// Prefers the name in the message, then the current call's, then the ringing one's. It must be
// called before those calls are reset, or only "?" is left.
std::string VoiceClient::NoticeName(const std::string& name) const {
    if (!name.empty()) return name;
    if (_call && !_call->Name.empty()) return _call->Name;
    if (_incoming && !_incoming->Name.empty()) return _incoming->Name;
    return "?";
}

bool VoiceClient::CallByName(std::string_view rawName) {
    const std::string name(Trim(rawName));
    if (name.empty()) {
        Say(901045, "Usage: @Call name");
        return false;
    }
    if (State() != Status::Connected) {
        Say(901053, "Voice chat is disabled. Turn it on in Options > Voice.");
        return false;
    }
    if (_call) {
        Say(901031, "%s is busy.", {_call->Name});
        return false;
    }
    // The call has no id until the relay's Ringing or Accepted message supplies one. Until then it
    // is recognised by being outgoing and unnamed.
    _call = VoiceCall{.Name = name, .State = VoiceCall::Phase::Requesting, .Outgoing = true, .SinceMs = NowMs()};
    _cancelRequested = false;
    Write("CALL_REQ " + name);
    Reliable(VoiceProto::WriteCallReq(_buf, _session, _rel.NextId(), name), VoiceProto::TCallReq);
    Say(901027, "Calling %s...", {name});
    Changed.Emit();
    return true;
}

void VoiceClient::OnIncoming(const VoiceProto::Message& message, int64_t now) {
    Write(Format("CALL_INCOMING call {0} from {1} ({2})", message.CallId, message.Name, message.Serial));
    const VoiceSettings* settings = SettingsSource ? SettingsSource() : nullptr;
    const bool allowed = !settings || (!settings->noCalls && !settings->IsBlocked(message.Serial));
    // One call can ring while another is only being requested or is ringing out, but not during an
    // active call or beside a second incoming one. Without settings, calls are allowed. Whatever
    // fails the test is declined at once, without a notice to the player.
    if (allowed && !_incoming && !(_call && _call->State == VoiceCall::Phase::Active)) {
        _incoming = VoiceCall{.CallId = message.CallId,
                              .Peer = message.Serial,
                              .Name = message.Name,
                              .State = VoiceCall::Phase::Ringing,
                              .Outgoing = false,
                              .SinceMs = now};
        return;
    }
    Reliable(VoiceProto::WriteCallAnswer(_buf, _session, _rel.NextId(), message.CallId, VoiceProto::AnswerDecline),
             VoiceProto::TCallAnswer);
}

void VoiceClient::Answer(uint8_t answer) {
    if (!_incoming) return;
    // Copied, because the reset on the next line destroys the original.
    const VoiceCall incoming = *_incoming;
    _incoming.reset();
    Write(Format("CALL_ANSWER call {0} answer {1}", incoming.CallId, answer));
    Reliable(VoiceProto::WriteCallAnswer(_buf, _session, _rel.NextId(), incoming.CallId, answer),
             VoiceProto::TCallAnswer);
    if (answer == VoiceProto::AnswerAccept) {
        // Accepting replaces the current call, so that one is hung up first if the relay has given
        // it an id. The new call stays in Answering until the relay's Accepted makes it Active.
        if (_call && _call->CallId != 0 && _call->CallId != incoming.CallId) SendHangup(_call->CallId);
        _call = VoiceCall{.CallId = incoming.CallId,
                          .Peer = incoming.Peer,
                          .Name = incoming.Name,
                          .State = VoiceCall::Phase::Answering,
                          .Outgoing = false,
                          .SinceMs = NowMs()};
    }
    Changed.Emit();
}

void VoiceClient::Hangup() {
    if (!_call) return;
    const VoiceCall call = *_call;
    _call.reset();
    if (call.CallId != 0) {
        _cancelRequested = false;
        if (_session != 0) SendHangup(call.CallId);
        Say(901034, "The call with %s has ended.", {call.Name});
    } else {
        // Without an id there is no call to name in a hangup. The wish is remembered, and
        // `OnCallState` hangs up when the relay's message brings the id.
        _cancelRequested = true;
    }
    Changed.Emit();
}

void VoiceClient::OnCallState(const VoiceProto::Message& message, int64_t now) {
    Write(Format("CALL_STATE call {0} peer {1} ({2}) {3}", message.CallId, message.Name, message.Serial,
                 CallStateName(message.State)));
    const auto state = VoiceProto::CallState(message.State);
    if (state == VoiceProto::CallState::Ringing) {
        if (!_call) {
            // A call hung up before the relay had named it ends now that it has a name.
            SendHangup(message.CallId);
            return;
        }
        // An id is taken on only by an outgoing call that has none yet; Ringing for another call
        // is ignored. The relay's spelling of the name replaces what the player typed.
        if (_call->Outgoing && (_call->CallId == 0 || _call->CallId == message.CallId)) {
            _call->CallId = message.CallId;
            _call->Peer = message.Serial;
            _call->Name = message.Name;
            _call->State = VoiceCall::Phase::Ringing;
            if (_cancelRequested) Hangup();
        }
        return;
    }
    if (state == VoiceProto::CallState::Accepted) {
        if (_incoming && _incoming->CallId == message.CallId) _incoming.reset();
        const bool cancelledUnnamed = _cancelRequested && (!_call || _call->CallId == 0);
        if (_cancelRequested && _call && _call->CallId == message.CallId) {
            Hangup();
            return;
        }
        if (cancelledUnnamed && !_call) {
            // The player hung up before the relay named the call, which clears it: the accepted call is that one.
            _cancelRequested = false;
            SendHangup(message.CallId);
            return;
        }
        // Read before `_call` is overwritten. An accepted call with no local entry counts as
        // incoming.
        const bool outgoing = _call ? _call->Outgoing : false;
        _call = VoiceCall{.CallId = message.CallId,
                          .Peer = message.Serial,
                          .Name = message.Name,
                          .State = VoiceCall::Phase::Active,
                          .Outgoing = outgoing,
                          .SinceMs = now};
        Say(901028, "Call with %s", {NoticeName(message.Name)});
        return;
    }
    // The states left here all end a call. An outgoing call without an id matches too, because a
    // request can fail, as with NotFound, before it ever rang.
    const bool callMatches = _call && (_call->CallId == message.CallId || (_call->CallId == 0 && _call->Outgoing));
    const bool incomingMatches = _incoming && _incoming->CallId == message.CallId;
    const std::string name = NoticeName(message.Name);
    if (callMatches) {
        _call.reset();
        if (incomingMatches) _incoming.reset();
    } else if (incomingMatches) {
        _incoming.reset();
    } else {
        // The end of a call no longer held here, such as one already hung up, gives no notice and
        // only clears the pending cancel.
        _cancelRequested = false;
        return;
    }
    _cancelRequested = false;
    switch (state) {
        case VoiceProto::CallState::Declined: Say(901030, "%s declined the call.", {name}); break;
        case VoiceProto::CallState::Busy: Say(901031, "%s is busy.", {name}); break;
        case VoiceProto::CallState::NotFound: Say(901032, "Player not found or offline."); break;
        case VoiceProto::CallState::Blocked: Say(901033, "%s does not accept calls.", {name}); break;
        case VoiceProto::CallState::Timeout: Say(901035, "%s did not answer.", {name}); break;
        // Covers Ended and any code without a case of its own.
        default: Say(901034, "The call with %s has ended.", {name}); break;
    }
}

// Repeats the tests of `CanSpeak` for each frame on the encoder thread, as rights or a mute can
// change between frames. Transport and session are loaded once, so the values tested are the ones
// used. The packet is built in the caller's `scratch`, because `_buf` belongs to the main thread.
// False means the frame was dropped; it is not queued.
bool VoiceClient::SendVoice(uint16_t seq, VoiceChannel channel, ByteView opus, std::span<uint8_t> scratch) {
    const auto transport = _t.load();
    const uint32_t session = _session.load();
    if (!transport || session == 0 || State() != Status::Connected) return false;
    if ((_speakMask.load() & VoiceProto::ChannelBit(channel)) == 0) return false;
    const int64_t until = _mutedUntilMs.load();
    if (until != 0 && NowMs() < until) return false;
    const int length = VoiceProto::WriteVoice(scratch, session, seq, channel, opus);
    if (length == 0 || !transport->Send(ByteView(scratch.data(), size_t(length)))) return false;
    ++VoiceSent;
    return true;
}

}  // namespace zq
