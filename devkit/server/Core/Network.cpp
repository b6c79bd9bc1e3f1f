#include "server/Core/Network.h"

#include <deque>
#include <future>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>

#include <boost/asio.hpp>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "server/Core/ConsoleSecret.h"
#include "server/Core/RelayOrigins.h"
#include "server/Core/ServerContext.h"

namespace zq {
namespace {

namespace asio = boost::asio;
using Tcp = asio::ip::tcp;

constexpr auto TickEvery = std::chrono::milliseconds(100);
constexpr size_t ReadChunk = 16 * 1024;
constexpr size_t MaxConsoleLine = 4096;
// A console client writes its two lines at once; one that dawdles is cut off.
constexpr auto ConsoleLimit = std::chrono::seconds(5);
constexpr auto AcceptRetry = std::chrono::milliseconds(100);

// What a connection may do before the server stops holding memory for it. A sound client completes a frame at least
// every few seconds, since it sends a keep-alive when it has nothing else to say.
constexpr int64_t IdleLimitMs = 60'000;
constexpr int MaxRefusedFrames = 100;
constexpr int MaxConnectionsPerAddress = 64;
// A client logs in as soon as it is connected: its key, its login and the password's check take well under a second.
// The wait of a throttled login is shorter than this too.
constexpr int64_t LoginLimitMs = 10'000;
// What a connection's peer may leave unread on top of what the system's buffers hold; a sound client reads all the
// time, and a world entry's download is a small part of it.
constexpr size_t MaxOutboxBytes = 2 << 20;

class AsioPeer;

/// Holds back every frame that a request sends until the request's changes are committed, so that nothing a client
/// is told can be lost by a kill after it. Requests may nest; the outermost one commits.
class AnswerGate {
public:
    explicit AnswerGate(ServerContext& context) : _context(context) {}

    /// False when this was the outermost request and its commit failed; `Failure` then says why.
    template <class Work>
    bool Serve(Work&& work) {
        ++_depth;
        try {
            work();
        } catch (...) {
            if (--_depth == 0) Finish();
            throw;
        }
        return --_depth > 0 || Finish();
    }

    bool Holding() const { return _depth > 0; }
    void Hold(std::shared_ptr<AsioPeer> peer) { _held.push_back(std::move(peer)); }

    std::string Failure;

private:
    bool Finish();

    ServerContext& _context;
    int _depth = 0;
    std::vector<std::shared_ptr<AsioPeer>> _held;
};

/// A game connection: cuts frames out of the stream and writes queued frames in order.
class AsioPeer final : public Peer, public std::enable_shared_from_this<AsioPeer> {
public:
    AsioPeer(uint32_t id, std::string tag, Tcp::socket socket, ServerContext& context, const Router& router,
             AnswerGate& gate)
        : Peer(id, std::move(tag)), _socket(std::move(socket)), _context(context), _router(router), _gate(gate) {}

    void Begin() {
        boost::system::error_code ignored;
        _socket.set_option(Tcp::no_delay(true), ignored);
        _lastFrameMs = _context.NowMs();
        _connectedMs = _lastFrameMs;
        ReadMore();
    }

    /// Ends a connection that has completed no frame for too long, or that has not logged in within a few seconds;
    /// true for the latter, which the caller counts for its summary.
    bool CheckIdle(int64_t nowMs) {
        if (_ended) return false;
        if (!LoggedIn && nowMs - _connectedMs > LoginLimitMs) {
            End();
            return true;
        }
        if (nowMs - _lastFrameMs <= IdleLimitMs) return false;
        _context.Violations.Report(*this, Format("closed: no complete frame in {0} s", IdleLimitMs / 1000));
        End();
        return false;
    }

    /// The request that held this connection's frames has committed: they may go.
    void Release() {
        _holding = false;
        if (_ended) return;
        if (!_writing && !_outbox.empty()) {
            WriteNext();
        } else if (_closing && _outbox.empty() && _held.empty()) {
            End();
        }
    }

    /// Memory that the connection holds for its reads and writes.
    size_t BufferedBytes() const {
        size_t bytes = _buffer.capacity();
        for (const Bytes& frame : _outbox)
            bytes += frame.capacity();
        for (const auto& [due, frame] : _held)
            bytes += frame.capacity();
        return bytes;
    }

    void Send(Bytes frame) override {
        if (_closing || _ended) return;
        _context.Sent.Note(frame);
        // Held frames keep their order: one sent after the delay is lifted still waits behind them.
        if (_delayMs > 0 || !_held.empty()) {
            _held.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(_delayMs),
                               std::move(frame));
            if (_held.size() == 1) HoldUntilDue();
            return;
        }
        Queue(std::move(frame));
    }

    void Close(std::string_view why) override {
        if (_closing || _ended) return;
        _closing = true;
        if (LoggedIn || _context.Door.Speak(DoorLog::Closing, Address))
            _context.Log.Info("server", "{0} #{1} closing: {2}", Tag, Id, why);
        if (_outbox.empty() && _held.empty()) End();
    }

    bool IsOpen() const override { return !_closing && !_ended; }
    void DelayAnswers(int64_t ms) override { _delayMs = ms; }

    /// Stops at once, with no close handler left to run later.
    void End() {
        if (_ended) return;
        _ended = true;
        _held.clear();
        _holdTimer.cancel();
        boost::system::error_code ignored;
        _socket.shutdown(Tcp::socket::shutdown_both, ignored);
        _socket.close(ignored);
        _gate.Serve([&] { _context.OnClosed(*this); });
        if (OnEnded) OnEnded(Id);
    }

    std::function<void(uint32_t)> OnEnded;

private:
    /// The timer's wait does not own the connection, so a connection that ends, or a server that stops, with frames
    /// still held leaves nothing behind.
    void HoldUntilDue() {
        _holdTimer.expires_at(_held.front().first);
        _holdTimer.async_wait([weak = weak_from_this()](boost::system::error_code error) {
            const auto self = weak.lock();
            if (error || !self) return;
            while (!self->_held.empty() && self->_held.front().first <= std::chrono::steady_clock::now()) {
                self->Queue(std::move(self->_held.front().second));
                self->_held.pop_front();
            }
            if (!self->_held.empty()) self->HoldUntilDue();
        });
    }

    void Queue(Bytes frame) {
        if (_ended) return;
        if (_outboxBytes + frame.size() > MaxOutboxBytes) return Overflow();
        _outboxBytes += frame.size();
        _outbox.push_back(std::move(frame));
        if (_gate.Holding()) {
            if (!std::exchange(_holding, true)) _gate.Hold(shared_from_this());
            return;
        }
        if (!_writing) WriteNext();
    }

    /// A peer that leaves its answers unread is closed, not fed more memory. The request that sends is still running,
    /// so the end, with its close handlers, comes after it.
    void Overflow() {
        if (std::exchange(_closing, true)) return;
        _context.Violations.Report(*this, Format("closed: more than {0} bytes left unread", MaxOutboxBytes));
        asio::post(_socket.get_executor(), [self = shared_from_this()] { self->End(); });
    }

    void WriteNext() {
        _writing = true;
        auto self = shared_from_this();
        asio::async_write(_socket, asio::buffer(_outbox.front()), [self](boost::system::error_code error, size_t) {
            self->_writing = false;
            if (error) return self->End();
            self->_outboxBytes -= self->_outbox.front().size();
            self->_outbox.pop_front();
            if (!self->_outbox.empty()) {
                self->WriteNext();
            } else if (self->_closing && self->_held.empty()) {
                self->End();
            }
        });
    }

    void ReadMore() {
        const size_t used = _buffer.size();
        _buffer.resize(used + ReadChunk);
        auto self = shared_from_this();
        _socket.async_read_some(asio::buffer(_buffer.data() + used, ReadChunk),
                                [self, used](boost::system::error_code error, size_t count) {
                                    self->_buffer.resize(used + count);
                                    if (error) return self->End();
                                    self->TakeFrames();
                                    if (!self->_ended) self->ReadMore();
                                });
    }

    void TakeFrames() {
        size_t offset = 0;
        try {
            while (!_ended) {
                const auto frame = ZqWire::TryRead(ByteView(_buffer).subspan(offset));
                if (!frame) break;
                offset += frame->Consumed;
                _lastFrameMs = _context.NowMs();
                // The keep-alive only keeps the line warm.
                if (frame->Op == Op::keep_alive || _closing) continue;
                const int before = Violations;
                _gate.Serve([&] { _context.Dispatch(_router, *this, frame->Op, frame->Body); });
                if (Violations > before && ++_refused > MaxRefusedFrames) {
                    _context.Violations.Report(*this, Format("closed: more than {0} refused frames", MaxRefusedFrames));
                    End();
                }
            }
        } catch (const std::exception& error) {
            _context.Violations.Report(*this, Format("broken stream: {0}", error.what()));
            End();
            return;
        }
        _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<ptrdiff_t>(offset));
    }

    Tcp::socket _socket;
    asio::steady_timer _holdTimer{_socket.get_executor()};
    std::deque<std::pair<std::chrono::steady_clock::time_point, Bytes>> _held;
    ServerContext& _context;
    const Router& _router;
    AnswerGate& _gate;
    Bytes _buffer;
    std::deque<Bytes> _outbox;
    size_t _outboxBytes = 0;
    int64_t _delayMs = 0;
    int64_t _lastFrameMs = 0;
    int64_t _connectedMs = 0;
    int _refused = 0;
    bool _closing = false;
    bool _ended = false;
    bool _writing = false;  ///< A write is on its way.
    bool _holding = false;  ///< Frames wait for the request's commit.
};

bool AnswerGate::Finish() {
    bool kept = true;
    try {
        _context.State.Commit();
    } catch (const std::exception& error) {
        kept = false;
        Failure = error.what();
        _context.Log.Error("server", "state not saved: {0}", Failure);
    }
    // A client may only hear of a change that is kept; one whose answers tell of a lost change is dropped instead.
    const auto held = std::exchange(_held, {});
    for (const auto& peer : held) {
        if (kept) {
            peer->Release();
        } else {
            peer->End();
        }
    }
    return kept;
}

/// A console connection: the secret's line, one command line, one reply out, then the end; all within a few
/// seconds.
class ConsoleSession : public std::enable_shared_from_this<ConsoleSession> {
public:
    ConsoleSession(Tcp::socket socket, Network::ConsoleHandler& handler, const std::string& secret, INetLog& log)
        : _socket(std::move(socket)),
          _handler(handler),
          _secret(secret),
          _log(log),
          _deadline(_socket.get_executor()) {}

    void Begin() {
        auto self = shared_from_this();
        _deadline.expires_after(ConsoleLimit);
        _deadline.async_wait([self](boost::system::error_code error) {
            if (!error) self->End();
        });
        ReadLine([self](std::string given) {
            if (!ConsoleSecret::Matches(self->_secret, given)) {
                self->_log.Warning("server", "a console connection without the secret was refused");
                return self->Reply("refused: the console wants the secret of its state folder first");
            }
            self->ReadLine([self](std::string line) { self->Reply(self->_handler(line)); });
        });
    }

private:
    /// The next line, without its end; a stream that ends gives what it holds.
    void ReadLine(std::function<void(std::string)> then) {
        auto self = shared_from_this();
        asio::async_read_until(_socket, asio::dynamic_buffer(_line, MaxConsoleLine), '\n',
                               [self, then = std::move(then)](boost::system::error_code error, size_t length) {
                                   if (error && error != asio::error::eof) return self->End();
                                   if (error && self->_line.empty()) return self->End();
                                   const size_t taken = length == 0 ? self->_line.size() : length;
                                   std::string line = self->_line.substr(0, taken);
                                   self->_line.erase(0, taken);
                                   while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                                       line.pop_back();
                                   then(std::move(line));
                               });
    }

    void Reply(std::string reply) {
        _reply = std::move(reply);
        if (!_reply.empty() && _reply.back() != '\n') _reply += '\n';
        _reply += ".\n";
        auto self = shared_from_this();
        asio::async_write(_socket, asio::buffer(_reply), [self](boost::system::error_code, size_t) { self->End(); });
    }

    void End() {
        _deadline.cancel();
        boost::system::error_code ignored;
        _socket.shutdown(Tcp::socket::shutdown_both, ignored);
        _socket.close(ignored);
    }

    Tcp::socket _socket;
    Network::ConsoleHandler& _handler;
    const std::string& _secret;
    INetLog& _log;
    asio::steady_timer _deadline;
    std::string _line;
    std::string _reply;
};

Tcp::acceptor Listen(asio::io_context& io, int port) {
    const Tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<uint16_t>(port));
    Tcp::acceptor acceptor(io);
    boost::system::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(Tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw std::runtime_error(Format("cannot listen on 127.0.0.1:{0}: {1}", port, error.message()));
    return acceptor;
}

}  // namespace

struct Network::Impl {
    Impl(ServerContext& context, ConsoleHandler console) : Context(context), Console(std::move(console)) {}

    void AcceptGame(Tcp::acceptor& acceptor, std::string tag, const Router& router) {
        acceptor.async_accept([this, &acceptor, tag, &router](boost::system::error_code error, Tcp::socket socket) {
            if (error == asio::error::operation_aborted) return;
            if (error)
                return AcceptLater(acceptor, [this, &acceptor, tag, &router] { AcceptGame(acceptor, tag, router); });
            boost::system::error_code unknown;
            const Tcp::endpoint from = socket.remote_endpoint(unknown);
            const std::string address = Origin(from);
            if (unknown || ++PerAddress[address] > MaxConnectionsPerAddress) {
                Refuse(address, socket);
                return AcceptGame(acceptor, tag, router);
            }
            if (Peers.size() >= MostConnections() && !MakeWay()) {
                Forget(address);
                Note(DoorLog::Full, address);
                boost::system::error_code ignored;
                socket.close(ignored);
                return AcceptGame(acceptor, tag, router);
            }
            const uint32_t id = NextId++;
            auto peer = std::make_shared<AsioPeer>(id, tag, std::move(socket), Context, router, Gate);
            peer->Address = address;
            peer->OnEnded = [this](uint32_t ended) {
                const auto found = Peers.find(ended);
                if (found == Peers.end()) return;
                Forget(found->second->Address);
                Peers.erase(found);
            };
            Peers.emplace(id, peer);
            if (Context.Door.Speak(DoorLog::Connected, address))
                Context.Log.Info("server", "{0} #{1} connected", tag, id);
            peer->Begin();
            AcceptGame(acceptor, tag, router);
        });
    }

    /// The address that a connection counts against: the web peer of a relay channel, else its own.
    std::string Origin(const Tcp::endpoint& from) const {
        if (from.address().is_loopback()) {
            if (auto relayed = Origins.Find(from.port())) return *relayed;
        }
        return from.address().to_string();
    }

    /// A connection beyond the limit of its address is closed as soon as it is taken.
    void Refuse(const std::string& address, Tcp::socket& socket) {
        Forget(address);
        Note(DoorLog::AddressFull, address);
        boost::system::error_code ignored;
        socket.close(ignored);
    }

    /// How many game connections the server holds at most: its share of the file handles that it may open now.
    size_t MostConnections() const { return HandleShare::GameConnections(Context.HandleLimit()); }

    /// A full server closes a connection that has not logged in, for a new one: the oldest of the address that holds
    /// the most such connections, so that a crowd from a few addresses gives way before a player who comes alone,
    /// also from an address where many others play. False when every connection has logged in.
    bool MakeWay() {
        std::map<std::string, int> waiting;
        for (const auto& [id, peer] : Peers) {
            if (!peer->LoggedIn && peer->IsOpen()) ++waiting[peer->Address];
        }
        AsioPeer* chosen = nullptr;
        int most = 0;
        for (const auto& [id, peer] : Peers) {
            if (peer->LoggedIn || !peer->IsOpen()) continue;
            const int held = waiting[peer->Address];
            if (held > most || (held == most && peer->Id < chosen->Id)) {
                chosen = peer.get();
                most = held;
            }
        }
        if (!chosen) return false;
        Note(DoorLog::MadeWay, chosen->Address);
        chosen->End();
        return true;
    }

    /// Counts a connection turned away or closed at the door for the next summary line.
    void Note(DoorLog::Kind kind, const std::string& address) {
        Context.Violations.Count();
        Context.Door.Count(kind, address);
    }

    /// Writes the summary once its span is over, or at once when `now` is none.
    void Summarise(std::optional<int64_t> now) {
        const std::optional<DoorLog::Tally> seen = Context.Door.Take(!now);
        if (!seen) return;
        const auto count = [&](DoorLog::Kind kind) { return seen->Counts[kind]; };
        const auto listed = [](std::initializer_list<std::pair<int, std::string>> parts) {
            std::string text;
            for (const auto& [count, what] : parts) {
                if (count > 0) text += Format("{0}{1} {2}", text.empty() ? "" : ", ", count, what);
            }
            return text;
        };
        std::string what = listed({
            {count(DoorLog::AddressFull), Format("refused with {0} open from their address", MaxConnectionsPerAddress)},
            {count(DoorLog::Full), "refused with every place held by a login"},
            {count(DoorLog::MadeWay), "closed to make way"},
            {count(DoorLog::NoLogin), Format("closed for no login within {0} s", LoginLimitMs / 1000)},
            {count(DoorLog::Busy), "told that the server is busy"},
        });
        if (const auto most = std::ranges::max_element(seen->From, {}, [](const auto& each) { return each.second; });
            most != seen->From.end()) {
            what += Format("; most from {0} ({1})", most->first, most->second);
        }
        const std::string left = listed({{count(DoorLog::Connected), "connected"},
                                         {count(DoorLog::WrongPassword), "wrong passwords"},
                                         {count(DoorLog::Violation), "violations"},
                                         {count(DoorLog::Closing), "closings"}});
        if (!left.empty()) what += Format("{0}lines left out: {1}", what.empty() ? "" : "; ", left);
        Context.Violations.Summarise(
            "game ports", Format("in {0} s: {1}", ((now ? *now : Context.NowMs()) - seen->SinceMs + 999) / 1000, what));
    }

    void Forget(const std::string& address) {
        const auto found = PerAddress.find(address);
        if (found != PerAddress.end() && --found->second <= 0) PerAddress.erase(found);
    }

    void AcceptConsole() {
        Admin->async_accept([this](boost::system::error_code error, Tcp::socket socket) {
            if (error == asio::error::operation_aborted) return;
            if (error) return AcceptLater(*Admin, [this] { AcceptConsole(); });
            std::make_shared<ConsoleSession>(std::move(socket), Console, Context.ConsoleSecret, Context.Log)->Begin();
            AcceptConsole();
        });
    }

    /// A failed accept, such as one with every file handle in use, tries again a little later instead of leaving the
    /// port deaf for good.
    void AcceptLater(Tcp::acceptor& acceptor, std::function<void()> again) {
        boost::system::error_code ignored;
        Context.Log.Warning("server", "cannot accept a connection on {0}; trying again",
                            acceptor.local_endpoint(ignored).port());
        auto& timer = Retries[&acceptor];
        if (!timer) timer = std::make_unique<asio::steady_timer>(Io);
        timer->expires_after(AcceptRetry);
        timer->async_wait([&acceptor, again = std::move(again)](boost::system::error_code error) {
            if (!error && acceptor.is_open()) again();
        });
    }

    void ScheduleTick() {
        Timer.expires_after(TickEvery);
        Timer.async_wait([this](boost::system::error_code error) {
            if (error) return;
            const int64_t now = Context.NowMs();
            Gate.Serve([&] {
                for (const auto& tick : Context.Ticks) {
                    try {
                        tick(now);
                    } catch (const std::exception& failure) {
                        Context.Log.Error("server", "tick failed: {0}", failure.what());
                    }
                }
            });
            // Ending a peer takes it out of the map.
            auto peers = Peers;
            for (auto& [id, peer] : peers) {
                if (peer->CheckIdle(now)) Note(DoorLog::NoLogin, peer->Address);
            }
            Summarise(now);
            ScheduleTick();
        });
    }

    ServerContext& Context;
    ConsoleHandler Console;
    AnswerGate Gate{Context};
    asio::io_context Io;
    /// Where `Aside` work runs; made after the context that it posts back to, so that it is joined first.
    asio::thread_pool Pool{2};
    std::optional<Tcp::acceptor> Login;
    std::optional<Tcp::acceptor> Zone;
    std::optional<Tcp::acceptor> Admin;
    asio::steady_timer Timer{Io};
    /// The timers of accepts that failed and wait to try again, by port.
    std::unordered_map<const Tcp::acceptor*, std::unique_ptr<asio::steady_timer>> Retries;
    std::unordered_map<uint32_t, std::shared_ptr<AsioPeer>> Peers;
    /// Open game connections by the address that they come from.
    std::map<std::string, int> PerAddress;
    RelayOrigins Origins;
    uint32_t NextId = 1;
    std::thread Thread;
};

Network::Network(ServerContext& context, ConsoleHandler console)
    : _impl(std::make_unique<Impl>(context, std::move(console))) {
    context.Aside = [impl = _impl.get()](std::function<void()> work, std::function<void()> then) {
        asio::post(impl->Pool, [impl, work = std::move(work), then = std::move(then)]() mutable {
            work();
            asio::post(impl->Io, [impl, then = std::move(then)] { impl->Gate.Serve(then); });
        });
    };
}

Network::~Network() {
    Stop();
}

void Network::Bind(int loginPort, int zonePort, int adminPort) {
    _impl->Login = Listen(_impl->Io, loginPort);
    _impl->Zone = Listen(_impl->Io, zonePort);
    if (adminPort >= 0) _impl->Admin = Listen(_impl->Io, adminPort);
    _impl->Context.ZonePort = ZonePort();
}

void Network::Start() {
    _impl->AcceptGame(*_impl->Login, "login", _impl->Context.LoginRouter);
    _impl->AcceptGame(*_impl->Zone, "zone", _impl->Context.ZoneRouter);
    if (_impl->Admin) _impl->AcceptConsole();
    _impl->ScheduleTick();
    _impl->Thread = std::thread([this] { _impl->Io.run(); });
}

void Network::Stop() {
    if (!_impl->Thread.joinable()) return;
    asio::post(_impl->Io, [impl = _impl.get()] {
        impl->Login->close();
        impl->Zone->close();
        if (impl->Admin) impl->Admin->close();
        impl->Timer.cancel();
        for (auto& [acceptor, retry] : impl->Retries)
            retry->cancel();
        // Ending a peer takes it out of the map.
        auto peers = impl->Peers;
        for (auto& [id, peer] : peers)
            peer->End();
        impl->Summarise(std::nullopt);
        impl->Io.stop();
    });
    _impl->Thread.join();
    _impl->Pool.join();
}

int Network::LoginPort() const {
    return _impl->Login->local_endpoint().port();
}

int Network::ZonePort() const {
    return _impl->Zone->local_endpoint().port();
}

Network::Held Network::Holding() {
    Held held;
    Call([&] {
        held.Connections = _impl->Peers.size();
        held.Addresses = _impl->PerAddress.size();
        for (const auto& [id, peer] : _impl->Peers)
            held.BufferedBytes += peer->BufferedBytes();
    });
    return held;
}

RelayOrigins& Network::Origins() {
    return _impl->Origins;
}

int Network::AdminPort() const {
    return _impl->Admin ? _impl->Admin->local_endpoint().port() : 0;
}

void Network::Call(const std::function<void()>& work) {
    // The caller, such as the console, must not report a change as done when its commit failed.
    const auto serve = [impl = _impl.get(), &work] {
        if (!impl->Gate.Serve(work)) throw SqlError(Format("state not saved: {0}", impl->Gate.Failure));
    };
    if (!_impl->Thread.joinable() || std::this_thread::get_id() == _impl->Thread.get_id()) {
        serve();
        return;
    }
    std::promise<void> done;
    asio::post(_impl->Io, [&] {
        try {
            serve();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

}  // namespace zq
