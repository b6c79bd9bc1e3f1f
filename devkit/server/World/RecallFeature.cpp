/*
 * Moves players to other maps on the server's word or by agreement. Call notes a pending call and
 * asks the called player; OnDecide takes the answer, removes the call and, if accepted, hands over
 * to Move. The holy-stone move needs no pending call and has its own answer record. Both routes
 * leave the old map through WorldPresence before the client gets the result.
 */
#include "server/World/RecallFeature.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/WarRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq {
namespace {

// The answer byte that means yes; any other value declines.
constexpr uint8_t Accept = 0;

}  // namespace

RecallFeature::RecallFeature(ServerContext& context, WorldPresence& world)
    : _context(context), _clients(*context.Clients), _world(world) {
    context.ZoneRouter.Take(Op::decide_recall_request_clzo,
                            [this](Peer& peer, ByteView body) { OnDecide(peer, body); });
    context.ZoneRouter.Take(Op::move_to_own_stonemap_request_clzo, [this](Peer& peer, ByteView) { OnStoneMap(peer); });
    // Only calls made to the closed connection are dropped here. A caller who has left is noticed
    // when the answer comes.
    context.ClosedHandlers.push_back(
        [this](Peer& peer) { std::erase_if(_calls, [&](const auto& call) { return call.second.Called == peer.Id; }); });
}

// The same mode goes to MoveAway and into the answer, so that both name one way of arriving.
void RecallFeature::Move(ZoneClient& client, int map, const Point3& at, uint8_t mode) {
    _world.MoveAway(client, RecallMapOut, map, at, mode);
    client.Link.Send(
        recall_result{.byMapCode = static_cast<uint8_t>(map), .fPos = {at[0], at[1], at[2]}, .byMapInMode = mode});
}

void RecallFeature::Call(ZoneClient& caller, ZoneClient& called) {
    const uint16_t id = _nextCall++;
    _calls[id] = {called.Link.Id, caller.AvatarSerial};
    notify_recall_request ask{.wCallID = id};
    const Bytes name = ZqText::Cp1251(caller.Character->Name, ZqText::NameField);
    // The copy stops at the shorter of the name and the record's field, so a long name cannot run
    // past it.
    std::copy_n(name.begin(), std::min(name.size(), ask.wszCallerName.size()), ask.wszCallerName.begin());
    called.Link.Send(ask);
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
        peer.Send(decide_recall_error_result{.byErrCode = NotAsked});
        return;
    }
    // The serial is copied out because erasing the call invalidates the iterator.
    const uint32_t callerSerial = call->second.Caller;
    // Removed before the answer is looked at, so a declined or failed recall is spent too and a
    // second answer is refused as not asked.
    _calls.erase(call);
    if (!accepted) return;
    const ZoneClient* caller = _clients.ByAvatar(callerSerial);
    if (!caller || !caller->InWorld() || client.Dead) {
        peer.Send(decide_recall_error_result{.byErrCode = CallerGone});
        return;
    }
    // The place is where the caller stands now, not where the call was made.
    Move(client, caller->Character->Map, caller->Character->Pos);
}

void RecallFeature::OnStoneMap(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a holy-stone move outside the world");
    const auto map = std::ranges::find(_context.Content.Maps, StoneMapCode, &MapPlace::Code);
    // Refused when no loaded map has the code, when the player is dead, or when she is already
    // there.
    if (map == _context.Content.Maps.end() || client.Dead || client.Character->Map == map->Index) {
        peer.Send(_move_to_own_stonemap_result_zocl{.byRet = StoneRefused});
        return;
    }
    _world.MoveAway(client, RecallMapOut, map->Index, map->Spawn, StoneMode);
    _move_to_own_stonemap_result_zocl moved{.byRet = StoneSuccess, .byMapCode = static_cast<uint8_t>(map->Index)};
    // This answer carries whole-number coordinates, unlike the recall's floats, so each axis is
    // rounded and clamped.
    for (size_t axis = 0; axis < moved.zPos.size(); ++axis)
        moved.zPos[axis] = WholeCoordinate(map->Spawn[axis]);
    peer.Send(moved);
}

}  // namespace zq
