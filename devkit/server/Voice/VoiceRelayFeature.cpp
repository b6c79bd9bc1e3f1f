/*
 * Keeps the relay's directory in step with the zone. A player who enters gets an entry with a
 * token and is told the relay's port, the tick rewrites the entries of players in the world, and a
 * closed connection removes the entry. Both writers build it through Describe, which works out the
 * channels afresh, and then add the token themselves. The relay holds a reference to the same
 * directory.
 */
#include "server/Voice/VoiceRelayFeature.h"

#include <algorithm>

#include "Base/Format.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

constexpr int64_t PlacesEveryMs = 200;

}  // namespace

// The handlers and commands capture this, so the feature must stay alive as long as the context
// may call them. VoiceMock switches on both the echo and the control port; the radius and the time
// limits keep their defaults.
VoiceRelayFeature::VoiceRelayFeature(ServerContext& context, PartyFeature& party, GuildFeature& guilds,
                                     RaceOfficeFeature& race)
    : _context(context),
      _party(party),
      _guilds(guilds),
      _race(race),
      _relay({.Port = context.Options.VoicePort,
              .Echo = context.Options.VoiceMock,
              .LossPercent = context.Options.VoiceLoss,
              .Seed = context.Options.Seed,
              .Control = context.Options.VoiceMock,
              .ControlSecret = context.ConsoleSecret},
             _directory, context.Log) {
    context.EnteredHandlers.push_back([this](ZoneClient& client) { Announce(client); });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        if (const ZoneClient* client = _context.Clients->Find(peer); client && client->AvatarSerial != 0)
            _directory.Remove(client->AvatarSerial);
    });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    AdminCommands& commands = *context.Admin;
    commands.Add("/voice restart", "", [this](auto) {
        _relay.Restart();
        return Format("voice relay restarted on {0}", _relay.Port());
    });
    commands.Add("/voice lossy", "PERCENT", [this](auto words) {
        // Held to 0 to 50, so 80 becomes 50 and -5 becomes 0.
        const int percent = std::clamp(AdminArguments::Int(words, 0), 0, 50);
        _relay.SetLoss(percent);
        return Format("voice path loss {0} %", percent);
    });
    commands.Add("/voice mock", "COMMAND...", [this](auto words) {
        std::string line;
        for (const std::string& word : words)
            line += (line.empty() ? "" : " ") + word;
        return _relay.Control(line);
    });
}

VoiceRelayFeature::~VoiceRelayFeature() {
    Stop();
}

void VoiceRelayFeature::Start() {
    _relay.Start();
}
void VoiceRelayFeature::Stop() {
    _relay.Stop();
}

// Leaves Token unset: the caller fills it in before Put. Without a character, Nearby and Party are
// the only channels that can be granted.
VoicePlayer VoiceRelayFeature::Describe(const ZoneClient& client) const {
    VoicePlayer player;
    player.Serial = client.AvatarSerial;
    if (const CharacterRecord* character = client.Character) {
        player.Name = character->Name;
        player.Race = RaceOfCode(character->RaceSex);
        player.Map = character->Map;
        player.X = character->Pos[0];
        player.Z = character->Pos[2];
    }
    const std::vector<uint32_t> members = _party.MembersOf(client.AvatarSerial);
    // The lowest serial stands for the party, so members 41, 17 and 30 all get 17 in whatever
    // order they are listed; 0 means no party.
    player.Party = members.empty() ? 0 : *std::ranges::min_element(members);
    const auto bit = [](VoiceChannel channel) { return VoiceProto::ChannelBit(channel); };
    player.Grants = bit(VoiceChannel::Nearby);
    if (player.Party != 0) player.Grants |= bit(VoiceChannel::Party);
    if (const CharacterRecord* character = client.Character) {
        if (const GuildFeature::Guild* guild = _guilds.GuildOf(character->Serial)) {
            player.Guild = guild->Serial;
            player.Grants |= bit(VoiceChannel::Guild);
        }
        // The archon and the commanders speak to their race in its headquarters and in the mine only.
        const MapPlace* map = _context.Content.Map(character->Map);
        const bool place = map && (map->HomeOfRace == std::optional<int>(player.Race) || map->Index == MineMap);
        // Rank alone is not enough. As Tick works this out again, the right lapses soon after a
        // leader leaves such a map.
        if (place && _race.LeaderFlags(character->Serial) != 0) player.Grants |= bit(VoiceChannel::Race);
    }
    return player;
}

void VoiceRelayFeature::Announce(ZoneClient& client) {
    VoicePlayer player = Describe(client);
    if (const auto known = _directory.Get(player.Serial)) {
        // A player who enters again while his entry stands keeps his token.
        player.Token = known->Token;
    } else {
        for (uint8_t& byte : player.Token)
            byte = uint8_t(_context.Rng.NextU32());
    }
    // Put before the send, so that the directory has the token before the client can use it.
    _directory.Put(player);
    // Relay address 0: the zone's own host.
    client.Link.Send(Op::voice_info, VoiceProto::BuildInfo(true, player.Token, player.Serial, 0,
                                                           uint16_t(_relay.Port()), 300, VoiceProto::Ver));
}

void VoiceRelayFeature::Tick(int64_t nowMs) {
    if (nowMs - _lastTickMs < PlacesEveryMs) return;
    _lastTickMs = nowMs;
    _context.Clients->ForEach([this](ZoneClient& client) {
        if (!client.InWorld() || client.AvatarSerial == 0) return;
        const auto known = _directory.Get(client.AvatarSerial);
        // A player without an entry has no token to carry over, so only Announce makes entries.
        if (!known) return;
        VoicePlayer player = Describe(client);
        player.Token = known->Token;
        _directory.Put(player);
    });
}

}  // namespace zq
