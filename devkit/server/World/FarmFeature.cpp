/*
 * Offers two timed services, autofarm in zones around the larger monster herds and training at
 * dummies, which share the Session type and much the same rules. The constructor builds both place
 * lists from the map content and hooks into the router, world entry, the tick, combat, casts and
 * effects. A start request runs through a refusal check; from then on Tick counts the session's
 * time and its absence from its place until a stop, and state messages keep the client informed.
 * Player records go by character serial and outlive the connection, so used time carries over.
 */
#include "server/World/FarmFeature.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "Base/Text.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FarmRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr uint8_t Version = 1;
constexpr uint32_t ListVersion = 0x0001'0001;
// Events of the two state messages, and the results and reasons that the stand-in gives.
constexpr uint8_t StateEvent = 0, StartAnswer = 1, StoppedEvent = 2;
constexpr uint8_t FarmOk = 0, FarmAlready = 1, FarmDead = 3, FarmBadState = 4, FarmNoZone = 5, FarmWrongMap = 6,
                  FarmOutside = 7, FarmLevelLow = 8, FarmLevelHigh = 9, FarmNoTime = 11, FarmNotReady = 12,
                  FarmMachineBusy = 14, FarmNoMachine = 15;
constexpr uint8_t TrOk = 0, TrAlready = 1, TrDead = 3, TrNoDummy = 5, TrWrongMap = 6, TrTooFar = 7, TrMachineBusy = 10,
                  TrNoMachine = 11, TrAutofarm = 12, TrNotReady = 13, TrNoTime = 14, TrInTown = 16;
constexpr uint8_t StopPlayer = 0, StopLeft = 1, StopDied = 2, StopNoTime = 3, StopMapChange = 5;
constexpr uint8_t AnyRace = 255;
// Sent in an unsigned byte, where -71 becomes 185.
constexpr int8_t EngagedError = -71;
constexpr uint16_t NoIndex = 0xFFFF;
constexpr uint32_t NoSerial = 0xFFFFFFFF;
// Added to both x and z of a map's spawn, so a dummy stands about 64 units from it on the ground.
constexpr float DummyOffset = 45;
constexpr int SelfBuffBlock = 3;

uint32_t SecondsToMidnight() {
    const std::time_t now = std::time(nullptr);
    // std::time counts from a midnight in UTC, so the remainder is the time of day: 86399 s into
    // the day gives 1, and midnight itself gives a full 86400, never 0.
    return static_cast<uint32_t>(86400 - now % 86400);
}

/// What the state messages of both services say alike; the session's place and time away each names its own way.
template <class State>
State Head(const FarmFeature::Session& session, uint8_t event, uint8_t result, uint8_t reason) {
    // Remain is tested before the subtraction because the fields are unsigned and SetLimit can put
    // Limit below Used: with 60 and 100 it is 0 instead of a huge number.
    return State{.Ver = Version,
                 .Event = event,
                 .Result = result,
                 .Reason = reason,
                 .Active = session.Active,
                 .Remain = session.Limit > session.Used ? session.Limit - session.Used : 0,
                 .Used = session.Used,
                 .Limit = session.Limit,
                 .ResetIn = SecondsToMidnight(),
                 .Premium = 0,
                 .Grace = FarmFeature::GraceS};
}

/// A text cut to its field and padded with zeros.
template <size_t Width>
TextField<Width> Text(std::string_view text) {
    TextField<Width> field{};
    // A text of Width characters or more fills the field to the end, with no zero after it, so a
    // reader has to go by the width.
    std::copy_n(text.begin(), std::min(text.size(), Width), field.begin());
    return field;
}

}  // namespace

FarmFeature::FarmFeature(ServerContext& context, MonsterHerds& monsters, CombatFeature& combat, CastFeature& casts,
                         EffectFeature& effects)
    : _context(context), _clients(*context.Clients), _monsters(monsters) {
    for (const MapPlace& map : context.Content.Maps) {
        int herd = 0;
        for (const MonsterField& field : map.Fields) {
            // Counted before small herds are skipped, so the number in Id and Key is the field's
            // place in the map's list: the third field of map 3 is 3 * 16 + 3 = 51 even if the
            // first two are too small. Starting at 1 keeps zone id 0 free for no zone.
            ++herd;
            if (field.Count < MinHerd) continue;
            _zones.push_back({.Id = static_cast<uint16_t>(map.Index * 16 + herd),
                              .Map = map.Index,
                              .MapCode = map.Code,
                              .Key = Format("{0}.{1}", map.Code, herd),
                              .Centre = field.At,
                              .Radius = std::max(ZoneRadiusMin, field.Radius * ZoneRadiusScale)});
        }
        // Masteries do not grow in a race's headquarters, so no dummy stands there.
        if (context.Content.Monsters.empty() || map.HomeOfRace) continue;
        const Point3 at{map.Spawn[0] + DummyOffset, map.Spawn[1], map.Spawn[2] + DummyOffset};
        // The first monster of the content lends its kind, which is why an empty list is passed
        // over above. The dummy keeps a pointer to it as Body, so the monster has to stay at its
        // address.
        Monster& body = monsters.Spawn(context.Content.Monsters.front(), map.Index, at, 0);
        body.Dummy = true;
        // Position and target are both put on the listed point, so the body has nowhere to walk
        // and stands where TrainingRefusal measures from.
        body.Pos = body.Target = at;
        _dummies.push_back({.Id = static_cast<uint16_t>(map.Index + 1), .Map = map.Index, .At = at, .Body = &body});
    }
    Router& router = context.ZoneRouter;
    router.Take(Op::autofarm_start, [this](Peer& peer, ByteView body) { OnFarmStart(peer, body); });
    router.Take(Op::autofarm_stop, [this](Peer& peer, ByteView) { OnFarmStop(peer); });
    router.Take(Op::autofarm_query, [this](Peer& peer, ByteView body) { OnFarmQuery(peer, body); });
    router.Take(Op::autofarm_machine, [this](Peer& peer, ByteView body) { OnMachine(peer, body); });
    router.Take(Op::training_start, [this](Peer& peer, ByteView body) { OnTrainingStart(peer, body); });
    router.Take(Op::training_stop, [this](Peer& peer, ByteView) { OnTrainingStop(peer); });
    router.Take(Op::training_query, [this](Peer& peer, ByteView body) { OnTrainingQuery(peer, body); });
    // The lists and states come unasked with every entry to the world; a session does not outlive a map change.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        Player& player = Of(client);
        // The map is below zero until the first entry. The stop messages go out before the map is
        // updated and before the fresh states, so the client hears why its session ended.
        if (player.Map >= 0 && player.Map != client.Character->Map) {
            if (player.Farm.Active) StopFarm(client, StopMapChange);
            if (player.Training.Active) StopTraining(client, StopMapChange);
        }
        player.Map = client.Character->Map;
        // Emptied so that SendEngaged takes the next list as new and sends it after the entry.
        player.EngagedSent.clear();
        client.Link.Send(ZoneList());
        client.Link.Send(FarmState(player, StateEvent, 0, 0));
        client.Link.Send(DummyList());
        client.Link.Send(TrainingState(player, StateEvent, 0, 0));
    });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        if (const ZoneClient* client = _clients.Find(peer); client && client->Character) {
            Player& player = Of(*client);
            // Sessions end without a message, as the connection is going. Used and Limit stay,
            // while the machine must be named again by the next connection.
            player.Farm.Active = player.Training.Active = false;
            player.MachineKnown = false;
        }
    });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    combat.RefuseStrike = [this](ZoneClient& client, Monster& monster) { return RefuseStrike(client, monster); };
    // True only for a caster in training whose own cast has the same code on it already.
    casts.StillOn = [this, &effects](const ZoneClient& caster, const ZoneClient& bearer, uint16_t code) {
        if (&caster != &bearer || !Of(caster).Training.Active) return false;
        return std::ranges::any_of(effects.On(bearer), [code](const auto& effect) { return effect.Code == code; });
    };
    effects.Ended.push_back([this](ZoneClient& bearer, uint16_t code) { OnEffectEnded(bearer, code); });
}

// Makes the record on first use and throws without a character. Tick, RefuseStrike and
// OnEffectEnded test for a character first and only look the record up.
FarmFeature::Player& FarmFeature::Of(const ZoneClient& client) {
    if (!client.Character) throw std::runtime_error("farm services before the world");
    return _players[client.Character->Serial];
}

const FarmFeature::Zone* FarmFeature::ZoneById(uint16_t id) const {
    const auto found = std::ranges::find(_zones, id, &Zone::Id);
    return found != _zones.end() ? &*found : nullptr;
}

const FarmFeature::Dummy* FarmFeature::DummyById(uint16_t id) const {
    const auto found = std::ranges::find(_dummies, id, &Dummy::Id);
    return found != _dummies.end() ? &*found : nullptr;
}

Bytes FarmFeature::FarmState(const Player& player, uint8_t event, uint8_t result, uint8_t reason) const {
    auto state = Head<autofarm_state>(player.Farm, event, result, reason);
    state.Zone = player.Farm.Active ? player.Farm.Place : 0;
    state.Outside = player.Farm.Away;
    return ZqWire::Build(state);
}

Bytes FarmFeature::TrainingState(const Player& player, uint8_t event, uint8_t result, uint8_t reason) const {
    auto state = Head<training_state>(player.Training, event, result, reason);
    state.Dummy = player.Training.Active ? player.Training.Place : 0;
    state.Away = player.Training.Away;
    // The dummy's body can be named only during a session; otherwise the client gets NoIndex and
    // NoSerial.
    const Dummy* dummy = player.Training.Active ? DummyById(player.Training.Place) : nullptr;
    state.MonIndex = dummy ? dummy->Body->Index : NoIndex;
    state.MonSerial = dummy ? dummy->Body->Serial : NoSerial;
    return ZqWire::Build(state);
}

Bytes FarmFeature::ZoneList() const {
    autofarm_zones list{.Ver = Version, .Version = ListVersion};
    // Zones past MaxZones are not listed, though ZoneById still finds them. Count and the number
    // given to BuildCounted must agree.
    const size_t count = std::min(_zones.size(), autofarm_zones::MaxZones);
    for (size_t at = 0; at < count; ++at) {
        const Zone& zone = _zones[at];
        list.Zones[at] = {.Id = zone.Id,
                          .Map = static_cast<uint16_t>(zone.Map),
                          .MapCode = Text<16>(zone.MapCode),
                          .Key = Text<24>(zone.Key),
                          .Title = Text<48>(zone.MapCode),
                          .LevelMin = zone.LevelMin,
                          .LevelMax = zone.LevelMax,
                          .Cx = zone.Centre[0],
                          .Cz = zone.Centre[2],
                          .Radius = zone.Radius};
    }
    list.Count = static_cast<uint8_t>(count);
    return ZqWire::BuildCounted(list, &autofarm_zones::Zones, count);
}

Bytes FarmFeature::DummyList() const {
    training_dummies list{.Ver = Version, .Version = ListVersion};
    const size_t count = std::min(_dummies.size(), training_dummies::MaxDummies);
    for (size_t at = 0; at < count; ++at) {
        const Dummy& dummy = _dummies[at];
        list.Dummies[at] = {.Id = dummy.Id,
                            .Map = static_cast<uint16_t>(dummy.Map),
                            .X = dummy.At[0],
                            .Y = dummy.At[1],
                            .Z = dummy.At[2],
                            .Radius = DummyRadius,
                            .Race = AnyRace,
                            .Rec = static_cast<uint16_t>(dummy.Body->Kind->Index),
                            .MonIndex = dummy.Body->Index,
                            .MonSerial = dummy.Body->Serial};
    }
    list.Count = static_cast<uint8_t>(count);
    return ZqWire::BuildCounted(list, &training_dummies::Dummies, count);
}

bool FarmFeature::MachineBusy(const ZoneClient& client, const Player& player, bool farm) const {
    bool busy = false;
    for (const auto& [serial, other] : _players) {
        // Another character counts when it has sent the same digest and runs the same service: a
        // farm on one character does not stop training on a second from the same machine. A closed
        // connection clears MachineKnown, so its record no longer counts.
        if (&other == &player || !other.MachineKnown || other.Machine != player.Machine) continue;
        busy = busy || (farm ? other.Farm.Active : other.Training.Active);
    }
    (void)client;
    return busy;
}

uint8_t FarmFeature::FarmRefusal(const ZoneClient& client, const Player& player, const Zone* zone) const {
    const CharacterRecord& character = *client.Character;
    // The first failed test is the answer, so the order matters: the zone is known to exist before
    // its map, distance and levels are read, and the walk over all players comes last.
    if (player.Farm.Active) return FarmAlready;
    if (!player.MachineKnown) return FarmNoMachine;
    if (client.Dead) return FarmDead;
    if (player.Training.Active) return FarmBadState;
    if (!zone) return FarmNoZone;
    if (zone->Map != character.Map) return FarmWrongMap;
    if (GroundDistance(zone->Centre, character.Pos) > zone->Radius) return FarmOutside;
    if (character.Level < zone->LevelMin) return FarmLevelLow;
    if (character.Level > zone->LevelMax) return FarmLevelHigh;
    if (player.Farm.Used >= player.Farm.Limit) return FarmNoTime;
    if (MachineBusy(client, player, true)) return FarmMachineBusy;
    return FarmOk;
}

void FarmFeature::OnFarmStart(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("an autofarm start outside the world");
    const auto request = ZqWire::Read<autofarm_start>(body);
    if (request.byVer != Version) throw std::runtime_error("an autofarm start of another version");
    Player& player = Of(client);
    const Zone* zone = ZoneById(request.wZone);
    // NextNotReady is a one-time switch: whichever start comes next, farm or training, uses it up
    // and is refused without the other checks.
    uint8_t result = std::exchange(NextNotReady, false) ? FarmNotReady : FarmRefusal(client, player, zone);
    if (result == FarmOk) {
        player.Farm.Active = true;
        // FarmOk means the zone was found, so the pointer is good here. Used and Carry are left
        // alone and time goes on from earlier sessions; only the absence starts anew.
        player.Farm.Place = zone->Id;
        player.Farm.Away = 0;
        player.Farm.AwaySinceMs = -1;
        ++FarmStarts;
    }
    peer.Send(FarmState(player, StartAnswer, result, 0));
}

void FarmFeature::OnFarmStop(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (Of(client).Farm.Active) {
        StopFarm(client, StopPlayer);
    } else {
        // With nothing to stop, the client gets the plain state, so the request is still answered.
        client.Link.Send(FarmState(Of(client), StateEvent, 0, 0));
    }
}

void FarmFeature::OnFarmQuery(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    const uint8_t what = ZqWire::Read<autofarm_query>(body).byWhat;
    // The value is a set of bits: 1 asks for the list, 2 for the state, 3 for both, and 0 gets no
    // answer.
    if (what & 1) peer.Send(ZoneList());
    if (what & 2) peer.Send(FarmState(Of(client), StateEvent, 0, 0));
}

void FarmFeature::OnMachine(Peer& peer, ByteView body) {
    Player& player = Of(_clients.Get(peer));
    const auto machine = ZqWire::Read<autofarm_machine>(body);
    if (machine.byVer != Version) throw std::runtime_error("a machine identity of another version");
    std::ranges::copy(machine.byDigest, player.Machine.begin());
    // A digest of zeros alone counts as no machine, and starts are then refused with FarmNoMachine
    // or TrNoMachine.
    player.MachineKnown = std::ranges::any_of(player.Machine, [](uint8_t b) { return b != 0; });
}

void FarmFeature::StopFarm(ZoneClient& client, uint8_t reason) {
    Player& player = Of(client);
    // Cleared before the message is built, so that FarmState reports an inactive session without a
    // zone.
    player.Farm.Active = false;
    player.Farm.Away = 0;
    client.Link.Send(FarmState(player, StoppedEvent, 0, reason));
}

uint8_t FarmFeature::TrainingRefusal(const ZoneClient& client, const Player& player, const Dummy* dummy) const {
    const CharacterRecord& character = *client.Character;
    // The tests run in much the same order as in FarmRefusal, with DummyRadius as the reach. A
    // running farm refuses training here, and running training refuses a farm there, so the two
    // are never started side by side.
    if (player.Training.Active) return TrAlready;
    if (!player.MachineKnown) return TrNoMachine;
    if (client.Dead) return TrDead;
    if (player.Farm.Active) return TrAutofarm;
    if (!dummy) return TrNoDummy;
    if (dummy->Map != character.Map) return TrWrongMap;
    if (GroundDistance(dummy->At, character.Pos) > DummyRadius) return TrTooFar;
    if (const MapPlace* map = _context.Content.Map(character.Map);
        map && map->HomeOfRace && *map->HomeOfRace == RaceOfCode(character.RaceSex))
        return TrInTown;
    if (player.Training.Used >= player.Training.Limit) return TrNoTime;
    if (MachineBusy(client, player, false)) return TrMachineBusy;
    return TrOk;
}

void FarmFeature::OnTrainingStart(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a training start outside the world");
    const auto request = ZqWire::Read<training_start>(body);
    if (request.byVer != Version) throw std::runtime_error("a training start of another version");
    Player& player = Of(client);
    const Dummy* dummy = DummyById(request.wDummy);
    const uint8_t result = std::exchange(NextNotReady, false) ? TrNotReady : TrainingRefusal(client, player, dummy);
    if (result == TrOk) {
        player.Training.Active = true;
        player.Training.Place = dummy->Id;
        player.Training.Away = 0;
        player.Training.AwaySinceMs = -1;
        ++TrainingStarts;
    }
    peer.Send(TrainingState(player, StartAnswer, result, 0));
}

void FarmFeature::OnTrainingStop(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (Of(client).Training.Active) {
        StopTraining(client, StopPlayer);
    } else {
        client.Link.Send(TrainingState(Of(client), StateEvent, 0, 0));
    }
}

void FarmFeature::OnTrainingQuery(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    const uint8_t what = ZqWire::Read<training_query>(body).byWhat;
    if (what & 1) peer.Send(DummyList());
    if (what & 2) peer.Send(TrainingState(Of(client), StateEvent, 0, 0));
}

void FarmFeature::StopTraining(ZoneClient& client, uint8_t reason) {
    Player& player = Of(client);
    player.Training.Active = false;
    player.Training.Away = 0;
    client.Link.Send(TrainingState(player, StoppedEvent, 0, reason));
}

void FarmFeature::SetLimit(ZoneClient& client, uint32_t seconds) {
    Player& player = Of(client);
    // Both services get the same limit. A session already beyond it is not stopped here but by the
    // next tick, which cuts Used to the limit: 100 s used with a new limit of 60 ends at 60.
    player.Farm.Limit = player.Training.Limit = seconds;
    client.Link.Send(FarmState(player, StateEvent, 0, 0));
    client.Link.Send(TrainingState(player, StateEvent, 0, 0));
}

void FarmFeature::Tick(int64_t nowMs) {
    const double seconds = _lastTickMs < 0 ? 0 : double(nowMs - _lastTickMs) / 1000;
    _lastTickMs = nowMs;
    // Decided once for the whole pass, so the farming clients are all served in the same tick.
    const bool engaged = nowMs >= _nextEngagedMs;
    if (engaged) _nextEngagedMs = nowMs + EngagedEveryMs;
    _clients.ForEach([&](ZoneClient& client) {
        if (!client.InWorld() || !client.Character) return;
        const auto found = _players.find(client.Character->Serial);
        if (found == _players.end()) return;
        Player& player = found->second;
        if (player.Farm.Active) TickSession(client, player, true, seconds, nowMs);
        if (player.Training.Active) TickSession(client, player, false, seconds, nowMs);
        if (engaged && player.Farm.Active) SendEngaged(client, player);
    });
}

void FarmFeature::TickSession(ZoneClient& client, Player& player, bool farm, double seconds, int64_t nowMs) {
    Session& session = farm ? player.Farm : player.Training;
    const auto stop = [&](uint8_t reason) { farm ? StopFarm(client, reason) : StopTraining(client, reason); };
    if (client.Dead) return stop(StopDied);
    // Carry holds the part of a second that ticks leave over: 0.7 plus 0.5 is 1.2, so Used grows
    // by 1 and 0.2 waits. Without it, ticks shorter than a second would never add up. Time runs on
    // while the player is away.
    session.Carry += seconds;
    const auto whole = static_cast<uint32_t>(session.Carry);
    session.Carry -= whole;
    session.Used = std::min(session.Limit, session.Used + whole);
    if (session.Used >= session.Limit) return stop(StopNoTime);
    bool inside = false;
    if (farm) {
        const Zone* zone = ZoneById(session.Place);
        inside = zone && zone->Map == client.Character->Map &&
                 GroundDistance(zone->Centre, client.Character->Pos) <= zone->Radius;
    } else {
        const Dummy* dummy = DummyById(session.Place);
        inside = dummy && dummy->Map == client.Character->Map &&
                 GroundDistance(dummy->At, client.Character->Pos) <= DummyRadius;
    }
    // The first tick outside gives 0 and only sets AwaySinceMs; if that was at 10000 ms, a tick at
    // 13400 gives 3. The cap at 255 fits the byte. The value is worked out before AwaySinceMs
    // changes below.
    const uint8_t away = inside || session.AwaySinceMs < 0
                             ? 0
                             : static_cast<uint8_t>(std::min<int64_t>((nowMs - session.AwaySinceMs) / 1000, 255));
    if (inside) session.AwaySinceMs = -1;
    if (!inside && session.AwaySinceMs < 0) session.AwaySinceMs = nowMs;
    if (away >= GraceS) return stop(StopLeft);
    // Sent only when the whole second changes, which includes the drop to 0 on coming back.
    if (away != session.Away) {
        session.Away = away;
        client.Link.Send(farm ? FarmState(player, StateEvent, 0, 0) : TrainingState(player, StateEvent, 0, 0));
    }
}

void FarmFeature::SendEngaged(ZoneClient& client, Player& player) {
    autofarm_engaged engaged{.Ver = Version};
    size_t count = 0;
    const Zone* zone = ZoneById(player.Farm.Place);
    for (const auto& monster : _monsters.All()) {
        if (count >= autofarm_engaged::MaxEngaged || !zone) break;
        // Listed are living monsters in the zone that are fighting someone else; a Foe of 0 means
        // no one.
        if (!monster->Alive || monster->Foe == 0 || monster->Foe == client.AvatarSerial || monster->Map != zone->Map)
            continue;
        if (GroundDistance(monster->Pos, zone->Centre) > zone->Radius) continue;
        engaged.Entries[count++] = {.Index = monster->Index, .Serial = monster->Serial, .FreeIn = RefusedFreeS};
    }
    engaged.Count = static_cast<uint8_t>(count);
    Bytes frame = ZqWire::BuildCounted(engaged, &autofarm_engaged::Entries, count);
    // The built bytes are compared, so an unchanged list is not sent again, while one that has
    // become empty still is.
    if (frame == player.EngagedSent) return;
    player.EngagedSent = frame;
    client.Link.Send(std::move(frame));
}

bool FarmFeature::RefuseStrike(ZoneClient& client, Monster& monster) {
    if (!client.Character) return false;
    const auto found = _players.find(client.Character->Serial);
    if (found == _players.end() || !found->second.Farm.Active) return false;
    if (monster.Foe == 0 || monster.Foe == client.AvatarSerial) return false;
    const ZoneClient* other = _clients.ByAvatar(monster.Foe);
    // A foe who is gone or dead holds no claim, and the strike goes on.
    if (!other || other->Dead) return false;
    ++Refusals;
    client.Link.Send(attack_error_result{.byErrCode = static_cast<uint8_t>(EngagedError)});
    client.Link.Send(autofarm_refused{
        .Ver = Version, .Reason = 1, .Index = monster.Index, .Serial = monster.Serial, .FreeIn = RefusedFreeS});
    return true;
}

// Reached when time or death ends an effect, not through EffectFeature::Remove.
void FarmFeature::OnEffectEnded(ZoneClient& bearer, uint16_t code) {
    if (!bearer.Character) return;
    const auto found = _players.find(bearer.Character->Serial);
    if (found == _players.end() || !found->second.Training.Active) return;
    // Undoes CodeOf: the top four bits are the type and the low twelve the index, so 0x1005 is
    // type 1, index 5.
    const SfDef* sf = ZqStep3Data::Sf(code >> 12, code & 0xFFF);
    if (!sf || !sf->HasBlockKind(SelfBuffBlock)) return;
    ++Removals;
    bearer.Link.Send(training_removed{.Ver = Version,
                                      .What = 0,
                                      .Code = static_cast<uint8_t>(code >> 12),
                                      .Index = static_cast<uint16_t>(code & 0xFFF)});
}

}  // namespace zq
