#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Network/ByteStream.h"

struct ssl_st;

namespace zq {

/// Whom to believe beyond the system's certificate store. Empty in normal runs.
struct TlsTrust {
    /// Takes the place of the system's store: one root certificate, PEM-encoded.
    std::string RootPem;
    /// Decides about a server certificate (DER-encoded) that failed validation.
    std::function<bool(ByteView certificate)> AcceptInvalid;
};

/// The client's end of TLS 1.2 or later over another stream. Failures of TLS itself throw `IoError`.
class TlsStream final : public ByteStream {
public:
    /// Shakes hands, and refuses a certificate that is untrusted or not made out to `host` (a name or a literal).
    TlsStream(std::unique_ptr<ByteStream> transport, const std::string& host, TlsTrust trust = {});

    size_t Read(std::span<uint8_t> buffer) override;
    void Write(ByteView bytes) override;
    void SetReadTimeout(int milliseconds) override { _transport->SetReadTimeout(milliseconds); }
    void SetWriteTimeout(int milliseconds) override { _transport->SetWriteTimeout(milliseconds); }
    void Close() noexcept override { _transport->Close(); }

private:
    void ShakeHands();
    bool ReceiveRecords();
    void SendRecords();

    std::unique_ptr<ByteStream> _transport;
    TlsTrust _trust;

    // The session works on memory buffers alone, so its lock is never held while waiting for the peer.
    std::mutex _sessionMutex;
    std::unique_ptr<ssl_st, void (*)(ssl_st*)> _session;

    std::mutex _writeMutex;  // Keeps records in the order in which they were sealed.
    Bytes _outgoing;
    Bytes _incoming;
};

}  // namespace zq
