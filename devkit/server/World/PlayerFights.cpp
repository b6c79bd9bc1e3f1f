/*
 * Resolves one player's blow against another. The foe is looked up by world index, the peace and
 * reach checks may end the blow with an error code, and only then are a miss, a critical and the
 * damage rolled. The result goes out before the damage is applied, so the death handlers run last.
 */
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "server/World/CombatFeature.h"
#include "server/World/MoveFeature.h"

namespace zq {
void CombatFeature::StrikePlayer(ZoneClient& client, uint16_t index, uint8_t bullet) {
    ZoneClient* foe = nullptr;
    _clients.ForEach([&](ZoneClient& other) {
        if (other.InWorld() && other.Index == index && &other != &client) foe = &other;
    });
    const CharacterRecord& self = *client.Character;
    // The races' towns are at peace, and a race does not fight its own.
    const MapPlace* map = _context.Content.Map(self.Map);
    const bool mayFight = foe && !foe->Dead && foe->Character->Map == self.Map && map && !map->HomeOfRace &&
                          RaceOfCode(foe->Character->RaceSex) != RaceOfCode(self.RaceSex);
    if (!mayFight) {
        client.Link.Send(attack_error_result{.byErrCode = NoTargetCode});
        return;
    }
    if (GroundDistance(foe->Character->Pos, self.Pos) > AttackReach(self) + MoveFeature::Slack) {
        client.Link.Send(attack_error_result{.byErrCode = TooFarCode});
        return;
    }
    const bool missed = _context.Rng.Range(0, 100) < MissPercent;
    const bool critical = !missed && _context.Rng.Range(0, 100) < CriticalPercent;
    // At level 10 the fixed part is 6 + 30 = 36. A random part of 4 makes it 40, and a critical
    // doubles the whole sum to 80 before Dealt and Taken adjust it.
    int damage = missed ? 0 : 6 + 3 * self.Level + _context.Rng.Range(0, 5);
    if (critical) damage *= 2;
    damage = Taken(*foe, Dealt(client, damage));
    (missed ? Misses : critical ? Criticals : Hits) += 1;
    ++PlayerHits;
    const Bytes result = AttackResultFrame(CombatKind::Player, client.AvatarSerial, critical, CombatKind::Player,
                                           foe->AvatarSerial, damage, bullet);
    // Both fighters hear of the blow, and whoever sees the one struck.
    client.Link.Send(result);
    _world.ToWatchers(*foe, result, true);
    if (!missed) {
        GrowMastery(client);
        Hurt(*foe, damage);
        // A foe already dead was refused above, so Dead after Hurt means that this very blow
        // killed, and the handlers hear of the kill once.
        if (foe->Dead) {
            for (const auto& told : PlayerKilled)
                told(client, *foe);
        }
    }
}

}  // namespace zq
