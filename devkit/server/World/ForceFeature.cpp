/*
 * Answers two client requests about forces. Learning rewrites the storage of the character's own
 * item, so no item is created, and answers with one error code. Attacking finds the force by its
 * serial, goes through the refusals first, and then spends the points, rolls the damage, sends the
 * result, grows the force and strikes.
 */
#include "server/World/ForceFeature.h"

#include "Game/Character/Step3Abilities.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq {
namespace {}  // namespace

// The handlers capture `this`, so the feature must stay in place for as long as the router can
// call them. `context.Clients` is dereferenced here and must already be set.
ForceFeature::ForceFeature(ServerContext& context, CombatFeature& combat, CastFeature& casts, MonsterHerds& monsters)
    : _context(context), _clients(*context.Clients), _combat(combat), _casts(casts), _monsters(monsters) {
    context.ZoneRouter.Take(Op::force_inven_change_request_clzo,
                            [this](Peer& peer, ByteView body) { OnLearn(peer, body); });
    context.ZoneRouter.Take(Op::attack_force_request_clzo, [this](Peer& peer, ByteView body) { OnAttack(peer, body); });
}

// Looks in the force storage alone, so an orb still in the bag is not found by its serial. The
// pointer leads into the character's item list and holds until that list is resized; null means no
// such force.
StoredItem* ForceFeature::ForceItem(ZoneClient& client, uint16_t serial) {
    for (StoredItem& item : client.Character->Items) {
        if (item.Storage == StorageCode::Force && item.Serial == serial) return &item;
    }
    return nullptr;
}

void ForceFeature::OnLearn(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a force learnt outside the world");
    const auto request = ZqWire::Read<_force_inven_change_request_clzo>(body);
    const uint8_t storage = request.byStorageCode;
    const uint16_t serial = request.wItemSerial;
    std::vector<StoredItem>& items = client.Character->Items;
    // The orb is sought in whatever storage the client names; a storage other than the bag is
    // turned down below as `NoItem`.
    const auto orb = std::ranges::find_if(
        items, [&](const StoredItem& item) { return item.Storage == storage && item.Serial == serial; });
    const int record = orb != items.end() ? Step3Abilities::ForceRecordOf(orb->Index) : -1;
    const auto forces = std::ranges::count(items, StorageCode::Force, &StoredItem::Storage);
    const bool known = std::ranges::any_of(items, [&](const StoredItem& item) {
        return item.Storage == StorageCode::Force && Step3Abilities::ForceRecordOf(item.Index) == record;
    });
    // The order matters: the missing orb is tested first because the next case reads `orb->Table`.
    // A record of -1 ends as `NotAForce` before `known` is looked at, and a force already learnt
    // is reported as `Known` even when the storage is full.
    const Error error = orb == items.end() || storage != StorageCode::Bag ? NoItem
                        : orb->Table != ForceTable || record < 0          ? NotAForce
                        : known                                           ? Known
                        : static_cast<size_t>(forces) >= MaxForces        ? Full
                                                                          : Ok;
    if (error == Ok) {
        // In the force storage the amount counts the uses, from none.
        orb->Storage = StorageCode::Force;
        orb->Slot = 0;
        orb->Dur = 0;
        _context.Accounts.Changed(*client.Login);
    }
    peer.Send(_force_inven_change_result_zocl{.byErrCode = error});
}

void ForceFeature::OnAttack(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("an attack force outside the world or by the dead");
    const auto request = ZqWire::Read<_attack_force_request_clzo>(body);
    const auto kind = static_cast<CombatKind>(request.byID);
    const int16_t areaX = request.zAreaX;
    const int16_t areaZ = request.zAreaZ;
    StoredItem* force = ForceItem(client, request.wForceSerial);
    const uint16_t index = request.wIndex;
    // A serial that matches no learnt force leaves `sf` null, and the client gets the same refusal
    // as for a force that is no attack.
    const SfDef* sf = force ? ZqStep3Data::Sf(SfDef::ForceType, Step3Abilities::ForceRecordOf(force->Index)) : nullptr;
    if (!sf || !sf->Attack) {
        peer.Send(attack_error_result{.byErrCode = CombatFeature::NoTargetCode});
        return;
    }
    CharacterRecord& character = *client.Character;
    if (character.Fp < sf->Fp) {
        peer.Send(attack_error_result{.byErrCode = CombatFeature::NoSpCode});
        return;
    }
    // A force whose range is shorter than `Reach` still strikes as far as `Reach`. Without a
    // target the request ends here, before any points are spent.
    Monster* monster = _combat.Target(client, kind, index, std::max(sf->Range, CombatFeature::Reach));
    if (!monster) return;
    if (!_casts.Ready(peer, *sf)) {
        peer.Send(attack_error_result{.byErrCode = CombatFeature::NotReadyCode});
        return;
    }
    // The check above guarantees at least `sf->Fp` points, so this does not go below zero.
    character.Fp -= sf->Fp;
    // Read before `GrowForce`, so this blow counts at the level reached by earlier uses.
    const int level = ZqStep3Feed::SfLevel(force->Dur);
    const bool critical = _context.Rng.Range(0, 100) < CombatFeature::CriticalPercent;
    // A level 10 character with a level 2 force and a roll of 3 gives 10 + 50 + 8 + 3 = 71, or 142
    // on a critical; `Dealt` then works on that figure.
    const int damage =
        _combat.Dealt(client, (10 + 5 * character.Level + 4 * level + _context.Rng.Range(0, 7)) * (critical ? 2 : 1));
    ++AttackForces;
    using Blow = _attack_force_result_zocl;
    Blow blow{.byAtterID = static_cast<uint8_t>(CombatKind::Player),
              .dwAtterSerial = client.AvatarSerial,
              .byForceIndex = static_cast<uint8_t>(sf->Index),
              .byForceLv = static_cast<uint8_t>(level),
              .zAreaPos = {areaX, areaZ},
              .bCritical = critical,
              .byListNum = 1};
    // One entry is filled, matching the `byListNum` of 1 that is also handed to `BuildCounted`;
    // the two must change together.
    blow.DamList[0] = {.byDstID = static_cast<uint8_t>(CombatKind::Monster),
                       .dwDstSerial = monster->Serial,
                       .wDamage = static_cast<uint16_t>(damage)};
    const Bytes result = ZqWire::BuildCounted(blow, &Blow::DamList, blow.byListNum);
    // The caster hears of the blow whether or not it has been shown the monster yet.
    peer.Send(result);
    _monsters.ToWatchers(*monster, result, &client);
    peer.Send(CastFeature::PointsFrame(character));
    _casts.GrowForce(client, *force);
    // The strike comes last, after the steps that still read the monster's serial and its
    // watchers.
    _combat.Strike(client, *monster, damage);
}

}  // namespace zq
