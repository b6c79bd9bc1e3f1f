#include "server/World/RecallFeature.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq {
namespace {

constexpr uint8_t Accept = 0;

}  // namespace

RecallFeature::RecallFeature(ServerContext& context, WorldPresence& world)
    : _context(context), _clients(*context.Clients), _world(world) {
    context.ZoneRouter.Take(Op::decide_recall_request_clzo,
                            [this](Peer& peer, ByteView body) { OnDecide(peer, body); });
    context.ZoneRouter.Take(Op::move_to_own_stonemap_request_clzo, [this](Peer& peer, ByteView) { OnStoneMap(peer); });
    context.ClosedHandlers.push_back(
        [this](Peer& peer) { std::erase_if(_calls, [&](const auto& call) { return call.second.Called == peer.Id; }); });
}

void RecallFeature::Move(ZoneClient& client, int map, const Point3& at, uint8_t mode) {
    _world.MoveAway(client, RecallMapOut, map, at, mode);
    ByteWriter out;
    out.U8(0).U8(static_cast<uint8_t>(map)).F32(at[0]).F32(at[1]).F32(at[2]).U8(mode);
    client.Link.Send(Op::recall_result, out.View());
}

void RecallFeature::Call(ZoneClient& caller, ZoneClient& called) {
    const uint16_t id = _nextCall++;
    _calls[id] = {called.Link.Id, caller.AvatarSerial};
    ByteWriter out;
    out.U16(id).FixedText(AsText(ZqText::Cp1251(caller.Character->Name, ZqText::NameField)), ZqText::NameField);
    called.Link.Send(Op::notify_recall_request, out.View());
}

void RecallFeature::OnDecide(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a recall answer outside the world");
    const auto answer = ZqWire::Read<_decide_recall_request_clzo>(body);
    const uint16_t id = answer.wCallID;
    const bool accepted = answer.byAccept == Accept;
    const auto call = _calls.find(id);
    // Only the player who was asked may answer, once.
    if (call == _calls.end() || call->second.Called != peer.Id) {
        _context.Violations.Report(peer, Format("answers recall {0}, which it was not asked", id));
        ByteWriter out;
        out.U8(NotAsked).U32(0);
        peer.Send(Op::decide_recall_error_result, out.View());
        return;
    }
    const uint32_t callerSerial = call->second.Caller;
    _calls.erase(call);
    if (!accepted) return;
    const ZoneClient* caller = _clients.ByAvatar(callerSerial);
    if (!caller || !caller->InWorld() || client.Dead) {
        ByteWriter out;
        out.U8(CallerGone).U32(0);
        peer.Send(Op::decide_recall_error_result, out.View());
        return;
    }
    Move(client, caller->Character->Map, caller->Character->Pos);
}

void RecallFeature::OnStoneMap(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a holy-stone move outside the world");
    const auto map = std::ranges::find(_context.Content.Maps, StoneMapCode, &MapPlace::Code);
    ByteWriter out;
    if (map == _context.Content.Maps.end() || client.Dead || client.Character->Map == map->Index) {
        out.U8(StoneRefused).U8(0).I16(0).I16(0).I16(0);
        peer.Send(Op::move_to_own_stonemap_result_zocl, out.View());
        return;
    }
    _world.MoveAway(client, RecallMapOut, map->Index, map->Spawn, StoneMode);
    out.U8(StoneSuccess).U8(static_cast<uint8_t>(map->Index));
    for (const float axis : map->Spawn)
        out.I16(WholeCoordinate(axis));
    peer.Send(Op::move_to_own_stonemap_result_zocl, out.View());
}

}  // namespace zq
