#include "server/Core/ZqServer.h"

#include "server/Core/Network.h"
#include "server/Core/ServerFeatures.h"
#include "server/State/StateFile.h"

namespace zq {
namespace {

constexpr int64_t SaveEveryMs = 1'000;

ServerContext& Linked(ServerContext& context, ZoneClients& clients, AdminCommands& commands) {
    context.Clients = &clients;
    context.Admin = &commands;
    return context;
}

}  // namespace

ServerFeatures::ServerFeatures(ServerContext& context)
    : Login(Linked(context, Clients, Commands)),
      Lobby(context),
      World(context),
      Monsters(context),
      Entry(context, World),
      Moves(context, World),
      SpeedCheck(context),
      Portals(context, World),
      Recalls(context, World),
      Ship(context),
      Looks(context, World),
      Items(context, Looks),
      Combat(context, World, Monsters, Items),
      Party(context),
      Effects(context),
      Casts(context, World, Combat, Party, Effects),
      Forces(context, Combat, Casts, Monsters),
      Trade(context, Items),
      Stores(context),
      Trunk(context),
      TrunkSort(context, Trunk),
      TrunkHint(context),
      Upgrades(context, Items),
      Bags(context, Items),
      HotBar(context),
      Chat(context, World, Party),
      Admin(context, *this) {
    // Every feature's close handler still finds the client, to end its trade, its party and the rest, before the
    // client is forgotten.
    context.ClosedHandlers.push_back([this](Peer& peer) { Clients.Remove(peer); });
}

ZqServer::ZqServer(ServerOptions options, INetLog& log) : _stateFile(std::make_unique<StateFile>(options.State)) {
    ServerContent content = ServerContent::Load(options.Data);
    AccountStore accounts = _stateFile->Load();
    _context = std::make_unique<ServerContext>(std::move(options), log, std::move(content), std::move(accounts));
    _features = std::make_unique<ServerFeatures>(*_context);
    _network = std::make_unique<Network>(*_context, [this](const std::string& line) { return Command(line); });
    int64_t lastSaveMs = 0;
    _context->Ticks.push_back([this, lastSaveMs](int64_t nowMs) mutable {
        if (nowMs - lastSaveMs < SaveEveryMs) return;
        lastSaveMs = nowMs;
        SaveIfDirty();
    });
}

ZqServer::~ZqServer() {
    Stop();
}

void ZqServer::Start() {
    const int port = _context->Options.Port;
    _network->Bind(port, port == 0 ? 0 : port + 1, _context->Options.AdminPort);
    _network->Start();
    _context->Log.Info("server", "{0}", ReadyLine());
}

void ZqServer::Stop() {
    if (std::exchange(_stopped, true)) return;
    _network->Stop();
    // Characters that were in the world keep where they stood.
    _context->Accounts.Dirty = true;
    SaveIfDirty();
}

int ZqServer::LoginPort() const {
    return _network->LoginPort();
}

int ZqServer::ZonePort() const {
    return _network->ZonePort();
}

int ZqServer::AdminPort() const {
    return _network->AdminPort();
}

std::string ZqServer::ReadyLine() const {
    return Format("zqserver ready: login {0} zone {1} admin {2}", LoginPort(), ZonePort(), AdminPort());
}

void ZqServer::Call(const std::function<void(ServerContext&, ServerFeatures&)>& work) {
    _network->Call([&] { work(*_context, *_features); });
}

std::string ZqServer::Command(const std::string& line) {
    std::string reply;
    _network->Call([&] { reply = _features->Commands.Execute(line); });
    return reply;
}

void ZqServer::SaveIfDirty() {
    if (!_context->Accounts.Dirty) return;
    try {
        _stateFile->Save(_context->Accounts);
        _context->Accounts.Dirty = false;
    } catch (const std::exception& error) {
        _context->Log.Error("server", "state not saved: {0}", error.what());
    }
}

}  // namespace zq
