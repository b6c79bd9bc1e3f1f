/*
 * Makes and checks salted PBKDF2 digests with HMAC-SHA-256. `Make` stores the salt and the rounds
 * beside the digest, so `Matches` can derive again with the same inputs and compare.
 */
#include "server/State/PasswordHash.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Platform/Digest.h"

namespace zq {
namespace {

constexpr size_t SaltSize = 16;
constexpr size_t DigestSize = 32;

// `Make` clamps to this limit and `Matches` refuses more, so a stored digest cannot demand endless
// work and the rounds fit an `int`.
constexpr int MaxRounds = 10'000'000;

std::array<uint8_t, DigestSize> Derive(std::string_view password, ByteView salt, int rounds) {
    std::array<uint8_t, DigestSize> digest{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), rounds, EVP_sha256(), static_cast<int>(digest.size()),
                          digest.data()) != 1) {
        throw std::runtime_error("password digest failed");
    }
    return digest;
}

}  // namespace

PasswordHash PasswordHash::Make(std::string_view password, int rounds) {
    const Bytes salt = SecureRandomBytes(SaltSize);
    rounds = std::clamp(rounds, 1, MaxRounds);
    const std::string digest = ToHex(Derive(password, salt, rounds));
    return {.Salt = ToHex(salt), .Digest = rounds == FirstRounds ? digest : Format("r{0}${1}", rounds, digest)};
}

bool PasswordHash::Matches(std::string_view password) const {
    std::string_view hex = Digest;
    int rounds = FirstRounds;
    if (const size_t mark = hex.find('$'); hex.starts_with('r') && mark != std::string_view::npos) {
        // For "r600000$" and the digest, the mark is at 7, so the six characters from 1 are the
        // rounds and the digest starts at 8.
        const std::optional<uint64_t> named = ParseUInt64(hex.substr(1, mark - 1));
        if (!named || *named < 1 || *named > MaxRounds) return false;
        rounds = static_cast<int>(*named);
        hex = hex.substr(mark + 1);
    }
    Bytes expected;
    Bytes salt;
    try {
        expected = FromHex(hex);
        salt = FromHex(Salt);
    } catch (const DataError&) {
        return false;  // damaged, so nothing matches it
    }
    // The comparison below reads 32 bytes from both sides, so a shorter digest must not reach it.
    if (expected.size() != DigestSize) return false;
    const auto actual = Derive(password, salt, rounds);
    return CRYPTO_memcmp(actual.data(), expected.data(), DigestSize) == 0;
}

}  // namespace zq
