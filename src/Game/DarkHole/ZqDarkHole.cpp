/*
 * Keeps a model of the party dungeon from the server's messages and reports through a
 * ZqDarkHoleOut what the caller has to refresh or print. OnPacket picks the case by sub code,
 * checks that the body reaches far enough, changes the stored state and sets flags or chat lines.
 * Both mission messages go through ReadMission, which builds the jobs, sets the timer and replaces
 * the old mission. Timer changes count only while In is set, so the quest info or OnEnteredDungeon
 * has to come before a mission for its limit to run. State outlives the messages, because
 * OnLeftDungeon derives its result from it.
 */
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
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DarkHoleRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

/// The result code of a move refused while the player fights.
constexpr uint8_t InBattle = 60;

// Loaded is kept apart from Texts, since an empty map may also mean that the file was read and
// gave nothing.
struct DescTable {
    bool Loaded = false;
    std::map<std::string, std::string, std::less<>> Texts;
};

// The table is built on the first call and then shared by every later lookup in the process, not
// held per ZqDarkHole.
DescTable& Descs() {
    static DescTable table;
    return table;
}

void LoadDescs(DescTable& table) {
    // Set before the read, so a load that fails still counts as done and later lookups do not go
    // back to the file.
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
                // Values that are not strings are skipped, and emplace keeps the first text if a
                // key appears twice.
                if (member.Value.IsString()) table.Texts.emplace(member.Key, member.Value.ToStr());
            }
        },
        options);
}

}  // namespace

// Derives Name and Label from the other fields, so it must run again if Type, Table, Index or Need
// change. A negative Need selects a wording without a number, and an Index of 0xFFFF means that no
// particular item or monster is asked for. Name stays empty unless there is a named target, and
// Line later picks its wording by that. A Type other than 0 or 1 leaves both strings empty.
void ZqDarkHoleJob::Init(const TextFn& text, const std::function<std::string(uint8_t, uint16_t)>& itemName,
                         const std::function<std::string(uint16_t)>& monsterName) {
    Name.clear();
    Label.clear();
    if (Type == 1) {
        if (Need < 0) {
            Label = text(2086);
        } else if (Index != 0xFFFF) {
            Name = monsterName ? monsterName(Index) : std::string();
            // An unknown monster gets a substitute name, so the job still counts as having a
            // target. An item without a name is treated differently below: Name stays empty and
            // the label gives the count alone.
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

// The order of the tests decides the wording. A passed job shows its label whatever its count
// says, and a job without a positive Need shows the running count. With Need 10 and Cur 3, a named
// target reads "Name 3/10", while an unnamed one gets the 7 still missing.
std::string ZqDarkHoleJob::Line(const TextFn& text) const {
    if (Pass) return ZqLang::Printf(text(2080), Label);
    if (Need < 1) return ZqLang::Printf(text(Type == 0 ? 2081 : 2082), Cur);
    if (!Name.empty()) return Format("{0} {1}/{2}", Name, Cur, Need);
    return ZqLang::Printf(text(Type != 0 ? 2087 : 2084), Need - Cur);
}

// AllPortals wins over the list, so even a portal that was never listed counts as open once it is
// set.
bool ZqDarkHoleMission::PortalOpen(uint16_t p) const {
    return AllPortals || std::ranges::find(Portals, p) != Portals.end();
}

// Fills the lookups with the game's own tables. They are replaceable function members, and
// PartyName is left empty here, which is why its caller tests it before use.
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
    // The gate's open and enter results are the dungeon gate's own.
    static constexpr ZqOp Handled[] = {
        Op::darkhole_new_member_inform_zocl,
        Op::darkhole_outof_member_inform_zocl,
        Op::darkhole_leader_change_inform_zocl,
        Op::darkhole_quest_info_inform,
        Op::darkhole_member_info_inform_zocl,
        Op::darkhole_job_count_inform_zocl,
        Op::darkhole_open_portal_by_react_inform_zocl,
        Op::darkhole_open_all_portal_by_result_inform_zocl,
        Op::darkhole_job_pass_inform,
        Op::darkhole_mission_pass_inform,
        Op::darkhole_mission_quest_inform,
        Op::darkhole_channel_close_inform,
        Op::darkhole_new_mission_inform,
        Op::darkhole_timeout_inform,
        Op::darkhole_mission_info_inform,
        Op::darkhole_real_msg_inform,
        Op::darkhole_real_add_time_inform_zocl,
        Op::darkhole_create,
        Op::darkhole_destroy,
        Op::darkhole_state_change,
        Op::darkhole_fixpositon,
        Op::darkhole_giveup_out_result_zocl,
        Op::darkhole_clear_out_result_zocl,
        Op::darkhole_ask_reenter_inform_zocl,
        Op::darkhole_answer_reenter_result_zocl,
        Op::darkhole_reward_message_inform,
    };
    // Only the sub code is compared, so the caller must already have matched the message type.
    return std::ranges::any_of(Handled, [sub](ZqOp op) { return op.Sub == sub; });
}

// Reads a string from a field that the body may cut short. With a body of 12 bytes, offset 10 and
// length 8, the span is 2 bytes long; an offset at or past the end gives an empty string.
std::string ZqDarkHole::CStr(ByteView body, size_t offset, size_t length) {
    if (offset >= body.size()) return {};
    return ZqText::CStr(body.subspan(offset, std::min(length, body.size() - offset)));
}

// Returns a copy of the name, so the result stays valid after the member is erased from the list.
std::optional<std::string> ZqDarkHole::NameOf(uint32_t serial) const {
    const auto found = std::ranges::find(Members, serial, &std::pair<uint32_t, std::string>::first);
    if (found == Members.end()) return std::nullopt;
    return found->second;
}

// Loads the table on the first code that is not empty. An empty or unknown code gives nullopt,
// which SetBriefing turns into the default text.
std::optional<std::string> ZqDarkHole::Desc(const std::string& code) {
    if (code.empty()) return std::nullopt;
    DescTable& table = Descs();
    if (!table.Loaded) LoadDescs(table);
    const auto found = table.Texts.find(code);
    if (found == table.Texts.end()) return std::nullopt;
    return ZqLang::Data(found->second);
}

void ZqDarkHole::ResetForTests() {
    // Also clears Loaded, so the next description reads the file again, by then without the
    // override folder.
    Descs() = {};
    DirOverride.reset();
}

// Rounds up, so 0.4 seconds left still show as 1. The small amount taken off first absorbs
// floating point error: 30.0000000004 shows as 30 and not as 31. An end that has passed gives 0.
int ZqDarkHole::SecondsLeft(double now) const {
    if (!TimerOn) return 0;
    // Added time is the server's to choose, so the end may lie past what an int counts.
    return std::max(0, Saturate<int>(std::ceil(TimerEnd - now - 0.000001)));
}

// Does nothing while In is false, so a limit that arrives outside the dungeon starts no countdown.
void ZqDarkHole::SetTimer(uint32_t seconds, double now, ZqDarkHoleOut& out) {
    if (!In) return;
    // The longest time that runs is 360000 seconds, or 100 hours. Anything above switches the
    // timer off, and NoLimit is handled by the same test.
    TimerOn = seconds < 360001;
    if (TimerOn) TimerEnd = now + seconds;
    // Raised for switching off as well, so that the caller can take a running countdown away.
    out.TimerChanged = true;
}

void ZqDarkHole::SetBriefing(const std::string& code, ZqDarkHoleOut& out) {
    // The && binds before the ?:, so DescText is called only if the code is not empty and the
    // function is set.
    const std::optional<std::string> text = !code.empty() && DescText ? DescText(code) : std::nullopt;
    Briefing = text ? *text : Text(2089);
    out.BriefingSet = true;
}

namespace {

/// How many entries of a list its body holds whole, behind the member before the list.
template <class Record, class Member, class Entry>
size_t WholeEntries(ByteView body, Member Record::* before) {
    // The size test comes before the subtraction, because an unsigned difference would wrap on a
    // short body. With a head of 10 bytes, entries of 8 and a body of 35, three whole entries fit
    // and the last byte is ignored.
    const size_t head = WireEnd(before);
    return body.size() < head ? 0 : (body.size() - head) / WireSize<Entry>;
}

std::string Code(const DarkHoleCode& code) {
    return ZqText::CStr(ByteView(code));
}

}  // namespace

// Builds the mission from one of two records. The late form carries the seconds already passed and
// the progress of each job, the other one starts every job at zero. The caller must have checked
// that the body reaches JobCount; the entries behind it may be cut short.
void ZqDarkHole::ReadMission(ByteView body, bool late, double now, ZqDarkHoleOut& out) {
    ZqDarkHoleMission mission;
    // Generic, because the two entry types are distinct but share these four fields. The texts are
    // made here once, before any progress is copied in.
    const auto job = [&](const auto& entry) {
        ZqDarkHoleJob made{.Type = entry.Type, .Table = entry.Table, .Index = entry.Index, .Need = entry.Need};
        made.Init(Text, ItemName, MonsterName);
        return made;
    };
    if (late) {
        using Info = darkhole_mission_info_inform;
        const auto info = ZqWire::Read<Info>(body);
        mission.Desc = Code(info.Desc);
        mission.LimSec = info.LimSec;
        mission.PassSec = info.PassSec;
        mission.Order = info.Order;
        // Takes the smaller of the announced count and the entries that arrived: a JobCount of 8
        // with three whole entries gives three jobs.
        const size_t count = std::min<size_t>(
            info.JobCount, WholeEntries<Info, uint8_t, darkhole_mission_info_inform___job>(body, &Info::JobCount));
        for (const darkhole_mission_info_inform___job& entry : EntriesOf(info.Jobs, count)) {
            ZqDarkHoleJob made = job(entry);
            made.Pass = entry.Pass != 0;
            made.Cur = entry.Cur;
            mission.Jobs.push_back(std::move(made));
        }
        // Starts the countdown with the time that remains: a limit of 900 with 250 passed gives
        // 650. The inner min keeps the unsigned difference from wrapping when more has passed than
        // the limit allows, so 600 with 700 passed gives 0.
        SetTimer(mission.LimSec == NoLimit ? NoLimit : mission.LimSec - std::min(mission.LimSec, mission.PassSec), now,
                 out);
    } else {
        using New = darkhole_new_mission_inform;
        const auto fresh = ZqWire::Read<New>(body);
        mission.Desc = Code(fresh.Desc);
        mission.LimSec = fresh.LimSec;
        mission.Order = fresh.Order;
        const size_t count = std::min<size_t>(
            fresh.JobCount, WholeEntries<New, uint8_t, darkhole_new_mission_inform___job>(body, &New::JobCount));
        for (const darkhole_new_mission_inform___job& entry : EntriesOf(fresh.Jobs, count))
            mission.Jobs.push_back(job(entry));
        SetTimer(mission.LimSec, now, out);
    }
    // Replaces the mission as a whole, so the portals opened in the previous one are closed again.
    Mission = std::move(mission);
    // A fresh mission brings its briefing to the front. A late one leaves Briefing as it is and
    // asks for the gate to be reset instead.
    if (!late) {
        SetBriefing(Mission->Desc, out);
        out.OpenBriefing = true;
    } else {
        out.GateReset = true;
    }
    out.JobsChanged = true;
    JobsShown = true;
}

// Returns whether the sub code belongs to this model, not whether the body was usable: a message
// that is too short still returns true and leaves out as it was in most cases. Packets counts the
// refused sub codes too.
bool ZqDarkHole::OnPacket(uint8_t sub, ByteView body, double now, ZqDarkHoleOut& out) {
    ++Packets;
    if (!Handles(sub)) return false;
    // The model reads what a body holds of its record and leaves a message alone that falls short of what it needs.
    const auto jobAt = [&](size_t index) -> ZqDarkHoleJob* {
        // Null without a mission or for an index past the jobs. The pointer leads into
        // Mission->Jobs and ends with that mission.
        return Mission && index < Mission->Jobs.size() ? &Mission->Jobs[index] : nullptr;
    };
    switch (sub) {
        case Op::darkhole_new_member_inform_zocl.Sub: {
            using Joined = _darkhole_new_member_inform_zocl;
            if (!Holds(body, &Joined::wszName)) break;
            const auto joined = ZqWire::Read<Joined>(body);
            // A serial that is already listed is ignored, so a repeated message adds no second
            // entry and no second chat line.
            if (!NameOf(joined.dwSerial)) {
                Members.emplace_back(joined.dwSerial, ZqText::CStr(ByteView(joined.wszName)));
                out.Chat.push_back(ZqLang::Printf(Text(2102), Members.back().second));
            }
            break;
        }
        case Op::darkhole_outof_member_inform_zocl.Sub: {
            using Left = _darkhole_outof_member_inform_zocl;
            if (!Holds(body, &Left::dwSerial)) break;
            const uint32_t serial = ZqWire::Read<Left>(body).dwSerial;
            if (const auto name = NameOf(serial)) {
                out.Chat.push_back(ZqLang::Printf(Text(2103), *name));
                std::erase_if(Members, [&](const auto& member) { return member.first == serial; });
            }
            break;
        }
        case Op::darkhole_leader_change_inform_zocl.Sub: {
            using Lead = _darkhole_leader_change_inform_zocl;
            if (!Holds(body, &Lead::dwSerial)) break;
            const uint32_t serial = ZqWire::Read<Lead>(body).dwSerial;
            const auto name = NameOf(serial);
            // A serial that is not in Members is ignored. Leader 0 means that none is known yet,
            // so the first leader is taken over silently and only a later change is announced.
            if (name && serial != Leader) {
                const bool hadLeader = Leader != 0;
                Leader = serial;
                if (hadLeader) out.Chat.push_back(ZqLang::Printf(Text(2104), *name));
            }
            break;
        }
        case Op::darkhole_quest_info_inform.Sub:
            if (!Holds(body, &darkhole_quest_info_inform::Rizazi)) break;
            QuestDesc = Code(ZqWire::Read<darkhole_quest_info_inform>(body).QuestDesc);
            // From here on SetTimer takes effect.
            In = true;
            break;
        case Op::darkhole_member_info_inform_zocl.Sub: {
            using Party = _darkhole_member_info_inform_zocl;
            if (!Holds(body, &Party::wCount)) break;
            const auto party = ZqWire::Read<Party>(body);
            const size_t count = std::min<size_t>(
                party.wCount,
                WholeEntries<Party, uint16_t, _darkhole_member_info_inform_zocl___member>(body, &Party::wCount));
            // The message carries the whole party, so the list is rebuilt. This has to happen
            // before the leader is looked up, since NameOf searches Members.
            Members.clear();
            for (const auto& member : EntriesOf(party.List, count))
                Members.emplace_back(member.dwSerial, ZqText::CStr(ByteView(member.wszName)));
            // Fills in a missing leader only, so one that is already known is not overwritten by
            // this list.
            if (Leader == 0 && NameOf(party.dwLeaderSerial)) Leader = party.dwLeaderSerial;
            break;
        }
        case Op::darkhole_job_count_inform_zocl.Sub: {
            using Count = _darkhole_job_count_inform_zocl;
            if (!Holds(body, &Count::Cur)) break;
            const auto count = ZqWire::Read<Count>(body);
            if (ZqDarkHoleJob* job = jobAt(count.Job)) {
                job->Cur = count.Cur;
                // Progress also brings back a job list that was hidden before.
                JobsShown = out.JobsChanged = true;
            }
            break;
        }
        case Op::darkhole_open_portal_by_react_inform_zocl.Sub: {
            using Portal = _darkhole_open_portal_by_react_inform_zocl;
            // Announced even when there is no mission or the body is too short to name the portal.
            Say(out, 2106);
            if (Mission && Holds(body, &Portal::wPortal))
                Mission->Portals.push_back(ZqWire::Read<Portal>(body).wPortal);
            break;
        }
        case Op::darkhole_open_all_portal_by_result_inform_zocl.Sub: {
            using Portals = _darkhole_open_all_portal_by_result_inform_zocl;
            Say(out, 2107);
            // A body that passes this test holds at least the count byte, so taking 1 from its
            // size below cannot wrap.
            if (Mission && Holds(body, &Portals::byCount)) {
                const auto all = ZqWire::Read<Portals>(body);
                Mission->AllPortals = true;
                // The indexes that the body holds, however many its count names.
                for (const uint8_t portal : EntriesOf(all.byPortal, std::min<size_t>(all.byCount, body.size() - 1)))
                    Mission->Portals.push_back(portal);
            }
            break;
        }
        case Op::darkhole_job_pass_inform.Sub:
            if (!Holds(body, &darkhole_job_pass_inform::Job)) break;
            if (ZqDarkHoleJob* job = jobAt(ZqWire::Read<darkhole_job_pass_inform>(body).Job)) {
                job->Pass = true;
                // The pass is recorded in any case, but a hidden list needs no redraw.
                if (JobsShown) out.JobsChanged = true;
            }
            break;
        case Op::darkhole_mission_pass_inform.Sub:
            // Here the code names the closing text, and an empty one still gives the default
            // briefing. The mission itself is kept; only its job list is hidden.
            SetBriefing(Code(ZqWire::Read<darkhole_mission_pass_inform>(body).Desc), out);
            out.OpenBriefing = out.JobsChanged = true;
            JobsShown = false;
            break;
        // Nothing is shown now; OnLeftDungeon reads this state later and returns 1 for it.
        case Op::darkhole_mission_quest_inform.Sub: State = StateComplete; break;
        case Op::darkhole_channel_close_inform.Sub:
            JobsShown = false;
            out.JobsChanged = true;
            break;
        case Op::darkhole_new_mission_inform.Sub:
            if (Holds(body, &darkhole_new_mission_inform::JobCount)) ReadMission(body, false, now, out);
            break;
        case Op::darkhole_timeout_inform.Sub:
            Say(out, 2108);
            State = StateTimeout;
            if (TimerOn) {
                // Moves the end to now instead of switching the timer off, so SecondsLeft gives 0
                // while TimerOn stays true.
                TimerEnd = now;
                out.TimerChanged = true;
            }
            break;
        case Op::darkhole_mission_info_inform.Sub:
            if (Holds(body, &darkhole_mission_info_inform::JobCount)) ReadMission(body, true, now, out);
            break;
        case Op::darkhole_real_msg_inform.Sub: {
            // A text cut short is shown as far as it came.
            const auto message = ZqWire::Read<darkhole_real_msg_inform>(body);
            if (std::string text = ZqText::CStr(ByteView(message.wszMessage)); !text.empty())
                out.Chat.push_back(std::move(text));
            break;
        }
        case Op::darkhole_real_add_time_inform_zocl.Sub: {
            using Added = _darkhole_real_add_time_inform_zocl;
            if (!Holds(body, &Added::AddSec)) break;
            const int32_t added = ZqWire::Read<Added>(body).AddSec;
            if (TimerOn) {
                // The value is signed, so a negative one shortens the time. AddSec and AddTime are
                // reported even if no timer runs.
                TimerEnd += added;
                out.TimerChanged = true;
            }
            out.AddSec = added;
            out.AddTime = true;
            break;
        }
        case Op::darkhole_destroy.Sub:
            out.GateReset = true;
            Say(out, 2473);
            break;
        case Op::darkhole_fixpositon.Sub: {
            if (!Holds(body, &darkhole_fixpositon::dwGateSerial)) break;
            const auto gate = ZqWire::Read<darkhole_fixpositon>(body);
            // GateIndex and GateSerial carry a gate only together with this flag; otherwise they
            // hold their defaults.
            out.GateSet = true;
            out.GateIndex = gate.wGateIndex;
            out.GateSerial = gate.dwGateSerial;
            break;
        }
        case Op::darkhole_giveup_out_result_zocl.Sub:
        case Op::darkhole_clear_out_result_zocl.Sub:
        case Op::darkhole_answer_reenter_result_zocl.Sub: {
            // The three answers begin alike with their result code.
            if (!Holds(body, &_darkhole_answer_reenter_result_zocl::byRetCode)) break;
            // Other result codes pass without a chat line.
            if (ZqWire::Read<_darkhole_answer_reenter_result_zocl>(body).byRetCode == InBattle)
                out.Chat.push_back(ZqLang::T(901980, "Unable to teleport during a battle."));
            break;
        }
        case Op::darkhole_reward_message_inform.Sub: {
            using Reward = darkhole_reward_message_inform;
            if (!Holds(body, &Reward::wIndex)) break;
            const auto reward = ZqWire::Read<Reward>(body);
            // The party's name for the serial comes first and the member list second. Without
            // either there is nobody to name, and the reward is dropped.
            std::optional<std::string> name = PartyName ? PartyName(reward.dwSerial) : std::nullopt;
            if (!name || name->empty()) name = NameOf(reward.dwSerial);
            if (!name) break;
            std::string item =
                reward.nRewarded != 0 && ItemName ? ItemName(reward.byTable, reward.wIndex) : std::string();
            // Covers a reward of nothing, a missing lookup and an item without a name with the
            // same general text.
            if (item.empty()) item = Text(103);
            out.Reward.emplace_back(ZqLang::Printf(Text(3141), *name), item);
            break;
        }
        default: break;
    }
    return true;
}

// Uses the mission's briefing if its message came before the entry, and the default text
// otherwise. The map must not be negative, because OnLeftDungeon takes a negative DungeonMap as
// not being inside.
bool ZqDarkHole::OnEnteredDungeon(int map, ZqDarkHoleOut& out) {
    DungeonMap = map;
    State = StateInProgress;
    In = true;
    SetBriefing(Mission ? Mission->Desc : std::string(), out);
    return true;
}

// Returns -1 if no dungeon was entered, 1 after a completed quest and 2 for any other end.
// Clearing DungeonMap makes a second call return -1. State is left alone, as the result is read
// from it last; the next entry sets it anew.
int ZqDarkHole::OnLeftDungeon() {
    if (DungeonMap < 0) return -1;
    DungeonMap = -1;
    In = TimerOn = JobsShown = false;
    Members.clear();
    Mission.reset();
    Leader = 0;
    return State == StateComplete ? 1 : 2;
}

// Clears more than OnLeftDungeon does: the quest text, the briefing and the state go too. The
// lookup functions and the Packets counter stay.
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
