#include "server/World/MoveFeature.h"

#include <stdexcept>

#include "Net/Session/ZqMover.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/TargetRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq {
namespace {

Bytes MoveError(uint8_t code, const Point3& at) {
    return ZqWire::Build(move_error{.byErrCode = code, .fPos = {at[0], at[1], at[2]}});
}

}  // namespace

MoveFeature::MoveFeature(ServerContext& context, WorldPresence& world, MonsterHerds& monsters)
    : _context(context), _clients(*context.Clients), _world(world), _monsters(monsters) {
    Router& router = context.ZoneRouter;
    router.Take(ZqMoveCrypt::MoveRequest, [this](Peer& peer, ByteView body) { OnMove(peer, body); });
    router.Take(ZqMoveCrypt::RealMovPos, [this](Peer& peer, ByteView body) { OnRealPosition(peer, body); });
    router.Take(ZqMoveCrypt::Stop, [this](Peer& peer, ByteView body) { OnStop(peer, body); });
    router.Take(ZqMoveCrypt::SetTarget, [this](Peer& peer, ByteView body) { OnTarget(peer, body); });
    router.Take(Op::release_target_object_request_clzo, [this](Peer& peer, ByteView) { _clients.Get(peer); });
    // Walking or running changes only the pace that the speed check allows, which takes the fastest anyway.
    router.Take(Op::move_type_change_request_clzo, [this](Peer& peer, ByteView body) {
        if (ZqWire::Read<_move_type_change_request_clzo>(body).byMoveType > static_cast<uint8_t>(MoveType::Fly))
            throw std::runtime_error("an unknown way of moving");
        _clients.Get(peer);
    });
}

void MoveFeature::Place(ZoneClient& client, const Point3& at) {
    if (!client.InWorld()) throw std::invalid_argument("the player is not in the world");
    if (!IsPlausiblePosition(at[0], at[1], at[2])) throw std::invalid_argument("no such place");
    client.Character->Pos = at;
    client.Target = at;
    client.Moving = false;
    client.Pace.Restart(_context.NowMs());
    client.Link.Send(MoveError(PlacedCode, at));
    _world.Stopped(client);
    _context.Accounts.Changed(*client.Login);
}

template <WireRecord T>
std::optional<T> MoveFeature::Open(Peer& peer, ZqOp op, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) {
        // A move can cross a map change on the wire, so it is dropped without blame.
        if (client.Stage == ClientStage::MapLoading) return std::nullopt;
        throw std::runtime_error("a move outside the world");
    }
    const T record = ZqMoveCrypt(client.PlusKey).Read<T>(body);
    uint32_t& counter = op == ZqMoveCrypt::SetTarget ? client.TargetCount : client.MoveCount;
    if (record.dwCount != counter + 1) {
        _context.Violations.Report(peer, Format("{0} counter {1}, expected {2}", op, record.dwCount, counter + 1));
    }
    counter = record.dwCount;
    return record;
}

bool MoveFeature::Accept(ZoneClient& client, const WirePosition& reported) {
    CharacterRecord& character = *client.Character;
    const int64_t now = _context.NowMs();
    const auto [x, y, z] = reported;
    const Point3 at{x, y, z};
    // The pace is judged on the ground, as the player walks. A refused step spends nothing: the player goes on from
    // where the server has her.
    const float distance = GroundDistance(character.Pos, at);
    const bool possible = IsPlausiblePosition(x, y, z) && distance <= client.Pace.Fill(now);
    if (!possible || _context.Content.WallBetween(character.Map, character.Pos, at)) {
        _context.Violations.Report(client.Link, Format("{0} from ({1:0} {2:0}) to ({3:0} {4:0})",
                                                       possible ? "through a wall" : "impossible move",
                                                       character.Pos[0], character.Pos[2], x, z));
        client.Link.Send(MoveError(RefusedCode, character.Pos));
        client.Moving = false;
        _world.Stopped(client);
        return false;
    }
    client.Pace.Take(distance);
    character.Pos = at;
    return true;
}

void MoveFeature::OnMove(Peer& peer, ByteView body) {
    const auto move = Open<_move_request_clzo>(peer, ZqMoveCrypt::MoveRequest, body);
    ZoneClient& client = _clients.Get(peer);
    if (!move || !Accept(client, move->fCur)) return;
    client.Target = {static_cast<float>(move->zTar[0]), move->fCur[1], static_cast<float>(move->zTar[1])};
    client.Moving = true;
    _world.Moved(client);
    // The mover's own copy is the echo by which it corrects itself.
    peer.Send(PlayerMessages::Move(client));
}

void MoveFeature::OnRealPosition(Peer& peer, ByteView body) {
    const auto report = Open<_real_movpos_request_clzo>(peer, ZqMoveCrypt::RealMovPos, body);
    ZoneClient& client = _clients.Get(peer);
    if (report && Accept(client, report->fCur)) _world.Settle(client);
}

void MoveFeature::OnStop(Peer& peer, ByteView body) {
    const auto stop = Open<_player_stop_clzo>(peer, ZqMoveCrypt::Stop, body);
    ZoneClient& client = _clients.Get(peer);
    if (!stop || !Accept(client, stop->fCur)) return;
    client.Moving = false;
    _world.Stopped(client);
}

void MoveFeature::OnTarget(Peer& peer, ByteView body) {
    const auto target = Open<_set_target_object_request_clzo>(peer, ZqMoveCrypt::SetTarget, body);
    if (!target) return;
    // A monster's answer tells how hurt it already is, so that a frame picked mid-fight starts right; anything
    // else is told whole.
    uint16_t rate = MonsterHerds::FullHealth;
    if (const Monster* monster = _monsters.Find(target->dwSerial)) rate = MonsterHerds::HealthRate(*monster);
    // The client asks with the object's kind in the id field and reads it back there: a monster's answer must carry
    // the monster's kind in it, or the selection is never confirmed.
    peer.Send(_set_target_object_result_zocl{
        .byKind = target->byKind, .byID = target->byID, .dwSerial = target->dwSerial, .wHPRate = rate});
}

}  // namespace zq
