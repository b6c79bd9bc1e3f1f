/*
 * Keeps the units that characters own in a Garage each and answers the zone requests to buy, sell,
 * deliver, board, leave, refill and fire them. A delivered unit moves between two states:
 * Delivered names its slot and Parked its serial for as long as it is out, while Riding tells
 * whether its owner is aboard or it stands at ParkedAt. The constructor hooks the handlers into
 * the router, the combat and the entry. A request first passes Living, then its own checks, and
 * changes money or the garage only after these. Records to watchers are built from the garage, so
 * it must be up to date before they are sent.
 */
#include "server/World/BattleUnitFeature.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Numbers.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/UnitRequestRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"
#include "server/Admin/AdminCommands.h"
#include "server/People/MoneyDeskFeature.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

constexpr float Tax = MoneyDeskFeature::TaxRate;
// Park sends this as byCreateType when a rider has stepped off, and 0 when the unit has just been
// delivered.
constexpr uint8_t GettingOff = 1;

// Positions travel as 16-bit integers. A value out of range is held at the nearest end rather than
// wrapped, so 40000 goes out as 32767 and not as a point on the other side of the map.
int16_t Wire(float v) {
    return Saturate<int16_t>(RoundHalfEven(v));
}

std::array<int16_t, 3> Wire(const Point3& at) {
    return {Wire(at[0]), Wire(at[1]), Wire(at[2])};
}

// A bullet word holds the bullet's index in its low 16 bits and the rounds left in its high 16, so
// 0x001E0003 is 30 rounds of bullet 3. NoBullet is tested first, because its own high half must
// not be read as a count.
uint16_t RoundsOf(uint32_t word) {
    return word == BattleUnitFeature::NoBullet ? 0 : uint16_t(word >> 16);
}

}  // namespace

BattleUnitFeature::BattleUnitFeature(ServerContext& context, WorldPresence& world, ItemFeature& items,
                                     CombatFeature& combat, EntryFeature& entry)
    : _context(context), _clients(*context.Clients), _world(world), _items(items), _combat(combat) {
    // This hook and the handlers below capture this, so the feature must stay at its address for
    // as long as any of them can be called. TakeBlow returns true when the unit took the damage
    // and false when it did not.
    combat.TakeBlow = [this](ZoneClient& client, int damage) { return TakeBlow(client, damage); };
    Router& router = context.ZoneRouter;
    router.Take(Op::unit_frame_buy_request_clzo, [this](Peer& peer, ByteView body) { OnBuy(peer, body); });
    router.Take(Op::unit_sell_request_clzo, [this](Peer& peer, ByteView body) { OnSell(peer, body); });
    router.Take(Op::unit_delivery_request_clzo, [this](Peer& peer, ByteView body) { OnDeliver(peer, body); });
    // Return and take ignore the body: a character has at most one unit out, so the garage alone
    // tells which one is meant.
    router.Take(Op::unit_return_request_clzo, [this](Peer& peer, ByteView) { OnReturn(peer); });
    router.Take(Op::unit_take_request_clzo, [this](Peer& peer, ByteView) { OnTake(peer); });
    router.Take(Op::unit_leave_request_clzo, [this](Peer& peer, ByteView body) { OnLeave(peer, body); });
    router.Take(Op::unit_bullet_replace_request_clzo, [this](Peer& peer, ByteView body) { OnRefill(peer, body); });
    router.Take(Op::attack_unit_request_clzo, [this](Peer& peer, ByteView body) { OnAttack(peer, body); });
    router.Take(Op::unit_part_tuning_request_clzo, [this](Peer& peer, ByteView body) { OnTuning(peer, body); });
    router.Take(Op::unit_frame_repair_request_clzo, [this](Peer& peer, ByteView body) { OnRepair(peer, body); });
    router.Take(Op::unit_bullet_fill_request_clzo, [this](Peer& peer, ByteView body) { OnBulletFill(peer, body); });
    router.Take(Op::unit_pack_fill_request_clzo, [this](Peer& peer, ByteView body) { OnPackFill(peer, body); });
    entry.UnitDownload = [this](const CharacterRecord& character) { return Download(character); };
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        client.Link.Send(server_features{.dwFlags = Switches});
        Garage& garage = Of(*client.Character);
        // A rider whose connection ended finds the unit back in storage.
        if (garage.Riding) {
            // All three fields go back together. With Parked at 0 the block below is skipped, so
            // the owner is not told of a standing unit that no longer exists.
            garage.Riding = false;
            garage.Delivered = -1;
            garage.Parked = 0;
        }
        // A nonzero Parked implies that Delivered names a filled slot: OnDeliver sets both,
        // OnReturn clears both, and OnSell refuses the slot that is out. The slot is dereferenced
        // below on the strength of that.
        if (garage.Parked != 0) {
            // The owner, back in the world, finds the unit standing where it was left.
            const Unit& unit = *garage.Slot[size_t(garage.Delivered)];
            client.Link.Send(_parkingunit_fixpositon_zocl{.wIndex = garage.ParkedIndex,
                                                          .dwSerial = garage.Parked,
                                                          .byFrame = unit.Frame,
                                                          .byPart = unit.Parts,
                                                          .zPos = Wire(garage.ParkedAt),
                                                          .dwOwnerSerial = client.AvatarSerial});
        }
    });
    context.Admin->Add("/unit give", "NAME FRAME [ROUNDS]", [this](auto words) {
        ZoneClient* client = _clients.ByName(AdminArguments::Word(words, 0));
        if (!client || !client->InWorld()) throw std::invalid_argument("no such player in the world");
        const int frame = AdminArguments::Int(words, 1);
        if (!ZqUnitData::DefaultParts(uint8_t(frame))) throw std::invalid_argument("no such frame");
        // Without a third word the magazines ask for the full count of bullet 0. Whatever is asked
        // is held between 1 and 65534 and then, in Loaded, to the full count of the bullet that
        // fits each arm.
        const int rounds = words.size() > 2 ? AdminArguments::Int(words, 2) : ZqUnitRecords::Rounds(0);
        Garage& garage = Of(*client->Character);
        const auto free = std::ranges::find_if(garage.Slot, [](const auto& slot) { return !slot; });
        if (free == garage.Slot.end()) throw std::invalid_argument("every unit slot is taken");
        const int slot = int(free - garage.Slot.begin());
        *free = Loaded(uint8_t(frame), uint16_t(std::clamp(rounds, 1, 65534)));
        _items.Give(*client, KeyTable, uint16_t(frame), 1, uint32_t(slot));
        // The whole list is sent again rather than the new unit alone, built by the same Download
        // that serves the entry.
        client->Link.Send(Op::unit_download_result_zocl, Download(*client->Character));
        return Format("unit slot {0}", slot);
    });
}

// Builds a unit with its frame's full gauge and default parts, both arms loaded and the spare
// packs filled. A frame without default parts gets empty ones, so callers check the frame first.
BattleUnitFeature::Unit BattleUnitFeature::Loaded(uint8_t frame, uint16_t rounds) {
    Unit unit{.Frame = frame,
              .Gauge = Saturate<uint32_t>(ZqUnitData::FrameHp(frame)),
              .Parts = ZqUnitData::DefaultParts(frame).value_or(UnitPartBytes{})};
    // Each arm takes the first bullet in the table whose type matches its weapon's kind. An arm
    // with no match keeps the bullet word that a new Unit starts with.
    for (int w = 0; w < 2; ++w) {
        const int kind = ZqUnitRecords::BulletKind(UnitPart::Arms + w, unit.Parts[size_t(UnitPart::Arms + w)]);
        for (int b = 0; b < ZqUnitRecords::BulletCount(); ++b) {
            if (ZqUnitRecords::BulletType(b) != kind) continue;
            const uint16_t full = Saturate<uint16_t>(ZqUnitRecords::Rounds(b));
            // Packs the index and the rounds into one word. With b = 3, 500 rounds asked and a
            // full count of 200, the result is 200 << 16 | 3, which is 0x00C80003.
            unit.Bullet[size_t(w)] = uint32_t(b) | uint32_t(std::min(rounds, full)) << 16;
            // Every spare pack holds a full fill of the arm weapon's rounds.
            if (w == 0) unit.Spare.fill(uint32_t(b) | uint32_t(full) << 16);
            break;
        }
    }
    // The back part decides how many packs the unit can carry. With 2 spares, packs 0 and 1 keep
    // their fill and those from 2 on become NoBullet; a negative count is taken as 0, so that the
    // index never starts below the array.
    const int spares = ZqUnitRecords::Spares(unit.Parts[UnitPart::Back]);
    for (int p = std::max(0, spares); p < int(unit.Spare.size()); ++p)
        unit.Spare[size_t(p)] = NoBullet;
    return unit;
}

// Looks the garage up with find, so a character without one gets a list of zero units and no
// garage is created for it.
Bytes BattleUnitFeature::Download(const CharacterRecord& character) const {
    using List = _unit_download_result_zocl;
    List list{};
    if (const auto found = _garages.find(character.Serial); found != _garages.end()) {
        for (int s = 0; s < Slots; ++s) {
            const std::optional<Unit>& unit = found->second.Slot[size_t(s)];
            if (!unit) continue;
            // Empty slots are skipped and the entries stay packed, so bySlotIndex has to carry the
            // slot: units in slots 0 and 2 become entries 0 and 1. byUnitNum is both the next free
            // entry and, in the end, the count to encode.
            list.UnitList.at(list.byUnitNum++) = {.bySlotIndex = uint8_t(s),
                                                  .byFrame = unit->Frame,
                                                  .dwGauge = unit->Gauge,
                                                  .byPart = unit->Parts,
                                                  .dwBullet = unit->Bullet,
                                                  .dwSpare = unit->Spare,
                                                  .dwPullingFee = unit->PullingFee};
        }
    }
    return EncodeCounted(list, &List::UnitList, list.byUnitNum);
}

// The common gate of the request handlers. It throws instead of answering, so a handler that goes
// on may use client.Character and has changed nothing if the gate refused.
ZoneClient& BattleUnitFeature::Living(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a unit request outside the world or by the dead");
    return client;
}

void BattleUnitFeature::OnBuy(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    const uint8_t frame = ZqWire::Read<_unit_frame_buy_request_clzo>(body).byFrameCode;
    const auto refuse = [&](Error error) { peer.Send(_unit_frame_buy_result_zocl{.byRetCode = error}); };
    const ItemDef* key = ZqUnitRecords::KeyItem(frame);
    if (!key || !ZqUnitData::DefaultParts(frame)) return refuse(NoUnit);
    Garage& garage = Of(character);
    const auto free = std::ranges::find_if(garage.Slot, [](const auto& slot) { return !slot; });
    if (free == garage.Slot.end()) return refuse(NoRoom);
    // A negative price in the item table counts as free; cast directly, it would become a huge
    // unsigned sum.
    const uint32_t price = uint32_t(std::max(0, key->Price));
    if (character.Rizazi < price) return refuse(NoMoney);
    const int slot = int(free - garage.Slot.begin());
    // The key goes in before any money is taken or the slot is filled, so a failed insert leaves
    // the character as it was. Upt ties the key to its slot, and OnSell finds it by that.
    if (!_items.Insert(client, {.Storage = 0, .Table = KeyTable, .Index = frame, .Dur = 1, .Upt = uint32_t(slot)}))
        return refuse(NoRoom);
    // The funds were compared with the price above, so the unsigned subtraction cannot wrap. The
    // unit below gets its gauge and parts only; unlike in Loaded, its magazines and packs are left
    // as a new Unit has them.
    character.Rizazi -= price;
    *free = Unit{.Frame = frame,
                 .Gauge = Saturate<uint32_t>(ZqUnitData::FrameHp(frame)),
                 .Parts = *ZqUnitData::DefaultParts(frame)};
    _context.Accounts.Changed(*client.Login);
    // The key's serial is read from the last item, which relies on Insert having appended it and
    // on nothing being added in between.
    peer.Send(_unit_frame_buy_result_zocl{.byRetCode = Ok,
                                          .byFrameCode = frame,
                                          .bySlotIndex = uint8_t(slot),
                                          .byKeyIndex = frame,
                                          .wKeySerial = character.Items.back().Serial,
                                          .dwLeftDalant = character.Rizazi,
                                          .dwLeftGold = character.Gold});
}

void BattleUnitFeature::OnDeliver(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    Garage& garage = Of(character);
    const uint8_t slot = ZqWire::Read<_unit_delivery_request_clzo>(body).bySlotIndex;
    // The lambda reads the garage and the money when it is called, not when it is made. The Ok
    // answer must therefore come after Parked is set and the fee is taken.
    const auto answer = [&](Error error, uint32_t paid = 0) {
        peer.Send(_unit_delivery_result_zocl{.byRetCode = error,
                                             .bySlotIndex = slot,
                                             .dwParkingUnitSerial = error == Ok ? garage.Parked : 0,
                                             .dwPayDalant = paid,
                                             .dwLeftDalant = character.Rizazi});
    };
    if (slot >= Slots || !garage.Slot[slot]) return answer(NoUnit);
    // One unit at a time may be out, since the garage has a single set of Delivered, Parked and
    // ParkedAt.
    if (garage.Delivered >= 0) return answer(AlreadyOut);
    const uint32_t fee = ZqUnitRecords::DeliveryFee(Saturate<int32_t>(garage.Slot[slot]->PullingFee), Tax, false);
    if (character.Rizazi < fee) return answer(NoMoney);
    character.Rizazi -= fee;
    _context.Accounts.Changed(*client.Login);
    garage.Delivered = slot;
    // Parked uses 0 for nothing out, so the serials handed out here must not be 0.
    garage.Parked = _nextSerial++;
    garage.ParkedIndex = _nextIndex++;
    garage.ParkedAt = character.Pos;
    answer(Ok, fee);
    // Park reads the slot through Delivered and the place through ParkedAt, so both must be set by
    // now.
    Park(client, garage, false);
    Unit& unit = *garage.Slot[slot];
    // Each delivery makes the next one dearer by FeeStep, up to FeeCap. The fee just paid was
    // worked out from the old value, so the raise does not touch it.
    SetFee(client, slot, unit, std::min(FeeCap, unit.PullingFee + FeeStep));
}

void BattleUnitFeature::SetFee(ZoneClient& client, uint8_t slot, Unit& unit, uint32_t fee) {
    unit.PullingFee = fee;
    client.Link.Send(_unit_alter_fee_inform_zocl{.bySlotIndex = slot, .dwPullingFee = fee});
}

void BattleUnitFeature::OnSell(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    Garage& garage = Of(character);
    const uint8_t slot = ZqWire::Read<_unit_sell_request_clzo>(body).bySlotIndex;
    // A refusal has the whole length too, as the client reads no shorter answer.
    const auto refuse = [&](Error error) {
        peer.Send(_unit_sell_result_zocl{.byRetCode = error,
                                         .bySlotIndex = slot,
                                         .wKeySerial = NoItemSerial,
                                         .dwLeftDalant = character.Rizazi,
                                         .dwLeftGold = character.Gold});
    };
    if (slot >= Slots || !garage.Slot[slot]) return refuse(NoUnit);
    // The unit out in the world must come back to storage before it can be sold.
    if (garage.Delivered == int(slot)) return refuse(AlreadyOut);
    const uint8_t frame = garage.Slot[slot]->Frame;
    // The key is matched by the low byte of Upt, which holds its slot, and only in the bag. The
    // sale goes through without a key too, and the answer then carries NoItemSerial.
    const auto key = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Table == KeyTable && (item.Upt & 0xFF) == slot;
    });
    // The serial is copied before the erase, which invalidates the iterator that key holds.
    const uint16_t keySerial = key == character.Items.end() ? NoItemSerial : key->Serial;
    if (key != character.Items.end()) character.Items.erase(key);
    const ItemDef* keyDef = ZqUnitRecords::KeyItem(frame);
    // The division drops the remainder, and a frame without a key item, or with a negative price,
    // sells for nothing.
    const uint32_t paid = keyDef ? uint32_t(std::max(0, keyDef->Price)) / SellShare : 0;
    // The sum is made in 64 bits and held at the top of the field: 4294967000 plus 500 leaves
    // 4294967295 instead of wrapping to a few coins.
    character.Rizazi = Saturate<uint32_t>(int64_t{character.Rizazi} + paid);
    garage.Slot[slot].reset();
    _context.Accounts.Changed(*client.Login);
    _context.Log.Info("unit", "{0} sold the unit of slot {1} for {2}", character.Name, slot, paid);
    peer.Send(_unit_sell_result_zocl{.byRetCode = Ok,
                                     .bySlotIndex = slot,
                                     .wKeySerial = keySerial,
                                     .dwPrice = paid,
                                     .dwLeftDalant = character.Rizazi,
                                     .dwLeftGold = character.Gold});
}

// Shows the delivered unit standing at ParkedAt. Delivered must name a filled slot, as it is used
// as an index without a check.
void BattleUnitFeature::Park(ZoneClient& client, Garage& garage, bool gettingOff) {
    const Unit& unit = *garage.Slot[size_t(garage.Delivered)];
    _world.ToWatchers(client,
                      ZqWire::Build(_parkingunit_create_zocl{.wIndex = garage.ParkedIndex,
                                                             .dwSerial = garage.Parked,
                                                             .byCreateType = uint8_t(gettingOff ? GettingOff : 0),
                                                             .byFrame = unit.Frame,
                                                             .byPart = unit.Parts,
                                                             .dwOwnerSerial = client.AvatarSerial,
                                                             .zPos = Wire(garage.ParkedAt)}),
                      true);
}

void BattleUnitFeature::Unpark(ZoneClient& client, Garage& garage) {
    _world.ToWatchers(client,
                      ZqWire::Build(_parkingunit_destroy_zocl{.wIndex = garage.ParkedIndex, .dwSerial = garage.Parked}),
                      true);
}

// Tells watchers that the character got on or off. It names the unit by Parked, which is why
// boarding leaves that serial in place although the unit no longer stands on the ground.
void BattleUnitFeature::ToldRide(ZoneClient& client, const Garage& garage, bool take) {
    _world.ToWatchers(client,
                      ZqWire::Build(_other_unit_ride_change_zocl{.wIndex = client.Index,
                                                                 .dwSerial = client.AvatarSerial,
                                                                 .byTake = uint8_t(take ? 1 : 0),
                                                                 .dwUnitSerial = garage.Parked,
                                                                 .zPos = Wire(client.Character->Pos)}),
                      false);
}

void BattleUnitFeature::OnReturn(Peer& peer) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    Garage& garage = Of(character);
    // Sending a unit back costs nothing here.
    const auto answer = [&](Error error) {
        peer.Send(_unit_return_result_zocl{.byRetCode = error, .dwLeftDalant = character.Rizazi});
    };
    if (garage.Delivered < 0) return answer(NotOut);
    // A ridden unit has to be left first. Its standing form was already removed when it was
    // boarded, so there is nothing to take away here.
    if (garage.Riding) return answer(Riding);
    // Unpark names the unit by its serial, so it must run before Parked is cleared; afterwards the
    // watchers would be told to remove unit 0.
    Unpark(client, garage);
    garage.Delivered = -1;
    garage.Parked = 0;
    answer(Ok);
}

void BattleUnitFeature::OnTake(Peer& peer) {
    ZoneClient& client = Living(peer);
    Garage& garage = Of(*client.Character);
    const auto answer = [&](Error error) { peer.Send(_unit_take_result_zocl{.byRetCode = error}); };
    if (garage.Delivered < 0 || garage.Parked == 0) return answer(NotOut);
    if (garage.Riding) return answer(Riding);
    // The reach is measured from the position the server holds for the character, as the request
    // brings none.
    if (GroundDistance(garage.ParkedAt, client.Character->Pos) > BoardReach) return answer(TooFar);
    garage.Riding = true;
    // The rider is moved onto the unit before ToldRide, which sends the character's position to
    // the watchers.
    client.Character->Pos = garage.ParkedAt;
    Unpark(client, garage);
    answer(Ok);
    ToldRide(client, garage, true);
}

void BattleUnitFeature::OnLeave(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Garage& garage = Of(*client.Character);
    if (!garage.Riding) return peer.Send(_unit_leave_result_zocl{.byRetCode = NotRiding});
    const auto [x, y, z] = ZqWire::Read<_unit_leave_request_clzo>(body).zPos;
    // The request's point is taken only within BoardReach of where the server has the rider;
    // otherwise the unit is parked at the rider's own position. A client thus cannot use getting
    // off to send its unit across the map.
    const Point3 at{float(x), float(y), float(z)};
    garage.Riding = false;
    // The unit stays where the rider stepped off, which the server knows better than the request.
    garage.ParkedAt = GroundDistance(at, client.Character->Pos) <= BoardReach ? at : client.Character->Pos;
    peer.Send(_unit_leave_result_zocl{.byRetCode = Ok});
    ToldRide(client, garage, false);
    // Comes after ParkedAt is updated, since the record carries that place. The unit appears under
    // the same serial and index as before it was boarded.
    Park(client, garage, true);
}

void BattleUnitFeature::OnRefill(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Garage& garage = Of(*client.Character);
    const auto request = ZqWire::Read<_unit_bullet_replace_request_clzo>(body);
    const uint8_t slot = request.bySlotIndex, pack = request.byPackIndex, weapon = request.byWeaponIndex;
    // The indexes come straight from the request and are used on arrays below, so the whole set is
    // checked first. Nothing is answered here: a bad index is reported as a violation, while an
    // empty pack, further down, is simply ignored.
    if (slot >= Slots || !garage.Slot[slot] || pack >= 8 || weapon > 1) {
        _context.Violations.Report(peer, "a refill of no magazine");
        return;
    }
    Unit& unit = *garage.Slot[slot];
    if (RoundsOf(unit.Spare[pack]) == 0) return;
    // The pack's word replaces the magazine's whole, bullet index and rounds together, so rounds
    // still in the magazine are not added to the new ones. The pack is then emptied, so that it
    // cannot be loaded twice.
    unit.Bullet[weapon] = unit.Spare[pack];
    unit.Spare[pack] = NoBullet;
}

void BattleUnitFeature::OnAttack(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    Garage& garage = Of(*client.Character);
    if (!garage.Riding || garage.Delivered < 0) {
        _context.Violations.Report(peer, "a unit attack on foot");
        return;
    }
    // The request's counter is not read.
    const auto shot = ZqWire::Read<_attack_unit_request_clzo>(body);
    const auto kind = static_cast<CombatKind>(shot.byID);
    // There are two arms, so any part number above 1 is taken as the second and the index below
    // stays within Bullet.
    const int weapon = std::min<int>(1, shot.byWeaponPart);
    const uint16_t index = shot.wIndex;
    Unit& unit = *garage.Slot[size_t(garage.Delivered)];
    // A reference into the unit: writing to magazine further down is what spends the round.
    uint32_t& magazine = unit.Bullet[size_t(weapon)];
    uint16_t rounds = RoundsOf(magazine);
    if (rounds == 0) {
        peer.Send(_alter_unit_bullet_inform_zocl{.byPart = uint8_t(weapon)});
        return;
    }
    const int part = UnitPart::Arms + weapon;
    const uint8_t partIndex = unit.Parts[size_t(part)];
    // The target is settled before the round is spent, so a shot that finds none costs no
    // ammunition and shows nothing to the watchers.
    Monster* monster = _combat.Target(client, kind, index, ZqUnitData::WeaponRange(part, partIndex) + 20);
    if (!monster) return;
    const int low = ZqUnitRecords::AttackMin(part, partIndex), high = ZqUnitRecords::AttackMax(part, partIndex);
    // If the table's high is below its low, the low stands for both: 10 and 5 give the call
    // Range(10, 11). A hit does at least 1.
    const int damage = std::max(1, _context.Rng.Range(low, std::max(low, high) + 1));
    --rounds;
    // The bullet index is kept while rounds remain, and the last round turns the word into
    // NoBullet: 0x00020003 becomes 0x00010003, and the next shot empties it.
    magazine = rounds == 0 ? NoBullet : (magazine & 0xFFFF) | uint32_t(rounds) << 16;
    ++Attacks;
    using Blow = _attack_unit_result_zocl;
    Blow blow{
        .dwAtterSerial = client.AvatarSerial, .byWeaponPart = uint8_t(part), .wWeaponIndex = partIndex, .byListNum = 1};
    // The record's damage field has 16 bits, so watchers see at most 65535, while Strike below
    // gets the full figure.
    blow.DamList[0] = {
        .byDstID = uint8_t(CombatKind::Monster), .dwDstSerial = monster->Serial, .wDamage = Saturate<uint16_t>(damage)};
    _world.ToWatchers(client, ZqWire::BuildCounted(blow, &Blow::DamList, blow.byListNum), true);
    peer.Send(_alter_unit_bullet_inform_zocl{.byPart = uint8_t(weapon), .wLeftBullet = rounds});
    // Strike comes last, when the monster's serial has been read and the shot has been told to the
    // watchers.
    _combat.Strike(client, *monster, damage);
}

// Lets the ridden unit take a blow in its pilot's place. False means that the unit took nothing,
// because nobody rides it or its gauge is spent.
bool BattleUnitFeature::TakeBlow(ZoneClient& client, int damage) {
    Garage& garage = Of(*client.Character);
    if (!garage.Riding || garage.Delivered < 0 || !garage.Slot[size_t(garage.Delivered)]) return false;
    Unit& unit = *garage.Slot[size_t(garage.Delivered)];
    // A wrecked unit shields its pilot no more.
    if (unit.Gauge == 0) return false;
    // Negative damage counts as 0, and the gauge stops at 0 instead of wrapping. A gauge of 50 hit
    // for 80 drops to 0 and still returns true, so the 30 left over is not passed on; the next
    // blow gets false.
    unit.Gauge = unit.Gauge > uint32_t(std::max(damage, 0)) ? unit.Gauge - uint32_t(std::max(damage, 0)) : 0;
    client.Link.Send(_alter_unit_hp_inform_zocl{.bySlotIndex = uint8_t(garage.Delivered), .dwLeftHP = unit.Gauge});
    _context.Accounts.Changed(*client.Login);
    return true;
}

}  // namespace zq
