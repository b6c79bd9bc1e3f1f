/*
 * Runs a repeating defence event from the server tick. `_step` goes from 0 (waiting) through 1
 * (announced) and 2 (under attack) to 3 (decided), and returns to 0 when the schedule turns. Kills
 * reported by the combat feature soften the next wave's damage to the terminal, and `Finish`
 * either pays the defenders or weakens their race. The weakness has its own race and end time, so
 * it can outlast the event that caused it.
 */
#include "server/World/HqDefenceFeature.h"

#include <algorithm>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/WarRecords.h"
#include "server/People/CreditsFeature.h"
#include "server/World/CombatFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

constexpr uint8_t Races = 3;
/// The stand-in has no terminal monster of its own to name.
constexpr uint16_t NoIndex = 0xFFFF;
constexpr uint32_t NoSerial = 0xFFFFFFFF;

// Rounds up, so 1 ms left shows as 1 second and 1001 ms as 2; a time already past gives 0.
int64_t SecondsUntil(int64_t endMs, int64_t nowMs) {
    return std::max<int64_t>(0, (endMs - nowMs + 999) / 1000);
}

}  // namespace

HqDefenceFeature::HqDefenceFeature(ServerContext& context, CombatFeature& combat, CreditsFeature& credits)
    : _context(context), _credits(credits) {
    context.Ticks.push_back([this](int64_t nowMs) { OnTick(nowMs); });
    context.EnteredHandlers.push_back([this](ZoneClient& client) { OnEntered(client); });
    combat.Killed.push_back([this](const Monster&, ZoneClient& client) { OnKill(client); });
    // This is a single hook, not a list like `Killed`: assigning it again elsewhere would replace
    // this one.
    combat.Weakened = [this](const ZoneClient& client) { return WeaknessOf(client); };
}

CombatFeature::Weakness HqDefenceFeature::WeaknessOf(const ZoneClient& client) const {
    if (!Weakens(client)) return {};
    return {.AttackPermille = PenaltyAttack, .DefencePermille = PenaltyDefence};
}

// Compares with the clock on each call, so the weakness stops counting at its end even before the
// next tick clears it. It tests `_penaltyRace`, since `_race` may already belong to a later event.
bool HqDefenceFeature::Weakens(const ZoneClient& client) const {
    return _penaltyEndsMs > _context.NowMs() && client.Character &&
           RaceOfCode(client.Character->RaceSex) == _penaltyRace;
}

bool HqDefenceFeature::OfRace(const ZoneClient& client) const {
    return client.Character && RaceOfCode(client.Character->RaceSex) == _race;
}

Bytes HqDefenceFeature::State(Phase phase, uint32_t reward, int64_t nowMs) const {
    const int64_t seconds = phase == Soon || phase == Running ? SecondsUntil(_stageEndsMs, nowMs) : 0;
    // `HomeOf` takes the race and sex code, two to a race, so race 2 asks with code 4.
    const int map = _context.Content.HomeOf(static_cast<uint8_t>(_race * 2)).Index;
    const auto whole = EncodeRecord(mutant_state{.byVersion = Version,
                                                 .byPhase = phase,
                                                 .byRace = static_cast<uint8_t>(_race),
                                                 .byWave = static_cast<uint8_t>(_wave),
                                                 .byWaves = Waves,
                                                 .byTerminalPercent = static_cast<uint8_t>(_terminal),
                                                 .byMap = static_cast<uint8_t>(map),
                                                 .wTerminalIndex = NoIndex,
                                                 .dwTerminalSerial = NoSerial,
                                                 .nLeftSec = static_cast<int32_t>(seconds),
                                                 .dwEvent = _event,
                                                 .dwRewardCredits = reward});
    return Bytes(whole.begin(), whole.end());
}

Bytes HqDefenceFeature::Penalty(int64_t nowMs) const {
    const bool on = _penaltyEndsMs > nowMs;
    const auto whole = EncodeRecord(mutant_debuff{
        .byVersion = Version,
        .byOn = uint8_t(on ? 1 : 0),
        .wAttackPermille = PenaltyAttack,
        .wDefencePermille = PenaltyDefence,
        .dwLeftSec = on ? static_cast<uint32_t>(SecondsUntil(_penaltyEndsMs, nowMs)) : 0,
    });
    return Bytes(whole.begin(), whole.end());
}

void HqDefenceFeature::ToRace(ZqOp op, const Bytes& body) {
    _context.Clients->ForEach([&](ZoneClient& client) {
        if (client.InWorld() && OfRace(client)) client.Link.Send(op, body);
    });
}

void HqDefenceFeature::OnTick(int64_t nowMs) {
    // Handled before the schedule is consulted, so a weakness still ends when no schedule runs.
    // The end time is zeroed first, which makes `Penalty` report it as off and keeps this from
    // repeating.
    if (_penaltyEndsMs > 0 && nowMs >= _penaltyEndsMs) {
        _penaltyEndsMs = 0;
        // `ToRace` addresses `_race`, so the weakened race is put there for one message and the
        // event's own race is restored after it.
        const int race = std::exchange(_race, _penaltyRace);
        ToRace(Op::mutant_debuff, Penalty(nowMs));
        _race = race;
        _context.Log.Info("mutant", "race {0} is no longer weakened", _penaltyRace);
    }
    if (!_schedule.Runs()) return;
    const int64_t period = _schedule.PeriodMs();
    const int64_t at = _schedule.Into(nowMs);
    // With a period of 80 minutes the event is announced at minute 40, the attack starts at 50 and
    // is over at 60.
    const int64_t soonAt = period / 2, attackAt = period / 2 + period / 8, overAt = period / 2 + period / 4;
    if (_step == 0 && at >= soonAt) {
        _step = 1;
        // The race is taken before the number is raised: with `_event` at 4, race 1 is chosen and
        // the messages carry event 5.
        _race = static_cast<int>(_event % Races);
        ++_event;
        _phase = Soon;
        _wave = 0;
        _terminal = 100;
        _waveKills = 0;
        _defenders.clear();
        _stageEndsMs = _schedule.At(attackAt);
        ToRace(Op::mutant_state, State(Soon, 0, nowMs));
        _context.Log.Info("mutant", "event {0}: the mutants march on race {1}", _event, _race);
    }
    // A separate test rather than an `else`, so that a late tick can announce, start and settle
    // waves in one call.
    if (_step == 1 && at >= attackAt) {
        _step = 2;
        _phase = Running;
        _wave = 1;
        _stageEndsMs = _schedule.At(overAt);
        ToRace(Op::mutant_state, State(Running, Reward, nowMs));
    }
    // Each wave ends a third of the attack after the one before; what the defenders felled meanwhile shields the
    // terminal from it.
    while (_step == 2 && at >= attackAt + (overAt - attackAt) * _wave / Waves) {
        // The inner bound keeps surplus kills from repairing the terminal, the outer one keeps it
        // from falling below zero. When a late tick settles several waves at once, the kills
        // shield the first of them alone, as the count is then reset.
        _terminal = std::max(0, _terminal - std::max(0, WaveDamage - KillShield * _waveKills));
        _waveKills = 0;
        if (_terminal == 0 || _wave == Waves) {
            Finish(nowMs);
            break;
        }
        ++_wave;
        ToRace(Op::mutant_state, State(Running, Reward, nowMs));
    }
    if (_schedule.Turn(nowMs)) _step = 0;
}

void HqDefenceFeature::Finish(int64_t nowMs) {
    _step = 3;
    _phase = _terminal > 0 ? Held : Fell;
    ToRace(Op::mutant_state, State(_phase, _phase == Held ? Reward : 0, nowMs));
    _context.Log.Info("mutant", "event {0}: the terminal of race {1} {2}", _event, _race,
                      _phase == Held ? "holds" : "falls");
    if (_phase == Held) {
        // Each defender in the world is paid and told so alone.
        _context.Clients->ForEach([&](ZoneClient& client) {
            // Defenders are kept by character serial in a set, so many kills earn one reward, and
            // one who has left the world by now gets none.
            if (!client.InWorld() || !client.Character || !_defenders.contains(client.Character->Serial)) return;
            _credits.Add(client, Reward);
            client.Link.Send(Op::mutant_state, State(Rewarded, Reward, nowMs));
        });
        return;
    }
    const int64_t period = _schedule.PeriodMs();
    _penaltyRace = _race;
    // A quarter of the period, capped by `PenaltyMaxSeconds` and never under a second; an 80
    // minute period gives 20 minutes unless the cap is lower. It must be set before `Penalty`
    // builds the message below.
    _penaltyEndsMs = nowMs + std::max<int64_t>(1000, std::min(period / 4, PenaltyMaxSeconds * 1000));
    ToRace(Op::mutant_debuff, Penalty(nowMs));
}

void HqDefenceFeature::OnKill(ZoneClient& client) {
    // `OfRace` also checks that there is a character, which the next line relies on.
    if (_phase != Running || _step != 2 || !OfRace(client)) return;
    // Only kills on the race's home map count, whatever the monster was.
    if (client.Character->Map != _context.Content.HomeOf(client.Character->RaceSex).Index) return;
    ++_waveKills;
    _defenders.insert(client.Character->Serial);
}

void HqDefenceFeature::OnEntered(ZoneClient& client) {
    const int64_t nowMs = _context.NowMs();
    // Someone entering during the announcement or the attack is brought up to date; once the event
    // is decided, only a weakness still running is told.
    if ((_step == 1 || _step == 2) && OfRace(client))
        client.Link.Send(Op::mutant_state, State(_phase, _phase == Running ? Reward : 0, nowMs));
    if (Weakens(client)) client.Link.Send(Op::mutant_debuff, Penalty(nowMs));
}

}  // namespace zq
