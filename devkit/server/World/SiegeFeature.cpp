/*
 * Keeps track of who has a siege kit mounted and answers the three client requests to mount it,
 * take it off and strike with it. The handlers share `_mounted`, keyed by connection id: a deploy
 * adds an entry once `Check` passes, a release removes it through `TakeOff`, and an attack is let
 * through only when the entry is old enough. Damage is worked out here, while `CombatFeature`
 * picks the target and applies the blow.
 */
#include "server/World/SiegeFeature.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "server/World/BattleUnitFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/MonsterHerds.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

constexpr uint8_t PlayerKind = 0;

}  // namespace

// The routes and handlers registered here capture `this`, so the feature must stay at its address
// and outlive every call that the router and the context make to them.
SiegeFeature::SiegeFeature(ServerContext& context, WorldPresence& world, MonsterHerds& monsters, CombatFeature& combat,
                           BattleUnitFeature& units)
    : _context(context), _world(world), _monsters(monsters), _combat(combat), _units(units) {
    Router& router = context.ZoneRouter;
    router.Take(Op::transform_siege_mode_request_clzo, [this](Peer& peer, ByteView body) { OnDeploy(peer, body); });
    router.Take(Op::release_siege_mode_request_clzo, [this](Peer& peer, ByteView) { OnRelease(peer); });
    router.Take(Op::attack_siege_request_clzo, [this](Peer& peer, ByteView body) { OnAttack(peer, body); });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        if (ZoneClient* client = _context.Clients->Find(peer)) TakeOff(*client);
        // Also clears the entry when the peer has no zone client, in which case `TakeOff` was not
        // called; after a `TakeOff` it finds nothing and does no harm.
        _mounted.erase(peer.Id);
    });
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        // A map change takes the kit off, as the client's own siege mode ends with it.
        TakeOff(client);
        // The newcomer's own entry is already gone, so it hears only of other players. The map and
        // avatar stored at mounting are enough here, without looking up the other clients.
        for (const auto& [id, mounted] : _mounted) {
            if (mounted.Map != client.Character->Map) continue;
            client.Link.Send(transform_siege_mode_other_inform{.dwAvatorSerial = mounted.Avatar,
                                                               .wKitSerial = mounted.KitSerial,
                                                               .byKitIndex = static_cast<uint8_t>(mounted.KitIndex)});
        }
    });
}

// Callers must compare with -1 and not with zero; the stored index is unsigned, so no kit can
// yield -1.
int SiegeFeature::KitOf(const ZoneClient& client) const {
    const auto found = _mounted.find(client.Link.Id);
    return found == _mounted.end() ? -1 : found->second.KitIndex;
}

// The order decides which answer a player gets when several apply: a worn-out kit used while
// riding gives `KitWornOut`, not `Riding`. The null test must stay ahead of the first use of
// `kit`.
uint8_t SiegeFeature::Check(const ZoneClient& client, const StoredItem* kit) const {
    const CharacterRecord& character = *client.Character;
    if (_mounted.contains(client.Link.Id)) return InUse;
    if (!kit) return NoKit;
    if (kit->Dur == 0) return KitWornOut;
    if (_units.Of(character).Riding) return Riding;
    const bool shield = std::ranges::any_of(character.Items, [](const StoredItem& item) {
        return item.Storage == StorageCode::Worn && item.Table == static_cast<uint8_t>(ServerItemTable::Shield);
    });
    if (shield) return ShieldWorn;
    const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(kit->Table), kit->Index);
    // A kit of the character's own level passes: level 30 is refused at 29 and accepted at 30. A
    // kit without a definition skips this test.
    if (def && def->Level > character.Level) return LevelLow;
    return Done;
}

void SiegeFeature::OnDeploy(Peer& peer, ByteView body) {
    ZoneClient& client = _context.Clients->Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a siege kit outside the world or by the dead");
    const uint16_t serial = ZqWire::Read<_transform_siege_mode_request_clzo>(body).wItemSerial;
    CharacterRecord& character = *client.Character;
    const auto kit = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
        // The table is matched too, so the serial of some other bag item ends in `NoKit` instead
        // of being mounted.
        return item.Storage == StorageCode::Bag && item.Serial == serial && item.Table == KitTable;
    });
    const StoredItem* held = kit == character.Items.end() ? nullptr : &*kit;
    if (const uint8_t code = Check(client, held); code != Done) {
        _context.Log.Info("siege", "{0} may not mount a siege kit: {1}", character.Name, code);
        return peer.Send(_transform_siege_mode_result_zocl{.byRetCode = code});
    }
    // `held` is not null from here on, since `Check` turns null into `NoKit`. `InUse` was ruled
    // out as well, so this never restarts the clock of a kit already on. The kit itself stays in
    // the bag.
    _mounted[peer.Id] = {.KitSerial = serial,
                         .KitIndex = held->Index,
                         .SinceMs = _context.NowMs(),
                         .Avatar = client.AvatarSerial,
                         .Map = character.Map};
    client.Moving = false;
    ++Deploys;
    _context.Log.Info("siege", "{0} mounts siege kit {1}", character.Name, held->Index);
    peer.Send(_transform_siege_mode_result_zocl{.byRetCode = Done});
    _world.ToWatchers(client,
                      ZqWire::Build(transform_siege_mode_other_inform{.dwAvatorSerial = client.AvatarSerial,
                                                                      .wKitSerial = serial,
                                                                      .byKitIndex = static_cast<uint8_t>(held->Index)}),
                      false);
}

// The erase doubles as the test, so a second call returns false and tells nobody. The player's own
// answer is left to `OnRelease`.
bool SiegeFeature::TakeOff(ZoneClient& client) {
    if (!_mounted.erase(client.Link.Id)) return false;
    if (client.InWorld())
        _world.ToWatchers(client, ZqWire::Build(release_siege_mode_other_inform{.dwAvatorSerial = client.AvatarSerial}),
                          false);
    return true;
}

// Unlike mounting and attacking, a release is accepted from a dead player, and it need not wait
// for `DeployMs`.
void SiegeFeature::OnRelease(Peer& peer) {
    ZoneClient& client = _context.Clients->Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a siege release outside the world");
    // Without a kit on there is nothing to take off, and the client leaves siege mode at once.
    if (!TakeOff(client)) return peer.Send(_release_siege_mode_result_zocl{.byRetCode = NotDeployed});
    ++Releases;
    _context.Log.Info("siege", "{0} takes the siege kit off", client.Character->Name);
    peer.Send(_release_siege_mode_result_zocl{.byRetCode = Done});
}

void SiegeFeature::OnAttack(Peer& peer, ByteView body) {
    ZoneClient& client = _context.Clients->Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a siege attack outside the world or by the dead");
    const auto mounted = _mounted.find(peer.Id);
    // With a kit mounted at 10000 ms, an attack at 12999 is reported and dropped without an
    // answer, while one at 13000 goes through.
    if (mounted == _mounted.end() || _context.NowMs() - mounted->second.SinceMs < DeployMs) {
        _context.Violations.Report(peer, "a siege attack without a mounted kit");
        return;
    }
    const auto shot = ZqWire::Read<_attack_siege_request_clzo>(body);
    const auto kind = static_cast<CombatKind>(shot.byID);
    const int16_t x = shot.zAreaX, z = shot.zAreaZ;
    const uint8_t part = shot.byAttPart;
    const uint16_t index = shot.wIndex;
    // A weapon that reaches 40 strikes as far as 90 here. Without a target the request ends before
    // it is counted or answered.
    Monster* monster = _combat.Target(client, kind, index, _combat.AttackReach(*client.Character) + KitRange);
    if (!monster) return;
    ++Attacks;
    const bool critical = _context.Rng.Range(0, 100) < CombatFeature::CriticalPercent;
    // At level 10 with a roll of 4 this gives 12 + 50 + 4 = 66, and 132 when critical.
    int damage = 12 + 5 * client.Character->Level + _context.Rng.Range(0, 9);
    if (critical) damage *= 2;
    using Blow = _attack_siege_result_zocl;
    Blow blow{.byAtterID = PlayerKind,
              .dwAtterSerial = client.AvatarSerial,
              .byAttackPart = part,
              .byBulletIndex = CombatFeature::NoBullet,
              .bCritical = critical,
              .zTar = {static_cast<int16_t>(x), static_cast<int16_t>(z)},
              .byListNum = 1};
    // One target is filled in, which `byListNum` above has to match because it is the count given
    // to `BuildCounted`.
    blow.DamList[0] = {.byDstID = static_cast<uint8_t>(CombatKind::Monster),
                       .dwDstSerial = monster->Serial,
                       .wDamage = static_cast<uint16_t>(damage)};
    const Bytes result = ZqWire::BuildCounted(blow, &Blow::DamList, blow.byListNum);
    peer.Send(result);
    _monsters.ToWatchers(*monster, result, &client);
    // Comes after the result has been sent, so that anything the strike itself sends to the
    // attacker follows the blow that caused it.
    _combat.Strike(client, *monster, damage);
}

}  // namespace zq
