#include "server/Web/WebServer.h"

#include <thread>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "Base/Format.h"
#include "Base/Text.h"
#include "server/Web/TestCertificate.h"
#include "server/Web/WebContent.h"
#include "server/Web/WebServerState.h"

namespace zq {
namespace {

namespace websocket = beast::websocket;
using Answer = http::response<http::string_body>;
using Strand = asio::strand<asio::io_context::executor_type>;

constexpr size_t HeadLimit = 16 << 10;
constexpr size_t ReportLimit = 32 << 20;  // a bug report with its pictures fits
constexpr size_t SignInLimit = 4 << 10;   // a login and a password
constexpr size_t SmallLimit = 1 << 10;    // what needs no body at all
constexpr size_t Chunk = 65536;
constexpr auto AcceptRetry = std::chrono::milliseconds(100);
constexpr auto StallPoll = std::chrono::milliseconds(20);
constexpr auto StopGrace = std::chrono::seconds(2);
constexpr auto LingerFor = std::chrono::seconds(1);

std::string Header(const Request& request, std::string_view name) {
    const auto found = request.find(beast::string_view(name.data(), name.size()));
    return found == request.end() ? std::string() : std::string(found->value());
}

std::string PathOf(const Request& request) {
    const std::string target(request.target());
    return target.substr(0, target.find('?'));
}

/// How much of a body each path may carry, and how long it may take to come.
struct BodyRule {
    size_t Limit;
    bool Long;
};

BodyRule RuleFor(const Request& head) {
    const std::string path = PathOf(head);
    if (head.method() != http::verb::post) return {SmallLimit, false};
    if (path == "/api/feedback") return {ReportLimit, true};
    if (path == "/api/launcher/login") return {SignInLimit, false};
    return {SmallLimit, false};
}

Answer JsonAnswer(const WebAnswer& answer, bool keepAlive) {
    Answer response{static_cast<http::status>(answer.Status), 11};
    response.set(http::field::content_type, "application/json");
    response.keep_alive(keepAlive);
    response.body() = answer.Json;
    response.prepare_payload();
    return response;
}

}  // namespace

std::shared_ptr<WebServer::Impl::Slot> WebServer::Impl::Enter(const asio::ip::address& address) {
    const std::lock_guard lock(Lock);
    int& here = PerAddress[address];
    if (static_cast<int>(Slots.size()) >= Options.MaxConnections || here >= Options.MaxPerAddress) {
        if (here == 0) PerAddress.erase(address);
        return nullptr;
    }
    ++here;
    auto slot = std::make_shared<Slot>(*this, address);
    Slots.insert(slot.get());
    ++Owner.Stats.Open;
    return slot;
}

void WebServer::Impl::Leave(Slot& slot) {
    const std::lock_guard lock(Lock);
    Slots.erase(&slot);
    if (const auto found = PerAddress.find(slot.Address); found != PerAddress.end() && --found->second <= 0)
        PerAddress.erase(found);
    --Owner.Stats.Open;
}

std::shared_ptr<WebServer::Impl::TicketHold> WebServer::Impl::HoldTicket(const std::string& ticket) {
    const std::lock_guard lock(Lock);
    int& open = Channels[ticket];
    if (open >= Options.MaxChannelsPerTicket) return nullptr;
    ++open;
    return std::make_shared<TicketHold>(*this, ticket);
}

void WebServer::Impl::Accept() {
    Acceptor->async_accept(asio::make_strand(Io), [this](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || Stopping) return;
        if (error) return AcceptLater(error);
        try {
            Take(std::move(socket));
        } catch (const std::exception& failure) {
            // Whatever a connection's set-up runs out of ends that connection alone.
            Log.Warning("web", "cannot serve a connection: {0}", failure.what());
        }
        Accept();
    });
}

void WebServer::Impl::AcceptLater(const beast::error_code& error) {
    ++Owner.Stats.AcceptFailures;
    Log.Warning("web", "cannot accept a connection: {0}; trying again", error.message());
    Retry.expires_after(AcceptRetry);
    Retry.async_wait([this](beast::error_code cancelled) {
        if (!cancelled && !Stopping) Accept();
    });
}

void WebServer::Impl::Serve() {
    while (true) {
        try {
            Io.run();
            return;
        } catch (const std::exception& error) {
            Log.Error("web", "a handler failed: {0}", error.what());
        }
    }
}

void WebServer::Impl::Stop() {
    asio::post(Io, [this] {
        beast::error_code ignored;
        Acceptor->close(ignored);
        Retry.cancel();
    });
    {
        const std::lock_guard lock(Lock);
        for (Slot* slot : Slots)
            if (slot->Abort) slot->Abort();
    }
    Work.join();
    // Everything was told to end; what still lingers after a moment is dropped with the context.
    const auto until = std::chrono::steady_clock::now() + StopGrace;
    while (Owner.Stats.Open > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Guard.reset();
    Io.stop();
    for (std::thread& thread : Threads)
        thread.join();
}

/// One HTTP connection: requests one after another, each head and body within its deadline, until one asks for the
/// relay, which takes the connection over.
template <class Stream>
class WebServer::Impl::Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Context>
    Session(Impl& server, std::shared_ptr<Slot> slot, tcp::socket socket, Context&... context)
        : _server(server), _slot(std::move(slot)), _stream(std::move(socket), context...), _timer(Executor()) {}

    auto Executor() { return beast::get_lowest_layer(_stream).get_executor(); }

    void Start() {
        _server.Attach(*_slot, this->shared_from_this());
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            ReadHead();
        } else {
            Lowest().expires_after(std::chrono::milliseconds(_server.Options.HeadMs));
            _stream.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (error) return self->Fail(error);
                                        self->ReadHead();
                                    });
        }
    }

    void Abort() {
        if (_handedOver) return;
        _timer.cancel();
        beast::error_code ignored;
        Lowest().socket().close(ignored);
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(_stream); }

    void Fail(const beast::error_code& error) {
        if (error == beast::error::timeout) {
            ++_server.Owner.Stats.TimedOut;
            _server.Log.Info("web", "closed a connection from {0}: it took too long", _slot->Address.to_string());
        }
        Close();
    }

    /// Says that nothing more comes, and reads away what the peer still sends for a moment: closing with bytes unread
    /// would reset the connection and could lose the answer, such as a refusal of a body still on its way.
    void Close() {
        if (_handedOver || _closing) return;
        _closing = true;
        _timer.cancel();
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        Lowest().expires_after(LingerFor);
        Drain();
    }

    void Drain() {
        Lowest().async_read_some(asio::buffer(_drain),
                                 [self = this->shared_from_this()](beast::error_code error, size_t) {
                                     if (!error) return self->Drain();
                                     self->Lowest().close();
                                 });
    }

    void ReadHead() {
        if (_server.Stopping) return Close();
        _parser.emplace();
        _parser->header_limit(HeadLimit);
        Lowest().expires_after(std::chrono::milliseconds(_server.Options.HeadMs));
        http::async_read_header(_stream, _buffer, *_parser,
                                [self = this->shared_from_this()](beast::error_code error, size_t) {
                                    if (error) return self->Fail(error);
                                    self->ReadBody();
                                });
    }

    void ReadBody() {
        const BodyRule rule = RuleFor(_parser->get());
        _parser->body_limit(rule.Limit);
        if (const auto length = _parser->content_length(); length && *length > rule.Limit) return TooLarge();
        Lowest().expires_after(std::chrono::milliseconds(rule.Long ? _server.Options.BodyMs : _server.Options.HeadMs));
        http::async_read(_stream, _buffer, *_parser,
                         [self = this->shared_from_this()](beast::error_code error, size_t) {
                             if (error == http::error::body_limit) return self->TooLarge();
                             if (error) return self->Fail(error);
                             self->Lowest().expires_never();
                             ++self->_server.Owner.Stats.Requests;
                             self->Dispatch(self->_parser->release());
                         });
    }

    /// A body above its path's limit is refused before more of it is read.
    void TooLarge() {
        ++_server.Owner.Stats.TooLarge;
        _server.Log.Info("web", "refused a body above {0} bytes for {1}", RuleFor(_parser->get()).Limit,
                         PathOf(_parser->get()));
        Reply({413, "{\"code\":\"too_large\"}"}, false);
    }

    void Dispatch(Request request) {
        if (websocket::is_upgrade(request)) return Relay(std::move(request));
        const std::string path = PathOf(request);
        const bool keepAlive = request.keep_alive();
        const bool post = request.method() == http::verb::post;
        WebPortal& portal = _server.Portal;
        if (post && path == "/api/launcher/login") {
            Aside([&portal, body = std::move(request.body()),
                   from = _slot->Address.to_string()] { return portal.SignIn(body, from); },
                  keepAlive);
        } else if (post && path == "/play/v1/ticket") {
            Aside([&portal, authorization = Header(request, "Authorization")] { return portal.Ticket(authorization); },
                  keepAlive);
        } else if (post && path == "/api/feedback") {
            Aside([&portal, type = Header(request, "Content-Type"),
                   body = std::move(request.body())] { return portal.Feedback(type, body); },
                  keepAlive);
        } else if (request.method() == http::verb::get && path == "/play/v1/check") {
            const auto refusal =
                portal.CheckTicket(Header(request, "Authorization"), _server.Owner.Faults.ExpiredTickets);
            Reply(refusal ? WebAnswer{401, Format("{{\"code\":\"{0}\"}}", *refusal)} : WebAnswer{200, "{}"}, false);
        } else if (request.method() == http::verb::get) {
            Content(path, Header(request, "Range"), keepAlive);
        } else {
            Reply({405, "{\"code\":\"method\"}"}, false);
        }
    }

    /// Runs a slow answer away from the connection threads and sends it when it is ready.
    void Aside(std::function<WebAnswer()> work, bool keepAlive) {
        asio::post(_server.Work, [self = this->shared_from_this(), work = std::move(work), keepAlive] {
            WebAnswer answer;
            try {
                answer = work();
            } catch (const std::exception& error) {
                self->_server.Log.Error("web", "an answer failed: {0}", error.what());
                answer = {500, "{\"code\":\"server_error\"}"};
            }
            asio::post(self->Executor(),
                       [self, answer = std::move(answer), keepAlive] { self->Reply(answer, keepAlive); });
        });
    }

    void Reply(const WebAnswer& answer, bool keepAlive) {
        _answer = JsonAnswer(answer, keepAlive);
        Lowest().expires_after(std::chrono::milliseconds(_server.Options.WriteMs));
        http::async_write(_stream, _answer,
                          [self = this->shared_from_this(), keepAlive](beast::error_code error, size_t) {
                              if (error) return self->Fail(error);
                              keepAlive ? self->ReadHead() : self->Close();
                          });
    }

    void Content(const std::string& path, const std::string& range, bool keepAlive) {
        _plan = PlanContent(_server.Options.SiteRoot, path, range, _server.Owner.Faults);
        _at = _plan.First;
        _bodyBytes = 0;
        _keepAlive = keepAlive;
        _path = path;
        _file.reset();
        if (_plan.File) {
            _file = std::make_unique<File>(*_plan.File, File::Mode::Read);
            _file->Seek(_plan.First);
        }
        WriteRaw(AsBytes(_plan.Head), [self = this->shared_from_this()] { self->ContentPiece(); });
    }

    /// Sends the body piece by piece, with the faults of the moment.
    void ContentPiece() {
        const WebFaults& faults = _server.Owner.Faults;
        const uint64_t half = _plan.First + (_plan.End - _plan.First) / 2;
        const bool halfway = _at > _plan.First && _at == half && _at < _plan.End;
        if (halfway && faults.Cut) return ContentEnded(false);
        if (halfway && faults.Stall) return Stalled();
        if (!_file || _at >= _plan.End) return ContentEnded(true);
        const uint64_t stop = (faults.Stall || faults.Cut) && _at < half ? half : _plan.End;
        _piece.resize(static_cast<size_t>(std::min<uint64_t>(Chunk, stop - _at)));
        const size_t count = _file->Read(std::span(_piece.data(), _piece.size()));
        if (count == 0) return ContentEnded(false);
        _piece.resize(count);
        if (faults.Corrupt && _plan.Blob && _at == _plan.First) _piece[0] ^= 0x5A;
        _at += count;
        _bodyBytes += count;
        WriteRaw(_piece, [self = this->shared_from_this()] { self->ContentPiece(); });
    }

    /// A stalled body waits until the fault is lifted or the server stops, and then ends unfinished.
    void Stalled() {
        if (!_server.Owner.Faults.Stall || _server.Stopping) return ContentEnded(false);
        _timer.expires_after(StallPoll);
        _timer.async_wait([self = this->shared_from_this()](beast::error_code error) {
            if (error) return self->Close();
            self->Stalled();
        });
    }

    void ContentEnded(bool complete) {
        Counters& stats = _server.Owner.Stats;
        stats.ContentBytes += static_cast<int64_t>(_bodyBytes);
        if (_path.find("/blobs/") != std::string::npos && (_plan.Status == 200 || _plan.Status == 206)) ++stats.Blobs;
        if (_plan.Status == 206) ++stats.Ranged;
        _file.reset();
        complete&& _keepAlive ? ReadHead() : Close();
    }

    void WriteRaw(ByteView bytes, std::function<void()> next) {
        Lowest().expires_after(std::chrono::milliseconds(_server.Options.WriteMs));
        asio::async_write(_stream, asio::buffer(bytes.data(), bytes.size()),
                          [self = this->shared_from_this(), next = std::move(next)](beast::error_code error, size_t) {
                              if (error) return self->Fail(error);
                              next();
                          });
    }

    void Relay(Request request) {
        const std::string target(request.target());
        const std::string kind = target.starts_with("/play/v1/") ? target.substr(9) : std::string();
        const WebOptions& options = _server.Options;
        const int port = kind == "login"   ? options.LoginPort
                         : kind == "zone"  ? options.ZonePort
                         : kind == "voice" ? options.VoicePort
                                           : 0;
        std::optional<WebAnswer> refusal;
        std::shared_ptr<TicketHold> ticket;
        if (Header(request, "X-ZQ-Proto") != "1") {
            refusal = WebAnswer{400, "{\"code\":\"bad_proto\"}"};
        } else if (Trim(Header(request, "X-ZQ-Session")).empty()) {
            refusal = WebAnswer{400, "{\"code\":\"no_session\"}"};
        } else if (port == 0) {
            refusal = WebAnswer{404, "{\"code\":\"no_channel\"}"};
        } else if (const auto code = _server.Portal.CheckTicket(Header(request, "Authorization"),
                                                                _server.Owner.Faults.ExpiredTickets)) {
            refusal = WebAnswer{401, Format("{{\"code\":\"{0}\"}}", *code)};
        } else if (ticket = _server.HoldTicket(WebPortal::BearerOf(Header(request, "Authorization")).value_or(""));
                   !ticket) {
            refusal = WebAnswer{429, "{\"code\":\"too_many_channels\"}"};
        }
        if (refusal) {
            ++_server.Owner.Stats.RelayRefusals;
            _server.Log.Info("web", "relay {0} refused: {1}", kind, refusal->Json);
            return Reply(*refusal, false);
        }
        Lowest().expires_never();
        _handedOver = true;
        _server.OpenChannel(_slot, std::move(ticket), std::move(_stream), std::move(request), kind, port);
    }

    Impl& _server;
    std::shared_ptr<Slot> _slot;
    Stream _stream;
    asio::steady_timer _timer;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    Answer _answer;
    ContentPlan _plan;
    std::unique_ptr<File> _file;
    Bytes _piece;
    std::string _path;
    uint64_t _at = 0;
    uint64_t _bodyBytes = 0;
    bool _keepAlive = false;
    bool _handedOver = false;  ///< the relay has the stream now
    bool _closing = false;
    std::array<uint8_t, 4096> _drain{};
};

void WebServer::Impl::Take(tcp::socket socket) {
    beast::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) return;
    const std::shared_ptr<Slot> slot = Enter(peer.address());
    if (!slot) {
        ++Owner.Stats.Refused;
        Log.Info("web", "refused a connection from {0}: too many are open", peer.address().to_string());
        return;  // the socket closes as it goes
    }
    // An answer goes out as a head and a body in separate writes: without this, each small answer waits for the
    // peer's delayed acknowledgement.
    socket.set_option(tcp::no_delay(true), error);
    if (Tls) {
        std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, slot, std::move(socket), *Tls)->Start();
    } else {
        std::make_shared<Session<beast::tcp_stream>>(*this, slot, std::move(socket))->Start();
    }
}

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
    impl.Acceptor.emplace(impl.Io);
    beast::error_code error;
    impl.Acceptor->open(endpoint.protocol(), error);
    if (!error) impl.Acceptor->set_option(asio::socket_base::reuse_address(true), error);
    if (!error) impl.Acceptor->bind(endpoint, error);
    if (!error) impl.Acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error) throw std::runtime_error(Format("web port {0}: {1}", impl.Options.Port, error.message()));
    impl.Port = impl.Acceptor->local_endpoint().port();
    impl.Guard.emplace(impl.Io.get_executor());
    impl.Accept();
    for (int i = 0; i < std::max(impl.Options.Threads, 1); ++i)
        impl.Threads.emplace_back([&impl] { impl.Serve(); });
    impl.Started = true;
    impl.Log.Info("web", "site at {0}", Address());
}

void WebServer::Stop() {
    Impl& impl = *_impl;
    if (impl.Stopping.exchange(true) || !impl.Started) return;
    impl.Stop();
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
