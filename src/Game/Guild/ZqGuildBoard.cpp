#include "Game/Guild/ZqGuildBoard.h"

#include <algorithm>

#include "Game/Extension/StableSort.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

uint8_t ZqGuildBoard::CodeOfClass(uint8_t cls) {
    return ZqGuildNpc::StateOfClass(cls);
}

void ZqGuildBoard::Touch() {
    ++Version;
    Changed.Emit();
}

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

void ZqGuildBoard::Note(int kind, const std::string& text) {
    if (!text.empty()) Notices.emplace_back(kind, text);
}

void ZqGuildBoard::Error(int code) {
    if (const auto text = ZqGuildNpc::ErrorText(code)) Note(SystemNotice, *text);
}

std::string ZqGuildBoard::Str(ByteView b, size_t o, int n) {
    if (n <= 0 || o >= b.size()) return {};
    return ZqText::CStr(b.subspan(o, std::min<size_t>(static_cast<size_t>(n), b.size() - o)));
}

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
    LeaveGuild();
    SelfSerial = self;
    Serial = guildSerial;
    Waiting = CloseWindow = false;
    State = guildSerial != 0 && guildSerial != None ? NotDownloaded : 0;
}

int ZqGuildBoard::Pages(size_t count, int per) {
    return per <= 0 ? 0 : static_cast<int>((count + static_cast<size_t>(per) - 1) / static_cast<size_t>(per));
}

void ZqGuildBoard::SortMembers() {
    // The column's order, descending unless asked otherwise; equal rows keep their places.
    const auto less = [this](const Member& a, const Member& b) {
        const auto cmp = [&](const auto& x, const auto& y) { return SortAscending ? x < y : y < x; };
        switch (SortColumn) {
            case 0: return cmp(a.Name, b.Name);
            case 1: return cmp(a.Level, b.Level);
            case 2: return cmp(a.Pvp, b.Pvp);
            case 3: return cmp(a.Rank, b.Rank);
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
    const int at = ApplierPage * ApplierPerPage + row;
    if (row < 0 || at >= static_cast<int>(Appliers.size())) return;
    Appliers[at].Marked = !Appliers[at].Marked;
    Touch();
}

bool ZqGuildBoard::AnyMarked() const {
    return std::ranges::any_of(Appliers, &Applier::Marked);
}

std::vector<uint32_t> ZqGuildBoard::MarkedAppliers() const {
    std::vector<uint32_t> serials;
    for (const Applier& a : Appliers) {
        if (a.Marked) serials.push_back(a.Serial);
    }
    return serials;
}

Bytes ZqGuildBoard::BuildDownload() {
    return ZqWire::Build({27, 5}, Bytes{0});
}

Bytes ZqGuildBoard::BuildApplyCancel() {
    return ZqWire::Build({27, 10}, Bytes{0});
}

Bytes ZqGuildBoard::BuildAccept(bool accept, uint32_t applier) {
    return ZqWire::Build({27, 13}, ByteWriter().U8(accept ? 1 : 0).U32(applier).Take());
}

Bytes ZqGuildBoard::BuildSelfLeave() {
    return ZqWire::Build({27, 16}, Bytes{0});
}

void ZqGuildBoard::FitRosterPage() {
    if (RosterPage >= RosterPages()) RosterPage = 0;
}

bool ZqGuildBoard::OnDownload(ByteView b) {
    if (b.size() < WireSize<_guild_member_download_zocl>) return false;
    const auto head = DecodeRecord<_guild_member_download_zocl>(b);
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
        if (const Member* old = Find(m.Serial)) {
            m.Online = old->Online;
            m.Map = old->Map;
            m.Region = old->Region;
        }
        if (m.Serial == SelfSerial) m.Online = true;
    }
    Members = std::move(members);
    if (own) {
        State = *own;
    } else if (State < 2 || State == NotDownloaded) {
        State = 2;
    }
    AppliedSerial = None;
    SortMembers();
    FitRosterPage();
    IdentityChanged = true;
    if (head.byKind == 2) Note(EventNotice, ZqLang::Printf(T(1426), Name));
    if (head.byKind == 0) Note(EventNotice, ZqLang::Printf(T(1298), Name));
    Touch();
    return true;
}

bool ZqGuildBoard::OnApplierDownload(ByteView b) {
    constexpr uint8_t NoApplicants = 255, MostLevel = 55;
    if (b.size() < WireSize<_guild_applier_download_zocl>) return false;
    const uint8_t count = DecodeRecord<_guild_applier_download_zocl>(b).byCount;
    size_t at = WireSize<_guild_applier_download_zocl>;
    // One entry that is not whole, or of a level no character has, refuses the whole list.
    const auto entries = GuildApplicants::Read(b, at, count == NoApplicants ? 0 : count);
    if (!entries) return false;
    std::vector<Applier> appliers;
    for (const GuildApplicants::Item& entry : *entries) {
        const GuildApplicantEntry& e = entry.Fields;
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
    if (b.size() < 30) return;
    const ByteReader in(b);
    Applier a{.Serial = in.U32At(0),
              .ApplyTime = in.U32At(26),
              .Pvp = in.U32At(22),
              .Name = Str(b, 4, 17),
              .Level = in.U8At(21)};
    std::erase_if(Appliers, [&](const Applier& old) { return old.Serial == a.Serial; });
    Note(EventNotice, ZqLang::Printf(T(1427), a.Name));
    Appliers.push_back(std::move(a));
    ApplierPage = 0;
    Touch();
}

void ZqGuildBoard::OnDelApplier(ByteView b) {
    if (b.size() < 5) return;
    const uint32_t serial = ByteReader(b).U32At(0);
    if (std::erase_if(Appliers, [&](const Applier& a) { return a.Serial == serial; }) == 0) return;
    ApplierPage = 0;
    Touch();
}

void ZqGuildBoard::OnApplyResult(ByteView b) {
    if (b.size() < 22 || b[0] != 0) return;
    State = 1;
    AppliedSerial = ByteReader(b).U32At(1);
    Name = Str(b, 5, 17);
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
    Waiting = false;
    if (b.empty()) return;
    if (b[0] != 0) {
        Error(b[0]);
    } else {
        Note(SystemNotice, ZqLang::Printf(T(1437), Name));
        Name.clear();
        State = 0;
        AppliedSerial = None;
        IdentityChanged = true;
    }
    Touch();
}

void ZqGuildBoard::OnAcceptFail(ByteView b) {
    if (b.empty() || b[0] == 0) return;
    Error(b[0]);
    Touch();
}

void ZqGuildBoard::OnAcceptInform(ByteView b) {
    if (b.size() < 32) return;
    const ByteReader in(b);
    Member m{.Serial = in.U32At(4),
             .Name = Str(b, 8, 17),
             .Code = CodeOfClass(in.U8At(25)),
             .Level = in.U8At(26),
             .Pvp = in.U32At(27),
             .Rank = static_cast<uint8_t>(in.U8At(31) + 1),
             .Online = true};
    std::erase_if(Members, [&](const Member& old) { return old.Serial == m.Serial; });
    if (in.U32At(0) != SelfSerial) Note(EventNotice, ZqLang::Printf(T(1302), m.Name));
    Members.push_back(std::move(m));
    SortMembers();
    RosterPage = 0;
    Touch();
}

void ZqGuildBoard::OnSelfLeaveResult(ByteView b) {
    Waiting = false;
    if (b.empty()) return;
    if (b[0] != 0) {
        Error(b[0]);
    } else {
        Note(SystemNotice, ZqLang::Printf(T(1440), Name));
        LeaveGuild();
    }
    Touch();
}

void ZqGuildBoard::OnLeaveInform(ByteView b) {
    if (b.size() < 6) return;
    const uint32_t serial = ByteReader(b).U32At(2);
    const Member* m = Find(serial);
    if (m == nullptr) return;
    if (b[0] != 0) Note(EventNotice, ZqLang::Printf(T(1303), m->Name));
    if (b[1] != 0) Note(EventNotice, ZqLang::Printf(T(3254), m->Name));
    std::erase_if(Members, [&](const Member& old) { return old.Serial == serial; });
    FitRosterPage();
    Touch();
}

void ZqGuildBoard::OnForceLeave() {
    Note(EventNotice, T(3260));
    LeaveGuild();
    Touch();
}

void ZqGuildBoard::OnAlterState(ByteView b) {
    if (b.empty()) return;
    const ByteReader in(b);
    for (size_t n = 0, at = 1; n < b[0] && at + 9 <= b.size(); ++n, at += 9) {
        if (Member* m = FindMutable(in.U32At(at))) {
            m->Level = in.U8At(at + 4);
            m->Pvp = in.U32At(at + 5);
        }
    }
    Touch();
}

void ZqGuildBoard::OnAlterGrade(ByteView b) {
    if (b.empty()) return;
    const ByteReader in(b);
    for (size_t n = 0, at = 1; n < b[0] && at + 6 <= b.size(); ++n, at += 6) {
        Member* m = FindMutable(in.U32At(at));
        if (m == nullptr) continue;
        m->Rank = static_cast<uint8_t>(in.U8At(at + 4) + 1);
        m->Code = CodeOfClass(in.U8At(at + 5));
        if (m->Serial == SelfSerial) {
            State = m->Code;
            IdentityChanged = true;
        }
    }
    Sort(SortColumn, true);
}

bool ZqGuildBoard::OnInfoUpdate(ByteView b) {
    if (b.size() < 25 || !InGuild()) return false;
    const ByteReader in(b);
    if (in.U32At(0) != Serial) return false;
    Grade = std::max<uint8_t>(1, in.U8At(4));
    EmblemBack = in.U32At(5);
    EmblemMark = in.U32At(9);
    Win = in.U32At(13);
    Draw = in.U32At(17);
    Lose = in.U32At(21);
    Touch();
    return true;
}

void ZqGuildBoard::OnDisjoint(ByteView b) {
    if (b.size() < 4 || State != 1 || ByteReader(b).U32At(0) != AppliedSerial) return;
    Name.clear();
    AppliedSerial = None;
    State = 0;
    IdentityChanged = true;
    Touch();
}

void ZqGuildBoard::OnBuddyDownload(ByteView b) {
    if (b.size() < 3) return;
    const ByteReader in(b);
    for (size_t n = 0, at = 3; n < b[2] && at + 7 <= b.size(); ++n, at += 7) {
        if (Member* m = FindMutable(in.U32At(at))) {
            m->Online = true;
            m->Map = in.U8At(at + 4);
            m->Region = in.U8At(at + 6);
        }
    }
    Touch();
}

void ZqGuildBoard::Online(ByteView b, bool notice) {
    if (b.size() < 7) return;
    Member* m = FindMutable(ByteReader(b).U32At(0));
    if (m == nullptr) return;
    m->Online = true;
    m->Map = b[4];
    m->Region = b[6];
    if (notice) Note(ChatNotice, ZqLang::Printf(T(2752), m->Name));
    Touch();
}

void ZqGuildBoard::OnMemberLogin(ByteView b) {
    Online(b, true);
}

void ZqGuildBoard::OnMemberPos(ByteView b) {
    Online(b, false);
}

void ZqGuildBoard::OnMemberLogoff(ByteView b) {
    if (b.size() < 4) return;
    Member* m = FindMutable(ByteReader(b).U32At(0));
    if (m == nullptr) return;
    m->Online = false;
    m->Map = m->Region = 255;
    Note(ChatNotice, ZqLang::Printf(T(2753), m->Name));
    Touch();
}

}  // namespace zq
