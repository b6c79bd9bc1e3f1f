/*
 * Keeps the client's copy of the character's guild: its own standing, the roster, the applicants
 * and the notices to show. Server messages enter through the On methods, which read the body,
 * change the fields and finish with Touch so that listeners redraw once from complete data. State
 * ties it together: 0 is no guild, 1 an open application, and a member carries the code of his
 * class, with NotDownloaded until the roster arrives. The Build methods only make frames and
 * change nothing here.
 */
#include "Game/Guild/ZqGuildBoard.h"

#include <algorithm>

#include "Game/Extension/StableSort.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {

uint8_t ZqGuildBoard::CodeOfClass(uint8_t cls) {
    return ZqGuildNpc::StateOfClass(cls);
}

// Call it last, after all fields are set: Changed runs its listeners with the new Version already
// in place.
void ZqGuildBoard::Touch() {
    ++Version;
    Changed.Emit();
}

// Code 5 marks the leader. Like the other lookups this gives a pointer into Members, which is good
// only until the roster is sorted, replaced or loses or gains a row.
const ZqGuildBoard::Member* ZqGuildBoard::Leader() const {
    const auto found = std::ranges::find(Members, uint8_t{5}, &Member::Code);
    return found == Members.end() ? nullptr : &*found;
}

const ZqGuildBoard::Member* ZqGuildBoard::Find(uint32_t serial) const {
    const auto found = std::ranges::find(Members, serial, &Member::Serial);
    return found == Members.end() ? nullptr : &*found;
}

ZqGuildBoard::Member* ZqGuildBoard::FindMutable(uint32_t serial) {
    const auto found = std::ranges::find(Members, serial, &Member::Serial);
    return found == Members.end() ? nullptr : &*found;
}

const ZqGuildBoard::Member* ZqGuildBoard::FindByName(std::string_view name) const {
    const auto found = std::ranges::find(Members, name, &Member::Name);
    return found == Members.end() ? nullptr : &*found;
}

std::string ZqGuildBoard::T(int32_t id) const {
    return ZqStep3Data::Text(id);
}

// Empty text is dropped, so a missing text leaves no blank notice.
void ZqGuildBoard::Note(int kind, const std::string& text) {
    if (!text.empty()) Notices.emplace_back(kind, text);
}

void ZqGuildBoard::Error(int code) {
    if (const auto text = ZqGuildNpc::ErrorText(code)) Note(SystemNotice, *text);
}

// Clears all that belongs to the guild, an open application included, and flags the window to
// close. Notices, the sort order and SelfSerial stay, so a farewell notice written before the call
// survives. It does not Touch; the caller does that when it is done.
void ZqGuildBoard::LeaveGuild() {
    Name.clear();
    Serial = None;
    State = 0;
    Grade = 1;
    AppliedSerial = None;
    Rizazi = Gold = 0;
    Win = Draw = Lose = 0;
    EmblemBack = EmblemMark = None;
    Members.clear();
    Appliers.clear();
    Ledger.clear();
    Vote.reset();
    RosterPage = ApplierPage = 0;
    CloseWindow = IdentityChanged = true;
}

void ZqGuildBoard::Reset(uint32_t self, uint32_t guildSerial) {
    // Comes first because it overwrites Serial and State and raises CloseWindow, which are set for
    // the new character below.
    LeaveGuild();
    SelfSerial = self;
    Serial = guildSerial;
    Waiting = CloseWindow = false;
    // Both 0 and None mean no guild. With any other serial the membership is known but the class
    // is not, until OnDownload supplies it.
    State = guildSerial != 0 && guildSerial != None ? NotDownloaded : 0;
}

// Rounds up: 23 rows at 10 per page give (23 + 9) / 10 = 3 pages, and no rows give 0. A page size
// of 0 or less gives 0 rather than a division by zero.
int ZqGuildBoard::Pages(size_t count, int per) {
    return per <= 0 ? 0 : static_cast<int>((count + static_cast<size_t>(per) - 1) / static_cast<size_t>(per));
}

void ZqGuildBoard::SortMembers() {
    // The column's order, descending unless asked otherwise; equal rows keep their places.
    const auto less = [this](const Member& a, const Member& b) {
        // Descending order swaps the operands instead of negating the result. A negated comparison
        // would call equal rows less than each other, which is no valid order and would lose their
        // places.
        const auto cmp = [&](const auto& x, const auto& y) { return SortAscending ? x < y : y < x; };
        switch (SortColumn) {
            case 0: return cmp(a.Name, b.Name);
            case 1: return cmp(a.Level, b.Level);
            case 2: return cmp(a.Pvp, b.Pvp);
            case 3: return cmp(a.Rank, b.Rank);
            // An unknown column makes all rows equal, so the order stays as it is.
            default: return false;
        }
    };
    StableSortBy(Members, [](const Member& m) -> const Member& { return m; }, less);
}

void ZqGuildBoard::Sort(int column, bool ascending) {
    SortColumn = column;
    SortAscending = ascending;
    SortMembers();
    RosterPage = 0;
    Touch();
}

// The name must match exactly. Pages count from 0, so the row's index divided by the rows per page
// gives the page. On a miss `page` is 0 but the shown RosterPage does not move.
bool ZqGuildBoard::FindPage(std::string_view name, int& page) {
    page = 0;
    const auto found = std::ranges::find(Members, name, &Member::Name);
    if (found == Members.end()) return false;
    page = static_cast<int>(found - Members.begin()) / RosterPerPage;
    RosterPage = page;
    Touch();
    return true;
}

void ZqGuildBoard::ToggleMark(int row) {
    // The row counts within the shown page; this makes it an index into the whole list, and a
    // click below the last applicant is ignored.
    const int at = ApplierPage * ApplierPerPage + row;
    if (row < 0 || at >= static_cast<int>(Appliers.size())) return;
    Appliers[at].Marked = !Appliers[at].Marked;
    Touch();
}

bool ZqGuildBoard::AnyMarked() const {
    return std::ranges::any_of(Appliers, &Applier::Marked);
}

// Gives serials rather than positions, since positions shift when applicants come and go. The
// marks stay set.
std::vector<uint32_t> ZqGuildBoard::MarkedAppliers() const {
    std::vector<uint32_t> serials;
    for (const Applier& a : Appliers) {
        if (a.Marked) serials.push_back(a.Serial);
    }
    return serials;
}

Bytes ZqGuildBoard::BuildDownload() {
    return ZqWire::Build(_guild_download_request_clzo{});
}

Bytes ZqGuildBoard::BuildApplyCancel() {
    return ZqWire::Build(_guild_join_apply_cancel_request_clzo{});
}

Bytes ZqGuildBoard::BuildAccept(bool accept, uint32_t applier) {
    return ZqWire::Build(
        _guild_join_accept_request_clzo{.byAccept = static_cast<uint8_t>(accept ? 1 : 0), .dwApplierSerial = applier});
}

Bytes ZqGuildBoard::BuildSelfLeave() {
    return ZqWire::Build(_guild_self_leave_request_clzo{});
}

// For a roster that may have shrunk: a page that no longer exists falls back to the first, a valid
// one is kept.
void ZqGuildBoard::FitRosterPage() {
    if (RosterPage >= RosterPages()) RosterPage = 0;
}

// Replaces the roster and the guild's figures. The new rows are built in a local list first,
// because the old Members are still needed to carry over who is online. False means that the head
// was not whole and nothing changed.
bool ZqGuildBoard::OnDownload(ByteView b) {
    // The roster's length is taken as far as the body goes, so the head alone is judged here.
    if (!Holds(b, &_guild_member_download_zocl::wDataSize)) return false;
    const auto head = ZqWire::Read<_guild_member_download_zocl>(b);
    const ByteView part = GuildRosterPart(b);
    const GuildRosterRead roster = ReadGuildRoster(part);
    // A guild name longer than the roster is read as far as the roster goes, and then no member follows it.
    std::string name;
    if (roster.GuildName) {
        name = ZqText::CStr(ByteView(*roster.GuildName));
    } else if (!part.empty()) {
        name = ZqText::CStr(part.subspan(1));
    }
    std::vector<Member> members;
    std::optional<uint8_t> own;
    for (const GuildRoster::Item& entry : roster.Members) {
        const GuildRosterEntry& e = entry.Fields;
        Member m{.Serial = e.dwSerial,
                 .Name = ZqText::CStr(ByteView(entry.Name)),
                 .Code = CodeOfClass(e.byClass),
                 .Level = e.byLevel,
                 .Pvp = e.dwPvpPoint,
                 .Rank = static_cast<uint8_t>(e.byRank + 1)};
        // Stays empty when the character is not in the roster that was read, which the State
        // choice below depends on.
        if (m.Serial == SelfSerial) own = m.Code;
        members.push_back(std::move(m));
    }
    Serial = head.dwGuildSerial;
    Grade = std::max<uint8_t>(1, head.byGuildGrade);
    EmblemBack = head.dwEmblemBack;
    EmblemMark = head.dwEmblemMark;
    Rizazi = head.dTotalDalant;
    Gold = head.dTotalGold;
    CurTax = head.byTaxRate;
    Win = head.dwWin;
    Draw = head.dwDraw;
    Lose = head.dwLose;
    Name = name;
    for (Member& m : members) {
        // Nothing about presence is taken from the roster entries, so it is copied from the old
        // row with the same serial. Without this a refresh would show known members as offline.
        if (const Member* old = Find(m.Serial)) {
            m.Online = old->Online;
            m.Map = old->Map;
            m.Region = old->Region;
        }
        if (m.Serial == SelfSerial) m.Online = true;
    }
    Members = std::move(members);
    // The own row decides the State. If it is absent, only 0, 1 and NotDownloaded give way to 2; a
    // member code known from before is kept.
    if (own) {
        State = *own;
    } else if (State < 2 || State == NotDownloaded) {
        State = 2;
    }
    AppliedSerial = None;
    // The fresh rows come in the server's order, so the player's chosen sort is applied again and
    // the page is kept if it still exists.
    SortMembers();
    FitRosterPage();
    IdentityChanged = true;
    // Only kinds 2 and 0 are announced; any other kind refreshes the board without a notice.
    if (head.byKind == 2) Note(EventNotice, ZqLang::Printf(T(1426), Name));
    if (head.byKind == 0) Note(EventNotice, ZqLang::Printf(T(1298), Name));
    Touch();
    return true;
}

// Replaces the whole applicant list or, on false, leaves the old one untouched, since the rows are
// gathered in a local list until all have passed.
bool ZqGuildBoard::OnApplierDownload(ByteView b) {
    constexpr uint8_t NoApplicants = 255, MostLevel = 55;
    if (!Holds(b, &_guild_applier_download_zocl::byCount)) return false;
    const uint8_t count = ZqWire::Read<_guild_applier_download_zocl>(b).byCount;
    size_t at = WireSize<_guild_applier_download_zocl>;
    // One entry that is not whole, or of a level no character has, refuses the whole list.
    const auto entries = GuildApplicants::Read(b, at, count == NoApplicants ? 0 : count);
    if (!entries) return false;
    std::vector<Applier> appliers;
    for (const GuildApplicants::Item& entry : *entries) {
        const GuildApplicantEntry& e = entry.Fields;
        // Level 55 still passes; a single 56 refuses the list.
        if (e.byLevel > MostLevel) return false;
        appliers.push_back({.Serial = e.dwSerial,
                            .ApplyTime = e.dwApplyTime,
                            .Pvp = e.dwPvpPoint,
                            .Name = ZqText::CStr(ByteView(entry.Name)),
                            .Level = e.byLevel});
    }
    Appliers = std::move(appliers);
    ApplierPage = 0;
    if (!Appliers.empty()) Note(EventNotice, T(1503));
    Touch();
    return true;
}

void ZqGuildBoard::OnAddApplier(ByteView b) {
    const auto added = ZqMessages::TryRead<guild_add_join_applier_inform>(b);
    if (!added) return;
    Applier a{.Serial = added->dwApplierSerial,
              .ApplyTime = added->dwApplyTime,
              .Pvp = added->dwPvpPoint,
              .Name = ZqText::CStr(added->wszName),
              .Level = added->byLevel};
    // A repeated application replaces the earlier row and moves to the end, so a serial appears
    // only once.
    std::erase_if(Appliers, [&](const Applier& old) { return old.Serial == a.Serial; });
    // The notice has to be made before the row is moved into the list, which takes its name along.
    Note(EventNotice, ZqLang::Printf(T(1427), a.Name));
    Appliers.push_back(std::move(a));
    ApplierPage = 0;
    Touch();
}

void ZqGuildBoard::OnDelApplier(ByteView b) {
    const auto ended = ZqMessages::TryRead<guild_del_join_applier_inform>(b);
    if (!ended) return;
    const uint32_t serial = ended->dwApplierSerial;
    // A serial that is not listed changes nothing, so the page stays and no redraw is asked for.
    if (std::erase_if(Appliers, [&](const Applier& a) { return a.Serial == serial; }) == 0) return;
    ApplierPage = 0;
    Touch();
}

// Only a success is handled; another code leaves the board as it was. Name now shows the guild
// applied to, while AppliedSerial, not Serial, holds its number, and OnDisjoint later compares
// against that.
void ZqGuildBoard::OnApplyResult(ByteView b) {
    const auto result = ZqMessages::TryRead<_guild_join_apply_result_zocl>(b);
    if (!result || result->byRetCode != 0) return;
    State = 1;
    AppliedSerial = result->dwGuildSerial;
    Name = ZqText::CStr(result->wszGuildName);
    IdentityChanged = true;
    Touch();
}

void ZqGuildBoard::OnApplyRejected() {
    Name.clear();
    State = 0;
    AppliedSerial = None;
    IdentityChanged = true;
    Touch();
}

void ZqGuildBoard::OnApplyCancelResult(ByteView b) {
    // The wait ends with any answer, even one that cannot be read or that reports an error.
    Waiting = false;
    const auto result = ZqMessages::TryRead<_guild_join_apply_cancel_result_zocl>(b);
    if (!result) return;
    if (result->byRetCode != 0) {
        Error(result->byRetCode);
    } else {
        // The notice needs Name, so it is written before the name is cleared.
        Note(SystemNotice, ZqLang::Printf(T(1437), Name));
        Name.clear();
        State = 0;
        AppliedSerial = None;
        IdentityChanged = true;
    }
    Touch();
}

// Code 0 is no failure and is ignored; an accepted applicant is reported through OnAcceptInform.
void ZqGuildBoard::OnAcceptFail(ByteView b) {
    const auto fail = ZqMessages::TryRead<_guild_join_accept_fail_zocl>(b);
    if (!fail || fail->byRetCode == 0) return;
    Error(fail->byRetCode);
    Touch();
}

// Adds the new member to the roster. The row in Appliers is not removed here but by OnDelApplier.
void ZqGuildBoard::OnAcceptInform(ByteView b) {
    const auto joined = ZqMessages::TryRead<_guild_join_accept_inform_zocl>(b);
    if (!joined) return;
    Member m{.Serial = joined->dwMemberSerial,
             .Name = ZqText::CStr(joined->wszName),
             .Code = CodeOfClass(joined->byClass),
             .Level = joined->byLevel,
             .Pvp = joined->dwPvpPoint,
             .Rank = static_cast<uint8_t>(joined->byRank + 1),
             .Online = true};
    // A row with the same serial goes first, so a repeated message cannot list a member twice.
    std::erase_if(Members, [&](const Member& old) { return old.Serial == m.Serial; });
    // Whoever accepted the applicant gets no notice of it; the others do.
    if (joined->dwAccepterSerial != SelfSerial) Note(EventNotice, ZqLang::Printf(T(1302), m.Name));
    Members.push_back(std::move(m));
    SortMembers();
    RosterPage = 0;
    Touch();
}

void ZqGuildBoard::OnSelfLeaveResult(ByteView b) {
    Waiting = false;
    const auto result = ZqMessages::TryRead<_guild_self_leave_result_zocl>(b);
    if (!result) return;
    if (result->byRetCode != 0) {
        Error(result->byRetCode);
    } else {
        // Written before LeaveGuild, which clears Name but keeps the notices.
        Note(SystemNotice, ZqLang::Printf(T(1440), Name));
        LeaveGuild();
    }
    Touch();
}

void ZqGuildBoard::OnLeaveInform(ByteView b) {
    const auto left = ZqMessages::TryRead<guild_leave_inform>(b);
    if (!left) return;
    const uint32_t serial = left->dwMemberSerial;
    const Member* m = Find(serial);
    // A serial not in the roster ends here, without notice or redraw.
    if (m == nullptr) return;
    if (left->bySelf != 0) Note(EventNotice, ZqLang::Printf(T(1303), m->Name));
    if (left->byExpelled != 0) Note(EventNotice, ZqLang::Printf(T(3254), m->Name));
    // Must follow the notices: `m` points into Members, and erasing shifts the rows under it.
    std::erase_if(Members, [&](const Member& old) { return old.Serial == serial; });
    FitRosterPage();
    Touch();
}

void ZqGuildBoard::OnForceLeave() {
    Note(EventNotice, T(3260));
    LeaveGuild();
    Touch();
}

// Updates level and points in place and skips unknown serials. The rows are not sorted again, so
// they keep their positions until the next sort.
void ZqGuildBoard::OnAlterState(ByteView b) {
    using Inform = _guild_alter_member_state_inform_zocl;
    const auto changed = ZqMessages::TryRead<Inform>(b);
    if (!changed) return;
    for (const Inform::Entry& e : EntriesOf(changed->MemberList, changed->byAlterMemberNum)) {
        if (Member* m = FindMutable(e.dwMemberSerial)) {
            m->Level = e.byLevel;
            m->Pvp = e.dwPvpPoint;
        }
    }
    Touch();
}

void ZqGuildBoard::OnAlterGrade(ByteView b) {
    using Inform = _guild_alter_member_grade_inform_zocl;
    const auto changed = ZqMessages::TryRead<Inform>(b);
    if (!changed) return;
    for (const Inform::Entry& e : EntriesOf(changed->MemberList, changed->byCount)) {
        Member* m = FindMutable(e.dwMemberSerial);
        if (m == nullptr) continue;
        m->Rank = static_cast<uint8_t>(e.byRank + 1);
        m->Code = CodeOfClass(e.byClass);
        // The character's own new class also becomes the State, which has to agree with the code
        // in the roster.
        if (m->Serial == SelfSerial) {
            State = m->Code;
            IdentityChanged = true;
        }
    }
    // Sort also stores ascending as the new direction, returns to the first page and calls Touch,
    // so no Touch follows here.
    Sort(SortColumn, true);
}

// Takes the figures only for the guild the character is in; for another serial, or without a
// guild, it gives false and changes nothing. Name, money and roster are not part of this update.
bool ZqGuildBoard::OnInfoUpdate(ByteView b) {
    const auto info = ZqMessages::TryRead<_guild_info_update_inform_zocl>(b);
    if (!info || !InGuild() || info->dwGuildSerial != Serial) return false;
    // The grade is held at 1 or more, as in OnDownload and LeaveGuild.
    Grade = std::max<uint8_t>(1, info->byGrade);
    EmblemBack = info->dwEmblemBack;
    EmblemMark = info->dwEmblemMark;
    Win = info->dwWin;
    Draw = info->dwDraw;
    Lose = info->dwLose;
    Touch();
    return true;
}

void ZqGuildBoard::OnDisjoint(ByteView b) {
    const auto gone = ZqMessages::TryRead<_guild_disjoint_inform_zocl>(b);
    // Concerns only an open application to the guild that ended, so membership in a guild is not
    // affected by this message.
    if (!gone || State != 1 || gone->dwGuildSerial != AppliedSerial) return;
    Name.clear();
    AppliedSerial = None;
    State = 0;
    IdentityChanged = true;
    Touch();
}

// Marks the listed members as online. Those not listed keep what they had; nobody is set offline
// here.
void ZqGuildBoard::OnBuddyDownload(ByteView b) {
    const auto online = ZqMessages::TryRead<_guild_member_buddy_download_zocl>(b);
    if (!online) return;
    for (const GuildMemberPlace& place : EntriesOf(online->List, online->byCount))
        Place(place);
    Touch();
}

// Shared by the online list, the login and the position messages, so any report of a place also
// marks the member online. It leaves Touch to the caller, which lets a whole list end in one
// redraw. Null means that the serial is not in the roster.
ZqGuildBoard::Member* ZqGuildBoard::Place(const GuildMemberPlace& place) {
    Member* m = FindMutable(place.dwMemberSerial);
    if (m == nullptr) return nullptr;
    m->Online = true;
    m->Map = place.byMap;
    m->Region = place.byRegion;
    return m;
}

void ZqGuildBoard::OnMemberLogin(ByteView b) {
    const auto login = ZqMessages::TryRead<guild_member_login_inform>(b);
    if (!login) return;
    const Member* m = Place(login->Place);
    if (m == nullptr) return;
    Note(ChatNotice, ZqLang::Printf(T(2752), m->Name));
    Touch();
}

void ZqGuildBoard::OnMemberPos(ByteView b) {
    const auto moved = ZqMessages::TryRead<_guild_member_pos_inform_zocl>(b);
    // Moves are frequent compared with logins and write no notice; an unknown member causes no
    // redraw.
    if (moved && Place(moved->Place) != nullptr) Touch();
}

void ZqGuildBoard::OnMemberLogoff(ByteView b) {
    const auto logoff = ZqMessages::TryRead<_guild_member_logoff_inform_zocl>(b);
    if (!logoff) return;
    Member* m = FindMutable(logoff->dwMemberSerial);
    if (m == nullptr) return;
    m->Online = false;
    // The member stays in the roster, but the last known place is dropped, so no old map or region
    // remains with an offline row.
    m->Map = m->Region = 255;
    Note(ChatNotice, ZqLang::Printf(T(2753), m->Name));
    Touch();
}

}  // namespace zq
