#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Base/NetLog.h"
#include "server/Web/WebOptions.h"
#include "server/Web/WebPortal.h"

namespace zq {

/// The web side of the local server on loopback: the distribution site (manifest and blobs, with ranges), the
/// launcher's sign-in and tickets, the WebSocket relay to the login and zone ports, and the feedback portal.
/// Plain HTTP, or TLS with a certificate made at start-up. A few threads serve every connection, each within its
/// deadlines and the caps of its address; Stop ends them all and joins the threads.
class WebServer {
public:
    WebServer(WebOptions options, INetLog& log, MsClock now = SteadyNowMs);
    ~WebServer();

    /// Throws std::runtime_error when the port is taken.
    void Start();
    void Stop();

    /// The connections that it holds at most now: its options' cap, or its share of the file handles when smaller.
    size_t MostConnections() const;
    int Port() const;
    /// "http://127.0.0.1:PORT/" or "https://localhost:PORT/".
    std::string Address() const;
    /// The certificate that clients must trust in TLS mode; empty otherwise.
    const std::string& CertificatePem() const;

    WebPortal& Portal();
    WebFaults Faults;

    struct Counters {
        std::atomic<int> Requests = 0;
        std::atomic<int64_t> ContentBytes = 0;
        std::atomic<int> Blobs = 0;   ///< blob answers that carried a body
        std::atomic<int> Ranged = 0;  ///< answers that continued a file from a given byte
        std::atomic<int> RelayChannels = 0;
        std::atomic<int> RelayRefusals = 0;
        std::atomic<int> RelayMadeWay = 0;    ///< relay channels closed for a newer one when the relay's share was full
        std::atomic<int> Open = 0;            ///< connections being served now
        std::atomic<int> Refused = 0;         ///< connections closed at once for the caps
        std::atomic<int> MadeWay = 0;         ///< connections still waiting for a head, closed for a newer one
        std::atomic<int> AcceptFailures = 0;  ///< accepts that failed, as when file handles run out
        std::atomic<int> TimedOut = 0;        ///< connections closed for a missed deadline
        std::atomic<int> TooLarge = 0;        ///< heads, bodies and relay messages refused for their size
    } Stats;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zq
