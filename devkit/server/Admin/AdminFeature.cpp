/*
 * Registers the server's console commands and carries them out through the features that own the
 * rules. The constructor adds them in groups to `_features.Commands`. A handler reads its words,
 * finds the player with ByIndex or ByName, calls the feature concerned and formats a reply. Bad
 * input is reported by throwing, which AdminCommands::Execute turns into an error line. The
 * handlers made here capture `this`, so this object has to outlive any use of the commands.
 * Several replies are read by field position, so their wording and order are part of the
 * interface.
 */
#include "server/Admin/AdminFeature.h"

#include <cmath>
#include <stdexcept>

#include "Base/Text.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AdminRecords.h"
#include "server/Admin/DailyCommands.h"
#include "server/Admin/FarmCommands.h"
#include "server/Admin/HudPushCommands.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

using Args = AdminArguments;
/// The server tables of worn pieces, which carry an upgrade word; its levels, all empty.
constexpr uint8_t WornTables = 8;
// The low 28 bits are set and the top four left clear, where the number of sockets goes.
constexpr uint32_t EmptyLevels = 0x0FFFFFFF;

std::string Fixed(float value) {
    return Format("{0:0.0}", value);
}

}  // namespace

AdminFeature::AdminFeature(ServerContext& context, ServerFeatures& features) : _context(context), _features(features) {
    // A verb that is already taken throws std::logic_error out of this constructor, so a clash
    // between the groups shows at construction and not when the command is typed.
    AddWorldCommands();
    AddToolCommands();
    AddMonsterCommands();
    AddPlayerCommands();
    AddHudPushCommands(features);
    AddDailyCommands(features);
    AddFarmCommands(features);
}

void AdminFeature::AddPlayerCommands() {
    AdminCommands& commands = _features.Commands;
    commands.Add("/player kill", "INDEX", [this](auto words) {
        _features.Combat.Kill(ByIndex(words, 0));
        return std::string("killed");
    });
    commands.Add("/player damage", "INDEX HP", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        // A negative HP counts as 0. The reply reads the HP after the blow, so it shows what is
        // really left.
        _features.Combat.Hurt(client, std::max(Args::Int(words, 1), 0));
        return Format("hp {0}", client.Character->Hp);
    });
    commands.Add("/player give", "INDEX TABLE.INDEX|CODE AMOUNT [UPGRADE_WORD]", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        const std::string& code = Args::Word(words, 1);
        ServerContent::ItemName name;
        // A dot decides the form: "3.120" is table 3, index 120, and is not looked up as a code.
        // Anything else has to be a code that the content knows.
        if (const size_t dot = code.find('.'); dot != std::string::npos) {
            // The halves become a word list so that Int can check them like any other argument;
            // "3.x" is refused as not a number.
            const std::vector<std::string> parts{code.substr(0, dot), code.substr(dot + 1)};
            name = {static_cast<uint8_t>(Args::Int(parts, 0)), static_cast<uint16_t>(Args::Int(parts, 1))};
        } else if (const auto found = _context.Content.ItemByCode(code)) {
            name = *found;
        } else {
            throw std::invalid_argument("no item " + code + ": an item is TABLE.INDEX or a code of the item table");
        }
        // Held between 1 and the stack cap, so an amount of 0 gives one piece.
        const int amount = std::clamp(Args::Int(words, 2), 1, _context.Options.StackCap);
        // Without a word a worn piece comes as a new one would: every level empty, its own number of sockets.
        const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(name.Table), name.Index);
        // Four bits hold at most 15 sockets, hence the minimum. A worn piece with 3 sockets gets
        // (3 << 28) | 0x0FFFFFFF = 0x3FFFFFFF. Other tables, unknown items and negative socket
        // counts get 0.
        const uint32_t fresh = name.Table < WornTables && def && def->Sockets >= 0
                                   ? (static_cast<uint32_t>(std::min(def->Sockets, 15)) << 28) | EmptyLevels
                                   : 0;
        // Base 0 lets the prefix choose the notation: "0x1F" is hexadecimal, "010" is octal 8 and
        // "31" is decimal. Text that starts with no number throws and becomes an error reply.
        const uint32_t upt = words.size() > 3 ? static_cast<uint32_t>(std::stoul(words[3], nullptr, 0)) : fresh;
        const StoredItem* item = _features.Items.Give(client, name.Table, name.Index, amount, upt);
        if (!item) throw std::invalid_argument("the bag is full");
        return Format("serial {0}", item->Serial);
    });
    commands.Add("/player pouch", "INDEX TIER AMOUNT [gold]", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        // The tier is clamped to 1 to 6 before it is narrowed to a byte, so a tier of 300 becomes
        // 6 and not a wrapped value.
        const auto tier = static_cast<uint8_t>(std::clamp(Args::Int(words, 1), 1, 6));
        const auto amount = static_cast<uint32_t>(std::max(Args::Int(words, 2), 1));
        // Only the exact word "gold" picks kind 1; any other fourth word is ignored and gives kind
        // 0.
        const bool gold = words.size() > 3 && words[3] == "gold";
        return Format("box {0}", _features.Items.DropPouch(client, tier, gold ? 1 : 0, amount).Index);
    });
    commands.Add("/player inv", "INDEX [STORAGE]", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        // -1 stands for no filter, so that storage 0 can still be asked for by number.
        const int storage = words.size() > 1 ? Args::Int(words, 1) : -1;
        std::string reply = Format("rizazi {0} gold {1}\n", client.Character->Rizazi, client.Character->Gold);
        // The tours read the serial from field 4 and the amount from field 8, counting from 1.
        std::vector<StoredItem> items = client.Character->Items;
        // The trunk belongs to the login and is there only when the pointer is set. Its items are
        // appended to a copy, which leaves the character's own list as it was.
        if (client.Login->Trunk) std::ranges::copy(client.Login->Trunk->Items, std::back_inserter(items));
        for (const StoredItem& item : items) {
            // Items filtered out print no line. In those that do, the amount is `Dur` raised to at
            // least 1 while "dur" is the raw value, so a piece with 0 shows amount 1 and dur 0.
            if (storage >= 0 && item.Storage != storage) continue;
            // The line ends with the amount once more, after " dur ", where a reader of one item's line looks.
            reply += Format("slot {0} serial {1} item {2}:{3} amount {4} storage {5} dur {6} upt {7:X} dur {6}\n",
                            item.Slot, item.Serial, item.Table, item.Index, std::max<uint32_t>(item.Dur, 1),
                            item.Storage, item.Dur, item.Upt);
        }
        return reply;
    });
    commands.Add("/player mastery", "INDEX KIND ENTRY POINTS", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        // Negative points count as 0, so this command cannot lower a stat. The value that AddStat
        // returns is what the reply shows.
        const uint32_t value = _features.Combat.AddStat(client, Args::Int(words, 1), Args::Int(words, 2),
                                                        static_cast<uint32_t>(std::max(Args::Int(words, 3), 0)));
        return Format("mastery {0} {1} = {2}", words[1], words[2], value);
    });
    commands.Add("/player tol", "INDEX EARTH WIND FIRE WATER", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        // The four resistances go out as signed 16-bit numbers, so each is kept within that range.
        _alter_tol_inform_zocl tol{};
        std::vector<std::string> shown;
        // Word 0 is the player, so resistance k is read from word k + 1. The reply lists the
        // values as sent: 40000 is clamped and shown as 32767.
        for (size_t k = 0; k < tol.zTol.size(); ++k) {
            tol.zTol[k] = static_cast<int16_t>(std::clamp(Args::Int(words, k + 1), -32768, 32767));
            shown.push_back(std::to_string(tol.zTol[k]));
        }
        // This handler only sends the message; it writes nothing to the character's record.
        client.Link.Send(tol);
        return "resistances " + Join(shown, " ");
    });
    commands.Add("/player class", "INDEX CODE", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        // The lookup gives null for an unknown code, which has to be caught before the pointer is
        // dereferenced for Appoint.
        const ClassDef* chosen = ZqField::ClassByCode(Args::Word(words, 1));
        if (!chosen) throw std::invalid_argument("no class " + Args::Word(words, 1));
        _features.Classes.Appoint(client, *chosen);
        return "class " + chosen->code + " from the next world entry";
    });
    commands.Add("/player exp", "INDEX AMOUNT", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        // The level is read after the experience is given, so the reply already shows any level
        // gained.
        _features.Combat.GiveExp(client, std::max(Args::Int(words, 1), 0));
        return Format("level {0}", client.Character->Level);
    });
    // What the server holds of the experience, for a reader that checks the gauge against it.
    commands.Add("/player progress", "INDEX", [this](auto words) {
        // ByIndex passes over clients without a character, so this dereference holds.
        const CharacterRecord& character = *ByIndex(words, 0).Character;
        return Format("level {0} exp {1:0.00} of {2:0}", character.Level, character.Exp,
                      CombatFeature::ExpToNext(character.Level));
    });
}

void AdminFeature::AddMonsterCommands() {
    AdminCommands& commands = _features.Commands;
    commands.Add("/monster spawn", "CODE MAP X Y Z", [this](auto words) {
        // The kind comes from the content by its code and is null for an unknown one. Coordinates
        // are parsed before Spawn runs, so a bad number spawns nothing.
        const MonsterKind* kind = _context.Content.Monster(Args::Word(words, 0));
        if (!kind) throw std::invalid_argument("no monster " + words[0]);
        const Monster& monster = _features.Monsters.Spawn(
            *kind, Args::Int(words, 1), {Args::Float(words, 2), Args::Float(words, 3), Args::Float(words, 4)}, 0);
        return Format("#{0} {1}", monster.Serial, kind->Name);
    });
    commands.Add("/monster crowd", "MAP COUNT", [this](auto words) {
        // COUNT is limited to 5000 for one command. The reply gives the herd's count read after
        // the spawn, not COUNT itself.
        _features.Monsters.SpawnCrowd(Args::Int(words, 0), std::clamp(Args::Int(words, 1), 0, 5000));
        return Format("{0} monsters", _features.Monsters.Count());
    });
    commands.Add("/monster area", "MAP X Z RANGE", [this](auto words) {
        const int map = Args::Int(words, 0);
        // The command takes no height, so Y is filled with 0 for GroundDistance.
        const Point3 at{Args::Float(words, 1), 0, Args::Float(words, 2)};
        const float range = Args::Float(words, 3);
        std::string reply;
        for (const auto& monster : _features.Monsters.All()) {
            const float distance = GroundDistance(monster->Pos, at);
            // Dead monsters and those on other maps are left out. The limit is inclusive: a
            // monster exactly RANGE away is listed.
            if (monster->Alive && monster->Map == map && distance <= range) {
                reply += Format("#{0} {1}\n", monster->Serial, monster->Kind->Name);
            }
        }
        return reply;
    });
    commands.Add("/monster flee", "ID INDEX KEEP", [this](auto words) {
        // ID is looked up as a serial here; an index in the world works only in "/monster kill".
        Monster* monster = _features.Monsters.Find(static_cast<uint32_t>(Args::Int(words, 0)));
        if (!monster || !monster->Alive) throw std::invalid_argument("no such monster alive");
        // It runs from the player's avatar and stays KEEP away from it; KEEP 0 lets it stand again.
        const ZoneClient& client = ByIndex(words, 1);
        // A negative KEEP becomes 0, which is the value for standing still, and the reply follows
        // the same test.
        const float keep = std::max(Args::Float(words, 2), 0.0f);
        _features.Monsters.Flee(*monster, client.AvatarSerial, keep);
        return keep > 0 ? Format("#{0} keeps {1} away", monster->Serial, Fixed(keep))
                        : Format("#{0} stands", monster->Serial);
    });
    commands.Add("/monster kill", "ID [die INDEX]", [this](auto words) {
        // The monster's serial, or its index in the world: serials begin above every index.
        const int64_t id = Args::Int(words, 0);
        // Negative numbers are sorted out before the cast, which would turn -1 into 4294967295.
        // Below FirstSerial the number is an index, from FirstSerial on it is a serial.
        Monster* monster = id < 0                           ? nullptr
                           : id < MonsterHerds::FirstSerial ? _features.Monsters.AtIndex(static_cast<uint32_t>(id))
                                                            : _features.Monsters.Find(static_cast<uint32_t>(id));
        if (!monster || !monster->Alive) throw std::invalid_argument("no such monster alive");
        // "die INDEX" makes it the player's kill, with the loot owned by the player.
        if (words.size() > 2 && words[1] == "die")
            _features.Combat.KilledBy(*monster, ByIndex(words, 2));
        else
            _features.Monsters.Kill(*monster);
        return std::string("killed");
    });
    commands.Add("/structure hp", "SERIAL HP", [this](auto words) {
        // As a blow would: the owner hears of it, and at 0 the tower or trap falls.
        const auto serial = static_cast<uint32_t>(Args::Int(words, 0));
        // SetHp answers false when no structure has the serial. A negative HP counts as 0, both
        // here and in the reply.
        if (!_features.Structures.SetHp(serial, std::max(Args::Int(words, 1), 0)))
            throw std::invalid_argument("no such structure");
        return Format("structure {0} hp {1}", serial, std::max(Args::Int(words, 1), 0));
    });
}

std::string AdminFeature::DropNear(ZoneClient& client, const std::string& code, int amount) {
    // Backs the "*CODE" form of "/gm as". For an amount of 3, a stacking item gives one box
    // holding 3, while a piece that does not stack gives three boxes of 1, each with its own line
    // in the reply.
    const std::optional<ServerContent::ItemName> item = _context.Content.ItemByCode(code);
    if (!item) throw std::invalid_argument("no item " + code);
    const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item->Table), item->Index);
    // Only the upper end is limited here; GmAs has already raised the amount to at least 1. The
    // cap also bounds the number of boxes for pieces that do not stack.
    amount = std::min(amount, _context.Options.StackCap);
    // A stack lies in one box; pieces that do not stack lie in a box each.
    const bool stacks = def && def->Overlap();
    std::string reply;
    for (int box = 0; box < (stacks ? 1 : amount); ++box) {
        // The box is used at once for the reply and not kept, so nothing depends on the reference
        // after the next drop.
        const LootBox& dropped =
            _features.Items.DropAt(client, item->Table, item->Index, stacks ? static_cast<uint32_t>(amount) : 1);
        reply += Format("box {0} {1}:{2} amount {3}\n", dropped.Index, item->Table, item->Index, dropped.Item.Dur);
    }
    return reply;
}

ZoneClient& AdminFeature::ByIndex(AdminCommands::Words words, size_t at) {
    // Turns an index typed at the console into a client, or throws, so callers need no null check.
    // Clients without a character are passed over, which lets callers use `Character` directly.
    const int index = Args::Int(words, at);
    ZoneClient* found = nullptr;
    _features.Clients.ForEach([&](ZoneClient& client) {
        if (client.Character && client.Index == index) found = &client;
    });
    if (!found) throw std::invalid_argument(Format("no player with index {0}", index));
    return *found;
}

ZoneClient& AdminFeature::ByName(const std::string& name) {
    // Like ByIndex, it throws instead of returning null. Code that treats an absent player as a
    // normal case, such as "/player place", asks `Clients.ByName` itself.
    ZoneClient* found = _features.Clients.ByName(name);
    if (!found) throw std::invalid_argument("no player named " + name);
    return *found;
}

std::string AdminFeature::GmAs(AdminCommands::Words words) {
    // Word 0 is the player's name, word 1 the subcommand, and its own arguments start at word 2.
    // The branches below are tried in turn and return; falling past them all is an unknown
    // command.
    ZoneClient& client = ByName(Args::Word(words, 0));
    const std::string& what = Args::Word(words, 1);
    // Checked before any branch, so every subcommand needs the player in the world, even one that
    // only reports.
    if (!client.InWorld()) throw std::invalid_argument("the player is not in the world");
    if (what == "jump") {
        const std::string& code = Args::Word(words, 2);
        const auto map = std::ranges::find(_context.Content.Maps, code, &MapPlace::Code);
        if (map == _context.Content.Maps.end()) throw std::invalid_argument("no map " + code);
        // The three coordinates are parsed before Move is called, so a missing or malformed one
        // ends the command with the player where they were.
        _features.Recalls.Move(client, map->Index,
                               {Args::Float(words, 3), Args::Float(words, 4), Args::Float(words, 5)});
        return Format("{0} jumps to {1}", client.Character->Name, code);
    }
    if (what == "port") {
        const int race = Args::Int(words, 2);
        // RACE is held to 0 to 2 and doubled, so HomeOf is asked for 0, 2 or 4. A RACE of 5 is
        // treated as 2 and asks for 4.
        const MapPlace& home = _context.Content.HomeOf(static_cast<uint8_t>(std::clamp(race, 0, 2) * 2));
        _features.Recalls.Move(client, home.Index, home.Spawn);
        return Format("{0} goes to {1}", client.Character->Name, home.Code);
    }
    if (what == "xyz") {
        // The lookup may find no map for the character's number. The reply then has "?" for the
        // code and still gives the number and the place.
        const MapPlace* map = _context.Content.Map(client.Character->Map);
        const Point3& at = client.Character->Pos;
        return Format("map: {0} {1} {2} {3} {4}", map ? map->Code : "?", client.Character->Map, Fixed(at[0]),
                      Fixed(at[1]), Fixed(at[2]));
    }
    // "clear" without "inven" fails this test and ends in the unknown-command error below.
    if (what == "clear" && words.size() > 2 && words[2] == "inven") {
        return Format("{0} items cleared", _features.Items.ClearBag(client));
    }
    // Matches lines such as "show me the gold 500", where word 4 names the currency and word 5 the
    // amount. Any currency word but "gold" adds to rizazi.
    if (what == "show" && words.size() > 5 && words[2] == "me" && words[3] == "the") {
        const int amount = std::max(Args::Int(words, 5), 0);
        _features.Items.AddMoney(client, words[4] == "gold" ? 0 : amount, words[4] == "gold" ? amount : 0);
        return Format("rizazi {0} gold {1}", client.Character->Rizazi, client.Character->Gold);
    }
    if (what == "lv") {
        // The reply shows the level after clamping, so 300 is answered with 255.
        const int level = std::clamp(Args::Int(words, 2), 1, 255);
        _features.Combat.SetLevel(client, level);
        return Format("level {0}", level);
    }
    // "no" alone switches the state off, because the word after it is not read.
    if (what == "matchless" || what == "no") {
        client.Matchless = what == "matchless";
        return client.Matchless ? "matchless" : "no matchless";
    }
    if (what == "fullmiracle") {
        _features.Casts.Refresh(client);
        return "full";
    }
    // "*abc 5" drops 5 of the item with code "abc". A lone "*" has no code and goes on to the
    // error. This test comes last, after the plain words.
    if (what.size() > 1 && what[0] == '*') return DropNear(client, what.substr(1), std::max(Args::Int(words, 2), 1));
    throw std::invalid_argument("unknown /gm as command " + what);
}

void AdminFeature::AddWorldCommands() {
    AdminCommands& commands = _features.Commands;
    commands.Add("/gm as", "NAME jump MAP X Y Z | port RACE | *CODE AMOUNT | ...",
                 [this](auto words) { return GmAs(words); });
    commands.Add("/item limits", "on|off", [this](auto words) {
        const std::string& state = Args::Word(words, 0);
        // Any other word is refused before the flag is touched, so a typing error cannot switch it
        // off. The other on/off commands check in the same way.
        if (state != "on" && state != "off") throw std::invalid_argument("on or off");
        _features.Stores.AnnounceLimits = state == "on";
        // The answer is made from the flag as it now stands, not from the word typed.
        return std::string(_features.Stores.AnnounceLimits ? "stack limit told at entry" : "stack limit not told");
    });
    commands.Add("/town levels", "on|off", [this](auto words) {
        const std::string& state = Args::Word(words, 0);
        if (state != "on" && state != "off") throw std::invalid_argument("on or off");
        _features.Portals.TownLevels = state == "on";
        return std::string(_features.Portals.TownLevels ? "town-return levels on" : "town-return levels off");
    });
    commands.Add("/player place", "NAME MAP X Y Z", [this](auto words) {
        // A player in the world goes there now; anyone else is put there at the next entry, made by then or not.
        const std::string& name = Args::Word(words, 0);
        const std::string& code = Args::Word(words, 1);
        // The map and the coordinates are checked before the player is looked up, so both paths
        // below start from valid values.
        const auto map = std::ranges::find(_context.Content.Maps, code, &MapPlace::Code);
        if (map == _context.Content.Maps.end()) throw std::invalid_argument("no map " + code);
        const Point3 at{Args::Float(words, 2), Args::Float(words, 3), Args::Float(words, 4)};
        // A client can be connected and not yet in the world. It then takes the seed path like
        // someone who is absent.
        if (ZoneClient* client = _features.Clients.ByName(name); client && client->InWorld()) {
            _features.Recalls.Move(*client, map->Index, at);
            return Format("{0} moves to {1}", name, code);
        }
        // Place, level and skill commands write separate fields under the same name, so a
        // character can be prepared with several commands in any order.
        EntryFeature::Seed& seed = _features.Entry.Seeds[name];
        seed.Map = map->Index;
        seed.At = at;
        return Format("{0} enters at {1} {2} {3} {4}", name, code, Fixed(at[0]), Fixed(at[1]), Fixed(at[2]));
    });
    commands.Add("/player level", "NAME LEVEL", [this](auto words) {
        // As a place: at once in the world, else at the next entry.
        const std::string& name = Args::Word(words, 0);
        // Clamped before the two paths part, so the level set at once and the one seeded follow
        // the same range of 1 to 255.
        const int level = std::clamp(Args::Int(words, 1), 1, 255);
        if (ZoneClient* client = _features.Clients.ByName(name); client && client->InWorld()) {
            _features.Combat.SetLevel(*client, level);
            return Format("{0} level {1}", name, level);
        }
        _features.Entry.Seeds[name].Level = level;
        return Format("{0} enters at level {1}", name, level);
    });
    commands.Add("/player skill", "NAME SKILL USES", [this](auto words) {
        // A seed for a character yet to be made or to enter; "/player mastery" adds to one in the world.
        const std::string& name = Args::Word(words, 0);
        const int skill = Args::Int(words, 1);
        const int uses = std::max(Args::Int(words, 2), 0);
        // Checked before the number is used as an index into `Skills`.
        if (skill < 0 || skill >= 48) throw std::invalid_argument("skills are 0 to 47");
        if (const ZoneClient* client = _features.Clients.ByName(name); client && client->InWorld())
            throw std::invalid_argument(name + " is in the world: /player mastery adds to its skills");
        // The count is assigned and not added, so repeating the command replaces the earlier
        // number.
        _features.Entry.Seeds[name].Skills[skill] = static_cast<uint32_t>(uses);
        return Format("{0} is made with skill {1} used {2} times", name, skill, uses);
    });
    commands.Add("/login evict", "on|off", [this](auto words) {
        const std::string& state = Args::Word(words, 0);
        if (state != "on" && state != "off") throw std::invalid_argument("on or off");
        _features.Login.Evicts = state == "on";
        return std::string(_features.Login.Evicts ? "a push close evicts" : "a push close leaves the other session in");
    });
    commands.Add("/mastery town", "on|off", [this](auto words) {
        const std::string& state = Args::Word(words, 0);
        if (state != "on" && state != "off") throw std::invalid_argument("on or off");
        _features.Combat.TownRule = state == "on";
        return std::string(_features.Combat.TownRule ? "no learning in towns" : "learning in towns too");
    });
    commands.Add("/move setpos", "INDEX X Y Z", [this](auto words) {
        // A move within the map: no portal answer, which the client would take for a map change.
        ZoneClient& client = ByIndex(words, 0);
        // All three coordinates are read before Place is called, so a bad one moves nobody.
        const Point3 at{Args::Float(words, 1), Args::Float(words, 2), Args::Float(words, 3)};
        _features.Moves.Place(client, at);
        return Format("moved to {0} {1} {2}", Fixed(at[0]), Fixed(at[1]), Fixed(at[2]));
    });
    commands.Add("/item npc", "MAP", [this](auto words) {
        const MapPlace* map = _context.Content.Map(Args::Int(words, 0));
        if (!map) throw std::invalid_argument("no such map");
        std::string reply;
        for (size_t i = 0; i < map->Npcs.size(); ++i) {
            // Fields count from 0 here, while the inventory's count from 1. "npc" is field 0 and
            // the store's number field 5; the five dashes fill fields 8 to 12, so that the place
            // lands on 13 to 15.
            const NpcPlace& npc = map->Npcs[i];
            // Fields 5 and 13 to 15 are the store and the place; the others name the NPC for a reader.
            reply += Format("npc {0} {1} {2} {3} {4} race {5} - - - - - {6} {7} {8}\n", map->Index, i, npc.Role,
                            "store", npc.Store, npc.Race, Fixed(npc.At[0]), Fixed(npc.At[1]), Fixed(npc.At[2]));
        }
        return reply;
    });
    commands.Add("/item goods", "STORE", [this](auto words) {
        const StoreEntry* store = ZqTables::Store(Args::Int(words, 0));
        if (!store) throw std::invalid_argument("no such store");
        // The tours read the good's number, the item, its code and, after "limit", how many may be bought (-1: any).
        // Limited goods are numbered after the ordinary ones.
        std::string reply;
        // Ordinary goods take two numbers each and limited ones three. With 8 and 6 numbers there
        // are 4 ordinary and 2 limited goods, numbered 0 to 3 and 4 to 5.
        const size_t ordinary = store->goods.size() / 2;
        const size_t all = ordinary + store->limited.size() / 3;
        for (uint32_t number = 0; number < all; ++number) {
            const StoreFeature::Good good = StoreFeature::GoodOf(*store, number);
            // A good without a definition prints nothing, but its number is still used up, so the
            // printed numbers stay those that GoodOf understands.
            if (!good.Def) continue;
            const ServerContent::ItemName item{static_cast<uint8_t>(good.Table),
                                               static_cast<uint16_t>(good.Def->Index)};
            // The limit is the third number of a limited good. With 4 ordinary goods, number 5
            // reads limited[(5 - 4) * 3 + 2], which is limited[5].
            const int64_t limit = number < ordinary ? -1 : store->limited[(number - ordinary) * 3 + 2];
            reply += Format("good {0} {1}:{2} {3} limit {4} price {5}\n", number, item.Table, item.Index,
                            _context.Content.CodeOf(item), limit, StoreFeature::PriceOf(*store, *good.Def, 1));
        }
        return reply;
    });
    commands.Add("/combine rule", "once on|off", [this](auto words) {
        const std::string& rule = Args::Word(words, 0);
        // Both words are fetched before either is judged, so leaving out the state is reported as
        // a missing argument even when the rule is wrong too.
        const std::string& state = Args::Word(words, 1);
        if (rule != "once") throw std::invalid_argument("the rule is once");
        if (state != "on" && state != "off") throw std::invalid_argument("on or off");
        _features.Combining.Once = state == "on";
        return std::string(_features.Combining.Once ? "a result is taken once" : "a taken result may be taken again");
    });
    commands.Add("/combine dice", "SEED", [this](auto words) {
        // The cast lets a negative SEED through as a large number: -1 becomes 4294967295.
        _features.Combining.Seed(static_cast<uint32_t>(Args::Int(words, 0)));
        return Format("combine dice seeded with {0}", Args::Int(words, 0));
    });
    commands.Add("/pvp info", "NAME", [this](auto words) {
        const ZoneClient& client = ByName(Args::Word(words, 0));
        return Format("{0} idx {1} serial {2} map {3}", client.Character->Name, client.Index, client.AvatarSerial,
                      client.Character->Map);
    });
    commands.Add("/ship step", "", [this](auto) {
        // The phase and the flags are read after the step, so the reply describes the state it led
        // to.
        _features.Ship.Step();
        return Format("ship phase {0} sailing {1} direct {2}", _features.Ship.Phase(), _features.Ship.Sailing() ? 1 : 0,
                      _features.Ship.Direct());
    });
    commands.Add("/ship rule", "portals|tickets on|off", [this](auto words) {
        const std::string rule(Args::Word(words, 0));
        const std::string state(Args::Word(words, 1));
        if (state != "on" && state != "off") throw std::invalid_argument("say on or off");
        // A throw operand has no value of its own, so the whole expression remains a bool lvalue
        // that the reference can bind to. An unknown rule leaves here before any flag is written.
        bool& flag = rule == "portals"   ? _features.Ship.GuardPortals
                     : rule == "tickets" ? _features.Ship.TakeTickets
                                         : throw std::invalid_argument("the rules are portals and tickets");
        flag = state == "on";
        return Format("ship {0} {1}", rule, state);
    });
    commands.Add("/player recall", "INDEX TO_INDEX", [this](auto words) {
        ZoneClient& called = ByIndex(words, 0);
        ZoneClient& caller = ByIndex(words, 1);
        // Two equal indexes give the same client, which the address comparison catches.
        if (&called == &caller || !called.InWorld() || !caller.InWorld())
            throw std::invalid_argument("a recall needs two players in the world");
        // The command names the called player first, while Call takes the caller first; swapping
        // them would send the request to the wrong player.
        _features.Recalls.Call(caller, called);
        return Format("{0} is asked to come to {1}", called.Character->Name, caller.Character->Name);
    });
    commands.Add("/players", "", [this](auto) {
        std::string reply;
        _features.Clients.ForEach([&](ZoneClient& client) {
            // A client without a character has none of the fields printed below, so it is skipped
            // and missing from the list.
            if (!client.Character) return;
            const Point3& at = client.Character->Pos;
            reply += Format("{0} idx {1} map {2} at {3} {4} {5} sees {6} violations {7}\n", client.Character->Name,
                            client.Index, client.Character->Map, Fixed(at[0]), Fixed(at[1]), Fixed(at[2]),
                            client.Seen.size(), client.Link.Violations);
        });
        return reply;
    });
}

void AdminFeature::AddToolCommands() {
    AdminCommands& commands = _features.Commands;
    commands.Add("/violations", "", [this](auto) {
        std::string reply = Format("violations {0}\n", _context.Violations.Total());
        for (const std::string& line : _context.Violations.Recent())
            reply += line + "\n";
        return reply;
    });
    commands.Add("/send", "INDEX TYPE SUB HEX", [this](auto words) {
        ZoneClient& client = ByIndex(words, 0);
        const ZqOp op{static_cast<uint8_t>(Args::Int(words, 1)), static_cast<uint8_t>(Args::Int(words, 2))};
        std::string hex;
        // The bytes may be typed with spaces: "01 02ff" is joined to "0102ff". With no words left
        // the body is built from an empty text.
        for (size_t i = 3; i < words.size(); ++i)
            hex += words[i];
        const Bytes body = FromHex(hex);
        _context.Sent.Unchecked([&] { client.Link.Send(op, body); });
        return Format("sent {0}", op);
    });
    commands.Add("/chat", "INDEX TYPE FROM TEXT", [this](auto words) {
        // A line of any chat type, whisper or system line as if someone had said it.
        ZoneClient& client = ByIndex(words, 0);
        const int type = Args::Int(words, 1);
        // Refused and not clamped; the cast to a byte below would otherwise turn 256 into type 0.
        if (type < 0 || type > 255) throw std::invalid_argument("a chat type is 0 to 255");
        std::string text;
        // The text was split at spaces, so it is put together again with one space between words;
        // longer runs of spaces are lost.
        for (size_t i = 3; i < words.size(); ++i)
            text += (i > 3 ? " " : "") + words[i];
        // The sender's serial is a fixed base plus the type, so type 3 speaks as 0x7FFF0003 and
        // the lines of one type share a sender.
        _features.Chat.Tell(client, static_cast<uint8_t>(type), 0x7FFF0000u + static_cast<uint32_t>(type),
                            Args::Word(words, 2), text);
        return Format("told {0}", Args::Word(words, 2));
    });
    commands.Add("/player hit", "INDEX DAMAGE|miss|block [crit]", [this](auto words) {
        // A blow of an unseen attacker: its damage number on the player and the HP it takes.
        ZoneClient& client = ByIndex(words, 0);
        const std::string& what = Args::Word(words, 1);
        // 0 marks a miss and 0xFFFE a block, so typed damage is clamped to 1 to 0xFFFD and cannot
        // be taken for either. Typing 0 therefore does 1 damage.
        const int damage = what == "miss" ? 0 : what == "block" ? 0xFFFE : std::clamp(Args::Int(words, 1), 1, 0xFFFD);
        const bool critical = words.size() > 2 && words[2] == "crit";
        client.Link.Send(CombatFeature::AttackResultFrame(CombatKind::Monster, 0, critical, CombatKind::Player,
                                                          client.AvatarSerial, damage));
        // The blow has already been sent by now. A miss or a block ends there and takes no HP.
        if (damage > 0 && damage < 0xFFFE) _features.Combat.Hurt(client, damage);
        return Format("hp {0}", client.Character->Hp);
    });
    commands.Add("/delay", "INDEX MS", [this](auto words) {
        ByIndex(words, 0).Link.DelayAnswers(Args::Int(words, 1));
        return std::string("delayed");
    });
    commands.Add("/drop", "INDEX", [this](auto words) {
        ByIndex(words, 0).Link.Close("dropped by the console");
        return std::string("dropped");
    });
    commands.Add("/save", "", [this](auto) {
        // Every request commits its own changes; this keeps where the players stand as well.
        _context.Accounts.ChangedAll();
        return std::string("saved");
    });
}

}  // namespace zq
