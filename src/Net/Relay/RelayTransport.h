#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/Clock.h"
#include "Net/Relay/RelayAddress.h"
#include "Net/Relay/ZqSystemProxy.h"
#include "Platform/Network/Interrupter.h"
#include "Platform/Network/TlsStream.h"

namespace zq {

using TraceSink = std::function<void(const std::string& text)>;

/// One attempt to get a byte stream to the relay within a time budget: through the user's proxy or directly, with
/// TLS for a secure address. It times each phase and explains its route in the relay's notes.
class RelayTransport {
public:
    static constexpr int ProxyConnectMs = 5000;

    // For tests; set them only while no channel is opening.
    static inline TlsTrust TestTrust;
    static inline std::function<std::optional<ZqProxy>(const std::string& host, int port)> TestProxy;

    /// The budget starts to run here. `trace` may be empty.
    RelayTransport(std::string kind, RelayAddress address, int timeoutMs, TraceSink trace, Interrupter interrupter);

    /// Blocks, and throws on failure. The stream's time-outs are what is left of the budget.
    std::unique_ptr<ByteStream> Connect();

    /// Ends a phase and begins the next.
    void AddPhase(std::string_view name);

    std::string Phases;  ///< "dns 1 ms, tcp 20 ms"
    std::string Route;   ///< The proxy in use; empty for a direct connection.

private:
    std::optional<ZqProxy> ChooseProxy() const;
    std::unique_ptr<ByteStream> TryTunnel(const ZqProxy& proxy);
    std::unique_ptr<ByteStream> ConnectDirectly();
    void LimitToBudget(ByteStream& stream) const;
    int RemainingMs() const;
    void Note(const std::string& text) const;

    std::string _kind;
    RelayAddress _address;
    std::string _target;
    TraceSink _trace;
    Interrupter _interrupter;
    int64_t _deadlineMs;
    Stopwatch _phaseTime;
};

}  // namespace zq
