/*
 * Wraps OpenSSL's digests, Base64 and random bytes in functions that return values and turn a
 * library failure into an exception. Whole buffers go through DigestOf, while Sha256Hasher keeps a
 * context between calls of Add until Finish.
 */
#include "Platform/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "Base/Text.h"

namespace zq {
namespace {

void Require(int result) {
    // OpenSSL reports failure as 0 or as a negative number, so success is tested as exactly 1.
    if (result != 1) throw std::runtime_error("the cryptography library failed");
}

template <class Digest>
Digest DigestOf(ByteView bytes, const EVP_MD* algorithm) {
    Digest digest;
    // No length is asked for, so the array type must have exactly the algorithm's output size.
    Require(EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, algorithm, nullptr));
    return digest;
}

EVP_MD_CTX* AsContext(void* context) {
    return static_cast<EVP_MD_CTX*>(context);
}

}  // namespace

Sha1Digest Sha1(ByteView bytes) {
    return DigestOf<Sha1Digest>(bytes, EVP_sha1());
}

Sha256Digest Sha256(ByteView bytes) {
    return DigestOf<Sha256Digest>(bytes, EVP_sha256());
}

Sha256Hasher::Sha256Hasher() : _context(EVP_MD_CTX_new(), [](void* context) { EVP_MD_CTX_free(AsContext(context)); }) {
    if (!_context) throw std::bad_alloc();
    Require(EVP_DigestInit_ex(AsContext(_context.get()), EVP_sha256(), nullptr));
}

void Sha256Hasher::Add(ByteView bytes) {
    Require(EVP_DigestUpdate(AsContext(_context.get()), bytes.data(), bytes.size()));
}

Sha256Digest Sha256Hasher::Finish() {
    Sha256Digest digest;
    Require(EVP_DigestFinal_ex(AsContext(_context.get()), digest.data(), nullptr));
    // A finished context takes no more data until it is initialised again.
    Require(EVP_DigestInit_ex(AsContext(_context.get()), EVP_sha256(), nullptr));
    return digest;
}

std::string ToBase64(ByteView bytes) {
    // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8. The zero
    // that EVP_EncodeBlock adds falls on the string's own terminator.
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
    if (text.empty()) return Bytes();
    const std::string_view digits = TrimEnd(text, "=");
    const size_t padding = text.size() - digits.size();
    if (text.size() % 4 != 0 || padding > 2 || Contains(digits, "=")) return std::nullopt;

    Bytes bytes(text.size() / 4 * 3);
    const int count = EVP_DecodeBlock(bytes.data(), AsBytes(text).data(), static_cast<int>(text.size()));
    // The decoder counts padding as zero bytes: "QQ==" gives 3, and the resize below leaves 1. A
    // bad character gives -1, which is refused here.
    if (count != std::ssize(bytes)) return std::nullopt;
    bytes.resize(bytes.size() - padding);
    return bytes;
}

Bytes SecureRandomBytes(size_t count) {
    Bytes bytes(count);
    Require(RAND_bytes(bytes.data(), static_cast<int>(count)));
    return bytes;
}

}  // namespace zq
