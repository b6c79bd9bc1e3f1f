/*
 * Builds a throwaway P-256 key and a self-signed X.509 certificate with OpenSSL, and returns both
 * as PEM text. Each OpenSSL object sits in an owning pointer, so a failed check can throw midway
 * without leaking.
 */
#include "server/Web/TestCertificate.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace zq {
namespace {

// The free function is part of the type, so the pointer stores no deleter and a null object is
// never passed to it.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

std::string Text(BIO* bio) {
    char* data = nullptr;
    // The bytes still belong to the BIO, so they are copied into the string before it is freed.
    const long length = BIO_get_mem_data(bio, &data);
    return {data, static_cast<size_t>(length)};
}

}  // namespace

TestCertificate TestCertificate::Make() {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "no key");
    Owned<X509, X509_free> certificate(X509_new());
    Check(certificate != nullptr, "no certificate");
    // The version field counts from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Starting an hour in the past tolerates a peer whose clock runs slightly behind; the end is
    // seven days ahead.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7L * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("zqserver web"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> names(
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"));
    Check(names != nullptr && X509_add_ext(certificate.get(), names.get(), -1) == 1, "no subject names");
    // Signing comes last because the signature covers every field and extension set above.
    Check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "not signed");

    Owned<BIO, BIO_free_all> certificateText(BIO_new(BIO_s_mem()));
    Owned<BIO, BIO_free_all> keyText(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_X509(certificateText.get(), certificate.get()) == 1, "not written");
    // With no cipher given, the key is written unencrypted.
    Check(PEM_write_bio_PrivateKey(keyText.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key not written");
    return {Text(certificateText.get()), Text(keyText.get())};
}

}  // namespace zq
