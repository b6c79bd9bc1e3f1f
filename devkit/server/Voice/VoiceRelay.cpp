/*
 * Relays voice between players over UDP on the loopback address. A HELLO checked against the
 * directory opens a session; settings, calls and voice then travel under that session's id. One
 * thread runs the received datagrams, the 20 ms tick and the posted commands in turn, so sessions,
 * calls and streams need no lock. Outgoing messages are written into one shared buffer, Out, and
 * must be sent before the next is written. The tick resends messages, announces changed rights,
 * ends unanswered calls and drops idle sessions. VoiceRelay creates this state on Start and
 * discards it on Stop.
 */
#include "server/Voice/VoiceRelay.h"

#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <opus.h>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Random.h"
#include "Base/Text.h"
#include "Base/ThreadName.h"
#include "Net/Voice/VoiceReliable.h"
#include "server/Admin/AdminCommands.h"
#include "server/Core/ConsoleSecret.h"

namespace zq {
namespace {

namespace asio = boost::asio;
using udp = asio::ip::udp;
using CallState = VoiceProto::CallState;

// Equals the length of one tone packet, 960 samples at 48000 Hz, because StreamSpeakers sends one
// packet per tick. A different value would play the tone too fast or too slowly.
constexpr int TickMs = 20;
constexpr double PiTwo = 6.283185307179586;

/// One second of a 330 Hz tone in 20 ms Opus packets, which loops without a seam.
std::vector<Bytes> ToneLoop() {
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    if (!encoder || error != OPUS_OK) throw std::runtime_error("voice relay: no Opus encoder");
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(32000));
    std::vector<Bytes> packets;
    std::array<float, 960> pcm{};
    std::array<uint8_t, VoiceProto::MaxOpus> out{};
    // 50 frames of 960 samples make 48000 samples, one second, which holds exactly 330 periods.
    // The sample index runs on across the frames, so the phase does not jump: frame 1 begins at
    // sample 960.
    for (int frame = 0; frame < 50; ++frame) {
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = 0.3f * float(std::sin(PiTwo * 330.0 * double(frame * 960 + int(i)) / 48000.0));
        const int length = opus_encode_float(encoder, pcm.data(), 960, out.data(), int(out.size()));
        // Opus reports an error as a negative length. Raised to 0 it gives an empty packet instead
        // of a range that ends before it begins, and the loop keeps its 50 entries.
        packets.emplace_back(out.begin(), out.begin() + std::max(length, 0));
    }
    opus_encoder_destroy(encoder);
    return packets;
}

}  // namespace

// The state of one run, from Start to Stop. Bind and the first lines of Run use it on the caller's
// thread, before the relay's thread exists. After that it belongs to the relay's thread, apart
// from the atomic Loss, and other threads reach it through OnThread.
struct VoiceRelay::Impl {
    // One client, stored in Sessions under the endpoint that its datagrams come from. OnHello
    // drops a player's older session when he arrives from another endpoint, so a serial has one
    // session at a time and BySerial is unambiguous.
    struct Session {
        uint32_t Id = 0;
        uint32_t Serial = 0;
        udp::endpoint From;
        int64_t HeardMs = 0;
        uint8_t Flags = 0;
        // The same bits that the rights command accepts. It stands until the client's first
        // settings message replaces it.
        uint8_t RecvMask = 0x3E;
        std::vector<uint32_t> Blocked;
        uint8_t BaseMask = BaseSpeakMask;
        bool Commanded = false;  ///< the mock control set the mask, which then stands as it is
        uint8_t SentMask = 0;    ///< The speak mask that the player was last told.
        // A time on the clock of Now(); 0 or a time gone by means not muted.
        int64_t MutedUntilMs = 0;
        VoiceReliable Rel;
        VoiceDedupe Dedupe;
    };

    // Rings until OnCallAnswer sets Active. It leaves Calls when it is declined, hung up, left
    // ringing too long or ended by EndCallsOf. A ringing call already makes both parties busy, but
    // the Private channel opens with an active one.
    struct Call {
        uint32_t Id = 0;
        uint32_t Caller = 0;  ///< 0 for a call that the mock control offers.
        uint32_t Callee = 0;
        std::string CallerName, CalleeName;
        bool Active = false;
        int64_t RingSinceMs = 0;
    };

    // A made-up speaker who plays the tone for FramesLeft more ticks. Seq numbers his packets and
    // wraps from 65535 to 0.
    struct Stream {
        uint32_t Speaker = 0;
        VoiceChannel Channel = VoiceChannel::Nearby;
        int FramesLeft = 0;
        uint16_t Seq = 0;
    };

    // Each start draws other session ids, so that a client of the relay before a restart is never taken for one of
    // the relay after it, whose message ids begin again. The start's seed is itself a draw: seeds a generator step
    // apart would give the same ids one draw later.
    Impl(VoiceRelay& owner)
        : Owner(owner), Rng(Random(owner._options.Seed + owner._starts).NextU64()), Tone(ToneLoop()) {}

    VoiceRelay& Owner;
    asio::io_context Io;
    std::optional<udp::socket> Socket, ControlSocket;
    std::optional<asio::steady_timer> Timer;
    std::thread Thread;
    // Each socket has one receive under way at a time, and the next starts after the datagram has
    // been handled, so one buffer and one sender endpoint per socket are enough.
    std::array<uint8_t, 2048> In{}, ControlIn{};
    udp::endpoint From, ControlFrom;
    std::array<uint8_t, VoiceProto::MaxDatagram> Out{};
    // A std::map leaves its elements in place, so a Session pointer from BySerial stays valid
    // while other sessions are added or erased.
    std::map<udp::endpoint, Session> Sessions;
    std::map<uint32_t, Call> Calls;
    std::vector<Stream> Streams;
    std::optional<uint8_t> RejectNext;
    Random Rng;
    std::vector<Bytes> Tone;
    int ToneAt = 0;
    std::optional<std::pair<udp::endpoint, Bytes>> Held;  ///< A datagram kept back to arrive after the next one.
    // Atomic because SetLoss writes it from the caller's thread while the relay's thread reads it.
    std::atomic<int> Loss = 0;
    uint32_t NextCallId = 1;

    int64_t Now() const { return SteadyNowMs(); }
    INetLog& Log() { return Owner._log; }

    // Binds the relay's socket and, with the mock control on, a second one on the port just above.
    // For port 0 the system picks, and the neighbour of its pick may be taken: 40000 is of use
    // only if 40001 is free too. So up to 50 picks are tried, while a fixed port throws at the
    // first failure.
    void Bind(int port) {
        const auto loopback = asio::ip::address_v4::loopback();
        for (int attempt = 0; attempt < 50; ++attempt) {
            // Each attempt needs a new socket, since a bound one cannot be bound again. Replacing
            // it also closes the last pick.
            Socket.emplace(Io);
            boost::system::error_code error;
            Socket->open(udp::v4());
            Socket->bind({loopback, uint16_t(port)}, error);
            if (!error && !Owner._options.Control) return;
            if (!error) {
                ControlSocket.emplace(Io);
                const uint16_t bound = Socket->local_endpoint().port();
                ControlSocket->open(udp::v4());
                ControlSocket->bind({loopback, uint16_t(bound + 1)}, error);
                if (!error) return;
            }
            if (port != 0) throw std::runtime_error(Format("voice relay: port {0} or {1} is taken", port, port + 1));
        }
        throw std::runtime_error("voice relay: no free pair of ports");
    }

    // The first receives and the first tick are queued before the thread starts, because
    // io_context::run returns as soon as it has no work. From then on each handler queues its
    // successor.
    void Run() {
        ReceiveNext();
        if (ControlSocket) ControlNext();
        Tick();
        Thread = std::thread([this] {
            NameThisThread("zq-voice-relay");
            Io.run();
        });
    }

    // The closing is posted, so it runs between handlers and not while one uses a socket. It must
    // be called from another thread than the relay's, since a thread cannot join itself.
    void Halt() {
        asio::post(Io, [this] {
            boost::system::error_code ignored;
            if (Socket) Socket->close(ignored);
            if (ControlSocket) ControlSocket->close(ignored);
            if (Timer) Timer->cancel();
            Io.stop();
        });
        if (Thread.joinable()) Thread.join();
    }

    // Runs the work on the relay's thread and blocks the caller until the result is there; an
    // exception thrown by the work comes out of get(). The relay's own thread must not call this,
    // as it would wait for work that it has to run itself.
    template <class Work>
    auto OnThread(Work work) {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        asio::post(Io, [&task] { task(); });
        return result.get();
    }

    // Sending, through the lossy path when it is on.
    void Emit(const udp::endpoint& to, ByteView bytes) {
        const int loss = Loss;
        boost::system::error_code ignored;
        // One roll from 0 to 100 decides. With a loss of 10, a roll below 10 drops the datagram,
        // 10 to 15 sends it now and again after the next one, 15 to 20 sends it only after the
        // next one, and the rest go out normally. While another datagram is held, the second copy
        // goes out at once and nothing more is held.
        if (loss > 0) {
            const double roll = Rng.NextDouble() * 100;
            if (roll < loss) {
                ++Owner.Stats.Dropped;
                return;
            }
            if (roll < loss * 1.5) Socket->send_to(asio::buffer(bytes.data(), bytes.size()), to, 0, ignored);
            if (!Held && roll < loss * 2.0) {
                // The bytes can lie in Out, which the next message overwrites, so they are copied.
                Held.emplace(to, Bytes(bytes.begin(), bytes.end()));
                return;
            }
        }
        Socket->send_to(asio::buffer(bytes.data(), bytes.size()), to, 0, ignored);
        // This stands outside the loss check, so a datagram still held when the loss is set to 0
        // leaves with the next one sent.
        if (Held) {
            const auto [heldTo, heldBytes] = std::move(*Held);
            Held.reset();
            Socket->send_to(asio::buffer(heldBytes.data(), heldBytes.size()), heldTo, 0, ignored);
        }
    }

    void Emit(const udp::endpoint& to, int length) { Emit(to, ByteView(Out.data(), size_t(length))); }

    // Sends the message just written into Out and enters it in the session's Rel, from which
    // OnTick resends. The type and the message id are read back from the bytes at offsets 2 and 3,
    // so the message must have been written with this session's Rel.NextId().
    void Reliable(Session& session, int length) {
        const ByteView bytes(Out.data(), size_t(length));
        session.Rel.Add(VoiceProto::R32(bytes, 3), bytes[2], bytes, Now());
        Emit(session.From, bytes);
    }

    Session* BySerial(uint32_t serial) {
        for (auto& [from, session] : Sessions) {
            if (session.Serial == serial) return &session;
        }
        return nullptr;
    }

    // Works out the rights afresh on each call, so a change in the directory or in Calls shows at
    // the next tick's comparison with SentMask. A player missing from the directory keeps Nearby
    // at most. An active call adds Private last, on top of commanded rights too.
    uint8_t SpeakMask(const Session& session) const {
        // The zone grants the channels of the player's party, guild and rank, unless the mock control, which tests
        // the client's handling of every mask, has named the rights itself.
        const auto player = Owner._directory.Get(session.Serial);
        const uint8_t granted = player ? player->Grants : VoiceProto::ChannelBit(VoiceChannel::Nearby);
        uint8_t mask = session.Commanded ? session.BaseMask : session.BaseMask & granted;
        for (const auto& [id, call] : Calls) {
            if (call.Active && (call.Caller == session.Serial || call.Callee == session.Serial))
                mask |= VoiceProto::ChannelBit(VoiceChannel::Private);
        }
        return mask;
    }

    // Rounds up, so 0 is told only when the mute is over: 1 ms left gives 1, 1001 ms give 2.
    uint32_t MutedSec(const Session& session) const {
        const int64_t left = session.MutedUntilMs - Now();
        return left > 0 ? uint32_t((left + 999) / 1000) : 0;
    }

    // Storing SentMask keeps the next tick from sending the same rights again. The mute is not
    // part of that comparison, so its end sends no message.
    void SendRights(Session& session) {
        session.SentMask = SpeakMask(session);
        Reliable(session, VoiceProto::WriteRights(Out, session.Rel.NextId(), session.SentMask, MutedSec(session)));
    }

    // Names the other party as the peer. A call from the mock control has caller 0, which the
    // callee sees as EchoSerial. A party without a session is skipped, so callers need not check.
    void SendCallState(uint32_t serial, const Call& call, CallState state) {
        Session* session = BySerial(serial);
        if (!session) return;
        const bool toCaller = serial == call.Caller;
        const uint32_t peer = toCaller ? call.Callee : (call.Caller == 0 ? EchoSerial : call.Caller);
        const std::string& name = toCaller ? call.CalleeName : call.CallerName;
        Reliable(*session, VoiceProto::WriteCallState(Out, session->Rel.NextId(), call.Id, peer, name, state));
    }

    // Handles one datagram, then asks for the next. An exception or a passing receive error does
    // not break this chain; a cancelled receive or a closed socket does, which is how Halt ends
    // it.
    void ReceiveNext() {
        Socket->async_receive_from(asio::buffer(In), From, [this](boost::system::error_code error, size_t length) {
            if (error == asio::error::operation_aborted || !Socket->is_open()) return;
            if (!error) {
                try {
                    OnDatagram(From, ByteView(In.data(), length));
                } catch (const std::exception& failure) {
                    Log().Warning("voice", "datagram from {0}: {1}", From.port(), failure.what());
                }
            }
            ReceiveNext();
        });
    }

    // Expects the secret, a space and the command. The split is at the first space, so the secret
    // cannot contain one, while the command may. The result goes to the log and not back to the
    // sender.
    void ControlNext() {
        ControlSocket->async_receive_from(
            asio::buffer(ControlIn), ControlFrom, [this](boost::system::error_code error, size_t length) {
                if (error == asio::error::operation_aborted || !ControlSocket->is_open()) return;
                if (!error) {
                    const std::string_view datagram(reinterpret_cast<const char*>(ControlIn.data()), length);
                    const size_t space = datagram.find(' ');
                    if (space != std::string_view::npos &&
                        ConsoleSecret::Matches(Owner._options.ControlSecret, datagram.substr(0, space))) {
                        const std::string line(datagram.substr(space + 1));
                        Log().Info("voice", "mock control: {0} -> {1}", line, Command(line));
                    } else {
                        Log().Warning("voice", "mock control: a datagram without the secret was dropped");
                    }
                }
                ControlNext();
            });
    }

    // The timer is armed again after the work, so ticks cannot overlap, and the time of the work
    // comes on top of the 20 ms. An exception costs one tick; a cancelled timer ends the chain.
    void Tick() {
        Timer.emplace(Io, std::chrono::milliseconds(TickMs));
        Timer->async_wait([this](boost::system::error_code error) {
            if (error) return;
            try {
                OnTick();
            } catch (const std::exception& failure) {
                Log().Warning("voice", "tick: {0}", failure.what());
            }
            Tick();
        });
    }

    void OnTick() {
        const int64_t now = Now();
        for (auto& [from, session] : Sessions) {
            // A player who joined or left a party or guild, or whose rank or place changed, learns his new rights.
            if (SpeakMask(session) != session.SentMask) SendRights(session);
            const udp::endpoint to = from;
            session.Rel.Due(now, [&](ByteView bytes) {
                ++Owner.Stats.Resent;
                Emit(to, bytes);
            });
        }
        for (auto it = Calls.begin(); it != Calls.end();) {
            Call& call = it->second;
            // The messages read the call, so it is erased after them. No rights are sent, since a
            // ringing call gave none.
            if (!call.Active && now - call.RingSinceMs >= Owner._options.RingMs) {
                SendCallState(call.Caller, call, CallState::Timeout);
                SendCallState(call.Callee, call, CallState::Ended);
                it = Calls.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = Sessions.begin(); it != Sessions.end();) {
            if (now - it->second.HeardMs >= Owner._options.SessionIdleMs) {
                Log().Info("voice", "session {0} of {1} idle: dropped", it->second.Id, it->second.Serial);
                // The calls end while the session still exists to supply the serial. EndCallsOf
                // does not change Sessions, so the iterator stays valid.
                EndCallsOf(it->second.Serial);
                it = Sessions.erase(it);
            } else {
                ++it;
            }
        }
        Owner.Stats.Sessions = int(Sessions.size());
        StreamSpeakers();
    }

    void StreamSpeakers() {
        if (Streams.empty()) return;
        // All streams share the tone's position and play the same packet in a tick; after packet
        // 49 comes packet 0.
        const Bytes& packet = Tone[size_t(ToneAt)];
        ToneAt = (ToneAt + 1) % int(Tone.size());
        for (Stream& stream : Streams) {
            const int length = VoiceProto::WriteVoiceOut(Out, stream.Speaker, stream.Channel, stream.Seq++, packet);
            // The packet is written once and sent to each session but the speaker's own, without
            // asking for distance, rights or RecvMask.
            for (const auto& [from, session] : Sessions) {
                if (session.Serial != stream.Speaker) Emit(from, length);
            }
            --stream.FramesLeft;
        }
        std::erase_if(Streams, [](const Stream& stream) { return stream.FramesLeft <= 0; });
    }

    // HELLO and keep-alive come first because they must work without a session. The rest needs the
    // endpoint and the session id to match together. ACK and voice return before the acknowledging
    // part, which serves the reliable messages.
    void OnDatagram(const udp::endpoint& from, ByteView bytes) {
        const int loss = Loss;
        if (loss > 0 && Rng.NextDouble() * 100 < loss) {
            ++Owner.Stats.Dropped;
            return;
        }
        VoiceProto::ClientMessage message;
        if (!VoiceProto::TryReadClient(bytes, message)) {
            ++Owner.Stats.Malformed;
            return;
        }
        if (message.Type == VoiceProto::THello) return OnHello(from, message);
        const auto found = Sessions.find(from);
        if (message.Type == VoiceProto::TKeepAlive) {
            // A sender without a session hears another id than its own, and says HELLO again.
            const uint32_t current = found == Sessions.end() ? 0 : found->second.Id;
            if (found != Sessions.end() && message.SessionId == current) found->second.HeardMs = Now();
            return Emit(from, VoiceProto::WriteKeepAlive(Out, current));
        }
        // Anything else needs the session that this sender holds; what is not is refused.
        if (found == Sessions.end() || found->second.Id != message.SessionId) {
            ++Owner.Stats.Malformed;
            return;
        }
        Session& session = found->second;
        session.HeardMs = Now();
        if (message.Type == VoiceProto::TAck) {
            session.Rel.Ack(message.MsgId);
            return;
        }
        if (message.Type == VoiceProto::TVoice) return OnVoice(session, message, bytes);
        if (!message.Reliable()) return;
        // The ACK goes out for a repeat as well, because the client may be repeating a message
        // whose ACK was lost. Dedupe then keeps the repeat from acting twice, such as placing a
        // second call.
        Emit(from, VoiceProto::WriteAckOut(Out, message.MsgId));
        if (!session.Dedupe.First(message.MsgId)) return;
        switch (message.Type) {
            case VoiceProto::TSettings:
                session.Flags = message.Flags;
                session.RecvMask = message.RecvMask;
                session.Blocked = message.Blocked;
                break;
            case VoiceProto::TCallReq: OnCallRequest(session, message.Name); break;
            case VoiceProto::TCallAnswer: OnCallAnswer(session, message.CallId, message.Answer); break;
            case VoiceProto::TCallHangup: OnHangup(session, message.CallId); break;
            default: break;
        }
    }

    // A reject ordered by the mock control goes before all checks and is used up by this HELLO.
    // Then the build, the player's presence in the directory and his token must fit before any
    // session is touched, so a refused HELLO with a wrong token cannot end a running session.
    void OnHello(const udp::endpoint& from, const VoiceProto::ClientMessage& hello) {
        ++Owner.Stats.Hellos;
        const auto reject = [&](VoiceProto::RejectReason reason) {
            ++Owner.Stats.Rejects;
            Log().Info("voice", "HELLO of {0}: REJECT {1}", hello.Serial, RejectName(uint8_t(reason)));
            Emit(from, VoiceProto::WriteReject(Out, reason));
        };
        if (RejectNext) {
            const auto reason = VoiceProto::RejectReason(*std::exchange(RejectNext, std::nullopt));
            return reject(reason);
        }
        if (hello.Build != VoiceProto::ClientBuild) return reject(VoiceProto::RejectReason::Version);
        const auto player = Owner._directory.Get(hello.Serial);
        if (!player) return reject(VoiceProto::RejectReason::NotOnline);
        if (player->Token != hello.Token) return reject(VoiceProto::RejectReason::BadToken);
        const auto existing = Sessions.find(from);
        if (existing != Sessions.end() && existing->second.Serial == hello.Serial) {
            // A HELLO repeated while the WELCOME was under way keeps the session.
            return Welcome(existing->second);
        }
        // The player came back from another endpoint, so the new session replaces the old. The
        // iterator `existing` survives the erase: a session of this player at `from` has already
        // returned above, so the erased element is a different one.
        if (Session* older = BySerial(hello.Serial)) {
            EndCallsOf(older->Serial);
            Sessions.erase(older->From);
        }
        if (existing != Sessions.end()) Sessions.erase(existing);
        // Counted after the removals, so a returning player does not stand in his own way: with a
        // limit of 10 and 10 sessions, his old one goes first and 9 remain.
        if (int(Sessions.size()) >= Owner._options.MaxSessions) return reject(VoiceProto::RejectReason::TooMany);
        Session& session = Sessions[from];
        do {
            // 0 is drawn again, because a keep-alive reply uses 0 to say that there is no session.
            session.Id = Rng.NextU32();
        } while (session.Id == 0);
        session.Serial = hello.Serial;
        session.From = from;
        session.HeardMs = Now();
        Log().Info("voice", "HELLO of {0} ({1}): session {2}", player->Name, hello.Serial, session.Id);
        Welcome(session);
    }

    // Sent without Rel, since a client that misses it gets another by repeating its HELLO. It
    // carries the rights itself, so SentMask is set here and the next tick has nothing to add.
    void Welcome(Session& session) {
        ++Owner.Stats.Welcomes;
        session.HeardMs = Now();
        session.SentMask = SpeakMask(session);
        Emit(session.From,
             VoiceProto::WriteWelcome(Out, session.Id, Owner._options.NearRadius, session.SentMask, MutedSec(session)));
    }

    static std::string_view RejectName(uint8_t reason) {
        constexpr std::string_view Names[] = {"?", "BadToken", "NotOnline", "Disabled", "TooMany", "Version"};
        // The mock control can order a reject with any number, so a reason beyond the table must
        // be caught here.
        return reason < std::size(Names) ? Names[reason] : "?";
    }

    bool Hears(const Session& listener, VoiceChannel channel) const {
        return (listener.RecvMask & VoiceProto::ChannelBit(channel)) != 0;
    }

    void OnVoice(Session& session, const VoiceProto::ClientMessage& message, ByteView bytes) {
        ++Owner.Stats.VoiceIn;
        const auto channel = VoiceChannel(message.Channel);
        if ((SpeakMask(session) & VoiceProto::ChannelBit(channel)) == 0 || MutedSec(session) > 0) return;
        // A view into In, which stays as it is until the next receive, so Out can be rewritten for
        // each listener. The Opus data is passed on without decoding.
        const ByteView opus = bytes.subspan(size_t(message.OpusOffset), size_t(message.OpusLength));
        const auto send = [&](const Session& listener, uint32_t speaker) {
            ++Owner.Stats.VoiceOut;
            Emit(listener.From, VoiceProto::WriteVoiceOut(Out, speaker, channel, message.Seq, opus));
        };
        // Echo comes before the directory lookup and skips RecvMask, so the speaker hears himself
        // under EchoSerial even with nobody else there.
        if (Owner._options.Echo) send(session, EchoSerial);
        const auto speaker = Owner._directory.Get(session.Serial);
        if (!speaker) return;
        if (channel == VoiceChannel::Private) {
            for (const auto& [id, call] : Calls) {
                if (!call.Active) continue;
                // A call offered by the mock control yields 0 here, and so has no listener.
                const uint32_t other = call.Caller == session.Serial   ? call.Callee
                                       : call.Callee == session.Serial ? call.Caller
                                                                       : 0;
                if (Session* listener = other ? BySerial(other) : nullptr; listener && Hears(*listener, channel))
                    send(*listener, session.Serial);
            }
            return;
        }
        const float radius = Owner._options.NearRadius;
        for (const auto& [from, listener] : Sessions) {
            if (listener.Serial == session.Serial || !Hears(listener, channel)) continue;
            const auto heard = Owner._directory.Get(listener.Serial);
            if (!heard) continue;
            bool reaches = false;
            switch (channel) {
                case VoiceChannel::Nearby:
                    // Height plays no part: with a radius of 5, a listener 3 away in X and 4 in Z
                    // is at distance 5 and still hears.
                    reaches = heard->Map == speaker->Map && heard->Race == speaker->Race &&
                              std::hypot(heard->X - speaker->X, heard->Z - speaker->Z) <= radius;
                    break;
                // Without the test for 0, all players outside a party would count as one party;
                // the guild test works the same way.
                case VoiceChannel::Party: reaches = speaker->Party != 0 && heard->Party == speaker->Party; break;
                case VoiceChannel::Guild: reaches = speaker->Guild != 0 && heard->Guild == speaker->Guild; break;
                case VoiceChannel::Race: reaches = heard->Race == speaker->Race; break;
                default: break;
            }
            if (reaches) send(listener, session.Serial);
        }
    }

    bool InCall(uint32_t serial) const {
        for (const auto& [id, call] : Calls) {
            if (call.Caller == serial || call.Callee == serial) return true;
        }
        return false;
    }

    void OnCallRequest(Session& caller, const std::string& name) {
        const auto self = Owner._directory.Get(caller.Serial);
        Call call{
            .Id = NextCallId++, .Caller = caller.Serial, .CallerName = self ? self->Name : "", .CalleeName = name};
        const auto callee = Owner._directory.ByName(name);
        Session* target = callee ? BySerial(callee->Serial) : nullptr;
        // Holds the call by reference, so a refusal further down carries the callee's serial and
        // name filled in by then. A refused call never enters Calls, though its id is spent.
        const auto refuse = [&](CallState state) {
            Log().Info("voice", "call {0} from {1} to {2}: {3}", call.Id, caller.Serial, name, uint8_t(state));
            SendCallState(caller.Serial, call, state);
        };
        if (!target || target->Serial == caller.Serial) return refuse(CallState::NotFound);
        call.Callee = target->Serial;
        call.CalleeName = callee->Name;
        // InCall counts ringing calls too, so a second caller hears Busy before the first is
        // answered. The test stands before the new call is stored, which would otherwise count
        // itself.
        if (InCall(target->Serial)) return refuse(CallState::Busy);
        if ((target->Flags & VoiceProto::FlagNoCalls) != 0 || std::ranges::count(target->Blocked, caller.Serial) > 0)
            return refuse(CallState::Blocked);
        call.RingSinceMs = Now();
        Calls[call.Id] = call;
        SendCallState(caller.Serial, call, CallState::Ringing);
        Reliable(*target,
                 VoiceProto::WriteCallIncoming(Out, target->Rel.NextId(), call.Id, caller.Serial, call.CallerName));
    }

    void OnCallAnswer(Session& callee, uint32_t callId, uint8_t answer) {
        const auto found = Calls.find(callId);
        // Only the callee can answer, and only while the call rings; a late or second answer
        // changes nothing.
        if (found == Calls.end() || found->second.Callee != callee.Serial || found->second.Active) return;
        Call& call = found->second;
        if (answer == VoiceProto::AnswerAccept) {
            // Active must be set before SendRights, because SpeakMask adds Private for active
            // calls alone.
            call.Active = true;
            SendCallState(call.Caller, call, CallState::Accepted);
            SendCallState(call.Callee, call, CallState::Accepted);
            for (const uint32_t serial : {call.Caller, call.Callee}) {
                if (Session* session = BySerial(serial)) SendRights(*session);
            }
            return;
        }
        // The call is a reference into Calls, so it is erased after its last use.
        SendCallState(call.Caller, call, answer == VoiceProto::AnswerBlock ? CallState::Blocked : CallState::Declined);
        Calls.erase(found);
    }

    void OnHangup(Session& session, uint32_t callId) {
        const auto found = Calls.find(callId);
        if (found == Calls.end()) return;
        // A copy, because the call is erased before it is used. The erase must come before
        // SendRights, or SpeakMask would still grant Private. The one who hangs up gets new rights
        // but no Ended message.
        const Call call = found->second;
        if (call.Caller != session.Serial && call.Callee != session.Serial) return;
        Calls.erase(found);
        const uint32_t other = call.Caller == session.Serial ? call.Callee : call.Caller;
        SendCallState(other, call, CallState::Ended);
        if (call.Active) {
            for (const uint32_t serial : {call.Caller, call.Callee}) {
                if (Session* party = BySerial(serial)) SendRights(*party);
            }
        }
    }

    // Ends ringing and active calls of a player whose session is about to go, and tells only the
    // other party. Each call is copied and erased first, so that the rights sent to the other no
    // longer include it.
    void EndCallsOf(uint32_t serial) {
        for (auto it = Calls.begin(); it != Calls.end();) {
            const Call call = it->second;
            if (call.Caller != serial && call.Callee != serial) {
                ++it;
                continue;
            }
            it = Calls.erase(it);
            const uint32_t other = call.Caller == serial ? call.Callee : call.Caller;
            SendCallState(other, call, CallState::Ended);
            if (call.Active) {
                if (Session* party = BySerial(other)) SendRights(*party);
            }
        }
    }

    std::string Command(const std::string& line) {
        const std::vector<std::string> words = AdminCommands::Split(line);
        const auto word = [&](size_t at) { return at < words.size() ? words[at] : std::string(); };
        // A missing or non-numeric word gives 0, which each command then clamps or takes as it is.
        // Numbers are read as decimal, the rights mask included.
        const auto number = [&](size_t at) { return std::strtoull(word(at).c_str(), nullptr, 10); };
        if (words.empty()) return "empty";
        const std::string& verb = words[0];
        if (verb == "speaker") {
            const int seconds = std::max(1, int(number(3)));
            const auto channel = VoiceChannel(std::clamp<int>(int(number(2)), 1, 5));
            // 50 ticks make a second, so "speaker 7 1 3" plays 150 packets as player 7 on channel
            // 1. Without a time it lasts one second.
            Streams.push_back({uint32_t(number(1)), channel, seconds * 50, 0});
            return Format("speaker {0} on {1} for {2} s", number(1), int(channel), seconds);
        }
        if (verb == "rights") {
            const auto mask = uint8_t(number(1) & 0x3E);
            const int64_t muted = int64_t(number(2));
            // Reaches the sessions open now; a later one starts with the default rights. A mute of
            // 0 seconds lifts an earlier mute.
            for (auto& [from, session] : Sessions) {
                session.BaseMask = mask;
                session.Commanded = true;
                session.MutedUntilMs = muted > 0 ? Now() + muted * 1000 : 0;
                SendRights(session);
            }
            return Format("rights 0x{0:X2} muted {1} s to {2} sessions", mask, muted, Sessions.size());
        }
        if (verb == "call") {
            const auto callId = uint32_t(number(1));
            const std::string name = word(2).empty() ? "MockCaller" : word(2);
            for (auto& [from, session] : Sessions) {
                Call call{
                    .Id = callId, .Caller = 0, .Callee = session.Serial, .CallerName = name, .RingSinceMs = Now()};
                Calls[callId] = call;
                Reliable(session, VoiceProto::WriteCallIncoming(Out, session.Rel.NextId(), callId, EchoSerial, name));
            }
            return Format("call {0} from {1}", callId, name);
        }
        if (verb == "reject") {
            RejectNext = uint8_t(number(1));
            return Format("the next HELLO gets REJECT {0}", number(1));
        }
        if (verb == "lossy") {
            // At 50 the thresholds in Emit reach 100, so every datagram sent is dropped, doubled
            // or delayed, unless one is already held.
            Loss = std::clamp(int(number(1)), 0, 50);
            return Format("loss {0} %", Loss.load());
        }
        if (verb == "echo") {
            // Any word but "off" turns it on, a missing one too. It is stored in the owner's
            // options, so it survives a restart, unlike Loss.
            Owner._options.Echo = word(1) != "off";
            return Owner._options.Echo ? "echo on" : "echo off";
        }
        if (verb == "stats") {
            return Format(
                "sessions {0} calls {1} hellos {2} welcomes {3} rejects {4} voice in {5} out {6} "
                "malformed {7} resent {8} dropped {9}",
                Sessions.size(), Calls.size(), Owner.Stats.Hellos.load(), Owner.Stats.Welcomes.load(),
                Owner.Stats.Rejects.load(), Owner.Stats.VoiceIn.load(), Owner.Stats.VoiceOut.load(),
                Owner.Stats.Malformed.load(), Owner.Stats.Resent.load(), Owner.Stats.Dropped.load());
        }
        return "unknown command: " + verb;
    }
};

// Opens no socket and starts no thread; Start does. The directory holds a mutex and cannot be
// copied, so the relay reads the caller's own, which must outlive it.
VoiceRelay::VoiceRelay(VoiceRelayOptions options, VoiceDirectory& directory, INetLog& log)
    : _options(options), _directory(directory), _log(log) {}

// The thread must be joined before Impl goes, since destroying a joinable std::thread terminates
// the program.
VoiceRelay::~VoiceRelay() {
    Stop();
}

void VoiceRelay::Start() {
    _impl = std::make_unique<Impl>(*this);
    // Counted after Impl has drawn its seed, so the first run uses the seed with the count as it
    // was and the next run a different one.
    ++_starts;
    _impl->Loss = _options.LossPercent;
    // The port of an earlier run is taken again, so clients find a restarted relay where it was,
    // even if the system picked the port.
    _impl->Bind(_port != 0 ? _port : _options.Port);
    _port = _impl->Socket->local_endpoint().port();
    _impl->Run();
    if (_options.Control) {
        _log.Info("voice", "relay on UDP {0}, mock control on {1}", _port, _port + 1);
    } else {
        _log.Info("voice", "relay on UDP {0}", _port);
    }
}

void VoiceRelay::Stop() {
    if (!_impl) return;
    _impl->Halt();
    _impl.reset();
}

void VoiceRelay::Restart() {
    // Read before Stop destroys it. The lossy command changes only this value and not the options,
    // so Start alone would bring back the older one.
    const int loss = _impl ? _impl->Loss.load() : _options.LossPercent;
    Stop();
    _log.Info("voice", "relay restarts: every session is gone");
    Start();
    _impl->Loss = loss;
}

int VoiceRelay::Port() const {
    return _port;
}

// Blocks until the relay's thread has run the command, so the answer describes the state after it.
std::string VoiceRelay::Control(const std::string& line) {
    if (!_impl) return "voice relay stopped";
    return _impl->OnThread([&] { return _impl->Command(line); });
}

void VoiceRelay::SetLoss(int percent) {
    if (_impl) _impl->Loss = percent;
    // Kept in the options as well, so that it holds for the next Start, also when the relay is
    // stopped now.
    _options.LossPercent = percent;
}

}  // namespace zq
