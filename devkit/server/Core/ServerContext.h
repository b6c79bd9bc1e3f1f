#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/NetLog.h"
#include "Base/Random.h"
#include "Protocol/ProtocolKeys.h"
#include "server/Core/DoorLog.h"
#include "server/Core/HandleShare.h"
#include "server/Core/LoginThrottle.h"
#include "server/Core/OutboundCheck.h"
#include "server/Core/Router.h"
#include "server/Core/ServerOptions.h"
#include "server/Core/ViolationLog.h"
#include "server/State/Accounts.h"
#include "server/State/StateDatabase.h"
#include "server/World/ServerContent.h"

namespace zq {

class ZoneClients;
struct ZoneClient;
class AdminCommands;

/// What the features of the server share. The server owns it and every feature; all of it lives on the server's
/// one thread, so nothing here is locked.
struct ServerContext {
    using Tick = std::function<void(int64_t nowMs)>;

    /// Opens the state database in the options' state folder; throws `SqlError` when it cannot.
    ServerContext(ServerOptions options, INetLog& log, ServerContent content);

    /// Handles one frame from a client: unknown opcodes, wrong lengths and handlers that throw are violations.
    void Dispatch(const Router& router, Peer& peer, ZqOp op, ByteView body);
    void OnClosed(Peer& peer);

    const ServerOptions Options;
    INetLog& Log;
    const ServerContent Content;
    /// Every request's changes commit here before its answers leave; the network sees to that.
    StateDatabase State;
    /// What the console and the voice relay's mock control ask first; kept in the state folder for its owner.
    const std::string ConsoleSecret;
    AccountStore Accounts{State};
    /// Slows wrong passwords down and bounds the accounts that one address makes; the site's sign-in shares it.
    LoginThrottle Logins{LoginThrottle::Rules{.NewAccounts = Options.NewAccounts}};
    ViolationLog Violations{Log, &Door};
    /// Every frame that the network writes to a client passes here.
    OutboundCheck Sent{Log};
    Random Rng;
    Router LoginRouter;
    Router ZoneRouter;
    std::function<int64_t()> NowMs;
    /// Counts what befalls connections that have not logged in, and lets only the first few of them write lines.
    DoorLog Door{NowMs};
    /// The file handles that the process may open, of which the game ports take their share.
    HandleShare::LimitSource HandleLimit = HandleShare::CurrentLimit;

    /// Called when a connection has ended, in the order of adding.
    std::vector<std::function<void(Peer&)>> ClosedHandlers;
    /// Called each time a player stands in the world after a map entry, in the order of adding.
    std::vector<std::function<void(ZoneClient&)>> EnteredHandlers;
    /// Called when a character has been made in the lobby, before it is kept, in the order of adding.
    std::vector<std::function<void(Account&, CharacterRecord&)>> CreatedHandlers;
    /// Called about ten times a second.
    std::vector<Tick> Ticks;
    /// Runs slow work that touches nothing of the server, such as a password's digest, on another thread, and then
    /// `then` on the server's thread as a request of its own. Without a network both run at once.
    std::function<void(std::function<void()> work, std::function<void()> then)> Aside =
        [](const std::function<void()>& work, const std::function<void()>& then) {
            work();
            then();
        };

    /// The key that the zone expects of each account that has chosen a world, by account serial.
    std::unordered_map<uint32_t, CodeKey> Tickets;
    ZoneClients* Clients = nullptr;
    AdminCommands* Admin = nullptr;
    int ZonePort = 0;
};

}  // namespace zq
