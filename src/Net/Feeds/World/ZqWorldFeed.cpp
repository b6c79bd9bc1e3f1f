/*
 * Turns messages about visible players and monsters into calls on an `IWorldSink`. `Dispatch`
 * selects a reader by opcode; the reader demands a body that reaches the last field it needs, then
 * fills an `ObjAppear`, `ObjMove`, `ObjStop` or `ObjRemove`, which goes straight to the sink.
 * Small helpers copy the fields that several records share, so a monster or player looks alike
 * whichever message told of it. No state is kept, so the sink has to relate one message to the
 * next by serial.
 */
#include "Net/Feeds/World/ZqWorldFeed.h"

#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Common/ObjectKinds.h"
#include "Net/Feeds/Common/RecordReads.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldSightRecords.h"

namespace zq::ZqWorldFeed {
namespace {

// Shared by appearances, moves and stops. The wire holds whole numbers of 16 bits, in the order X,
// Y, Z.
void SetPosition(auto& object, const std::array<int16_t, 3>& at) {
    object.X = at[0];
    object.Y = at[1];
    object.Z = at[2];
}

// A target has no height: the second element is Z, not Y as in `SetPosition`.
void SetTarget(auto& object, const std::array<int16_t, 2>& target) {
    object.TargetX = target[0];
    object.TargetZ = target[1];
}

// Value and flag are set together, so that an effect which was sent can be told from one that was
// not.
void SetLastEffect(ObjAppear& player, uint16_t effect) {
    player.LastEffect = effect;
    player.HasLastEffect = true;
}

// Sets only what identifies a monster. Position, heading and state differ between the records and
// are left to the callers.
ObjAppear MonsterOf(const auto& record) {
    return {.Kind = ObjKind::Monster, .Index = record.wIndex, .Serial = record.dwSerial, .RecIndex = record.wRecIndex};
}

// `equipVer` is a parameter because the records name that field differently, `wEquipVer` or
// `dwEquipVer`. `HasState` is already true here, so each caller has to fill in `StateFlag` from
// its record.
ObjAppear PlayerOf(const auto& record, uint16_t equipVer) {
    return {.Kind = ObjKind::Player,
            .Index = record.wIndex,
            .Serial = record.dwSerial,
            .EquipVer = equipVer,
            .HasState = true};
}

ObjAppear ReadMonsterCreate(ByteView body) {
    // The member named in `ReadThrough` sets how far the body must reach. Using a field that lies
    // behind it means naming that one instead; this holds for all the readers below.
    const auto record = ReadThrough(body, &_monster_create_zocl::wStateInfo);
    ObjAppear monster = MonsterOf(record);
    monster.Arriving = true;
    SetPosition(monster, record.zPos);
    monster.YawByte = record.bYAngle;
    monster.MonState = record.wStateInfo;
    return monster;
}

// Differs from `ReadMonsterCreate` in that `Arriving` is not set: the monster was there already
// and only came into view.
ObjAppear ReadMonsterFixPosition(ByteView body) {
    const auto record = ReadThrough(body, &_monster_fixpositon_zocl::wStateInfo);
    ObjAppear monster = MonsterOf(record);
    SetPosition(monster, record.zCur);
    monster.YawByte = record.bYAngle;
    monster.MonState = record.wStateInfo;
    return monster;
}

// No heading is read for a moving monster, so `YawByte` keeps its default; the target tells where
// it goes.
ObjAppear ReadMovingMonster(ByteView body) {
    const auto record = ReadThrough(body, &_monster_real_move_zocl::wStateInfo);
    ObjAppear monster = MonsterOf(record);
    monster.Moving = true;
    SetPosition(monster, record.zCur);
    SetTarget(monster, record.zTar);
    monster.MonState = record.wStateInfo;
    return monster;
}

/// What a standing and a moving player both tell.
ObjAppear SeenPlayer(const auto& record, uint16_t equipVer) {
    ObjAppear player = PlayerOf(record, equipVer);
    player.RaceSex = record.byRaceCode;
    SetPosition(player, record.zCur);
    SetLastEffect(player, record.wLastEffectCode);
    player.StateFlag = record.dwStateFlag;
    return player;
}

ObjAppear ReadStandingPlayer(ByteView body) {
    const auto record = ReadThrough(body, &_player_fixpositon_zocl::dwStateFlag);
    return SeenPlayer(record, record.wEquipVer);
}

ObjAppear ReadMovingPlayer(ByteView body) {
    // Demands only the part up to the state flag, because the fields behind it may be missing.
    const auto record = ReadThrough(body, &_player_real_move_zocl::dwStateFlag);
    ObjAppear player = SeenPlayer(record, record.dwEquipVer);
    player.Moving = true;
    SetTarget(player, record.zTar);

    // Older servers end the message before the speed, or before the heading.
    const bool hasSpeed = Holds(body, &_player_real_move_zocl::nAddSpeed);
    // A body that ends at the state flag gives `SpeedUnchanged` and no heading. One that ends
    // after the speed gives that speed, but `HasMoveExtra` stays false and `Direct` is left alone.
    player.AddSpeed = hasSpeed ? record.nAddSpeed : ObjAppear::SpeedUnchanged;
    player.HasMoveExtra = Holds(body, &_player_real_move_zocl::byDirect);
    if (player.HasMoveExtra) player.Direct = record.byDirect;
    return player;
}

// Does not go through `SeenPlayer`, since this record calls its position `zPos` and may end before
// the last effect.
ObjAppear ReadArrivingPlayer(ByteView body) {
    const auto record = ReadThrough(body, &_other_new_view_zocl::dwStateFlag);
    ObjAppear player = PlayerOf(record, record.wEquipVer);
    player.Arriving = true;
    SetPosition(player, record.zPos);
    player.RaceSex = record.byRaceCode;
    player.StateFlag = record.dwStateFlag;
    // Stands when the body has no effect field; `HasLastEffect` is then not set either.
    // `SetLastEffect` replaces both when the field is there.
    player.LastEffect = ObjAppear::NoEffect;
    if (Holds(body, &_other_new_view_zocl::wLastEffectCode)) SetLastEffect(player, record.wLastEffectCode);
    return player;
}

ObjMove ReadPlayerMove(ByteView body) {
    // The heading came later than the rest; a body without it heads nowhere.
    const auto record = ReadThrough(body, &_player_move_zocl::nAddSpeed);
    ObjMove move{.Kind = ObjKind::Player, .Serial = record.dwSerial};
    SetPosition(move, record.zCur);
    SetTarget(move, record.zTar);
    move.AddSpeed = record.nAddSpeed;
    // Copied whether or not the heading was sent, with no flag to tell the two apart, unlike in
    // `ReadMovingPlayer`.
    move.Direct = record.byDirect;
    return move;
}

ObjMove ReadMonsterMove(ByteView body) {
    const auto record = ReadThrough(body, &_monster_move_zocl::zTar);
    ObjMove move{.Kind = ObjKind::Monster, .Serial = record.dwSerial};
    SetPosition(move, record.zCur);
    SetTarget(move, record.zTar);
    return move;
}

ObjStop ReadStop(ByteView body) {
    const auto record = ReadThrough(body, &_player_stop_zocl::zCur);
    ObjStop stop{.Kind = ObjKind::Player, .Serial = record.dwSerial};
    SetPosition(stop, record.zCur);
    return stop;
}

// Unlike `ReadStop`, this message can concern a monster, and it sets `Snap`. Every object kind
// other than a monster is reported as a player.
ObjStop ReadBreakStop(ByteView body) {
    const auto record = ReadThrough(body, &_break_stop_result_zocl::zCur);
    const bool monster = static_cast<CombatKind>(record.byObjID) == CombatKind::Monster;
    ObjStop stop{.Kind = monster ? ObjKind::Monster : ObjKind::Player, .Serial = record.dwObjSerial, .Snap = true};
    SetPosition(stop, record.zCur);
    return stop;
}

// `Code` takes a different field in each of the three removals: `byState` here, `byDestroyCode`
// for a monster and `byMapOutType` for leaving the map. Its numbers must be read by the kind of
// message.
ObjRemove ReadPlayerDestroy(ByteView body) {
    const auto record = ReadThrough(body, &_player_destroy_zocl::byState);
    return {.Kind = ObjKind::Player, .Index = record.wIndex, .Serial = record.dwSerial, .Code = record.byState};
}

ObjRemove ReadMonsterDestroy(ByteView body) {
    const auto record = ReadThrough(body, &_monster_destroy_zocl::byDestroyCode);
    return {.Kind = ObjKind::Monster, .Index = record.wIndex, .Serial = record.dwSerial, .Code = record.byDestroyCode};
}

// Only the serial identifies the player here; `NoIndex` keeps the sink from taking a default index
// for a real one.
ObjRemove ReadMapOut(ByteView body) {
    const auto record = ReadThrough(body, &_other_map_out_zocl::dwSerial);
    return {
        .Kind = ObjKind::Player, .Index = ObjRemove::NoIndex, .Serial = record.dwSerial, .Code = record.byMapOutType};
}

void ReportMoveError(ByteView body, IWorldSink& sink) {
    const auto record = ReadThrough(body, &move_error::fPos);
    const auto [x, y, z] = record.fPos;
    // An implausible position is dropped without a call or an error, and `Dispatch` still returns
    // true.
    if (IsPlausiblePosition(x, y, z)) sink.OnSelfMoveError(record.byErrCode, x, y, z);
}

/// The serial of a monster message whose other fields the client does not use.
template <class T>
uint32_t HeardSerial(ByteView body) {
    // Demands no more than the serial, so a body cut off behind it still counts.
    return ReadThrough(body, &T::dwSerial).dwSerial;
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, IWorldSink& sink) {
    // Comes before any decoding, so a message that is not handled returns false and cannot throw
    // for its length.
    if (!ZqRecvRules::IsHandled(op)) return false;

    switch (op.Key()) {
        case Op::monster_create.Key(): sink.OnAppear(ReadMonsterCreate(body)); break;
        case Op::monster_fixposition.Key(): sink.OnAppear(ReadMonsterFixPosition(body)); break;
        case Op::monster_real_move.Key(): sink.OnAppear(ReadMovingMonster(body)); break;
        case Op::player_fixposition.Key(): sink.OnAppear(ReadStandingPlayer(body)); break;
        case Op::player_real_move.Key(): sink.OnAppear(ReadMovingPlayer(body)); break;
        case Op::other_new_view.Key(): sink.OnAppear(ReadArrivingPlayer(body)); break;
        case Op::player_move.Key(): sink.OnMove(ReadPlayerMove(body)); break;
        case Op::monster_move.Key(): sink.OnMove(ReadMonsterMove(body)); break;
        case Op::player_stop.Key(): sink.OnStop(ReadStop(body)); break;
        case Op::break_stop.Key(): sink.OnStop(ReadBreakStop(body)); break;
        case Op::player_destroy.Key(): sink.OnRemove(ReadPlayerDestroy(body)); break;
        case Op::other_map_out.Key(): sink.OnRemove(ReadMapOut(body)); break;
        // An exact length is needed because `ReadThrough` sets only a minimum and would let the
        // longer message pass as a destroyed monster.
        case _monster_destroy_zocl::Op.Key():
            // The same opcode also carries the much longer storage refresh, which is not this feed's.
            if (body.size() == WireSize<_monster_destroy_zocl>) sink.OnRemove(ReadMonsterDestroy(body));
            break;
        case Op::move_error.Key(): ReportMoveError(body, sink); break;
        case Op::monster_change_state.Key(): {
            const auto record = ReadThrough(body, &_monster_change_state_zocl::wMonsterState);
            sink.OnMonsterState(record.dwSerial, record.wMonsterState);
            break;
        }
        // This and the next two messages tell the sink only that the monster still makes itself
        // heard; the turn, target or emotion is not passed on.
        case Op::monster_change_rotate.Key():
            sink.OnHeard(ObjKind::Monster, HeardSerial<_monster_change_rotate_zocl>(body));
            break;
        case Op::monster_change_target.Key():
            sink.OnHeard(ObjKind::Monster, HeardSerial<_monster_change_target_player_zocl>(body));
            break;
        case Op::monster_emotion.Key():
            sink.OnHeard(ObjKind::Monster, HeardSerial<_monster_present_emotion_zocl>(body));
            break;
        // Reached by messages that are handled elsewhere.
        default: return false;
    }
    return true;
}

}  // namespace zq::ZqWorldFeed
