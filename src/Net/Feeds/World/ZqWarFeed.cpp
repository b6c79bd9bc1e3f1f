#include "Net/Feeds/World/ZqWarFeed.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AdminRecords.h"

namespace zq::ZqWarFeed {
namespace {

constexpr uint8_t WarType = 25;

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

HolyObject ReadPlacement(BodyReader& in, CombatKind kind) {
    return {.Kind = kind,
            .Rec = in.U16(),
            .Index = in.U16(),
            .Serial = in.U32(),
            .X = in.I16(),
            .Y = in.I16(),
            .Z = in.I16()};
}

HolyObject ReadStone(BodyReader& in) {
    HolyObject stone = ReadPlacement(in, CombatKind::HolyStone);
    stone.MasterRace = in.U8();
    stone.Oper = in.U8();
    stone.Chip = in.U8();
    stone.ControlLeftSec = in.I32();
    return stone;
}

HolyObject ReadKeeper(BodyReader& in) {
    HolyObject keeper = ReadPlacement(in, CombatKind::HolyKeeper);
    keeper.MasterRace = HolyObject::NoRace;
    keeper.Chip = 1;
    return keeper;
}

}  // namespace

RecvRuleList Rules() {
    return WarRules;
}

bool Dispatch(ZqOp op, ByteView body, IWarSink& sink) {
    const auto fits = [&](const RecvRule& rule) { return op == rule.Op && ZqMessages::Fits(op, false, body); };

    BodyReader in(body);
    if (fits(StoneHp)) {
        sink.OnStoneHp(DecodeRecord<_holy_stone_hp_inform_zocl>(body).wHPRate);
    } else if (op == StoneHpClose.Op) {
        sink.OnStoneHpClose();
    } else if (fits(StoneFixPosition)) {
        sink.OnHolyAppear(ReadStone(in));
    } else if (fits(KeeperFixPosition) || fits(KeeperCreate)) {
        sink.OnHolyAppear(ReadKeeper(in));
    } else if (fits(StoneDestroy)) {
        sink.OnHolyDestroy(CombatKind::HolyStone, in.U32At(0), in.U8At(4));
    } else if (fits(KeeperDestroy)) {
        sink.OnHolyDestroy(CombatKind::HolyKeeper, in.U32At(0), in.U8At(4));
    } else if (fits(StoneState)) {
        sink.OnStoneState(in.U32At(0), in.U8At(4), in.U16At(5));
    } else if (op.Type == WarType) {
        sink.OnWarInform(op.Sub, body);
    } else {
        return false;
    }
    return true;
}

std::optional<AttackResult> TryKeeperAttack(ByteView body) {
    constexpr size_t HeadSize = 6;
    if (body.size() < HeadSize) return std::nullopt;

    BodyReader in(body);
    return AttackResult{.AttackerKind = CombatKind::HolyKeeper,
                        .AttackerSerial = in.U32(),
                        .Critical = in.Bool(),
                        .Targets = in.DamageList()};
}

std::optional<StoneMapMove> TryStoneMapMove(ByteView body) {
    constexpr size_t Size = 8;
    constexpr uint8_t Granted = 50;  // unlike in other results, not 0

    BodyReader in(body);
    if (in.Size() < Size || in.U8() != Granted) return std::nullopt;
    return StoneMapMove{.Map = in.U8(), .X = in.Coordinate(), .Y = in.Coordinate(), .Z = in.Coordinate()};
}

Bytes MoveToOwnStoneMap() {
    return RequestWriter({WarType, 24}).U8(1).Frame();
}

std::string NameAt(ByteView body, size_t offset) {
    if (offset >= body.size()) return {};
    return ZqText::CStr(AtMost(ZqText::NameField, body.subspan(offset)));
}

}  // namespace zq::ZqWarFeed
