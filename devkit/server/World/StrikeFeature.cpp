/*
 * Carries a nuclear strike from the use of its control to the blast. TakeControl answers the use,
 * OnEnable gives a leader the go-ahead by entering the connection in _armed, and OnDrop spends
 * that entry to put a strike with two fixed times into _strikes. From there OnTick moves it on: it
 * announces the missile, then the blast, and removes the strike. OnLeft clears what a closed
 * connection leaves in both collections, apart from missiles already flying.
 */
#include "server/World/StrikeFeature.h"

#include <algorithm>
#include <cmath>

#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/StrikeRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

uint8_t RaceOf(const ZoneClient& client) {
    return RaceOfCode(client.Character->RaceSex);
}

}  // namespace

StrikeFeature::StrikeFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    context.ZoneRouter.Take(Op::request_enable_nuclear_control,
                            [this](Peer& peer, ByteView body) { OnEnable(peer, body); });
    context.ZoneRouter.Take(Op::request_select_drop_position,
                            [this](Peer& peer, ByteView body) { OnDrop(peer, body); });
    context.Ticks.push_back([this](int64_t nowMs) { OnTick(nowMs); });
    context.ClosedHandlers.push_back([this](Peer& peer) { OnLeft(peer); });
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        if (!_strikes.empty()) client.Link.Send(_nuclear_bomb_current_state_zocl::Op, CurrentState());
    });
}

// A dead leader counts as no leader while he is dead, and his request is answered Unusable.
bool StrikeFeature::Leads(const ZoneClient& client) {
    return client.InWorld() && !client.Dead && ZqNuclear::IsLeader(ZqNuclear::BossCode(client.StateFlags));
}

// A serial alone is not enough: the item must also lie in storage 0, belong to the trap table and
// have an index listed in StrikeControls.
bool StrikeFeature::HoldsControl(const ZoneClient& client, uint16_t serial) const {
    const uint8_t trapTable = static_cast<uint8_t>(ZqStep3Data::ServerTable(ClientItemTable::Trap));
    const std::set<uint16_t>& controls = _context.Content.StrikeControls;
    return std::ranges::any_of(client.Character->Items, [&](const StoredItem& item) {
        return item.Storage == 0 && item.Serial == serial && item.Table == trapTable && controls.contains(item.Index);
    });
}

// Checks the rank but not the bag, so OnEnable looks for the control before it calls this. Arming
// twice still allows one drop point, since _armed is a set.
bool StrikeFeature::Arm(ZoneClient& client) {
    const bool leader = Leads(client);
    client.Link.Send(nuclear_result_code{.byCode = leader ? Go : Unusable});
    if (leader) _armed.insert(client.Link.Id);
    return leader;
}

// The control is used like a trap item, and its request reaches the structures first, which hand it on.
bool StrikeFeature::TakeControl(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    const auto trap = ZqWire::Read<_make_trap_request_clzo>(body);
    const bool control = client.InWorld() && HoldsControl(client, trap.wTrapItemSerial);
    const bool controlSkill = trap.wSkillIndex == ControlSkill;
    if (!control && !controlSkill) return false;
    // Only one of the two signs is present: a control sent with an ordinary skill, or the
    // control's skill 0xFFFF without a control found in the bag. The request still counts as
    // handled, so StructureFeature does not go on to lay a trap.
    if (control != controlSkill) {
        _context.Violations.Report(peer, "a trap that the bag does not hold");
        return true;
    }
    // A leader is asked to enable the control; anyone else may not use it.
    client.Link.Send(nuclear_result_code{.byCode = Leads(client) ? EnableControl : Unusable});
    return true;
}

void StrikeFeature::OnEnable(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a strike control outside the world");
    // Only a control that the bag holds gives the go-ahead, whatever the rank.
    if (!HoldsControl(client, ZqWire::Read<request_enable_nuclear_control>(body).wItemSerial)) {
        client.Link.Send(nuclear_result_code{.byCode = Unusable});
        return;
    }
    Arm(client);
}

void StrikeFeature::OnDrop(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    // Only a leader whom the control let choose sends a drop point, once for each go-ahead.
    if (!client.InWorld() || !_armed.erase(peer.Id)) {
        _context.Violations.Report(peer, "a drop point without the strike control");
        return;
    }
    const WirePosition at = ZqWire::Read<request_select_drop_position>(body).fPos;
    Strike strike{.Race = RaceOf(client),
                  .Cls = static_cast<uint8_t>(ZqNuclear::UseClass(ZqNuclear::BossCode(client.StateFlags))),
                  .Leader = peer.Id,
                  .X = at[0],
                  .Y = at[1],
                  .Z = at[2]};
    // The go-ahead was spent above, so after a refused point the leader must enable the control
    // again.
    if (!std::isfinite(strike.X) || !std::isfinite(strike.Y) || !std::isfinite(strike.Z)) {
        _context.Violations.Report(peer, "a drop point that is no number");
        return;
    }
    const int64_t now = _context.NowMs();
    // Widened to 64 bits before the multiplication. With StrikeAfter at 60 the missile flies
    // 60,000 ms from now and the blast comes at 61,500 ms.
    strike.MissileAt = now + int64_t{_context.Options.StrikeAfter} * 1000;
    strike.BlastAt = strike.MissileAt + BlastAfterMs;

    // The leader's own answer goes out ahead of the announcements to the world, which reach him
    // too.
    peer.Send(nuclear_position_result{.fPos = at, .byClass = strike.Cls});
    ToEveryone(_nuclear_find_rader_result_zocl{.byRace = strike.Race, .byClass = strike.Cls});
    ToEveryone(_nuclear_bomb_position_inform_zocl{.byRace = strike.Race, .byClass = strike.Cls, .fPos = at});
    // A second strike of the same leader's rank replaces the first, as the client keeps one bomb a rank.
    std::erase_if(_strikes, [&](const Strike& other) { return other.Race == strike.Race && other.Cls == strike.Cls; });
    _strikes.push_back(strike);
}

void StrikeFeature::OnTick(int64_t nowMs) {
    // Missiles are handled before blasts, so when one late tick passes both times, clients still
    // hear of the missile first.
    for (Strike& strike : _strikes) {
        if (strike.Fired || nowMs < strike.MissileAt) continue;
        strike.Fired = true;
        ++Missiles;
        ToEveryone(_nuclear_bomb_drop_result_zocl{
            .byRaceCode = strike.Race, .byClass = strike.Cls, .fPos = {strike.X, strike.Y, strike.Z}});
    }
    std::erase_if(_strikes, [&](const Strike& strike) {
        if (nowMs < strike.BlastAt) return false;
        ToEveryone(_nuclear_bomb_explosion_result_zocl{.byRace = strike.Race, .byClass = strike.Cls});
        ToEveryone(_nuclear_explosion_success_zocl{.byRace = strike.Race, .byClass = strike.Cls});
        return true;
    });
}

void StrikeFeature::OnLeft(Peer& peer) {
    _armed.erase(peer.Id);
    // A leader who leaves takes the order back: a bomb whose missile has not flown is destroyed.
    std::erase_if(_strikes, [&](const Strike& strike) {
        // A missile already in the air stays in the list, and OnTick brings its blast without the
        // leader.
        if (strike.Leader != peer.Id || strike.Fired) return false;
        ToEveryone(nuclear_bomb_destruction{.byRace = strike.Race, .byClass = strike.Cls});
        return true;
    });
}

// Lists each strike until its blast, also one whose missile has flown; strikes beyond the room of
// the message are left out.
Bytes StrikeFeature::CurrentState() const {
    using State = _nuclear_bomb_current_state_zocl;
    State state{};
    for (const Strike& strike : _strikes) {
        if (state.nNum == state.nuclear.size()) break;
        state.nuclear[state.nNum++] = {
            .byRace = strike.Race, .byClass = strike.Cls, .fPos = {strike.X, strike.Y, strike.Z}};
    }
    return EncodeCounted(state, &State::nuclear, state.nNum);
}

void StrikeFeature::ToEveryone(ZqOp op, ByteView body) {
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld()) client.Link.Send(op, body);
    });
}

}  // namespace zq
