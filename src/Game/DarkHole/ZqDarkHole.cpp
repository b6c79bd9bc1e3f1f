#include "Game/DarkHole/ZqDarkHole.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "Base/Format.h"
#include "Base/Numbers.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqText.h"

namespace zq {
namespace {

constexpr size_t NameSize = 17;

struct DescTable {
    bool Loaded = false;
    std::map<std::string, std::string, std::less<>> Texts;
};

DescTable& Descs() {
    static DescTable table;
    return table;
}

void LoadDescs(DescTable& table) {
    table.Loaded = true;
    DataFileOptions options;
    if (ZqDarkHole::DirOverride) options.Folder = *ZqDarkHole::DirOverride;
    // A broken file is logged once, as the table is read once; the briefing then falls back to its default.
    ReadDataFile(
        "darkhole.json",
        [&](const Json& root) {
            const Json* texts = root.Obj("texts");
            if (texts == nullptr) throw JsonError("json: no \"texts\" object");
            for (const JsonMember& member : texts->Members()) {
                if (member.Value.IsString()) table.Texts.emplace(member.Key, member.Value.ToStr());
            }
        },
        options);
}

}  // namespace

void ZqDarkHoleJob::Init(const TextFn& text, const std::function<std::string(uint8_t, uint16_t)>& itemName,
                         const std::function<std::string(uint16_t)>& monsterName) {
    Name.clear();
    Label.clear();
    if (Type == 1) {
        if (Need < 0) {
            Label = text(2086);
        } else if (Index != 0xFFFF) {
            Name = monsterName ? monsterName(Index) : std::string();
            if (Name.empty()) Name = text(851);
            Label = ZqLang::Printf(text(2088), Name);
        } else {
            Label = ZqLang::Printf(text(2087), Need);
        }
    } else if (Type == 0) {
        const std::string item = Index != 0xFFFF && itemName ? itemName(Table, Index) : std::string();
        if (Need < 0) {
            Label = text(2083);
        } else if (!item.empty()) {
            Name = item;
            Label = ZqLang::Printf(text(2085), Need, Name);
        } else {
            Label = ZqLang::Printf(text(2084), Need);
        }
    }
}

std::string ZqDarkHoleJob::Line(const TextFn& text) const {
    if (Pass) return ZqLang::Printf(text(2080), Label);
    if (Need < 1) return ZqLang::Printf(text(Type == 0 ? 2081 : 2082), Cur);
    if (!Name.empty()) return Format("{0} {1}/{2}", Name, Cur, Need);
    return ZqLang::Printf(text(Type != 0 ? 2087 : 2084), Need - Cur);
}

bool ZqDarkHoleMission::PortalOpen(uint16_t p) const {
    return AllPortals || std::ranges::find(Portals, p) != Portals.end();
}

ZqDarkHole::ZqDarkHole()
    : Text([](int32_t id) { return ZqStep3Data::Text(id); }),
      DescText([](const std::string& code) { return Desc(code); }),
      ItemName([](uint8_t table, uint16_t index) {
          const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
          return item != nullptr ? item->Name() : std::string();
      }),
      MonsterName([](uint16_t record) {
          const MonsterEntry* monster = ZqTables::Monster(record);
          return monster != nullptr ? ZqLang::Data(monster->name) : std::string();
      }) {}

bool ZqDarkHole::Handles(uint8_t sub) {
    return (sub >= 1 && sub <= 13) || (sub >= 16 && sub <= 19) || (sub >= 101 && sub <= 104) || sub == 206 ||
           sub == 208 || sub == 209 || sub == 211 || sub == 212;
}

std::string ZqDarkHole::CStr(ByteView body, size_t offset, size_t length) {
    if (offset >= body.size()) return {};
    return ZqText::CStr(body.subspan(offset, std::min(length, body.size() - offset)));
}

std::optional<std::string> ZqDarkHole::NameOf(uint32_t serial) const {
    const auto found = std::ranges::find(Members, serial, &std::pair<uint32_t, std::string>::first);
    if (found == Members.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> ZqDarkHole::Desc(const std::string& code) {
    if (code.empty()) return std::nullopt;
    DescTable& table = Descs();
    if (!table.Loaded) LoadDescs(table);
    const auto found = table.Texts.find(code);
    if (found == table.Texts.end()) return std::nullopt;
    return ZqLang::Data(found->second);
}

void ZqDarkHole::ResetForTests() {
    Descs() = {};
    DirOverride.reset();
}

int ZqDarkHole::SecondsLeft(double now) const {
    if (!TimerOn) return 0;
    // Added time is the server's to choose, so the end may lie past what an int counts.
    return std::max(0, Saturate<int>(std::ceil(TimerEnd - now - 0.000001)));
}

void ZqDarkHole::SetTimer(uint32_t seconds, double now, ZqDarkHoleOut& out) {
    if (!In) return;
    TimerOn = seconds < 360001;
    if (TimerOn) TimerEnd = now + seconds;
    out.TimerChanged = true;
}

void ZqDarkHole::SetBriefing(const std::string& code, ZqDarkHoleOut& out) {
    const std::optional<std::string> text = !code.empty() && DescText ? DescText(code) : std::nullopt;
    Briefing = text ? *text : Text(2089);
    out.BriefingSet = true;
}

void ZqDarkHole::ReadMission(ByteView body, bool late, double now, ZqDarkHoleOut& out) {
    const ByteReader in(body);
    const size_t head = late ? 27 : 23;
    const size_t record = late ? 27 : 24;
    ZqDarkHoleMission mission;
    mission.Desc = CStr(body, 0, NameSize);
    mission.LimSec = in.U32At(17);
    mission.PassSec = late ? in.U32At(21) : 0;
    mission.Order = in.U8At(late ? 25 : 21);
    const size_t count = std::min<size_t>(in.U8At(late ? 26 : 22), (body.size() - head) / record);
    for (size_t n = 0; n < count; ++n) {
        const size_t at = head + record * n;
        ZqDarkHoleJob job{
            .Type = in.U8At(at), .Table = in.U8At(at + 1), .Index = in.U16At(at + 2), .Need = in.I16At(at + 4)};
        job.Init(Text, ItemName, MonsterName);
        if (late) {
            job.Pass = in.U8At(at + 23) != 0;
            job.Cur = in.U16At(at + 24);
        }
        mission.Jobs.push_back(std::move(job));
    }
    if (late) {
        SetTimer(mission.LimSec == NoLimit ? NoLimit : mission.LimSec - std::min(mission.LimSec, mission.PassSec), now,
                 out);
    } else {
        SetTimer(mission.LimSec, now, out);
    }
    Mission = std::move(mission);
    if (!late) {
        SetBriefing(Mission->Desc, out);
        out.OpenBriefing = true;
    } else {
        out.GateReset = true;
    }
    out.JobsChanged = true;
    JobsShown = true;
}

bool ZqDarkHole::OnPacket(uint8_t sub, ByteView body, double now, ZqDarkHoleOut& out) {
    ++Packets;
    if (!Handles(sub)) return false;
    const ByteReader in(body);
    const size_t size = body.size();
    const auto jobAt = [&](size_t index) -> ZqDarkHoleJob* {
        return Mission && index < Mission->Jobs.size() ? &Mission->Jobs[index] : nullptr;
    };
    switch (sub) {
        case 1:
            if (size < 21) break;
            if (!NameOf(in.U32At(0))) {
                Members.emplace_back(in.U32At(0), CStr(body, 4, NameSize));
                out.Chat.push_back(ZqLang::Printf(Text(2102), Members.back().second));
            }
            break;
        case 2:
            if (size < 4) break;
            if (const auto name = NameOf(in.U32At(0))) {
                out.Chat.push_back(ZqLang::Printf(Text(2103), *name));
                std::erase_if(Members, [&](const auto& member) { return member.first == in.U32At(0); });
            }
            break;
        case 3: {
            if (size < 4) break;
            const uint32_t serial = in.U32At(0);
            const auto name = NameOf(serial);
            if (name && serial != Leader) {
                const bool hadLeader = Leader != 0;
                Leader = serial;
                if (hadLeader) out.Chat.push_back(ZqLang::Printf(Text(2104), *name));
            }
            break;
        }
        case 4:
            if (size < 41) break;
            QuestDesc = CStr(body, 0, NameSize);
            In = true;
            break;
        case 5: {
            if (size < 6) break;
            const size_t count = std::min<size_t>(in.U16At(4), (size - 6) / 21);
            Members.clear();
            for (size_t n = 0; n < count; ++n) {
                const size_t at = 6 + 21 * n;
                Members.emplace_back(in.U32At(at + 17), CStr(body, at, NameSize));
            }
            if (Leader == 0 && NameOf(in.U32At(0))) Leader = in.U32At(0);
            break;
        }
        case 6:
            if (size < 3) break;
            if (ZqDarkHoleJob* job = jobAt(in.U8At(0))) {
                job->Cur = in.U16At(1);
                JobsShown = out.JobsChanged = true;
            }
            break;
        case 7:
            Say(out, 2106);
            if (Mission && size >= 2) Mission->Portals.push_back(in.U16At(0));
            break;
        case 8:
            Say(out, 2107);
            if (Mission && size >= 1) {
                Mission->AllPortals = true;
                for (size_t n = 0; n < in.U8At(0) && 1 + n < size; ++n)
                    Mission->Portals.push_back(in.U8At(1 + n));
            }
            break;
        case 9:
            if (size < 1) break;
            if (ZqDarkHoleJob* job = jobAt(in.U8At(0))) {
                job->Pass = true;
                if (JobsShown) out.JobsChanged = true;
            }
            break;
        case 10:
            SetBriefing(CStr(body, 0, NameSize), out);
            out.OpenBriefing = out.JobsChanged = true;
            JobsShown = false;
            break;
        case 11: State = StateComplete; break;
        case 12:
            JobsShown = false;
            out.JobsChanged = true;
            break;
        case 13:
            if (size >= 23) ReadMission(body, false, now, out);
            break;
        case 16:
            Say(out, 2108);
            State = StateTimeout;
            if (TimerOn) {
                TimerEnd = now;
                out.TimerChanged = true;
            }
            break;
        case 17:
            if (size >= 27) ReadMission(body, true, now, out);
            break;
        case 18:
            if (std::string text = CStr(body, 0, size); !text.empty()) out.Chat.push_back(std::move(text));
            break;
        case 19:
            if (size < 4) break;
            if (TimerOn) {
                TimerEnd += in.I32At(0);
                out.TimerChanged = true;
            }
            out.AddSec = in.I32At(0);
            out.AddTime = true;
            break;
        case 102:
            out.GateReset = true;
            Say(out, 2473);
            break;
        case 104:
            if (size < 8) break;
            out.GateSet = true;
            out.GateIndex = in.U16At(2);
            out.GateSerial = in.U32At(4);
            break;
        case 206:
        case 208:
        case 211:
            if (size >= 1 && in.U8At(0) == 60)
                out.Chat.push_back(ZqLang::T(901980, "Unable to teleport during a battle."));
            break;
        case 212: {
            if (size < 11) break;
            const uint32_t serial = in.U32At(4);
            std::optional<std::string> name = PartyName ? PartyName(serial) : std::nullopt;
            if (!name || name->empty()) name = NameOf(serial);
            if (!name) break;
            std::string item = in.I32At(0) != 0 && ItemName ? ItemName(in.U8At(8), in.U16At(9)) : std::string();
            if (item.empty()) item = Text(103);
            out.Reward.emplace_back(ZqLang::Printf(Text(3141), *name), item);
            break;
        }
        default: break;
    }
    return true;
}

bool ZqDarkHole::OnEnteredDungeon(int map, ZqDarkHoleOut& out) {
    DungeonMap = map;
    State = StateInProgress;
    In = true;
    SetBriefing(Mission ? Mission->Desc : std::string(), out);
    return true;
}

int ZqDarkHole::OnLeftDungeon() {
    if (DungeonMap < 0) return -1;
    DungeonMap = -1;
    In = TimerOn = JobsShown = false;
    Members.clear();
    Mission.reset();
    Leader = 0;
    return State == StateComplete ? 1 : 2;
}

void ZqDarkHole::Reset() {
    QuestDesc.clear();
    In = false;
    State = StateInProgress;
    Leader = 0;
    Members.clear();
    Mission.reset();
    Briefing.clear();
    JobsShown = TimerOn = false;
    TimerEnd = 0;
    DungeonMap = -1;
}

}  // namespace zq
