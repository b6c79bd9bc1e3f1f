/*
 * Carries a fight from request to result: a swing or skill is checked for state, pace and target,
 * rolled into damage, told to attacker and watchers, then landed, which may kill the monster and
 * pay loot and experience. The other way, Tick takes living monsters that have a foe through
 * Fight, which chases, strikes and passes the damage to Hurt and, at 0 points, Die. Both
 * directions meet in the monster's Foe: Land sets it, Fight and Die clear it. Blows are announced
 * before they are applied, so their frames go out ahead of the death or level-up they cause.
 */
#include "server/World/CombatFeature.h"

#include <cmath>
#include <utility>

#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Common/ObjectKinds.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "server/People/KillExperience.h"
#include "server/World/CastFeature.h"
#include "server/World/MoveFeature.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

// Goes both to the world as the player leaves the place of death and into MapInMode for the
// arrival at home, so the two ends of a revival carry the same mode.
constexpr uint8_t RevivalMode = 2;
constexpr double ExpRateScale = 10'000;

}  // namespace

// The handlers registered here capture `this`, so the feature must stay alive and at the same
// address for as long as the context can call them.
CombatFeature::CombatFeature(ServerContext& context, WorldPresence& world, MonsterHerds& monsters, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _world(world), _monsters(monsters), _items(items) {
    context.ZoneRouter.Take(Op::attack_gen_request_clzo, [this](Peer& peer, ByteView body) { OnAttack(peer, body); });
    context.ZoneRouter.Take(Op::attack_skill_request_clzo, [this](Peer& peer, ByteView body) { OnSkill(peer, body); });
    context.ZoneRouter.Take(Op::player_revival_request_clzo, [this](Peer& peer, ByteView) { OnRevival(peer); });
    // The client says when it draws or sheathes its weapon and whether it sits; nothing is answered.
    context.ZoneRouter.Take(Op::mode_change_request_clzo, [this](Peer& peer, ByteView body) {
        ZoneClient& client = _clients.Get(peer);
        // Throws rather than answers, as the other handlers here do for a request that does not
        // fit the player's state.
        if (!client.InWorld()) throw std::runtime_error("a mode change outside the world");
        const auto mode = ZqWire::Read<_mode_change_request_clzo>(body);
        client.CombatMode = mode.byCombatMode != 0;
        client.Sitting = mode.bySit != 0;
    });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    // Both maps are keyed by connection id. Without this they would grow with each connection, and
    // a later one given the same id would inherit old delays.
    context.ClosedHandlers.push_back([this](Peer& peer) {
        _paces.erase(peer.Id);
        std::erase_if(_skillUsedMs, [&](const auto& entry) { return entry.first.first == peer.Id; });
    });
}

// Builds a list of exactly one target. The damage field holds 16 bits, so the value is clamped
// first: 70000 is reported as 65535 instead of wrapping to 4464.
Bytes CombatFeature::AttackResultFrame(CombatKind attacker, uint32_t serial, bool critical, CombatKind target,
                                       uint32_t targetSerial, int damage, uint8_t bullet) {
    using Blow = _attack_gen_result_zocl;
    Blow blow{.byAtterID = static_cast<uint8_t>(attacker),
              .dwAtterSerial = serial,
              .byBulletIndex = bullet,
              .bCritical = critical,
              .byListNum = 1};
    blow.DamList[0] = {.byDstID = static_cast<uint8_t>(target),
                       .dwDstSerial = targetSerial,
                       .wDamage = static_cast<uint16_t>(std::clamp(damage, 0, 65535))};
    return ZqWire::BuildCounted(blow, &Blow::DamList, blow.byListNum);
}

// Grows by 100 a level: 100 at level 1, 1000 at level 10. A level below 1 costs as much as level
// 1, which SetLevel relies on when it passes 0, and the result can't be zero for ExpRate to divide
// by.
double CombatFeature::ExpToNext(int level) {
    return 100.0 * std::max(level, 1);
}

// At level 3 with 150 experience this is 150 / 300 * 10000 = 5000. The top is held at 9999, so
// that a full level is not shown before GiveExp has turned it into a level-up.
uint16_t CombatFeature::ExpRate(const CharacterRecord& character) {
    const double rate = character.Exp / ExpToNext(character.Level) * ExpRateScale;
    return static_cast<uint16_t>(std::clamp(rate, 0.0, ExpRateScale - 1));
}

void CombatFeature::OnAttack(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("an attack outside the world or by the dead");
    // Neither the request's counter nor the body part aimed at is read.
    const auto request = ZqWire::Read<_attack_gen_request_clzo>(body);
    const uint8_t bullet = BulletIndex(*client.Character, request.wBulletSerial);
    const auto kind = static_cast<CombatKind>(request.byID);
    const uint16_t index = request.wIndex;

    // Swings may arrive bunched by the line, so a few may come early as long as the pace holds.
    const int64_t now = _context.NowMs();
    // A new connection's entry starts with the full burst of 3 credits, and one more comes back
    // every 400 ms. Three swings at the same moment take it from 3 to 0, a fourth is refused, and
    // 400 ms later one may pass again. Time is credited on refused swings too, so an early one
    // delays nothing.
    SwingPace& pace = _paces[peer.Id];
    pace.Credit = std::min(SwingBurst, pace.Credit + static_cast<double>(now - pace.LastMs) / SwingEveryMs);
    pace.LastMs = now;
    if (pace.Credit < 1) {
        _context.Violations.Report(peer, "attacks faster than a weapon swings");
        return;
    }
    // Paid before the target is looked up, so a swing at nothing or at something out of reach
    // costs as much as one that lands.
    pace.Credit -= 1;

    if (kind == CombatKind::Player) return StrikePlayer(client, index, bullet);
    Monster* monster = Target(client, kind, index, AttackReach(*client.Character));
    if (!monster) return;
    // The critical roll is made for hits alone, so criticals are about a tenth of the remaining 85
    // percent. At level 10 with an extra roll of 3 a hit is 8 + 40 + 3 = 51, or 102 when critical,
    // before the attacker's weakness is taken off by Dealt.
    const bool missed = _context.Rng.Range(0, 100) < MissPercent;
    const bool critical = !missed && _context.Rng.Range(0, 100) < CriticalPercent;
    int damage = missed ? 0 : 8 + 4 * client.Character->Level + _context.Rng.Range(0, 7);
    if (critical) damage *= 2;
    damage = Dealt(client, damage);
    (missed ? Misses : critical ? Criticals : Hits) += 1;

    const Bytes result = AttackResultFrame(CombatKind::Player, client.AvatarSerial, critical, CombatKind::Monster,
                                           monster->Serial, damage, bullet);
    // The attacker hears of the blow whether or not it has been shown the monster yet.
    peer.Send(result);
    // The attacker is passed as the one to leave out, having been sent the frame just above.
    _monsters.ToWatchers(*monster, result, &client);
    // Comes last because it may kill the monster and hand out loot and experience, whose messages
    // should follow the blow.
    Land(client, *monster, damage, missed);
}

// Returns null once the strike is refused, and callers then simply stop, since the client has
// already been answered. The index comes from the client and is compared with the herd's count
// before it is used. A dead monster or one on another map counts as no target, not as one too far
// away.
Monster* CombatFeature::Target(ZoneClient& client, CombatKind kind, uint16_t index, float reach) {
    Monster* monster =
        kind == CombatKind::Monster && index < _monsters.Count() ? _monsters.All()[index].get() : nullptr;
    if (!monster || !monster->Alive || monster->Map != client.Character->Map) {
        client.Link.Send(attack_error_result{.byErrCode = NoTargetCode});
        return nullptr;
    }
    // The slack allows for the difference between where the server and the client place the
    // player.
    if (GroundDistance(monster->Pos, client.Character->Pos) > reach + MoveFeature::Slack) {
        client.Link.Send(attack_error_result{.byErrCode = TooFarCode});
        return nullptr;
    }
    // Asked last, when the blow would otherwise be allowed. The hook tells the client its own
    // reason, so no error is sent here.
    if (RefuseStrike && RefuseStrike(client, *monster)) return nullptr;
    return monster;
}

// The first worn weapon with a listed range decides: a range of 100 gives 60 + 100 = 160. A worn
// weapon without an entry is passed over, and with none found the bare Reach holds.
float CombatFeature::AttackReach(const CharacterRecord& character) const {
    for (const StoredItem& item : character.Items) {
        if (item.Storage != StorageCode::Worn || item.Table != static_cast<uint8_t>(ServerItemTable::Weapon)) continue;
        const auto range = _context.Content.WeaponRanges.find(item.Index);
        if (range != _context.Content.WeaponRanges.end()) return Reach + range->second;
    }
    return Reach;
}

uint8_t CombatFeature::BulletIndex(const CharacterRecord& character, uint16_t serial) {
    const auto ammunition = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
        return item.Serial == serial && item.Storage == StorageCode::Embellishment &&
               item.Table == static_cast<uint8_t>(ServerItemTable::Bullet);
    });
    // The result has one byte for the index and 255 means no ammunition, so an index of 255 or
    // more is reported as NoBullet; a plain cast would turn 256 into 0. An unknown serial does not
    // stop the attack.
    if (ammunition == character.Items.end() || ammunition->Index >= NoBullet) return NoBullet;
    return static_cast<uint8_t>(ammunition->Index);
}

// The blow's frame must have been sent already. A miss arrives with damage 0 and teaches nothing,
// but still makes the player the monster's foe, so a missed swing provokes it too.
void CombatFeature::Land(ZoneClient& client, Monster& monster, int damage, bool missed) {
    if (monster.Dummy) {
        // A dummy takes every blow and stands again at once; it teaches as any monster does.
        if (!missed) GrowMastery(client);
        // Leaves before Wound and SetFoe, so a dummy loses no points, does not die here and does
        // not fight back.
        return;
    }
    _monsters.Wound(monster, damage);
    if (!missed) GrowMastery(client);
    // A killed monster gets no foe: KilledBy finishes the blow and SetFoe is skipped.
    if (monster.Hp <= 0) return KilledBy(monster, client);
    _monsters.SetFoe(monster, client.AvatarSerial);
}

// Public so that other features can end a monster on a player's behalf. The experience is worked
// out from the killer's level and experience as they stand before this kill is added, and the
// Killed handlers run after any level-up.
void CombatFeature::KilledBy(Monster& monster, ZoneClient& client) {
    _monsters.Kill(monster);
    _items.DropLoot(monster, client);
    const CharacterRecord& killer = *client.Character;
    GiveExp(client, KillExperience::Gain(killer.Level, killer.Exp, monster.Kind->Level, _context.Options.KillExp));
    for (const auto& killed : Killed)
        killed(monster, client);
}

void CombatFeature::OnSkill(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a skill outside the world or by the dead");
    const auto request = ZqWire::Read<_attack_skill_request_clzo>(body);
    const uint16_t bullet = request.wBulletSerial;
    const auto kind = static_cast<CombatKind>(request.byID);
    const uint16_t skillIndex = request.wSkillIndex;
    const int16_t areaX = request.zAreaX;
    const int16_t areaZ = request.zAreaZ;
    const uint8_t effect = request.byEffectCode;
    const uint16_t index = request.wIndex;
    const uint8_t bulletIndex = BulletIndex(*client.Character, bullet);
    const SkillRule* skill = _context.Content.Skill(skillIndex);
    // An unknown skill and one that is no attack both throw, while delay, points and target are
    // answered with an error code.
    if (!skill || !skill->Attack) throw std::runtime_error(Format("no attack skill {0}", skillIndex));

    const int64_t now = _context.NowMs();
    const auto used = _skillUsedMs.find({peer.Id, skill->Index});
    // With a delay of 2000 ms the skill may go out again from 1700 ms on. A skill this connection
    // has not used yet has no entry and passes.
    if (used != _skillUsedMs.end() && now - used->second < skill->DelayMs - DelayGraceMs) {
        _context.Violations.Report(
            peer, Format("skill {0} again after {1} ms of its {2}", skill->Index, now - used->second, skill->DelayMs));
        peer.Send(attack_error_result{.byErrCode = NotReadyCode});
        return;
    }
    CharacterRecord& character = *client.Character;
    if (character.Sp < skill->SpCost) {
        peer.Send(attack_error_result{.byErrCode = NoSpCode});
        return;
    }
    // A skill reaches as far as the weapon's blow and its own range beyond.
    Monster* monster = Target(client, kind, index, AttackReach(character) + std::max(skill->Range, 0.0f));
    if (!monster) return;
    // The delay starts and the points are paid only here, past every refusal, so a skill refused
    // for its target costs nothing and can be tried again at once.
    _skillUsedMs[{peer.Id, skill->Index}] = now;
    character.Sp -= skill->SpCost;

    // Skills have no miss roll. At level 10 with an extra roll of 3 the damage is 12 + 60 + 3 =
    // 75, or 150 when critical, before Dealt.
    const bool critical = _context.Rng.Range(0, 100) < CriticalPercent;
    const int damage = Dealt(client, (12 + 6 * character.Level + _context.Rng.Range(0, 7)) * (critical ? 2 : 1));
    ++(critical ? Criticals : Hits);
    using Blow = _attack_skill_result_zocl;
    // The effect code and the area position are echoed from the request for those who draw the
    // skill; the damage goes to the single monster in the list.
    Blow blow{.dwAtterSerial = client.AvatarSerial,
              .byEffectCode = effect,
              .wSkillIndex = skillIndex,
              .bySkillLv = 1,
              .byBulletIndex = bulletIndex,
              .bCritical = critical,
              .zAttackPos = {areaX, areaZ},
              .byListNum = 1};
    blow.DamList[0] = {.byDstID = static_cast<uint8_t>(CombatKind::Monster),
                       .dwDstSerial = monster->Serial,
                       .wDamage = static_cast<uint16_t>(damage)};
    const Bytes result = ZqWire::BuildCounted(blow, &Blow::DamList, blow.byListNum);
    // The attacker hears of the blow whether or not it has been shown the monster yet.
    peer.Send(result);
    _monsters.ToWatchers(*monster, result, &client);
    peer.Send(_alter_sp_inform_zocl{.wSP = static_cast<uint16_t>(std::max(character.Sp, 0))});
    Land(client, *monster, damage, false);
}

uint32_t CombatFeature::AddStat(ZoneClient& client, int kind, int entry, uint32_t points) {
    // The stat index runs: four masteries, 48 skills, 24 forces, three make entries and the special mastery.
    constexpr int Masteries = 8, Skills = 48, Forces = 24;
    int index = -1;
    // Kind 0 is split in the flat index: entries 0 to 3 stay in place, 4 to 6 become 76 to 78
    // behind the forces, and 7 becomes 79. Skills fill 4 to 51 and forces 52 to 75.
    if (kind == 0 && entry >= 0 && entry < Masteries) index = entry < 4 ? entry : entry < 7 ? 72 + entry : 79;
    if (kind == 1 && entry >= 0 && entry < Skills) index = 4 + entry;
    if (kind == 2 && entry >= 0 && entry < Forces) index = 52 + entry;
    if (index < 0) throw std::invalid_argument(Format("no stat {0} of kind {1}", entry, kind));
    CharacterRecord& character = *client.Character;
    // The list grows on demand up to the entry needed; the new entries in between start at 0.
    if (character.Masteries.size() <= static_cast<size_t>(index)) character.Masteries.resize(index + 1);
    uint32_t& value = character.Masteries[index];
    // Added in 64 bits and held at the 32-bit maximum, so a large gift stops at the top instead of
    // wrapping round to a small value.
    value = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} + points, UINT32_MAX));
    client.Link.Send(_stat_inform_zocl{.byStatIndex = static_cast<uint8_t>(index), .dwNewStat = value});
    return value;
}

bool CombatFeature::Teaches(const ZoneClient& client) const {
    const CharacterRecord& character = *client.Character;
    // The towns of the races are places of rest: practice there teaches nothing. A home map's town is the ground
    // around its spawn; the hunting field beyond it teaches as any other.
    const MapPlace* map = _context.Content.Map(character.Map);
    // A map without a place in the content teaches nothing, and this is decided before TownRule is
    // looked at.
    if (!map) return false;
    if (!TownRule) return true;
    // Measured on the ground, without height. Standing exactly TownRadius away already counts as
    // outside the town.
    const float fromSpawn = std::hypot(character.Pos[0] - map->Spawn[0], character.Pos[2] - map->Spawn[2]);
    return !map->HomeOfRace || fromSpawn >= TownRadius;
}

void CombatFeature::GrowMastery(ZoneClient& client) {
    CharacterRecord& character = *client.Character;
    if (!Teaches(client)) return;
    if (character.Masteries.size() <= MeleeMastery) character.Masteries.resize(MeleeMastery + 1);
    const uint32_t value = ++character.Masteries[MeleeMastery];
    client.Link.Send(_stat_inform_zocl{.byStatIndex = MeleeMastery, .dwNewStat = value});
}

void CombatFeature::GiveExp(ZoneClient& client, double exp) {
    CharacterRecord& character = *client.Character;
    character.Exp += exp;
    // One gain may cross several levels, each paid at its own price. From level 1 with 0, a gain
    // of 350 leaves 250 at level 2, then 50 at level 3, where 300 are needed and the loop ends.
    // Each level sends its own messages.
    while (character.Exp >= ExpToNext(character.Level)) {
        character.Exp -= ExpToNext(character.Level);
        ++character.Level;
        const auto top = static_cast<uint16_t>(EntryFeature::MaxPoints(character.Level));
        character.Hp = character.Fp = character.Sp = top;
        client.Link.Send(_level_up_zocl{.dwSerial = client.AvatarSerial,
                                        .byLevel = static_cast<uint8_t>(std::min(character.Level, 255))});
        client.Link.Send(_max_hfsp_zocl{.wMaxHP = top, .wMaxFP = top, .wMaxSP = top});
        // A new level fills the points up; the client hears of it, or its gauges would keep the old points until
        // the next blow and its potion rules would drink for nothing.
        client.Link.Send(CastFeature::PointsFrame(character));
    }
    // Sent once after the loop, so the client gets the share of the level it ended on, also when
    // no level was gained.
    TellExp(client);
    _context.Accounts.Changed(*client.Login);
}

void CombatFeature::TellExp(ZoneClient& client) {
    const CharacterRecord& character = *client.Character;
    client.Link.Send(_exp_alter_zocl{.wExpRate = ExpRate(character)});
}

// Puts both protections aside, lets Hurt take all remaining points so that death runs its usual
// course, then restores them. TakeBlow belongs to the whole feature, not to this player, so it has
// to be put back for everyone else.
void CombatFeature::Kill(ZoneClient& client) {
    const bool matchless = std::exchange(client.Matchless, false);
    // The console's kill reaches the player, whatever the player rides.
    const auto shield = std::exchange(TakeBlow, nullptr);
    Hurt(client, client.Character->Hp);
    TakeBlow = shield;
    client.Matchless = matchless;
}

// Sets the character one level lower with no experience and gives exactly what that level needs,
// so the change runs through GiveExp with its full points and messages. For level 5: level 4, 0
// experience, a gain of 400, and the loop ends at level 5 with 0. It lowers a level the same way.
void CombatFeature::SetLevel(ZoneClient& client, int level) {
    CharacterRecord& character = *client.Character;
    character.Level = level - 1;
    character.Exp = 0;
    GiveExp(client, ExpToNext(level - 1));
}

// A weakness of 250 turns 40 into 40 * 750 / 1000 = 30. The share is capped at 1000 so the factor
// can't go negative, and a miss stays 0 instead of being lifted to 1.
int CombatFeature::Dealt(const ZoneClient& attacker, int damage) const {
    const uint16_t weakness = Weakened ? std::min<uint16_t>(Weakened(attacker).AttackPermille, 1000) : 0;
    if (damage <= 0 || weakness == 0) return damage;
    return std::max(1, static_cast<int>(int64_t{damage} * (1000 - weakness) / 1000));
}

// A weakness of 250 turns 40 into 50. There is no upper cap, and the product is formed in 64 bits
// so that it can't overflow before the division.
int CombatFeature::Taken(const ZoneClient& target, int damage) const {
    const uint16_t weakness = Weakened ? Weakened(target).DefencePermille : 0;
    return static_cast<int>(int64_t{std::max(damage, 0)} * (1000 + weakness) / 1000);
}

void CombatFeature::Hurt(ZoneClient& client, int damage) {
    if (client.Matchless || client.Dead) return;
    // When the hook takes the blow, the player loses no points and HurtMs stays as it was.
    if (TakeBlow && TakeBlow(client, damage)) return;
    if (damage > 0) client.HurtMs = _context.NowMs();
    CharacterRecord& character = *client.Character;
    character.Hp = std::max(character.Hp - damage, 0);
    client.Link.Send(_alter_hp_inform_zocl{.wHP = static_cast<uint16_t>(character.Hp)});
    // The client is told of 0 points before the death itself. The Dead flag that Die sets makes
    // further blows return at the top, so one fall is not charged twice.
    if (character.Hp == 0) Die(client);
}

void CombatFeature::Die(ZoneClient& client) {
    client.Dead = true;
    client.HurtMs = -1;  // death ends the battle
    client.Moving = false;
    CharacterRecord& character = *client.Character;
    // At level 10 the loss is 5 percent of 1000, so 50; a character holding 30 loses just those
    // 30. Experience thus stops at 0 and the level stays.
    const double lost = std::min(character.Exp, ExpToNext(character.Level) * DeathLoss);
    if (lost > 0) {
        character.Exp -= lost;
        TellExp(client);
    }
    const Bytes frame = ZqWire::Build(_player_die_zocl{.wIndex = client.Index, .dwSerial = client.AvatarSerial});
    _world.ToWatchers(client, frame, true);
    // Foe 0 means none. Clearing it here lets Tick pass over these monsters instead of running
    // them against the fallen player.
    for (const auto& monster : _monsters.All()) {
        if (monster->Foe == client.AvatarSerial) _monsters.SetFoe(*monster, 0);
    }
    _context.Accounts.Changed(*client.Login);
    for (const auto& told : Died)
        told(client, lost);
}

void CombatFeature::OnRevival(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || !client.Dead) throw std::runtime_error("a revival of the living");
    Revive(client);
}

// Does not check that the player is dead; OnRevival does that for the client's request, and other
// callers must decide for themselves.
void CombatFeature::Revive(ZoneClient& client) {
    CharacterRecord& character = *client.Character;
    const MapPlace& home = _context.Content.HomeOf(character.RaceSex);
    const auto top = static_cast<uint16_t>(EntryFeature::MaxPoints(character.Level));
    // Must come before the map and position change, while the character still stands where he
    // fell.
    _world.Leave(client, RevivalMode);
    client.Dead = false;
    character.Map = home.Index;
    character.Pos = home.Spawn;
    character.Hp = character.Fp = character.Sp = top;
    client.Stage = ClientStage::MapLoading;
    client.MapInMode = RevivalMode;
    client.Link.Send(player_revival{.wMapIndex = static_cast<uint16_t>(home.Index),
                                    .zPos = WholePosition(home.Spawn),
                                    .byLevel = static_cast<uint8_t>(std::min(character.Level, 255)),
                                    .wHP = top,
                                    .wFP = top,
                                    .wSP = top});
    _context.Accounts.Changed(*client.Login);
}

void CombatFeature::Tick(int64_t nowMs) {
    // The first tick has no predecessor and counts as 0 seconds; otherwise the whole clock value
    // would be taken as walking time.
    const float seconds = _lastTickMs < 0 ? 0 : static_cast<float>(nowMs - _lastTickMs) / 1000;
    _lastTickMs = nowMs;
    for (const auto& monster : _monsters.All()) {
        if (monster->Alive && monster->Foe != 0) Fight(*monster, nowMs, seconds);
    }
}

void CombatFeature::Fight(Monster& monster, int64_t nowMs, float seconds) {
    ZoneClient* foe = _clients.ByAvatar(monster.Foe);
    // The chase is bounded by the foe's distance from the monster's home, not by how far the
    // monster has walked. A foe who is gone, dead, on another map or beyond 400 from that home is
    // dropped, and the monster is sent home.
    if (!foe || !foe->InWorld() || foe->Dead || foe->Character->Map != monster.Map ||
        GroundDistance(foe->Character->Pos, monster.Home) > ChaseRange) {
        _monsters.SetFoe(monster, 0);
        monster.Target = monster.Home;
        monster.Moving = true;
        _monsters.ToWatchers(monster, MonsterMessages::Move(monster));
        return;
    }
    const Point3& at = foe->Character->Pos;
    const float left = GroundDistance(at, monster.Pos);
    if (left > MonsterReach) {
        // Watchers hear of a new course only when the foe has gone somewhere else.
        if (!monster.Moving || GroundDistance(monster.Target, at) > MonsterReach) {
            // Keeps the place announced to watchers. While the foe stays within 25 of it no new
            // frame is sent, though the steps below follow the foe's present position.
            monster.Target = at;
            monster.Moving = true;
            _monsters.ToWatchers(monster, MonsterMessages::Move(monster));
        }
        // The step ends at most 12.5 short of the foe, well inside the reach of 25, so a long tick
        // can't carry the monster past him. With 100 left and a step of 10 it covers a tenth of
        // the gap on both ground axes. More than 25 is left here, so the division has no zero
        // case.
        const float step = std::min(monster.Kind->WarSpeed * ZqTables::SpeedUnit * seconds, left - MonsterReach / 2);
        monster.Pos[0] += (at[0] - monster.Pos[0]) * step / left;
        monster.Pos[2] += (at[2] - monster.Pos[2]) * step / left;
        return;
    }
    // It stands to strike. Watchers who saw it on its way are told where it stopped: they would walk it on to where
    // it was going, the foe itself or the end of a wander that the fight cut short.
    if (std::exchange(monster.Moving, false)) {
        monster.Target = monster.Pos;
        _monsters.ToWatchers(monster, MonsterMessages::FixPosition(monster));
    }
    // The monster stands and waits between strikes, at least 2000 ms from one to the next.
    if (nowMs < monster.NextStrikeMs) return;
    monster.NextStrikeMs = nowMs + StrikeEveryMs;
    // Monsters have neither a miss nor a critical roll; the foe's own weakness is added before the
    // blow is announced, so watchers see the raised figure.
    const int damage = Taken(*foe, 2 + 2 * monster.Kind->Level + _context.Rng.Range(0, 3));
    const Bytes result =
        AttackResultFrame(CombatKind::Monster, monster.Serial, false, CombatKind::Player, foe->AvatarSerial, damage);
    _monsters.ToWatchers(monster, result);
    Hurt(*foe, damage);
}

}  // namespace zq
