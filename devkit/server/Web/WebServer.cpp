#include "server/Web/WebServer.h"

#include <list>
#include <thread>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <sys/socket.h>

#include "Base/Format.h"
#include "Base/Text.h"
#include "server/Web/TestCertificate.h"
#include "server/Web/WebContent.h"

namespace zq {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;

constexpr size_t BodyLimit = 32 << 20;  // a bug report with its pictures fits

std::string Header(const Request& request, std::string_view name) {
    const auto found = request.find(beast::string_view(name.data(), name.size()));
    return found == request.end() ? std::string() : std::string(found->value());
}

}  // namespace

struct WebServer::Impl {
    /// One accepted connection and the thread that serves it.
    struct Connection {
        int Descriptor = -1;
        std::shared_ptr<asio::io_context> Io;
        std::thread Thread;
        std::atomic<bool> Done = false;
        std::mutex Lock;  // guards the descriptor against its reuse once it is closed
        bool Closed = false;
    };

    Impl(WebServer& owner, WebOptions options, INetLog& log, MsClock now)
        : Owner(owner),
          Options(std::move(options)),
          Log(log),
          Portal(std::move(now), Options.TicketSeconds, Options.ReportFolder),
          Acceptor(AcceptIo) {}

    template <class Stream>
    void WriteJson(Stream& stream, const WebAnswer& answer, bool keepAlive) {
        http::response<http::string_body> response{static_cast<http::status>(answer.Status), 11};
        response.set(http::field::content_type, "application/json");
        response.keep_alive(keepAlive);
        response.body() = answer.Json;
        response.prepare_payload();
        http::write(stream, response);
    }

    template <class Stream>
    void Serve(Stream& stream, const std::shared_ptr<asio::io_context>& io) {
        beast::flat_buffer buffer;
        while (!Stopping) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(BodyLimit);
            beast::error_code error;
            http::read(stream, buffer, parser, error);
            if (error) return;
            Request& request = parser.get();
            ++Owner.Stats.Requests;
            if (beast::websocket::is_upgrade(request)) {
                Relay(stream, request, io);
                return;
            }
            if (!Answer(stream, request)) return;
        }
    }

    /// False when the connection must end.
    template <class Stream>
    bool Answer(Stream& stream, const Request& request) {
        const std::string target(request.target());
        const std::string path = target.substr(0, target.find('?'));
        const bool keepAlive = request.keep_alive();
        const bool post = request.method() == http::verb::post;
        if (post && path == "/api/launcher/login") {
            WriteJson(stream, Portal.SignIn(request.body()), keepAlive);
        } else if (post && path == "/play/v1/ticket") {
            WriteJson(stream, Portal.Ticket(Header(request, "Authorization")), keepAlive);
        } else if (post && path == "/api/feedback") {
            WriteJson(stream, Portal.Feedback(Header(request, "Content-Type"), request.body()), keepAlive);
        } else if (request.method() == http::verb::get && path == "/play/v1/check") {
            const auto refusal = Portal.CheckTicket(Header(request, "Authorization"), Owner.Faults.ExpiredTickets);
            WriteJson(stream, refusal ? WebAnswer{401, Format("{{\"code\":\"{0}\"}}", *refusal)} : WebAnswer{200, "{}"},
                      false);
            return false;
        } else if (request.method() == http::verb::get) {
            const auto send = [&](ByteView bytes) { asio::write(stream, asio::buffer(bytes.data(), bytes.size())); };
            const ContentAnswer answer = ServeContent(Options.SiteRoot, path, Header(request, "Range"), Owner.Faults,
                                                      send, [this] { return Stopping.load(); });
            Owner.Stats.ContentBytes += static_cast<int64_t>(answer.BodyBytes);
            if (path.find("/blobs/") != std::string::npos && (answer.Status == 200 || answer.Status == 206))
                ++Owner.Stats.Blobs;
            if (answer.Status == 206) ++Owner.Stats.Ranged;
            return answer.Complete && keepAlive;
        } else {
            WriteJson(stream, {405, "{\"code\":\"method\"}"}, false);
            return false;
        }
        return keepAlive;
    }

    template <class Stream>
    void Relay(Stream& stream, Request& request, const std::shared_ptr<asio::io_context>& io) {
        const std::string target(request.target());
        const std::string kind = target.starts_with("/play/v1/") ? target.substr(9) : std::string();
        const int port = kind == "login"   ? Options.LoginPort
                         : kind == "zone"  ? Options.ZonePort
                         : kind == "voice" ? Options.VoicePort
                                           : 0;
        std::optional<WebAnswer> refusal;
        if (Header(request, "X-ZQ-Proto") != "1") {
            refusal = WebAnswer{400, "{\"code\":\"bad_proto\"}"};
        } else if (Trim(Header(request, "X-ZQ-Session")).empty()) {
            refusal = WebAnswer{400, "{\"code\":\"no_session\"}"};
        } else if (port == 0) {
            refusal = WebAnswer{404, "{\"code\":\"no_channel\"}"};
        } else if (const auto code =
                       Portal.CheckTicket(Header(request, "Authorization"), Owner.Faults.ExpiredTickets)) {
            refusal = WebAnswer{401, Format("{{\"code\":\"{0}\"}}", *code)};
        }
        if (refusal) {
            ++Owner.Stats.RelayRefusals;
            Log.Info("web", "relay {0} refused: {1}", kind, refusal->Json);
            WriteJson(stream, *refusal, false);
            return;
        }

        beast::websocket::stream<Stream&> socket(stream);
        socket.binary(true);
        socket.accept(request);
        if (kind == "voice") return RelayDatagrams(socket, port, io);
        tcp::socket upstream(*io);
        beast::error_code error;
        upstream.connect({asio::ip::address_v4::loopback(), static_cast<uint16_t>(port)}, error);
        if (error) {
            socket.close(beast::websocket::close_code::try_again_later, error);
            return;
        }
        ++Owner.Stats.RelayChannels;
        Log.Info("web", "relay {0} open to port {1}", kind, port);

        beast::flat_buffer fromClient;
        std::array<uint8_t, 16384> fromServer{};
        // The client's keep-alives keep the channel busy towards the server, so beast's own idle pings, which
        // watch what the client sends, never fire: the relay watches what it sends the client itself.
        using Clock = std::chrono::steady_clock;
        const auto pingGap = std::chrono::milliseconds(std::max(Options.RelayPingMs, 1));
        Clock::time_point lastToClient = Clock::now();
        asio::steady_timer pinger(*io);
        bool ended = false;  // every handler runs on this connection's one thread
        const auto end = [&] {
            ended = true;
            pinger.cancel();
        };
        std::function<void()> watchSilence = [&] {
            if (ended) return;
            pinger.expires_at(lastToClient + pingGap);
            pinger.async_wait([&](beast::error_code cancelled) {
                if (cancelled || ended) return;
                if (Clock::now() - lastToClient < pingGap) return watchSilence();
                lastToClient = Clock::now();
                socket.async_ping({}, [&](beast::error_code failed) {
                    if (!failed) watchSilence();
                });
            });
        };
        std::function<void()> readClient = [&] {
            socket.async_read(fromClient, [&](beast::error_code failed, size_t) {
                if (failed) {
                    end();
                    return upstream.close();
                }
                asio::async_write(upstream, fromClient.data(), [&](beast::error_code written, size_t count) {
                    fromClient.consume(count);
                    if (written) return socket.async_close(beast::websocket::close_code::going_away, [](auto) {});
                    readClient();
                });
            });
        };
        std::function<void()> readServer = [&] {
            upstream.async_read_some(asio::buffer(fromServer), [&](beast::error_code failed, size_t count) {
                if (failed) {
                    end();
                    return socket.async_close(beast::websocket::close_code::normal, [](auto) {});
                }
                socket.async_write(asio::buffer(fromServer.data(), count), [&](beast::error_code written, size_t) {
                    lastToClient = Clock::now();
                    if (!written) readServer();
                });
            });
        };
        readClient();
        readServer();
        watchSilence();
        io->run();
    }

    /// The "voice" channel: each message is one datagram to the voice relay, from a UDP socket of this channel, and
    /// each datagram back is one message.
    template <class Socket>
    void RelayDatagrams(Socket& socket, int port, const std::shared_ptr<asio::io_context>& io) {
        asio::ip::udp::socket upstream(*io);
        beast::error_code error;
        upstream.open(asio::ip::udp::v4(), error);
        if (!error) upstream.connect({asio::ip::address_v4::loopback(), static_cast<uint16_t>(port)}, error);
        if (error) {
            socket.close(beast::websocket::close_code::try_again_later, error);
            return;
        }
        ++Owner.Stats.RelayChannels;
        Log.Info("web", "relay voice open to UDP port {0}", port);
        beast::flat_buffer fromClient;
        std::array<uint8_t, 2048> fromRelay{};
        bool ended = false;
        std::function<void()> readClient = [&] {
            socket.async_read(fromClient, [&](beast::error_code failed, size_t) {
                if (failed) {
                    ended = true;
                    return upstream.close();
                }
                // A datagram that cannot go is lost, as on any UDP path.
                beast::error_code ignored;
                upstream.send(fromClient.data(), 0, ignored);
                fromClient.consume(fromClient.size());
                readClient();
            });
        };
        std::function<void()> readRelay = [&] {
            upstream.async_receive(asio::buffer(fromRelay), [&](beast::error_code failed, size_t count) {
                if (ended) return;
                // A refused port only means that the relay is down for now.
                if (failed && failed != asio::error::connection_refused) {
                    return socket.async_close(beast::websocket::close_code::normal, [](auto) {});
                }
                if (failed) return readRelay();
                socket.async_write(asio::buffer(fromRelay.data(), count), [&](beast::error_code written, size_t) {
                    if (!written) readRelay();
                });
            });
        };
        readClient();
        readRelay();
        io->run();
    }

    template <class Stream>
    void RunOn(Stream& stream, Connection& connection) {
        try {
            if constexpr (!std::is_same_v<Stream, tcp::socket>) stream.handshake(asio::ssl::stream_base::server);
            Serve(stream, connection.Io);
        } catch (const std::exception& error) {
            // A peer that breaks off or speaks nonsense ends only its own connection.
            if (!Stopping) Log.Info("web", "connection ended: {0}", error.what());
        }
        const std::lock_guard lock(connection.Lock);
        beast::error_code ignored;
        beast::get_lowest_layer(stream).close(ignored);
        connection.Closed = true;
    }

    void Run(Connection& connection) {
        if (Tls) {
            asio::ssl::stream<tcp::socket> stream(*connection.Io, *Tls);
            stream.next_layer().assign(tcp::v4(), connection.Descriptor);
            RunOn(stream, connection);
        } else {
            tcp::socket stream(*connection.Io);
            stream.assign(tcp::v4(), connection.Descriptor);
            RunOn(stream, connection);
        }
        connection.Done = true;
    }

    void Accept() {
        while (!Stopping) {
            beast::error_code error;
            tcp::socket socket = Acceptor.accept(error);
            if (error || Stopping) return;
            // An answer goes out as a head and a body in separate writes: without this, each small answer waits for
            // the peer's delayed acknowledgement.
            socket.set_option(tcp::no_delay(true), error);
            const std::lock_guard lock(Lock);
            Connections.remove_if([](Connection& old) {
                if (!old.Done) return false;
                old.Thread.join();
                return true;
            });
            Connection& connection = Connections.emplace_back();
            connection.Io = std::make_shared<asio::io_context>();
            connection.Descriptor = socket.release();
            connection.Thread = std::thread([this, &connection] { Run(connection); });
        }
    }

    WebServer& Owner;
    WebOptions Options;
    INetLog& Log;
    WebPortal Portal;
    std::string CertificatePem;
    std::optional<asio::ssl::context> Tls;
    asio::io_context AcceptIo;
    tcp::acceptor Acceptor;
    int Port = 0;
    std::thread AcceptThread;
    std::atomic<bool> Stopping = false;
    std::mutex Lock;
    std::list<Connection> Connections;
};

WebServer::WebServer(WebOptions options, INetLog& log, MsClock now)
    : _impl(std::make_unique<Impl>(*this, std::move(options), log, std::move(now))) {}

WebServer::~WebServer() {
    Stop();
}

void WebServer::Start() {
    Impl& impl = *_impl;
    if (impl.Options.Tls) {
        const TestCertificate certificate = TestCertificate::Make();
        impl.CertificatePem = certificate.CertificatePem;
        impl.Tls.emplace(asio::ssl::context::tls_server);
        impl.Tls->use_certificate_chain(asio::buffer(certificate.CertificatePem));
        impl.Tls->use_private_key(asio::buffer(certificate.KeyPem), asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<uint16_t>(impl.Options.Port));
    beast::error_code error;
    impl.Acceptor.open(endpoint.protocol(), error);
    if (!error) impl.Acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) impl.Acceptor.bind(endpoint, error);
    if (!error) impl.Acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw std::runtime_error(Format("web port {0}: {1}", impl.Options.Port, error.message()));
    impl.Port = impl.Acceptor.local_endpoint().port();
    impl.AcceptThread = std::thread([&impl] { impl.Accept(); });
    impl.Log.Info("web", "site at {0}", Address());
}

void WebServer::Stop() {
    Impl& impl = *_impl;
    if (impl.Stopping.exchange(true) || !impl.AcceptThread.joinable()) return;
    ::shutdown(impl.Acceptor.native_handle(), SHUT_RDWR);
    impl.AcceptThread.join();
    const std::lock_guard lock(impl.Lock);
    for (Impl::Connection& connection : impl.Connections) {
        const std::lock_guard closing(connection.Lock);
        if (!connection.Closed) ::shutdown(connection.Descriptor, SHUT_RDWR);
        connection.Io->stop();
    }
    for (Impl::Connection& connection : impl.Connections)
        connection.Thread.join();
    impl.Connections.clear();
}

int WebServer::Port() const {
    return _impl->Port;
}

std::string WebServer::Address() const {
    return _impl->Options.Tls ? Format("https://localhost:{0}/", Port()) : Format("http://127.0.0.1:{0}/", Port());
}

const std::string& WebServer::CertificatePem() const {
    return _impl->CertificatePem;
}

WebPortal& WebServer::Portal() {
    return _impl->Portal;
}

}  // namespace zq
