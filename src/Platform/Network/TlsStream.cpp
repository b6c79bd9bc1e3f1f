/*
 * Runs the client's side of TLS between two memory buffers: sealed bytes from the transport are
 * put into one, and records that the session has sealed are taken from the other and sent. The
 * constructor sets up trust and the expected host before it shakes hands. Read then decrypts and
 * fetches more records until plain bytes come out, while Write seals and sends. The session lock
 * is not held during transport calls, so one thread may read while another writes. The write lock
 * is taken before the session lock, and `_incoming` is filled outside both, so only one thread may
 * read at a time.
 */
#include "Platform/Network/TlsStream.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "Platform/Network/IpAddress.h"
#include "Platform/Network/NetworkError.h"

namespace zq {
namespace {

// Need not fit a record, because the session's memory buffer keeps a partial one until the rest
// arrives.
constexpr size_t ReceiveChunk = 16384;

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

[[noreturn]] void ThrowTlsError() {
    const char* reason = ERR_reason_error_string(ERR_get_error());
    // Errors left in this thread's queue would mislead a later `SSL_get_error`, which looks there
    // too.
    ERR_clear_error();
    throw IoError(std::string("TLS: ") + (reason ? reason : "failure"));
}

void Require(bool succeeded) {
    if (!succeeded) ThrowTlsError();
}

Owned<SSL_CTX> NewContext() {
    Owned<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    Require(context && SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION));
    // A renegotiation would make the writer wait for records that only the reader receives.
    SSL_CTX_set_options(context.get(), SSL_OP_NO_RENEGOTIATION);
    return context;
}

SSL* NewSession(const TlsTrust& trust) {
    if (trust.RootPem.empty()) {
        // The system's store is loaded once and shared by later sessions. If loading throws, the
        // static stays uninitialised and the next call tries again.
        static const Owned<SSL_CTX> system = [] {
            Owned<SSL_CTX> context = NewContext();
            Require(SSL_CTX_set_default_verify_paths(context.get()));
            return context;
        }();
        return SSL_new(system.get());
    }
    const Owned<SSL_CTX> context = NewContext();
    const Owned<BIO> pem(BIO_new_mem_buf(trust.RootPem.c_str(), -1), BIO_free_all);
    const Owned<X509> root(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr), X509_free);
    Require(root && X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), root.get()));
    // The session holds its own reference to the context, and the store its own to the
    // certificate, so both may be released on return.
    return SSL_new(context.get());
}

int Validate(int valid, X509_STORE_CTX* check) {
    const auto* session = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(check, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto& trust = *static_cast<const TlsTrust*>(SSL_get_app_data(session));
    // This is the server's own certificate even when the failure concerns another one in the
    // chain. `AcceptInvalid` may therefore be asked about it more than once in a handshake.
    const X509* certificate = X509_STORE_CTX_get0_cert(check);
    if (valid || !trust.AcceptInvalid || certificate == nullptr) return valid;

    // With a null target `i2d_X509` only returns the length, or a negative number on failure.
    Bytes encoded(std::max(0, i2d_X509(certificate, nullptr)));
    uint8_t* cursor = encoded.data();
    // The call moves the pointer past what it wrote, hence the separate cursor.
    return i2d_X509(certificate, &cursor) > 0 && trust.AcceptInvalid(encoded);
}

void ExpectHost(SSL* session, const std::string& host) {
    // An address is compared with the certificate's address entries, and no server name is sent
    // for it, as that extension carries host names only.
    if (IpAddress::Parse(host)) {
        Require(X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), host.c_str()));
    } else {
        SSL_set_hostflags(session, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        // An empty name would switch the check off.
        Require(!host.empty() && SSL_set1_host(session, host.c_str()));
        // Tells the server which host is meant, so that one with several certificates can present
        // the right one.
        Require(SSL_set_tlsext_host_name(session, host.c_str()));
    }
}

}  // namespace

TlsStream::TlsStream(std::unique_ptr<ByteStream> transport, const std::string& host, TlsTrust trust)
    : _transport(std::move(transport)),
      _trust(std::move(trust)),
      _session(NewSession(_trust), SSL_free),
      _incoming(ReceiveChunk) {
    Require(_session != nullptr);
    // The session takes ownership of both buffers, the first for reading and the second for
    // writing. An empty read buffer shows up as SSL_ERROR_WANT_READ.
    SSL_set_bio(_session.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    // `Validate` gets at the trust through this pointer, so it must be set before the handshake
    // and the object must stay where it is.
    SSL_set_app_data(_session.get(), &_trust);
    SSL_set_verify(_session.get(), SSL_VERIFY_PEER, Validate);
    ExpectHost(_session.get(), host);
    ShakeHands();
}

// Uses the session without its lock, which holds only because the constructor calls it before
// another thread can know the object.
void TlsStream::ShakeHands() {
    ERR_clear_error();
    int result = 0;
    while ((result = SSL_connect(_session.get())) != 1) {
        if (SSL_get_error(_session.get(), result) != SSL_ERROR_WANT_READ) {
            const long verdict = SSL_get_verify_result(_session.get());
            // If the certificate was not the trouble, this throws the queued TLS error; otherwise
            // the verdict below says more.
            Require(verdict != X509_V_OK);
            throw IoError(std::string("TLS: certificate refused: ") + X509_verify_cert_error_string(verdict));
        }
        // What the session has to say must leave before the wait, or both ends would wait for each
        // other.
        SendRecords();
        if (!ReceiveRecords()) throw EndOfStreamError("TLS: the connection ended in the handshake");
    }
    // The client's closing handshake message may still lie in the buffer when `SSL_connect`
    // reports success.
    SendRecords();
}

size_t TlsStream::Read(std::span<uint8_t> buffer) {
    // Whatever reading makes the session say (the answer to a key update) leaves with the next write.
    do {
        const std::lock_guard lock(_sessionMutex);
        ERR_clear_error();
        size_t count = 0;
        const int result = SSL_read_ex(_session.get(), buffer.data(), buffer.size(), &count);
        if (result == 1) return count;
        const int error = SSL_get_error(_session.get(), result);
        // The peer has closed the TLS session properly, which counts as the end of the stream.
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        Require(error == SSL_ERROR_WANT_READ);
    } while (ReceiveRecords());
    return 0;
}

void TlsStream::Write(ByteView bytes) {
    // Held over sealing and sending, since records that arrive out of order fail to decrypt. It
    // also guards `_outgoing`.
    const std::lock_guard writing(_writeMutex);
    {
        const std::lock_guard lock(_sessionMutex);
        ERR_clear_error();
        size_t written = 0;
        Require(SSL_write_ex(_session.get(), bytes.data(), bytes.size(), &written));
    }
    SendRecords();
}

bool TlsStream::ReceiveRecords() {
    const auto count = static_cast<int>(_transport->Read(_incoming));
    if (count == 0) return false;
    const std::lock_guard lock(_sessionMutex);
    Require(BIO_write(SSL_get_rbio(_session.get()), _incoming.data(), count) == count);
    return true;
}

void TlsStream::SendRecords() {
    {
        const std::lock_guard lock(_sessionMutex);
        BIO* sealed = SSL_get_wbio(_session.get());
        // Takes all that is pending, including records that a read on another thread has produced.
        _outgoing.resize(BIO_ctrl_pending(sealed));
        BIO_read(sealed, _outgoing.data(), static_cast<int>(_outgoing.size()));
    }
    _transport->Write(_outgoing);
}

}  // namespace zq
