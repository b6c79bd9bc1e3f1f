/*
 * Translates messages about fighting, the player's own figures, other players' looks, chat and
 * merchants into calls on an `IGameSink`, and builds a few requests for the way back. `Dispatch`
 * first asks the receive rules whether the message is handled at all, then offers it to three
 * switches in turn until one knows it. Each switch reads the record and reports to the sink before
 * it returns, and nothing is kept between messages. A return of true means that the message was
 * recognised, not that the sink was called: some contents are dropped silently.
 */
#include "Net/Feeds/World/ZqGameFeed.h"

#include "Base/Numbers.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/FeedRecords.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/Records/TargetRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq::ZqGameFeed {
namespace {

// Passed to `OnSelfPoints` for each figure that a message does not carry. A 0 would read as a
// figure that has run out.
constexpr int Unchanged = -1;

// Starts every shape with `RaceSex` at `Absent`, so a message without race, face, hair and name is
// marked correctly by default. `WholeShape` overwrites the mark.
template <class Record>
ShapeInfo ShapeHead(const Record& looks) {
    return {.Index = looks.wIndex, .Serial = looks.dwSerial, .EquipVer = looks.wEquipVer, .RaceSex = ShapeInfo::Absent};
}

// Leaves `PartIndex` at `AllParts`, which tells the receiver that all eight entries are valid.
void TakeParts(const std::array<_other_shape___part, ShapeInfo::PartCount>& parts, ShapeInfo& shape) {
    for (size_t i = 0; i < parts.size(); ++i) {
        shape.Parts[i] = {.Index = parts[i].wItemIndex, .Level = parts[i].byLevel};
    }
}

/// The looks end in a long form for riders and siege kits, and a short one that means "neither".
template <class Record>
void TakeSpecial(ByteView body, const Record& looks, ShapeInfo& shape) {
    // There are three outcomes. A body that ends before `byUnitFrame` leaves `HasSpecial` false,
    // so the receiver learns nothing about riding. One that reaches `byUnitFrame` but not
    // `byUnitParts` is the short form: `HasSpecial` is true and both values stay `Absent`. One
    // that holds `byUnitParts` too supplies the real values.
    shape.HasSpecial = Holds(body, &Record::byUnitFrame);
    shape.SpecialPart = ShapeInfo::Absent;
    shape.UnitFrame = ShapeInfo::Absent;
    // The short form must leave here, before the fields are copied: its bytes prove that the form
    // is present, but their values are not used.
    if (!Holds(body, &Record::byUnitParts)) return;

    shape.SpecialPart = looks.bySpecialPart;
    shape.UnitFrame = looks.byUnitFrame;
    shape.UnitParts = looks.byUnitParts;
}

ShapeInfo WholeShape(ByteView body) {
    const auto looks = WholeRecord<_other_shape_all_zocl>(body);
    // The head goes first, because it sets `RaceSex` to `Absent` and the real value has to replace
    // that.
    ShapeInfo shape = ShapeHead(looks);
    shape.RaceSex = looks.byRaceSex;
    shape.Face = looks.byFace;
    shape.Hair = looks.byHair;
    TakeParts(looks.ModelPerPart, shape);
    shape.Name = ZqText::CStr(ByteView(looks.wszName));
    TakeSpecial(body, looks, shape);
    return shape;
}

// `Face`, `Hair` and `Name` keep their defaults here. A receiver has to test `RaceSex` against
// `Absent` before using them, or it would wipe what it knows of the player.
ShapeInfo WornShape(ByteView body) {
    const auto looks = WholeRecord<_other_shape_part_zocl>(body);
    ShapeInfo shape = ShapeHead(looks);
    TakeParts(looks.ModelPerPart, shape);
    TakeSpecial(body, looks, shape);
    return shape;
}

void ReportShapeChange(ByteView body, IGameSink& sink) {
    const auto change = WholeRecord<other_shape_change>(body);
    // The index comes from the message and is used on an array of eight, so 0 to 7 pass and 8 or
    // more ends here without a report. The message still counts as recognised.
    if (change.byPartIndex >= ShapeInfo::PartCount) return;
    ShapeInfo shape = ShapeHead(change);
    shape.PartIndex = change.byPartIndex;
    // The other seven entries of `Parts` stay zero and do not mean that those parts were taken
    // off; `PartIndex` names the one to apply.
    shape.Parts[change.byPartIndex] = {.Index = change.Part.wItemIndex, .Level = change.Part.byLevel};
    sink.OnShape(shape);
}

void ReportRevival(ByteView body, IGameSink& sink) {
    const auto revival = WholeRecord<player_revival>(body);
    const auto [x, y, z] = revival.zPos;
    // Every field is passed on whatever `byRet` says, so the sink must look at it before using the
    // position and points.
    sink.OnRevival(revival.byRet, revival.wMapIndex, x, y, z, revival.byLevel, revival.wHP, revival.wFP, revival.wSP);
}

void ReportStores(ByteView body, IGameSink& sink) {
    using List = _store_list_result_zocl;
    // The count is checked against the body before the loop relies on it. On failure the sink is
    // not called, and it keeps its earlier list.
    if (!HoldsCountedList(body, &List::byStoreNum, &List::StorePos, false)) return;

    const auto list = ZqWire::Read<List>(body);
    std::vector<StorePos> stores;
    for (const auto& store : EntriesOf(list.StorePos, list.byStoreNum)) {
        const auto [x, y, z] = store.fPos;
        // One implausible position costs just that merchant, not the list. If none passes, the
        // sink still receives an empty list, which replaces the earlier one.
        if (IsPlausiblePosition(x, y, z)) stores.push_back({.StoreIndex = store.wStoreIndex, .X = x, .Y = y, .Z = z});
    }
    sink.OnStoreList(stores);
}

void ReportWidePoints(ByteView body, IGameSink& sink) {
    const auto points = WholeRecord<points_ext>(body);
    // Without the in-use mark the figures are ignored, and those from the narrower messages stand.
    if (points.byInUse == 0) return;
    // Unsigned 32-bit figures can exceed an `int`: 3,000,000,000 becomes 2,147,483,647. A plain
    // cast would make it negative.
    sink.OnSelfPointsExt(Saturate<int>(points.dwHP), Saturate<int>(points.dwFP), Saturate<int>(points.dwSP),
                         Saturate<int>(points.dwMaxHP), Saturate<int>(points.dwMaxFP), Saturate<int>(points.dwMaxSP));
}

void ReportTarget(ByteView body, IGameSink& sink) {
    // The kind is the object's id: the record's own kind byte names its class, which the client does not use.
    const auto target = WholeRecord<_set_target_object_result_zocl>(body);
    sink.OnTargetResult(target.byRetCode, static_cast<CombatKind>(target.byID), target.dwSerial, target.wHPRate,
                        target.byGrade);
}

void ReportTargetHp(ByteView body, IGameSink& sink) {
    const auto target = WholeRecord<target_object_hp_inform>(body);
    sink.OnTargetHp(static_cast<CombatKind>(target.byID), target.dwSerial, target.wHPRate);
}

void ReportResurrect(ByteView body, IGameSink& sink) {
    const auto raised = WholeRecord<player_resurrect>(body);
    sink.OnResurrect(raised.byRet, raised.byLevel, raised.wHP, raised.wFP, raised.wSP);
}

// Returns false just for an op without a case here, which sends `Dispatch` on to the next switch.
// The packed ops are constants, so the compiler rejects the same op twice within one switch, but
// not when it is repeated in another.
bool DispatchFighting(ZqOp op, ByteView body, IGameSink& sink) {
    switch (op.Packed()) {
        case Op::set_target_object_result_zocl.Packed(): ReportTarget(body, sink); break;
        case Op::target_object_hp_inform.Packed(): ReportTargetHp(body, sink); break;
        case Op::attack_gen_result.Packed():
            // An attack that cannot be read is dropped, yet the function still returns true, so
            // the message does not go on to the other switches.
            if (const auto attack = TryAttack(body)) sink.OnAttack(*attack);
            break;
        case Op::attack_error_result.Packed():
            // The code arrives as a byte and is reinterpreted as signed: 255 becomes -1.
            sink.OnAttackError(static_cast<int8_t>(WholeRecord<attack_error_result>(body).byErrCode));
            break;
        case Op::player_die.Packed(): {
            const auto death = WholeRecord<_player_die_zocl>(body);
            sink.OnPlayerDie(death.wIndex, death.dwSerial);
            break;
        }
        case Op::player_revival.Packed(): ReportRevival(body, sink); break;
        case Op::player_resurrect.Packed(): ReportResurrect(body, sink); break;
        case Op::player_resurrect_inform.Packed():
            sink.OnResurrectInform(WholeRecord<_player_resurrect_inform_zocl>(body).dwSerial);
            break;
        default: return false;
    }
    return true;
}

void ReportItemInsert(ByteView body, IGameSink& sink) {
    const auto item = WholeRecord<_insert_item_inform_zocl>(body);
    sink.OnItemInsert(item.byStorageCode, static_cast<ServerItemTable>(item.byTableCode), item.wItemIndex,
                      item.wSerial);
}

void ReportRecover(ByteView body, IGameSink& sink) {
    const auto points = WholeRecord<_recover_zocl>(body);
    // The one message here that supplies all four points at once; the others fill in a single one
    // and pass `Unchanged` for the rest.
    sink.OnSelfPoints(points.wHP, points.wFP, points.wSP, points.wDP);
}

void ReportMaxima(ByteView body, IGameSink& sink) {
    const auto most = WholeRecord<_max_hfsp_zocl>(body);
    sink.OnSelfMax(most.wMaxHP, most.wMaxFP, most.wMaxSP);
}

bool DispatchOwnFigures(ZqOp op, ByteView body, IGameSink& sink) {
    switch (op.Packed()) {
        case Op::recover_zocl.Packed(): ReportRecover(body, sink); break;
        case Op::alter_hp_inform_zocl.Packed():
            // This message and `set_hp_inform_zocl` below lead to the same call, so the sink
            // cannot tell them apart. Both give the new value of the hit points, not a difference.
            sink.OnSelfPoints(WholeRecord<_alter_hp_inform_zocl>(body).wHP, Unchanged, Unchanged, Unchanged);
            break;
        case Op::set_hp_inform_zocl.Packed():
            sink.OnSelfPoints(WholeRecord<_set_hp_inform_zocl>(body).wHP, Unchanged, Unchanged, Unchanged);
            break;
        case Op::alter_sp_inform_zocl.Packed():
            sink.OnSelfPoints(Unchanged, Unchanged, WholeRecord<_alter_sp_inform_zocl>(body).wSP, Unchanged);
            break;
        case Op::max_hfsp_zocl.Packed(): ReportMaxima(body, sink); break;
        case Op::points_ext.Packed(): ReportWidePoints(body, sink); break;
        case Op::exp_alter_zocl.Packed(): sink.OnSelfExp(WholeRecord<_exp_alter_zocl>(body).wExpRate); break;
        case Op::level_up.Packed(): {
            const auto level = WholeRecord<_level_up_zocl>(body);
            // The serial goes along with the level, which leaves it to the sink to find whose
            // level this is.
            sink.OnLevel(level.dwSerial, level.byLevel);
            break;
        }
        case Op::insert_item_inform_zocl.Packed(): ReportItemInsert(body, sink); break;
        case Op::equip_part_result_zocl.Packed():
            sink.OnEquipResult(WholeRecord<_equip_part_result_zocl>(body).byErrCode);
            break;
        default: return false;
    }
    return true;
}

bool DispatchSurroundings(ZqOp op, ByteView body, IGameSink& sink) {
    switch (op.Packed()) {
        case Op::other_shape_all_zocl.Packed(): sink.OnShape(WholeShape(body)); break;
        case Op::other_shape_part_zocl.Packed(): sink.OnShape(WornShape(body)); break;
        case Op::other_shape_change.Packed(): ReportShapeChange(body, sink); break;
        // Recognised on purpose without a report. Without this case the op would fall to the
        // default and `Dispatch` would return false.
        case Op::other_shape_failure.Packed(): break;
        case Op::state_inform.Packed(): {
            const auto state = WholeRecord<state_inform>(body);
            sink.OnState(state.dwAvatorSerial, state.dwStateFlags);
            break;
        }
        case Op::chat_message_receipt_udp.Packed():
        case Op::announ_message_receipt_udp.Packed():
            // Both chat ops share this path, so the op is handed to the parser along with the
            // body. A line that does not parse is dropped, and the message still counts as
            // recognised.
            if (const auto line = ZqChat::TryParse(op, body)) sink.OnChat(*line);
            break;
        case Op::chat_far_failure_zocl.Packed():
            // A nonzero code means that the receiver blocks whispers, 0 that there is no such
            // player.
            sink.OnWhisperFailed(WholeRecord<_chat_far_failure_zocl>(body).byRetCode != 0);
            break;
        case Op::store_list_result_zocl.Packed(): ReportStores(body, sink); break;
        default: return false;
    }
    return true;
}

// `ActiveDamage` is copied even when `Active` is false, so a receiver has to check the flag first.
DamageEntry DamageOf(const _attack_gen_result_zocl___dam_list& hit) {
    return {.Kind = static_cast<CombatKind>(hit.byDstID),
            .Serial = hit.dwDstSerial,
            .Damage = hit.wDamage,
            .Active = hit.bActive != 0,
            .ActiveDamage = hit.wActiveDamage};
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, IGameSink& sink) {
    // An op that the receive rules do not list stops here even if a switch below has a case for
    // it. A new message therefore needs both a rule and a case.
    if (!ZqRecvRules::IsHandled(op)) return false;
    // The `||` stops at the first switch that returns true, so a message is reported by one switch
    // at most. Were an op listed in two of them, the earlier would win.
    return DispatchFighting(op, body, sink) || DispatchOwnFigures(op, body, sink) ||
           DispatchSurroundings(op, body, sink);
}

std::optional<AttackResult> TryAttack(ByteView body) {
    using Blow = _attack_gen_result_zocl;
    // Bytes behind the last target are left alone.
    if (!HoldsCountedList(body, &Blow::byListNum, &Blow::DamList, false)) return std::nullopt;

    const auto blow = ZqWire::Read<Blow>(body);
    AttackResult attack{.AttackerKind = static_cast<CombatKind>(blow.byAtterID),
                        .AttackerSerial = blow.dwAtterSerial,
                        .Part = blow.byAttackPart,
                        .Critical = blow.bCritical != 0,
                        .WeaponSfActive = blow.bWPActive != 0,
                        .Bullet = blow.byBulletIndex};
    for (const auto& hit : EntriesOf(blow.DamList, blow.byListNum)) {
        attack.Targets.push_back(DamageOf(hit));
    }
    return attack;
}

// The parameters do not follow the order of the record, and several are integers that convert into
// one another silently, so a swapped argument would still compile. `kind` is narrowed to the
// single byte that the request has for it.
Bytes BuildAttackGen(uint32_t count, CombatKind kind, uint16_t index, uint8_t part, uint16_t bullet) {
    return ZqWire::Build(_attack_gen_request_clzo{.dwAttackSerial = count,
                                                  .wBulletSerial = bullet,
                                                  .byID = static_cast<uint8_t>(kind),
                                                  .byAttPart = part,
                                                  .wIndex = index});
}

Bytes BuildEquip(uint16_t itemSerial, uint8_t storage) {
    // `_STORAGE_POS_INDIV` describes a place in a storage and not a particular request, so the op
    // is given explicitly, unlike in the other two builders. The amount is fixed at 1.
    return ZqWire::Build(Op::equip_part_request_clzo,
                         _STORAGE_POS_INDIV{.byStorageCode = storage, .wItemSerial = itemSerial, .byNum = 1});
}

// The player is addressed by index and not by serial. `reqType` goes out as given, without a range
// check.
Bytes BuildOtherShape(uint16_t index, uint8_t reqType) {
    return ZqWire::Build(_other_shape_request_clzo{.wIndex = index, .byReqType = reqType});
}

}  // namespace zq::ZqGameFeed
