#include "server/State/PasswordHash.h"

#include <array>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "Base/Bytes.h"
#include "Platform/Digest.h"

namespace zq {
namespace {

constexpr int Rounds = 20'000;
constexpr size_t SaltSize = 16;
constexpr size_t DigestSize = 32;

std::array<uint8_t, DigestSize> Derive(std::string_view password, ByteView salt) {
    std::array<uint8_t, DigestSize> digest{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), Rounds, EVP_sha256(), static_cast<int>(digest.size()),
                          digest.data()) != 1) {
        throw std::runtime_error("password digest failed");
    }
    return digest;
}

}  // namespace

PasswordHash PasswordHash::Make(std::string_view password) {
    const Bytes salt = SecureRandomBytes(SaltSize);
    return {.Salt = ToHex(salt), .Digest = ToHex(Derive(password, salt))};
}

bool PasswordHash::Matches(std::string_view password) const {
    const Bytes expected = FromHex(Digest);
    if (expected.size() != DigestSize) return false;
    const auto actual = Derive(password, FromHex(Salt));
    return CRYPTO_memcmp(actual.data(), expected.data(), DigestSize) == 0;
}

}  // namespace zq
