/*
 * Handles forces, skills and class skills that are not attacks, cast by one player on himself or
 * another. OnForce and OnSkill find the ability's table record and its level, then hand over to
 * Cast, which checks the target, takes the points and either raises a fallen player or applies the
 * ability. The handler then answers the caster and, on success, sends the new points and tells the
 * watchers. The times of last use are kept by peer and ability code, and are dropped when the peer
 * closes or Refresh runs.
 */
#include "server/World/CastFeature.h"

#include "Game/Character/Step3Abilities.h"
#include "Game/Macros/ZqMacroPotions.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "server/World/MoveFeature.h"
#include "server/Zone/EntryFeature.h"

namespace zq {
namespace {

// The place in an ability's Dst flags that, when not 0, spreads it over the caster's party.
constexpr size_t AreaTarget = 4;

_CHRID IdOf(CombatKind kind, uint16_t index, uint32_t serial) {
    return {.byID = static_cast<uint8_t>(kind), .wIndex = index, .dwSerial = serial};
}

}  // namespace

CastFeature::CastFeature(ServerContext& context, WorldPresence& world, CombatFeature& combat, PartyFeature& party,
                         EffectFeature& effects)
    : _context(context), _clients(*context.Clients), _world(world), _combat(combat), _party(party), _effects(effects) {
    Router& router = context.ZoneRouter;
    router.Take(Op::force_request_clzo, [this](Peer& peer, ByteView body) { OnForce(peer, body); });
    router.Take(Op::skill_request_clzo, [this](Peer& peer, ByteView body) { OnSkill(peer, body, false); });
    router.Take(Op::class_skill_request_clzo, [this](Peer& peer, ByteView body) { OnSkill(peer, body, true); });
    // Without this the map would keep an entry for each ability that a departed peer had used.
    context.ClosedHandlers.push_back(
        [this](Peer& peer) { std::erase_if(_usedMs, [&](const auto& used) { return used.first.first == peer.Id; }); });
}

// The kind is taken from the wire as it stands; Cast refuses every kind but Player.
CastFeature::Target CastFeature::TargetOf(const _CHRID& id) {
    return {.Kind = static_cast<CombatKind>(id.byID), .Index = id.wIndex, .Serial = id.dwSerial};
}

// Both tests the delay and starts it, so it must be called only when nothing else can refuse the
// cast. A refused try is reported but leaves the old time in place, so it does not lengthen the
// wait. With a delay of 3000 ms and, say, a grace of 200, a second use is refused at 2799 ms and
// passes at 2800.
bool CastFeature::Ready(Peer& peer, const SfDef& sf) {
    const int64_t now = _context.NowMs();
    const auto key = std::pair{peer.Id, EffectFeature::CodeOf(sf.Type, sf.Index)};
    const auto used = _usedMs.find(key);
    const auto delay = static_cast<int64_t>(sf.DelayMs);
    if (used != _usedMs.end() && now - used->second < delay - DelayGraceMs) {
        _context.Violations.Report(peer, Format("ability {0}:{1} again after {2} ms of its {3}", sf.Type, sf.Index,
                                                now - used->second, delay));
        return false;
    }
    _usedMs[key] = now;
    return true;
}

// The clamp keeps points outside 16 bits from wrapping on the wire: -5 is sent as 0 and 70000 as
// 65535.
Bytes CastFeature::PointsFrame(const CharacterRecord& character) {
    const auto points = [](int value) { return static_cast<uint16_t>(std::clamp(value, 0, 65535)); };
    return ZqWire::Build(
        _recover_zocl{.wHP = points(character.Hp), .wFP = points(character.Fp), .wSP = points(character.Sp)});
}

// Clears the ability delays here and those that the combat feature holds, then fills all three
// points to the level's maximum and tells the client.
void CastFeature::Refresh(ZoneClient& client) {
    std::erase_if(_usedMs, [&](const auto& used) { return used.first.first == client.Link.Id; });
    _combat.ForgetDelays(client);
    CharacterRecord& character = *client.Character;
    character.Hp = character.Fp = character.Sp = EntryFeature::MaxPoints(character.Level);
    client.Link.Send(PointsFrame(character));
}

// Counts one more use of the force and returns the new count. The count stops at its largest
// value, since wrapping to 0 would throw the force back to its lowest count.
uint32_t CastFeature::GrowForce(ZoneClient& client, StoredItem& force) {
    force.Dur = force.Dur == UINT32_MAX ? force.Dur : force.Dur + 1;
    client.Link.Send(_fcitem_inform_zocl{.wItemSerial = force.Serial, .dwNewStat = force.Dur});
    _context.Accounts.Changed(*client.Login);
    return force.Dur;
}

void CastFeature::OnForce(Peer& peer, ByteView body) {
    ZoneClient& caster = _clients.Get(peer);
    if (!caster.InWorld() || caster.Dead) throw std::runtime_error("a force outside the world or by the dead");
    const auto request = ZqWire::Read<_force_request_clzo>(body);
    const uint16_t serial = request.wForceSerial;
    const Target target = TargetOf(request.idDst);
    const uint8_t attackSerial = request.byAttackSerial;
    StoredItem* force = nullptr;
    // Only the caster's own force storage is searched, so a serial from elsewhere finds nothing
    // and ends as Unknown.
    for (StoredItem& item : caster.Character->Items) {
        if (item.Storage == StorageCode::Force && item.Serial == serial) force = &item;
    }
    const SfDef* sf = force ? ZqStep3Data::Sf(SfDef::ForceType, Step3Abilities::ForceRecordOf(force->Index)) : nullptr;
    // The level is read before GrowForce runs, so a use that reaches a new level is itself still
    // cast at the old one.
    const int level = force ? ZqStep3Feed::SfLevel(force->Dur) : 1;
    // A missing record or an attacking force stops here, so Cast never gets a null record.
    Error error = sf && !sf->Attack ? Ok : Unknown;
    if (error == Ok) error = Cast(caster, sf, level, target, caster.Character->Fp);
    // GrowForce runs while this record is being built, so its own message goes out before the
    // result. A failed cast reports the count unchanged, or 0 when the force was not found.
    peer.Send(_force_result_one_zocl{
        .byErrCode = error,
        .dwItemCum = force ? (error == Ok ? GrowForce(caster, *force) : force->Dur) : 0,
        .byAttackSerial = attackSerial,
    });
    if (error != Ok) return;
    peer.Send(PointsFrame(*caster.Character));
    TellOthers(caster, ZqWire::Build(_force_result_other_zocl{
                           .byRetCode = Ok,
                           .byForceIndex = static_cast<uint8_t>(sf->Index),
                           .byForceLv = static_cast<uint8_t>(level),
                           .idPerformer = IdOf(CombatKind::Player, caster.Index, caster.AvatarSerial),
                           .idDster = IdOf(target.Kind, target.Index, target.Serial),
                           .byAttackSerial = attackSerial,
                       }));
}

void CastFeature::OnSkill(Peer& peer, ByteView body, bool classSkill) {
    ZoneClient& caster = _clients.Get(peer);
    if (!caster.InWorld() || caster.Dead) throw std::runtime_error("a skill outside the world or by the dead");
    // The two requests differ only in the width of the skill's index.
    const auto skill = ZqWire::Read<_skill_request_clzo>(body);
    const auto classed = ZqWire::Read<_class_skill_request_clzo>(body);
    const int index = classSkill ? classed.wSkillIndex : skill.bySkillIndex;
    const Target target = TargetOf(classSkill ? classed.idDst : skill.idDst);
    const uint8_t attackSerial = classSkill ? classed.byAttackSerial : skill.byAttackSerial;
    const int type = classSkill ? SfDef::ClassSkillType : SfDef::SkillType;
    const SfDef* sf = ZqStep3Data::Sf(type, index);
    const std::vector<uint32_t>& cum = caster.Character->Masteries;
    // A skill's level comes from its use count, as the client reckons it; class skills have none.
    const size_t counter = 4 + static_cast<size_t>(index);
    const int level = classSkill ? 1 : ZqStep3Feed::SfLevel(counter < cum.size() ? cum[counter] : 0);
    // Unlike a force, a skill must also be usable by the caster's race and sex.
    Error error = sf && !sf->Attack && sf->UsableBy(caster.Character->RaceSex) ? Ok : Unknown;
    if (error == Ok) error = Cast(caster, sf, level, target, caster.Character->Sp);
    if (classSkill)
        peer.Send(_class_skill_result_one_zocl{.byErrCode = error, .byAttackSerial = attackSerial});
    else
        peer.Send(_skill_result_one_zocl{.byErrCode = error, .byAttackSerial = attackSerial});
    if (error != Ok) return;
    peer.Send(_alter_sp_inform_zocl{.wSP = static_cast<uint16_t>(std::max(caster.Character->Sp, 0))});
    // A skill is learnt by use, as a weapon is: not in a town.
    if (!classSkill && index < 48 && _combat.Teaches(caster)) _combat.AddStat(caster, 1, index, 1);
    const _CHRID performer = IdOf(CombatKind::Player, caster.Index, caster.AvatarSerial);
    const _CHRID aimed = IdOf(target.Kind, target.Index, target.Serial);
    TellOthers(caster, classSkill ? ZqWire::Build(_class_skill_result_other_zocl{
                                        .byRetCode = Ok,
                                        .idPerformer = performer,
                                        .idDster = aimed,
                                        .wSkillIndex = static_cast<uint16_t>(index),
                                        .byAttackSerial = attackSerial,
                                    })
                                  : ZqWire::Build(_skill_result_other_zocl{
                                        .byRetCode = Ok,
                                        .idPerformer = performer,
                                        .idDster = aimed,
                                        .bySkillIndex = static_cast<uint8_t>(index),
                                        .bySkillLv = static_cast<uint8_t>(level),
                                        .byAttackSerial = attackSerial,
                                    }));
}

// Checks run from target to distance, points, running effect and delay, and the first failure is
// returned with nothing spent. The points argument must be the caster's force points for a force
// and his stamina otherwise, to match the cost chosen here; it is a reference, so the cost comes
// straight off the character.
CastFeature::Error CastFeature::Cast(ZoneClient& caster, const SfDef* sf, int level, Target target, int& points) {
    const int cost = sf->Type == SfDef::ForceType ? sf->Fp : sf->Sp;
    // A target that is not a player gives null here and so ends as BadTarget.
    ZoneClient* bearer = target.Kind == CombatKind::Player ? _clients.ByAvatar(target.Serial) : nullptr;
    const bool self = bearer == &caster;
    // Which targets an ability takes: itself, its own race, the other races.
    // A mending ability that another player of the race casts at a fallen player raises him where he lies.
    const bool mends = !sf->Attack && sf->DurationMs[std::clamp(level, 1, SfDef::Levels) - 1] == 0;
    const bool raises = bearer && !self && bearer->Dead && mends;
    // The null test comes first because the rest reads through the bearer. The index must match as
    // well as the serial, so an id whose two halves disagree is refused. One flag then decides:
    // Dst[0] for the caster himself, Dst[1] for his own race, Dst[2] for another.
    const bool allowed =
        bearer && bearer->InWorld() && (!bearer->Dead || raises) && bearer->Index == target.Index &&
        (self                                                                              ? sf->Dst[0] != 0
         : RaceOfCode(bearer->Character->RaceSex) == RaceOfCode(caster.Character->RaceSex) ? sf->Dst[1] != 0
                                                                                           : sf->Dst[2] != 0);
    if (!allowed) return BadTarget;
    // Positions compare only within one map. The limit is the larger of the ability's range and
    // the combat reach, plus the slack: a range of 60 with, say, a reach of 40 and a slack of 10
    // allows 70.
    const bool near = self || (bearer->Character->Map == caster.Character->Map &&
                               GroundDistance(bearer->Character->Pos, caster.Character->Pos) <=
                                   std::max(sf->Range, CombatFeature::Reach) + MoveFeature::Slack);
    if (!near) return TooFar;
    if (points < cost) return NoPoints;
    // StillOn is optional, and while unset the test is skipped. It stands before Ready so that a
    // refusal for a running effect does not start the delay.
    if (StillOn && StillOn(caster, *bearer, EffectFeature::CodeOf(sf->Type, sf->Index))) return EffectStillOn;
    if (!Ready(caster.Link, *sf)) return NotReady;
    points -= cost;
    ++Casts;
    // Raising replaces the mending: Apply is not called and the party is not touched.
    if (raises) {
        Raise(caster, *bearer);
        _context.Accounts.Changed(*caster.Login);
        return Ok;
    }
    Apply(caster, *bearer, *sf, level);
    _context.Accounts.Changed(*bearer->Login);
    // The cost was paid once above, however many members are reached. The bearer is passed over
    // because he already has the effect; the dead and those out of range get nothing.
    if (sf->Dst[AreaTarget] != 0) {
        for (const uint32_t member : _party.MembersOf(caster.AvatarSerial)) {
            ZoneClient* mate = _clients.ByAvatar(member);
            if (mate && mate != bearer && mate->InWorld() && !mate->Dead && _world.InRange(caster, *mate)) {
                Apply(caster, *mate, *sf, level);
                _context.Accounts.Changed(*mate->Login);
            }
        }
    }
    // The caster is marked even when the target was someone else, because his points went down.
    _context.Accounts.Changed(*caster.Login);
    return Ok;
}

void CastFeature::Apply(ZoneClient&, ZoneClient& target, const SfDef& sf, int level) {
    // Holds the level to the table's rows: level 0 uses the first row and counts as level 1.
    const int step = std::clamp(level, 1, SfDef::Levels) - 1;
    if (const uint32_t lasts = sf.DurationMs[step]; lasts > 0) {
        _effects.Add(target, EffectFeature::CodeOf(sf.Type, sf.Index), static_cast<uint8_t>(step + 1), lasts);
        return;
    }
    // An ability without a lasting effect mends: the force points or the stamina for the forces that the macro's
    // FP and SP rows hold, the hit points for every other.
    CharacterRecord& character = *target.Character;
    // With, say, a base of 50 and 20 a level, level 3 mends 110 points, cut off at the character's
    // maximum.
    const int mend = HealBase + HealPerLevel * (step + 1), top = EntryFeature::MaxPoints(character.Level);
    const bool fp = sf.Key == ZqMacroPotions::ForceKeys[1], sp = sf.Key == ZqMacroPotions::ForceKeys[2];
    if (fp || sp) {
        // A reference, so the sum below is written back to whichever of the two points was chosen.
        int& points = fp ? character.Fp : character.Sp;
        points = std::min(points + mend, top);
        target.Link.Send(PointsFrame(character));
        return;
    }
    character.Hp = std::min(character.Hp + mend, top);
    target.Link.Send(_alter_hp_inform_zocl{.wHP = static_cast<uint16_t>(character.Hp)});
}

// Brings a fallen player back where he lies; Cast has already checked the target and taken the
// cost.
void CastFeature::Raise(ZoneClient& caster, ZoneClient& fallen) {
    CharacterRecord& character = *fallen.Character;
    fallen.Dead = false;
    // Raised, not revived at home: a quarter of each point comes back.
    const int top = EntryFeature::MaxPoints(character.Level);
    // Hit points are set outright and kept to at least 1, so nobody rises with none. Force points
    // and stamina are only lifted: with a maximum of 400, a player with 250 keeps them and one
    // with 30 gets 100.
    character.Hp = std::max(1, top / RaisedShare);
    character.Fp = std::max(character.Fp, top / RaisedShare);
    character.Sp = std::max(character.Sp, top / RaisedShare);
    ++Raised;
    _context.Log.Info("cast", "{0} raised {1}", caster.Character->Name, character.Name);
    fallen.Link.Send(player_resurrect{.byLevel = static_cast<uint8_t>(std::min(character.Level, 255)),
                                      .wHP = static_cast<uint16_t>(character.Hp),
                                      .wFP = static_cast<uint16_t>(character.Fp),
                                      .wSP = static_cast<uint16_t>(character.Sp)});
    // The raised player gets his level and points above; the watchers get only his serial.
    _world.ToWatchers(fallen, ZqWire::Build(_player_resurrect_inform_zocl{.dwSerial = fallen.AvatarSerial}), false);
    _context.Accounts.Changed(*fallen.Login);
}

void CastFeature::TellOthers(ZoneClient& caster, const Bytes& frame) {
    _world.ToWatchers(caster, frame, false);
}

}  // namespace zq
