/*
 * Answers the guild requests of players in the world and the console's guild commands, all from
 * state kept in memory. The constructor routes each opcode to a handler, which finds the player
 * behind the peer, checks their right, changes the records and then tells the player, the members
 * online or the seniors. A membership stands in two places, the guild's own roster and the index
 * from character serial to guild serial, and both have to change together; applications are kept
 * the same way. Changes come before messages, since the downloads and looks are built from the
 * records as they stand at that moment.
 */
#include "server/People/GuildFeature.h"

#include <algorithm>
#include <ctime>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

// Sixteen bytes of name and a closing zero.
constexpr size_t NameField = 17;
constexpr uint8_t NotInGuild = 1, RequestRefused = 63, GuildFull = 5, NotMember = 61;
// Equals the number of entries in `Rooms`, so a guild's `Room` below it is a valid index there,
// and it is also the value a new guild starts with.
constexpr uint8_t NoRoom = 2;

/// A name as the lists of variable length carry it, in the chat's code page.
Bytes ListName(std::string_view name) {
    return ZqText::Cp1251(name, NameField);
}

// Clamping comes before the narrowing: level 300 becomes 255, where a bare cast would wrap it to
// 44, and level 0 becomes 1.
uint8_t Level(const CharacterRecord& character) {
    return static_cast<uint8_t>(std::clamp(character.Level, 1, 255));
}

}  // namespace

// The context's `Clients` and `Admin` are dereferenced here, so both must be set before this
// feature is made. The routes, hooks and commands capture `this`, so the feature must stay in
// place for as long as they can be called. `_context` is declared ahead of `_battleClock` because
// the clock's initializer reads its options.
GuildFeature::GuildFeature(ServerContext& context, WorldPresence& world, LooksFeature& looks, EntryFeature& entry,
                           ItemFeature& items, PartyFeature& party)
    : _context(context), _clients(*context.Clients), _world(world), _looks(looks), _items(items), _party(party) {
    auto& router = context.ZoneRouter;
    router.Take(Op::guild_query_info_request_clzo, [this](Peer& peer, ByteView body) { OnQuery(peer, body); });
    router.Take(Op::guild_join_apply_request_clzo, [this](Peer& peer, ByteView body) { OnJoinApply(peer, body); });
    router.Take(Op::guild_download_request_clzo, [this](Peer& peer, ByteView) { OnDownload(peer); });
    router.Take(Op::guild_join_apply_cancel_request_clzo, [this](Peer& peer, ByteView) { OnApplyCancel(peer); });
    router.Take(Op::guild_join_accept_request_clzo, [this](Peer& peer, ByteView body) { OnAccept(peer, body); });
    router.Take(Op::guild_self_leave_request_clzo, [this](Peer& peer, ByteView) { OnLeave(peer); });
    router.Take(Op::guild_offer_suggest_request_clzo, [this](Peer& peer, ByteView body) { OnSuggest(peer, body); });
    router.Take(Op::guild_cancel_suggest_request_clzo,
                [this](Peer& peer, ByteView body) { OnCancelSuggest(peer, body); });
    router.Take(Op::guild_vote_request_clzo, [this](Peer& peer, ByteView body) { OnVote(peer, body); });
    // The looks want the grade first and the serial second, while the entry hook below wants them
    // the other way round. Zero and zero stand for no guild, which no founded guild can match, as
    // serials start at 1.
    looks.GuildOf = [this](const ZoneClient& player) -> std::pair<uint8_t, uint32_t> {
        const Guild* guild = player.Character ? GuildOf(player.Character->Serial) : nullptr;
        return guild ? std::pair{guild->Grade, guild->Serial} : std::pair<uint8_t, uint32_t>{0, 0};
    };
    // Works from the character's record alone, so it needs no client that is already in the world.
    entry.GuildOf = [this](const CharacterRecord& character) -> std::pair<uint32_t, uint8_t> {
        const Guild* guild = GuildOf(character.Serial);
        return guild ? std::pair{guild->Serial, guild->Grade} : std::pair<uint32_t, uint8_t>{0, 0};
    };
    AddCommands(context);
    AddServiceRoutes();
}

// Seconds since the epoch in 32 unsigned bits, the unit of `Applicant::Time` and
// `Guild::RoomUntil`. Subtracting a later time from an earlier one wraps to a huge number, so
// compare before subtracting.
uint32_t GuildFeature::Now() const {
    return static_cast<uint32_t>(std::time(nullptr));
}

void GuildFeature::AddCommands(ServerContext& context) {
    AdminCommands& commands = *context.Admin;
    // The guild starts without members, and the first player to go through `Join` becomes its
    // master. A missing grade means 1, and one out of range is pulled in, so 9 gives 7.
    commands.Add("/guild found", "NAME [GRADE] [RACE]", [this](auto words) {
        const uint8_t grade =
            words.size() > 1 ? static_cast<uint8_t>(std::clamp(AdminArguments::Int(words, 1), 1, 7)) : 1;
        Guild& guild = Found(AdminArguments::Word(words, 0), grade);
        if (words.size() > 2) guild.Race = static_cast<uint8_t>(std::clamp(AdminArguments::Int(words, 2), 0, 2));
        return Format("guild {0} {1}", guild.Serial, guild.Name);
    });
    commands.Add("/guild grade", "NAME GRADE", [this](auto words) {
        Guild* guild = Named(AdminArguments::Word(words, 0));
        if (!guild) throw std::invalid_argument("no such guild");
        // `std::clamp` needs all its arguments of one type, hence the byte constant is widened to
        // int; the result then fits a byte again.
        SetGrade(*guild, static_cast<uint8_t>(std::clamp(AdminArguments::Int(words, 1), 1, int{TopGrade})));
        return Format("{0} has grade {1}", guild->Name, guild->Grade);
    });
    commands.Add("/guild join", "NAME INDEX", [this](auto words) {
        Guild* guild = Named(AdminArguments::Word(words, 0));
        if (!guild) throw std::invalid_argument("no such guild");
        const int index = AdminArguments::Int(words, 1);
        ZoneClient* player = nullptr;
        // The index is the client's place among the connections, not a character serial. The error
        // is thrown after the walk, once it is known that nobody matched.
        _clients.ForEach([&](ZoneClient& client) {
            if (client.InWorld() && client.Index == index) player = &client;
        });
        if (!player) throw std::invalid_argument(Format("no player in the world with index {0}", index));
        // A member of another guild moves over, as if they had left it first.
        if (Guild* old = GuildOfMutable(player->Character->Serial); old && old != guild)
            Remove(*old, player->Character->Serial, false);
        // Still true only for a member of this same guild, as any other membership has just been
        // removed; that player is not entered twice.
        if (!GuildOf(player->Character->Serial)) Join(*player, *guild);
        return Format("{0} joins {1}", player->Character->Name, guild->Name);
    });
    // The member exists only in the roster and the index. Unless a client in the world carries its
    // serial, `Online` finds nobody for it, and messages to the members pass it by.
    commands.Add("/guild bot", "GUILD NAME [CLASS]", [this](auto words) {
        Guild* guild = Named(AdminArguments::Word(words, 0));
        if (!guild) throw std::invalid_argument("no such guild");
        const std::string& name = AdminArguments::Word(words, 1);
        if (!FitsName(name)) throw std::invalid_argument("a name has 1 to 16 letters");
        // The range stops at `Plain`, so a bot cannot be made a master: 3 is pulled down to 2.
        // Classes 0 and 1 count as seniors and so weigh in the votes.
        const uint8_t cls =
            words.size() > 2 ? static_cast<uint8_t>(std::clamp(AdminArguments::Int(words, 2), 0, 2)) : Plain;
        if (guild->Members.size() >= MaxMembers) throw std::invalid_argument("the guild is full");
        // Bots draw on a counter of their own, which starts far above the guild serials and is not
        // shared with them.
        const uint32_t serial = _nextBot++;
        guild->Members.push_back({.Character = serial, .Name = name, .Class = cls, .Level = 30});
        _members[serial] = guild->Serial;
        // The rank is the place in the roster, counted from 0, and so is taken after the member is
        // added: the third member gets rank 2, as `Download` would number it.
        ToMembers(*guild,
                  _guild_join_accept_inform_zocl{.dwMemberSerial = serial,
                                                 .wszName = NameText(name),
                                                 .byClass = cls,
                                                 .byLevel = 30,
                                                 .byRank = static_cast<uint8_t>(guild->Members.size() - 1)},
                  serial);
        return Format("{0} joins {1} offline", name, guild->Name);
    });
    commands.Add("/guild reject", "INDEX", [this](auto words) {
        const int index = AdminArguments::Int(words, 0);
        int told = 0;
        _clients.ForEach([&](ZoneClient& client) {
            if (!client.InWorld() || client.Index != index) return;
            // Only the message goes out; the application itself, if there is one, stays as it is.
            client.Link.Send(_guild_join_apply_reject_inform_zocl{.byRetCode = 0});
            ++told;
        });
        if (told == 0) throw std::invalid_argument(Format("no player in the world with index {0}", index));
        return std::string("rejected");
    });
    AddCaseCommands(commands);
}

// Both checks come before the serial is taken, so a refused name uses none up. The reference
// returned stays good while other guilds are added, as a map does not move its entries.
GuildFeature::Guild& GuildFeature::Found(std::string_view name, uint8_t grade) {
    if (!FitsName(name)) throw std::invalid_argument("a guild name has 1 to 16 letters");
    if (Named(name)) throw std::invalid_argument("that guild name is taken");
    const uint32_t serial = _next++;
    // Each guild gets an emblem of its own: a back and a mark from its serial, each with a colour.
    constexpr uint32_t Colours[] = {0xC904, 0x2B5F, 0xFD20, 0x4E49, 0x9A7F, 0xFFE0};
    Guild& guild = _guilds[serial];
    // The shifts bind before the `|`, which puts the picture above the 16 bits of colour. Serial 2
    // gets back 2 with colour 0xFD20, that is 0x2FD20, and mark 10 in 0xFFFF, that is 0xAFFFF.
    // Multiplying by 5 makes neighbouring serials differ widely in their marks while still
    // reaching all 12 pictures.
    guild = Guild{.Serial = serial,
                  .Name = std::string(name),
                  .Grade = grade,
                  .EmblemBack = (serial % 12) << 16 | Colours[serial % std::size(Colours)],
                  .EmblemMark = ((serial * 5) % 12) << 16 | 0xFFFF};
    return guild;
}

// Compares the names exactly as stored, so capitals matter, and walks through the guilds until one
// fits.
GuildFeature::Guild* GuildFeature::Named(std::string_view name) {
    for (auto& [serial, guild] : _guilds) {
        if (guild.Name == name) return &guild;
    }
    return nullptr;
}

// Goes from the character to the guild's serial and from there to the guild. Null means that
// either step found nothing, so callers need only one check.
const GuildFeature::Guild* GuildFeature::GuildOf(uint32_t character) const {
    const auto member = _members.find(character);
    if (member == _members.end()) return nullptr;
    const auto guild = _guilds.find(member->second);
    return guild == _guilds.end() ? nullptr : &guild->second;
}

GuildFeature::Guild* GuildFeature::GuildOfMutable(uint32_t character) {
    // Casting the const away is sound because this method is not const itself, and the guilds it
    // reaches are held as changeable objects.
    return const_cast<Guild*>(GuildOf(character));
}

// The pointer leads into the roster's vector, so it is good only until a member is added or
// removed.
GuildFeature::Member* GuildFeature::MemberOf(Guild& guild, uint32_t character) {
    const auto found = std::ranges::find(guild.Members, character, &Member::Character);
    return found == guild.Members.end() ? nullptr : &*found;
}

// Walks all clients at each call, and `ToMembers` calls it once for each member, so the cost of a
// message grows with both numbers. A client without a character is passed over before its serial
// is read.
ZoneClient* GuildFeature::Online(uint32_t character) {
    ZoneClient* found = nullptr;
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character && client.Character->Serial == character) found = &client;
    });
    return found;
}

// `except` is for the one who gets a message of their own instead, such as a newcomer, who
// receives the whole roster. Members who are not in the world are skipped, and nothing is kept for
// them.
void GuildFeature::ToMembers(const Guild& guild, ZqOp op, const Bytes& body, uint32_t except) {
    for (const Member& member : guild.Members) {
        if (member.Character == except) continue;
        if (ZoneClient* client = Online(member.Character)) client->Link.Send(op, body);
    }
}

void GuildFeature::ToSeniors(const Guild& guild, ZqOp op, const Bytes& body) {
    for (const Member& member : guild.Members) {
        if (!IsSenior(member)) continue;
        if (ZoneClient* client = Online(member.Character)) client->Link.Send(op, body);
    }
}

// Callers change `_members` first: the hook given to the looks reads the guild from there, and
// looks sent too early would still show the old one.
void GuildFeature::ShowGuild(ZoneClient& player, uint32_t guild) {
    _world.ToWatchers(player,
                      ZqWire::Build(player_guild{.dwPlayerSerial = player.AvatarSerial, .dwGuildSerial = guild}), true);
    _world.ToWatchers(player, _looks.WholeLooks(player), false);
}

// Makes no check of its own on an earlier membership or on the guild's size; that is for the
// caller to settle beforehand.
void GuildFeature::Join(ZoneClient& player, Guild& guild) {
    const CharacterRecord& character = *player.Character;
    // Has to be decided before the player is added, since the roster is not empty afterwards.
    const uint8_t cls = guild.Members.empty() ? Master : Plain;
    guild.Members.push_back(
        {.Character = character.Serial, .Name = character.Name, .Class = cls, .Level = Level(character)});
    _members[character.Serial] = guild.Serial;
    // An application that still waits is dropped from the index, which would otherwise hold a
    // member as an applicant too.
    _applied.erase(character.Serial);
    ShowGuild(player, guild.Serial);
    player.Link.Send(Op::guild_member_download_zocl, Download(guild, 0));
}

// Copies at most 16 bytes into a field of 17 zeros, so the last byte stays zero whatever the
// length: a name of 20 letters keeps its first 16, and an empty one gives all zeros.
TextField<17> GuildFeature::NameText(std::string_view name) {
    TextField<17> field{};
    const Bytes coded = ZqText::Cp1251(name, NameField);
    std::copy_n(coded.begin(), std::min(coded.size(), NameField - 1), field.begin());
    return field;
}

// The count is of coded bytes, one for each letter in this code page: 16 letters pass, 17 do not.
// Names are tested here before they are stored, because `NameText` would cut a longer one without
// a word.
bool GuildFeature::FitsName(std::string_view name) {
    // One byte more than a name may have shows whether it was cut.
    return !name.empty() && ZqText::Cp1251(name, NameField + 1).size() < NameField;
}

// The part of variable length is built first, because the head has to carry its size. The count of
// members is a byte of that part, so the size already includes it.
Bytes GuildFeature::Download(const Guild& guild, uint8_t kind) const {
    // The roster's names have their own lengths, so it follows the head: the guild's name, the count, the members.
    Bytes part;
    GuildNameText::Append(part, ListName(guild.Name));
    part.push_back(static_cast<uint8_t>(guild.Members.size()));
    // A member's rank is just the place in the vector, so when one leaves, those behind move up by
    // one.
    for (size_t rank = 0; rank < guild.Members.size(); ++rank) {
        const Member& m = guild.Members[rank];
        GuildRoster::Append(part, {.Name = ListName(m.Name),
                                   .Fields = {.dwSerial = m.Character,
                                              .byLevel = m.Level,
                                              .byClass = m.Class,
                                              .byRank = static_cast<uint8_t>(rank)}});
    }
    // A rental counts only while its end lies ahead, so one that has run out but is not yet
    // cleared goes out as no room. The check also guards the subtraction below: with an end at
    // 1000, a time of 940 leaves 60 seconds, while 1060 would wrap and is sent as 0 instead.
    const bool room = guild.Room < NoRoom && guild.RoomUntil > Now();
    const _guild_member_download_zocl head{.byKind = kind,
                                           .dwGuildSerial = guild.Serial,
                                           .byGuildGrade = guild.Grade,
                                           .dwEmblemBack = guild.EmblemBack,
                                           .dwEmblemMark = guild.EmblemMark,
                                           .dTotalDalant = guild.Rizazi,
                                           .dTotalGold = guild.Gold,
                                           .byRoomType = room ? guild.Room : NoRoom,
                                           .nRoomRestSec = room ? static_cast<int32_t>(guild.RoomUntil - Now()) : 0,
                                           .byTaxRate = 255,
                                           .wDataSize = static_cast<uint16_t>(part.size())};
    return EncodeHeaded(head, ByteView(part));
}

// Levels are capped at 55 in what is sent, not in what is stored: an applicant of level 60 is
// listed with 55 and still enters the roster with 60.
Bytes GuildFeature::ApplicantList(const Guild& guild) const {
    Bytes entries;
    for (const Applicant& a : guild.Applicants) {
        GuildApplicants::Append(
            entries,
            {.Name = ListName(a.Name),
             .Fields = {.dwSerial = a.Character, .byLevel = std::min<uint8_t>(a.Level, 55), .dwApplyTime = a.Time}});
    }
    // The length counts the count byte and the entries, as the client checks the whole body against it.
    const _guild_applier_download_zocl head{.wDataSize = static_cast<uint16_t>(1 + entries.size()),
                                            .byCount = static_cast<uint8_t>(guild.Applicants.size())};
    return EncodeHeaded(head, ByteView(entries));
}

// Anyone in the world may ask about any guild, a member or not.
void GuildFeature::OnQuery(Peer& peer, ByteView body) {
    if (!_clients.Get(peer).InWorld()) throw std::runtime_error("a guild query outside the world");
    // A guild that is not there gets no answer, as the client expects of a guild that has gone.
    const auto found = _guilds.find(ZqWire::Read<_guild_query_info_request_clzo>(body).dwGuildSerial);
    if (found == _guilds.end()) return;
    peer.Send(Info(found->second));
}

_guild_query_info_result_zocl GuildFeature::Info(const Guild& guild) const {
    return {.dwGuildSerial = guild.Serial,
            .wszGuildName = NameText(guild.Name),
            .byGrade = guild.Grade,
            .dwEmblemBack = guild.EmblemBack,
            .dwEmblemMark = guild.EmblemMark};
}

void GuildFeature::InfoUpdate(const Guild& guild) {
    ToMembers(guild, _guild_info_update_inform_zocl{.dwGuildSerial = guild.Serial,
                                                    .byGrade = guild.Grade,
                                                    .dwEmblemBack = guild.EmblemBack,
                                                    .dwEmblemMark = guild.EmblemMark,
                                                    .dwWin = guild.Win,
                                                    .dwDraw = guild.Draw,
                                                    .dwLose = guild.Lose});
}

// Gives one answer in all cases and records the application only when the code is `Applied`. A
// character can have a single application open at a time, whichever guild it went to.
void GuildFeature::OnJoinApply(Peer& peer, ByteView body) {
    ZoneClient& applicant = _clients.Get(peer);
    if (!applicant.InWorld()) throw std::runtime_error("a guild application outside the world");
    const CharacterRecord& character = *applicant.Character;
    Guild* guild = Named(ZqText::CStr(ZqWire::Read<_guild_join_apply_request_clzo>(body).wszGuildName));
    uint8_t code = Applied;
    // The applicant's own membership is tested first, so a member who asks for an unknown guild
    // hears `AlreadyInOne` rather than `NotFound`. The test for a missing guild must stay ahead of
    // the one that reads its roster.
    if (GuildOf(character.Serial)) {
        code = AlreadyInOne;
    } else if (!guild) {
        code = NotFound;
    } else if (_applied.contains(character.Serial)) {
        code = AlreadyInOne;
    } else if (guild->Members.size() >= MaxMembers) {
        code = GuildFull;
    }
    // For a name that matched no guild, the answer carries serial 0 and an empty name.
    peer.Send(_guild_join_apply_result_zocl{.byRetCode = code,
                                            .dwGuildSerial = guild ? guild->Serial : 0,
                                            .wszGuildName = NameText(guild ? guild->Name : std::string_view())});
    if (code != Applied) return;
    // Name and level are copied now, so the applicant can later be accepted while offline. A level
    // gained in the meantime does not reach this copy.
    Applicant a{.Character = character.Serial, .Name = character.Name, .Level = Level(character), .Time = Now()};
    guild->Applicants.push_back(a);
    // The counterpart of the entry in the guild's list: this one finds the guild from the
    // applicant, and withdrawing or answering must clear both.
    _applied[character.Serial] = guild->Serial;
    ToSeniors(*guild, guild_add_join_applier_inform{.dwApplierSerial = a.Character,
                                                    .wszName = NameText(a.Name),
                                                    .byLevel = std::min<uint8_t>(a.Level, 55),
                                                    .dwApplyTime = a.Time});
}

// A player without a guild gets no answer at all. Of the messages below, the applicants go only to
// seniors and only when there are some, and the case only while one is open; the bank's movements
// and the list of members online go to every member who asks.
void GuildFeature::OnDownload(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild download outside the world");
    Guild* guild = GuildOfMutable(client.Character->Serial);
    if (!guild) return;
    peer.Send(Op::guild_member_download_zocl, Download(*guild, 1));
    const Member* self = MemberOf(*guild, client.Character->Serial);
    if (self && IsSenior(*self) && !guild->Applicants.empty())
        peer.Send(Op::guild_applier_download_zocl, ApplicantList(*guild));
    if (guild->Vote) peer.Send(VoteProcess(*guild, false, client.Character->Serial));
    peer.Send(Op::guild_money_io_download_zocl, LedgerList(*guild));
    peer.Send(Op::guild_member_buddy_download_zocl, OnlineList(*guild, client.Character->Serial));
}

void GuildFeature::OnApplyCancel(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild application withdrawn outside the world");
    const uint32_t self = client.Character->Serial;
    const auto applied = _applied.find(self);
    if (applied == _applied.end()) {
        peer.Send(_guild_join_apply_cancel_result_zocl{.byRetCode = NotInGuild});
        return;
    }
    // The guild is looked up before the erase, which makes the iterator `applied` unusable. `at`
    // throws if the serial leads to no guild, rather than creating an empty one.
    Guild& guild = _guilds.at(applied->second);
    _applied.erase(applied);
    std::erase_if(guild.Applicants, [&](const Applicant& a) { return a.Character == self; });
    peer.Send(_guild_join_apply_cancel_result_zocl{.byRetCode = 0});
    ToSeniors(guild, guild_del_join_applier_inform{.dwApplierSerial = self});
}

void GuildFeature::OnAccept(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild acceptance outside the world");
    const auto answer = ZqWire::Read<_guild_join_accept_request_clzo>(body);
    const bool accept = answer.byAccept != 0;
    const uint32_t applicant = answer.dwApplierSerial;
    Guild* guild = GuildOfMutable(client.Character->Serial);
    const Member* self = guild ? MemberOf(*guild, client.Character->Serial) : nullptr;
    // Only a senior answers an applicant, and only one who applied to this guild.
    const auto found = guild ? std::ranges::find(guild->Applicants, applicant, &Applicant::Character)
                             : std::vector<Applicant>::iterator{};
    uint8_t code = 0;
    if (!self || !IsSenior(*self)) {
        code = RequestRefused;
    } else if (found == guild->Applicants.end()) {
        code = NotMember;
    } else if (accept && guild->Members.size() >= MaxMembers) {
        code = GuildFull;
    }
    if (code != 0) {
        peer.Send(_guild_join_accept_fail_zocl{.byRetCode = code, .dwApplierSerial = applicant});
        return;
    }
    // Copied, not referenced, because the next line destroys the entry while its name and level
    // are needed further down.
    const Applicant taken = *found;
    guild->Applicants.erase(found);
    _applied.erase(applicant);
    ToSeniors(*guild,
              guild_del_join_applier_inform{.dwApplierSerial = applicant, .byAccepted = static_cast<uint8_t>(accept)});
    // Null for an applicant who has gone offline. An acceptance still makes them a member, from
    // the data copied at the application; only the messages to them fall away.
    ZoneClient* joiner = Online(applicant);
    if (!accept) {
        if (joiner) joiner->Link.Send(_guild_join_apply_reject_inform_zocl{.byRetCode = 0});
        return;
    }
    guild->Members.push_back({.Character = applicant, .Name = taken.Name, .Class = Plain, .Level = taken.Level});
    _members[applicant] = guild->Serial;
    // The newcomer is left out here and gets the full roster below, in which they already stand.
    ToMembers(*guild,
              _guild_join_accept_inform_zocl{.dwAccepterSerial = client.Character->Serial,
                                             .dwMemberSerial = applicant,
                                             .wszName = NameText(taken.Name),
                                             .byClass = Plain,
                                             .byLevel = taken.Level,
                                             .byRank = static_cast<uint8_t>(guild->Members.size() - 1)},
              applicant);
    if (joiner) {
        ShowGuild(*joiner, guild->Serial);
        joiner->Link.Send(Op::guild_member_download_zocl, Download(*guild, 0));
    }
}

void GuildFeature::OnLeave(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a guild left outside the world");
    Guild* guild = GuildOfMutable(client.Character->Serial);
    const Member* self = guild ? MemberOf(*guild, client.Character->Serial) : nullptr;
    // The master stays while others are left to lead; the guild would have nobody to answer its applicants.
    if (!self || (self->Class == Master && guild->Members.size() > 1)) {
        peer.Send(_guild_self_leave_result_zocl{.byRetCode = self ? RequestRefused : NotInGuild});
        return;
    }
    peer.Send(_guild_self_leave_result_zocl{.byRetCode = 0});
    // `self` points into the roster that this call shrinks, so it must not be used afterwards.
    Remove(*guild, client.Character->Serial, false);
}

// Takes the member off both records before telling anyone, so the notice reaches only those who
// remain, and the looks sent for the one who left show no guild.
void GuildFeature::Remove(Guild& guild, uint32_t character, bool expelled) {
    std::erase_if(guild.Members, [&](const Member& m) { return m.Character == character; });
    _members.erase(character);
    ToMembers(guild, guild_leave_inform{.bySelf = static_cast<uint8_t>(!expelled),
                                        .byExpelled = static_cast<uint8_t>(expelled),
                                        .dwMemberSerial = character});
    if (ZoneClient* gone = Online(character)) {
        if (expelled) gone->Link.Send(guild_force_leave_boradori{.byRetCode = 0});
        // This message marks a player without a guild by all bits set, unlike the hooks, which
        // give 0.
        ShowGuild(*gone, 0xFFFFFFFF);
    }
    // A case about the member, or by the member, has nobody left to carry it.
    if (guild.Vote && (guild.Vote->Target == character || guild.Vote->Proposer == character)) {
        // Kept aside because the reset destroys the case, and the members are told its key only
        // after it is gone.
        const uint32_t key = guild.Vote->Key;
        guild.Vote.reset();
        ToMembers(guild, _guild_vote_stop_zocl{.dwMatterVoteSynKey = key});
    } else if (guild.Vote) {
        // The leaver's voice is withdrawn, and there may be one senior fewer, so the outcome can
        // become certain without a new vote: 2 voices of 4 are not more than half, but once a
        // senior who had not voted leaves, 2 of 3 are.
        guild.Vote->Agree.erase(character);
        guild.Vote->Against.erase(character);
        Settle(guild);
    }
}

// Takes the grade as given; the console clamps it beforehand, and `OnMemberKill` stops at the top.
// It is stored before the messages, as both read it from the guild.
void GuildFeature::SetGrade(Guild& guild, uint8_t grade) {
    guild.Grade = grade;
    // The members online read the new grade, and the bank as it stands, from a fresh download.
    ToMembers(guild, Op::guild_member_download_zocl, Download(guild, 1));
    InfoUpdate(guild);
}

void GuildFeature::OnMemberKill(const ZoneClient& client) {
    Guild* guild = client.Character ? GuildOfMutable(client.Character->Serial) : nullptr;
    // Stands ahead of the test of the grade, so a guild at the top grade, which no longer counts
    // its hunts, still scores in a battle.
    if (guild && _battle) {
        if (guild->Serial == _battle->Red) _battle->RedScore += HuntPoints;
        if (guild->Serial == _battle->Blue) _battle->BlueScore += HuntPoints;
    }
    if (!guild || guild->Grade >= TopGrade) return;
    // Counts first and compares after: the 99th kill returns here, while the 100th goes on, sets
    // the count back to 0 and lifts, say, grade 3 to 4.
    if (++guild->Hunted < HuntsPerGrade) return;
    guild->Hunted = 0;
    SetGrade(*guild, static_cast<uint8_t>(guild->Grade + 1));
}

}  // namespace zq
