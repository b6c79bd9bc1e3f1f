/*
 * Names the siege mode messages to receive and turns the body of an attack result into an
 * AttackResult. The attacker's fields are copied first, then one target is added for each entry of
 * the damage list.
 */
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatResultRecords.h"

namespace zq::ZqSiegeRules {
namespace {

constexpr RecvRule Table[] = {
    Handles(Op::transform_siege_mode_other_inform),
    Handles(Op::release_siege_mode_other_inform),
    Handles(Op::attack_siege_result),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

// Gives nothing for a body that cannot be read as the record. An attack that hit nobody still
// gives a result, with empty Targets.
std::optional<AttackResult> ParseAttack(ByteView body) {
    // The bullet and the point aimed at are not shown.
    const auto blow = ZqMessages::TryRead<_attack_siege_result_zocl>(body);
    if (!blow) return std::nullopt;
    AttackResult result{.AttackerKind = static_cast<CombatKind>(blow->byAtterID),
                        .AttackerSerial = blow->dwAtterSerial,
                        .Part = blow->byAttackPart,
                        .Critical = blow->bCritical != 0};
    // The record states its own number of hits, so byListNum decides how many entries of DamList
    // count.
    for (const auto& target : EntriesOf(blow->DamList, blow->byListNum)) {
        result.Targets.push_back({.Kind = static_cast<CombatKind>(target.byDstID),
                                  .Serial = target.dwDstSerial,
                                  .Damage = target.wDamage,
                                  .Active = target.bActive != 0,
                                  .ActiveDamage = target.wActiveDamage});
    }
    return result;
}

}  // namespace zq::ZqSiegeRules
