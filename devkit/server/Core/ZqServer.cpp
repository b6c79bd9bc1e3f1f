#include "server/Core/ZqServer.h"

#include "Protocol/RaceCode.h"
#include "server/Core/Network.h"
#include "server/Core/ServerFeatures.h"
#include "server/State/LegacyState.h"

namespace zq {
namespace {

// Walking changes a character's place with every step, which is kept this often rather than at each one.
constexpr int64_t PlacesEveryMs = 1'000;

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
      Radar(context, Monsters),
      Entry(context, World),
      Moves(context, World, Monsters),
      SpeedCheck(context),
      Portals(context, World),
      Recalls(context, World),
      DarkHole(context, World, Recalls),
      Ship(context, Portals),
      Streamers(context),
      Looks(context, World),
      Items(context, Looks),
      Combat(context, World, Monsters, Items),
      Gestures(context, World),
      Summons(context, World, Entry, Items, Monsters),
      Units(context, World, Items, Combat, Entry),
      Party(context),
      Effects(context, Party),
      Casts(context, World, Combat, Party, Effects),
      Forces(context, Combat, Casts, Monsters),
      Farm(context, Monsters, Combat, Casts, Effects),
      Strikes(context),
      Sieges(context, World, Monsters, Combat, Units),
      HolyWar(context),
      Trade(context, Items),
      Stores(context),
      MoneyDesk(context),
      RaceOffice(context, MoneyDesk, Entry),
      Credits(context.State),
      HqDefence(context, Combat, Credits),
      Auction(context, Items, Credits),
      Quests(context, Stores, Combat, Items),
      Trunk(context),
      TrunkSort(context, Trunk),
      TrunkHint(context),
      Upgrades(context, Items),
      Making(context, Items),
      Combining(context, Items),
      Recipes(context, Items),
      Smelting(context, Items),
      Mining(context, Items),
      Classes(context, Items, Entry),
      Structures(context, Items, Strikes, Monsters, Combat),
      Miners(context, Items, Entry),
      Machines(context, Items),
      Bags(context, Items),
      Boxes(context, Items),
      Embellishments(context),
      Charms(context, Items, Combat, Radar),
      HotBar(context),
      Macros(context),
      Guilds(context, World, Looks, Entry, Items, Party),
      Chat(context, World, Party, Guilds),
      Buddies(context),
      Mailbox(context, Items),
      Voice(context, Party, Guilds, RaceOffice),
      Daily(context, Clients),
      CreditShop(context, Clients, Credits),
      Pass(context, Clients, Items, Credits),
      Admin(context, *this) {
    // The dark hole opens before combat: its hunt job hears the kills from here.
    Combat.Killed.push_back([this](const Monster&, ZoneClient& client) { DarkHole.OnKill(client); });
    // Progress that play brings: daily tasks, event chains, season pass points and PvP standing.
    Combat.Killed.push_back([this](const Monster&, ZoneClient& client) {
        // The hunts of the daily board and of the event chains tell the player that autofarm kills do not count.
        if (!Farm.Of(client).Farm.Active) Daily.OnKill(client);
        Guilds.OnMemberKill(client);
        Pass.AddPoints(client, BattlePassFeature::PointsPerKill);
    });
    Mining.Mined.push_back([this](ZoneClient& client, uint16_t) { Daily.OnMined(client); });
    // The gathering task, like the hunts, says that what the autofarm picks up does not count.
    Items.Taken.push_back([this](ZoneClient& client, const StoredItem& item, uint32_t amount) {
        if (!Farm.Of(client).Farm.Active) Daily.OnGathered(client, item.Table, item.Index, amount);
    });
    // A guild battle's fighter rises by himself.
    Combat.Died.push_back([this](ZoneClient& client, double) { Guilds.OnFall(client); });
    Guilds.Revive = [this](ZoneClient& client) { Combat.Revive(client); };
    Combat.PlayerKilled.push_back([this](ZoneClient& winner, ZoneClient& fallen) {
        RaceOffice.Won(winner, fallen);
        Guilds.OnPlayerKill(winner, fallen);
    });
    // What the console seeded for a character is given when the character is made.
    context.CreatedHandlers.push_back([this](Account&, CharacterRecord& character) { Entry.Plant(character); });
    // The sale tax of a race goes to the bank of the guild that levies it.
    const auto raceOf = [](const CharacterRecord& character) { return RaceOfCode(character.RaceSex); };
    Auction.TaxLevier = [this, raceOf](const CharacterRecord& seller) -> std::optional<AuctionHouse::Levier> {
        const GuildFeature::Guild* guild = Guilds.TaxGuild(raceOf(seller));
        if (!guild) return std::nullopt;
        return AuctionHouse::Levier{
            .EmblemBack = guild->EmblemBack, .EmblemMark = guild->EmblemMark, .Name = guild->Name};
    };
    RaceOffice.TaxRate = AuctionHouse::TaxRate;
    RaceOffice.LeadingGuilds = [this](int race) {
        std::vector<RaceOfficeFeature::Leading> leading;
        for (const auto& [guild, master] : Guilds.Leading(static_cast<uint8_t>(race), 2))
            leading.push_back({.Guild = guild->Name, .Master = master});
        return leading;
    };
    Auction.TaxPaid = [this, raceOf](const CharacterRecord& seller, uint32_t tax) {
        Guilds.LevyTax(raceOf(seller), tax);
    };
    RaceOffice.GuildName = [this](uint32_t character) {
        const GuildFeature::Guild* guild = Guilds.GuildOf(character);
        return guild ? guild->Name : std::string();
    };
    // Every feature's close handler still finds the client, to end its trade, its party and the rest, before the
    // client is forgotten.
    context.ClosedHandlers.push_back([this, &context](Peer& peer) {
        // Where the character stood is kept with the commit that ends the connection.
        if (const ZoneClient* client = Clients.Find(peer); client && client->Login)
            context.Accounts.Changed(*client->Login);
        Clients.Remove(peer);
    });
}

ZqServer::ZqServer(ServerOptions options, INetLog& log) {
    ServerContent content = ServerContent::Load(options.Data);
    _context = std::make_unique<ServerContext>(std::move(options), log, std::move(content));
    if (LegacyState::Import(_context->Options.State, _context->State, _context->Accounts))
        _context->Log.Info("server", "took the old state file into {0}", _context->State.File().string());
    _features = std::make_unique<ServerFeatures>(*_context);
    for (const std::string& line : _context->Options.Commands)
        _context->Log.Info("server", "{0} -> {1}", line, _features->Commands.Execute(line));
    _network = std::make_unique<Network>(*_context, [this](const std::string& line) { return Command(line); });
    int64_t lastPlacesMs = 0;
    _context->Ticks.push_back([this, lastPlacesMs](int64_t nowMs) mutable {
        if (nowMs - lastPlacesMs < PlacesEveryMs) return;
        lastPlacesMs = nowMs;
        _context->Accounts.ChangedAll();
    });
}

ZqServer::~ZqServer() {
    Stop();
}

void ZqServer::Start() {
    const int port = _context->Options.Port;
    _network->Bind(port, port == 0 ? 0 : port + 1, _context->Options.AdminPort);
    _features->Voice.Start();
    _network->Start();
    _context->Log.Info("server", "{0}", ReadyLine());
}

void ZqServer::Stop() {
    if (std::exchange(_stopped, true)) return;
    _network->Stop();
    _features->Voice.Stop();
    // Characters that were in the world keep where they stood.
    _context->Accounts.ChangedAll();
    try {
        _context->State.Commit();
    } catch (const std::exception& error) {
        _context->Log.Error("server", "state not saved: {0}", error.what());
    }
}

const std::string& ZqServer::ConsoleSecret() const {
    return _context->ConsoleSecret;
}

int ZqServer::LoginPort() const {
    return _network->LoginPort();
}

int ZqServer::ZonePort() const {
    return _network->ZonePort();
}

int ZqServer::VoicePort() const {
    return _features->Voice.Port();
}

int ZqServer::AdminPort() const {
    return _network->AdminPort();
}

std::string ZqServer::ReadyLine() const {
    return Format("zqserver ready: login {0} zone {1} admin {2} voice {3}", LoginPort(), ZonePort(), AdminPort(),
                  VoicePort());
}

void ZqServer::Call(const std::function<void(ServerContext&, ServerFeatures&)>& work) {
    _network->Call([&] { work(*_context, *_features); });
}

Network::Held ZqServer::Holding() {
    return _network->Holding();
}

std::string ZqServer::Command(const std::string& line) {
    std::string reply;
    try {
        _network->Call([&] { reply = _features->Commands.Execute(line); });
    } catch (const SqlError& error) {
        // What it changed of the accounts stays in memory, and the next commit that succeeds keeps it.
        return error.what();
    }
    return reply;
}

}  // namespace zq
