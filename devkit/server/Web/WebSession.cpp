// The site's connections: each reads its requests one after another within their deadlines, answers them from the
// portal or the content folder, and hands itself over to the relay when asked.

#include <thread>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "Base/Format.h"
#include "Base/Text.h"
#include "server/Web/WebContent.h"
#include "server/Web/WebServer.h"
#include "server/Web/WebServerState.h"

namespace zq {
namespace {

namespace websocket = beast::websocket;
using Answer = http::response<http::string_body>;
using Strand = asio::strand<asio::io_context::executor_type>;

constexpr size_t HeadLimit = 16 << 10;
constexpr size_t ReportLimit = 20 << 20;  // the most that the game sends with a bug report and its pictures
constexpr size_t SignInLimit = 4 << 10;   // a login and a password
constexpr size_t SmallLimit = 1 << 10;    // what needs no body at all
constexpr size_t Chunk = 65536;
constexpr auto StallPoll = std::chrono::milliseconds(20);
constexpr auto LingerFor = std::chrono::seconds(1);

std::string Header(const http::fields& request, std::string_view name) {
    const auto found = request.find(beast::string_view(name.data(), name.size()));
    return found == request.end() ? std::string() : std::string(found->value());
}

std::string PathOf(const http::request_header<>& request) {
    const std::string target(request.target());
    return target.substr(0, target.find('?'));
}

/// How much of a body each path may carry, and how long it may take to come.
struct BodyRule {
    size_t Limit;
    bool Long;
};

BodyRule RuleFor(const http::request_header<>& head) {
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

/// One HTTP connection: requests one after another, each head and body within its deadline, until one asks for the
/// relay, which takes the connection over.
template <class Stream>
class WebServer::Impl::Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Context>
    Session(Impl& server, std::shared_ptr<Slot> slot, tcp::socket socket, Context&... context)
        : _server(server),
          _slot(std::move(slot)),
          _stream(std::move(socket), context...),
          _timer(Executor()),
          _signInWait(Executor()) {}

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
        _signInWait.cancel();
        beast::error_code ignored;
        Lowest().socket().close(ignored);
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(_stream); }

    void Fail(const beast::error_code& error) {
        if (error == beast::error::timeout) {
            ++_server.Owner.Stats.TimedOut;
            if (_slot->Waiting != 0) {
                // Heads that never come are what a crowd of idle peers costs; they are told in the summary.
                const std::lock_guard lock(_server.Lock);
                _server.Note(&Tally::TimedOut, _slot->Address);
            } else if (_server.Speak(_slot->Address)) {
                _server.Log.Info("web", "closed a connection from {0}: it took too long", _slot->Address.to_string());
            }
        }
        Close();
    }

    /// Says that nothing more comes, and reads away what the peer still sends for a moment: closing with bytes unread
    /// would reset the connection and could lose the answer, such as a refusal of a body still on its way.
    void Close() {
        if (_handedOver || _closing) return;
        _closing = true;
        {
            // It has nothing more to say: while it lingers, it makes way for a new connection as one without a head.
            const std::lock_guard lock(_server.Lock);
            if (_slot->Counted && _slot->Waiting == 0) _slot->Waiting = ++_server.Sequence;
        }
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
        _head.emplace();
        _head->header_limit(HeadLimit);
        // The body's limit is its path's, which is known only once the head is whole; the parser's own would refuse
        // a larger body that the path allows as soon as the head ends.
        _head->body_limit(std::numeric_limits<std::uint64_t>::max());
        if (_slot->Waiting == 0) {
            const std::lock_guard lock(_server.Lock);
            if (_slot->Counted) _slot->Waiting = ++_server.Sequence;
        }
        Lowest().expires_after(std::chrono::milliseconds(_server.Options.HeadMs));
        http::async_read_header(_stream, _buffer, *_head,
                                [self = this->shared_from_this()](beast::error_code error, size_t) {
                                    if (error == http::error::header_limit) return self->HeadTooLarge();
                                    if (error) return self->Fail(error);
                                    self->ReadBody();
                                });
    }

    void ReadBody() {
        _slot->Waiting = 0;
        const http::request_header<>& head = _head->get();
        _rule = RuleFor(head);
        _target = PathOf(head);
        if (const auto length = _head->content_length(); length && *length > _rule.Limit) return TooLarge();
        Lowest().expires_after(std::chrono::milliseconds(_rule.Long ? _server.Options.BodyMs : _server.Options.HeadMs));
        if (head.method() == http::verb::post && _target == "/api/feedback") return ReadReport();
        _parser.emplace(std::move(*_head));
        _head.reset();
        _parser->body_limit(_rule.Limit);
        http::async_read(_stream, _buffer, *_parser,
                         [self = this->shared_from_this()](beast::error_code error, size_t) {
                             if (error == http::error::body_limit) return self->TooLarge();
                             if (error) return self->Fail(error);
                             self->Lowest().expires_never();
                             ++self->_server.Owner.Stats.Requests;
                             self->Dispatch(self->_parser->release());
                         });
    }

    /// A bug report: its sender is checked from the head, and its body goes to the portal piece by piece, which
    /// writes its files to the disk as they come. A refusal is answered at once, without reading the rest.
    void ReadReport() {
        const http::request_header<>& head = _head->get();
        const auto length = _head->content_length();
        _upload = _server.Portal.OpenFeedback(Header(head, "Authorization"), Header(head, "Content-Type"),
                                              length ? std::optional<uint64_t>(*length) : std::nullopt);
        if (_upload->Refusal()) return Refuse();
        _report.emplace(std::move(*_head));
        _head.reset();
        _report->body_limit(_rule.Limit);
        _incoming.resize(Chunk);
        ReadReportPiece();
    }

    void ReadReportPiece() {
        http::buffer_body::value_type& body = _report->get().body();
        body.data = _incoming.data();
        body.size = _incoming.size();
        http::async_read(
            _stream, _buffer, *_report, [self = this->shared_from_this()](beast::error_code error, size_t) {
                if (error == http::error::need_buffer) error = {};
                if (error == http::error::body_limit) return self->TooLarge();
                if (error) return self->Fail(error);
                const size_t got = self->_incoming.size() - self->_report->get().body().size;
                self->_upload->Feed(ByteView(self->_incoming.data(), got));
                if (self->_upload->Refusal()) return self->Refuse();
                if (!self->_report->is_done()) return self->ReadReportPiece();
                self->Lowest().expires_never();
                ++self->_server.Owner.Stats.Requests;
                WebPortal& portal = self->_server.Portal;
                const bool keepAlive = self->_report->get().keep_alive();
                self->_report.reset();
                self->Aside([&portal, upload = std::shared_ptr<FeedbackUpload>(
                                          std::move(self->_upload))] { return portal.FinishFeedback(*upload); },
                            keepAlive);
            });
    }

    void Refuse() {
        const WebAnswer answer = *_upload->Refusal();
        _upload.reset();
        _report.reset();
        Reply(answer, false);
    }

    /// A body above its path's limit is refused before more of it is read.
    void TooLarge() {
        ++_server.Owner.Stats.TooLarge;
        if (_server.Speak(_slot->Address))
            _server.Log.Info("web", "refused a body above {0} bytes for {1}", _rule.Limit, _target);
        _upload.reset();
        _report.reset();
        Reply({413, Format("{{\"code\":\"too_large\",\"limit\":{0}}}", _rule.Limit)}, false);
    }

    /// A head above its limit is answered too, so that its sender learns why.
    void HeadTooLarge() {
        ++_server.Owner.Stats.TooLarge;
        Reply({431, "{\"code\":\"head_too_large\"}"}, false);
    }

    void Dispatch(Request request) {
        if (websocket::is_upgrade(request)) return Relay(std::move(request));
        const std::string path = PathOf(request);
        const bool keepAlive = request.keep_alive();
        const bool post = request.method() == http::verb::post;
        WebPortal& portal = _server.Portal;
        if (post && path == "/api/launcher/login") {
            SignIn(std::make_shared<const std::string>(std::move(request.body())), keepAlive);
        } else if (post && path == "/play/v1/ticket") {
            Aside([&portal, authorization = Header(request, "Authorization")] { return portal.Ticket(authorization); },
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

    /// A sign-in waits for its turn among the others, and one that finds no place is told at once to try again later.
    /// One that others' wrong passwords for its account hold back waits on this side for as long, once, and is asked
    /// again, so that its sender is not turned away for a stranger's guesses.
    void SignIn(std::shared_ptr<const std::string> body, bool keepAlive, bool again = false) {
        auto answer = std::make_shared<WebAnswer>();
        const auto reply = [self = this->shared_from_this(), keepAlive](WebAnswer sent) {
            asio::post(self->Executor(), [self, sent = std::move(sent), keepAlive] { self->Reply(sent, keepAlive); });
        };
        _server.QueueSignIn(
            _slot->Address.to_string(),
            [&server = _server, answer, body, from = _slot->Address.to_string()] {
                try {
                    *answer = server.Portal.SignIn(*body, from);
                } catch (const std::exception& error) {
                    server.Log.Error("web", "an answer failed: {0}", error.what());
                    *answer = {500, "{\"code\":\"server_error\"}"};
                }
            },
            [self = this->shared_from_this(), reply, answer, body, keepAlive, again] {
                if (again || answer->WaitMs <= 0) return reply(std::move(*answer));
                // The wait's timer is the connection's own, so that it never outlives the connection's services.
                asio::post(self->Executor(), [self, body, keepAlive, wait = answer->WaitMs] {
                    self->_signInWait.expires_after(std::chrono::milliseconds(wait));
                    self->_signInWait.async_wait([self, body, keepAlive](beast::error_code error) {
                        if (!error) self->SignIn(body, keepAlive, true);
                    });
                });
            },
            [reply] { reply({429, "{\"code\":\"rate_limited\",\"reason\":\"busy\"}"}); });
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
        const std::string authorization = Header(request, "Authorization");
        std::optional<WebAnswer> refusal;
        std::shared_ptr<RelayHold> hold;
        bool summed = false;  // refusals for the shares are told in the summary, not a line each
        if (Header(request, "X-ZQ-Proto") != "1") {
            refusal = WebAnswer{400, "{\"code\":\"bad_proto\"}"};
        } else if (Trim(Header(request, "X-ZQ-Session")).empty()) {
            refusal = WebAnswer{400, "{\"code\":\"no_session\"}"};
        } else if (port == 0) {
            refusal = WebAnswer{404, "{\"code\":\"no_channel\"}"};
        } else if (const auto code = _server.Portal.CheckTicket(authorization, _server.Owner.Faults.ExpiredTickets)) {
            refusal = WebAnswer{401, Format("{{\"code\":\"{0}\"}}", *code)};
        } else {
            auto held = _server.HoldRelay(_server.Portal.TicketAccount(authorization).value_or(""), _slot->Address);
            if (auto* answer = std::get_if<WebAnswer>(&held)) {
                refusal = std::move(*answer);
                summed = true;
            } else {
                hold = std::get<std::shared_ptr<RelayHold>>(std::move(held));
            }
        }
        if (refusal) {
            ++_server.Owner.Stats.RelayRefusals;
            if (!summed && _server.Speak(_slot->Address))
                _server.Log.Info("web", "relay {0} refused: {1}", kind, refusal->Json);
            return Reply(*refusal, false);
        }
        Lowest().expires_never();
        _handedOver = true;
        _server.OpenChannel(_slot, std::move(hold), std::move(_stream), std::move(request), kind, port);
    }

    Impl& _server;
    std::shared_ptr<Slot> _slot;
    Stream _stream;
    asio::steady_timer _timer;
    asio::steady_timer _signInWait;  ///< A sign-in held back by others' failures waits on it.
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::empty_body>> _head;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::request_parser<http::buffer_body>> _report;
    std::unique_ptr<FeedbackUpload> _upload;
    BodyRule _rule{SmallLimit, false};
    std::string _target;
    Bytes _incoming;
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
        const std::lock_guard lock(Lock);
        Note(&Tally::Refused, peer.address());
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

}  // namespace zq
