/*
 * Translates the server's messages about abilities, effects and potions into calls on a sink, and
 * builds the client's requests to use abilities and to change link slots. Incoming messages enter
 * through DispatchAbilities, which looks the opcode up in two tables; the handler found there
 * reads a record from the body and passes its values on. Nothing is kept between messages, so
 * whatever has to be remembered is the sink's business. The builders go the other way: each fills
 * one request record from its arguments and returns it as bytes.
 */
#include "Net/Feeds/Character/Step3Topics.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq::ZqStep3Feed {
namespace {

using namespace Topics;

// Splits one array of counters into skills, forces and masteries. A return code other than 0 ends
// it before the sink is called, so a failed download never looks like a character without
// counters.
void ReportCounters(ByteView body, IStep3Sink& sink) {
    // The counters run in the order of the stat index: four of weapons, defence and shield, the skills, the
    // forces, then four more of making and the special one. The resources behind them are not shown.
    constexpr size_t Skills = 48;
    constexpr size_t Forces = 24;
    constexpr size_t MasteriesAtEachEnd = 4;

    const auto download = ReadThrough(body, &_cum_download_result_zocl::Stat);
    if (download.byRetCode != 0) return;
    const std::span<const uint32_t> stats(download.Stat);
    // With the constants above, skills are the entries 4 to 51 and forces the entries 52 to 75.
    const auto skills = stats.subspan(MasteriesAtEachEnd, Skills);
    const auto forces = stats.subspan(MasteriesAtEachEnd + Skills, Forces);
    std::vector<uint32_t> masteries(stats.begin(), stats.begin() + MasteriesAtEachEnd);
    // The last four are taken from the end of the array, not from an offset behind the forces.
    // They follow the forces directly only while the array holds 4 + 48 + 24 + 4 = 80 counters. In
    // the result they stand at 4 to 7, behind the first four.
    masteries.insert(masteries.end(), stats.end() - MasteriesAtEachEnd, stats.end());
    sink.OnCum({skills.begin(), skills.end()}, {forces.begin(), forces.end()}, masteries);
}

// Gives the sink two lists that run in parallel: the use count at a position belongs to the force
// at the same position. The same count also goes into the item as its Dur.
void ReportForces(ByteView body, IStep3Sink& sink) {
    using Download = _force_download_result_zocl;
    // The message names no table; this is the number that forces have in the client's item data.
    constexpr ServerItemTable ForceItemTable{18};

    const auto download = ReadThrough(body, &Download::bySlotNum);
    if (download.byRetCode != 0) return;
    std::vector<NetItem> forces;
    std::vector<uint32_t> uses;
    // The slot is the entry's position in the message, counted from 0, and not a number that the
    // server sends. It must therefore rise exactly once for each entry, which the push below does.
    for (int slot = 0; const auto& force : HeldEntries(body, download, &Download::ItemSlotInfo, download.bySlotNum)) {
        forces.push_back({.Storage = StorageCode::Force,
                          .Table = ForceItemTable,
                          .Index = force.wItemIndex,
                          .Dur = force.dwCum,
                          .Slot = slot++});
        uses.push_back(force.dwCum);
    }
    sink.OnForces(forces, uses);
}

void ReportLinkBoard(ByteView body, IStep3Sink& sink) {
    using Board = _linkboard_download_result_zocl;
    // The window's layout counts as saved only where the body reaches the word that says so.
    const auto board = ReadThrough(body, &Board::byLinkLock);
    // Reading only through the lock byte lets a shorter body pass. If it ends there, the links and
    // the lock are still reported, with uiSaved false; otherwise the second word of dwSkill
    // decides.
    const bool uiSaved = Holds(body, &Board::dwSkill) && board.dwSkill[1] != 0;
    sink.OnLinkBoard({board.wLinkBoard.begin(), board.wLinkBoard.end()}, board.byLinkLock, uiSaved);
}

// Collects the waiting times that still run. The sink is called even when no place is in use, and
// then gets an empty list.
void ReportDelays(ByteView body, IStep3Sink& sink) {
    constexpr uint8_t Unused = 0xFF;

    const auto download = WholeRecord<_sf_delay_download_result_zocl>(body);
    std::vector<SfDelay> delays;
    // A place holds an ability and a mastery that are independent of each other, so it adds none,
    // one or two entries. With 0xFF as the ability's code and 2 as the mastery's, only the mastery
    // is added.
    for (size_t place = 0; place < _sf_delay_download_result_zocl::Places; ++place) {
        const auto& ability = download.EFF[place];
        const auto& mastery = download.MAS[place];
        if (ability.byEffectCode != Unused)
            delays.push_back(
                {.Code = ability.byEffectCode, .Index = ability.wEffectIndex, .RemainMs = ability.dwRemainTime});
        // A mastery is known by its code and mastery number and has no index, so IsMastery has to
        // tell the sink which of the fields count.
        if (mastery.byEffectCode != Unused)
            delays.push_back({.Code = mastery.byEffectCode,
                              .Mastery = mastery.byMastery,
                              .RemainMs = mastery.dwRemainTime,
                              .IsMastery = true});
    }
    sink.OnSfDelays(delays);
}

// The byte is not checked against the named kinds, so code that receives the result can't count on
// getting one of them.
CombatKind KindOf(uint8_t code) {
    return static_cast<CombatKind>(code);
}

/// What the others see of an ability that someone used; `result` comes with what differs between the three kinds.
template <class Other>
void ReportOther(const Other& other, SfOtherResult result, IStep3Sink& sink) {
    // The return code is passed on and not tested, so the sink also hears of uses that failed and
    // has to look at it. The template fits any record that has these same three members: the code,
    // the performer and the target.
    result.Ret = other.byRetCode;
    result.PerformerKind = KindOf(other.idPerformer.byID);
    result.PerformerIndex = other.idPerformer.wIndex;
    result.PerformerSerial = other.idPerformer.dwSerial;
    result.TargetKind = KindOf(other.idDster.byID);
    result.TargetIndex = other.idDster.wIndex;
    result.TargetSerial = other.idDster.dwSerial;
    sink.OnSfOther(result);
}

void ReportForceOther(ByteView body, IStep3Sink& sink) {
    const auto other = WholeRecord<_force_result_other_zocl>(body);
    ReportOther(other, {.Type = SfTypeCode::Force, .Index = other.byForceIndex, .Level = other.byForceLv}, sink);
}

void ReportSkillOther(ByteView body, IStep3Sink& sink) {
    const auto other = WholeRecord<_skill_result_other_zocl>(body);
    ReportOther(other, {.Type = SfTypeCode::Skill, .Index = other.bySkillIndex, .Level = other.bySkillLv}, sink);
}

void ReportClassSkillOther(ByteView body, IStep3Sink& sink) {
    const auto other = WholeRecord<_class_skill_result_other_zocl>(body);
    // No level is set for a class skill, so the field keeps its default.
    ReportOther(other, {.Type = SfTypeCode::ClassSkill, .Index = other.wSkillIndex}, sink);
}

/// A blow of an ability with its targets, or nothing when the body holds fewer targets than its count announces.
template <class Blow>
std::optional<std::pair<Blow, std::vector<DamageEntry>>> ReadBlow(ByteView body) {
    // The count itself must be within the body before it can be compared with the targets found.
    if (!Holds(body, &Blow::byListNum)) return std::nullopt;
    const auto blow = ZqWire::Read<Blow>(body);
    std::vector<DamageEntry> targets = TargetsOf(blow, body);
    // A blow is taken whole or not at all: if it announces five targets and the body holds three,
    // the result is nothing and not a blow with three.
    if (targets.size() < blow.byListNum) return std::nullopt;
    return std::pair(blow, std::move(targets));
}

std::optional<SfAttackResult> TryForceAttack(ByteView body) {
    // Whether the weapon's effect went off is not shown.
    auto read = ReadBlow<_attack_force_result_zocl>(body);
    if (!read) return std::nullopt;
    // These names refer into `read` and copy nothing, which is why the targets can be moved out of
    // it below.
    auto& [blow, targets] = *read;
    const auto [x, z] = blow.zAreaPos;
    // Force tells this result from that of a skill. The effect code is left at its default, as
    // only the skill's result sets one.
    return SfAttackResult{.Force = true,
                          .AttackerKind = KindOf(blow.byAtterID),
                          .AttackerSerial = blow.dwAtterSerial,
                          .Index = blow.byForceIndex,
                          .Level = blow.byForceLv,
                          .Part = blow.byAttackPart,
                          .Critical = blow.bCritical != 0,
                          .AreaX = x,
                          .AreaZ = z,
                          .Targets = std::move(targets)};
}

std::optional<SfAttackResult> TrySkillAttack(ByteView body) {
    // Only players use skills on an area; the bullet and whether the weapon's effect went off are not shown.
    auto read = ReadBlow<_attack_skill_result_zocl>(body);
    if (!read) return std::nullopt;
    auto& [blow, targets] = *read;
    const auto [x, z] = blow.zAttackPos;
    // AttackerKind keeps its default here, whereas a force attack takes the kind from the message.
    return SfAttackResult{.AttackerSerial = blow.dwAtterSerial,
                          .EffectCode = blow.byEffectCode,
                          .Index = blow.wSkillIndex,
                          .Level = blow.bySkillLv,
                          .Part = blow.byAttackPart,
                          .Critical = blow.bCritical != 0,
                          .AreaX = x,
                          .AreaZ = z,
                          .Targets = std::move(targets)};
}

void ReportAttack(bool force, ByteView body, IStep3Sink& sink) {
    // A body that yields no complete blow is dropped without a call to the sink.
    if (const auto attack = TrySfAttack(force, body)) sink.OnSfAttack(*attack);
}

// Reports codes and remaining seconds as parallel lists, one entry in each per effect. The seconds
// are signed, so a sink must be ready for a negative value.
void ReportEffectTimes(ByteView body, IStep3Sink& sink) {
    using Times = _alter_cont_effect_time_zocl;
    const auto times = ReadThrough(body, &Times::byEffectNum);
    std::vector<uint16_t> codes;
    std::vector<int16_t> secondsLeft;
    for (const auto& effect : HeldEntries(body, times, &Times::List, times.byEffectNum)) {
        codes.push_back(effect.wEffectCode);
        secondsLeft.push_back(effect.zLeftSec);
    }
    sink.OnEffectTimes(codes, secondsLeft);
}

void ReportPotion(ByteView body, IStep3Sink& sink) {
    // A body without the count of potions left reads it as 0.
    const auto potion = ReadThrough(body, &_use_potion_result_zocl::wSP);
    // The error code is not tested here, so the points beside it reach the sink after a refused
    // use too.
    sink.OnPotion(potion.byErrCode, potion.wPotionSerial, potion.wHP, potion.wFP, potion.wSP, potion.byLeftNum);
}

void ReportPotionOther(ByteView body, IStep3Sink& sink) {
    // Of the performer and the target, only the target's serial is read.
    const auto other = WholeRecord<_use_potion_result_other_zocl>(body);
    sink.OnPotionOther(other.byRetCode, other.wPotionIndex, other.idDster.dwSerial, other.wHP, other.wFP, other.wSP);
}

// Pairs each opcode with its handler. The lambdas capture nothing, so a handler has only the body
// and the sink to work with. A message that should be handled needs a row here or in Effects.
constexpr Handler Casting[] = {
    {Op::cum_download_result_zocl, ReportCounters},
    {Op::force_download_result_zocl, ReportForces},
    {Op::linkboard_download_result, ReportLinkBoard},
    {Op::sf_delay_download_result_zocl, ReportDelays},
    {Op::stat_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         // Why the counter moved is not shown.
         const auto stat = ReadThrough(body, &_stat_inform_zocl::dwNewStat);
         sink.OnStat(stat.byStatIndex, stat.dwNewStat);
     }},
    {Op::fcitem_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         const auto uses = WholeRecord<_fcitem_inform_zocl>(body);
         sink.OnForceCum(uses.wItemSerial, uses.dwNewStat);
     }},
    {Op::force_result_one,
     [](ByteView body, IStep3Sink& sink) {
         // Forces, skills and class skills share this one call for their short answers, and the
         // type code tells the sink which of them was meant.
         sink.OnSfOne(SfTypeCode::Force, WholeRecord<_force_result_one_zocl>(body).byErrCode);
     }},
    {Op::skill_result_one_zocl,
     [](ByteView body, IStep3Sink& sink) {
         sink.OnSfOne(SfTypeCode::Skill, WholeRecord<_skill_result_one_zocl>(body).byErrCode);
     }},
    {Op::class_skill_result_one_zocl,
     [](ByteView body, IStep3Sink& sink) {
         // The opcode also carries a one-byte form, which is not this answer.
         using One = _class_skill_result_one_zocl;
         // The length is what tells the two forms apart, so it has to be checked before the record
         // is read.
         if (Holds(body, &One::byAttackSerial)) sink.OnSfOne(SfTypeCode::ClassSkill, ZqWire::Read<One>(body).byErrCode);
     }},
    {Op::force_result_other, ReportForceOther},
    {Op::skill_result_other, ReportSkillOther},
    {Op::class_skill_result_other, ReportClassSkillOther},
    {Op::attack_skill_result, [](ByteView body, IStep3Sink& sink) { ReportAttack(false, body, sink); }},
    {Op::attack_force_result, [](ByteView body, IStep3Sink& sink) { ReportAttack(true, body, sink); }},
};

// The second table, for effects, potions and points. It is searched only when the first has not
// taken the message, so an opcode listed in both would be served by the first.
constexpr Handler Effects[] = {
    {Op::effect_add_inform,
     [](ByteView body, IStep3Sink& sink) {
         const auto effect = WholeRecord<_effect_add_inform_zocl>(body);
         // Added and started effects go through the same call; the last argument is false for an
         // added one and true for a started one.
         sink.OnEffectAdd(effect.byLv, effect.wEffectCode, effect.wDurSec, false);
     }},
    {Op::effect_start_inform,
     [](ByteView body, IStep3Sink& sink) {
         const auto effect = WholeRecord<_effect_start_inform_zocl>(body);
         sink.OnEffectAdd(effect.byLv, effect.wEffectCode, effect.wDurSec, true);
     }},
    {Op::effect_remove_inform,
     [](ByteView body, IStep3Sink& sink) {
         const auto effect = WholeRecord<_effect_remove_inform_zocl>(body);
         sink.OnEffectRemove(effect.wEffectCode, effect.dwPlayerSerial);
     }},
    {Op::alter_cont_effect_time_zocl, ReportEffectTimes},
    {Op::alter_grade_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         // The opcode also carries a one-byte message about the grade, which is not shown.
         using Last = _last_effect_change_inform_zocl;
         // As with the class skill above, the length decides: a body too short for the effect's
         // code is left alone.
         if (!Holds(body, &Last::wLastContEffect)) return;
         const auto last = ZqWire::Read<Last>(body);
         sink.OnLastEffect(last.byObjID, last.dwSerial, last.wLastContEffect);
     }},
    {Op::race_buff_set_inform,
     [](ByteView body, IStep3Sink& sink) {
         const auto buff = WholeRecord<race_buff_set_inform>(body);
         sink.OnRaceBuff(buff.byLv, buff.wEffectCode, buff.dwSerial);
     }},
    {Op::race_buff_release_inform, [](ByteView, IStep3Sink& sink) { sink.OnRaceBuffRelease(); }},
    {Op::use_potion_result_zocl, ReportPotion},
    {Op::use_potion_result_other, ReportPotionOther},
    {Op::set_fp_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         // OnPoints takes three values at once. Unchanged fills the places that this message says
         // nothing about, here the first and the third.
         sink.OnPoints(Unchanged, WholeRecord<_set_fp_inform_zocl>(body).wFP, Unchanged);
     }},
    {Op::set_sp_inform_zocl,
     [](ByteView body, IStep3Sink& sink) {
         sink.OnPoints(Unchanged, Unchanged, WholeRecord<_set_sp_inform_zocl>(body).wSP);
     }},
};

// Names the target in the requests that are aimed at one object. The two attack requests don't use
// it: they send kind and index as separate fields and no serial of the target.
_CHRID TargetOf(CombatKind kind, uint16_t index, uint32_t serial) {
    return {.byID = static_cast<uint8_t>(kind), .wIndex = index, .dwSerial = serial};
}

}  // namespace

// The `||` stops at the first table that reports the message as handled; false means that neither
// did, so the caller can try elsewhere.
bool Topics::DispatchAbilities(ZqOp op, ByteView body, IStep3Sink& sink) {
    return Run(Casting, op, body, sink) || Run(Effects, op, body, sink);
}

// The caller has to say which kind of blow the body holds, because the two records differ in
// layout and nothing here checks that the choice fits.
std::optional<SfAttackResult> TrySfAttack(bool force, ByteView body) {
    return force ? TryForceAttack(body) : TrySkillAttack(body);
}

// A force is named by a serial, whereas the skill requests below send an index.
Bytes BuildForce(uint16_t forceSerial, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                 Consumed consume) {
    return ZqWire::Build(_force_request_clzo{.wForceSerial = forceSerial,
                                             .idDst = TargetOf(kind, index, serial),
                                             .byAttackSerial = attackSerial,
                                             .wConsumeSerial = ConsumedSerials(consume)});
}

// The index is a single byte here and two bytes in the class skill's request, so the two kinds
// can't share one builder.
Bytes BuildSkill(uint8_t skillIndex, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                 Consumed consume) {
    return ZqWire::Build(_skill_request_clzo{.bySkillIndex = skillIndex,
                                             .idDst = TargetOf(kind, index, serial),
                                             .byAttackSerial = attackSerial,
                                             .wConsumeSerial = ConsumedSerials(consume)});
}

Bytes BuildClassSkill(uint16_t skillIndex, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                      Consumed consume) {
    return ZqWire::Build(_class_skill_request_clzo{.wSkillIndex = skillIndex,
                                                   .idDst = TargetOf(kind, index, serial),
                                                   .byAttackSerial = attackSerial,
                                                   .wConsumeSerial = ConsumedSerials(consume)});
}

// The arguments come in another order than the record's fields, and `skillIndex` and `index` have
// the same type, so the compiler would not notice if a caller swapped them. `count` is sent as the
// attack's serial.
Bytes BuildAttackSkill(uint32_t count, CombatKind kind, uint16_t skillIndex, int16_t ax, int16_t az, uint8_t effectCode,
                       uint16_t index, uint16_t bullet, Consumed consume) {
    return ZqWire::Build(_attack_skill_request_clzo{.dwAttackSerial = count,
                                                    .wBulletSerial = bullet,
                                                    .byID = static_cast<uint8_t>(kind),
                                                    .wSkillIndex = skillIndex,
                                                    .zAreaX = ax,
                                                    .zAreaZ = az,
                                                    .byEffectCode = effectCode,
                                                    .wIndex = index,
                                                    .wConsumeSerial = ConsumedSerials(consume)});
}

// Unlike the skill's attack, this one sends no bullet and no effect code, and it names the force
// by its serial.
Bytes BuildAttackForce(uint32_t count, CombatKind kind, int16_t ax, int16_t az, uint16_t forceSerial, uint16_t index,
                       Consumed consume) {
    return ZqWire::Build(_attack_force_request_clzo{.dwAttackSerial = count,
                                                    .byID = static_cast<uint8_t>(kind),
                                                    .zAreaX = ax,
                                                    .zAreaZ = az,
                                                    .wForceSerial = forceSerial,
                                                    .wIndex = index,
                                                    .wConsumeSerial = ConsumedSerials(consume)});
}

Bytes BuildLinkSlots(uint8_t lockByte, std::span<const LinkChange> changes) {
    // The cut must come first: the count byte, the copy and the final size are all taken from the
    // shortened span, so they agree with each other.
    changes = Leading(MaxLinkChanges, changes);
    _alter_link_slot_request_clzo request{.byLock = lockByte, .byNum = static_cast<uint8_t>(changes.size())};
    // The copy writes from the start of the list without a bound of its own and relies on the cut
    // above to stay inside it.
    std::ranges::transform(changes, request.list.begin(), [](const LinkChange& change) {
        return _alter_link_slot_request_clzo___slot{
            .bySlotIndex = change.Slot, .byLinkCode = change.Code, .wLinkIndex = change.Index};
    });
    // The number given here must equal byNum. For two changes, byNum is 2 and two entries are
    // passed on as filled.
    return ZqWire::BuildCounted(request, &_alter_link_slot_request_clzo::list, changes.size());
}

}  // namespace zq::ZqStep3Feed
