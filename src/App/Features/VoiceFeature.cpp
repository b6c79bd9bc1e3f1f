/*
 * Runs voice chat for one login, from the zone's announcement to the microphone, the speakers and
 * the screen. The announcement makes three objects that live and end together: a client for the
 * relay, a playback that receives its frames, and a capture that sends through it. Frame then
 * drives everything in a fixed order: session state, key binding, client, capture, playback,
 * listener and finally the interface. Settings are shared by the whole program; this class keeps
 * its own set of muted serials and a parsed key binding, both renewed when the settings report a
 * change. Leaving the world drops the three objects, while a map change keeps them.
 */
#include "App/Features/VoiceFeature.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "App/Core/LoginContext.h"
#include "App/Features/VoiceSelfTest.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/Microphone.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Relay/ZqRelay.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Device.h"
#include "Platform/Launch.h"
#include "Platform/Network/IpAddress.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Input/ZqInput.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "UI/Voice/ZqVoiceLook.h"
#include "UI/Voice/ZqVoicePage.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"
#include "Voice/Capture/VoiceCapture.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

// Height added to the avatar's position for the listener: an avatar at height 2 is heard from 3.5.
constexpr float ListenerRaise = 1.5f;
// Seconds in the world before the debug relay is used, which gives a real announcement from the
// zone time to arrive first.
constexpr double DebugRelayDelay = 2.0;
// Spacing of refusals under voice activation, where a loud room would otherwise repeat the message
// every frame.
constexpr double RefuseEverySeconds = 10.0;

/// The text after the option, unless there is none or it is the next option.
std::optional<std::string> ValueAfter(const std::vector<std::string>& arguments, size_t at) {
    // A value that begins with a dash counts as the next option, so "-zqVoiceTone -5" has no value
    // at all and falls to the default tone.
    if (at + 1 >= arguments.size() || arguments[at + 1].starts_with("-")) return std::nullopt;
    return arguments[at + 1];
}

// Rounds up, so that a remaining mute is never shown as 0 minutes: 1 second gives 60 / 60 = 1, 60
// seconds give 119 / 60 = 1, and 61 seconds give 120 / 60 = 2.
std::string MinutesUp(int seconds) {
    return Format("{0}", (seconds + 59) / 60);
}

}  // namespace

// Unknown arguments are passed over, and a later option overwrites an earlier one of the same
// name. The index is not moved past a value, which does no harm: a value never starts with a dash
// and so matches no option name.
VoiceRunOptions VoiceRunOptions::Parse(const std::vector<std::string>& arguments, std::string_view relayVariable) {
    VoiceRunOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        const std::optional<std::string> value = ValueAfter(arguments, i);
        if (name == "-zqVoiceRelay" && value) {
            options.DebugRelay = *value;
        } else if (name == "-zqVoiceTone") {
            const std::optional<int> hz = value ? ParseInt<int>(*value) : std::nullopt;
            // 0 leaves the microphone on; a negative frequency is no tone to play, so it gives the default.
            options.ToneHz = hz && *hz >= 0 ? *hz : VoiceCapture::DefaultToneHz;
        } else if (name == "-zqVoiceTest") {
            // The directory may be left out, and its being non-empty is what makes the constructor
            // start the self test. ConsentRun lets the run count as consented without an entry in
            // the settings.
            options.TestDir = value.value_or("Docs");
            options.ConsentRun = true;
        } else if (name == "-zqVoiceTestRole" && value) {
            options.TestRole = *value;
        } else if (name == "-zqVoiceTestPeer" && value) {
            options.TestPeer = *value;
        } else if (name == "-zqVoiceControl" && value) {
            const std::optional<int> port = ParseInt<int>(*value);
            // Anything outside 1 to 65535, or not a number, becomes 0: "70000" gives 0, "8000"
            // stays.
            options.ControlPort = port && *port > 0 && *port < 65536 ? *port : 0;
        } else if (name == "-zqVoiceOn") {
            options.VoiceOn = options.ConsentRun = true;
        }
    }
    // The command line wins; the environment variable only fills the gap.
    if (options.DebugRelay.empty()) options.DebugRelay = std::string(relayVariable);
    return options;
}

const VoiceRunOptions& VoiceRunOptions::Current() {
    // Read again only when the launch is another: the program has one, a test process one per test.
    // Asked many times a frame, so the launch is compared in place and copied only when it changed.
    static bool read = false;
    static std::vector<std::string> arguments;
    static std::string relay;
    static VoiceRunOptions options;
    // The returned reference is to the static options, so a caller that holds it sees the new
    // values after a changed launch.
    const Launch& launch = Launch::Current();
    std::string variable = launch.Variable("ZQ_VOICE_RELAY").value_or("");
    if (!read || arguments != launch.Arguments || relay != variable) {
        read = true;
        arguments = launch.Arguments;
        relay = std::move(variable);
        options = Parse(arguments, relay);
    }
    return options;
}

VoiceFeature::VoiceFeature(LoginContext& context, ZoneDispatch& zone)
    : _context(context), _debugRelay(VoiceRunOptions::Current().DebugRelay) {
    // Sets the switch in memory only; nothing is saved at this point.
    if (VoiceRunOptions::Current().VoiceOn) VoiceSettings::Current().enabled = true;
    context.Wiring += context.App.Router.Add(ZoneRank::Voice, this, &VoiceFeature::OnZonePacket);
    context.Wiring += zone.TakeLines([this](std::string_view line) { return ChatLine(line); });
    context.Wiring += context.App.Frame.Add(TickRank::Voice, "voice", [this] { Frame(); });
    // Stays true for the frame in which a rebind ended, so that the key just chosen, or the Escape
    // that cancelled, does not also act in the game.
    context.Wiring +=
        context.App.Queries.Add(Query::PushToTalkKeyCaptured, [this] { return Rebinding || _rebindEnded; });
    context.Wiring += context.App.Commands.Add(Command::OpenVoicePage, [this](int) {
        // The page may not have been made by a tick yet, so the command tries it first and reports
        // false if there is still none.
        EnsurePage();
        if (!_page) return false;
        _page->OpenVoicePage();
        return true;
    });
    context.Wiring += VoiceSettings::Changed.Connect([this] { OnSettingsChanged(); });
    // The signal tells of later changes only. This first call fills the muted set and asks for the
    // binding to be parsed.
    OnSettingsChanged();
    if (!VoiceRunOptions::Current().TestDir.empty()) _test = std::make_unique<VoiceSelfTest>(context, *this);
    // Hooks of the whole application can still reach a retired login, which must not add its
    // entries beside those of the next one.
    context.Wiring += context.App.CharMenuExtra.Connect([this](const WorldEntity& entity, MenuEntries& entries) {
        if (_context.Retired) return;
        for (auto& entry : CharMenuItems(entity))
            entries.push_back(std::move(entry));
    });
    context.Wiring += context.App.PartyMemberHook.Connect([this](ZqUiWindow& panel, uint32_t serial) {
        if (!_context.Retired) _ui->PartyMember(panel, serial);
    });
    // The interface asks through callbacks and holds no pointers, because the client, playback and
    // capture are replaced whenever a session is reset. Made last, it is still absent while the
    // constructor wires the rest.
    _ui =
        std::make_unique<ZqVoiceHud>(ZqVoiceHud::Source{
                                         .Client = [this] { return _client.get(); },
                                         .Playback = [this] { return _playback.get(); },
                                         .Capture = [this] { return _capture.get(); },
                                         .InWorld = [this] { return _inWorld; },
                                         .VoiceOn = [this] { return VoiceOn(); },
                                         .Consented = [this] { return Consented(); },
                                         .Account = [this] { return AccountSerial(); },
                                         .Muted = [this](uint32_t serial) { return _muted.contains(serial); },
                                     },
                                     ZqVoiceHud::Requests{
                                         .Answer = [this](uint8_t answer) { Answer(answer); },
                                         .Hangup =
                                             [this] {
                                                 if (_client) _client->Hangup();
                                             },
                                         .OpenVoicePage = [this] { _context.App.Commands.Run(Command::OpenVoicePage); },
                                         .AnswerConsent = [this](bool accept) { AnswerConsent(accept); },
                                         .PageDirty = [this] { UiDirty = true; },
                                         .Log = [this](const std::string& line) { Log(line); },
                                     });
}

VoiceFeature::~VoiceFeature() {
    ResetSession();
    // The flag is static and outlives the login; left set, it would keep the middle button from
    // the camera with no voice chat to use it.
    ThirdPersonCamera::MiddleTaken = false;
}

uint32_t VoiceFeature::AccountSerial() const {
    return _context.Session.AccountSerial;
}

void VoiceFeature::Log(const std::string& text) const {
    _context.App.Log.Info("voice", "{0}", text);
}

double VoiceFeature::RealNow() const {
    return double(_context.App.Clock.Real);
}

// Consent belongs to an account, not to the machine: another account on the same settings has to
// accept for itself.
bool VoiceFeature::Consented() const {
    return VoiceRunOptions::Current().ConsentRun || VoiceSettings::Current().HasConsent(AccountSerial());
}

// The switch alone is not enough. Both the client's wish to connect and the use of the microphone
// go through this test.
bool VoiceFeature::VoiceOn() const {
    return VoiceSettings::Current().enabled && Consented();
}

void VoiceFeature::Say(const VoiceNotice& notice) {
    std::vector<FormatArg> args(notice.Args.begin(), notice.Args.end());
    _context.Combat.Message(FillList(FillStyle::Full, ZqLang::T(notice.Id, notice.En), args));
    // With push-to-talk, this one notice is followed by a hint that names the key. The hint comes
    // back through this method under another id, so the recursion ends after one step.
    if (notice.Id == 901036 && VoiceSettings::Current().mode == 0)
        Say(901928, "To talk, hold: %s.", {ZqVoice::BindingName(VoiceSettings::Current().pttKey)});
}

void VoiceFeature::Say(int id, std::string_view english, const std::vector<std::string>& args) {
    Say(VoiceNotice{id, std::string(english), args});
}

// True means the packet is taken. Even a malformed announcement is taken, as OnInfoPacket only
// logs it.
bool VoiceFeature::OnZonePacket(ZqOp op, ByteView body) {
    // A retired login lives on for a moment beside the next one, whose announcement is not its own.
    if (op != Op::voice_info || _context.Retired) return false;
    OnInfoPacket(body);
    return true;
}

// Makes the client, playback and capture together, so the rest of the class may take all three as
// present once the client is. A repeated announcement finds them and keeps them.
void VoiceFeature::EnsureClient() {
    if (_client) return;
    _client = std::make_unique<VoiceClient>();
    _client->SettingsSource = [] { return &VoiceSettings::Current(); };
    _client->Log = [this](const std::string& line) { Log(line); };
    // The playback is built on the client's clock, so the client has to be made before it.
    _playback = std::make_unique<VoicePlayback>(Engine::Current().GetScene(), _client->Clock());
    _playback->IsMuted = [this](uint32_t serial) { return _muted.contains(serial); };
    VoicePlayback* playback = _playback.get();
    // Holds the bare playback pointer, which is why ResetSession takes this callback away before
    // it disposes of anything.
    _client->SetOnVoice([playback](uint32_t speaker, VoiceChannel channel, uint16_t seq, ByteView opus) {
        playback->OnVoice(speaker, channel, seq, opus);
    });
    // Kept apart from the login's own wiring, because a login can go through several clients and
    // each one's connections must end with it.
    _clientWiring += _client->Notice.Connect([this](const VoiceNotice& notice) { Say(notice); });
    _clientWiring += _client->Changed.Connect([this] { UiDirty = true; });
    _capture = std::make_unique<VoiceCapture>();
    _capture->ToneHz = VoiceRunOptions::Current().ToneHz;
    VoiceClient* client = _client.get();
    // The capture likewise holds a bare pointer to the client and has to be stopped before the
    // client goes.
    _capture->Send = [client](uint16_t seq, VoiceChannel channel, ByteView opus, std::span<uint8_t> scratch) {
        return client->SendVoice(seq, channel, opus, scratch);
    };
    _diag.NewSession();
}

// May be called with nothing made, as by the destructor of a login that never got an announcement.
// Afterwards the next announcement builds a fresh set.
void VoiceFeature::ResetSession() {
    // The capture sends through the client, and the client hands frames to the playback: stopped in that order.
    if (_capture) _capture->Stop();
    if (_client) {
        _client->SetOnVoice({});
        _client->Dispose();
    }
    if (_playback) _playback->Dispose();
    _clientWiring.Clear();
    _capture.reset();
    _client.reset();
    _playback.reset();
    _inWorld = false;
    // A new session may try the microphone again, even if it failed in the last one.
    _micFailed = false;
    if (_ui) _ui->UiReset();
}

// Both the zone's packet and the injected debug announcement come through here, so they are
// handled alike. A body that cannot be read leaves a running session as it was.
void VoiceFeature::OnInfoPacket(ByteView body) {
    ++InfosReceived;
    VoiceProto::Info info;
    if (!VoiceProto::TryReadInfo(body, info)) {
        Log(Format("{0} bad length {1}", Op::voice_info, body.size()));
        return;
    }
    EnsureClient();
    // The playback has to know which serial is the player's own; an announcement with serial 0
    // leaves it to the session's avatar.
    _playback->SelfSerial = info.Serial != 0 ? info.Serial : _context.Session.AvatarSerial;
    const std::string host = _context.Session.ZoneHost.empty() ? "127.0.0.1" : _context.Session.ZoneHost;
    _client->OnInfo(info, host);
    // Set at once, so that the client need not wait for the next frame to learn whether voice is
    // on.
    _client->SetWanted(VoiceOn());
}

// Stands in for the zone's announcement when a relay was given at launch and none has come.
void VoiceFeature::InjectDebugInfo() {
    // Emptied before any check, so there is one attempt per login, whether it is accepted, refused
    // or not needed.
    const std::string relay = std::exchange(_debugRelay, {});
    if (relay.empty() || (_client && _client->HaveInfo())) return;
    const size_t colon = relay.find(':');
    const auto address = IpAddress::Parse(relay.substr(0, colon));
    const std::optional<int> port =
        colon == std::string::npos ? std::nullopt : ParseInt<int>(std::string_view(relay).substr(colon + 1));
    // A second colon refuses the text, which also rules out IPv6 forms. The address is tested for
    // presence before it is used, and the port range makes the later cast to 16 bits lossless.
    if (!port || relay.find(':', colon + 1) != std::string::npos || !address || !address->IsLoopback() ||
        !address->IsV4() || *port < 1 || *port > 65535) {
        Log("-zqVoiceRelay " + relay + ": only a loopback address:port is accepted");
        return;
    }
    const uint32_t serial = _context.Session.AvatarSerial;
    Log(Format("debug relay {1}: no {0} from the zone, injecting one (serial {2})", Op::voice_info, relay, serial));
    const Bytes token(VoiceProto::TokenLen, 0);
    const uint32_t ip = uint32_t(address->Octets[0]) | uint32_t(address->Octets[1]) << 8 |
                        uint32_t(address->Octets[2]) << 16 | uint32_t(address->Octets[3]) << 24;
    OnInfoPacket(VoiceProto::BuildInfo(true, token, serial, ip, uint16_t(*port), 400, VoiceProto::Ver));
}

void VoiceFeature::OnSettingsChanged() {
    // Rebuilt as a whole, since the signal does not say what changed. The set makes the mute test
    // cheap for the playback and the interface.
    _muted.clear();
    for (const VoicePlayerRef& ref : VoiceSettings::Current().muted)
        _muted.insert(ref.serial);
    // Parsing is left to Frame, so several changes within one frame cost one parse.
    _bindDirty = true;
    if (_client) _client->PushSettings();
}

// Empty text means the middle button, the same default that the diagnosis prints. Text that fits
// no form, or a key name that is not known, leaves no binding, and push-to-talk then stays off.
void VoiceFeature::ParseBinding() {
    _bind = BindKind::None;
    const std::string& text = VoiceSettings::Current().pttKey;
    if (text == "mouse:middle" || text.empty()) {
        _bind = BindKind::MouseMiddle;
    } else if (text == "mouse:back") {
        _bind = BindKind::MouseBack;
    } else if (text == "mouse:forward") {
        _bind = BindKind::MouseForward;
    } else if (text.starts_with("kb:")) {
        if (const auto key = ParseKeyName(text.substr(3)); key && *key != Key{}) {
            _bind = BindKind::Key;
            _bindKey = *key;
        }
    }
}

// Only opens the wait; RebindStep takes the next press on a later step and ends it.
void VoiceFeature::BeginRebind() {
    Rebinding = UiDirty = true;
}

// Runs every frame, with or without a client, so that a key can be chosen before voice is
// connected.
void VoiceFeature::RebindStep() {
    // The key that ended a rebind was the game's to ignore in that frame only.
    _rebindEnded = false;
    const InputSystem* input = _context.App.Devices;
    if (!Rebinding || !input) return;
    std::string binding;
    const MouseState& mouse = input->Mouse();
    // Mouse buttons are looked at first, then cancelling, then the keys; with two presses in one
    // frame the earlier test wins.
    if (mouse.Present && mouse.Pressed[2]) {
        binding = "mouse:middle";
    } else if (mouse.Present && mouse.Pressed[3]) {
        binding = "mouse:back";
    } else if (mouse.Present && mouse.Pressed[4]) {
        binding = "mouse:forward";
    } else if (ZqMobileBack::Esc(input, Device::Current().IsPhone, RealNow())) {
        // Escape, or the phone's back key, cancels.
        Rebinding = false;
        _rebindEnded = UiDirty = true;
        return;
    } else {
        for (const Key key : input->PressedKeys()) {
            // These keys confirm or cancel elsewhere and cannot be bound. If nothing else was
            // pressed, the binding stays empty and the wait goes on.
            if (key == Key::Return || key == Key::Escape || key == Key::PadEnter || key == Key::Back) continue;
            // Written in the form that ParseBinding reads back: the prefix, then the key's name.
            binding = "kb:" + std::string(KeyName(key));
            break;
        }
    }
    if (binding.empty()) return;
    Rebinding = false;
    _rebindEnded = true;
    VoiceSettings::Current().pttKey = binding;
    VoiceSettings::Current().Save();
    Log("push-to-talk = " + binding);
    UiDirty = true;
}

bool VoiceFeature::PttHeld() const {
    const InputSystem* input = _context.App.Devices;
    // While a new key is being chosen, the old one must not open the microphone.
    if (Rebinding || !input) return false;
    const MouseState& mouse = input->Mouse();
    switch (_bind) {
        // A bound letter typed into a text field is text, not talk. The mouse buttons below have
        // no such conflict and work while typing.
        case BindKind::Key: return !input->TextInputOn() && input->IsHeld(_bindKey);
        case BindKind::MouseMiddle: return mouse.Held[2];
        case BindKind::MouseBack: return mouse.Held[3];
        case BindKind::MouseForward: return mouse.Held[4];
        case BindKind::None: return false;
    }
    return false;
}

bool VoiceFeature::WantMic() const {
    // Leaving the world, switching voice off or a server without voice each release the
    // microphone, even with the page open.
    if (!VoiceOn() || !_client || !_client->ServerEnabled() || !_inWorld) return false;
    // The open page keeps the microphone so that its meter moves, connected or not.
    if (_page && _page->PageVisible()) return true;
    const VoiceClient::Status state = _client->State();
    return state == VoiceClient::Status::Connecting || state == VoiceClient::Status::Connected;
}

// Gives the reason for the log. Connection and mute come before the channel, because either of
// them stops speech in every channel.
std::string VoiceFeature::NoRightWhy(VoiceChannel channel) const {
    if (!_client || _client->State() != VoiceClient::Status::Connected) return "not connected";
    if (_client->Muted()) return "GM mute";
    switch (channel) {
        case VoiceChannel::Party: return "not in a party";
        case VoiceChannel::Private: return "no call";
        case VoiceChannel::Guild: return "not in a guild";
        case VoiceChannel::Race: return "not a race leader in the HQ / mine";
        default: return "relay rights";
    }
}

// Needs a client, which TickCapture has. The player gets one message, chosen in the same order as
// the logged reason: connection, mute, then channel.
void VoiceFeature::RefuseTalk(VoiceChannel channel) {
    // Noted for refusals of both modes, so voice activation also keeps quiet for a while after a
    // refused key press.
    _lastRefuse = RealNow();
    Log(Format("push-to-talk refused: talk channel {0}, {1} (rights 0x{2:X2})", VoiceChannelKey(channel),
               NoRightWhy(channel), _client->SpeakMask()));
    if (_client->State() != VoiceClient::Status::Connected)
        return Say(901042, "Voice chat: connection lost, reconnecting...");
    if (_client->Muted())
        return Say(901039, "You are muted in voice chat for %d min.", {MinutesUp(_client->MutedSecondsLeft())});
    switch (channel) {
        case VoiceChannel::Party:
            return Say(901924, "You are not in a party. Choose the talk channel next to the chat line.");
        case VoiceChannel::Private: return Say(901926, "Private channel: call a player first (@Call name).");
        case VoiceChannel::Guild:
            return Say(901925, "You are not in a guild. Choose the talk channel next to the chat line.");
        case VoiceChannel::Race:
            return Say(901050, "Race channel: only the Archon and the commanders speak, in the HQ and the mine.");
        default: return Say(901040, "You cannot speak in this channel now.");
    }
}

// Starts or stops the microphone to match WantMic, then hands the capture the current settings.
// Called with client and capture present.
void VoiceFeature::TickCapture() {
    const VoiceSettings& settings = VoiceSettings::Current();
    const bool talk = (PttHeld() || ForceTalk) && VoiceOn();
    VoiceCapture& capture = *_capture;
    const bool tone = VoiceRunOptions::Current().ToneHz != 0;
    // A failed start is remembered; otherwise the device would be tried and the message repeated
    // every frame. The page's retry, a new device choice, an answer to the terms or a session
    // reset clears it.
    if (WantMic() && !capture.Running() && !_micFailed) {
        capture.ToneHz = VoiceRunOptions::Current().ToneHz;
        if (capture.Start(settings.device, tone)) {
            Log(Format("microphone on: {0} at {1} Hz ({2} devices)",
                       tone ? Format("test tone {0} Hz", capture.ToneHz.load())
                            : (capture.Device.empty() ? "default" : capture.Device),
                       capture.Rate, Microphone::Devices().size()));
        } else {
            _micFailed = true;
            Log("microphone: " + capture.Error);
            Say(901041, "Microphone not found.");
        }
    } else if (!WantMic() && capture.Running()) {
        capture.Stop();
        Log("microphone off");
    }
    // A stopped microphone is reported at -100 dB along with its running state, so the last
    // measured level is not taken for a current one.
    _diag.Sample(_client->NowMs(), capture.Running(), capture.Running() ? capture.LevelDb.load() : -100.0f, talk);
    if (_diag.TakeSilenceAlarm()) {
        Log(
            Format("microphone: push-to-talk held but {0} gives only silence (level {1:0} dB): muted, blocked by the "
                   "Windows microphone privacy setting or the wrong device",
                   capture.Device.empty() ? "the default device" : capture.Device, capture.LevelDb.load()));
        Say(901927,
            "The microphone sends only silence. Check the microphone in Options > Voice and in the Windows "
            "sound and privacy settings.");
    }
    if (capture.Running()) {
        capture.Pump();
        const auto channel = VoiceChannel(settings.talk);
        // Channel, mode, threshold and gain are copied every frame, so a change on the page works
        // without a restart of the capture.
        capture.Channel = settings.talk;
        capture.VoiceActivation = settings.mode == 1;
        capture.ThresholdDb = settings.thresholdDb;
        capture.Agc = settings.agc;
        capture.MicGain = settings.MicGain();
        const bool canSpeak = _client->CanSpeak(channel);
        // Under voice activation the gate stands open whenever the channel may be used, and the
        // threshold decides in the capture. With push-to-talk it is open only while the key is
        // held.
        capture.Transmit = (talk || settings.mode == 1) && canSpeak;
        // The key must have gone down since the last frame, so holding it for five seconds gives
        // one refusal, not hundreds.
        if (settings.mode == 0 && talk && !_pttWas && !canSpeak) {
            RefuseTalk(channel);
        } else if (settings.mode == 1 && capture.LevelDb >= float(settings.thresholdDb) && !canSpeak &&
                   RealNow() - _lastRefuse > RefuseEverySeconds) {
            RefuseTalk(channel);
        }
    }
    // Updated even while the microphone is off: a key held since before it came on does not count
    // as a new press.
    _pttWas = talk;
}

// Gathers connection, channel and counters into a status. The diagnosis decides when a line is
// due, and in other frames nothing is logged.
void VoiceFeature::DiagTick() {
    if (!VoiceOn()) return;
    const VoiceSettings& settings = VoiceSettings::Current();
    const auto transport = _client->Transport();
    std::string state(StatusName(_client->State()));
    if (transport)
        state +=
            transport->ViaWeb() ? (transport->StreamOpen() ? " via web" : " via web (stream not open)") : " via UDP";
    state += Format(", rights 0x{0:X2}", _client->SpeakMask());
    if (_client->Muted()) state += Format(", GM-muted {0} s", _client->MutedSecondsLeft());
    const auto channel = VoiceChannel(settings.talk);
    std::string talk(VoiceChannelKey(channel));
    talk += _client->CanSpeak(channel) ? " (may speak)" : " (NO right: " + NoRightWhy(channel) + ")";
    talk += settings.mode == 1 ? Format(", voice activation {0} dB", settings.thresholdDb)
                               : ", push-to-talk " + (settings.pttKey.empty() ? "mouse:middle" : settings.pttKey);
    VoiceDiag::Totals totals{.Hellos = _client->Hellos, .KeepAlives = _client->KeepAlivesSent};
    // Counters with no source keep their defaults, as the transport may be missing while the
    // client exists.
    if (_capture) {
        totals.FramesIn = _capture->FramesIn;
        totals.FramesEncoded = _capture->FramesEncoded;
        totals.FramesSent = _capture->FramesSent;
        totals.FramesRefused = _capture->FramesRefused;
    }
    if (transport) {
        totals.PacketsOut = transport->PacketsOut;
        totals.PacketsIn = transport->PacketsIn;
        totals.VoiceIn = transport->VoiceIn;
        totals.SendErrors = transport->SendErrors;
    }
    if (const auto line = _diag.Tick(_client->NowMs(), state, talk, totals)) Log(*line);
}

// Where a speaker stands, for the playback. Empty for a player who is unknown, dead or without a
// view in the world.
std::optional<Vec3> VoiceFeature::ViewOf(uint32_t serial) const {
    const ZqWorldView* world = _context.World();
    const EntityRef entity = _context.Model.TryGet(ObjKind::Player, serial);
    if (!world || !entity || entity->Dead) return std::nullopt;
    const CharacterView* view = world->ViewOf(entity.get());
    if (!view) return std::nullopt;
    return view->GetNode().Position();
}

// Puts the ears at the avatar but turns them with the camera: distance is measured from the
// character, while left and right match the screen.
void VoiceFeature::FollowListener() {
    if (!_inWorld) return;
    const ZqWorldView* world = _context.World();
    if (!world) return;
    Scene& scene = Engine::Current().GetScene();
    if (!_listener) {
        // Without ears of its own the scene would play every voice flat, so the host gives it some.
        const Handle<AudioListener> existing = AudioListener::Main(scene);
        // A listener on a camera's node is left alone, since moving that node would move the
        // camera. Nothing is stored then, so the check is repeated in the next frame.
        if (existing && existing->GetNode().Get<Camera>()) return;
        // An existing listener elsewhere is adopted rather than joined by a second one.
        _listener = existing ? NodeHandle(&existing->GetNode()) : scene.Create("ZQ Voice Listener");
        if (!existing) _listener->Add<AudioListener>();
    }
    const Handle<Camera> camera = world->MainCamera();
    const Handle<CharacterView> avatar = world->Avatar();
    if (!camera || !avatar) return;
    _listener->SetPosition(avatar->GetNode().Position() + Vec3(0, ListenerRaise, 0));
    _listener->SetRotation(camera->GetNode().Rotation());
}

void VoiceFeature::EnsurePage() {
    if (_page || !_context.App.OptionWindow) return;
    ZqVoicePage::Requests requests;
    // Looked up at each call, because a session reset replaces the client while the page stays.
    requests.Client = [this]() -> const VoiceClient* { return _client.get(); };
    requests.Level = [this]() -> std::optional<float> {
        if (!_capture || !_capture->Running()) return std::nullopt;
        return _capture->LevelDb.load();
    };
    requests.Rebinding = [this] { return Rebinding; };
    requests.BeginRebind = [this] { BeginRebind(); };
    // Clearing the mark is enough: the next TickCapture starts the microphone if it is wanted.
    requests.MicRetry = [this] { _micFailed = false; };
    requests.MicChanged = [this] {
        _micFailed = false;
        // The host opens it again, with the new choice, when it next wants the microphone.
        if (_capture && _capture->Running()) _capture->Stop();
    };
    requests.Devices = [] { return Microphone::Devices(); };
    requests.Now = [this] { return RealNow(); };
    try {
        _page = std::make_unique<ZqVoicePage>(*_context.App.OptionWindow, std::move(requests), UiDirty);
    } catch (const std::exception& error) {
        // A page that cannot be built is not tried again for this login.
        Log(Format("voice page: {0}", error.what()));
    }
}

void VoiceFeature::Frame() {
    if (_context.Retired) return;
    const bool available = _client && _client->ServerEnabled();
    // The camera gives up the middle button only while it is the talk key and voice can really be
    // used. The binding read here is the one parsed by the last frame, so a change reaches the
    // camera one frame later.
    ThirdPersonCamera::MiddleTaken = _bind == BindKind::MouseMiddle && available && VoiceOn();
    const SessionState state = _context.Session.State;
    if (state == SessionState::InWorld && _context.MapReady()) {
        // Noted on entry only, as the delay of the debug relay counts from here. Each map change
        // starts it anew.
        if (!_inWorld) _inWorldAt = RealNow();
        _inWorld = true;
        if (!_debugRelay.empty() && RealNow() - _inWorldAt > DebugRelayDelay) InjectDebugInfo();
    } else if (state == SessionState::InWorld) {
        // In the world but with the map not ready, the client stays while the microphone is
        // released.
        _inWorld = false;
    } else {
        // A map change keeps the voice session and its call; leaving the world ends them.
        if (_client && state != SessionState::Downloading && state != SessionState::MapLoading) ResetSession();
        _inWorld = false;
    }
    if (_bindDirty) {
        _bindDirty = false;
        ParseBinding();
    }
    RebindStep();
    // The client updates first, so that the capture and the diagnosis work with this frame's
    // connection state and rights.
    if (_client) {
        _client->SetWanted(VoiceOn());
        _client->Update();
        TickCapture();
        DiagTick();
        // The announced radius is in tenths: 250 gives 25 world units. Zero means that none was
        // given, and 40 is used.
        const float near = _client->NearRadius == 0 ? 40.0f : float(_client->NearRadius) * 0.1f;
        _playback->Update(VoiceSettings::Current(), [this](uint32_t serial) { return ViewOf(serial); }, near);
        FollowListener();
    }
    // The rest also runs without a client, so the page and the terms can be used before any
    // announcement.
    if (_test) _test->Tick();
    EnsurePage();
    if (_page) _page->PageTick();
    _ui->UiTick(_context.Hud(), _context.App.FrameSeconds);
}

void VoiceFeature::AnswerConsent(bool accept) {
    VoiceSettings& settings = VoiceSettings::Current();
    const uint32_t account = AccountSerial();
    // Consent needs an account to be stored under; with serial 0 even an acceptance takes the
    // other branch and voice stays off.
    if (accept && account != 0) {
        settings.AddConsent(account);
        settings.enabled = true;
        Log("voice terms accepted for this account: voice on");
    } else {
        settings.enabled = false;
        Log("voice terms not accepted (\"Not now\"): voice stays off");
    }
    _micFailed = false;
    settings.Save();
    UiDirty = true;
}

// True means that the line was a voice command and is taken from the chat. Other lines that begin
// with @ are passed on.
bool VoiceFeature::ChatLine(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (_context.Retired || line.size() < 2 || line[0] != '@') return false;
    const std::string_view rest = line.substr(1);
    // For "@Call Some Name" the command is "Call" and the argument "Some Name": the split is at
    // the first space only, so a name may contain spaces.
    const size_t space = rest.find(' ');
    const std::string_view command = rest.substr(0, space);
    const std::string argument(space == std::string_view::npos ? std::string_view() : Trim(rest.substr(space)));
    if (command == "Call" || command == "call") {
        if (argument.empty()) {
            Say(901045, "Usage: @Call name");
        } else {
            CallPlayer(argument);
        }
        return true;
    }
    if (command == "Hangup" || command == "hangup") {
        // Taken as a command even with no client, so that it does not end up in the chat.
        if (_client) _client->Hangup();
        return true;
    }
    return false;
}

void VoiceFeature::CallPlayer(const std::string& name) {
    if (VoiceOn() && _client && _client->ServerEnabled()) {
        _client->CallByName(name);
    } else {
        Say(901053, "Voice chat is disabled. Turn it on in Options > Voice.");
    }
}

void VoiceFeature::Answer(uint8_t answer) {
    if (!_client || !_client->Incoming()) return;
    // Copied before the answer is sent, since the call may no longer be there afterwards and
    // blocking still needs its serial and name.
    const VoiceCall caller = *_client->Incoming();
    _client->Answer(answer);
    // Blocking goes further than refusing this call: it is stored in the settings, so it lasts
    // beyond the session.
    if (answer != VoiceProto::AnswerBlock) return;
    VoiceSettings& settings = VoiceSettings::Current();
    settings.Block(caller.Peer, caller.Name);
    settings.Save();
    Say(901048, "%s was blocked: no more calls from this player.", {caller.Name});
}

// Writes to the settings only. The set used by the playback is rebuilt from them in
// OnSettingsChanged.
void VoiceFeature::SetMuted(uint32_t serial, const std::string& name, bool on) {
    VoiceSettings& settings = VoiceSettings::Current();
    settings.SetMuted(serial, name, on);
    settings.Save();
    if (on) {
        Say(901046, "%s is now muted in voice chat.", {name});
    } else {
        Say(901047, "%s is no longer muted in voice chat.", {name});
    }
}

std::vector<std::pair<std::string, std::function<void()>>> VoiceFeature::CharMenuItems(const WorldEntity& entity) {
    std::vector<std::pair<std::string, std::function<void()>>> items;
    // Other kinds of object, or a server without voice, get no entries, and the menu looks as it
    // would without this feature.
    if (entity.Kind != ObjKind::Player || !_client || !_client->ServerEnabled()) return items;
    // Serial and name are copied into the actions, as the entity may have left by the time an
    // entry is clicked.
    const uint32_t serial = entity.Serial;
    const std::string name = entity.Name;
    // Read once for both the label and the action, so a click does what the entry said even if the
    // mute changed while the menu was open.
    const bool muted = _muted.contains(serial);
    items.emplace_back(ZqLang::T(901020, "Call"), [this, name] { CallPlayer(name); });
    items.emplace_back(muted ? ZqLang::T(901022, "Unmute voice") : ZqLang::T(901021, "Mute voice"),
                       [this, serial, name, muted] { SetMuted(serial, name, !muted); });
    return items;
}

}  // namespace zq
