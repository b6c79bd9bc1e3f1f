/*
 * Runs the towers and traps that players set down: from a kit in the bag, through the building
 * time, to shooting, springing, destruction or being taken back. All of them live in _placed under
 * a serial from _nextSerial; the request handlers add and remove entries, and Tick finishes, fires
 * and springs them. A tower's kit stays in the builder's bag and mirrors its hit points, while a
 * trap's kit is used up and given back anew. Entries can vanish during a tick, so methods copy an
 * entry before erasing it and look serials up again afterwards.
 */
#include "server/World/StructureFeature.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FieldRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq {
namespace {

// Rounds to the nearest whole number and holds the result within 16 bits, since a cast of a larger
// float would be undefined: 12.6 becomes 13 and 40000 becomes 32767.
int16_t Whole(float value) {
    return static_cast<int16_t>(std::clamp(std::nearbyint(value), -32768.0f, 32767.0f));
}

std::array<int16_t, 3> Whole(const Point3& at) {
    return {Whole(at[0]), Whole(at[1]), Whole(at[2])};
}

}  // namespace

StructureFeature::StructureFeature(ServerContext& context, ItemFeature& items, StrikeFeature& strikes,
                                   MonsterHerds& monsters, CombatFeature& combat)
    : _context(context),
      _clients(*context.Clients),
      _items(items),
      _strikes(strikes),
      _monsters(monsters),
      _combat(combat) {
    Router& router = context.ZoneRouter;
    // The strike control is used as a trap is, with or without the field works.
    router.Take(Op::make_trap_request_clzo, [this](Peer& peer, ByteView body) {
        // TakeControl comes first because both uses share one opcode; true means that it has dealt
        // with the request, also when it only reported the sender.
        if (_strikes.TakeControl(peer, body)) return;
        if (_context.Options.Field) return OnMakeTrap(peer, body);
        _context.Violations.Report(peer, "a trap while the field works are off");
    });
    // Switched off, the other requests are left unknown, as a server without the field works has them.
    if (!context.Options.Field) return;
    router.Take(Op::make_tower_request_clzo, [this](Peer& peer, ByteView body) { OnMakeTower(peer, body); });
    router.Take(Op::back_tower_request_clzo, [this](Peer& peer, ByteView body) { OnBackTower(peer, body); });
    router.Take(Op::back_trap_request_clzo, [this](Peer& peer, ByteView body) { OnBackTrap(peer, body); });
    context.Ticks.push_back([this](int64_t nowMs) {
        Mention(nowMs);
        Tick(nowMs);
    });
    // A player who comes into a map, also after the structure was set down, is told of what stands there, as it
    // stands: built or not, and a trap hidden or not.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        if (!client.Character) return;
        const int64_t now = _context.NowMs();
        // The entry is taken by reference because KitOf writes the kit's new serial, slot and
        // numbering into it. Once KitEra matches the client's SerialEra, coming in again under the
        // same numbering sends no further notice of that tower's kit.
        for (auto& [serial, placed] : _placed) {
            if (placed.Map == client.Character->Map) ShowTo(client, serial, placed, now);
            // A builder back in the world after his items were numbered anew learns which kit each tower stands on.
            if (!placed.Tower || placed.Character != client.Character->Serial || placed.KitEra == client.SerialEra)
                continue;
            if (const StoredItem* kit = KitOf(placed, *client.Character, &client))
                client.Link.Send(continue_tower_inform{
                    .wItemSerial = kit->Serial,
                    .wTowerIndex = placed.Index,
                    .wLeftDur = static_cast<uint16_t>(std::min<uint32_t>(kit->Dur, 65535)),
                    .dwTowerSerial = serial,
                });
        }
    });
}

// The gate for the four build and take-back handlers: it throws instead of answering, and a
// handler that gets past it may use client.Character without a check of its own.
ZoneClient& StructureFeature::Living(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead || !client.Character)
        throw std::runtime_error("a structure outside the world");
    return client;
}

std::optional<Point3> StructureFeature::PlaceNear(const CharacterRecord& character, int16_t x, int16_t y,
                                                  int16_t z) const {
    const Point3 at{float(x), float(y), float(z)};
    // Only the ground distance over x and z counts, so an offset of 3 and 4 is 5 away at any
    // height. A point exactly at Reach is still allowed.
    if (std::hypot(at[0] - character.Pos[0], at[2] - character.Pos[2]) > Reach) return std::nullopt;
    return at;
}

void StructureFeature::ToMap(int map, ZqOp op, ByteView body) {
    _clients.ForEach([&](ZoneClient& client) {
        if (client.InWorld() && client.Character && client.Character->Map == map) client.Link.Send(op, body);
    });
}

void StructureFeature::Mention(int64_t nowMs) {
    if (nowMs - _lastMentionMs < MentionEveryMs) return;
    _lastMentionMs = nowMs;
    for (const auto& [serial, placed] : _placed) {
        const auto wire = static_cast<uint8_t>(placed.Tower ? ZqFieldFeed::IdTower : ZqFieldFeed::IdTrap);
        ToMap(placed.Map, _object_id::Op,
              EncodeRecord(_object_id{.byKind = wire, .wIndex = placed.Index, .dwSerial = serial}));
    }
}

void StructureFeature::Spend(ZoneClient& client, uint16_t serial, uint32_t amount) {
    StoredItem* stack = _items.Find(client, StorageCode::Bag, serial);
    if (!stack) return;
    // A stack goes as soon as the amount reaches its Dur: from 5, spending 3 leaves 2, while
    // spending 5 or more deletes it. Spending 0 deletes a stack whose Dur is 0, which SetHp relies
    // on for a fallen tower's kit.
    if (stack->Dur > amount) {
        stack->Dur -= amount;
        client.Link.Send(
            _adjust_amount_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial, .dwNewDur = stack->Dur});
        return;
    }
    std::erase_if(client.Character->Items,
                  [&](const StoredItem& held) { return held.Storage == StorageCode::Bag && held.Serial == serial; });
    client.Link.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial});
}

void StructureFeature::Show(uint32_t serial, const Placed& placed) {
    if (placed.Tower) {
        ToMap(placed.Map, _tower_create_zocl{.wIndex = placed.Index,
                                             .wRecIndex = placed.Rec,
                                             .dwSerial = serial,
                                             .zPos = Whole(placed.At),
                                             .dwMasterSerial = placed.Owner});
    } else {
        ToMap(placed.Map, _trap_create_zocl{.wRecIndex = placed.Rec,
                                            .wIndex = placed.Index,
                                            .dwSerial = serial,
                                            .zPos = Whole(placed.At),
                                            .dwMasterSerial = placed.Owner,
                                            .byRaceCode = placed.Race});
    }
}

void StructureFeature::ShowTo(ZoneClient& client, uint32_t serial, const Placed& placed, int64_t nowMs) {
    const int64_t leftMs = placed.Complete ? 0 : std::max<int64_t>(0, placed.ReadyAtMs - nowMs);
    // The time left is rounded up to whole seconds, so 1 ms still reads as 1 and 1,500 ms as 2; 0
    // is kept for a structure whose time is over.
    const auto leftSec = static_cast<uint16_t>(std::min<int64_t>((leftMs + 999) / 1000, 65535));
    if (placed.Tower) {
        client.Link.Send(_tower_fixpositon_zocl{.wRecIndex = placed.Rec,
                                                .wIndex = placed.Index,
                                                .dwSerial = serial,
                                                .zCur = Whole(placed.At),
                                                .wCompLeftSec = leftSec,
                                                .dwMasterSerial = placed.Owner});
    } else {
        client.Link.Send(_trap_fixpositon_zocl{.wRecIndex = placed.Rec,
                                               .wIndex = placed.Index,
                                               .dwSerial = serial,
                                               .zCur = Whole(placed.At),
                                               .wCompLeftSec = leftSec,
                                               .dwMasterSerial = placed.Owner,
                                               .bTranspar = placed.Complete,
                                               .byRaceCode = placed.Race});
    }
}

// Only tells the map and leaves _placed alone, so callers erase the entry first and pass a copy.
void StructureFeature::Hide(uint32_t serial, const Placed& placed, uint8_t code) {
    if (placed.Tower) {
        ToMap(placed.Map, tower_destroy::Op,
              EncodeRecord(tower_destroy{.wIndex = placed.Index, .dwSerial = serial, .byDestroyCode = code}));
    } else {
        ToMap(placed.Map, trap_destroy::Op, EncodeRecord(trap_destroy{.dwSerial = serial, .byDestroyCode = code}));
    }
}

// The avatar serial finds the client, and the character serial then confirms that the builder
// plays it. Null covers a builder who is away or not in the world, and callers treat that as a
// normal case.
ZoneClient* StructureFeature::OwnerOf(const Placed& placed) {
    ZoneClient* owner = _clients.ByAvatar(placed.Owner);
    return owner && owner->InWorld() && owner->Character && owner->Character->Serial == placed.Character ? owner
                                                                                                         : nullptr;
}

// The record lies inside the account, so the caller must keep the account pointer for as long as
// it uses the result. The account can be set although the result is null, when the character is no
// longer in it.
CharacterRecord* StructureFeature::BuilderOf(const Placed& placed, std::shared_ptr<Account>& account) {
    account = _context.Accounts.FindBySerial(placed.AccountSerial);
    if (!account) return nullptr;
    for (std::optional<CharacterRecord>& character : account->Characters)
        if (character && character->Serial == placed.Character) return &*character;
    return nullptr;
}

// Searches in three steps, from the surest to the loosest: the serial, if it was recorded under
// the client's current numbering; then a kit of the same kind in the recorded slot; then the first
// kit of that kind. For a kit noted in slot 4 under an earlier numbering, the serial is skipped,
// slot 4 is tried, and a kit found in slot 7 instead is taken and its slot noted.
StoredItem* StructureFeature::KitOf(Placed& placed, CharacterRecord& builder, const ZoneClient* owner) {
    const auto kitKind = [&](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Table == TowerTable && item.Index == placed.Rec;
    };
    StoredItem* kit = nullptr;
    if (owner && owner->SerialEra == placed.KitEra) {
        const auto found = std::ranges::find_if(
            builder.Items, [&](const StoredItem& item) { return kitKind(item) && item.Serial == placed.Kit; });
        if (found != builder.Items.end()) kit = &*found;
    }
    if (!kit) {
        // The serials of an earlier numbering name other items now: the kit is known by its kind and place.
        const auto at = std::ranges::find_if(
            builder.Items, [&](const StoredItem& item) { return kitKind(item) && item.Slot == placed.KitSlot; });
        const auto any = std::ranges::find_if(builder.Items, kitKind);
        kit = at != builder.Items.end() ? &*at : any != builder.Items.end() ? &*any : nullptr;
    }
    if (!kit) return nullptr;
    placed.KitSlot = kit->Slot;
    // Without a client there is no current numbering, so an absent builder's tower keeps the old
    // Kit and KitEra and only its slot is brought up to date.
    if (owner) {
        placed.Kit = kit->Serial;
        placed.KitEra = owner->SerialEra;
    }
    return kit;
}

bool StructureFeature::Enemy(const ZoneClient& client, const Placed& placed) const {
    if (!client.InWorld() || client.Dead || !client.Character || client.Character->Map != placed.Map) return false;
    if (RaceOfCode(client.Character->RaceSex) == placed.Race) return false;
    // A map that the content does not know, or that is the home of a race, gives no enemies, so
    // structures there act on monsters only.
    const MapPlace* map = _context.Content.Map(placed.Map);
    return map && !map->HomeOfRace;
}

void StructureFeature::Wound(Monster& monster, const Placed& placed, int damage) {
    if (monster.Dummy) return;
    _monsters.Wound(monster, damage);
    // KilledBy is handed the owner while he is in the world; otherwise the monster is killed
    // directly, in nobody's name. Just one of the two runs for a kill.
    if (monster.Hp > 0) return;
    if (ZoneClient* owner = OwnerOf(placed)) return _combat.KilledBy(monster, *owner);
    _monsters.Kill(monster);
}

void StructureFeature::Tick(int64_t nowMs) {
    std::vector<uint32_t> serials;
    for (const auto& entry : _placed)
        serials.push_back(entry.first);
    // A shot, a blow or a spring may take a structure away, so each is looked up again.
    for (const uint32_t serial : serials) {
        const auto found = _placed.find(serial);
        if (found == _placed.end()) continue;
        Placed& placed = found->second;
        if (!placed.Complete) {
            if (nowMs < placed.ReadyAtMs) continue;
            Finish(serial, placed);
        }
        if (!placed.Tower) {
            Spring(serial, placed);
            continue;
        }
        Shoot(serial, placed, nowMs);
        if (_placed.contains(serial)) StrikeBack(serial, placed, nowMs);
    }
}

void StructureFeature::Finish(uint32_t serial, Placed& placed) {
    placed.Complete = true;
    if (placed.Tower) {
        ToMap(placed.Map, tower_complete_inform::Op,
              EncodeRecord(tower_complete_inform{.dwTowerSerial = serial, .dwMasterSerial = placed.Owner}));
        return;
    }
    // An armed trap hides from the other races; its own race, and its owner, still see it.
    ToMap(placed.Map, trap_complete_inform::Op, EncodeRecord(trap_complete_inform{.dwSerial = serial}));
    ToMap(placed.Map, trap_alter_transpar_inform::Op,
          EncodeRecord(trap_alter_transpar_inform{.dwSerial = serial, .bTransparent = 1}));
}

void StructureFeature::Shoot(uint32_t serial, Placed& placed, int64_t nowMs) {
    if (nowMs < placed.NextShotMs) return;
    const StructureDef* def = ZqField::Tower(placed.Rec);
    const float range = def ? static_cast<float>(def->range) : 0;
    // The nearest monster within range, else the nearest enemy.
    Monster* monster = nullptr;
    float best = range;
    for (const auto& owned : _monsters.All()) {
        if (!owned->Alive || owned->Dummy || owned->Map != placed.Map) continue;
        const float distance = GroundDistance(owned->Pos, placed.At);
        // Starting from the range and comparing with <= lets a target exactly at the range count;
        // of two equally near, the later one in the list wins.
        if (distance <= best) {
            best = distance;
            monster = owned.get();
        }
    }
    ZoneClient* enemy = nullptr;
    // Players are looked at only when no monster is in range, so a monster at the edge of the
    // range is preferred to an enemy beside the tower.
    if (!monster) {
        best = range;
        _clients.ForEach([&](ZoneClient& client) {
            if (!Enemy(client, placed)) return;
            const float distance = GroundDistance(client.Character->Pos, placed.At);
            if (distance <= best) {
                best = distance;
                enemy = &client;
            }
        });
    }
    if (!monster && !enemy) return;
    // The pause starts only with a shot, so a tower that had nobody in range fires at the first
    // tick that finds a target.
    placed.NextShotMs = nowMs + ShotEveryMs;
    // A level 3 tower deals 16 plus the random part; without a definition the level counts as 0
    // and the base is 10.
    const int damage = 10 + 2 * (def ? def->level : 0) + _context.Rng.Range(0, 6);
    ++TowerShots;
    ToMap(placed.Map, _attack_tower_inform_zocl{
                          .dwAtterSerial = serial,
                          .byDstID = static_cast<uint8_t>(monster ? CombatKind::Monster : CombatKind::Player),
                          .dwDstSerial = monster ? monster->Serial : enemy->AvatarSerial,
                          .wDamage = static_cast<uint16_t>(damage),
                      });
    if (enemy) return _combat.Hurt(*enemy, damage);
    // The monster turns on the tower, and strikes as soon as it stands within reach.
    placed.Foes.try_emplace(monster->Serial, nowMs);
    // The monster was entered among the foes before this. A foe that is already listed keeps its
    // time, since try_emplace does not overwrite, so repeated shots do not hurry its next blow;
    // one killed here is dropped by the next StrikeBack.
    Wound(*monster, placed, damage);
}

void StructureFeature::StrikeBack(uint32_t serial, Placed& placed, int64_t nowMs) {
    // Foes maps a monster's serial to the earliest time of its next blow. An entry is dropped when
    // the monster is gone, dead or on another map, but one merely out of reach stays, and strikes
    // as soon as it is back if its time has come.
    for (auto foe = placed.Foes.begin(); foe != placed.Foes.end();) {
        const Monster* monster = _monsters.Find(foe->first);
        if (!monster || !monster->Alive || monster->Map != placed.Map) {
            foe = placed.Foes.erase(foe);
            continue;
        }
        if (nowMs < foe->second || GroundDistance(monster->Pos, placed.At) > StrikeReach) {
            ++foe;
            continue;
        }
        foe->second = nowMs + CombatFeature::StrikeEveryMs;
        const int damage = 2 + 2 * monster->Kind->Level + _context.Rng.Range(0, 3);
        const Bytes blow = CombatFeature::AttackResultFrame(CombatKind::Monster, monster->Serial, false,
                                                            ZqFieldFeed::IdTower, serial, damage);
        _clients.ForEach([&](ZoneClient& client) {
            if (client.InWorld() && client.Character && client.Character->Map == placed.Map) client.Link.Send(blow);
        });
        // The blow may fell the tower, and with it the list walked here.
        if (SetHp(serial, placed.Hp - damage) && !_placed.contains(serial)) return;
        ++foe;
    }
}

bool StructureFeature::Spring(uint32_t serial, const Placed& placed) {
    const StructureDef* def = ZqField::Trap(placed.Rec);
    const float reach = (def ? static_cast<float>(def->range) : 0) + TrapSlack;
    Monster* monster = nullptr;
    // The first monster found within reach springs the trap, not the nearest, and the blow hits
    // that one target alone.
    for (const auto& owned : _monsters.All()) {
        if (owned->Alive && !owned->Dummy && owned->Map == placed.Map &&
            GroundDistance(owned->Pos, placed.At) <= reach) {
            monster = owned.get();
            break;
        }
    }
    ZoneClient* enemy = nullptr;
    if (!monster) {
        _clients.ForEach([&](ZoneClient& client) {
            if (!enemy && Enemy(client, placed) && GroundDistance(client.Character->Pos, placed.At) <= reach)
                enemy = &client;
        });
    }
    if (!monster && !enemy) return false;
    // A level 2 trap deals 30 plus the random part.
    const int damage = 20 + 5 * (def ? def->level : 0) + _context.Rng.Range(0, 6);
    ++TrapsSprung;
    _attack_trap_inform_zocl blow{.dwAtterSerial = serial, .byListNum = 1};
    blow.DamList[0] = {.byDstID = static_cast<uint8_t>(monster ? CombatKind::Monster : CombatKind::Player),
                       .dwDstSerial = monster ? monster->Serial : enemy->AvatarSerial,
                       .wDamage = static_cast<uint16_t>(damage)};
    ToMap(placed.Map, blow.Op, EncodeCounted(blow, &_attack_trap_inform_zocl::DamList, blow.byListNum));
    // A sprung trap is spent: it goes as destroyed, and its kit with it.
    const Placed spent = placed;
    // The entry goes before any damage is dealt, so whatever follows from the blow no longer finds
    // this trap. From here placed refers to an erased entry, and only spent may be used.
    _placed.erase(serial);
    Hide(serial, spent, Destroyed);
    _context.Log.Info("field", "trap {0} sprung", serial);
    if (enemy) {
        _combat.Hurt(*enemy, damage);
    } else {
        Wound(*monster, spent, damage);
    }
    return true;
}

// True means that the structure was found, not that it survived; StrikeBack therefore looks for it
// in _placed after a blow.
bool StructureFeature::SetHp(uint32_t serial, int hp) {
    const auto found = _placed.find(serial);
    if (found == _placed.end()) return false;
    Placed& placed = found->second;
    placed.Hp = std::max(hp, 0);
    ZoneClient* owner = OwnerOf(placed);
    // A tower's kit carries its hit points, which its owner is told of; while he is away, his stored character
    // takes them.
    std::shared_ptr<Account> account = owner ? owner->Login : nullptr;
    // Three cases: an owner in the world is used directly, an absent tower builder is fetched from
    // the accounts, and an absent trap builder is left alone, since a trap has no kit to update.
    CharacterRecord* builder = owner ? owner->Character : placed.Tower ? BuilderOf(placed, account) : nullptr;
    StoredItem* kit = builder && placed.Tower ? KitOf(placed, *builder, owner) : nullptr;
    if (kit) {
        // The kit holds at most 65535, so a tower with 70,000 hit points shows 65535 on its kit
        // while placed.Hp keeps the full number.
        kit->Dur = static_cast<uint32_t>(std::min(placed.Hp, 65535));
        if (owner)
            owner->Link.Send(
                _alter_tower_hp_zocl{.wItemSerial = placed.Kit, .wLeftHP = static_cast<uint16_t>(kit->Dur)});
    }
    if (placed.Hp <= 0) {
        const Placed fallen = placed;
        _placed.erase(found);
        ++Fallen;
        Hide(serial, fallen, Destroyed);
        _context.Log.Info("field", "{0} {1} destroyed", fallen.Tower ? "tower" : "trap", serial);
        // A fallen tower's kit is lost with it.
        if (kit && owner) {
            // The kit's Dur is already 0 here, and spending 0 makes Spend delete the item and tell
            // the client.
            Spend(*owner, fallen.Kit, kit->Dur);
        } else if (kit) {
            // An absent builder has no client to tell, so the very item is dropped from his stored
            // bag. Comparing addresses spares other kits of the same kind.
            std::erase_if(builder->Items, [&](const StoredItem& held) { return &held == kit; });
        }
    }
    if (kit && account) _context.Accounts.Changed(*account);
    return true;
}

// All checks come before the first change: a refused request leaves the bag untouched and uses no
// serial. A wrong kit is answered ahead of a point too far away.
void StructureFeature::OnMakeTower(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    // The class skill is not read, for the stand-in lets every class build, nor the items to use up: none here.
    const auto request = ZqWire::Read<_make_tower_request_clzo>(body);
    const auto [x, y, z] = request.zPos;
    const uint16_t kit = request.wTowerItemSerial;
    // The router has held the materials to the count, which is at most the request's room.
    const uint8_t count = request.byMaterialNum;
    const auto answer = [&](Error code, uint32_t serial) {
        peer.Send(make_tower_result{
            .byErrCode = code, .dwSerial = serial, .wLeftFP = static_cast<uint16_t>(std::max(0, character.Fp))});
    };
    StoredItem* item = _items.Find(client, StorageCode::Bag, kit);
    const StructureDef* def = item && item->Table == TowerTable ? ZqField::Tower(item->Index) : nullptr;
    const std::optional<Point3> at = PlaceNear(character, x, y, z);
    if (!def) return answer(Failed, 0);
    if (!at) return answer(TooFar, 0);
    // Each material the table lists must be named once, from a bag stack of that kind that holds enough.
    const std::vector<int32_t>& mats = def->mats;
    if (count != mats.size() / 3) return answer(NoMaterial, 0);
    std::vector<std::pair<StoredItem*, uint8_t>> used;
    for (uint8_t k = 0; k < count; ++k) {
        const uint16_t serial = request.Material[k].wItemSerial;
        const uint8_t place = request.Material[k].byMaterSlotIndex, amount = request.Material[k].byAmount;
        StoredItem* stack = _items.Find(client, StorageCode::Bag, serial);
        // The place is compared with count first, because the other tests index mats with it. The
        // amount must match the table exactly, and the kit itself cannot serve as a material.
        const bool fits = place < count && stack && serial != kit &&
                          stack->Table == uint8_t(ZqStep3Data::ServerTable(ClientItemTable(mats[place * 3]))) &&
                          stack->Index == mats[place * 3 + 1] && amount == mats[place * 3 + 2] && stack->Dur >= amount;
        if (!fits || std::ranges::any_of(used, [&](const auto& u) { return u.first == stack; }))
            return answer(NoMaterial, 0);
        used.emplace_back(stack, amount);
    }
    // The client learns what the build used up; its own bag would otherwise keep the materials.
    std::vector<std::pair<uint16_t, uint8_t>> spent;
    // Serials and amounts are copied out because Spend may erase items from the bag, after which
    // the pointers in used cannot be relied on.
    for (const auto& [stack, amount] : used)
        spent.emplace_back(stack->Serial, amount);
    for (const auto& [serial, amount] : spent)
        Spend(client, serial, amount);
    const uint32_t serial = _nextSerial++;
    // Index is the low half of the serial, so serial 65537 gets index 1; the full serial stays the
    // key. The account and kit fields let SetHp reach the kit while the builder is away.
    const Placed placed{.Tower = true,
                        .Owner = client.AvatarSerial,
                        .Character = character.Serial,
                        .Map = character.Map,
                        .Index = static_cast<uint16_t>(serial & 0xFFFF),
                        .Rec = static_cast<uint16_t>(def->i),
                        .Race = RaceOfCode(character.RaceSex),
                        .At = *at,
                        .AccountSerial = client.Login->Serial,
                        .Kit = kit,
                        .KitEra = client.SerialEra,
                        .KitSlot = item->Slot,
                        .Hp = def->hp,
                        .ReadyAtMs = _context.NowMs() + def->install_ms};
    _placed[serial] = placed;
    _context.Accounts.Changed(*client.Login);
    _context.Log.Info("field", "{0} builds tower {1}", character.Name, serial);
    answer(Ok, serial);
    Show(serial, placed);
}

void StructureFeature::OnBackTower(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    const uint32_t serial = ZqWire::Read<_back_tower_request_clzo>(body).dwTowerObjSerial;
    const auto found = _placed.find(serial);
    // Ownership goes by the character's serial, not by the avatar's, so a builder who comes back
    // under another avatar serial can still take his tower down.
    if (found == _placed.end() || !found->second.Tower || found->second.Character != client.Character->Serial)
        return peer.Send(_back_tower_result_zocl{.byErrCode = NotYours, .wItemSerial = 0xFFFF});
    Placed placed = found->second;
    _placed.erase(found);
    Hide(serial, placed);
    // The kit stays in the bag while its tower stands; taking the tower back leaves it as it was.
    const StoredItem* kit = KitOf(placed, *client.Character, &client);
    // With no kit found the tower is still removed, and the answer carries 0xFFFF and an amount of
    // 0.
    const uint16_t kitSerial = kit ? kit->Serial : 0xFFFF;
    const uint16_t amount = kit ? static_cast<uint16_t>(std::min<uint32_t>(kit->Dur, 65535)) : 0;
    peer.Send(_back_tower_result_zocl{.byErrCode = Ok, .wItemSerial = kitSerial, .wLeftDur = amount});
}

void StructureFeature::OnMakeTrap(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_make_trap_request_clzo>(body);
    const auto [x, y, z] = request.zPos;
    const uint16_t kit = request.wTrapItemSerial;
    const auto answer = [&](Error code, uint32_t serial) {
        peer.Send(make_trap_result{
            .byErrCode = code, .dwSerial = serial, .wLeftFP = static_cast<uint16_t>(std::max(0, character.Fp))});
    };
    StoredItem* item = _items.Find(client, StorageCode::Bag, kit);
    const StructureDef* def = item && item->Table == TrapTable ? ZqField::Trap(item->Index) : nullptr;
    const std::optional<Point3> at = PlaceNear(character, x, y, z);
    if (!def) return answer(Failed, 0);
    if (!at) return answer(TooFar, 0);
    // The kit goes into the trap and comes back with it.
    const uint16_t rec = static_cast<uint16_t>(def->i);
    // Spending the whole Dur removes the kit outright, unlike a tower's, which stays in the bag.
    Spend(client, kit, item->Dur);
    const uint32_t serial = _nextSerial++;
    const Placed placed{.Tower = false,
                        .Owner = client.AvatarSerial,
                        .Character = character.Serial,
                        .Map = character.Map,
                        .Index = static_cast<uint16_t>(serial & 0xFFFF),
                        .Rec = rec,
                        .Race = RaceOfCode(character.RaceSex),
                        .At = *at,
                        .Hp = def->hp,
                        .ReadyAtMs = _context.NowMs() + def->install_ms};
    _placed[serial] = placed;
    _context.Accounts.Changed(*client.Login);
    answer(Ok, serial);
    Show(serial, placed);
}

void StructureFeature::OnBackTrap(Peer& peer, ByteView body) {
    ZoneClient& client = Living(peer);
    const uint32_t serial = ZqWire::Read<_back_trap_request_clzo>(body).dwTrapObjSerial;
    const auto found = _placed.find(serial);
    // The serial of a tower is refused here just as that of a trap is in OnBackTower, since both
    // kinds share one map and one run of serials.
    if (found == _placed.end() || found->second.Tower || found->second.Character != client.Character->Serial)
        return peer.Send(_back_trap_result_zocl{.byErrCode = NotYours});
    const Placed placed = found->second;
    _placed.erase(found);
    Hide(serial, placed);
    if (!_items.Give(client, TrapTable, placed.Rec, 1)) return peer.Send(_back_trap_result_zocl{.byErrCode = Failed});
    _context.Accounts.Changed(*client.Login);
    peer.Send(_back_trap_result_zocl{.byErrCode = Ok});
}

}  // namespace zq
