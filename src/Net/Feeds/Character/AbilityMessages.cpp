#include "Net/Feeds/Character/Step3Topics.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Records/AdminRecords.h"

namespace zq::ZqStep3Feed {
namespace {

enum Message : uint16_t {
    CumDownload = ZqOp{3, 8}.Packed(),
    ForceDownload = ZqOp{3, 10}.Packed(),
    StatInform = ZqOp{3, 43}.Packed(),
    ForceItemInform = ZqOp{3, 44}.Packed(),
    LinkBoardDownload = ZqOp{3, 45}.Packed(),
    SfDelayDownload = ZqOp{3, 56}.Packed(),
    AttackSkillResult = ZqOp{5, 8}.Packed(),
    AttackForceResult = ZqOp{5, 9}.Packed(),
    UsePotionResult = ZqOp{7, 8}.Packed(),
    UsePotionResultOther = ZqOp{7, 108}.Packed(),
    ForceResultOne = ZqOp{17, 2}.Packed(),
    ForceResultOther = ZqOp{17, 3}.Packed(),
    SkillResultOne = ZqOp{17, 5}.Packed(),
    SkillResultOther = ZqOp{17, 6}.Packed(),
    ClassSkillResultOne = ZqOp{17, 8}.Packed(),
    ClassSkillResultOther = ZqOp{17, 9}.Packed(),
    EffectAdd = ZqOp{17, 10}.Packed(),
    EffectRemove = ZqOp{17, 11}.Packed(),
    SetFp = ZqOp{17, 12}.Packed(),
    SetSp = ZqOp{17, 14}.Packed(),
    LastEffectChange = ZqOp{17, 17}.Packed(),
    AlterEffectTimes = ZqOp{17, 24}.Packed(),
    EffectStart = ZqOp{17, 25}.Packed(),
    RaceBuffSet = ZqOp{17, 36}.Packed(),
    RaceBuffRelease = ZqOp{17, 37}.Packed(),
};

void ReportCounters(BodyReader& in, IStep3Sink& sink) {
    constexpr size_t Skills = 48;
    constexpr size_t Forces = 24;
    constexpr size_t MasteriesAtEachEnd = 4;
    constexpr size_t Size = 1 + sizeof(uint32_t) * (Skills + Forces + 2 * MasteriesAtEachEnd);

    if (in.Size() < Size || in.U8() != 0) return;
    auto masteries = in.Numbers<uint32_t>(MasteriesAtEachEnd);
    const auto skills = in.Numbers<uint32_t>(Skills);
    const auto forces = in.Numbers<uint32_t>(Forces);
    const auto lastMasteries = in.Array<uint32_t, MasteriesAtEachEnd>();
    masteries.insert(masteries.end(), lastMasteries.begin(), lastMasteries.end());
    sink.OnCum(skills, forces, masteries);
}

void ReportForces(BodyReader& in, IStep3Sink& sink) {
    constexpr size_t HeadSize = 2;
    constexpr size_t EntrySize = 11;
    // The message names no table; this is the number that forces have in the client's item data.
    constexpr ServerItemTable ForceItemTable{18};

    if (in.Size() < HeadSize || in.U8() != 0) return;
    std::vector<NetItem> forces = in.List(in.U8(), EntrySize, [](BodyReader& entry) {
        return NetItem{
            .Storage = StorageCode::Force, .Table = ForceItemTable, .Index = entry.U16(), .Dur = entry.U32()};
    });
    std::vector<uint32_t> uses;
    uses.reserve(forces.size());
    for (int slot = 0; NetItem & force : forces) {
        force.Slot = slot++;
        uses.push_back(force.Dur);
    }
    sink.OnForces(forces, uses);
}

void ReportLinkBoard(BodyReader& in, IStep3Sink& sink) {
    constexpr size_t LinkCount = 50;
    constexpr size_t SavedMarkAt = 105;

    const uint8_t lock = in.U8At(LinkCount * sizeof(uint16_t));
    const bool uiSaved = in.Size() >= SavedMarkAt + sizeof(uint32_t) && in.U32At(SavedMarkAt) != 0;
    sink.OnLinkBoard(in.Numbers<uint16_t>(LinkCount), lock, uiSaved);
}

std::vector<SfDelay> ReadDelays(BodyReader& in) {
    constexpr size_t Places = 10;
    constexpr size_t AbilitySize = 7;
    constexpr uint8_t Unused = 0xFF;

    BodyReader abilities(in.View(Places * AbilitySize));
    BodyReader masteries(in.Rest());
    std::vector<SfDelay> delays;
    for (size_t place = 0; place < Places; ++place) {
        const SfDelay ability{.Code = abilities.U8(), .Index = abilities.U16(), .RemainMs = abilities.U32()};
        const SfDelay mastery{
            .Code = masteries.U8(), .Mastery = masteries.U8(), .RemainMs = masteries.U32(), .IsMastery = true};
        if (ability.Code != Unused) delays.push_back(ability);
        if (mastery.Code != Unused) delays.push_back(mastery);
    }
    return delays;
}

void ReadPerformerAndTarget(BodyReader& in, SfOtherResult& result) {
    result.PerformerKind = in.Kind();
    result.PerformerIndex = in.U16();
    result.PerformerSerial = in.U32();
    result.TargetKind = in.Kind();
    result.TargetIndex = in.U16();
    result.TargetSerial = in.U32();
}

SfOtherResult ReadForceOther(BodyReader& in) {
    SfOtherResult result{.Type = SfTypeCode::Force, .Ret = in.U8(), .Index = in.U8(), .Level = in.U8()};
    ReadPerformerAndTarget(in, result);
    return result;
}

SfOtherResult ReadSkillOther(BodyReader& in) {
    SfOtherResult result{.Type = SfTypeCode::Skill, .Ret = in.U8()};
    ReadPerformerAndTarget(in, result);
    result.Index = in.U8();
    result.Level = in.U8();
    return result;
}

SfOtherResult ReadClassSkillOther(BodyReader& in) {
    SfOtherResult result{.Type = SfTypeCode::ClassSkill, .Ret = in.U8()};
    ReadPerformerAndTarget(in, result);
    result.Index = in.U16();
    return result;
}

SfAttackResult ReadForceAttackHead(BodyReader& in) {
    SfAttackResult attack{
        .Force = true, .AttackerKind = in.Kind(), .AttackerSerial = in.U32(), .Index = in.U8(), .Level = in.U8()};
    attack.AreaX = in.I16();
    attack.AreaZ = in.I16();
    attack.Part = in.U8();
    attack.Critical = in.Bool();
    return attack;
}

SfAttackResult ReadSkillAttackHead(BodyReader& in) {
    return {.AttackerSerial = in.U32(),
            .EffectCode = in.U8(),
            .Index = in.U16(),
            .Level = in.U8(),
            .Part = in.U8(),
            .Critical = in.Past(1).Bool(),  // past the bullet
            .AreaX = in.I16(),
            .AreaZ = in.I16()};
}

void ReportEffectTimes(BodyReader& in, IStep3Sink& sink) {
    constexpr size_t EntrySize = 4;

    std::vector<uint16_t> codes;
    std::vector<int16_t> secondsLeft;
    for (int left = in.U8(); left > 0 && in.Remaining() >= EntrySize; --left) {
        codes.push_back(in.U16());
        secondsLeft.push_back(in.I16());
    }
    sink.OnEffectTimes(codes, secondsLeft);
}

void ReportPotion(BodyReader& in, IStep3Sink& sink) {
    const uint8_t error = in.U8();
    const auto [serial, hp, fp, sp] = in.Array<uint16_t, 4>();
    sink.OnPotion(error, serial, hp, fp, sp, in.AtEnd() ? 0 : in.U8());
}

void ReportPotionOther(ByteView body, IStep3Sink& sink) {
    using Other = _use_potion_result_other_zocl;
    if (!Holds(body, &Other::wSP)) return;
    // Of the performer and the target, only the target's serial is read.
    const Other other = DecodeRecord<Other>(body);
    sink.OnPotionOther(other.byRetCode, other.wPotionIndex, other.idDster.dwSerial, other.wHP, other.wFP, other.wSP);
}

bool DispatchCasting(ZqOp op, ByteView body, IStep3Sink& sink) {
    BodyReader in(body);
    switch (op.Packed()) {
        case CumDownload: ReportCounters(in, sink); break;
        case ForceDownload: ReportForces(in, sink); break;
        case LinkBoardDownload: ReportLinkBoard(in, sink); break;
        case SfDelayDownload: sink.OnSfDelays(ReadDelays(in)); break;
        case StatInform:
            if (body.size() >= 5) sink.OnStat(in.U8At(0), in.U32At(1));
            break;
        case ForceItemInform: sink.OnForceCum(in.U16At(0), in.U32At(2)); break;
        case ForceResultOne: sink.OnSfOne(SfTypeCode::Force, in.U8()); break;
        case SkillResultOne: sink.OnSfOne(SfTypeCode::Skill, in.U8()); break;
        case ClassSkillResultOne:
            if (body.size() == 2) sink.OnSfOne(SfTypeCode::ClassSkill, in.U8());
            break;
        case ForceResultOther: sink.OnSfOther(ReadForceOther(in)); break;
        case SkillResultOther: sink.OnSfOther(ReadSkillOther(in)); break;
        case ClassSkillResultOther: sink.OnSfOther(ReadClassSkillOther(in)); break;
        case AttackSkillResult:
        case AttackForceResult:
            if (const auto attack = TrySfAttack(op.Packed() == AttackForceResult, body)) sink.OnSfAttack(*attack);
            break;
        default: return false;
    }
    return true;
}

bool DispatchEffects(ZqOp op, ByteView body, IStep3Sink& sink) {
    using Topics::Unchanged;

    BodyReader in(body);
    switch (op.Packed()) {
        case EffectAdd: sink.OnEffectAdd(in.U8At(0), in.U16At(1), in.U16At(3), false); break;
        case EffectStart: sink.OnEffectAdd(in.U8At(0), in.U16At(1), in.U16At(3), true); break;
        case EffectRemove: sink.OnEffectRemove(in.U16At(0), in.U32At(2)); break;
        case AlterEffectTimes: ReportEffectTimes(in, sink); break;
        case LastEffectChange:
            // The opcode also carries a one-byte message about the grade.
            if (body.size() == 7) sink.OnLastEffect(in.U8At(0), in.U32At(1), in.U16At(5));
            break;
        case RaceBuffSet:
            if (body.size() >= 7) sink.OnRaceBuff(in.U8At(0), in.U16At(1), in.U32At(3));
            break;
        case RaceBuffRelease: sink.OnRaceBuffRelease(); break;
        case UsePotionResult: ReportPotion(in, sink); break;
        case UsePotionResultOther: ReportPotionOther(body, sink); break;
        case SetFp: sink.OnPoints(Unchanged, in.U16(), Unchanged); break;
        case SetSp: sink.OnPoints(Unchanged, Unchanged, in.U16()); break;
        default: return false;
    }
    return true;
}

}  // namespace

bool Topics::DispatchAbilities(ZqOp op, ByteView body, IStep3Sink& sink) {
    return DispatchCasting(op, body, sink) || DispatchEffects(op, body, sink);
}

std::optional<SfAttackResult> TrySfAttack(bool force, ByteView body) {
    const size_t headSize = force ? 15 : 17;
    if (!HoldsList(body, headSize, BodyReader::DamageEntrySize)) return std::nullopt;

    BodyReader in(body);
    SfAttackResult attack = force ? ReadForceAttackHead(in) : ReadSkillAttackHead(in);
    in.Skip(1);  // whether the weapon's effect went off
    attack.Targets = in.DamageList();
    return attack;
}

Bytes BuildForce(uint16_t forceSerial, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                 Consumed consume) {
    return RequestWriter({17, 1}).U16(forceSerial).Chrid(kind, index, serial).U8(attackSerial).Consume(consume).Frame();
}

Bytes BuildSkill(uint8_t skillIndex, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                 Consumed consume) {
    return RequestWriter({17, 4}).U8(skillIndex).Chrid(kind, index, serial).U8(attackSerial).Consume(consume).Frame();
}

Bytes BuildClassSkill(uint16_t skillIndex, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                      Consumed consume) {
    return RequestWriter({17, 7}).U16(skillIndex).Chrid(kind, index, serial).U8(attackSerial).Consume(consume).Frame();
}

Bytes BuildAttackSkill(uint32_t count, CombatKind kind, uint16_t skillIndex, int16_t ax, int16_t az, uint8_t effectCode,
                       uint16_t index, uint16_t bullet, Consumed consume) {
    RequestWriter request({5, 2});
    request.U32(count).U16(bullet).Kind(kind).U16(skillIndex).I16(ax).I16(az).U8(effectCode).U16(index);
    return request.Consume(consume).Frame();
}

Bytes BuildAttackForce(uint32_t count, CombatKind kind, int16_t ax, int16_t az, uint16_t forceSerial, uint16_t index,
                       Consumed consume) {
    RequestWriter request({5, 3});
    request.U32(count).Kind(kind).I16(ax).I16(az).U16(forceSerial).U16(index);
    return request.Consume(consume).Frame();
}

Bytes BuildLinkSlots(uint8_t lockByte, std::span<const LinkChange> changes) {
    changes = AtMost(MaxLinkChanges, changes);
    RequestWriter request({13, 17});
    request.U8(lockByte).Count(changes.size());
    for (const LinkChange& change : changes) {
        request.U8(change.Slot).U8(change.Code).U16(change.Index);
    }
    return request.Frame();
}

}  // namespace zq::ZqStep3Feed
