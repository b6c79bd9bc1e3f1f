/*
 * Runs voice chat through its paces inside a live login and logs every check as ok or FAIL. Tick
 * starts one coroutine per process: Pair when a role and a peer are given, Solo otherwise. Both
 * take the settings as text first, pass through Prepare, then drive the feature's client, capture,
 * playback and screen across many frames. A wait ends silently at its deadline, so the Check after
 * it reads the state again. Finish puts the settings back and logs the totals, on the early exits
 * too.
 */
#include "App/Features/VoiceSelfTest.h"

#include <cstdio>

#include "App/Core/LoginContext.h"
#include "App/Features/VoiceFeature.h"
#include "App/Registry/Names.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Audio/AudioSource.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Files.h"
#include "Platform/Network/Socket.h"
#include "Platform/ServerSecret.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "UI/Voice/ZqVoicePage.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"
#include "Voice/Capture/VoiceCapture.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

// Returned by reference so that Tick reads and sets the same flag. It cannot be a member: the test
// belongs to a login's voice feature, and the next login would start the run again.
bool& RunStarted() {
    static bool started = false;  // one run a process, whatever the sessions
    return started;
}

// Two upper-case hex digits at least, so a mask of 5 reads 0x05 and one of 62 reads 0x3E. The
// control commands carry the same masks in decimal.
std::string Hex2(uint8_t value) {
    return Format("0x{0:X2}", value);
}

}  // namespace

VoiceSelfTest::VoiceSelfTest(LoginContext& context, VoiceFeature& voice) : _context(context), _voice(voice) {}

double VoiceSelfTest::RealNow() const {
    return double(_context.App.Clock.Real);
}

void VoiceSelfTest::T(const std::string& text) {
    _context.App.Log.Info("voice", "test {0}", text);
}

// A failed check does not stop the run; its text is kept for the last line of the log. That text
// is built before the call whatever the outcome, so callers must guard pointers in the text as
// well as in the condition.
void VoiceSelfTest::Check(bool ok, const std::string& what) {
    ++Checks;
    if (ok) {
        ++Passed;
        T("ok   " + what);
    } else {
        Failed.push_back(what);
        T("FAIL " + what);
    }
}

// The deadline is fixed here, at the call, and the result does not tell whether the condition or
// the deadline ended the wait. The condition is asked before the clock, so one that also stores
// what it finds does so on the last test as well. Whatever it captures by reference must live
// until the wait is over.
FrameWait VoiceSelfTest::WaitFor(std::function<bool()> condition, double seconds) {
    const double until = RealNow() + seconds;
    return WaitUntil([this, condition = std::move(condition), until] { return condition() || RealNow() >= until; });
}

FrameWait VoiceSelfTest::Wait(double seconds) {
    const double until = RealNow() + seconds;
    return WaitUntil([this, until] { return RealNow() >= until; });
}

// A running total of the capture, not the count of one talk: callers take it before and after and
// compare the difference. Without a capture it is 0, so such a difference stays 0 and the check
// fails instead of crashing.
int64_t VoiceSelfTest::FramesSent() const {
    const VoiceCapture* capture = _voice.Capture();
    return capture ? int64_t(capture->FramesSent) : 0;
}

// Holds the talk key by flag for the given time. If the capture never starts to transmit, the talk
// goes on after one second anyway, so Talk(2.5) lasts about 3.5 s at worst, and the caller's frame
// count shows the failure.
Task<> VoiceSelfTest::Talk(double seconds) {
    _voice.ForceTalk = true;
    // The voice feature hands the held key to the capture in its next frame, which on a slow machine may come long
    // after this one: the talk is timed from when the capture sends.
    co_await WaitFor(
        [this] {
            // Asked for again on each test, because the capture may not exist yet when the talk
            // begins.
            const VoiceCapture* capture = _voice.Capture();
            return capture && capture->Transmit;
        },
        1);
    co_await Wait(seconds);
    _voice.ForceTalk = false;
}

// The name is taken by value, so the coroutine owns it across its suspensions. The two frames
// before let a change made just now reach the screen; the two after keep the next step from
// changing the picture too soon.
Task<> VoiceSelfTest::Shot(std::string name) {
    co_await NextFrame();
    co_await NextFrame();
    const std::string dir = VoiceRunOptions::Current().TestDir;
    const Path folder = std::filesystem::absolute(Path(dir));
    std::error_code ignored;
    // With an error code the call does not throw, and a folder that exists already is no error. A
    // relative test folder has been resolved against the working directory just above.
    std::filesystem::create_directories(folder, ignored);
    const Path file = folder / (name + ".png");
    if (_context.App.Screenshot) {
        _context.App.Screenshot(file);
        T("screenshot " + file.string());
    } else {
        T("screenshot " + file.string() + ": no screen in this run");
    }
    co_await NextFrame();
    co_await NextFrame();
}

// Sends one datagram to the mock relay and reads no reply, so a caller has to watch the client or
// the playback for the effect. When there is nowhere to send, it logs that and returns, and the
// run goes on.
void VoiceSelfTest::Control(const std::string& command) {
    const VoiceClient* client = _voice.Client();
    // The port is derived from the relay's: a relay on port 5000 is controlled on 5001. Port 0
    // stands for "none" and covers a missing transport, a relay port not yet known and a web relay
    // without a port on the command line.
    const auto transport = client ? client->Transport() : nullptr;
    // Through the web relay the relay's own port is unknown here: only a control port given on the command line.
    const int port = !transport                 ? 0
                     : transport->ViaWeb()      ? VoiceRunOptions::Current().ControlPort
                     : transport->RelayPort > 0 ? transport->RelayPort + 1
                                                : 0;
    // The address must be loopback as well, which keeps test commands on this machine when the
    // client is connected to a real relay.
    if (!transport || !transport->RelayAddress.IsLoopback() || port == 0) {
        T("control: no loopback relay");
        return;
    }
    // A socket error is logged here and goes no further; thrown on, it would end the calling test
    // coroutine before Finish could restore the settings.
    try {
        UdpSocket socket(transport->RelayAddress, port, Interrupter());
        // The mock's control takes only what begins with the secret of its server.
        const std::string datagram = ServerSecret() + " " + command;
        socket.Send(ByteView(reinterpret_cast<const uint8_t*>(datagram.data()), datagram.size()));
        T("mock <- " + command);
    } catch (const std::exception& error) {
        T(std::string("control: ") + error.what());
    }
}

// Null until a living player of exactly that name also has a view in the world, so it is meant to
// be polled. Being in the model is not enough, as the later steps measure distances to the visible
// character.
EntityRef VoiceSelfTest::PeerInView() const {
    const ZqWorldView* world = _context.World();
    const std::string& peer = VoiceRunOptions::Current().TestPeer;
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (entity->Kind == ObjKind::Player && entity->Name == peer && !entity->Dead && world &&
            world->ViewOf(entity.get()))
            return entity;
    }
    return nullptr;
}

// As PeerInView, but takes the first living player in view who is not the own avatar, told apart
// by serial.
EntityRef VoiceSelfTest::AnyOtherPlayer() const {
    const ZqWorldView* world = _context.World();
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (entity->Kind == ObjKind::Player && entity->Serial != _context.Session.AvatarSerial && !entity->Dead &&
            world && world->ViewOf(entity.get()))
            return entity;
    }
    return nullptr;
}

// Takes the settings text from before Prepare. The steps saved their changes as they went, so it
// is not enough to set the old values: they must be made current first and then saved, or the
// test's values would be stored once more.
void VoiceSelfTest::Finish(const std::string& savedSettings) {
    _voice.ForceTalk = false;
    VoiceSettings::SetCurrent(VoiceSettings::FromText(savedSettings));
    VoiceSettings::Current().Save();
    if (Failed.empty()) {
        T(Format("PASSED {0}/{1}", Passed, Checks));
    } else {
        T(Format("FAILED {0}/{1}: {2}", Passed, Checks, Join(Failed, "; ")));
    }
}

void VoiceSelfTest::Tick() {
    const VoiceRunOptions& options = VoiceRunOptions::Current();
    // Without a test folder there is no self-test at all; Shot relies on the folder's name being
    // there.
    if (options.TestDir.empty() || RunStarted()) return;
    if (_context.Session.State != SessionState::InWorld || !_context.MapReady()) return;
    // Set before the spawn, so that the next Tick cannot start a second run beside this one.
    RunStarted() = true;
    // Both are needed for a pair; with just one of them the solo run starts instead.
    if (!options.TestRole.empty() && !options.TestPeer.empty()) {
        _context.Tasks.Spawn(Pair());
    } else {
        _context.Tasks.Spawn(Solo());
    }
}

// Waits up to 60 s for the avatar, then up to infoSeconds for the zone's announcement, so
// Prepare(15) can take 75 s. Neither timeout is reported: the caller must test the client for null
// and for its info.
Task<> VoiceSelfTest::Prepare(double infoSeconds) {
    co_await WaitFor([this] { return _context.World() && _context.World()->Avatar(); }, 60);
    VoiceSettings& settings = VoiceSettings::Current();
    settings.enabled = true;
    settings.talk = int(VoiceChannel::Nearby);
    settings.mode = 0;
    settings.Save();
    co_await WaitFor([this] { return _voice.Client() && _voice.Client()->HaveInfo(); }, infoSeconds);
}

// One client against a mock relay that takes commands: connection, microphone, echo, a second
// speaker, rights, a call and a mute, in that order. Losing the client or the connection ends the
// run early, as the later steps build on both; other failures are counted and passed over.
Task<> VoiceSelfTest::Solo() {
    const std::string saved = VoiceSettings::Current().ToText();
    T("start");
    co_await Prepare(15);
    // Fetched after Prepare, since the client is made by the zone's announcement and may not exist
    // earlier.
    VoiceClient* client = _voice.Client();
    const auto infoText = [&] {
        if (!client)
            return Format("voice info received ({0} packets {1}, serial , relay :)", Op::voice_info,
                          _voice.InfosReceived);
        return Format("voice info received ({0} packets {1}, serial {2}, relay {3}:{4})", Op::voice_info,
                      _voice.InfosReceived, client->Info().Serial, client->Info().RelayHost(_context.Session.ZoneHost),
                      client->Info().RelayPort);
    };
    Check(client && client->HaveInfo(), infoText());
    if (!client) co_return Finish(saved);
    co_await WaitFor([&] { return client->State() == VoiceClient::Status::Connected; }, 20);
    Check(client->State() == VoiceClient::Status::Connected,
          Format("HELLO -> WELCOME (session {0}, speak {1}, near {2}, hellos {3})", client->Session(),
                 Hex2(client->SpeakMask()), client->NearRadius, client->Hellos));
    if (client->State() != VoiceClient::Status::Connected) co_return Finish(saved);
    co_await WaitFor([this] { return _voice.Capture() && _voice.Capture()->Running(); }, 5);
    VoiceCapture* capture = _voice.Capture();
    const bool tone = capture && capture->ToneHz != 0;
    Check(capture && capture->Running(),
          "microphone open (" +
              (tone ? Format("tone {0} Hz", capture->ToneHz.load())
                    : (capture && !capture->Device.empty() ? capture->Device : std::string("default"))) +
              ")");
    int64_t before = FramesSent();
    co_await Talk(2.5);
    const auto transport = client->Transport();
    // At least 100 frames in 2.5 s, or 40 a second. It is a floor and not the exact rate, which
    // leaves room for a slow start.
    Check(FramesSent() - before > 99,
          Format("PTT sends frames ({0} in 2.5 s, encoder max {1:0.00} ms, relay out {2})", FramesSent() - before,
                 capture ? capture->EncodeMsMax.load() : 0.0, transport ? int64_t(transport->PacketsOut) : 0));
    VoicePlayback* playback = _voice.Playback();
    // Waits until the echo has 80 decoded frames and has also fallen silent, so that the counters
    // in the report no longer move. Asking for 80 where 100 had to be sent allows for some loss.
    const auto echoDone = [&] {
        const auto echo = playback->Speaker(EchoSerial);
        return echo && echo->FramesDecoded > 79 && !echo->Talking(client->NowMs());
    };
    co_await WaitFor(echoDone, 5);
    const auto echo = playback->Speaker(EchoSerial);
    // The energy sum is tested too, because frames of pure silence would also be decoded and
    // counted.
    Check(echo && echo->FramesDecoded > 79 && echo->EnergySum > 1.0,
          echo ? Format("loopback audio plays (decoded {0}, concealed {1}, late {2}, blocks {3}, energy {4:0.0}, "
                        "jitter {5:0.0} ms)",
                        echo->FramesDecoded.load(), echo->FramesConcealed.load(), echo->Jitter.Late(),
                        echo->Blocks.load(), echo->EnergySum.load(), echo->Jitter.JitterMs())
               : std::string("loopback audio plays (no echo speaker)"));
    EntityRef peer;
    // The condition keeps the entity it finds, so after the wait peer is either the player just
    // seen or null.
    co_await WaitFor([&] { return (peer = AnyOtherPlayer()) != nullptr; }, 30);
    if (!peer) {
        Check(false, "second speaker: no other player in view (start the peer bot)");
    } else {
        Control(Format("speaker {0} 1 4", peer->Serial));
        co_await WaitFor(
            [&] {
                const auto sp = playback->Speaker(peer->Serial);
                return sp && sp->FramesDecoded > 39;
            },
            6);
        const auto sp = playback->Speaker(peer->Serial);
        const Handle<AudioSource> source = playback->SourceOf(peer->Serial);
        const std::optional<Vec3> view = _voice.ViewOf(peer->Serial);
        const ZqWorldView* world = _context.World();
        // Compares the source with a point 1.5 above the character's position, so a source exactly
        // there gives 0.00 and one 0.6 off fails the 0.5 limit. With no source or view the
        // distance is -1, which the check rejects through d1 >= 0. The second distance, to the
        // avatar, is just reported.
        const double d1 = source && view ? glm::distance(source->GetNode().Position(), *view + Vec3(0, 1.5f, 0)) : -1;
        const double d2 =
            view && world && world->Avatar() ? glm::distance(*view, world->Avatar()->GetNode().Position()) : -1;
        Check(sp && sp->FramesDecoded > 39 && source && source->SpatialBlend > 0.99f && d1 >= 0 && d1 < 0.5,
              Format("second speaker {0} ({1}) in 3D: decoded {2}, spatialBlend {3}, source at his model ({4:0.00} m), "
                     "{5:0.0} m from the avatar, max distance {6:0} m",
                     peer->Name, peer->Serial, sp ? int64_t(sp->FramesDecoded) : 0,
                     source ? source->SpatialBlend : 0.0f, d1, d2, source ? source->MaxDistance : 0.0f));
        co_await Shot("voice_3d");
        co_await WaitFor(
            [&] {
                // Lets the voice end before the rights are changed; a speaker no longer known
                // counts as silent.
                const auto now = playback->Speaker(peer->Serial);
                return !now || !now->Talking(client->NowMs());
            },
            6);
    }
    const uint8_t mask = VoiceProto::ChannelBit(VoiceChannel::Nearby) | VoiceProto::ChannelBit(VoiceChannel::Guild);
    Control(Format("rights {0} 0", mask));
    co_await WaitFor([&] { return client->SpeakMask() == mask; }, 5);
    Check(client->SpeakMask() == mask && client->CanSpeak(VoiceChannel::Nearby) &&
              !client->CanSpeak(VoiceChannel::Party) && !client->CanSpeak(VoiceChannel::Race),
          Format("RIGHTS speak {0}: Nearby / Guild allowed, Party / Private / Race not", Hex2(mask)));
    ZqVoiceHud& ui = _voice.Ui();
    // The call toggles, so the state is asked first, here and when closing; otherwise a popup
    // already open would be shut just before its picture.
    if (!ui.PopupOpen()) ui.TogglePopup();
    co_await Wait(0.3);
    co_await Shot("voice_channels");
    if (ui.PopupOpen()) ui.TogglePopup();
    _context.App.Commands.Run(Command::OpenVoicePage);
    co_await Wait(0.8);
    Check(_voice.Page() && _voice.Page()->PageVisible(), "Options > Voice page open");
    co_await Shot("voice_options");
    if (_voice.Page()) _voice.Page()->ShowPage(false);
    if (_context.App.OptionWindow) _context.App.OptionWindow->Show(false);
    Control("call 3735928559 MockCaller");
    // Needs both the client's call and the box on screen, so a call that arrives but is not shown
    // fails as well.
    const auto ringing = [&] { return client->Incoming().has_value() && ui.CallBoxOpen(); };
    co_await WaitFor(ringing, 5);
    Check(ringing(), client->Incoming() ? Format("incoming call box ({0}, call {1})", client->Incoming()->Name,
                                                 client->Incoming()->CallId)
                                        : std::string("incoming call box (no call)"));
    co_await Wait(0.3);
    co_await Shot("voice_call");
    _voice.Answer(VoiceProto::AnswerAccept);
    // The phase and the right to speak on Private are separate states of the client and need not
    // change in the same frame, so the wait is for both.
    const auto active = [&] {
        return client->Call() && client->Call()->State == VoiceCall::Phase::Active &&
               client->CanSpeak(VoiceChannel::Private);
    };
    co_await WaitFor(active, 5);
    Check(active(), Format("call accepted: active with {0}, Private allowed (speak {1})",
                           client->Call() ? client->Call()->Name : std::string(), Hex2(client->SpeakMask())));
    // Set after the right is there, because talking is kept within the relay's rights. Talk itself
    // names no channel; it goes out on the one in the settings.
    VoiceSettings::Current().talk = int(VoiceChannel::Private);
    VoiceSettings::Current().Save();
    before = FramesSent();
    co_await Talk(1);
    Check(FramesSent() - before > 39, Format("talking in the call ({0} frames on Private)", FramesSent() - before));
    co_await Shot("voice_callbar");
    client->Hangup();
    const auto ended = [&] { return !client->Call() && !client->Rights(VoiceChannel::Private); };
    co_await WaitFor(ended, 5);
    Check(ended(), "hang up: call ended, Private no longer allowed");
    client->CallByName("NoSuchPlayer");
    co_await WaitFor([&] { return !client->Call(); }, 5);
    Check(!client->Call(), "outgoing call to an unknown name: refused (state 5)");
    // The same mask as before, with 120 in place of 0. Nearby's bit is still granted, so CanSpeak
    // has to refuse it because of the mute alone.
    Control(Format("rights {0} 120", mask));
    co_await WaitFor([&] { return client->Muted(); }, 5);
    Check(client->Muted() && !client->CanSpeak(VoiceChannel::Nearby),
          Format("GM mute shown ({0} s left)", client->MutedSecondsLeft()));
    VoiceSettings::Current().talk = int(VoiceChannel::Nearby);
    VoiceSettings::Current().Save();
    co_await Wait(0.3);
    co_await Shot("voice_muted");
    // Lifts the mute again: the mask is decimal, 62 being 0x3E, and the 0 takes the place of the
    // 120.
    Control("rights 62 0");
    co_await WaitFor([&] { return !client->Muted(); }, 5);
    Control("stats");
    co_await Wait(0.5);
    const auto path = client->Transport();
    T(
        Format("client: hellos {0} welcomes {1} acks sent {2} duplicates {3} settings {4} | udp in {5} out {6} "
               "malformed {7} | playback frames in {8}",
               client->Hellos, client->Welcomes, client->AcksSent, client->Duplicates, client->SettingsSent,
               path ? int64_t(path->PacketsIn) : 0, path ? int64_t(path->PacketsOut) : 0,
               path ? int64_t(path->Malformed) : 0, int64_t(playback->FramesIn)));
    Finish(saved);
}

// Two clients on a real relay, each running this with the other as its peer. Role "a" talks first,
// calls and hangs up; any other role listens, answers and waits for the end. The two runs exchange
// no signals of their own, so the fixed pauses and long deadlines keep them in step.
Task<> VoiceSelfTest::Pair() {
    const std::string saved = VoiceSettings::Current().ToText();
    const VoiceRunOptions& options = VoiceRunOptions::Current();
    T("pair start: role " + options.TestRole + ", peer " + options.TestPeer);
    co_await Prepare(20);
    VoiceClient* client = _voice.Client();
    Check(client && client->HaveInfo() && client->ServerEnabled(),
          client
              ? Format("{0} from the zone ({1} packets, serial {2}, relay {3}:{4}, near {5})", Op::voice_info,
                       _voice.InfosReceived, client->Info().Serial, client->Info().RelayHost(_context.Session.ZoneHost),
                       client->Info().RelayPort, client->Info().NearRadius)
              : Format("{0} from the zone ({1} packets)", Op::voice_info, _voice.InfosReceived));
    if (!client) co_return Finish(saved);
    co_await WaitFor([&] { return client->State() == VoiceClient::Status::Connected; }, 20);
    Check(client->State() == VoiceClient::Status::Connected,
          Format("HELLO -> WELCOME from zq_voice (session {0}, speak {1}, near {2})", client->Session(),
                 Hex2(client->SpeakMask()), client->NearRadius));
    if (client->State() != VoiceClient::Status::Connected) co_return Finish(saved);
    EntityRef peer;
    co_await WaitFor([&] { return (peer = PeerInView()) != nullptr; }, 60);
    Check(peer != nullptr, Format("peer {0} in view ({1})", options.TestPeer, peer ? peer->Serial : 0));
    if (!peer) co_return Finish(saved);
    // Copied out, so that the later look-ups need just the number and not the entity.
    const uint32_t peerSerial = peer->Serial;
    // The other client may see its peer some seconds later than this one; talking at once could be
    // over before it listens.
    co_await Wait(6);
    VoicePlayback* playback = _voice.Playback();
    const auto decoded = [&] {
        const auto sp = playback->Speaker(peerSerial);
        return sp ? int64_t(sp->FramesDecoded) : 0;
    };
    if (options.TestRole == "a") {
        int64_t before = FramesSent();
        co_await Talk(4);
        Check(FramesSent() - before > 149, Format("Nearby: {0} frames sent to the relay", FramesSent() - before));
        co_await Wait(3);
        // Up to six tries. A new call is made when none exists; one still ringing after 8 s is
        // kept for the next round, and one that ended is followed by a pause of 3.5 s. That makes
        // 6 x 11.5 = 69 s at most. A call that becomes active in the last round is still found by
        // the check below.
        for (int round = 0; round < 6; ++round) {
            if (!client->Call()) client->CallByName(options.TestPeer);
            if (client->Call() && client->Call()->State == VoiceCall::Phase::Active) break;
            co_await WaitFor([&] { return !client->Call() || client->Call()->State == VoiceCall::Phase::Active; }, 8);
            if (!client->Call()) co_await Wait(3.5);
        }
        const bool active = client->Call() && client->Call()->State == VoiceCall::Phase::Active &&
                            client->CanSpeak(VoiceChannel::Private);
        Check(active, Format("call to {0}: accepted (call {1}, speak {2})", options.TestPeer,
                             client->Call() ? client->Call()->CallId : 0, Hex2(client->SpeakMask())));
        VoiceSettings::Current().talk = int(VoiceChannel::Private);
        VoiceSettings::Current().Save();
        before = FramesSent();
        co_await Talk(3);
        Check(FramesSent() - before > 99, Format("Private: {0} frames sent", FramesSent() - before));
        // The other side talks for 4 s once the call is active. Three seconds of talk here and
        // four of waiting cover that before the hang-up.
        co_await Wait(4);
        const auto sp = playback->Speaker(peerSerial);
        // The other role talks on Private alone, so the total needs no earlier count taken off;
        // the channel shows that the voice came through the call.
        Check(sp && sp->FramesDecoded > 49 && sp->Channel() == VoiceChannel::Private,
              Format("{0}'s answer on Private heard (decoded {1}, concealed {2}, late {3}, channel {4})",
                     options.TestPeer, decoded(), sp ? int64_t(sp->FramesConcealed) : 0, sp ? sp->Jitter.Late() : 0,
                     sp ? int(sp->Channel()) : 0));
        co_await Shot("voice_real_callbar");
        client->Hangup();
        const auto ended = [&] { return !client->Call() && !client->Rights(VoiceChannel::Private); };
        co_await WaitFor(ended, 5);
        Check(ended(), Format("hang up: ended, Private right gone (speak {0})", Hex2(client->SpeakMask())));
    } else {
        // The caller's first talk of 4 s on Nearby is what is heard here; 60 frames are enough to
        // place and measure its source.
        co_await WaitFor([&] { return decoded() > 59; }, 30);
        const auto sp = playback->Speaker(peerSerial);
        const Handle<AudioSource> source = playback->SourceOf(peerSerial);
        const std::optional<Vec3> view = _voice.ViewOf(peerSerial);
        const ZqWorldView* world = _context.World();
        const double d1 = source && view ? glm::distance(source->GetNode().Position(), *view + Vec3(0, 1.5f, 0)) : -1;
        const double d2 =
            view && world && world->Avatar() ? glm::distance(*view, world->Avatar()->GetNode().Position()) : -1;
        Check(decoded() > 59 && sp && sp->Channel() == VoiceChannel::Nearby && source && source->SpatialBlend > 0.99f &&
                  d1 >= 0 && d1 < 0.5,
              Format("{0} on Nearby through zq_voice, in 3D: decoded {1}, concealed {2}, spatialBlend {3}, source at "
                     "his model ({4:0.00} m), {5:0.0} m away, max distance {6:0} m",
                     options.TestPeer, decoded(), sp ? int64_t(sp->FramesConcealed) : 0,
                     source ? source->SpatialBlend : 0.0f, d1, d2, source ? source->MaxDistance : 0.0f));
        if (sp) co_await Shot("voice_real_3d");
        ZqVoiceHud& ui = _voice.Ui();
        const auto ringing = [&] { return client->Incoming().has_value() && ui.CallBoxOpen(); };
        co_await WaitFor(ringing, 45);
        // The caller's serial must be the peer's, so a call from another player does not pass. The
        // test of ringing comes first and guards the access to the call.
        Check(ringing() && client->Incoming()->Peer == peerSerial,
              client->Incoming() ? Format("incoming call from {0} ({1}), box on screen", client->Incoming()->Name,
                                          client->Incoming()->Peer)
                                 : std::string("incoming call from nobody, box on screen"));
        // Without a call there is nothing to answer; the steps below still run and record their
        // own failures.
        if (client->Incoming()) {
            co_await Shot("voice_real_call");
            _voice.Answer(VoiceProto::AnswerAccept);
        }
        co_await WaitFor([&] { return client->Call() && client->Call()->State == VoiceCall::Phase::Active; }, 8);
        Check(client->Call() && client->Call()->State == VoiceCall::Phase::Active &&
                  client->CanSpeak(VoiceChannel::Private),
              Format("call active (speak {0})", Hex2(client->SpeakMask())));
        // Speech from Nearby is already in this total and is taken off later: 150 before and 255
        // after make 105 frames, which passes.
        const int64_t heardBefore = decoded();
        VoiceSettings::Current().talk = int(VoiceChannel::Private);
        VoiceSettings::Current().Save();
        co_await Talk(4);
        co_await Wait(1);
        // A call's voice is expected flat, with a spatial blend of 0, but this is written to the
        // report and does not decide the check.
        const Handle<AudioSource> flat = playback->SourceOf(peerSerial);
        const auto now = playback->Speaker(peerSerial);
        Check(
            decoded() - heardBefore > 99,
            Format("{0} heard on Private ({1} frames, channel {2}, 2D: {3})", options.TestPeer, decoded() - heardBefore,
                   now ? int(now->Channel()) : 0, flat && flat->SpatialBlend == 0 ? "True" : "False"));
        // The call's end and the taking back of its channel come in messages of their own, maybe frames apart.
        const auto ended = [&] { return !client->Call() && !client->Rights(VoiceChannel::Private); };
        co_await WaitFor(ended, 20);
        Check(ended(), "the caller hung up: call ended here too");
    }
    const auto path = client->Transport();
    const VoiceCapture* capture = _voice.Capture();
    T(Format(
        "client: hellos {0} welcomes {1} keepalive echoes {2} acks sent {3} duplicates {4} settings {5} | udp in "
        "{6} out {7} malformed {8} | encoder max {9:0.00} ms",
        client->Hellos, client->Welcomes, client->KeepAliveEchoes, client->AcksSent, client->Duplicates,
        client->SettingsSent, path ? int64_t(path->PacketsIn) : 0, path ? int64_t(path->PacketsOut) : 0,
        path ? int64_t(path->Malformed) : 0, capture ? capture->EncodeMsMax.load() : 0.0));
    // The saved settings may have voice switched off, so they are restored last, after a short
    // pause.
    co_await Wait(2);
    Finish(saved);
}

}  // namespace zq
