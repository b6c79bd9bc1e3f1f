/*
 * Wraps the caller's hit callback so that it runs when a shot lands. RangedHits and
 * MonsterRangedHits return a replacement step, or nullopt when there is no shot to show;
 * SkillArrow and SkillGun start a shot directly. Arrows, thrown weapons and rockets pass through
 * Shoot, which records the shot and starts an arrow or goes on to Homing, while guns go through
 * GunFire and have no flight. The last bullet seen for a character is shared between normal
 * attacks and skills. Flight points are in the space of the world root, sounds in world space.
 */
#include "View/World/ZqShots.h"

#include "Base/Format.h"
#include "Base/ScopeExit.h"
#include "Game/Character/ZqSkillRules.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/FxAnchor.h"
#include "View/Effects/ZqFxData.h"

namespace zq {
namespace {

// GunFire puts the weapon code into bits 8 to 15, which are zero in both constants. Code 5 gives
// 0x500, so the first id becomes 0x50110510.
constexpr uint32_t GunMuzzle = 0x50110010;
constexpr uint32_t GunMuzzle2 = 0x50210010;

float YawOf(const CharacterView& view) {
    return EulerAngles(view.GetNode().Rotation()).y;
}

}  // namespace

ZqShots::ZqShots(NodeHandle root, std::function<Handle<CharacterView>()> avatar, std::function<float()> realNow)
    : _root(std::move(root)), _avatar(std::move(avatar)), _realNow(std::move(realNow)) {}

// Without a root the point comes back unchanged.
Vec3 ZqShots::InRoot(Vec3 world) const {
    return _root ? _root->InverseTransformPoint(world) : world;
}

void ZqShots::Sound(uint32_t id, Vec3 world) const {
    if (FxPort::Sound) FxPort::Sound(id, world);
}

// Drops the oldest record once there are more than 64. RangedReleased still counts the dropped
// ones, and a flight that shares a record keeps it alive after it leaves the queue. Gun and
// monster shots raise the counter without leaving a record.
void ZqShots::Record(const std::shared_ptr<RangedShotInfo>& info) {
    RangedShots.push_back(info);
    if (RangedShots.size() > MaxShots) RangedShots.pop_front();
    ++RangedReleased;
}

Vec3 ZqShots::BodyCentre(const CharacterView& view) const {
    if (const NodeHandle bone = _root ? ZqFxBones::Find(&view, "damage2") : NodeHandle())
        return InRoot(bone->Position());
    const Vec3 at = _root ? InRoot(view.GetNode().Position()) : view.GetNode().LocalPosition();
    return at + Vec3(0, 0.66f * (view.Height > 0 ? view.Height : 15.0f), 0);
}

FxRunPtr ZqShots::PlayId(uint32_t id, FxPlay where) {
    // The local pointer keeps the table alive while the entry found in it is in use.
    const std::shared_ptr<const ZqFxData::Store> data = ZqFxData::Data();
    if (!data) return nullptr;
    const auto found = data->ById.find(id);
    // An unknown id, an entry marked None and an entry without a script all give null, so callers
    // may pass computed ids without checking them first.
    if (found == data->ById.end() || found->second.None || !found->second.Script) return nullptr;
    where.Script = *found->second.Script;
    return FxPort::Start(where);
}

// 255 in the result means that it names no bullet; for the own avatar the controller is asked
// instead. Returns -1 when neither source knows one. A negative answer is not stored, so the
// avatar's earlier entry stays.
int ZqShots::RememberBullet(CharacterView* attacker, const AttackResult& result) {
    int bullet = -1;
    if (result.Bullet != 255) {
        bullet = result.Bullet;
        _lastBullet[attacker->Id()] = bullet;
    } else if (attacker == _avatar().Get() && AvatarBullet) {
        bullet = AvatarBullet();
        if (bullet >= 0) _lastBullet[attacker->Id()] = bullet;
    }
    // Keeps the map bounded by emptying it whole. SkillArrow then falls back to bullet 0 for other
    // characters until their next attack names one.
    if (_lastBullet.size() > MaxBullets) _lastBullet.clear();
    return bullet;
}

std::optional<ZqShots::HitStep> ZqShots::RangedHits(CharacterView* attacker, CharacterView* target,
                                                    const AttackResult& result, HitStep hit) {
    // A null attacker gives an empty rig and leaves at the next check, so the code below may
    // dereference the attacker.
    const Handle<CharacterRig> rig = attacker ? attacker->Rig() : Handle<CharacterRig>();
    if (!rig || rig->Race.empty() || !target) return std::nullopt;
    const RangedKind kind = ZqRanged::KindOf(rig->Weapon);
    if (kind == RangedKind::None) return std::nullopt;
    // The bullet is settled when the step is built, so a change of ammunition before the step runs
    // does not alter this shot.
    const int bullet = RememberBullet(attacker, result);
    // The step runs later, when either character may be gone, so it holds handles and not the raw
    // pointers.
    const Handle<CharacterView> from(attacker), to(target);
    // A gun shot has no flight: the hit follows the muzzle effect within the same step, and
    // RangedArrived is not raised.
    if (kind == RangedKind::Gun) {
        const int code = ZqRanged::WeaponCode(rig->Weapon);
        return [this, from, to, code, hit](int event) {
            GunFire(from.Get(), to.Get(), code);
            hit(event);
        };
    }
    return [this, from, to, kind, bullet, hit](int event) {
        Shoot(from.Get(), to.Get(), kind, bullet, [hit, event] { hit(event); });
    };
}

// The pointers lead into the monster's own effect list and are valid as long as that record.
// Either may be null.
std::pair<const FxRef*, const FxRef*> ZqShots::MonsterShot(const SfFx* monster) {
    const FxRef* fire = nullptr;
    const FxRef* flight = nullptr;
    if (!monster) return {fire, flight};
    for (const FxRef& effect : monster->Effects) {
        // The upper 16 bits must be 0x2FFF and the lowest hex digit tells the role: 0x2FFF0013
        // ends in 3 and is a fire effect, 0x2FFF0019 ends in 9 and is a flight. The first match of
        // each role wins.
        if (effect.None || !effect.Script || (effect.Id >> 16) != 0x2FFF) continue;
        if (!fire && (effect.Id & 0xF) == 3) fire = &effect;
        if (!flight && (effect.Id & 0xF) == 9) flight = &effect;
    }
    return {fire, flight};
}

std::optional<ZqShots::HitStep> ZqShots::MonsterRangedHits(CharacterView* attacker, CharacterView* target,
                                                           HitStep hit) {
    if (!attacker || !target || attacker == target || !ZqFxData::Ready()) return std::nullopt;
    // The pointer form of any_cast gives null when the tag holds another type, so untagged
    // characters are turned away without an exception.
    const auto* entity = std::any_cast<EntityRef>(&attacker->Tag);
    if (!entity || !*entity || (*entity)->Kind != ObjKind::Monster) return std::nullopt;
    const auto [fire, flight] = MonsterShot(ZqFxData::Monster((*entity)->RecIndex));
    if (!fire && !flight) return std::nullopt;
    // The data stays published for the process, so the records stay valid for the step.
    const std::optional<std::string> fireScript = fire ? fire->Script : std::nullopt;
    const std::optional<std::string> flightScript = flight ? flight->Script : std::nullopt;
    const Handle<CharacterView> from(attacker), to(target);
    return [this, from, to, fireScript, flightScript, hit](int event) {
        if (fireScript && from) FxPort::Start({.Script = *fireScript, .At = from, .Target = to});
        // With no flight to show, or with either character gone, the hit applies at once and the
        // counters stay as they are.
        if (!flightScript || !to || !from) {
            hit(event);
            return;
        }
        ++RangedReleased;
        const std::optional<float> speed = FxPort::ScriptSpeed ? FxPort::ScriptSpeed(*flightScript) : std::nullopt;
        auto arrival = [this, hit, event] {
            ++RangedArrived;
            hit(event);
        };
        // When the flight hook is unset or declines, the arrival runs here so that the hit is not
        // lost. A hook that returns false must not call the arrival itself, or the hit would apply
        // twice.
        if (!FxPort::Fly || !FxPort::Fly(from, to, flightScript, arrival, ZqForceRules::FlightSpeed(speed))) arrival();
    };
}

void ZqShots::Shoot(CharacterView* attacker, CharacterView* target, RangedKind kind, int bullet,
                    std::function<void()> arrived) {
    // A shot that cannot be shown still delivers its hit, at once and without a record.
    if (!attacker || !target || !_root) {
        if (arrived) arrived();
        return;
    }
    auto info = std::make_shared<RangedShotInfo>();
    info->Kind = kind;
    info->Bullet = bullet;
    info->Attacker = attacker->GetNode().Name;
    info->Released = _realNow();
    Record(info);

    const NodeHandle dummy = ZqWeaponDummy::Find(attacker, "fire1");
    // The fallback height is added after the conversion, so it is measured in the root's units.
    const Vec3 start = dummy ? InRoot(dummy->Position())
                             : InRoot(attacker->GetNode().Position()) + Vec3(0, ZqRanged::NoDummyHeight, 0);
    info->FromDummy = bool(dummy);
    const Vec3 aim = BodyCentre(*target);
    info->Distance = glm::distance(start, aim);
    // Wraps the callback so that arrivals are counted in one place for arrows and homing flights
    // alike.
    auto arrival = [this, arrived = std::move(arrived)] {
        ++RangedArrived;
        if (arrived) arrived();
    };
    // Every kind of shot sounds its ammunition as it leaves.
    if (bullet >= 0) Sound(ZqRanged::BulletMagic(uint32_t(bullet)), attacker->GetNode().Position() + Vec3(0, 0.8f, 0));
    if (kind != RangedKind::Arrow) {
        Homing(attacker, target, kind, bullet, start, bool(dummy), info, std::move(arrival));
        return;
    }
    std::optional<std::pair<std::string, float>> mesh;
    if (bullet >= 0) {
        const uint32_t magic = ZqRanged::BulletMagic(uint32_t(bullet));
        const std::shared_ptr<const ZqFxData::Store> data = ZqFxData::Data();
        // Without data the iterator is a default one; the check of data below keeps it from being
        // compared.
        const auto found = data ? data->ById.find(magic) : decltype(data->ById.end()){};
        if (data && found != data->ById.end() && found->second.Script && FxPort::ArrowMesh)
            mesh = FxPort::ArrowMesh(*found->second.Script);
    }
    const Handle<ZqArrowFlight> arrow = _root->CreateChild("ZQ arrow")->Add<ZqArrowFlight>();
    arrow->Info = info;
    arrow->Target = target;
    arrow->Arrived = std::move(arrival);
    // Info, target and arrival are in place before Init. Without a mesh it gets an empty name and
    // the factor 1.
    arrow->Init(start, aim, mesh ? mesh->first : std::string(), mesh ? mesh->second : 1);
    if (FxPort::Note)
        FxPort::Note(Format("arrow bullet {0} from {1} dist {2:0.0} speed {3:0} mesh {4}", bullet,
                            dummy ? "fire1" : "position+12", info->Distance, arrow->Speed,
                            mesh ? mesh->first : std::string("-")));
}

void ZqShots::Homing(CharacterView* attacker, CharacterView* target, RangedKind kind, int bullet, Vec3 start,
                     bool fromDummy, const std::shared_ptr<RangedShotInfo>& info, std::function<void()> arrival) {
    const bool rocket = kind == RangedKind::Launcher;
    // The yaw is taken once, at release, and used again for the ground effect on arrival, even if
    // the characters have moved since.
    const float yaw = ZqCoords::FacingVantor(ZqCoords::ToServer(attacker->GetNode().Position()),
                                             ZqCoords::ToServer(target->GetNode().Position()));
    const Handle<CharacterView> from(attacker), to(target);
    if (rocket) {
        PlayId(ZqRanged::LauncherMuzzle, {.AtPoint = start, .Yaw = yaw, .Target = to});
        if (const NodeHandle fire2 = ZqWeaponDummy::Find(attacker, "fire2"))
            PlayId(ZqRanged::LauncherBackBlast, {.AtNode = fire2, .Yaw = yaw, .Target = to});
    }
    const Handle<ZqHomingFlight> flight = Launch(rocket ? "ZQ rocket" : "ZQ thrown", start, to);
    flight->Info = info;
    info->Start = start;
    info->Aim = BodyCentre(*target);
    info->Speed = ZqRanged::RocketSpeed;
    // Thrown weapons, and rockets without a known bullet, take the plain arrival below and play no
    // impact effects.
    if (rocket && bullet >= 0) {
        flight->Carry(PlayId(ZqRanged::BulletMagic(uint32_t(bullet)), {.AtPoint = start, .Yaw = yaw, .Target = to}));
        flight->Arrived = [this, from, to, bullet, yaw, arrival = std::move(arrival)] {
            // With the target gone there is no place for the impact effects, but the arrival must
            // still run.
            if (!to) {
                arrival();
                return;
            }
            const uint32_t ground = ZqRanged::RocketGroundMagic(uint32_t(bullet));
            PlayId(ground, {.AtPoint = InRoot(to->GetNode().Position()), .Yaw = yaw, .Target = from});
            Sound(ground, to->GetNode().Position());
            PlayId(ZqRanged::RocketBodyMagic(uint32_t(bullet)), {.At = to, .Target = from});
            // The rocket's body effect stands for the hit effect.
            NoGeneralHitMagic = true;
            // Lowers the flag even if the arrival throws. It is shared by the whole object, so
            // left raised it would affect later hits too.
            const ScopeExit lower([this] { NoGeneralHitMagic = false; });
            arrival();
        };
    } else {
        flight->Arrived = std::move(arrival);
    }
    if (FxPort::Note)
        FxPort::Note(Format("{0} bullet {1} from {2} to {3}", flight->GetNode().Name, bullet,
                            fromDummy ? "fire1" : "position+12", target->GetNode().Name));
}

Handle<ZqHomingFlight> ZqShots::Launch(std::string name, Vec3 start, const Handle<CharacterView>& target) {
    const NodeHandle node = _root->CreateChild(std::move(name));
    node->SetLocalPosition(start);
    const Handle<ZqHomingFlight> flight = node->Add<ZqHomingFlight>();
    flight->Pos = start;
    // The closure keeps its own copy of the last body point and refreshes it while the target
    // lives. With no target from the outset it aims at the start point. It captures this, so the
    // object must outlive the flight.
    flight->TargetPoint = [this, target, last = target ? BodyCentre(*target) : start]() mutable {
        if (target) last = BodyCentre(*target);
        return last;
    };
    return flight;
}

void ZqShots::GunFire(CharacterView* attacker, CharacterView* target, int weaponCode) {
    if (!attacker || !_root) return;
    const float yaw = YawOf(*attacker);
    const NodeHandle fire1 = ZqWeaponDummy::Find(attacker, "fire1");
    const NodeHandle fire2 = ZqWeaponDummy::Find(attacker, "fire2");
    const Handle<CharacterView> to(target);
    const uint32_t code = uint32_t(weaponCode) << 8;
    if (fire1) PlayId(code | GunMuzzle, {.AtNode = fire1, .Yaw = yaw, .Target = to});
    // A weapon with one dummy plays both muzzle effects there. With none it plays neither, but the
    // shot is still heard and counted.
    if (const NodeHandle second = fire2 ? fire2 : fire1)
        PlayId(code | GunMuzzle2, {.AtNode = second, .Yaw = yaw, .Target = to});
    // Each weapon code has its own block of 50 ids: code 3 gives 260150.
    Sound(uint32_t(weaponCode * 50 + 260000), attacker->GetNode().Position() + Vec3(0, 0.8f, 0));
    ++RangedReleased;
}

// True means that the shot has taken over the damage callback; false means that it was not called
// and nothing was shown. Arrows are accepted regardless of OriginalSkills, thrown weapons and
// launchers only while it is set.
bool ZqShots::SkillArrow(CharacterView* caster, CharacterView* target, std::function<void()> damage) {
    const Handle<CharacterRig> rig = caster ? caster->Rig() : Handle<CharacterRig>();
    if (!rig || rig->Race.empty() || !target || target == caster) return false;
    const RangedKind kind = ZqRanged::KindOf(rig->Weapon);
    const bool thrownOrLauncher = kind == RangedKind::Thrown || kind == RangedKind::Launcher;
    if (kind != RangedKind::Arrow && !(ZqSkillRules::OriginalSkills && thrownOrLauncher)) return false;
    // Bullet 0 stands in for a character with no remembered bullet. The avatar's answer is used as
    // it is, and a negative one makes Shoot leave out the ammunition sound and mesh.
    int bullet = 0;
    if (caster == _avatar().Get() && AvatarBullet) {
        bullet = AvatarBullet();
    } else if (const auto found = _lastBullet.find(caster->Id()); found != _lastBullet.end()) {
        bullet = found->second;
    }
    Shoot(caster, target, kind, bullet, std::move(damage));
    return true;
}

// Takes no damage callback: GunFire shows the shot, and applying the hit is left to the caller.
bool ZqShots::SkillGun(CharacterView* caster, CharacterView* target) {
    const Handle<CharacterRig> rig = caster ? caster->Rig() : Handle<CharacterRig>();
    if (!rig || !target || target == caster || ZqRanged::KindOf(rig->Weapon) != RangedKind::Gun) return false;
    GunFire(caster, target, ZqRanged::WeaponCode(rig->Weapon));
    return true;
}

}  // namespace zq
