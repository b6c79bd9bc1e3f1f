/*
 * Applies the server's combat messages to the own character's state: points, death, target, hit
 * counters, chat, bag and worn parts. A world entry sets SelfSerial, and later handlers compare
 * serials with it to tell the avatar from other players, whom they look up in the world model.
 * Handlers that raise a signal update the fields first, so a listener reads the new state.
 * Attacking is the flag shared with the attack loop: once death or a refusal clears it here, the
 * loop sends no more blows.
 */
#include "Game/Combat/CombatModel.h"

#include <algorithm>

#include "Base/Console.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqItemResults.h"
#include "Game/Text/ZqLang.h"
#include "Game/Training/ZqTraining.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Net/Session/ZqMover.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

/// A 16-bit figure of 65535 may stand for anything above it, so a larger known value stays.
int Wide(int known, int wire) {
    // With 70000 known, a wire value of 65535 keeps 70000, while 65534 replaces it.
    return wire == CombatModel::WordMax && known > CombatModel::WordMax ? known : wire;
}

// The table's text wins; the fallback covers an id whose text comes back empty.
std::string GameText(int32_t id, std::string_view fallback) {
    std::string text = ZqStep3Data::Text(id);
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace

namespace AttackErrorText {

std::string Describe(int8_t code) {
    switch (code) {
        case -71: return ZqLang::T(902178, "That monster is fighting another player: choosing another one");
        case -31: return ZqLang::T(900046, "Cannot attack in town");
        case NoBullet:
        case BulletRefused: return GameText(151, "Equip the right ammo to activate this weapon");
        case WeaponCannotAttack: return GameText(TextNormalAttackFailure, "Normal Attack failure");
        case -6: return ZqLang::T(900045, "Invalid target");
        case -5: return ZqLang::T(900044, "Not ready yet");
        case -3: return ZqLang::T(900043, "Out of range");
        default: return ZqLang::F(900047, "Attack failed (%d)", static_cast<int>(code));
    }
}

}  // namespace AttackErrorText

CombatModel::CombatModel(WorldModel& world, const GameClock& clock, MsClock now)
    : _world(world), _clock(clock), _now(std::move(now)) {}

// Starts the state over from the base record. The maxima are kept at 1 or more, so a ratio such as
// Hp to MaxHp cannot divide by zero.
void CombatModel::InitSelf(const BaseInfo& b, uint32_t serial) {
    SelfSerial = serial;
    Hp = b.Hp;
    Fp = b.Fp;
    Sp = b.Sp;
    Dp = b.Dp;
    MaxDp = b.MaxDp;
    ExpRate = b.ExpRate;
    MaxHp = std::max<int>(1, b.MaxHp);
    MaxFp = std::max<int>(1, b.MaxFp);
    MaxSp = std::max<int>(1, b.MaxSp);
    // A character that enters with no health is dead from the start, without a death message.
    Dead = Hp == 0;
    SelfEquip.fill(NoItem);
    for (size_t slot = 0; slot < BaseInfo::EquipCount; ++slot) {
        // SelfEquip is indexed by item table, not by the record's slot: a part in slot 2 with
        // table 6 lands in SelfEquip[6]. The range check keeps other table numbers from writing
        // outside the eight entries.
        const int table = b.EquipTable[slot];
        if (table >= 0 && table <= 7) SelfEquip[table] = b.EquipIndex[slot];
    }
}

void CombatModel::OnWorldEntry(const BaseInfo& b, uint32_t serial, bool fresh, int listLevel) {
    // A map change with the same serial refreshes just the points, so maxima, gear, target and
    // counters live on. While SelfSerial is still 0 there is nothing to keep, and the full path
    // runs.
    if (!fresh && SelfSerial != 0 && SelfSerial == serial) {
        Hp = Wide(Hp, b.Hp);
        Fp = Wide(Fp, b.Fp);
        Sp = Wide(Sp, b.Sp);
        // The list level fills in a level that is still at its starting value; a higher one
        // already known stays.
        if (listLevel >= 2 && Level <= 1) Level = listLevel;
        return;
    }
    InitSelf(b, serial);
    if (listLevel >= 1) Level = listLevel;
}

void CombatModel::Message(std::string text) {
    // Goes on counting when old lines are dropped, so a reader can notice a new line even while
    // the log stays at MaxSystem entries.
    ++SystemSeq;
    System.push_back(std::move(text));
    while (System.size() > MaxSystem)
        System.pop_front();
}

// A negative figure leaves that value alone. Dp is stored as given, without the 65535 rule.
void CombatModel::OnSelfPoints(int hp, int fp, int sp, int dp) {
    if (hp >= 0) Hp = Wide(Hp, hp);
    if (fp >= 0) Fp = Wide(Fp, fp);
    if (sp >= 0) Sp = Wide(Sp, sp);
    if (dp >= 0) Dp = dp;
}

void CombatModel::OnSelfMax(int maxHp, int maxFp, int maxSp) {
    MaxHp = std::max(1, Wide(MaxHp, maxHp));
    MaxFp = std::max(1, Wide(MaxFp, maxFp));
    MaxSp = std::max(1, Wide(MaxSp, maxSp));
}

// These figures are full width, so 65535 is an ordinary value here and Wide is not applied. A
// larger value stored here survives later 16-bit messages that say 65535.
void CombatModel::OnSelfPointsExt(int hp, int fp, int sp, int maxHp, int maxFp, int maxSp) {
    ++PointsExt;
    Hp = std::max(0, hp);
    Fp = std::max(0, fp);
    Sp = std::max(0, sp);
    MaxHp = std::max(1, maxHp);
    MaxFp = std::max(1, maxFp);
    MaxSp = std::max(1, maxSp);
}

void CombatModel::OnLevel(uint32_t serial, uint8_t level) {
    if (serial != SelfSerial) return;
    Level = level;
    Message(ZqLang::F(900050, "Level up: %d", static_cast<int>(level)));
}

void CombatModel::OnPlayerDie(uint16_t, uint32_t serial) {
    if (serial == SelfSerial) {
        Hp = 0;
        Dead = true;
        Attacking = false;
        Battle.Clear();
        // Comes last, so listeners find Dead set, the attack stopped and the battle state cleared.
        SelfDeath.Emit(true);
        return;
    }
    const EntityRef player = _world.TryGet(ObjKind::Player, serial);
    if (!player) return;
    player->Dead = true;
    player->DeathTime = _clock.Real;
    // A dead target stays selected; just the blows stop.
    if (player == Target) Attacking = false;
}

// Shared by both ways back to life. After OnPlayerDie Hp is 0, so the wire value is taken as it
// is, while Fp and Sp may keep a larger known value.
void CombatModel::Revive(uint8_t level, uint16_t hp, uint16_t fp, uint16_t sp) {
    Dead = false;
    Hp = Wide(Hp, hp);
    Fp = Wide(Fp, fp);
    Sp = Wide(Sp, sp);
    Level = level;
}

// A nonzero ret changes nothing. Unlike OnResurrect, this also drops the target, and does so
// before the signal.
void CombatModel::OnRevival(uint8_t ret, uint16_t, float, float, float, uint8_t level, uint16_t hp, uint16_t fp,
                            uint16_t sp) {
    if (ret != 0) return;
    ++Revivals;
    Revive(level, hp, fp, sp);
    Select(nullptr);
    SelfDeath.Emit(false);
}

void CombatModel::OnResurrect(uint8_t ret, uint8_t level, uint16_t hp, uint16_t fp, uint16_t sp) {
    if (ret != 0) return;
    Revive(level, hp, fp, sp);
    SelfDeath.Emit(false);
}

// Clears the mark that OnPlayerDie set on a player in the world; the avatar's own flag is cleared
// by Revive.
void CombatModel::OnResurrectInform(uint32_t serial) {
    if (const EntityRef player = _world.TryGet(ObjKind::Player, serial)) player->Dead = false;
}

// Stamps the entity with the frame clock, whereas hit and death times use the real clock. The two
// must not be compared with each other.
void CombatModel::Heard(CombatKind kind, uint32_t serial) {
    if (const EntityRef entity = Find(kind, serial)) entity->LastUpdate = _clock.Frame;
}

// After the serials match, the lookup settles the kind, so an object of another kind with the same
// number is not taken for the target.
bool CombatModel::IsTarget(CombatKind kind, uint32_t serial) const {
    return Target && Target->Serial == serial && Find(kind, serial) == Target;
}

void CombatModel::OnTargetResult(uint8_t ret, CombatKind kind, uint32_t serial, uint16_t hpRate, uint8_t grade) {
    Heard(kind, serial);
    if (!Target) return;
    if (ret != 0) {
        Message(ZqLang::F(900048, "Cannot target this (%d)", static_cast<int>(ret)));
        TargetResultError = ret;
        return;
    }
    // A late acceptance for an earlier selection must not confirm the new one.
    if (!IsTarget(kind, serial)) return;
    TargetHpRate = Target->HpRate = hpRate;
    TargetConfirmed = true;
    if (Target->Kind == ObjKind::Player) Target->PvpClass = grade;
}

void CombatModel::OnTargetHp(CombatKind kind, uint32_t serial, uint16_t hpRate) {
    const EntityRef entity = Find(kind, serial);
    if (!entity) return;
    entity->HpRate = hpRate;
    entity->LastUpdate = _clock.Frame;
    // TargetHpRate repeats the selected entity's rate, so both change together.
    if (entity == Target) TargetHpRate = hpRate;
}

// Each target of the blow gets its own popup and counter update, while the battle state is touched
// at most once per message.
void CombatModel::OnAttack(const AttackResult& r) {
    ++AttackResults;
    const float now = _clock.Real;
    Heard(r.AttackerKind, r.AttackerSerial);
    if (r.AttackerKind == CombatKind::Monster) _world.OnMonsterAttack(r.AttackerSerial);
    const bool own = r.AttackerKind == CombatKind::Player && r.AttackerSerial == SelfSerial;
    bool hitSelf = false;
    for (const DamageEntry& entry : r.Targets) {
        const DamageText text = DamageText::From(entry.Damage, r.Critical);
        const bool onSelf = entry.Kind == CombatKind::Player && entry.Serial == SelfSerial;
        hitSelf = hitSelf || onSelf;
        Popups.Add({.Kind = entry.Kind,
                    .Serial = entry.Serial,
                    .Text = text,
                    .OnSelf = onSelf,
                    .Time = now,
                    .Style = onSelf ? 0
                             : own  ? 2
                                    : 3,
                    .Held = HoldPopups});
        // A block (65534) or counter (65535) applies 0 damage but still counts as a hit below,
        // because just a Miss goes to the other branch.
        const int applied = DamageText::Applied(entry.Damage);
        if (own) {
            if (text.Kind == DamageKind::Miss) {
                ++Misses;
            } else {
                ++Hits;
                if (r.Critical) ++Crits;
            }
            DamageDealt += applied;
        }
        if (onSelf) DamageTaken += applied;
        if (const EntityRef entity = Find(entry.Kind, entry.Serial)) {
            entity->LastHitTime = now;
            entity->LastUpdate = _clock.Frame;
        }
    }
    // The avatar's own blow takes precedence: if it also lists the avatar as a target, Attacked is
    // called and Hit is not. A dead or not yet known avatar enters no battle.
    if (!Dead && SelfSerial != 0) {
        if (own && !r.Targets.empty())
            Battle.Attacked(_now());
        else if (!own && hitSelf)
            Battle.Hit(_now());
    }
    Attacked.Emit(r.AttackerKind, r.AttackerSerial, r);
}

// Decides for each refusal code whether a message is shown and whether the attack goes on. Cases
// that break with stops still true end the attack.
void CombatModel::OnAttackError(int8_t code) {
    LastError = code;
    ++AttackErrors;
    Console::Info("[zq blow] attack refused by the server {0} code {1}, target {2} {3}", Op::attack_error_result,
                  static_cast<int>(code), Target ? ToText(static_cast<int>(Target->Kind)) : std::string(),
                  Target ? ToText(Target->Serial) : std::string());
    bool stops = true;
    switch (code) {
        case DummyCode:
            ++DummyRefusals;
            Message(ZqTraining::DummyRefusedText());
            break;
        case EngagedCode:
            ++EngagedRefusals;
            Attacking = false;
            EngagedRefused.Emit(Target);
            // Returns at once, because a listener may have picked another target and resumed the
            // attack, which the final check would cancel.
            return;
        case AttackErrorText::NoBullet:
        case AttackErrorText::BulletRefused:
        case AttackErrorText::WeaponCannotAttack: Message(AttackErrorText::Describe(code)); break;
        case -6:
            if (Target && Target->WireKind == WorldEntity::HolyStoneWire) {
                ++HolyRefusals;
                Console::Info("[zq blow] holy stone {0} refused the blow (-6): {1}", Target->Serial,
                              HolyRefusalReason ? HolyRefusalReason(*Target) : std::string());
                Message(GameText(TextHolyStoneRefused, "[Attack Error]You may not attack Holy Stone"));
            } else {
                Message(AttackErrorText::Describe(code));
            }
            break;
        // The attack stays on without a message, so the loop tries again after its usual delay.
        case -5: return;
        case -3: Message(ZqStep3Data::Text(1526)); break;
        default:
            Message(AttackErrorText::Describe(code));
            // An unlisted code is reported, but does not end the attack.
            stops = false;
            break;
    }
    if (stops) Attacking = false;
}

void CombatModel::OnShape(const ShapeInfo& shape) {
    ++ShapePackets;
    ShapeReceived.Emit(shape);
}

void CombatModel::OnState(uint32_t serial, uint64_t flags) {
    ++StatePackets;
    // SelfSerial is 0 until the character is known, and a message with serial 0 must not pass for
    // the avatar then.
    if (SelfSerial != 0 && serial == SelfSerial) {
        _world.ApplySelfState(flags);
    } else if (const EntityRef player = _world.TryGet(ObjKind::Player, serial)) {
        _world.ApplyState(*player, flags);
    }
    StateReceived.Emit(serial, flags);
}

void CombatModel::OnChat(const ChatLine& line) {
    ++ChatLines;
    Chat.push_back(line);
    while (Chat.size() > MaxChat)
        Chat.pop_front();
    // The reference points into the deque, so a listener that needs the line later must copy it.
    ChatReceived.Emit(Chat.back());
}

void CombatModel::OnWhisperFailed(bool blocked) {
    Message(blocked ? ZqLang::T(900053, "The player blocks whispers.") : ZqLang::T(900054, "No such player."));
}

void CombatModel::OnStoreList(const std::vector<StorePos>& stores) {
    Stores = stores;
    StoresReceived.Emit();
}

void CombatModel::OnItemInsert(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial) {
    if (storage == StorageCode::Bag) Bag[serial] = {table, index};
}

bool CombatModel::Equip(uint16_t bagSerial) {
    if (!Send || !Bag.contains(bagSerial)) return false;
    // The server's answer carries just an error code, so the serial is remembered here. There is
    // one such place: a second call before the answer replaces the first.
    _pendingEquip = bagSerial;
    return Send(ZqGameFeed::BuildEquip(bagSerial, StorageCode::Bag));
}

void CombatModel::OnEquipResult(uint8_t err) {
    LastEquipError = err;
    ++EquipResults;
    if (err != 0) {
        if (std::optional<std::string> text = ZqItemResults::Text(Op::equip_part_result_zocl, err))
            Message(std::move(*text));
    } else if (const auto found = Bag.find(_pendingEquip); _pendingEquip != NoItem && found != Bag.end()) {
        // Copied first, since erasing invalidates the iterator.
        const BagEntry entry = found->second;
        Bag.erase(found);
        const int table = static_cast<int>(entry.Table);
        if (table <= 7) SelfEquip[table] = entry.Index;
        SelfEquipChanged.Emit();
    }
    // Cleared after success and refusal alike, so a further answer without a request moves
    // nothing.
    _pendingEquip = NoItem;
}

void CombatModel::OnMaxDp(int max, bool riding) {
    if (riding)
        FootMaxDp = max;
    else
        MaxDp = max;
}

}  // namespace zq
