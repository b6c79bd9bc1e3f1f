#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Base/Bytes.h"

namespace zq {

using Sha1Digest = std::array<uint8_t, 20>;
using Sha256Digest = std::array<uint8_t, 32>;

Sha1Digest Sha1(ByteView bytes);
Sha256Digest Sha256(ByteView bytes);

/// SHA-256 of data that arrives in pieces.
class Sha256Hasher {
public:
    Sha256Hasher();

    void Add(ByteView bytes);

    /// Gives the digest and starts afresh.
    Sha256Digest Finish();

private:
    std::unique_ptr<void, void (*)(void*)> _context;
};

std::string ToBase64(ByteView bytes);
std::optional<Bytes> FromBase64(std::string_view text);

/// Unpredictable bytes from the system, fit for keys and identifiers.
Bytes SecureRandomBytes(size_t count);

}  // namespace zq
