#include "server/Admin/HudPushCommands.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <stdexcept>

#include "Base/Bytes.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Protocol/Records/TargetRecords.h"
#include "Protocol/Records/WarRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

using Args = AdminArguments;

constexpr size_t NoticeMax = 500;
constexpr uint8_t NoRace = 255;
/// The state flag of the holy stone chip's carrier.
constexpr uint64_t ChipCarrierFlag = uint64_t{1} << 22;
constexpr size_t NameField = 17;

uint16_t Word16(AdminCommands::Words words, size_t at, std::string_view what) {
    const int value = Args::Int(words, at);
    if (value < 0 || value > 0xFFFF) throw std::invalid_argument(Format("{0} is 0 to 65535", what));
    return static_cast<uint16_t>(value);
}

std::string Rest(AdminCommands::Words words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i)
        text += (i > from ? " " : "") + words[i];
    return text;
}

/// A message to every player in the world; answers how many got it.
int ToEveryone(ServerFeatures& features, ZqOp op, ByteView body) {
    int told = 0;
    features.Clients.ForEach([&](ZoneClient& client) {
        if (!client.InWorld()) return;
        client.Link.Send(op, body);
        ++told;
    });
    return told;
}

template <WireMessage T>
int ToEveryone(ServerFeatures& features, const T& record) {
    return ToEveryone(features, T::Op, ByteView(EncodeRecord(record)));
}

/// A notice line to every player in the world, sent as long as its text and the zero behind it; answers how many
/// got it.
template <class Notice>
int Announce(ServerFeatures& features, const std::string& text) {
    if (text.empty() || text.size() > NoticeMax) throw std::invalid_argument("a notice is 1 to 500 bytes");
    // The client reads the text in the chat's code page.
    const Bytes coded = ZqText::Cp1251(text, NoticeMax + 1);
    Notice notice{.wMsgSize = static_cast<uint16_t>(coded.size())};
    std::ranges::copy(coded, notice.wszMsg.begin());
    return ToEveryone(features, Notice::Op, ByteView(EncodeCounted(notice, &Notice::wszMsg, coded.size() + 1)));
}

/// A player's state flags, which everyone sees: kept, so that those who see the player later are told them too, and
/// sent to everyone in the world now; answers how many got them.
int ShowState(ServerFeatures& features, ZoneClient& player, uint64_t flags) {
    player.StateFlags = flags;
    return ToEveryone(features, state_inform{.dwAvatorSerial = player.AvatarSerial, .dwStateFlags = flags});
}

uint8_t Race(AdminCommands::Words words, size_t at) {
    const int race = Args::Int(words, at);
    if (race < 0 || race > 2) throw std::invalid_argument("a race is 0 to 2");
    return static_cast<uint8_t>(race);
}

/// The race leaders' group targets and the war's win rates, to everyone in the world.
void AddRaceCommands(ServerFeatures& features) {
    AdminCommands& commands = features.Commands;
    commands.Add("/group target", "SLOT SERIAL [FLAG]", [&features](auto words) {
        const int slot = Args::Int(words, 0);
        if (slot < 0 || slot > 2) throw std::invalid_argument("a group target slot is 0 to 2");
        const refesh_group_target_position target{
            .bySlot = uint8_t(slot),
            .byFlag = words.size() > 2 ? uint8_t(Args::Int(words, 2)) : uint8_t{0},
            .dwSerial = static_cast<uint32_t>(std::stoul(std::string(Args::Word(words, 1)))),
        };
        return Format("group target to {0}", ToEveryone(features, target));
    });
    commands.Add("/group clear", "SLOT", [&features](auto words) {
        const int slot = Args::Int(words, 0);
        if (slot < 0 || slot > 2) throw std::invalid_argument("a group target slot is 0 to 2");
        return Format("group target cleared for {0}",
                      ToEveryone(features, _release_group_target_object_request_zocl{.bySlot = uint8_t(slot)}));
    });
    commands.Add("/race winrate", "BATTLES WON ALL_BATTLES ALL_WON", [&features](auto words) {
        const _notify_race_boss_winrate_zocl rates{.byWinTotal = uint8_t(Args::Int(words, 0)),
                                                   .byWinCur = uint8_t(Args::Int(words, 1)),
                                                   .dwAccTotal = uint32_t(Args::Int(words, 2)),
                                                   .dwAccWin = uint32_t(Args::Int(words, 3))};
        return Format("win rates to {0}", ToEveryone(features, rates));
    });
}

/// The holy stone war's pushes, to everyone in the world as the war is the whole world's.
void AddWarCommands(ServerFeatures& features) {
    AdminCommands& commands = features.Commands;
    commands.Add("/war stones", "RATE RATE RATE | off", [&features](auto words) {
        // The stones' HP by race in 1/10000, or the panel closed.
        if (!words.empty() && words[0] == "off")
            return Format("stone HP closed for {0}", ToEveryone(features, _notify_holy_stone_destroyed_zocl{}));
        _holy_stone_hp_inform_zocl stones{};
        for (size_t race = 0; race < stones.wHPRate.size(); ++race)
            stones.wHPRate[race] = Word16(words, race, "a rate");
        features.HolyWar.Rates(stones.wHPRate);
        return Format("stone HP to {0}", ToEveryone(features, stones));
    });
    commands.Add("/war clock", "SECONDS up|down", [&features](auto words) {
        // Up: the battle's time so far; down: the time until the next battle.
        const uint16_t seconds = Word16(words, 0, "the seconds");
        const bool down = Args::Word(words, 1) == "down";
        const int told = down ? ToEveryone(features, holystone_inform_16{.wSeconds = seconds})
                              : ToEveryone(features, holystone_inform_1{.wRunTime = seconds});
        return Format("battle clock to {0}", told);
    });
    commands.Add("/war start", "", [&features](auto) {
        // The stones and their keepers stand in the world for the battle.
        const int placed = features.HolyWar.Begin();
        return Format("battle start to {0}, {1} holy objects placed", ToEveryone(features, holystone_inform_18{}),
                      placed);
    });
    commands.Add("/war end", "WINNER_RACE LOSER_RACE", [&features](auto words) {
        const int told =
            ToEveryone(features, holystone_inform_19{.byWinRace = Race(words, 0), .byLoseRace = Race(words, 1)});
        return Format("battle end to {0}, {1} holy objects gone", told, features.HolyWar.End());
    });
    commands.Add("/war master", "RACE | none", [&features](auto words) {
        const uint8_t race = Args::Word(words, 0) == "none" ? NoRace : Race(words, 0);
        return Format("stone master to {0}", ToEveryone(features, _stone_exit_inform_zocl{.byHolyMasterRace = race}));
    });
    commands.Add("/war carrier", "INDEX | off INDEX", [&features](auto words) {
        // The chip taken by a player, whose race then holds the stone; or the chip gone from that player.
        const bool off = Args::Word(words, 0) == "off";
        ZoneClient& carrier = InWorld(features, words, off ? 1 : 0);
        // Everyone sees the carrier by its state flag: one player holds the chip at a time.
        features.Clients.ForEach([&](ZoneClient& client) {
            if (client.InWorld() && &client != &carrier && (client.StateFlags & ChipCarrierFlag))
                ShowState(features, client, client.StateFlags & ~ChipCarrierFlag);
        });
        ShowState(features, carrier,
                  off ? carrier.StateFlags & ~ChipCarrierFlag : carrier.StateFlags | ChipCarrierFlag);
        const uint8_t race = RaceOfCode(carrier.Character->RaceSex);
        // The name field ends in a zero, whatever the name's length.
        const std::string_view name = std::string_view(carrier.Character->Name).substr(0, NameField - 1);
        int told = 0;
        if (off) {
            holystone_inform_17 gone{.byRace = race};
            std::ranges::copy(name, gone.wszName.begin());
            told = ToEveryone(features, gone);
        } else {
            _create_holy_master_zocl taken{
                .byHolyMasterRace = race, .byDestroyerRace = race, .dwChipCarrierSerial = carrier.AvatarSerial};
            std::ranges::copy(name, taken.wszDestroyerName.begin());
            told = ToEveryone(features, taken);
        }
        return Format("chip {0} {1} to {2}", off ? "gone from" : "taken by", carrier.Character->Name, told);
    });
    commands.Add("/war wait", "", [&features](auto) {
        // Waiting for the stones again: the battle's clock stops.
        return Format("war wait to {0}", ToEveryone(features, holystone_inform_45{}));
    });
}

}  // namespace

ZoneClient& InWorld(ServerFeatures& features, AdminCommands::Words words, size_t at) {
    const int index = Args::Int(words, at);
    ZoneClient* found = nullptr;
    features.Clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Index == index) found = &client;
    });
    if (!found) throw std::invalid_argument(Format("no player in the world with index {0}", index));
    return *found;
}

/// The nuclear strike's marks on a race leader's big map: the drop position taken, and the strike over.
void AddNuclearCommands(ServerFeatures& features) {
    AdminCommands& commands = features.Commands;
    commands.Add("/nuke mark", "INDEX CLASS X Z", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        const int cls = Args::Int(words, 1);
        if (cls < 0 || cls > 2) throw std::invalid_argument("a class is 0 to 2");
        client.Link.Send(nuclear_position_result{.fPos = {Args::Float(words, 2), 0, Args::Float(words, 3)},
                                                 .byClass = static_cast<uint8_t>(cls)});
        return Format("nuke mark {0} for {1}", cls, client.Character->Name);
    });
    commands.Add("/nuke arm", "INDEX", [&features](auto words) {
        // The go-ahead of the strike control to a race leader, who then chooses the drop point.
        ZoneClient& client = InWorld(features, words, 0);
        if (!features.Strikes.Arm(client)) throw std::invalid_argument("the player leads no race");
        return Format("strike control for {0}", client.Character->Name);
    });
    commands.Add("/nuke over", "RACE CLASS", [&features](auto words) {
        const int cls = Args::Int(words, 1);
        if (cls < 0 || cls > 2) throw std::invalid_argument("a class is 0 to 2");
        const _nuclear_explosion_success_zocl over{.byRace = Race(words, 0), .byClass = static_cast<uint8_t>(cls)};
        return Format("strike over to {0}", ToEveryone(features, over));
    });
}

/// The services behind the HUD's pills: a player's premium account, and the HQ-defence event of everyone's map.
void AddServiceCommands(ServerFeatures& features) {
    AdminCommands& commands = features.Commands;
    commands.Add("/premium", "INDEX DAYS | INDEX off", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        const bool off = Args::Word(words, 1) == "off";
        const int days = off ? 0 : Args::Int(words, 1);
        if (days < 0 || days > 3650) throw std::invalid_argument("days are 0 to 3650");
        // The grant is kept by the shop, so that the next premium status, such as the answer to the auto-loot
        // switch, tells it too.
        features.CreditShop.GrantPremium(client, days);
        return Format("premium {0} for {1}", off ? "off" : Format("{0} days", days), client.Character->Name);
    });
    commands.Add("/player state", "INDEX FLAGS", [&features](auto words) {
        // The state flags that everyone sees of the player, such as a race leader's rank (bit 16 the archon's).
        ZoneClient& client = InWorld(features, words, 0);
        const uint64_t flags = std::stoull(std::string(Args::Word(words, 1)), nullptr, 0);
        return Format("state of {0} to {1}", client.Character->Name, ShowState(features, client, flags));
    });
    commands.Add("/mutant", "PHASE PERCENT WAVE WAVES SECONDS | debuff on|off", [&features](auto words) {
        if (Args::Word(words, 0) == "debuff") {
            const bool on = Args::Word(words, 1) == "on";
            const mutant_debuff debuff{.byOn = uint8_t(on ? 1 : 0),
                                       .wAttackPermille = uint16_t(on ? 100 : 0),
                                       .wDefencePermille = uint16_t(on ? 150 : 0),
                                       .dwLeftSec = on ? 1800u : 0u};
            return Format("mutant debuff to {0}", ToEveryone(features, debuff));
        }
        const int phase = Args::Int(words, 0);
        if (phase < 0 || phase > 5) throw std::invalid_argument("a phase is 0 to 5");
        const int percent = Args::Int(words, 1), wave = Args::Int(words, 2), waves = Args::Int(words, 3);
        if (percent < 0 || percent > 100 || wave < 0 || wave > 255 || waves < 0 || waves > 255)
            throw std::invalid_argument("a percent is 0 to 100, waves 0 to 255");
        // The terminal is no monster of the world here, and the event is always the first.
        const mutant_state state{.byPhase = static_cast<uint8_t>(phase),
                                 .byWave = static_cast<uint8_t>(wave),
                                 .byWaves = static_cast<uint8_t>(waves),
                                 .byTerminalPercent = static_cast<uint8_t>(percent),
                                 .wTerminalIndex = 0xFFFF,
                                 .dwTerminalSerial = 0xFFFFFFFF,
                                 .nLeftSec = Args::Int(words, 4),
                                 .dwEvent = 1,
                                 .dwRewardCredits = phase == 5 ? 5000u : 0u};
        return Format("mutant state to {0}", ToEveryone(features, state));
    });
}

/// The dark hole mission of a player inside: time added or taken, the mission done, and the way out.
void AddDarkHoleCommands(ServerFeatures& features) {
    AdminCommands& commands = features.Commands;
    commands.Add("/darkhole time", "INDEX SECONDS", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        const int seconds = Args::Int(words, 1);
        if (!features.DarkHole.AddTime(client, seconds)) throw std::invalid_argument("the player is in no dark hole");
        return Format("{0} seconds for {1}", seconds, client.Character->Name);
    });
    commands.Add("/darkhole done", "INDEX", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        if (!features.DarkHole.Complete(client)) throw std::invalid_argument("the player is in no dark hole");
        return Format("mission done for {0}", client.Character->Name);
    });
    commands.Add("/darkhole leave", "INDEX", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        if (!features.DarkHole.Leave(client)) throw std::invalid_argument("the player is in no dark hole");
        return Format("{0} leaves the dark hole", client.Character->Name);
    });
}

void AddHudPushCommands(ServerFeatures& features) {
    AddDarkHoleCommands(features);
    AddWarCommands(features);
    AddRaceCommands(features);
    AddServiceCommands(features);
    AddNuclearCommands(features);
    AdminCommands& commands = features.Commands;
    commands.Add("/party invite", "FROM_INDEX TO_INDEX", [&features](auto words) {
        // The same rules as an invitation that the client sends: the answer may then form the party.
        ZoneClient& inviter = InWorld(features, words, 0);
        const ZoneClient& invited = InWorld(features, words, 1);
        if (!features.Party.Invite(inviter, invited.Index)) throw std::invalid_argument("the invitation is refused");
        return Format("{0} invites {1}", inviter.Character->Name, invited.Character->Name);
    });
    commands.Add("/trade ask", "FROM_INDEX TO_INDEX", [&features](auto words) {
        ZoneClient& asker = InWorld(features, words, 0);
        const ZoneClient& asked = InWorld(features, words, 1);
        if (!features.Trade.Ask(asker, asked.Index)) throw std::invalid_argument("the trade is refused");
        return Format("{0} asks {1} to trade", asker.Character->Name, asked.Character->Name);
    });
    commands.Add("/notice gm", "TEXT", [&features](auto words) {
        // The operators' notice that stands in its own lines on everyone's screen.
        return Format("gm notice to {0}", Announce<all_user_gm_notice_inform>(features, Rest(words, 0)));
    });
    commands.Add("/notice world", "TEXT", [&features](auto words) {
        // The world notice that runs in everyone's ticker and stands in their chat.
        return Format("world notice to {0}", Announce<all_user_msg_inform>(features, Rest(words, 0)));
    });
    commands.Add("/radar scan", "INDEX RANGE [DELAY_MS]", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        const float range = Args::Float(words, 1);
        if (!(range > 0 && range <= 5000)) throw std::invalid_argument("a range is above 0 and at most 5000");
        const int delay = words.size() > 2 ? Args::Int(words, 2) : 0;
        if (delay < 0) throw std::invalid_argument("a delay is 0 or more");
        const size_t found = features.Radar.Scan(client, range, static_cast<uint32_t>(delay));
        return Format("scan for {0}: {1} found", client.Character->Name, found);
    });
    commands.Add("/player buff", "INDEX CODE LEVEL SECONDS", [&features](auto words) {
        // An effect on the player as a skill or force of that code (type << 12 | index) would give it.
        ZoneClient& client = InWorld(features, words, 0);
        const uint16_t code = Word16(words, 1, "a code");
        const int level = Args::Int(words, 2);
        if (level < 1 || level > 255) throw std::invalid_argument("a level is 1 to 255");
        client.Link.Send(_effect_add_inform_zocl{
            .byLv = static_cast<uint8_t>(level), .wEffectCode = code, .wDurSec = Word16(words, 3, "the seconds")});
        return Format("effect {0} on {1}", code, client.Character->Name);
    });
    commands.Add("/player potion", "INDEX POTION_INDEX", [&features](auto words) {
        // A lasting potion given by another, which starts its effect on the player.
        ZoneClient& client = InWorld(features, words, 0);
        const CharacterRecord& character = *client.Character;
        // The player gives it to itself, as no other is named.
        const _CHRID self{.wIndex = client.Index, .dwSerial = client.AvatarSerial};
        client.Link.Send(_use_potion_result_other_zocl{.wPotionIndex = Word16(words, 1, "a potion index"),
                                                       .idPerformer = self,
                                                       .idDster = self,
                                                       .wHP = static_cast<uint16_t>(character.Hp),
                                                       .wFP = static_cast<uint16_t>(character.Fp),
                                                       .wSP = static_cast<uint16_t>(character.Sp)});
        return Format("potion {0} on {1}", Args::Int(words, 1), character.Name);
    });
}

}  // namespace zq
