#include "Net/Session/MapTransfer.h"

#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr ZqOp TownReturnResult = goto_base_portal_result::Op;
constexpr ZqOp RecallResult{4, 29};
constexpr ZqOp RevivalResult{3, 38};
constexpr ZqOp PortalResult{8, 2};
constexpr ZqOp StoneMapResult = Op::move_to_own_stonemap_result_zocl;
constexpr ZqOp RaceBossCryLoad{13, 104};

constexpr size_t RecallSize = 15;
constexpr size_t RevivalSize = 17;
constexpr size_t PortalSize = 16;

constexpr uint8_t FirstEntryMode = 0;
constexpr uint8_t PortalMode = 1;
constexpr uint8_t RevivalMode = 2;
constexpr uint8_t TownReturnMode = 3;

constexpr int64_t ShortLoadMs = 60'000;
constexpr int64_t LongLoadMs = 120'000;

WirePosition ReadFloats(ByteReader& in) {
    return {in.F32(), in.F32(), in.F32()};
}

WirePosition ReadShorts(ByteReader& in) {
    return {static_cast<float>(in.I16()), static_cast<float>(in.I16()), static_cast<float>(in.I16())};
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
    std::optional<Points> Revived;
};

void MapTransfer::EnterFirstMap() {
    LoadMap(FirstEntryMode, LongLoadMs);
}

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
    if (!canLogOut()) return;
    _core.Leaving = true;
    _core.SendToZone(ZqWire::Build(Op::exit_world_request_clzo));
}

void MapTransfer::RequestRaceBossCries() {
    _core.SendToZone(ZqWire::Build(RaceBossCryLoad, Bytes{0}));
}

void MapTransfer::OnPacket(ZqOp op, ByteView body) {
    if (op == Op::new_pos_start_result_zocl && _data.State == SessionState::MapLoading) {
        OnEnteredWorld();
    } else if (op == TownReturnResult) {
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
    ByteReader in(body);
    if (op == RecallResult && body.size() == RecallSize && in.U8() == 0) {
        return Move{.Map = in.U8(), .Position = ReadFloats(in), .Mode = in.U8()};
    }
    if (op == PortalResult && body.size() == PortalSize && in.U8() == 0) {
        return Move{.Map = in.U8(), .Position = ReadFloats(in), .Mode = PortalMode};
    }
    if (const auto stone = op == StoneMapResult ? ZqWarFeed::TryStoneMapMove(body) : std::nullopt) {
        return Move{
            .Map = static_cast<uint16_t>(stone->Map), .Position = {stone->X, stone->Y, stone->Z}, .Mode = PortalMode};
    }
    if (op == RevivalResult && body.size() == RevivalSize && in.U8() == 0) {
        Move move{.Map = in.U16(),
                  .Position = ReadShorts(in),
                  .Mode = RevivalMode,
                  .TimeoutMs = ShortLoadMs,
                  .Counted = false};
        in.Skip(1);
        move.Revived = {.Hp = in.U16(), .Fp = in.U16(), .Sp = in.U16()};
        return move;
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
    if (answer->byRetCode != 0) {
        if (_data.State == SessionState::InWorld) _data.ZonePacket.Emit(op, body);
    } else if (_data.Mover) {  // Before the base download there is nobody to move.
        const auto& [x, y, z] = answer->zPos;
        Start({.Map = answer->byMapCode,
               .Position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
               .Mode = TownReturnMode,
               .TimeoutMs = ShortLoadMs,
               .Counted = false});
    }
}

void MapTransfer::OnPacketInWorld(ZqOp op, ByteView body) {
    const std::optional<Move> move = ReadMoveInWorld(op, body);
    if (move && !IsPlausible(move->Position)) {
        _core.Fail("map move: invalid position");
        return;
    }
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
    if (_core.AwaitServer(SessionState::MapLoading, timeoutMs)) _data.EnterMap.Emit(BaseInfo(_data.Base));
}

}  // namespace zq
