/*
 * Takes the player from map to map and out of the world. A zone answer is read into a `Move`,
 * `Start` writes its destination into the shared `Base`, and `LoadMap` puts the session into
 * `MapLoading` and raises `EnterMap`. The client then calls `MapLoaded`, which sends the start
 * request, and the server's result brings the session to `InWorld`. Signal subscribers may change
 * the session's state in between, so it is checked again where work follows a signal.
 */
#include "Net/Session/MapTransfer.h"

#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr uint8_t FirstEntryMode = 0;
constexpr uint8_t PortalMode = 1;
constexpr uint8_t RevivalMode = 2;
constexpr uint8_t TownReturnMode = 3;

constexpr int64_t ShortLoadMs = 60'000;
constexpr int64_t LongLoadMs = 120'000;

WirePosition Widened(const std::array<int16_t, 3>& at) {
    return {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
}

bool IsPlausible(const WirePosition& position) {
    return IsPlausiblePosition(position[0], position[1], position[2]);
}

}  // namespace

/// An order to go to another map.
struct MapTransfer::Move {
    struct Points {
        uint16_t Hp = 0;
        uint16_t Fp = 0;
        uint16_t Sp = 0;
    };

    uint16_t Map = 0;
    WirePosition Position{};
    uint8_t Mode = 0;
    int64_t TimeoutMs = LongLoadMs;
    bool Counted = true;  ///< By `MapChanges`.
    // Set only by a revival, which replaces the current points and leaves the maxima as they are.
    std::optional<Points> Revived;
};

void MapTransfer::EnterFirstMap() {
    LoadMap(FirstEntryMode, LongLoadMs);
}

// Does nothing outside `MapLoading`. The load's deadline of 60 or 120 seconds gives way here to
// the default 20 seconds for the server's answer.
void MapTransfer::MapLoaded() {
    if (_data.State != SessionState::MapLoading) return;
    _core.SendToZone(ZqWire::Build(_new_pos_start_request_clzo{_data.MapInMode}));
    _data.PosStartSent = true;
    _core.ExpectAnswer();
}

bool MapTransfer::ServerMapOut(uint8_t map, float x, float y, float z, uint8_t mode) {
    if (_data.State != SessionState::InWorld || !IsPlausiblePosition(x, y, z)) return false;
    Start({.Map = map, .Position = {x, y, z}, .Mode = mode, .TimeoutMs = ShortLoadMs});
    return true;
}

void MapTransfer::Logout() {
    const auto canLogOut = [this] {
        return _data.State == SessionState::InWorld && _data.Zone && _data.Zone->IsOpen();
    };
    if (!canLogOut()) return;
    _data.BeforeLogout.Emit();
    // A subscriber to `BeforeLogout` may have closed the session or its connection, so the check
    // is repeated.
    if (!canLogOut()) return;
    // Set ahead of the request, so that a zone connection ending from here on is not reported as
    // `ConnectionLost`.
    _core.Leaving = true;
    _core.SendToZone(ZqWire::Build(Op::exit_world_request_clzo));
}

void MapTransfer::RequestRaceBossCries() {
    _core.SendToZone(ZqWire::Build(_patriarch_shout_msg_load_request_clzo{}));
}

void MapTransfer::OnPacket(ZqOp op, ByteView body) {
    if (op == Op::new_pos_start_result_zocl && _data.State == SessionState::MapLoading) {
        OnEnteredWorld();
    } else if (op == Op::goto_base_portal_result) {
        // Comes before the general state checks, because a town return may also arrive while a map
        // is loading and then starts another load.
        OnTownReturn(op, body);
    } else if (op == Op::exit_world_result_zocl) {
        _core.Close("exit world");
    } else if (_data.State == SessionState::InWorld) {
        OnPacketInWorld(op, body);
    } else if (_data.State == SessionState::MapLoading) {
        _data.ZonePacket.Emit(op, body);
    }
}

std::optional<MapTransfer::Move> MapTransfer::ReadMoveInWorld(ZqOp op, ByteView body) {
    // Each answer moves the player only when it reports success; a refusal is the features' to show.
    if (op == Op::recall_result) {
        const auto recall = ZqMessages::TryRead<recall_result>(body);
        if (recall && recall->byRet == 0)
            return Move{.Map = recall->byMapCode, .Position = recall->fPos, .Mode = recall->byMapInMode};
    } else if (op == Op::move_portal_result) {
        const auto portal = ZqMessages::TryRead<move_portal_result>(body);
        if (portal && portal->byRet == 0)
            return Move{.Map = portal->byMapCode, .Position = portal->fPos, .Mode = PortalMode};
    } else if (op == Op::move_to_own_stonemap_result_zocl) {
        if (const auto stone = ZqWarFeed::TryStoneMapMove(body))
            return Move{.Map = static_cast<uint16_t>(stone->Map),
                        .Position = {stone->X, stone->Y, stone->Z},
                        .Mode = PortalMode};
    } else if (op == Op::player_revival) {
        const auto revival = ZqMessages::TryRead<player_revival>(body);
        if (revival && revival->byRet == 0)
            return Move{.Map = revival->wMapIndex,
                        .Position = Widened(revival->zPos),
                        .Mode = RevivalMode,
                        .TimeoutMs = ShortLoadMs,
                        .Counted = false,
                        .Revived = Move::Points{.Hp = revival->wHP, .Fp = revival->wFP, .Sp = revival->wSP}};
    }
    return std::nullopt;
}

void MapTransfer::OnEnteredWorld() {
    if (!CryLoadInDownloadChain && _data.MapInMode == FirstEntryMode) RequestRaceBossCries();
    _core.AwaitPlayer(SessionState::InWorld);
}

void MapTransfer::OnTownReturn(ZqOp op, ByteView body) {
    const auto answer = ZqMessages::TryRead<goto_base_portal_result>(body);
    if (!answer) return;
    // A refusal reaches the features only in the world; a successful return is not passed on and
    // shows itself through `EnterMap`.
    if (answer->byRetCode != 0) {
        if (_data.State == SessionState::InWorld) _data.ZonePacket.Emit(op, body);
    } else if (_data.Mover) {  // Before the base download there is nobody to move.
        Start({.Map = answer->byMapCode,
               .Position = Widened(answer->zPos),
               .Mode = TownReturnMode,
               .TimeoutMs = ShortLoadMs,
               .Counted = false});
    }
}

void MapTransfer::OnPacketInWorld(ZqOp op, ByteView body) {
    const std::optional<Move> move = ReadMoveInWorld(op, body);
    // Checked before subscribers see the message, so an implausible destination ends the session
    // without reaching them or `Base`.
    if (move && !IsPlausible(move->Position)) {
        _core.Fail("map move: invalid position");
        return;
    }
    // Features get the message while the session is still `InWorld` and `Base` still holds the old
    // map. One of them may end the session, hence the `HasEnded` test before the move starts.
    _data.ZonePacket.Emit(op, body);
    if (move && !_data.HasEnded()) Start(*move);
}

void MapTransfer::Start(const Move& move) {
    BaseInfo& base = _data.Base;
    base.MapIndex = move.Map;
    base.X = move.Position[0];
    base.Y = move.Position[1];
    base.Z = move.Position[2];
    if (move.Revived) {
        base.Hp = move.Revived->Hp;
        base.Fp = move.Revived->Fp;
        base.Sp = move.Revived->Sp;
    }
    if (move.Counted) ++_data.MapChanges;
    LoadMap(move.Mode, move.TimeoutMs);
}

void MapTransfer::LoadMap(uint8_t mode, int64_t timeoutMs) {
    _data.MapInMode = mode;
    _data.PosStartSent = false;
    // When a state subscriber has moved the session on or ended it, `AwaitServer` is false and the
    // map is not announced. Subscribers get a copy, so a move begun by one of them does not alter
    // what the others read. A load begun during another raises no state change, but renews the
    // deadline and raises `EnterMap` again.
    if (_core.AwaitServer(SessionState::MapLoading, timeoutMs)) _data.EnterMap.Emit(BaseInfo(_data.Base));
}

}  // namespace zq
