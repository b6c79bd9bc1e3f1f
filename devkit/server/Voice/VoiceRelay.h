#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Base/NetLog.h"
#include "server/Voice/VoiceDirectory.h"

namespace zq {

/// How the relay is run.
struct VoiceRelayOptions {
    int Port = 0;               ///< UDP; 0 picks a free port, whose next one is free too when the control is on.
    uint16_t NearRadius = 300;  ///< Of the Nearby channel, in server units.
    int MaxSessions = 64;
    int64_t RingMs = 20'000;  ///< A call not answered by then times out.
    int64_t SessionIdleMs = 60'000;
    bool Echo = false;    ///< The mock's echo of each player's own voice, under `EchoSerial`.
    int LossPercent = 0;  ///< Each way: datagrams dropped; outgoing ones also duplicated and swapped at half that rate.
    uint64_t Seed = 1;
    /// The mock control on port + 1, for tests and the self-test only. Each of its datagrams begins with the secret
    /// and a space; one without it is dropped.
    bool Control = false;
    std::string ControlSecret;
};

/// The voice relay of the stand-in server: sessions from HELLO with the zone's token, keep-alives, acknowledged and
/// repeated control messages, voice routed by channel (Nearby within the radius and the own race, party, guild,
/// race, private calls), rights, GM mutes and call blocks, and the mock control of text datagrams on port + 1 when it
/// is switched on. One thread of its own; `Restart` drops every session but keeps the port, as a relay that went down
/// and came back.
class VoiceRelay {
public:
    static constexpr uint32_t EchoSerial = 2130706433;
    static constexpr uint8_t BaseSpeakMask = 0x36;  ///< Nearby, Party, Guild and Race; Private during a call.

    VoiceRelay(VoiceRelayOptions options, VoiceDirectory& directory, INetLog& log);
    ~VoiceRelay();

    /// Throws `std::runtime_error` when the port is taken.
    void Start();
    void Stop();
    void Restart();

    int Port() const;
    /// A mock command, as a datagram to port + 1 would give it; answers with a line for the console.
    std::string Control(const std::string& line);
    void SetLoss(int percent);

    struct Counters {
        std::atomic<int> Hellos = 0, Welcomes = 0, Rejects = 0, VoiceIn = 0, VoiceOut = 0, Malformed = 0, Resent = 0,
                         Dropped = 0, Sessions = 0;
    } Stats;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    VoiceRelayOptions _options;
    VoiceDirectory& _directory;
    INetLog& _log;
    int _port = 0;
    uint64_t _starts = 0;
};

}  // namespace zq
