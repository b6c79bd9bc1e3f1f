#include "Net/Feeds/World/ZqWarFeed.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"

namespace zq::ZqWarFeed {
namespace {

constexpr uint8_t WarType = 25;

constexpr RecvRule StoneHp = Exact({13, 33}, "holystone_hp_inform", 6);
constexpr RecvRule StoneHpClose = Exact({13, 34}, "holystone_hp_close", 1);
constexpr RecvRule StoneFixPosition = Exact({4, 166}, "stone_fixposition", 21);
constexpr RecvRule KeeperFixPosition = Exact({4, 167}, "keeper_fixposition", 14);
constexpr RecvRule KeeperCreate = Exact({3, 212}, "keeper_create", 14);
constexpr RecvRule StoneDestroy = Exact({3, 209}, "stone_destroy", 9);
constexpr RecvRule KeeperDestroy = Exact({3, 210}, "keeper_destroy", 5);
constexpr RecvRule StoneState = Exact({WarType, 14}, "holystone_inform_14", 7);

constexpr RecvRule WarRules[] = {
    StoneHp,
    StoneHpClose,
    StoneFixPosition,
    KeeperFixPosition,
    KeeperCreate,
    StoneDestroy,
    KeeperDestroy,
    StoneState,
    Exact({WarType, 1}, "holystone_inform_1", 9),     // the stones appear
    Exact({WarType, 2}, "holystone_inform_2", 1),     // the stones leave
    Exact({WarType, 3}, "holystone_inform_3", 10),    // the keeper appears
    Exact({WarType, 10}, "holystone_inform_10", 8),   // the war quest is given
    Exact({WarType, 11}, "holystone_inform_11", 28),  // a player becomes the holy master
    Exact({WarType, 12}, "holystone_inform_12", 7),   // the war quest advances
    Exact({WarType, 13}, "holystone_inform_13", 2),   // the war quest is over
    Exact({WarType, 15}, "holystone_inform_15", 5),   // the keeper turns on everyone
    Exact({WarType, 16}, "holystone_inform_16", 3),   // the next battle is announced
    Exact({WarType, 17}, "holystone_inform_17", 23),  // the destroyer arrives
    Exact({WarType, 18}, "holystone_inform_18", 1),   // the battle starts
    Exact({WarType, 19}, "holystone_inform_19", 2),   // the battle ends
    Exact({WarType, 25}, "holystone_inform_25", 8),   // the result of moving to the own stone
    Exact({WarType, 26}, "holystone_inform_26", 1),   // the offer to move there
    Exact({WarType, 27}, "holystone_inform_27", 1),   // the keeper's attack time
    Exact({WarType, 44}, "holystone_inform_44", 2),   // waiting for the keeper
    Exact({WarType, 45}, "holystone_inform_45", 1),   // waiting for the stones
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
    const auto fits = [&](const RecvRule& rule) { return op == rule.Op && body.size() == rule.Min; };

    BodyReader in(body);
    if (fits(StoneHp)) {
        sink.OnStoneHp(in.Array<uint16_t, 3>());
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
