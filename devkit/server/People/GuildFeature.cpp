#include "server/People/GuildFeature.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

constexpr ZqOp JoinApply{27, 6};
constexpr ZqOp JoinResult{27, 7};
constexpr ZqOp JoinRejected{27, 12};
constexpr ZqOp Query{27, 33};
constexpr ZqOp QueryResult{27, 34};
constexpr ZqOp PlayerGuild{27, 39};
constexpr size_t NameField = 17;
/// The guild answer's fields past the emblem (its members' count, its marks) are not kept here and go as zeros.
constexpr size_t QueryResultSize = 43;

void WriteName(ByteWriter& out, std::string_view name) {
    out.FixedText(AsText(ZqText::Cp1251(name, NameField - 1)), NameField);
}

}  // namespace

GuildFeature::GuildFeature(ServerContext& context, WorldPresence& world, LooksFeature& looks)
    : _clients(*context.Clients), _world(world), _looks(looks) {
    context.ZoneRouter.Exact(Query, 4, [this](Peer& peer, ByteView body) { OnQuery(peer, body); });
    context.ZoneRouter.Exact(JoinApply, NameField, [this](Peer& peer, ByteView body) { OnJoinApply(peer, body); });
    looks.GuildOf = [this](const ZoneClient& player) -> std::pair<uint8_t, uint32_t> {
        const Guild* guild = player.Character ? GuildOf(player.Character->Serial) : nullptr;
        return guild ? std::pair{guild->Grade, guild->Serial} : std::pair<uint8_t, uint32_t>{0, 0};
    };
    AddCommands(context);
}

void GuildFeature::AddCommands(ServerContext& context) {
    AdminCommands& commands = *context.Admin;
    commands.Add("/guild found", "NAME [GRADE]", [this](auto words) {
        const uint8_t grade =
            words.size() > 1 ? static_cast<uint8_t>(std::clamp(AdminArguments::Int(words, 1), 1, 7)) : 1;
        const Guild& guild = Found(AdminArguments::Word(words, 0), grade);
        return Format("guild {0} {1}", guild.Serial, guild.Name);
    });
    commands.Add("/guild join", "NAME INDEX", [this](auto words) {
        const Guild* guild = Named(AdminArguments::Word(words, 0));
        if (!guild) throw std::invalid_argument("no such guild");
        const int index = AdminArguments::Int(words, 1);
        ZoneClient* player = nullptr;
        _clients.ForEach([&](ZoneClient& client) {
            if (client.InWorld() && client.Index == index) player = &client;
        });
        if (!player) throw std::invalid_argument(Format("no player in the world with index {0}", index));
        Join(*player, *guild);
        return Format("{0} joins {1}", player->Character->Name, guild->Name);
    });
    commands.Add("/guild reject", "INDEX", [this](auto words) {
        const int index = AdminArguments::Int(words, 0);
        int told = 0;
        _clients.ForEach([&](ZoneClient& client) {
            if (!client.InWorld() || client.Index != index) return;
            client.Link.Send(JoinRejected, Bytes{0});
            ++told;
        });
        if (told == 0) throw std::invalid_argument(Format("no player in the world with index {0}", index));
        return std::string("rejected");
    });
}

const GuildFeature::Guild& GuildFeature::Found(std::string_view name, uint8_t grade) {
    if (name.empty() || name.size() >= NameField) throw std::invalid_argument("a guild name has 1 to 16 letters");
    if (Named(name)) throw std::invalid_argument("that guild name is taken");
    const uint32_t serial = _next++;
    // Each guild gets an emblem of its own: a back and a mark from its serial.
    return _guilds[serial] = Guild{.Serial = serial,
                                   .Name = std::string(name),
                                   .Grade = grade,
                                   .EmblemBack = serial % 8,
                                   .EmblemMark = serial % 12};
}

const GuildFeature::Guild* GuildFeature::Named(std::string_view name) const {
    for (const auto& [serial, guild] : _guilds) {
        if (guild.Name == name) return &guild;
    }
    return nullptr;
}

const GuildFeature::Guild* GuildFeature::GuildOf(uint32_t character) const {
    const auto member = _members.find(character);
    if (member == _members.end()) return nullptr;
    const auto guild = _guilds.find(member->second);
    return guild == _guilds.end() ? nullptr : &guild->second;
}

void GuildFeature::Join(ZoneClient& player, const Guild& guild) {
    _members[player.Character->Serial] = guild.Serial;
    ByteWriter out;
    out.U32(player.AvatarSerial).U32(guild.Serial);
    _world.ToWatchers(player, ZqWire::Build(PlayerGuild, out.View()), true);
    _world.ToWatchers(player, _looks.WholeLooks(player), false);
}

void GuildFeature::OnQuery(Peer& peer, ByteView body) {
    if (!_clients.Get(peer).InWorld()) throw std::runtime_error("a guild query outside the world");
    // A guild that is not there gets no answer, as the client expects of a guild that has gone.
    const auto found = _guilds.find(ByteReader(body).U32());
    if (found == _guilds.end()) return;
    const Guild& guild = found->second;
    ByteWriter out;
    out.U32(guild.Serial);
    WriteName(out, guild.Name);
    out.U8(guild.Grade).U32(guild.EmblemBack).U32(guild.EmblemMark);
    out.Fill(QueryResultSize - out.View().size());
    peer.Send(QueryResult, out.View());
}

void GuildFeature::OnJoinApply(Peer& peer, ByteView body) {
    ZoneClient& applicant = _clients.Get(peer);
    if (!applicant.InWorld()) throw std::runtime_error("a guild application outside the world");
    const Guild* guild = Named(ZqText::CStr(body));
    uint8_t code = Applied;
    if (GuildOf(applicant.Character->Serial)) {
        code = AlreadyInOne;
    } else if (!guild) {
        code = NotFound;
    }
    ByteWriter out;
    out.U8(code).U32(guild ? guild->Serial : 0);
    WriteName(out, guild ? guild->Name : std::string_view());
    peer.Send(JoinResult, out.View());
}

}  // namespace zq
