/*
 * Turns the messages of the holy stone war into calls on an `IWarSink`. `Rules` lists the messages
 * that are wanted; `Dispatch` picks a branch by opcode and, for most of them, by length, then
 * passes on decoded fields, a `HolyObject` or the raw body. The keeper's attack, the move to the
 * own stone and the names have separate readers, which a caller applies to a body itself. Nothing
 * is kept between calls.
 */
#include "Net/Feeds/World/ZqWarFeed.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/RecordReads.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/WarRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqWarFeed {
namespace {

// These rules have names because `Dispatch` tests messages against them one by one; the unnamed
// entries of `WarRules` have no branch of their own there. A rule named here must also stand in
// the table.
constexpr RecvRule StoneHp = Handles(Op::holy_stone_hp_inform_zocl);
constexpr RecvRule StoneHpClose = Handles(Op::notify_holy_stone_destroyed_zocl);
constexpr RecvRule StoneFixPosition = Handles(Op::stone_fixposition);
constexpr RecvRule KeeperFixPosition = Handles(Op::keeper_fixposition);
constexpr RecvRule KeeperCreate = Handles(Op::keeper_create);
constexpr RecvRule StoneDestroy = Handles(Op::stone_destroy);
constexpr RecvRule KeeperDestroy = Handles(Op::keeper_destroy);
constexpr RecvRule StoneState = Handles(Op::holystone_inform_14);

constexpr RecvRule WarRules[] = {
    StoneHp,
    StoneHpClose,
    StoneFixPosition,
    KeeperFixPosition,
    KeeperCreate,
    StoneDestroy,
    KeeperDestroy,
    StoneState,
    Handles(Op::holystone_inform_1),                                  // the stones appear
    Handles(Op::stone_exit_inform_zocl),                              // the stones leave
    Handles(Op::holystone_inform_3),                                  // the keeper appears
    Handles(Op::holystone_inform_10),                                 // the war quest is given
    Handles(Op::create_holy_master_zocl),                             // a player becomes the holy master
    Handles(Op::holystone_inform_12),                                 // the war quest advances
    Handles(Op::holystone_inform_13),                                 // the war quest is over
    Handles(Op::holystone_inform_15),                                 // the keeper turns on everyone
    Handles(Op::holystone_inform_16),                                 // the next battle is announced
    Handles(Op::holystone_inform_17),                                 // the destroyer arrives
    Handles(Op::holystone_inform_18),                                 // the battle starts
    Handles(Op::holystone_inform_19),                                 // the battle ends
    Handles(Op::move_to_own_stonemap_result_zocl),                    // the result of moving to the own stone
    Handles(Op::move_to_own_stonemap_inform_zocl),                    // the offer to move there
    Handles(Op::notify_holy_keeper_attack_time_be_keep_keeper_zocl),  // the keeper's attack time
    Handles(Op::holystone_inform_44),                                 // waiting for the keeper
    Handles(Op::holystone_inform_45),                                 // waiting for the stones
};

// Works for any record with these field names. The initialisers must keep the order in which
// `HolyObject` declares its members. What is not set here keeps its default until `StoneOf` or
// `KeeperOf` fills it in.
HolyObject PlacementOf(const auto& record, CombatKind kind) {
    return {.Kind = kind,
            .Rec = record.wRecIndex,
            .Index = record.wIndex,
            .Serial = record.dwSerial,
            .X = record.zPos[0],
            .Y = record.zPos[1],
            .Z = record.zPos[2]};
}

HolyObject StoneOf(const stone_fixposition& record) {
    HolyObject stone = PlacementOf(record, CombatKind::HolyStone);
    stone.MasterRace = record.byMasterRace;
    stone.Oper = record.byWorked;
    stone.Chip = record.byChip;
    stone.ControlLeftSec = record.nControlSec;
    return stone;
}

/// The keeper's two messages share one layout.
HolyObject KeeperOf(ByteView body) {
    // `Dispatch` checks the length against the message's own entry, yet both are read as
    // `keeper_fixposition`, so that record has to go on matching `keeper_create`.
    HolyObject keeper = PlacementOf(DecodeRecord<keeper_fixposition>(body), CombatKind::HolyKeeper);
    // A keeper gets a fixed race and chip value, where a stone takes both from its record.
    keeper.MasterRace = HolyObject::NoRace;
    keeper.Chip = 1;
    return keeper;
}

}  // namespace

RecvRuleList Rules() {
    return WarRules;
}

bool Dispatch(ZqOp op, ByteView body, IWarSink& sink) {
    // The opcode selects the rule, and the length check keeps a body of the wrong size away from
    // `DecodeRecord`. A misfit only fails this test, so the message goes on to the later ones.
    const auto fits = [&](const RecvRule& rule) { return op == rule.Op && ZqMessages::Fits(op, false, body); };

    if (fits(StoneHp)) {
        sink.OnStoneHp(DecodeRecord<_holy_stone_hp_inform_zocl>(body).wHPRate);
    } else if (op == StoneHpClose.Op) {
        // Matched by opcode alone, since nothing is read from its body.
        sink.OnStoneHpClose();
    } else if (fits(StoneFixPosition)) {
        sink.OnHolyAppear(StoneOf(DecodeRecord<stone_fixposition>(body)));
    } else if (fits(KeeperFixPosition) || fits(KeeperCreate)) {
        sink.OnHolyAppear(KeeperOf(body));
    } else if (fits(StoneDestroy)) {
        const auto gone = DecodeRecord<stone_destroy>(body);
        sink.OnHolyDestroy(CombatKind::HolyStone, gone.dwSerial, gone.byDestroyCode);
    } else if (fits(KeeperDestroy)) {
        const auto gone = DecodeRecord<keeper_destroy>(body);
        sink.OnHolyDestroy(CombatKind::HolyKeeper, gone.dwSerial, gone.byDestroyCode);
    } else if (fits(StoneState)) {
        const auto state = DecodeRecord<holystone_inform_14>(body);
        sink.OnStoneState(state.dwSerial, state.bOper, state.wCurHPRate);
    } else if (op.Type == Op::holystone_inform_1.Type) {
        // Comes last because it looks only at the type: placed earlier, it would take any specific
        // message that shares this type. The sink gets the subtype and the undecoded body, whose
        // length is not checked here.
        sink.OnWarInform(op.Sub, body);
    } else {
        return false;
    }
    return true;
}

std::optional<AttackResult> TryKeeperAttack(ByteView body) {
    // A body that does not reach through `byListNum` gives nothing. `TargetsOf` gets the body
    // besides the record, because the targets are read from there.
    if (!Holds(body, &_attack_keeper_inform_zocl::byListNum)) return std::nullopt;
    const auto attack = DecodeRecord<_attack_keeper_inform_zocl>(body);
    AttackResult result{.AttackerKind = CombatKind::HolyKeeper,
                        .AttackerSerial = attack.dwAtterSerial,
                        .Critical = attack.bCritical != 0,
                        .Targets = TargetsOf(attack, body)};
    return result;
}

std::optional<StoneMapMove> TryStoneMapMove(ByteView body) {
    constexpr uint8_t Granted = 50;  // unlike in other results, not 0

    if (!Holds(body, &_move_to_own_stonemap_result_zocl::zPos)) return std::nullopt;
    const auto move = DecodeRecord<_move_to_own_stonemap_result_zocl>(body);
    // A refusal and a body that ends before `zPos` look the same to the caller. Code 0 counts as a
    // refusal too.
    if (move.byRet != Granted) return std::nullopt;
    const auto [x, y, z] = move.zPos;
    return StoneMapMove{.Map = move.byMapCode, .X = float(x), .Y = float(y), .Z = float(z)};
}

Bytes MoveToOwnStoneMap() {
    return ZqWire::Build(_move_to_own_stonemap_request_clzo{});
}

std::string NameAt(ByteView body, size_t offset) {
    // `subspan` must not start behind the end, nor reach past it. With a body of 20 bytes and
    // offset 12, at most 8 bytes are read; offset 20 gives an empty name.
    if (offset >= body.size()) return {};
    return ZqText::CStr(body.subspan(offset, std::min(ZqText::NameField, body.size() - offset)));
}

}  // namespace zq::ZqWarFeed
