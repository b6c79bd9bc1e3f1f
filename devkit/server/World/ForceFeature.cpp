#include "server/World/ForceFeature.h"

#include "Game/Character/Step3Abilities.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {
namespace {

constexpr ZqOp LearnRequest{13, 2};
constexpr ZqOp LearnResult{13, 3};
constexpr ZqOp AttackForceRequest{5, 3};
constexpr ZqOp AttackForceResult{5, 9};
constexpr ZqOp AttackErrorOp{5, 6};
constexpr size_t LearnSize = 6;
constexpr size_t AttackForceSize = 19;

}  // namespace

ForceFeature::ForceFeature(ServerContext& context, CombatFeature& combat, CastFeature& casts, MonsterHerds& monsters)
    : _context(context), _clients(*context.Clients), _combat(combat), _casts(casts), _monsters(monsters) {
    context.ZoneRouter.Exact(LearnRequest, LearnSize, [this](Peer& peer, ByteView body) { OnLearn(peer, body); });
    context.ZoneRouter.Exact(AttackForceRequest, AttackForceSize,
                             [this](Peer& peer, ByteView body) { OnAttack(peer, body); });
}

StoredItem* ForceFeature::ForceItem(ZoneClient& client, uint16_t serial) {
    for (StoredItem& item : client.Character->Items) {
        if (item.Storage == StorageCode::Force && item.Serial == serial) return &item;
    }
    return nullptr;
}

void ForceFeature::OnLearn(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a force learnt outside the world");
    ByteReader in(body);
    const uint8_t storage = in.U8();
    const uint16_t serial = in.U16();
    std::vector<StoredItem>& items = client.Character->Items;
    const auto orb = std::ranges::find_if(
        items, [&](const StoredItem& item) { return item.Storage == storage && item.Serial == serial; });
    const int record = orb != items.end() ? Step3Abilities::ForceRecordOf(orb->Index) : -1;
    const auto forces = std::ranges::count(items, StorageCode::Force, &StoredItem::Storage);
    const bool known = std::ranges::any_of(items, [&](const StoredItem& item) {
        return item.Storage == StorageCode::Force && Step3Abilities::ForceRecordOf(item.Index) == record;
    });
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
    peer.Send(LearnResult, Bytes{error});
}

void ForceFeature::OnAttack(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("an attack force outside the world or by the dead");
    ByteReader in(body);
    in.Skip(4);  // the request counter
    const auto kind = static_cast<CombatKind>(in.U8());
    const int16_t areaX = in.I16();
    const int16_t areaZ = in.I16();
    StoredItem* force = ForceItem(client, in.U16());
    const uint16_t index = in.U16();
    const SfDef* sf = force ? ZqStep3Data::Sf(SfDef::ForceType, Step3Abilities::ForceRecordOf(force->Index)) : nullptr;
    if (!sf || !sf->Attack) {
        peer.Send(AttackErrorOp, Bytes{CombatFeature::NoTargetCode});
        return;
    }
    CharacterRecord& character = *client.Character;
    if (character.Fp < sf->Fp) {
        peer.Send(AttackErrorOp, Bytes{CombatFeature::NoSpCode});
        return;
    }
    Monster* monster = _combat.Target(client, kind, index, std::max(sf->Range, CombatFeature::Reach));
    if (!monster) return;
    if (!_casts.Ready(peer, *sf)) {
        peer.Send(AttackErrorOp, Bytes{CombatFeature::NotReadyCode});
        return;
    }
    character.Fp -= sf->Fp;
    const int level = ZqStep3Feed::SfLevel(force->Dur);
    const bool critical = _context.Rng.Range(0, 100) < CombatFeature::CriticalPercent;
    const int damage =
        _combat.Dealt(client, (10 + 5 * character.Level + 4 * level + _context.Rng.Range(0, 7)) * (critical ? 2 : 1));
    ++AttackForces;
    ByteWriter out;
    out.U8(static_cast<uint8_t>(CombatKind::Player)).U32(client.AvatarSerial).U8(static_cast<uint8_t>(sf->Index));
    out.U8(static_cast<uint8_t>(level)).I16(areaX).I16(areaZ).U8(0).Bool(critical).Bool(false).U8(1);
    out.U8(static_cast<uint8_t>(CombatKind::Monster)).U32(monster->Serial).U16(static_cast<uint16_t>(damage));
    out.Bool(false).U16(0);
    const Bytes result = ZqWire::Build(AttackForceResult, out.View());
    // The caster hears of the blow whether or not it has been shown the monster yet.
    peer.Send(result);
    _monsters.ToWatchers(*monster, result, &client);
    peer.Send(CastFeature::PointsFrame(character));
    _casts.GrowForce(client, *force);
    _combat.Strike(client, *monster, damage);
}

}  // namespace zq
