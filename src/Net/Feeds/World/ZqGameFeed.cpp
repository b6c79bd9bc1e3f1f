#include "Net/Feeds/World/ZqGameFeed.h"

#include "Base/Numbers.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Position.h"

namespace zq::ZqGameFeed {
namespace {

enum Message : uint16_t {
    ChatFarFailure = ZqOp{2, 4}.Packed(),
    ChatReceipt = ZqOp{2, 10}.Packed(),
    AnnouncementReceipt = ZqOp{2, 11}.Packed(),
    PlayerDie = ZqOp{3, 23}.Packed(),
    OtherShapeAll = ZqOp{3, 31}.Packed(),
    OtherShapePart = ZqOp{3, 32}.Packed(),
    OtherShapeFailure = ZqOp{3, 33}.Packed(),
    OtherShapeChange = ZqOp{3, 34}.Packed(),
    PlayerRevival = ZqOp{3, 38}.Packed(),
    PlayerResurrect = ZqOp{3, 40}.Packed(),
    PlayerResurrectInform = ZqOp{3, 48}.Packed(),
    StateInform = ZqOp{4, 25}.Packed(),
    AttackError = ZqOp{5, 6}.Packed(),
    AttackGenResult = ZqOp{5, 7}.Packed(),
    EquipPartResult = ZqOp{7, 10}.Packed(),
    LevelUp = ZqOp{11, 1}.Packed(),
    Recover = ZqOp{11, 2}.Packed(),
    MaxPoints = ZqOp{11, 3}.Packed(),
    AlterExp = ZqOp{11, 4}.Packed(),
    AlterSp = ZqOp{11, 12}.Packed(),
    AlterHp = ZqOp{11, 14}.Packed(),
    StoreList = ZqOp{12, 9}.Packed(),
    SetTargetResult = ZqOp{13, 27}.Packed(),
    TargetHp = ZqOp{13, 29}.Packed(),
    SetHp = ZqOp{17, 13}.Packed(),
    InsertItem = ZqOp{17, 15}.Packed(),
    PointsExt = ZqOp{90, 5}.Packed(),
};

constexpr int Unchanged = -1;

ShapeInfo ReadShapeHead(BodyReader& in) {
    return {.Index = in.U16(), .Serial = in.U32(), .EquipVer = in.U16(), .RaceSex = ShapeInfo::Absent};
}

ShapePart ReadPart(BodyReader& in) {
    return {.Index = in.U16(), .Level = in.U8()};
}

void ReadParts(BodyReader& in, ShapeInfo& shape) {
    for (ShapePart& part : shape.Parts) {
        part = ReadPart(in);
    }
}

/// The tail at `offset` has a long form for riders and siege kits, and a short one that means "neither".
void ReadSpecial(BodyReader& in, size_t offset, ShapeInfo& shape) {
    constexpr size_t ShortTail = 2;
    constexpr size_t LongTail = 8;

    shape.HasSpecial = in.Size() >= offset + ShortTail;
    shape.SpecialPart = ShapeInfo::Absent;
    shape.UnitFrame = ShapeInfo::Absent;
    if (in.Size() < offset + LongTail) return;

    in.Seek(offset);
    shape.SpecialPart = in.U8();
    shape.UnitFrame = in.U8();
    shape.UnitParts = in.Array<uint8_t, 6>();
}

ShapeInfo ReadWholeShape(BodyReader& in) {
    ShapeInfo shape = ReadShapeHead(in);
    shape.RaceSex = in.U8();
    shape.Face = in.U8();
    shape.Hair = in.U8();
    ReadParts(in, shape);
    in.Skip(5);  // the grade and the guild
    shape.Name = in.Name();
    ReadSpecial(in, in.Position() + 2, shape);
    return shape;
}

ShapeInfo ReadWornShape(BodyReader& in) {
    ShapeInfo shape = ReadShapeHead(in);
    ReadParts(in, shape);
    ReadSpecial(in, in.Position() + 1, shape);
    return shape;
}

void ReportShapeChange(BodyReader& in, IGameSink& sink) {
    ShapeInfo shape = ReadShapeHead(in);
    const uint8_t part = in.U8();
    if (part >= ShapeInfo::PartCount) return;
    shape.PartIndex = part;
    shape.Parts[part] = ReadPart(in);
    sink.OnShape(shape);
}

void ReportRevival(BodyReader& in, IGameSink& sink) {
    const uint8_t ret = in.U8();
    const uint16_t map = in.U16();
    const auto [x, y, z] = in.Array<int16_t, 3>();
    const uint8_t level = in.U8();
    const auto [hp, fp, sp] = in.Array<uint16_t, 3>();
    sink.OnRevival(ret, map, x, y, z, level, hp, fp, sp);
}

void ReportStores(ByteView body, IGameSink& sink) {
    constexpr size_t EntrySize = 14;
    if (!HoldsList(body, 1, EntrySize)) return;

    BodyReader in(body);
    std::vector<StorePos> stores = in.List(in.U8(), EntrySize, [](BodyReader& entry) {
        return StorePos{.StoreIndex = entry.U16(), .X = entry.F32(), .Y = entry.F32(), .Z = entry.F32()};
    });
    std::erase_if(stores, [](const StorePos& store) { return !IsPlausiblePosition(store.X, store.Y, store.Z); });
    sink.OnStoreList(stores);
}

void ReportWidePoints(BodyReader& in, IGameSink& sink) {
    std::array<int, 6> points;
    for (int& value : points) {
        value = Saturate<int>(in.U32());
    }
    const auto [hp, fp, sp, maxHp, maxFp, maxSp] = points;
    const bool inUse = in.Bool();
    if (inUse) sink.OnSelfPointsExt(hp, fp, sp, maxHp, maxFp, maxSp);
}

bool DispatchFighting(ZqOp op, ByteView body, IGameSink& sink) {
    BodyReader in(body);
    switch (op.Packed()) {
        case SetTargetResult:
            sink.OnTargetResult(in.U8At(0), in.At<CombatKind>(2), in.U32At(3), in.U16At(7), in.U8At(9));
            break;
        case TargetHp: sink.OnTargetHp(in.At<CombatKind>(1), in.U32At(2), in.U16At(6)); break;
        case AttackGenResult:
            if (const auto attack = TryAttack(body)) sink.OnAttack(*attack);
            break;
        case AttackError: sink.OnAttackError(in.I8()); break;
        case PlayerDie: sink.OnPlayerDie(in.U16At(0), in.U32At(2)); break;
        case PlayerRevival: ReportRevival(in, sink); break;
        case PlayerResurrect: sink.OnResurrect(in.U8At(0), in.U8At(1), in.U16At(2), in.U16At(4), in.U16At(6)); break;
        case PlayerResurrectInform: sink.OnResurrectInform(in.U32()); break;
        default: return false;
    }
    return true;
}

bool DispatchOwnFigures(ZqOp op, ByteView body, IGameSink& sink) {
    BodyReader in(body);
    switch (op.Packed()) {
        case Recover: sink.OnSelfPoints(in.U16At(0), in.U16At(2), in.U16At(4), in.U16At(6)); break;
        case AlterHp:
        case SetHp: sink.OnSelfPoints(in.U16(), Unchanged, Unchanged, Unchanged); break;
        case AlterSp: sink.OnSelfPoints(Unchanged, Unchanged, in.U16(), Unchanged); break;
        case MaxPoints: sink.OnSelfMax(in.U16At(0), in.U16At(2), in.U16At(4)); break;
        case PointsExt: ReportWidePoints(in, sink); break;
        case AlterExp: sink.OnSelfExp(in.U16()); break;
        case LevelUp: sink.OnLevel(in.U32At(0), in.U8At(4)); break;
        case InsertItem: sink.OnItemInsert(in.U8At(0), in.At<ServerItemTable>(1), in.U16At(2), in.U16At(8)); break;
        case EquipPartResult: sink.OnEquipResult(in.U8()); break;
        default: return false;
    }
    return true;
}

bool DispatchSurroundings(ZqOp op, ByteView body, IGameSink& sink) {
    BodyReader in(body);
    switch (op.Packed()) {
        case OtherShapeAll: sink.OnShape(ReadWholeShape(in)); break;
        case OtherShapePart: sink.OnShape(ReadWornShape(in)); break;
        case OtherShapeChange: ReportShapeChange(in, sink); break;
        case OtherShapeFailure: break;
        case StateInform: sink.OnState(in.U32At(0), in.U64At(4)); break;
        case ChatReceipt:
        case AnnouncementReceipt:
            if (const auto line = ZqChat::TryParse(op, body)) sink.OnChat(*line);
            break;
        case ChatFarFailure: sink.OnWhisperFailed(in.Bool()); break;
        case StoreList: ReportStores(body, sink); break;
        default: return false;
    }
    return true;
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, IGameSink& sink) {
    if (!ZqRecvRules::IsHandled(op)) return false;
    return DispatchFighting(op, body, sink) || DispatchOwnFigures(op, body, sink) ||
           DispatchSurroundings(op, body, sink);
}

std::optional<AttackResult> TryAttack(ByteView body) {
    constexpr size_t HeadSize = 10;
    if (!HoldsList(body, HeadSize, BodyReader::DamageEntrySize)) return std::nullopt;

    BodyReader in(body);
    AttackResult attack{.AttackerKind = in.Kind(), .AttackerSerial = in.U32(), .Part = in.U8()};
    attack.Bullet = in.U8();
    attack.Critical = in.Bool();
    attack.WeaponSfActive = in.Bool();
    attack.Targets = in.DamageList();
    return attack;
}

Bytes BuildAttackGen(uint32_t count, CombatKind kind, uint16_t index, uint8_t part, uint16_t bullet) {
    return RequestWriter({5, 1}).U32(count).U16(bullet).Kind(kind).U8(part).U16(index).Frame();
}

Bytes BuildEquip(uint16_t itemSerial, uint8_t storage) {
    return RequestWriter({7, 9}).Item({storage, itemSerial}, 1).Frame();
}

Bytes BuildOtherShape(uint16_t index, uint8_t reqType) {
    return RequestWriter({3, 30}).U16(index).U8(reqType).Frame();
}

}  // namespace zq::ZqGameFeed
