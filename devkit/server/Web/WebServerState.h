#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/Login/PasswordChecks.h"
#include "server/Web/WebServer.h"

// The web server's own state, which its HTTP connections and its relay channels share. Only the server's own
// sources include it.
namespace zq {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;

struct WebServer::Impl {
    /// One peer's place among the connections, held while any part of the server serves it. `Abort` ends what serves
    /// it now, from any thread.
    struct Slot {
        Slot(Impl& server, asio::ip::address address) : Server(server), Address(std::move(address)) {}
        ~Slot() { Server.Leave(*this); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        Impl& Server;
        const asio::ip::address Address;
        std::function<void()> Abort;  // guarded by the server's lock
        /// While it waits for a head (or a TLS handshake), the order in which it began to wait; else 0.
        std::atomic<uint64_t> Waiting = 0;
        bool Counted = true;  ///< it holds its place among the caps; guarded by the server's lock
    };

    /// What befell connections since the last summary line; guarded by the server's lock.
    struct Tally {
        int Refused = 0;
        int MadeWay = 0;
        int TimedOut = 0;
        int RelayFull = 0;     ///< relay channels refused for a full share
        int RelayMadeWay = 0;  ///< relay channels closed for a newer one
        int LeftOut = 0;       ///< lines about single connections that were not written
        std::map<asio::ip::address, int> From;
        bool Armed = false;  ///< a summary is due
    };

    /// A relay channel's place in the relay's share of the site, held while the channel stays open.
    struct RelayHold {
        RelayHold(Impl& server, std::string account, asio::ip::address address)
            : Server(server), Account(std::move(account)), Address(std::move(address)) {}
        ~RelayHold() {
            const std::lock_guard lock(Server.Lock);
            Server.Unhold(*this);
        }
        RelayHold(const RelayHold&) = delete;
        RelayHold& operator=(const RelayHold&) = delete;

        /// The channel carried a message, either way.
        void Moved() { LastMoved = ++Server.RelayMoves; }

        Impl& Server;
        const std::string Account;
        const asio::ip::address Address;
        /// When it last carried a message, in the order of all channels' messages: the smallest has been quiet longest.
        std::atomic<uint64_t> LastMoved = 0;
        /// Closes the channel for a newer one, called with the server's lock held; guarded by that lock.
        std::function<void()> MakeWay;
        bool Counted = true;  ///< guarded by the server's lock
    };

    template <class Stream>
    class Channel;
    template <class Stream>
    class Session;

    /// Hands a connection that asked for the relay to a channel of its own, which the server can then end.
    template <class Stream>
    void OpenChannel(std::shared_ptr<Slot> slot, std::shared_ptr<RelayHold> hold, Stream stream, Request request,
                     std::string kind, int port);

    Impl(WebServer& owner, WebOptions options, INetLog& log, MsClock now)
        : Owner(owner),
          Options(std::move(options)),
          Log(log),
          Portal(std::move(now), Options.TicketSeconds, Options.ReportFolder, Options.Accounts,
                 {.Reports = Options.ReportsPerDay, .Bytes = Options.ReportBytesPerDay},
                 {.Bytes = Options.ReportBytes, .FreeBytes = Options.ReportFreeBytes}) {}

    std::shared_ptr<Slot> Enter(const asio::ip::address& address);
    /// The connections that the caps allow in all, now.
    size_t MostConnections() const;

    void Leave(Slot& slot);
    /// Gives up the slot's place among the caps; the lock is held.
    void Release(Slot& slot);
    /// Counts what befell a connection from `address` for the next summary, which is written a little later, so that
    /// a crowd of peers makes one line and not one each. The lock is held.
    void Note(int Tally::* kind, const asio::ip::address& address);
    void Summarise();

    /// Lets `serving` be ended by `Stop`.
    template <class Served>
    void Attach(Slot& slot, const std::shared_ptr<Served>& serving) {
        const std::lock_guard lock(Lock);
        slot.Abort = [weak = std::weak_ptr<Served>(serving), executor = serving->Executor()] {
            asio::post(executor, [weak] {
                if (const auto alive = weak.lock()) alive->Abort();
            });
        };
    }

    /// The relay channels that the site holds at most: below its whole cap, so that sign-ins, tickets and reports
    /// always find room.
    size_t RelayShare() const;
    /// Whether a line about a single connection from `address` may be written: the first few of each summary's span
    /// are, and the rest are counted into the summary, so that a stranger who repeats a refused request does not write
    /// a line each time. Takes the lock.
    bool Speak(const asio::ip::address& address);

    /// A relay channel of `account` from `address` takes a place in the relay's share, or is refused. When the share
    /// is full, the channel that has been quiet longest of the address or account that holds the most makes way,
    /// unless the newcomer's own would then hold as many.
    std::variant<std::shared_ptr<RelayHold>, WebAnswer> HoldRelay(const std::string& account,
                                                                  const asio::ip::address& address);
    /// Gives up the hold's place; the lock is held.
    void Unhold(RelayHold& hold);

    void Accept();

    /// An accept that failed, as with every file handle in use, is tried again a little later: the connections that
    /// end meanwhile free what the next one needs.
    void AcceptLater(const beast::error_code& error);

    void Take(tcp::socket socket);

    /// Runs the handlers on one of the pool's threads; one that throws is logged and the thread goes on.
    void Serve();

    void Stop();

    WebServer& Owner;
    WebOptions Options;
    INetLog& Log;
    WebPortal Portal;
    std::string CertificatePem;
    std::optional<asio::ssl::context> Tls;
    int Port = 0;
    std::atomic<bool> Stopping = false;
    bool Started = false;

    std::mutex Lock;
    std::set<Slot*> Slots;
    std::map<asio::ip::address, int> PerAddress;
    std::set<RelayHold*> Relays;                      // the relay's channels that hold a place
    std::map<std::string, int> RelayByAccount;        // and how many each account holds
    std::map<asio::ip::address, int> RelayByAddress;  // and each address
    std::atomic<uint64_t> RelayMoves = 0;             // the order of relay messages
    uint64_t Sequence = 0;                            // the order of waits for a head
    Tally Events;
    static constexpr int LinesPerSpan = 20;
    int Spoken = 0;  // lines about single connections written in this span
    std::chrono::steady_clock::time_point SpokenSince;

    /// Queues a sign-in, whose password digest takes its turn by its address as the game's logins do, so that a crowd
    /// of sign-ins from some addresses does not keep one from another waiting: `work` runs on `Work` and then `then`;
    /// or, should the sign-in find no place or lose it to one that goes sooner, or wait too long, `busy` runs instead.
    void QueueSignIn(const std::string& address, std::function<void()> work, std::function<void()> then,
                     std::function<void()> busy);

    std::mutex SignInLock;
    /// The sign-ins' digests run on `Work`, and what follows them under `SignInLock`.
    PasswordChecks::Aside SignInAside = [this](std::function<void()> work, std::function<void()> then) {
        asio::post(Work, [this, work = std::move(work), then = std::move(then)] {
            work();
            const std::lock_guard lock(SignInLock);
            then();
        });
    };
    PasswordChecks SignIns{SignInAside};                   // guarded by SignInLock
    std::map<uint32_t, std::function<void()>> SignInBusy;  // how each queued sign-in is told that it lost its place
    uint32_t SignInIds = 0;

    /// Slow answers, such as a sign-in's password digest, run here, away from the threads that serve connections.
    asio::thread_pool Work{2};
    // Last, so that the handlers that it still holds, and the connections in them, go first.
    asio::io_context Io;
    std::optional<tcp::acceptor> Acceptor;
    asio::steady_timer Retry{Io};
    asio::strand<asio::io_context::executor_type> SummaryStrand{Io.get_executor()};
    asio::steady_timer Summary{Io};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> Guard;
    std::vector<std::thread> Threads;
};

}  // namespace zq
