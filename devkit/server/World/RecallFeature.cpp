#include "server/World/RecallFeature.h"

#include "Net/Feeds/Chat/ZqText.h"

namespace zq {
namespace {

constexpr ZqOp RecallResult{4, 29};
constexpr ZqOp CallAsk{17, 33};
constexpr ZqOp CallDecide{17, 34};
constexpr ZqOp CallErrorOp{17, 35};
constexpr ZqOp StoneRequest{25, 24};
constexpr ZqOp StoneResult{25, 25};
constexpr uint8_t Accept = 0;

}  // namespace

RecallFeature::RecallFeature(ServerContext& context, WorldPresence& world)
    : _context(context), _clients(*context.Clients), _world(world) {
    context.ZoneRouter.Exact(CallDecide, 3, [this](Peer& peer, ByteView body) { OnDecide(peer, body); });
    context.ZoneRouter.Exact(StoneRequest, 1, [this](Peer& peer, ByteView) { OnStoneMap(peer); });
    context.ClosedHandlers.push_back(
        [this](Peer& peer) { std::erase_if(_calls, [&](const auto& call) { return call.second.Called == peer.Id; }); });
}

void RecallFeature::Move(ZoneClient& client, int map, const Point3& at, uint8_t mode) {
    _world.MoveAway(client, RecallMapOut, map, at, mode);
    ByteWriter out;
    out.U8(0).U8(static_cast<uint8_t>(map)).F32(at[0]).F32(at[1]).F32(at[2]).U8(mode);
    client.Link.Send(RecallResult, out.View());
}

void RecallFeature::Call(ZoneClient& caller, ZoneClient& called) {
    const uint16_t id = _nextCall++;
    _calls[id] = {called.Link.Id, caller.AvatarSerial};
    ByteWriter out;
    out.U16(id).FixedText(AsText(ZqText::Cp1251(caller.Character->Name, ZqText::NameField)), ZqText::NameField);
    called.Link.Send(CallAsk, out.View());
}

void RecallFeature::OnDecide(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a recall answer outside the world");
    ByteReader in(body);
    const uint16_t id = in.U16();
    const bool accepted = in.U8() == Accept;
    const auto call = _calls.find(id);
    // Only the player who was asked may answer, once.
    if (call == _calls.end() || call->second.Called != peer.Id) {
        _context.Violations.Report(peer, Format("answers recall {0}, which it was not asked", id));
        ByteWriter out;
        out.U8(NotAsked).U32(0);
        peer.Send(CallErrorOp, out.View());
        return;
    }
    const uint32_t callerSerial = call->second.Caller;
    _calls.erase(call);
    if (!accepted) return;
    const ZoneClient* caller = _clients.ByAvatar(callerSerial);
    if (!caller || !caller->InWorld() || client.Dead) {
        ByteWriter out;
        out.U8(CallerGone).U32(0);
        peer.Send(CallErrorOp, out.View());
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
        peer.Send(StoneResult, out.View());
        return;
    }
    _world.MoveAway(client, RecallMapOut, map->Index, map->Spawn, StoneMode);
    out.U8(StoneSuccess).U8(static_cast<uint8_t>(map->Index));
    for (const float axis : map->Spawn)
        out.I16(WholeCoordinate(axis));
    peer.Send(StoneResult, out.View());
}

}  // namespace zq
