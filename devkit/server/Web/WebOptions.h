#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Files.h"
#include "server/Core/HandleShare.h"

namespace zq {

class PortalAccounts;
class RelayOrigins;

/// How the web side of the local server runs: the distribution site, the portal and the relay, on loopback.
struct WebOptions {
    int Port = 0;  ///< 0 picks a free one
    bool Tls = false;
    Path SiteRoot;      ///< served as it lies: "dist/manifest-android.json", "dist/blobs/..."
    Path ReportFolder;  ///< where feedback reports are kept; none keeps them in a folder that goes with the server
    int LoginPort = 0;  ///< where the relay's "login" channel leads, on loopback
    int ZonePort = 0;   ///< and its "zone" channel
    int VoicePort = 0;  ///< and its "voice" channel, whose messages are the voice relay's UDP datagrams
    int TicketSeconds = 600;
    /// A relay channel on which the game server has said nothing for this long gets a ping, so that the client,
    /// which gives up on a channel after 45 s of silence, keeps it while the player lingers in the lobby.
    int RelayPingMs = 15'000;

    // What one peer may hold. Every connection is served by a few threads; these bound how many there are, how long
    // each may take to say what it wants, and how much it may send.
    int Threads = 4;
    /// Connections in all, and fewer when the web side's share of the file handles that the process may open is
    /// smaller: the game ports hold the other share.
    int MaxConnections = 256;
    HandleShare::LimitSource HandleLimit = HandleShare::CurrentLimit;
    int MaxPerAddress = 32;
    int MaxChannelsPerAccount = 8;  ///< relay channels open at once on the tickets of one account
    /// Relay channels open at once in all, and never more than three quarters of the connections that the site holds,
    /// so that the rest serve sign-ins, tickets, reports and content.
    int MaxRelayChannels = 192;
    /// A TLS handshake, and a request's whole head from the moment it is awaited. When every place is taken, the
    /// connection that has waited longest for its head makes way for a new one.
    int HeadMs = 5'000;
    int BodyMs = 60'000;   ///< the body of a bug report
    int WriteMs = 30'000;  ///< each piece of an answer that the peer must take
    /// Connections refused for the caps, closed to make way or for a head that never came are told in one line
    /// for each such span, not one line each.
    int SummaryMs = 10'000;
    /// Where the relay names the real peers of its channels to the game side; none leaves them counted as loopback.
    RelayOrigins* Origins = nullptr;
    /// Where the sign-in keeps its accounts; none keeps them in the portal's memory.
    PortalAccounts* Accounts = nullptr;
    /// What one account may send as bug reports in a day: so many reports, and so many bytes of them.
    int ReportsPerDay = 50;
    uint64_t ReportBytesPerDay = uint64_t{1} << 30;
    /// What all the kept reports may take on the disk, and what they must leave free there.
    uint64_t ReportBytes = uint64_t{2} << 30;
    uint64_t ReportFreeBytes = uint64_t{1} << 30;
};

/// Switches for the faults of real sites, which tests and the console flip while the server runs.
struct WebFaults {
    std::atomic<bool> Stall = false;        ///< content bodies stop after their head and half of their bytes
    std::atomic<bool> Cut = false;          ///< content connections close halfway through a body
    std::atomic<bool> Corrupt = false;      ///< blobs arrive with one byte changed
    std::atomic<bool> Unavailable = false;  ///< content answers 503
    std::atomic<bool> Missing = false;      ///< content answers 404
    std::atomic<bool> IgnoreRange = false;  ///< ranges are answered with the whole file
    std::atomic<bool> ExpiredTickets = false;
};

}  // namespace zq
