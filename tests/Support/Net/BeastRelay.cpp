/*
 * Plays the server's end of a secure WebSocket with Boost.Asio and Boost.Beast. The constructor
 * has the openssl program make a key and a certificate in a temporary folder, and each `Accept`
 * loads them into a new peer. The peer goes through the TLS and HTTP handshakes before the test
 * gets it, and the upgrade request is kept for the test to inspect.
 */
#include "Support/Net/BeastRelay.h"

#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "Support/Net/ChildProcess.h"

namespace zq {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Request = beast::http::request<beast::http::empty_body>;

asio::ssl::context ServerContext(const TempDir& folder) {
    asio::ssl::context context(asio::ssl::context::tls_server);
    context.use_certificate_chain_file(folder / "certificate.pem");
    context.use_private_key_file(folder / "key.pem", asio::ssl::context::pem);
    return context;
}

class WebSocketPeer final : public ScriptedPeer {
public:
    WebSocketPeer(int socket, const TempDir& folder) : _tls(ServerContext(folder)), _stream(_io, _tls) {
        // The stream takes over the accepted descriptor and closes it when the peer is destroyed.
        beast::get_lowest_layer(_stream).assign(asio::ip::tcp::v4(), socket);
    }

    Request ShakeHands() {
        _stream.next_layer().handshake(asio::ssl::stream_base::server);
        beast::flat_buffer buffer;
        Request request;
        // The upgrade request is read here and then given to `accept`, so that its target and
        // headers can be returned.
        beast::http::read(_stream.next_layer(), buffer, request);
        _stream.accept(request);
        _stream.binary(true);
        return request;
    }

    void Write(ByteView bytes) override {
        // A ping goes out ahead of each message, so the client has to cope with control frames
        // among its data.
        _stream.ping("between messages");
        _stream.write(asio::buffer(bytes.data(), bytes.size()));
    }

    size_t ReadSome(std::span<uint8_t> buffer) override {
        // With an error code to fill, `read_some` doesn't throw: a closed or broken channel shows
        // as a count of 0.
        beast::error_code endOfStream;
        return _stream.read_some(asio::buffer(buffer.data(), buffer.size()), endOfStream);
    }

private:
    // The order matters: the stream refers to `_io` and `_tls`, so they must be built before it
    // and destroyed after it.
    asio::io_context _io;
    asio::ssl::context _tls;
    beast::websocket::stream<asio::ssl::stream<asio::ip::tcp::socket>, false> _stream;
};

}  // namespace

BeastRelay::BeastRelay(const std::string& subjectNames) {
    // `-nodes` leaves the key without a passphrase, so `ServerContext` can load it unattended.
    ChildProcess openssl({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                          "-subj", "/CN=test relay", "-addext", "subjectAltName=" + subjectNames, "-keyout",
                          _folder / "key.pem", "-out", _folder / "certificate.pem"});
    if (!openssl.Wait()) throw std::runtime_error("openssl made no certificate");
}

std::string BeastRelay::CertificatePem() const {
    return Files::ReadText(_folder / "certificate.pem");
}

std::unique_ptr<ScriptedPeer> BeastRelay::Accept() {
    auto peer = std::make_unique<WebSocketPeer>(_listener.AcceptSocket(), _folder);
    const Request request = peer->ShakeHands();
    Target = request.target().to_string();
    // Headers of an earlier channel must not show up among those of this one.
    Headers.clear();
    for (const auto& header : request) {
        Headers[header.name_string().to_string()] = header.value().to_string();
    }
    return peer;
}

}  // namespace zq
