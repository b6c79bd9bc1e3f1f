#pragma once

#include <cstdint>
#include <set>

#include "server/Core/PeriodClock.h"
#include "server/Core/ServerContext.h"
#include "server/World/CombatFeature.h"

namespace zq {

class CreditsFeature;
struct ZoneClient;

/// The mutants' march on a race's headquarters, on the server's own schedule (`--hq-defence-every`): each period is
/// quiet for its first half, announces the attack for an eighth, and then the waves come for an eighth. Each race
/// is attacked in turn. A wave takes `WaveDamage` percent of the terminal, less `KillShield` for every monster that
/// the race's players fell in their headquarters during it; the terminal holds when some of it is left after the
/// last wave, and each of those who fought there is paid `Reward` credits. A destroyed terminal weakens the race
/// for a quarter of the period, at most `PenaltyMaxSeconds`. The race's players in the world hear every stage, and
/// one who comes in meanwhile is told the stage and the penalty as they stand.
class HqDefenceFeature {
public:
    enum Phase : uint8_t { None = 0, Soon = 1, Running = 2, Held = 3, Fell = 4, Rewarded = 5 };
    static constexpr uint8_t Version = 1, Waves = 3;
    static constexpr int WaveDamage = 40, KillShield = 5;
    static constexpr uint32_t Reward = 500;
    static constexpr uint16_t PenaltyAttack = 100, PenaltyDefence = 150;
    static constexpr int64_t PenaltyMaxSeconds = 1800;

    HqDefenceFeature(ServerContext& context, CombatFeature& combat, CreditsFeature& credits);

    /// The stage of the current or last event, the race it strikes and the terminal's health.
    Phase Stage() const { return _phase; }
    int Race() const { return _race; }
    int Terminal() const { return _terminal; }
    uint32_t EventId() const { return _event; }
    /// When the schedule's current period began on the server's clock; -1 before its first tick.
    int64_t PeriodStartMs() const { return _schedule.StartMs(); }
    /// Whether the player's race is weakened by its destroyed terminal now: its players' blows lose
    /// `PenaltyAttack` per mille in every fight, and the blows they take gain `PenaltyDefence` per mille.
    bool Weakens(const ZoneClient& client) const;

private:
    void OnTick(int64_t nowMs);
    void OnKill(ZoneClient& client);
    void OnEntered(ZoneClient& client);
    CombatFeature::Weakness WeaknessOf(const ZoneClient& client) const;
    bool OfRace(const ZoneClient& client) const;
    /// The state message of the event as it stands, with the seconds left of its stage.
    Bytes State(Phase phase, uint32_t reward, int64_t nowMs) const;
    Bytes Penalty(int64_t nowMs) const;
    void ToRace(ZqOp op, const Bytes& body);
    void Finish(int64_t nowMs);

    ServerContext& _context;
    CreditsFeature& _credits;
    PeriodClock _schedule{_context.Options.HqDefenceEvery, _context.Options.EventsAhead};
    int _step = 0;
    Phase _phase = None;
    int _race = -1;
    uint32_t _event = 0;
    int _wave = 0;
    int _terminal = 100;
    int _waveKills = 0;
    /// When the current stage ends, on the server's clock.
    int64_t _stageEndsMs = 0;
    int64_t _penaltyEndsMs = 0;
    int _penaltyRace = -1;
    /// The characters who fought in the headquarters during the attack.
    std::set<uint32_t> _defenders;
};

}  // namespace zq
