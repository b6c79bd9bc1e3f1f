#pragma once

#include <map>
#include <memory>
#include <string>

#include "Support/Net/ScriptedPeer.h"
#include "Support/TempDir.h"

namespace zq {

/// The far end of "wss" channels, made of somebody else's TLS, HTTP and WebSocket code.
class BeastRelay {
public:
    /// Makes a self-signed certificate for these names, such as "DNS:localhost,IP:127.0.0.1".
    explicit BeastRelay(const std::string& subjectNames);

    int Port() const { return _listener.Port(); }
    std::string CertificatePem() const;

    /// Takes the next channel through its handshakes, and throws when the client breaks them off.
    std::unique_ptr<ScriptedPeer> Accept();

    // Of the last upgrade request.
    std::string Target;
    std::map<std::string, std::string> Headers;

private:
    TempDir _folder;
    Listener _listener;
};

}  // namespace zq
