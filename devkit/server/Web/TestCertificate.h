#pragma once

#include <string>

namespace zq {

/// A self-signed certificate made at start-up, for the web side's TLS mode. Never leaves this machine.
struct TestCertificate {
    std::string CertificatePem;
    std::string KeyPem;

    /// For "localhost" and 127.0.0.1. Throws std::runtime_error when the library refuses.
    static TestCertificate Make();
};

}  // namespace zq
