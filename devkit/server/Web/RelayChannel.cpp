#include <array>
#include <chrono>

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "Protocol/ZqWire.h"
#include "server/Core/RelayOrigins.h"
#include "server/Web/WebServerState.h"

namespace zq {
namespace {

namespace websocket = beast::websocket;

// One relay message carries one game frame, or one voice datagram.
constexpr size_t RelayMessageLimit = ZqWire::MaxPacketSize + 1;

}  // namespace

/// One relay channel: a WebSocket from the client and the game or voice port behind it. Each message is one game
/// frame's bytes or one voice datagram. The channel ends when either side does.
template <class Stream>
class WebServer::Impl::Channel : public std::enable_shared_from_this<Channel<Stream>> {
public:
    Channel(Impl& server, std::shared_ptr<Slot> slot, std::shared_ptr<RelayHold> hold, Stream stream, Request request,
            std::string kind, int port)
        : _server(server),
          _slot(std::move(slot)),
          _hold(std::move(hold)),
          _socket(std::move(stream)),
          _request(std::move(request)),
          _kind(std::move(kind)),
          _port(port),
          _stream(_socket.get_executor()),
          _datagrams(_socket.get_executor()),
          _pinger(_socket.get_executor()) {}

    ~Channel() {
        if (_origin && _server.Options.Origins) _server.Options.Origins->Remove(_origin);
    }

    auto Executor() { return _socket.get_executor(); }

    void Start() {
        beast::get_lowest_layer(_socket).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::milliseconds(_server.Options.HeadMs);
        // Beast pings a client that has said nothing for half of this, and gives up on one silent for all of it.
        timeout.idle_timeout = std::chrono::seconds(90);
        timeout.keep_alive_pings = true;
        _socket.set_option(timeout);
        _socket.read_message_max(RelayMessageLimit);
        _socket.binary(true);
        _socket.async_accept(_request, [self = this->shared_from_this()](beast::error_code error) {
            if (error) return;
            if (self->_madeWay) return self->EndFromServer();
            self->_kind == "voice" ? self->OpenDatagrams() : self->OpenStream();
        });
    }

    void Abort() {
        _ended = true;
        beast::error_code ignored;
        _pinger.cancel();
        _stream.close(ignored);
        _datagrams.close(ignored);
        beast::get_lowest_layer(_socket).socket().close(ignored);
    }

    /// Ends the channel for a newer one: the way to the server closes, and the client is told why.
    void MakeWay() {
        _madeWay = true;
        beast::error_code ignored;
        _stream.close(ignored);
        _datagrams.close(ignored);
    }

private:
    using Clock = std::chrono::steady_clock;

    void OpenStream() {
        // The game side counts the channel against the web peer, which it learns by the port the channel leaves from.
        const tcp::endpoint from(asio::ip::address_v4::loopback(), 0);
        beast::error_code error;
        _stream.open(tcp::v4(), error);
        if (!error) _stream.bind(from, error);
        if (!error && _server.Options.Origins) {
            _origin = _stream.local_endpoint(error).port();
            if (!error) _server.Options.Origins->Add(_origin, _slot->Address.to_string());
        }
        if (error) return Refuse(error);
        const tcp::endpoint to(asio::ip::address_v4::loopback(), static_cast<uint16_t>(_port));
        _stream.async_connect(to, [self = this->shared_from_this()](beast::error_code failed) {
            if (self->_madeWay) return self->EndFromServer();
            if (failed) return self->Refuse(failed);
            ++self->_server.Owner.Stats.RelayChannels;
            if (self->_server.Speak(self->_slot->Address))
                self->_server.Log.Info("web", "relay {0} open to port {1}", self->_kind, self->_port);
            self->ReadClient();
            self->ReadServer();
            self->WatchSilence();
        });
    }

    /// The "voice" channel: each message is one datagram to the voice relay, from a UDP socket of this channel, and
    /// each datagram back is one message.
    void OpenDatagrams() {
        beast::error_code error;
        _datagrams.open(asio::ip::udp::v4(), error);
        if (!error) _datagrams.connect({asio::ip::address_v4::loopback(), static_cast<uint16_t>(_port)}, error);
        if (error) return Refuse(error);
        ++_server.Owner.Stats.RelayChannels;
        if (_server.Speak(_slot->Address)) _server.Log.Info("web", "relay voice open to UDP port {0}", _port);
        ReadClient();
        ReadDatagram();
    }

    void Refuse(const beast::error_code& error) {
        if (_server.Speak(_slot->Address))
            _server.Log.Info("web", "relay {0} cannot reach port {1}: {2}", _kind, _port, error.message());
        _ended = true;
        _socket.async_close(websocket::close_code::try_again_later, [self = this->shared_from_this()](auto) {});
    }

    /// The other side has ended, or the channel made way: the client is told, and has the closing handshake's time to
    /// answer.
    void EndFromServer() {
        if (std::exchange(_ended, true)) return;
        _pinger.cancel();
        const websocket::close_reason reason =
            _madeWay ? websocket::close_reason(websocket::close_code::try_again_later, "relay_full")
                     : websocket::close_reason(websocket::close_code::normal);
        _socket.async_close(reason, [self = this->shared_from_this()](auto) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->_socket).socket().close(ignored);
        });
    }

    /// The client has ended, or broke a rule and was told so: the way to the server closes.
    void EndFromClient(const beast::error_code& error) {
        if (error == websocket::error::message_too_big) {
            ++_server.Owner.Stats.TooLarge;
            if (_server.Speak(_slot->Address))
                _server.Log.Info("web", "relay {0} closed: a message above {1} bytes", _kind, RelayMessageLimit);
        }
        _ended = true;
        beast::error_code ignored;
        _pinger.cancel();
        _stream.close(ignored);
        _datagrams.close(ignored);
    }

    void ReadClient() {
        _socket.async_read(_fromClient, [self = this->shared_from_this()](beast::error_code failed, size_t) {
            if (failed) return self->EndFromClient(failed);
            self->_hold->Moved();
            if (self->_kind == "voice") {
                // A datagram that cannot go is lost, as on any UDP path.
                beast::error_code ignored;
                self->_datagrams.send(self->_fromClient.data(), 0, ignored);
                self->_fromClient.consume(self->_fromClient.size());
                return self->ReadClient();
            }
            asio::async_write(self->_stream, self->_fromClient.data(), [self](beast::error_code written, size_t count) {
                self->_fromClient.consume(count);
                if (written) return self->EndFromServer();
                self->ReadClient();
            });
        });
    }

    void ReadServer() {
        _stream.async_read_some(asio::buffer(_fromServer),
                                [self = this->shared_from_this()](beast::error_code failed, size_t count) {
                                    if (failed) return self->EndFromServer();
                                    self->Forward(count, [self] { self->ReadServer(); });
                                });
    }

    void ReadDatagram() {
        _datagrams.async_receive(asio::buffer(_fromServer),
                                 [self = this->shared_from_this()](beast::error_code failed, size_t count) {
                                     if (self->_ended) return;
                                     // A refused port only means that the voice relay is down for now.
                                     if (failed == asio::error::connection_refused) return self->ReadDatagram();
                                     if (failed) return self->EndFromServer();
                                     self->Forward(count, [self] { self->ReadDatagram(); });
                                 });
    }

    void Forward(size_t count, std::function<void()> next) {
        _socket.async_write(
            asio::buffer(_fromServer.data(), count),
            [self = this->shared_from_this(), next = std::move(next)](beast::error_code written, size_t) {
                self->_lastToClient = Clock::now();
                self->_hold->Moved();
                if (!written) next();
            });
    }

    /// The client's keep-alives keep the channel busy towards the server, so beast's own idle pings, which watch what
    /// the client sends, never fire while it plays: the relay watches what it sends the client itself.
    void WatchSilence() {
        if (_ended) return;
        const auto gap = std::chrono::milliseconds(std::max(_server.Options.RelayPingMs, 1));
        _pinger.expires_at(_lastToClient + gap);
        _pinger.async_wait([self = this->shared_from_this(), gap](beast::error_code cancelled) {
            if (cancelled || self->_ended) return;
            if (Clock::now() - self->_lastToClient < gap) return self->WatchSilence();
            self->_lastToClient = Clock::now();
            self->_socket.async_ping({}, [self](beast::error_code failed) {
                if (!failed) self->WatchSilence();
            });
        });
    }

    Impl& _server;
    std::shared_ptr<Slot> _slot;
    std::shared_ptr<RelayHold> _hold;
    websocket::stream<Stream> _socket;
    Request _request;
    std::string _kind;
    int _port;
    tcp::socket _stream;
    asio::ip::udp::socket _datagrams;
    asio::steady_timer _pinger;
    uint16_t _origin = 0;
    beast::flat_buffer _fromClient;
    std::array<uint8_t, 16384> _fromServer{};
    Clock::time_point _lastToClient = Clock::now();
    bool _ended = false;
    bool _madeWay = false;
};

template <class Stream>
void WebServer::Impl::OpenChannel(std::shared_ptr<Slot> slot, std::shared_ptr<RelayHold> hold, Stream stream,
                                  Request request, std::string kind, int port) {
    auto channel = std::make_shared<Channel<Stream>>(*this, slot, hold, std::move(stream), std::move(request),
                                                     std::move(kind), port);
    Attach(*slot, channel);
    {
        const std::lock_guard lock(Lock);
        // The channel gives up its place among the site's connections at once, as well as its place in the relay's
        // share; the hold goes before the slot, which the channel holds as long.
        hold->MakeWay = [this, place = slot.get(), weak = std::weak_ptr(channel), executor = channel->Executor()] {
            Release(*place);
            asio::post(executor, [weak] {
                if (const auto alive = weak.lock()) alive->MakeWay();
            });
        };
    }
    channel->Start();
}

template void WebServer::Impl::OpenChannel(std::shared_ptr<Slot>, std::shared_ptr<RelayHold>, beast::tcp_stream,
                                           Request, std::string, int);
template void WebServer::Impl::OpenChannel(std::shared_ptr<Slot>, std::shared_ptr<RelayHold>,
                                           beast::ssl_stream<beast::tcp_stream>, Request, std::string, int);

}  // namespace zq
