/*
 * Runs a loopback web server from start to stop. Start binds the listener and starts threads that
 * run one io_context, on which an accept loop hands a new socket on and then arms itself again.
 * Connections hold a Slot and relay channels a RelayHold, both counted under Lock; at a full cap
 * an older holder may be evicted for a newcomer. Note tallies such events, and a timer turns the
 * tally into one log line. Sign-ins use a lock and a thread pool of their own.
 */
#include "server/Web/WebServer.h"

#include <thread>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "Base/Format.h"
#include "server/Web/TestCertificate.h"
#include "server/Web/WebServerState.h"

namespace zq {
namespace {

constexpr auto AcceptRetry = std::chrono::milliseconds(100);
constexpr auto StopGrace = std::chrono::seconds(2);

}  // namespace

// Returns null for a refusal. An address at its own cap is turned away before the overall cap is
// looked at, so it cannot evict anyone else's connection.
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
            // Zero means that the slot is not waiting for a head, and without Abort there is
            // nothing yet to end.
            if (waiting != 0 && slot->Abort && (!oldest || waiting < oldest->Waiting)) oldest = slot;
        }
        if (!oldest) return nullptr;
        // Abort merely posts to the connection's executor, so the evicted Slot lives on for a
        // while. Releasing it here frees its place at once; its destructor later finds Counted
        // false and lowers Stats.Open alone.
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

// The handle limit is asked for on each call, so the cap can change. A negative option becomes 0
// before the cast, which would turn -1 into a huge number.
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

// The Slot destructor calls this and it takes Lock, which is not recursive, so code that holds
// Lock must not drop the last reference to a Slot.
void WebServer::Impl::Leave(Slot& slot) {
    const std::lock_guard lock(Lock);
    Release(slot);
    --Owner.Stats.Open;
}

void WebServer::Impl::Note(int Tally::* kind, const asio::ip::address& address) {
    ++(Events.*kind);
    ++Events.From[address];
    // The first event after a summary starts the timer; later ones merely add to the counts. Both
    // this and Stop reach the timer through SummaryStrand, so they do not touch it at once.
    if (Events.Armed) return;
    Events.Armed = true;
    asio::post(SummaryStrand, [this] {
        Summary.expires_after(std::chrono::milliseconds(Options.SummaryMs));
        Summary.async_wait([this](beast::error_code error) {
            if (!error) Summarise();
        });
    });
}

// Both then and busy run with SignInLock held, so neither may queue another sign-in itself. Busy
// serves a sign-in that expired, was displaced by another or was refused by Push.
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

// A new span starts with the first call after SummaryMs has passed. Calls 1 to 20 in a span return
// true; call 21 returns false and adds to LeftOut.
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
        // The swap leaves a fresh tally with Armed false, so the next Note starts a new timer, and
        // the logging happens outside Lock.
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

// With 100 connections allowed and MaxRelayChannels at 200, the share is 75. The division rounds
// down, so a cap of 1 leaves no relay channel at all.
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
            // Evicts only if the newcomer would not end up holding more than the heaviest holder.
            // With 5 against 3, both end at 4; with 4 against 3 the newcomer would end ahead, so
            // the search stops at once and the answer is 503.
            if (heaviest <= own + 1) break;
            const bool member = heavyAccount ? each->Account == byAccount->first : each->Address == byAddress->first;
            if (member && each->MakeWay && (!quiet || each->LastMoved < quiet->LastMoved)) quiet = each;
        }
        if (!quiet) {
            Note(&Tally::RelayFull, address);
            return WebAnswer{503, "{\"code\":\"relay_full\"}"};
        }
        // MakeWay runs under Lock, so it must neither take that lock nor drop the last reference
        // to the hold, whose destructor locks too. Unhold clears Counted, so that destructor does
        // not lower the counts again.
        Unhold(*quiet);
        quiet->MakeWay();
        ++Owner.Stats.RelayMadeWay;
        Note(&Tally::RelayMadeWay, quiet->Address);
    }
    auto hold = std::make_shared<RelayHold>(*this, account, address);
    // LastMoved starts at 0, which would make the newcomer look like the quietest channel and the
    // first to be evicted.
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
        // An exception that escaped here would skip the Accept below, and no further connection
        // would be taken.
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

// Io.run returns normally once the context is stopped or out of work, which ends the thread. After
// an exception it may be entered again without a restart.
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

// Must not be called from a handler, as it joins the threads that run them. Those threads must
// still run Io for the closes and aborts posted here.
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
    // A digest's follow-up takes SignInLock, so that lock is taken only after this join; holding
    // it here would deadlock.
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

// _impl is declared after Stats and so destroyed before it, as Slot destructors still lower
// Owner.Stats.Open.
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
    // With port 0 the system picks a free port, so the real number is read back here.
    impl.Port = impl.Acceptor->local_endpoint().port();
    impl.Guard.emplace(impl.Io.get_executor());
    impl.Accept();
    for (int i = 0; i < std::max(impl.Options.Threads, 1); ++i)
        impl.Threads.emplace_back([&impl] { impl.Serve(); });
    // Set last, so that after a Start that threw on a taken port, Stop returns without touching
    // what was not set up.
    impl.Started = true;
    impl.Log.Info("web", "site at {0}", Address());
}

void WebServer::Stop() {
    Impl& impl = *_impl;
    // The first call does the work; a later one returns at once, even while the first is still
    // busy. Stopping stays true, so the server cannot be started again.
    if (impl.Stopping.exchange(true) || !impl.Started) return;
    impl.Stop();
}

size_t WebServer::MostConnections() const {
    return _impl->MostConnections();
}

int WebServer::Port() const {
    return _impl->Port;
}

// The port is 0 until Start has bound it, so the address is of use only afterwards.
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
