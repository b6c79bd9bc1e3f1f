#include "Net/Feeds/World/ZqWorldFeed.h"

#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Protocol/Position.h"

namespace zq::ZqWorldFeed {
namespace {

enum Message : uint16_t {
    MonsterCreate = ZqOp{3, 16}.Packed(),
    PlayerDestroy = ZqOp{3, 22}.Packed(),
    MonsterDestroy = ZqOp{3, 24}.Packed(),
    OtherNewView = ZqOp{3, 36}.Packed(),
    OtherMapOut = ZqOp{3, 39}.Packed(),
    MoveError = ZqOp{4, 3}.Packed(),
    PlayerMove = ZqOp{4, 4}.Packed(),
    MonsterMove = ZqOp{4, 5}.Packed(),
    PlayerFixPosition = ZqOp{4, 9}.Packed(),
    MonsterFixPosition = ZqOp{4, 11}.Packed(),
    PlayerStop = ZqOp{4, 20}.Packed(),
    PlayerRealMove = ZqOp{4, 21}.Packed(),
    MonsterRealMove = ZqOp{4, 22}.Packed(),
    BreakStop = ZqOp{4, 30}.Packed(),
    MonsterChangeState = ZqOp{11, 151}.Packed(),
    MonsterChangeRotate = ZqOp{11, 152}.Packed(),
    MonsterChangeTarget = ZqOp{11, 153}.Packed(),
    MonsterEmotion = ZqOp{11, 154}.Packed(),
};

constexpr size_t EffectCodeSize = 2;

/// The opcode of a monster's removal also carries a longer message about storages.
constexpr size_t MonsterDestroySize = 7;

void ReadPosition(BodyReader& in, auto& object) {
    object.X = in.Coordinate();
    object.Y = in.Coordinate();
    object.Z = in.Coordinate();
}

void ReadTarget(BodyReader& in, auto& object) {
    object.TargetX = in.Coordinate();
    object.TargetZ = in.Coordinate();
}

void ReadLastEffect(BodyReader& in, ObjAppear& player) {
    player.LastEffect = in.U16();
    player.HasLastEffect = true;
}

ObjAppear ReadMonsterHead(BodyReader& in) {
    ObjAppear monster{.Kind = ObjKind::Monster};
    monster.RecIndex = in.U16();
    monster.Index = in.U16();
    monster.Serial = in.U32();
    return monster;
}

ObjAppear ReadStandingMonster(BodyReader& in, bool arriving) {
    ObjAppear monster = ReadMonsterHead(in);
    monster.Arriving = arriving;
    if (!arriving) in.Skip(EffectCodeSize);
    ReadPosition(in, monster);
    monster.YawByte = in.U8();
    monster.MonState = in.U16();
    return monster;
}

ObjAppear ReadMovingMonster(BodyReader& in) {
    ObjAppear monster = ReadMonsterHead(in);
    monster.Moving = true;
    in.Skip(EffectCodeSize);
    ReadPosition(in, monster);
    ReadTarget(in, monster);
    monster.MonState = in.U16();
    return monster;
}

ObjAppear ReadPlayerHead(BodyReader& in) {
    return {.Kind = ObjKind::Player, .Index = in.U16(), .Serial = in.U32(), .EquipVer = in.U16(), .HasState = true};
}

ObjAppear ReadStandingPlayer(BodyReader& in) {
    ObjAppear player = ReadPlayerHead(in);
    player.RaceSex = in.U8();
    ReadPosition(in, player);
    ReadLastEffect(in, player);
    player.StateFlag = in.U64();
    return player;
}

ObjAppear ReadMovingPlayer(BodyReader& in) {
    ObjAppear player = ReadPlayerHead(in);
    player.Moving = true;
    player.RaceSex = in.U8();
    ReadPosition(in, player);
    ReadTarget(in, player);
    ReadLastEffect(in, player);
    player.StateFlag = in.U64();

    const bool hasSpeed = in.Remaining() >= sizeof(int16_t);
    player.AddSpeed = hasSpeed ? in.I16() : ObjAppear::SpeedUnchanged;
    player.HasMoveExtra = hasSpeed && !in.AtEnd();
    if (player.HasMoveExtra) player.Direct = in.U8();
    return player;
}

ObjAppear ReadArrivingPlayer(BodyReader& in) {
    ObjAppear player = ReadPlayerHead(in);
    player.Arriving = true;
    ReadPosition(in, player);
    player.RaceSex = in.U8();
    in.Skip(1);  // the view type
    player.StateFlag = in.U64();
    player.LastEffect = ObjAppear::NoEffect;
    if (in.Remaining() >= EffectCodeSize) ReadLastEffect(in, player);
    return player;
}

ObjMove ReadMove(BodyReader& in, ObjKind kind) {
    ObjMove move{.Kind = kind, .Serial = in.U32()};
    ReadPosition(in, move);
    ReadTarget(in, move);
    if (kind == ObjKind::Player) {
        move.AddSpeed = in.I16();
        if (!in.AtEnd()) move.Direct = in.U8();
    }
    return move;
}

ObjStop ReadStop(BodyReader& in, ObjKind kind) {
    ObjStop stop{.Kind = kind, .Serial = in.U32()};
    ReadPosition(in, stop);
    return stop;
}

ObjStop ReadBreakStop(BodyReader& in) {
    ObjStop stop = ReadStop(in, in.Kind() == CombatKind::Monster ? ObjKind::Monster : ObjKind::Player);
    stop.Snap = true;
    return stop;
}

ObjRemove ReadDestroy(BodyReader& in, ObjKind kind) {
    return {.Kind = kind, .Index = in.U16(), .Serial = in.U32(), .Code = in.U8()};
}

ObjRemove ReadMapOut(const BodyReader& in) {
    return {.Kind = ObjKind::Player, .Index = ObjRemove::NoIndex, .Serial = in.U32At(1), .Code = in.U8At(0)};
}

void ReportMoveError(BodyReader& in, IWorldSink& sink) {
    const uint8_t code = in.U8();
    const auto [x, y, z] = in.Array<float, 3>();
    if (IsPlausiblePosition(x, y, z)) sink.OnSelfMoveError(code, x, y, z);
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, IWorldSink& sink) {
    if (!ZqRecvRules::IsHandled(op)) return false;

    BodyReader in(body);
    switch (op.Packed()) {
        case MonsterCreate: sink.OnAppear(ReadStandingMonster(in, /*arriving=*/true)); break;
        case MonsterFixPosition: sink.OnAppear(ReadStandingMonster(in, /*arriving=*/false)); break;
        case MonsterRealMove: sink.OnAppear(ReadMovingMonster(in)); break;
        case PlayerFixPosition: sink.OnAppear(ReadStandingPlayer(in)); break;
        case PlayerRealMove: sink.OnAppear(ReadMovingPlayer(in)); break;
        case OtherNewView: sink.OnAppear(ReadArrivingPlayer(in)); break;
        case PlayerMove: sink.OnMove(ReadMove(in, ObjKind::Player)); break;
        case MonsterMove: sink.OnMove(ReadMove(in, ObjKind::Monster)); break;
        case PlayerStop: sink.OnStop(ReadStop(in, ObjKind::Player)); break;
        case BreakStop: sink.OnStop(ReadBreakStop(in)); break;
        case PlayerDestroy: sink.OnRemove(ReadDestroy(in, ObjKind::Player)); break;
        case OtherMapOut: sink.OnRemove(ReadMapOut(in)); break;
        case MonsterDestroy:
            if (body.size() == MonsterDestroySize) sink.OnRemove(ReadDestroy(in, ObjKind::Monster));
            break;
        case MoveError: ReportMoveError(in, sink); break;
        case MonsterChangeState: sink.OnMonsterState(in.U32At(0), in.U16At(4)); break;
        case MonsterChangeRotate:
        case MonsterChangeTarget:
        case MonsterEmotion: sink.OnHeard(ObjKind::Monster, in.U32()); break;
        default: return false;
    }
    return true;
}

}  // namespace zq::ZqWorldFeed
