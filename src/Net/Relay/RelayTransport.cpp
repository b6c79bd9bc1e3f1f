#include "Net/Relay/RelayTransport.h"

#include <algorithm>

#include "Base/Format.h"
#include "Net/Relay/ProxyTunnel.h"
#include "Net/Relay/ZqRelay.h"
#include "Platform/Network/Socket.h"

namespace zq {
namespace {

/// Every address that is tried gets this long, however little of the budget is left.
constexpr int64_t MinAttemptMs = 1000;

std::unique_ptr<ByteStream> ConnectAny(const std::vector<IpAddress>& addresses, int port, int64_t deadlineMs,
                                       const Interrupter& interrupter) {
    for (const IpAddress& address : addresses) {
        try {
            const auto waitMs = static_cast<int>(std::max(MinAttemptMs, deadlineMs - SteadyNowMs()));
            return std::make_unique<TcpSocket>(address, port, waitMs, interrupter);
        } catch (const SocketError&) {
            if (&address == &addresses.back() || SteadyNowMs() >= deadlineMs) throw;
        }
    }
    throw SocketError(SocketError::HostNotFound);
}

std::string Reason(const std::exception& error) {
    const auto* socketError = dynamic_cast<const SocketError*>(&error);
    if (socketError == nullptr) return error.what();
    return socketError->TimedOut() ? "timed out" : socketError->Name();
}

std::string Describe(const ZqProxy& proxy) {
    return proxy.Source == ZqSystemProxy::SystemSource ? Format("system proxy {0}", proxy)
                                                       : Format("proxy ({0}) {1}", proxy.Source, proxy);
}

}  // namespace

RelayTransport::RelayTransport(std::string kind, RelayAddress address, int timeoutMs, TraceSink trace,
                               Interrupter interrupter)
    : _kind(std::move(kind)),
      _address(std::move(address)),
      _target(JoinHostPort(_address.Host, _address.Port)),
      _trace(std::move(trace)),
      _interrupter(std::move(interrupter)),
      _deadlineMs(SteadyNowMs() + timeoutMs) {}

std::unique_ptr<ByteStream> RelayTransport::Connect() {
    std::unique_ptr<ByteStream> stream;
    if (const std::optional<ZqProxy> proxy = ChooseProxy()) {
        stream = TryTunnel(*proxy);
    } else {
        Note("direct connection to " + _target);
    }
    if (!stream) stream = ConnectDirectly();

    LimitToBudget(*stream);
    if (_address.Secure) {
        stream = std::make_unique<TlsStream>(std::move(stream), _address.Host, TestTrust);
        AddPhase("tls");
    }
    return stream;
}

void RelayTransport::AddPhase(std::string_view name) {
    Phases += Format("{0}{1} {2} ms", Phases.empty() ? "" : ", ", name, static_cast<int64_t>(_phaseTime.ElapsedMs()));
    _phaseTime.Restart();
    if (_trace) _trace(Format("{0}: {1} done", _kind, name));
}

std::optional<ZqProxy> RelayTransport::ChooseProxy() const {
    ProxyChoice choice;
    try {
        choice = TestProxy ? ProxyChoice{TestProxy(_address.Host, _address.Port)}
                           : ZqSystemProxy::For(_address.Host, _address.Port);
    } catch (const std::exception& error) {
        choice.Note = Format("the proxy settings could not be read ({0}): connecting directly", ErrorTypeName(error));
    }
    if (!choice.Note.empty()) ZqRelay::Notes().NoteOnce(choice.Note);
    return choice.Proxy;
}

/// Gives nothing when the proxy is to be passed by.
std::unique_ptr<ByteStream> RelayTransport::TryTunnel(const ZqProxy& proxy) {
    const std::string description = Describe(proxy);
    std::unique_ptr<ByteStream> stream;
    try {
        const int64_t deadlineMs = SteadyNowMs() + std::min(ProxyConnectMs, RemainingMs());
        stream = ConnectAny(Dns::Resolve(proxy.Host, _interrupter), proxy.Port, deadlineMs, _interrupter);
    } catch (const SocketError& error) {
        _interrupter.ThrowIfTriggered();
        Note(Format("{0} is not reachable ({1}), connecting directly to {2}", description, Reason(error), _target));
        AddPhase("proxy failed");
        return nullptr;
    }
    AddPhase("proxy");

    try {
        LimitToBudget(*stream);
        const auto handshake =
            proxy.Kind == ZqProxyKind::Socks5 ? ProxyTunnel::Socks5Connect : ProxyTunnel::HttpConnect;
        handshake(*stream, _address.Host, _address.Port);
    } catch (const ProxyUnusableException& error) {
        Note(Format("{0} {1}, connecting directly to {2}", description, error.what(), _target));
        AddPhase("proxy unusable");
        return nullptr;
    } catch (const std::exception& error) {
        Note(Format("{0} could not open the tunnel to {1} ({2})", description, _target, Reason(error)));
        throw;
    }
    AddPhase("tunnel");
    Note(Format("through the {0} to {1}", description, _target));
    Route = description;
    return stream;
}

std::unique_ptr<ByteStream> RelayTransport::ConnectDirectly() {
    const std::vector<IpAddress> addresses = Dns::Resolve(_address.Host, _interrupter);
    AddPhase("dns");
    std::unique_ptr<ByteStream> stream = ConnectAny(addresses, _address.Port, _deadlineMs, _interrupter);
    AddPhase("tcp");
    return stream;
}

void RelayTransport::LimitToBudget(ByteStream& stream) const {
    stream.SetReadTimeout(RemainingMs());
    stream.SetWriteTimeout(RemainingMs());
}

int RelayTransport::RemainingMs() const {
    return static_cast<int>(std::max<int64_t>(1, _deadlineMs - SteadyNowMs()));
}

void RelayTransport::Note(const std::string& text) const {
    ZqRelay::Notes().Note(Format("{0}: {1}", _kind, text));
}

}  // namespace zq
