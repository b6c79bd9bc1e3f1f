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
constexpr size_t ReportLimit = 20 << 20;  // the most that the game sends with a bug report and its pictures
constexpr size_t SignInLimit = 4 << 10;   // a login and a password
constexpr size_t SmallLimit = 1 << 10;    // what needs no body at all
constexpr size_t Chunk = 65536;
constexpr auto AcceptRetry = std::chrono::milliseconds(100);
constexpr auto StallPoll = std::chrono::milliseconds(20);
constexpr auto StopGrace = std::chrono::seconds(2);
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

std::shared_ptr<WebServer::Impl::Slot> WebServer::Impl::Enter(const asio::ip::address& address) {
    const std::lock_guard lock(Lock);
    if (const auto here = PerAddress.find(address); here != PerAddress.end() && here->second >= Options.MaxPerAddress)
        return nullptr;
    if (Slots.size() >= MostConnections()) {
        // The connection that has waited longest for a head it still lacks makes way: a few peers that open
        // connections and say nothing can then no longer keep everyone else out.
        Slot* oldest = nullptr;
        for (Slot* slot : Slots) {
            const uint64_t waiting = slot->Waiting;
            if (waiting != 0 && slot->Abort && (!oldest || waiting < oldest->Waiting)) oldest = slot;
        }
        if (!oldest) return nullptr;
        Release(*oldest);
        oldest->Abort();
        ++Owner.Stats.MadeWay;
        Note(&Tally::MadeWay, oldest->Address);
    }
    ++PerAddress[address];
    auto slot = std::make_shared<Slot>(*this, address);
    slot->Waiting = ++Sequence;
    Slots.insert(slot.get());
    ++Owner.Stats.Open;
    return slot;
}

size_t WebServer::Impl::MostConnections() const {
    const size_t share = HandleShare::WebConnections(Options.HandleLimit ? Options.HandleLimit() : std::nullopt);
    return std::min(static_cast<size_t>(std::max(Options.MaxConnections, 0)), share);
}

void WebServer::Impl::Release(Slot& slot) {
    if (!slot.Counted) return;
    slot.Counted = false;
    slot.Waiting = 0;
    Slots.erase(&slot);
    if (const auto found = PerAddress.find(slot.Address); found != PerAddress.end() && --found->second <= 0)
        PerAddress.erase(found);
}

void WebServer::Impl::Leave(Slot& slot) {
    const std::lock_guard lock(Lock);
    Release(slot);
    --Owner.Stats.Open;
}

void WebServer::Impl::Note(int Tally::* kind, const asio::ip::address& address) {
    ++(Events.*kind);
    ++Events.From[address];
    if (Events.Armed) return;
    Events.Armed = true;
    asio::post(SummaryStrand, [this] {
        Summary.expires_after(std::chrono::milliseconds(Options.SummaryMs));
        Summary.async_wait([this](beast::error_code error) {
            if (!error) Summarise();
        });
    });
}

void WebServer::Impl::QueueSignIn(const std::string& address, std::function<void()> work, std::function<void()> then,
                                  std::function<void()> busy) {
    const std::lock_guard lock(SignInLock);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    std::vector<uint32_t> lost = SignIns.Expire(now);
    const uint32_t id = ++SignInIds;
    SignInBusy[id] = std::move(busy);
    const bool queued = SignIns.Push({.Id = id,
                                      .Address = address,
                                      .Work = std::move(work),
                                      .Then =
                                          [this, id, then = std::move(then)] {
                                              SignInBusy.erase(id);
                                              then();
                                          }},
                                     now, lost);
    if (!queued) lost.push_back(id);
    for (const uint32_t each : lost) {
        const auto found = SignInBusy.find(each);
        if (found == SignInBusy.end()) continue;
        const std::function<void()> tell = std::move(found->second);
        SignInBusy.erase(found);
        tell();
    }
}

bool WebServer::Impl::Speak(const asio::ip::address& address) {
    const std::lock_guard lock(Lock);
    const auto now = std::chrono::steady_clock::now();
    if (Spoken == 0 || now - SpokenSince >= std::chrono::milliseconds(Options.SummaryMs)) {
        Spoken = 0;
        SpokenSince = now;
    }
    if (Spoken < LinesPerSpan) {
        ++Spoken;
        return true;
    }
    Note(&Tally::LeftOut, address);
    return false;
}

void WebServer::Impl::Summarise() {
    Tally seen;
    {
        const std::lock_guard lock(Lock);
        std::swap(seen, Events);
    }
    const auto most = std::ranges::max_element(seen.From, {}, [](const auto& each) { return each.second; });
    Log.Info(
        "web",
        "in the last {0} ms: {1} connections refused for the caps, {2} closed to make way, {3} closed "
        "for a slow head, {4} relay channels refused for their share, {5} closed to make way; most from {6} ({7}){8}",
        Options.SummaryMs, seen.Refused, seen.MadeWay, seen.TimedOut, seen.RelayFull, seen.RelayMadeWay,
        most == seen.From.end() ? std::string("-") : most->first.to_string(),
        most == seen.From.end() ? 0 : most->second,
        seen.LeftOut > 0 ? Format("; {0} lines about single connections left out", seen.LeftOut) : "");
}

size_t WebServer::Impl::RelayShare() const {
    return std::min(static_cast<size_t>(std::max(Options.MaxRelayChannels, 0)), MostConnections() * 3 / 4);
}

std::variant<std::shared_ptr<WebServer::Impl::RelayHold>, WebAnswer> WebServer::Impl::HoldRelay(
    const std::string& account, const asio::ip::address& address) {
    const std::lock_guard lock(Lock);
    const auto held = [](const auto& counts, const auto& key) {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    };
    if (held(RelayByAccount, account) >= Options.MaxChannelsPerAccount) {
        Note(&Tally::RelayFull, address);
        return WebAnswer{429, "{\"code\":\"too_many_channels\"}"};
    }
    if (Relays.size() >= RelayShare()) {
        // The address or account that holds the most gives up the channel that has been quiet longest, so that a
        // crowd of strangers cannot keep a player out of the relay; one that holds nearly as many is refused instead.
        const auto most = [](const auto& counts) {
            return std::ranges::max_element(counts, {}, [](const auto& each) { return each.second; });
        };
        const auto byAccount = most(RelayByAccount);
        const auto byAddress = most(RelayByAddress);
        const bool heavyAccount = byAccount != RelayByAccount.end() &&
                                  (byAddress == RelayByAddress.end() || byAccount->second >= byAddress->second);
        const int heaviest = heavyAccount                        ? byAccount->second
                             : byAddress != RelayByAddress.end() ? byAddress->second
                                                                 : 0;
        const int own = std::max(held(RelayByAccount, account), held(RelayByAddress, address));
        RelayHold* quiet = nullptr;
        for (RelayHold* each : Relays) {
            if (heaviest <= own + 1) break;
            const bool member = heavyAccount ? each->Account == byAccount->first : each->Address == byAddress->first;
            if (member && each->MakeWay && (!quiet || each->LastMoved < quiet->LastMoved)) quiet = each;
        }
        if (!quiet) {
            Note(&Tally::RelayFull, address);
            return WebAnswer{503, "{\"code\":\"relay_full\"}"};
        }
        Unhold(*quiet);
        quiet->MakeWay();
        ++Owner.Stats.RelayMadeWay;
        Note(&Tally::RelayMadeWay, quiet->Address);
    }
    auto hold = std::make_shared<RelayHold>(*this, account, address);
    hold->Moved();
    Relays.insert(hold.get());
    ++RelayByAccount[account];
    ++RelayByAddress[address];
    return hold;
}

void WebServer::Impl::Unhold(RelayHold& hold) {
    if (!std::exchange(hold.Counted, false)) return;
    Relays.erase(&hold);
    if (const auto found = RelayByAccount.find(hold.Account); found != RelayByAccount.end() && --found->second <= 0)
        RelayByAccount.erase(found);
    if (const auto found = RelayByAddress.find(hold.Address); found != RelayByAddress.end() && --found->second <= 0)
        RelayByAddress.erase(found);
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
    asio::post(SummaryStrand, [this] { Summary.cancel(); });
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
    // Sign-ins that came meanwhile give their connections up while the context that those belong to still stands.
    const std::lock_guard lock(SignInLock);
    (void)SignIns.Expire(INT64_MAX);
    SignInBusy.clear();
}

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

size_t WebServer::MostConnections() const {
    return _impl->MostConnections();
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
